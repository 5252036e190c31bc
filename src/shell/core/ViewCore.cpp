/*
 * Carries one document's side of the shell: it creates and frees the host canvas, keeps the title,
 * the path and the default untitled name, and turns canvas notices and message boxes into document
 * steps. Every host call goes through Exec, IsEnabled or QueryInt, which do nothing or answer
 * 0/false when AppState has no host. Loading, importing, saving and restoring judge success by
 * what the canvas reports back (its path, a shape count, a result code), not by the request. A
 * successful save runs through Saved and SetPathName, and SetTitle tells the owner through
 * TitleChanged.
 */
#include "ViewCore.h"

#include <cstring>

#include "AppState.h"
#include "interfaces/CanvasApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Strings.h"
#include "platform/Utf8.h"

namespace shell {

void SayCannotOpen(const AppState& app, const std::string& path) {
    std::string text = app.Text("MAINFRAME", "OPEN_FAILED", "无法打开文件:");
    // The caption is left empty; the path goes on a line of its own under the text.
    vl::MessageBox(text + "\n" + path, "", vl::MB_OK | vl::MB_ICONWARNING);
}

namespace {
// Counted in the constructor and destructor whether or not a host made a canvas, so views without
// a canvas count too.
int g_viewCount = 0;
constexpr size_t kPathBuf = 260;
// DocNameForCanvas keeps the name to 63 bytes so that the memcpy of NOTICE_GET_DOC_NAME, zero
// included, fits 64 bytes.
constexpr size_t kDocNameBuf = 64;

// The title of a document not yet opened from or saved to a file: its name and eight blanks.
std::string UntitledTitle(const std::string& name) {
    return name + std::string(8, ' ');
}
}  // namespace

std::string TitleWithoutStars(const std::string& title) {
    return vl::ReplaceAll(title, "*", "");
}

std::string DocNameForCanvas(const std::string& title) {
    return vl::Utf8CutBytes(vl::ReplaceAll(title, ".vlp", ""), kDocNameBuf - 1);
}

ViewCore::ViewCore(AppState& app, IViewOwner* owner, ICanvasView* view) : app_(app), owner_(owner) {
    if (app_.host) {
        // handle_ stays nullptr without a host; the canvas is made before the language is sent
        // because ExecCommand needs its handle.
        handle_ = app_.host->CreateCanvas(view);
        app_.host->ExecCommand(handle_, CANVAS_CMD_SET_LANGUAGE,
                               const_cast<SLanguage*>(app_.langs.Current()));
    }
    ++g_viewCount;
}

ViewCore::~ViewCore() {
    if (app_.host && handle_) app_.host->DestroyCanvas(handle_);
    --g_viewCount;
}

int ViewCore::ViewCount() {
    return g_viewCount;
}

CSheetHostApi* ViewCore::Host() const {
    return app_.host;
}

void ViewCore::SetTitle(const std::string& title) {
    title_ = title;
    if (owner_) owner_->TitleChanged(this);
}

void ViewCore::SetPathName(const std::string& path, bool addToRecent) {
    path_ = path;
    if (addToRecent) app_.recent.Add(path);
    SetTitle(vl::FileNameOf(path));
    // The canvas names its backups after the document: a drawing imported into a new document
    // comes back from a crash under its own name.
    if (app_.host) app_.host->SetName(handle_, vl::FileNameOf(path));
}

void ViewCore::InitNewDocument() {
    std::string name =
        app_.host ? app_.host->GetName(handle_) : app_.Text("RIBBON", "DEFAULT_DOC_NAME", "Untitled");
    untitledName_ = name;
    SetTitle(UntitledTitle(name));
}

void ViewCore::RenameUntitled(const std::string& defaultName) {
    // Example: untitledName_ "Draft", defaultName "Plan", no path: if the canvas still calls
    // itself "Draft" it is renamed "Plan" and the title becomes "Plan" plus eight blanks; a name
    // the user changed is left alone.
    if (!path_.empty() || untitledName_.empty() || defaultName == untitledName_) return;
    const std::string current = app_.host ? app_.host->GetName(handle_) : untitledName_;
    if (current != untitledName_) return;
    if (app_.host) app_.host->SetName(handle_, defaultName);
    untitledName_ = defaultName;
    SetTitle(UntitledTitle(defaultName));
}

void ViewCore::Exec(int cmd, void* data) const {
    if (app_.host) app_.host->ExecCommand(handle_, cmd, data);
}
bool ViewCore::IsEnabled(int cmd) const {
    return app_.host && app_.host->IsCommandEnabled(handle_, cmd);
}
int ViewCore::QueryInt(int cmd) const {
    // Starts at 0 so that a missing host, or a canvas that writes nothing, answers 0.
    int v = 0;
    Exec(cmd, &v);
    return v;
}

std::string ViewCore::CanvasPath() const {
    // Zero-filled and read with strnlen, so a canvas that writes no terminator still yields at
    // most 260 characters.
    char path[kPathBuf] = {};
    Exec(CANVAS_CMD_GET_PATH, path);
    return std::string(path, strnlen(path, sizeof path));
}

bool ViewCore::LoadProject(const std::string& path) {
    if (!app_.host) return false;
    Exec(CANVAS_CMD_OPEN, const_cast<char*>(path.c_str()));
    // The canvas takes the project's path only once it has read the file.
    if (CanvasPath() != path) {
        SayCannotOpen(app_, path);
        return false;
    }
    SetPathName(path, true);
    return true;
}

bool ViewCore::ImportFile(const std::string& path) {
    // The canvas reads a 260-byte path buffer; longer paths are passed whole (never cut into
    // another file's name).
    std::string buf = path;
    if (buf.size() < kPathBuf) buf.resize(kPathBuf, '\0');
    // An import that adds no shape, empty or failed, returns false and stays out of the recent
    // list.
    const int before = QueryInt(CANVAS_CMD_GET_COUNT);
    Exec(CANVAS_CMD_IMPORT, buf.data());
    if (QueryInt(CANVAS_CMD_GET_COUNT) <= before) return false;
    app_.recent.Add(path);
    return true;
}

bool ViewCore::SaveDocument(bool saveAs, bool background) {
    // The canvas's own answer: a file's time stamp cannot tell (coarse stamps make a good save
    // look failed, and a failed save into another folder must not rename the document).
    int result = background ? SAVE_RESULT_WRITING : SAVE_RESULT_CANCELLED;
    Exec(saveAs ? CANVAS_CMD_SAVE_AS : CANVAS_CMD_SAVE, &result);
    if (result == SAVE_RESULT_WRITING) return true;
    if (result != SAVE_RESULT_SAVED) return false;
    Saved();
    return true;
}

void ViewCore::Saved() {
    // Cleared before the path is taken so IsModified stops counting the restored backup as a
    // change.
    restored_ = false;
    SetPathName(CanvasPath(), true);
}

bool ViewCore::RestoreBackup(SRestoredDoc doc) {
    // Zeroed so that a canvas which does not answer counts as a failure; doc is this call's own
    // copy.
    doc.result = 0;
    Exec(CANVAS_CMD_RESTORE, &doc);
    if (!doc.result) return false;
    // Set directly rather than through SetPathName: a restored path enters no recent list and the
    // canvas keeps its name.
    path_ = doc.path;
    restored_ = true;
    SetTitle(doc.name);
    return true;
}

bool ViewCore::IsModified() const {
    // Layer panel changes leave no undo step; the canvas keeps their mark until open or save.
    return restored_ || IsEnabled(CANVAS_CMD_UNDO) || IsEnabled(CANVAS_CMD_REDO) ||
           QueryInt(CANVAS_CMD_GET_LAYERS_CHANGED) != 0;
}

bool ViewCore::ConfirmClose(const std::string& shownName) {
    if (!IsModified()) return true;
    const std::string text = app_.Text("MAINFRAME", "CLOSE_TIP") + "\n" +
                             (shownName.empty() ? TitleWithoutStars(title_) : shownName);
    switch (vl::MessageBox(text, "", vl::MB_YESNOCANCEL | vl::MB_ICONQUESTION)) {
        case vl::IDCANCEL:
            return false;
        case vl::IDYES:
            // A foreground save: the window closes only once the file is written, and a failed
            // save keeps it open.
            return SaveDocument(false);
        // No, or any other answer, closes without saving.
        default:
            return true;
    }
}

LRESULT ViewCore::OnCanvasNotify(int code, LPARAM lParam) {
    switch (code) {
        case NOTICE_GET_DOC_NAME:
            if (lParam) {
                char* out = reinterpret_cast<char*>(lParam);
                std::string name = DocNameForCanvas(title_);
                std::memcpy(out, name.c_str(), name.size() + 1);
            }
            break;
        case NOTICE_SELECTION_CHANGED:
            if (owner_) owner_->RefreshSelectionRect(this);
            break;
        case NOTICE_SHAPE_RECT:
            if (lParam && owner_) {
                const float* r = reinterpret_cast<const float*>(lParam);
                owner_->ShowSelectionRect(r[0], r[1], r[2], r[3]);
            }
            break;
        case NOTICE_CURSOR_POS:
            if (lParam && owner_) {
                const float* p = reinterpret_cast<const float*>(lParam);
                owner_->ShowCursorPos(p[0], p[1]);
            }
            break;
        case NOTICE_NAME_CHANGED:
            if (app_.host) SetTitle(app_.host->GetName(handle_));
            break;
        case NOTICE_SAVED:
            // Completes a background save that SaveDocument reported as still being written.
            Saved();
            break;
        case NOTICE_STATUS_TEXT:
            if (lParam && owner_) owner_->ShowStatusText(reinterpret_cast<const char*>(lParam));
            break;
        default:
            break;
    }
    return 0;
}

void ViewCore::OnDraw() {
    if (firstPaint_) {
        // Only each view's first paint fits the canvas width; every later paint just redraws.
        firstPaint_ = false;
        Exec(CANVAS_CMD_FIT_CANVAS_WIDTH);
    } else {
        Exec(CANVAS_CMD_REDRAW);
    }
}

}  // namespace shell
