// The six small drawing helpers of the shell's chrome: a drop arrow, a check mark, a filled and an
// outlined rectangle, an image centred at its own size and an image stretched to a rectangle.
// Rectangles are (left, top, right, bottom) in pixels; nothing is kept between calls.
#pragma once

#include <QColor>
#include <QString>

class QPainter;

namespace shell {

void FillDropArrow(QPainter& p, int left, int top, int right, int bottom);
void DrawCheckMark(QPainter& p, int left, int top, int right, int bottom);
void FillRectGdiplus(QPainter& p, QColor colour, int left, int top, int right, int bottom);
// Outline in the border grey (180, 180, 180).
void DrawRectGdiplus(QPainter& p, int left, int top, int right, int bottom);
// A missing or unreadable file draws nothing.
void DrawImageCentered(QPainter& p, const QString& path, int left, int top, int right, int bottom);
void DrawImageStretched(QPainter& p, const QString& path, int left, int top, int right, int bottom);

}  // namespace shell
