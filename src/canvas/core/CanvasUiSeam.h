// The dialogs the path, image and auto-backup commands open, as the commands see them. Each
// answers true with the user's choice and false when cancelled; until the canvas's window
// interface carries these dialogs they are hooks; the operations behind them take the answer as
// an argument (CCanvas::CloseCurves...).
#pragma once

#include <functional>
#include <vector>

#include "canvas/core/AutoBackup.h"
#include "interfaces/WinTypes.h"

class CShapeImage;
struct SGuideLine;

namespace canvas {

class CCanvas;

// The kinds of the one-value dialog.
enum EONE_PARAM_TYPE : int {
    ONE_PARAM_PATH_WIDTH = 0,
    ONE_PARAM_ATTACH_LINE_HORZ = 1,
    ONE_PARAM_ATTACH_LINE_VERT = 2,
    ONE_PARAM_ATTACH_LINE_DIST = 3,
    ONE_PARAM_GRAPHIC_CLOSE = 4,
    ONE_PARAM_GRAPHIC_OVERLAP = 5,
    ONE_PARAM_GRAPHIC_LINK = 6,
};

// Installed by the windows layer (or a test); a missing hook counts as cancelled.
struct SCommandDialogs {
    // One number (mm), preset with value.
    std::function<bool(CCanvas* doc, EONE_PARAM_TYPE kind, double& value)> oneValue;
    // Lead lines, preset with guide.
    std::function<bool(CCanvas* doc, SGuideLine& guide)> leadLines;
    // The offset dialog (extended with ex); it commits its own result. True on OK.
    std::function<bool(CCanvas* doc, bool ex)> offset;
    // The halftone resolution in dots per inch, preset with the picture's present resolution.
    std::function<bool(CCanvas* doc, UINT current, UINT& dpi)> imageDots;
    // The crop dialog crops image (a shape of the caller's clone) itself. True on OK.
    std::function<bool(CCanvas* doc, CShapeImage* image)> imageCrop;
    // The restore offer: may delete and free entries ("delete all"); true to open what is left.
    std::function<bool(BackupEntries& entries)> autoRestore;
};
SCommandDialogs& CommandDialogs();

bool AskOneValue(CCanvas* doc, EONE_PARAM_TYPE kind, double& value);
bool AskLeadLines(CCanvas* doc, SGuideLine& guide);
bool RunOffsetDialog(CCanvas* doc, bool ex);
bool AskImageDots(CCanvas* doc, UINT current, UINT& dpi);
bool RunImageCrop(CCanvas* doc, CShapeImage* image);
bool AskAutoRestore(BackupEntries& entries);

}  // namespace canvas
