// The timers a document runs on its view (ICanvasView::SetTimer), every id in this one list: the
// view hands each tick back to the document (CANVAS_CMD_ON_TIMER), which gives it to the owner
// named here.
#pragma once

#include "interfaces/WinTypes.h"

namespace canvas {

// The auto-backup's interval (backup/AutoBackup.h).
inline constexpr UINT kAutoBackupTimerId = 1001;
// The arrow keys' waiting moves (CMoveAhead, made by CCanvas::FlushNudge).
inline constexpr UINT kNudgeTimerId = 1002;
// Looks in on a project file being written on a worker (CProjectSaver::OnTimer).
inline constexpr UINT kSaveTimerId = 1003;
// Looks in on a frame of the document painted on a worker (CFrameRenderer::OnTimer).
inline constexpr UINT kFrameTimerId = 1004;
// Prepares the copies of a move once the document has rested a moment after a change (CMoveAhead).
inline constexpr UINT kPrepareMoveTimerId = 1005;

}  // namespace canvas
