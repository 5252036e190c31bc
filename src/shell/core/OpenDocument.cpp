/*
 * Routes every incoming path to a view through IShellDocs: a project (.vlp) is loaded and any
 * other file is imported. OpenInFramework is the shared step: it reuses the view already showing
 * the exact path, or it checks that the file is readable and creates a document. OpenDocumentFile
 * and RestoreDocuments may instead reuse the active canvas when it is untouched. The rest builds
 * the dialog filter strings and the names used by the close question, numbering documents that
 * share a name.
 */
#include "OpenDocument.h"

#include <algorithm>
#include <cstdio>

#include "AppState.h"
#include "ViewCore.h"
#include "interfaces/CanvasApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Strings.h"

namespace shell {

namespace {
// Opening the file for reading also catches files that exist but cannot be read; the handle is
// closed at once.
bool IsReadableFile(const std::string& path) {
    if (path.empty() || !vl::FileExists(path) || vl::FolderExists(path)) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}
}  // namespace

bool IsProjectPath(const std::string& path) {
    return vl::EndsWithNoCase(path, ".vlp");
}

bool IsCanvasUntouched(const ViewCore& view) {
    return !view.IsModified() && view.QueryInt(CANVAS_CMD_GET_COUNT) < 1;
}

ViewCore* OpenInFramework(AppState& app, IShellDocs& docs, const std::string& path) {
    // Paths are compared as exact strings, so the same file reached through another spelling gets
    // a second document.
    for (ViewCore* v : docs.Views()) {
        if (v->PathName() == path) {
            docs.Activate(v);
            return v;
        }
    }
    if (!IsReadableFile(path)) {
        SayCannotOpen(app, path);
        return nullptr;
    }
    ViewCore* v = docs.CreateDocument();
    if (v) v->SetPathName(path, false);  // the recent list takes it once it has opened
    return v;
}

ViewCore* OpenDocumentFile(AppState& app, IShellDocs& docs, const std::string& path) {
    // No message is shown here, unlike in OpenInFramework; OpenHandedOverFiles checks readability
    // first so that the user is still told.
    if (path.empty() || !vl::FileExists(path) || vl::FolderExists(path)) return nullptr;
    const bool anyView = !docs.Views().empty();
    if (IsProjectPath(path)) {
        ViewCore* active = anyView ? docs.ActiveView() : nullptr;
        // Reusing an empty, unmodified canvas avoids leaving an empty document behind the project.
        if (active && IsCanvasUntouched(*active)) {
            active->LoadProject(path);
            return active;
        }
        ViewCore* v = OpenInFramework(app, docs, path);
        if (v) v->LoadProject(path);
        return v;
    }
    // A non-project file goes into the active document even when that document is modified; if the
    // framework reports no active view, nothing opens.
    if (anyView) {
        ViewCore* active = docs.ActiveView();
        if (!active) return nullptr;
        active->ImportFile(path);
        return active;
    }
    ViewCore* v = OpenInFramework(app, docs, path);
    if (v) v->ImportFile(path);
    return v;
}

ViewCore* OpenStartupFiles(AppState& app, IShellDocs& docs, const std::vector<std::string>& paths) {
    ViewCore* last = nullptr;
    std::vector<std::string> done;
    for (const std::string& path : paths) {
        // Only the first occurrence of a repeated path is opened.
        if (std::find(done.begin(), done.end(), path) != done.end()) continue;
        done.push_back(path);
        if (!IsReadableFile(path)) {
            SayCannotOpen(app, path);
            continue;
        }
        // A path that is already open gets its existing view back and is loaded or imported into
        // it again.
        ViewCore* v = OpenInFramework(app, docs, path);
        if (!v) continue;
        if (IsProjectPath(path))
            v->LoadProject(path);
        else
            v->ImportFile(path);
        last = v;
    }
    return last;
}

std::string ImportDialogFilters(const AppState& app) {
    // Each filter name comes from the MAINFRAME texts, with the English default used when the key
    // is missing.
    auto name = [&](const char* key, const char* def) { return app.Text("MAINFRAME", key, def); };
    return name("FILTER_ALL", "All Files") +
           " (*.vlp *.VLP *.ai *.AI *.dxf *.DXF *.plt *.PLT *.dst *.DST *.svg *.SVG *.svgz *.SVGZ *.bmp "
           "*.BMP *.jpg *.JPG "
           "*.png *.PNG *.jpeg *.JPEG *.xls *.XLS *.xlsx *.XLSX);;" +
           name("FILTER_PROJECT", "Project Files") + " (*.vlp *.VLP);;" +
           name("FILTER_GRAPHIC", "Graphic Files") +
           " (*.ai *.AI *.plt *.PLT *.dxf *.DXF *.dst *.DST *.svg *.SVG *.svgz *.SVGZ);;" +
           name("FILTER_IMAGE", "Image Files") + " (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG);;" +
           name("FILTER_EXCEL", "Excel Files") + " (*.xls *.XLS *.xlsx *.XLSX)";
}

std::string ProjectDialogFilter(const AppState& app) {
    return app.Text("MAINFRAME", "FILTER_PROJECT", "Project Files") + " (*.vlp *.VLP)";
}

void OpenHandedOverFiles(AppState& app, IShellDocs& docs, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (IsReadableFile(path))
            OpenDocumentFile(app, docs, path);
        else
            SayCannotOpen(app, path);
    }
}

