// The windows the canvas core opens, behind one interface. The core never shows a window or a
// message itself: it asks the services of its document (ICanvasServices::Ui), which answer with
// the interface the windows layer of Canvas.so installed into the component when it runs in a
// program with windows, a test's double, or else the default below, where every dialog counts as
// cancelled and messages and notices go to the message box and the notice box. Called on the
// user-interface thread, except Pause, which the long tasks call on their worker.
#pragma once

#include <string>

#include "canvas/core/services/BackupEntry.h"
#include "interfaces/WinTypes.h"

class CBusyRunnerOwner;
class CShapeImage;
struct SGuideLine;

namespace canvas {

class CCanvas;
class CAutoBackupRegistry;
struct SMaintenanceDue;
struct SOrderParam;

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

// The size dialog's values: the selection's size in mm, percentages of it, keep proportions.
struct SSizeAnswer {
    double width = 0.0, height = 0.0;
    double percentWidth = 100.0, percentHeight = 100.0;
    int keepRatio = 0;
};

class ICanvasUi {
public:
    virtual ~ICanvasUi() = default;

    // The colour dialog, preset with colour: true with the choice, false when cancelled.
    virtual bool ChooseColour(COLORREF& colour);
    // Save-as of a project (".vlp" files), preset with the document's path (empty when untitled):
    // true with the chosen path, false when cancelled.
    virtual bool SaveProjectAs(std::string& path);
    // The save-file dialog of an export; ext is ".plt" or ".dxf". true with the chosen path.
    virtual bool ExportPath(const std::string& ext, std::string& path);
    // The name dialog of a download (16 bytes, 4 wide characters), preset with the last name.
    virtual bool DownloadName(std::string& name);
    // The name dialog of the gallery save (64 bytes, 32 wide characters), preset with the name.
    virtual bool GalleryName(std::string& name);
    // A message with one OK button: the system message box (ShowMessage), or the suite's notice
    // box with the caption of the current language and icon (ShowNotice: 0 information,
    // kNoticeError, kNoticeWarning).
    virtual void ShowMessage(const std::string& text);
    virtual void ShowNotice(const std::string& text, int icon = 0);
    // The tip of the maintenance work that is due.
    virtual void ShowMaintenanceTip(const SMaintenanceDue& due);
    // The simulation window of a document.
    virtual void ShowSimulation(CCanvas* doc);
    // The print preview of a document, from which it is printed.
    virtual void ShowPrint(CCanvas* doc);
    // The property window: the document's facts (kind 0) or its first selected image's (kind 1).
    virtual void ShowProperty(CCanvas* doc, int kind);
    // The one-value dialog of a guide line: kind 1 a vertical line (its x), kind 2 a horizontal
    // line (its y); preset with the position in mm, true with the entered one.
    virtual bool AskGuidePosition(CCanvas* doc, int kind, double& mm);
    // The text dialog for a new text at (x, y) mm on the page. The dialog commits the text
    // itself (one undo step); true on OK.
    virtual bool NewText(CCanvas* doc, float x, float y);
    // The text dialog for the document's first selected shape, a text; it replaces the shape in
    // one commit itself. True on OK.
    virtual bool EditText(CCanvas* doc);

    // Not dialogs, but the same seam for the tests; their defaults do the real thing.
    // A long task under BusyRunner's progress window; returns the task's result.
    virtual int RunTask(CBusyRunnerOwner* owner, int task);
    // The pause between two device steps of a long task. Called on the task's worker thread,
    // never on the user-interface thread: an implementation touches no window here.
    virtual void Pause(int ms);

    // The dialogs of the document's commands. Those that ask answer true with the values the
    // user accepted; those that commit their own result (offsets, arrays, rotated copies, text
    // on an arc) answer true after committing one undo step. Cancelled everywhere by default.
    // The one-value dialog of kinds 3, 4 and 6, preset with value (mm).
    virtual bool AskOneValue(CCanvas* doc, EONE_PARAM_TYPE kind, double& value);
    // The size dialog, preset by CCanvas::OutputSizeRequest.
    virtual bool AskSize(CCanvas* doc, SSizeAnswer& answer);
    // The job-order options, preset with a copy of the process-wide record.
    virtual bool AskOrder(CCanvas* doc, SOrderParam& options);
    // The lead-line dialog, preset with guide.
    virtual bool AskLeadLines(CCanvas* doc, SGuideLine& guide);
    // The halftone resolution (dots per inch), preset with the picture's present resolution.
    virtual bool AskImageDots(CCanvas* doc, UINT current, UINT& dpi);
    // The crop dialog crops image (a shape of the caller's clone) itself; true on OK.
    virtual bool CropImage(CCanvas* doc, CShapeImage* image);
    // The offset dialog (ex: the one-shape dialog with sides and ends).
    virtual bool RunOffset(CCanvas* doc, bool ex);
    virtual bool RunPasteArray(CCanvas* doc);
    virtual bool RunRotateClone(CCanvas* doc);
    virtual bool RunTextEffect(CCanvas* doc);
    // The restore offer after a crash: may delete and free entries ("delete all", through the
    // registry that offers them); true to open what is left.
    virtual bool AskAutoRestore(const CAutoBackupRegistry& registry, BackupEntries& entries);
};

// The default interface: no window, every dialog cancelled (what services answer when nothing
// is installed into them). It keeps no state, so any thread may use it.
ICanvasUi& DefaultCanvasUi();

}  // namespace canvas
