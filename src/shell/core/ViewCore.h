// One open drawing without windows: the document's title and path and the view's canvas handle,
// with everything the view and the document do through the host (loading, importing, saving,
// the close question, the canvas notices, the first paint). The Qt view owns one and forwards
// its input to the host itself.
#pragma once

#include <functional>
#include <string>

#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"

class ICanvasView;

namespace shell {

struct AppState;
class ViewCore;

// The message that names a file the shell cannot open (missing, a folder, unreadable or not a
// project the canvas could read).
void SayCannotOpen(const AppState& app, const std::string& path);

// What a document needs of the main frame (selection and cursor displays, option panels).
class IViewOwner {
public:
    virtual ~IViewOwner() = default;
    virtual void RefreshSelectionRect(ViewCore* view) = 0;
    virtual void ShowSelectionRect(float x, float y, float width, float height) = 0;
    virtual void ShowCursorPos(float x, float y) = 0;
    virtual void TitleChanged(ViewCore* view) = 0;
    // A passing line for the status bar (why a command changed nothing), UTF-8.
    virtual void ShowStatusText(const std::string& /*text*/) {}
};

class ViewCore {
public:
    // Asks the host for a canvas for view (when a host is loaded) and hands it the current
    // language record.
    ViewCore(AppState& app, IViewOwner* owner, ICanvasView* view);
    // Releases the canvas (a null handle is not passed on).
    ~ViewCore();
    ViewCore(const ViewCore&) = delete;
    ViewCore& operator=(const ViewCore&) = delete;

    // Number of living views in the process.
    static int ViewCount();

    CanvasHandle Handle() const { return handle_; }
    CSheetHostApi* Host() const;
    AppState& App() const { return app_; }

    // Document.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    const std::string& PathName() const { return path_; }
    // Sets the path; the title and the canvas's name become the file name; optionally enters it
    // in the recent list.
    void SetPathName(const std::string& path, bool addToRecent);
    // A new document: the title is the canvas's name followed by eight blanks (without a host,
    // the default document name of the text file).
    void InitNewDocument();
    // A language switch: a document that was never opened from or saved to a file, and still
    // has the default name it was made with, takes the new language's default name.
    void RenameUntitled(const std::string& defaultName);

    // Host helpers: each does nothing (or answers 0/false) without a host.
    void Exec(int cmd, void* data = nullptr) const;
    bool IsEnabled(int cmd) const;
    int QueryInt(int cmd) const;

    // The project into this document's canvas. True when the canvas read it (its path is now
    // path): then the document takes the path and the file enters the recent list. A project
    // the canvas could not read is named in a message and enters no list.
    bool LoadProject(const std::string& path);
    // The file imported into the canvas (which reports its own failures). True when shapes came
    // in: only then does the file enter the recent list.
    bool ImportFile(const std::string& path);
    // Save or save-as through the canvas. True when the canvas reports the file written (then the
    // path, the title and the recent list follow it) or, in the background, being written (they
    // follow it when NOTICE_SAVED comes); false when it was cancelled or failed (the canvas has
    // said so), with path and title as they were. The background lets the window go on while
    // the disk works; without it the call returns once the file is written (closing asks so).
    bool SaveDocument(bool saveAs, bool background = false);
    // A backup kept by an earlier run, read into this document's canvas: the document takes the
    // path (possibly empty) and the name of the one the backup was made of, and counts as
    // changed until it is saved. False, with nothing changed, when the backup cannot be read.
    bool RestoreBackup(SRestoredDoc doc);
    // Changed since made, opened or saved: undo or redo steps, a change in the layer panel, or
    // restored from a backup and not saved since.
    bool IsModified() const;
    // The close question when the document is modified: Cancel keeps the document, No closes
    // it, Yes saves and closes only when the save succeeded. The question names the document by
    // shownName, by its title without the modified mark when that is empty.
    bool ConfirmClose(const std::string& shownName = {});
    // WM_CANVAS_NOTIFY for this view; returns 0.
    LRESULT OnCanvasNotify(int code, LPARAM lParam);
    // The view's drawing hook: the first call fits the canvas width, later ones redraw.
    void OnDraw();

private:
    // The canvas wrote the document's project file: path, title and recent list follow it.
    void Saved();
    // The path the canvas holds for its document ("" when it has none).
    std::string CanvasPath() const;

    AppState& app_;
    IViewOwner* owner_;
    CanvasHandle handle_ = nullptr;
    bool firstPaint_ = true;
    bool restored_ = false;
    std::string title_;
    std::string path_;
    std::string untitledName_;  // the default name the new document was given
};

// Every "*" removed (the close question names the document without the modified mark).
std::string TitleWithoutStars(const std::string& title);
// The title with every ".vlp" removed, cut to fit a 64-byte buffer with its terminating zero.
std::string DocNameForCanvas(const std::string& title);

}  // namespace shell