// A project may land in a document other than view, depending on what OpenDocumentFile decides.
void OpenChosenImport(AppState& app, IShellDocs& docs, ViewCore& view, const std::string& path) {
    if (IsProjectPath(path))
        OpenDocumentFile(app, docs, path);
    else
        view.ImportFile(path);
}

ViewCore* RestoreDocuments(AppState& app, IShellDocs& docs, const std::vector<SRestoredDoc>& restored) {
    ViewCore* last = nullptr;
    for (const SRestoredDoc& doc : restored) {
        // This is checked on every pass, because CreateDocument makes the new document the active
        // one.
        ViewCore* active = docs.Views().empty() ? nullptr : docs.ActiveView();
        ViewCore* v = active && IsCanvasUntouched(*active) ? active : docs.CreateDocument();
        // A failed CreateDocument and a failed RestoreBackup are both reported under the backup's
        // path.
        if (v && v->RestoreBackup(doc))
            last = v;
        else
            SayCannotOpen(app, doc.backup);
    }
    return last;
}

std::string CloseQuestionName(const std::vector<ViewCore*>& views, const ViewCore* view) {
    auto nameOf = [](const ViewCore* v) {
        const std::string t = TitleWithoutStars(v->Title());
        const size_t first = t.find_first_not_of(' ');
        return first == std::string::npos ? std::string()
                                          : t.substr(first, t.find_last_not_of(' ') - first + 1);
    };
    const std::string name = nameOf(view);
    int same = 0, place = 0;
    for (const ViewCore* v : views) {
        if (nameOf(v) != name) continue;
        ++same;
        // place is the 1-based rank among views with the same name: for the titles "Untitled",
        // "A", "Untitled", the third view gets place 2 and reads "Untitled (2)".
        if (v == view) place = same;
    }
    // A view that is missing from views keeps place 0 and gets its plain name.
    return same > 1 && place > 0 ? name + " (" + std::to_string(place) + ")" : name;
}

std::string TabTitle(const std::vector<ViewCore*>& views, const ViewCore* view) {
    const std::string& title = view->Title();
    const std::string name = CloseQuestionName(views, view);
    // When no number was added, the title is returned unchanged.
    if (name == TitleWithoutStars(title)) return title;
    const size_t last = title.find_last_not_of(' ');
    // Only the blanks after the title's last non-blank character are kept: the second of two
    // "Untitled " titles becomes "Untitled (2) ".
    return name + (last == std::string::npos ? std::string() : title.substr(last + 1));
}

bool ConfirmCloseAll(IShellDocs& docs) {
    const std::vector<ViewCore*> views = docs.Views();
    // The same snapshot names every question, so the numbers match those on the tabs.
    for (ViewCore* v : views) {
        if (!v->IsModified()) continue;
        docs.Activate(v);
        // The first refusal stops the loop; documents already answered keep what their answer did.
        if (!v->ConfirmClose(CloseQuestionName(views, v))) return false;
    }
    return true;
}

}  // namespace shell
