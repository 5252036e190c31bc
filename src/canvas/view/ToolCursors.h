// The drawing tools' cursors (CANVAS_CURSOR_ROTATION to CANVAS_CURSOR_CONNECT), drawn in code:
// 32 x 32, black on a white halo, a crosshair of 29-pixel arms with its hotspot at (15, 15) and a
// small glyph in the lower-right quadrant; the rotation cursor is a crosshair through a circle
// with its hotspot at (14, 14).
#pragma once

#include <QCursor>

namespace canvas {

// Whether the id is one of the drawn tool cursors.
bool IsToolCursor(int cursor);
// The cursor (made once per id and kept); the plain crosshair for other ids.
QCursor ToolCursor(int cursor);

}  // namespace canvas
