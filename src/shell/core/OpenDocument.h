// The one road every file takes into the shell (command line, open dialog, drops, a second
// instance, the add-ins, the recent list, the import dialog), over the document framework.
#pragma once

#include <string>
#include <vector>

#include "interfaces/CanvasApi.h"

namespace shell {

struct AppState;
class ViewCore;

// The document framework as OpenDocumentFile needs it. A document has exactly one view.
class IShellDocs {
public:
    virtual ~IShellDocs() = default;
    // The first view of every open document, in the order the documents were opened.
    virtual std::vector<ViewCore*> Views() = 0;
    virtual ViewCore* ActiveView() = 0;
    // Brings the document's window to the front and makes its view the active one.
    virtual void Activate(ViewCore* view) = 0;
    // A new empty document with its view (it becomes the active one); null on failure.
    virtual ViewCore* CreateDocument() = 0;
};

// ".vlp" at the end, in any case.
bool IsProjectPath(const std::string& path);

// True when the view's canvas has no undo and no redo step and no shape.
bool IsCanvasUntouched(const ViewCore& view);

// The framework's open: a document already showing path is activated and returned; otherwise a
// new document is made for a readable file and titled with its name (entering the recent list).
// A file that cannot be read is reported; null then.
ViewCore* OpenInFramework(AppState& app, IShellDocs& docs, const std::string& path);

// Opens path: a project into the active canvas when that is untouched, else into a new or the
// matching document; any other file is imported into the active document, or into a new one when
// none is open. Null for a missing file or when nothing could take it.
ViewCore* OpenDocumentFile(AppState& app, IShellDocs& docs, const std::string& path);

// Files named on the command line: each opens in a document of its own (a project is loaded,
// any other file imported), in order. A file that cannot be opened is named in a message and
// the others still open. Returns the last document opened, null when none.
ViewCore* OpenStartupFiles(AppState& app, IShellDocs& docs, const std::vector<std::string>& paths);

// The import dialog's filters as the file dialog takes them ("name (patterns);;..."): "All Files"
// first, listing every kind the other filters list (projects, drawings, plotter and stitch files,
// pictures, spreadsheets), in both cases; the names in the current language.
std::string ImportDialogFilters(const AppState& app);
// The open dialog's one filter: project files.
std::string ProjectDialogFilter(const AppState& app);

// Files handed over by another instance of the program: each is opened as OpenDocumentFile
// opens it; one that is missing or cannot be read is named in a message, as at a first start.
void OpenHandedOverFiles(AppState& app, IShellDocs& docs, const std::vector<std::string>& paths);

// A path chosen in the import dialog: projects are opened, other files imported into view. The
// path keeps its case (file names on this system are case-sensitive).
void OpenChosenImport(AppState& app, IShellDocs& docs, ViewCore& view, const std::string& path);

// The documents the restore offer hands over (NOTICE_RESTORE_FILES), each restored into the
// active document when that is untouched, else into a new one. A backup that cannot be read is
// named in a message. Returns the last document restored, null when none.
ViewCore* RestoreDocuments(AppState& app, IShellDocs& docs, const std::vector<SRestoredDoc>& restored);

// The main frame's close question over every modified document in order, each asked with its
// document brought to the front and named as CloseQuestionName says. False when the close must
// end (Cancel, or a save answered Yes that did not write its file); nothing is closed then.
bool ConfirmCloseAll(IShellDocs& docs);

// How the close question names view among views: its title without the modified mark and the
// blanks around it; when other documents show the same name, its place among them follows
// ("Untitled (2)").
std::string CloseQuestionName(const std::vector<ViewCore*>& views, const ViewCore* view);
// The tab's text of view among views: the name the close question uses, with the blanks that
// follow the title kept (so two untitled drawings read "Untitled (1)" and "Untitled (2)" on
// their tabs as in the question).
std::string TabTitle(const std::vector<ViewCore*>& views, const ViewCore* view);

}  // namespace shell
