// Files in and out of a document: the file type by extension, the import task (spreadsheets read
// here, everything else through Reader), the cleaning, fitting and centring of what came in, and
// the names a save or an export proposes. The plotter file is written by job/PltWriter.h.
#pragma once

#include <string>
#include <vector>

#include "canvas/core/document/Document.h"
#include "canvas/core/document/SheetSource.h"
#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/view/Viewport.h"
#include "interfaces/PathModel.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/WinTypes.h"

class CShapeList;
class CAlgorithmApi;

namespace canvas {

// Largest width and height of an import, mm.
inline constexpr double kImportMaxSize = 3300.0;

// The type by the extension (from the last '.', any case); FILE_TYPE_NONE for others.
EFILE_TYPE GetFileTypeFromPath(const char* path);

// The import of files into one document. The file is read on BusyRunner's worker (Read) while
// the document is only changed on the user-interface thread (Run commits what Read left). Owns
// what the last import left behind: the spreadsheet it came from, why it gave nothing, the list
// waiting for its commit and the view its shapes' view paths are made for.
class CImportTask {
public:
    // The import into document, shown in viewport, with the component's services.
    CImportTask(CDocument& document, CViewport& viewport, ICanvasServices& services)
        : document_(document), viewport_(viewport), services_(services) {}
    CImportTask(const CImportTask&) = delete;
    CImportTask& operator=(const CImportTask&) = delete;

    // The import command: Read through the busy runner, then one commit (a repaint on the view's
    // next turn) or, with nothing read, a recount and a repaint; the reason a spreadsheet gave
    // nothing, or that it was cut short, is shown once the worker is done. A Read that fails part
    // way (it threw: out of memory, above all) commits nothing, leaves Sheet() and Source() as
    // they were and says the import failed. A missing file does nothing.
    void Run(const char* path);
    // The task's body: the file's shapes fitted, centred, selected and committed as one edit
    // (left for Run's commit while Run waits on the worker, which then reads nothing of the
    // document). Returns 0.
    int Read(const char* path);
    // The spreadsheet's first sheet as text shapes laid out from (0, 0) by Data/CustomCfg.ini
    // [CUSTOM_CFG_EXCEL]; the layout's backup settings are kept in Sheet(). A workbook that cannot
    // be read adds nothing and leaves its reason in Error(). The texts take from the import's
    // output budget (platform/ImportBudget.h, for the workbook's content as it was read) what a
    // drawing's text items take: past it the workbook is cut short, row by row as the texts are
    // added, and Notice() says so; what came before stays, and the workbook is still the sheet
    // source.
    // Returns 0.
    int ReadSpreadsheet(CShapeList* out, const char* path, BOOL xml);

    const SSheetSource& Sheet() const { return sheet_; }
    // Says which spreadsheet the document's shapes came from (Read sets it on every import).
    void SetSheet(const SSheetSource& sheet) { sheet_ = sheet; }
    // Why the last spreadsheet gave nothing, or that the last import failed part way; empty
    // after any other import.
    const std::string& Error() const { return error_; }
    // What the last import says beside the shapes it brought (a spreadsheet cut short), shown by
    // Run once the worker is done; empty after any other import.
    const std::string& Notice() const { return notice_; }
    // The file the last import that brought shapes came from ("" before any).
    const std::string& Source() const { return source_; }

private:
    // What an import needs of the document, taken on the user-interface thread.
    struct SInput {
        SSizeF canvasSize{};
        bool colourImages = false;  // pictures take the layer set's image colour
        COLORREF imageColour = 0;
    };
    SInput TakeInput() const;
    // The file's shapes, cleaned, fitted, centred and selected (empty when nothing came).
    ShapeListPtr ReadShapes(const char* path);
    // The document with the imported shapes appended after its own, deselected, as one commit.
    void CommitImported(ShapeListPtr imported, bool repaintLater);

    CDocument& document_;
    CViewport& viewport_;
    ICanvasServices& services_;
    SInput input_;
    SSheetSource sheet_;
    std::string error_;
    std::string notice_;
    std::string source_;
    SizeF imported_;
    // Set while Run waits on the worker: Read leaves its list in pending_ instead of committing.
    bool deferCommit_ = false;
    ShapeListPtr pending_;
    SViewForPaths view_;
};
// Drops degenerate shapes, then joins (0.01 mm) and closes the paths through algorithm (only the
// dropping without it). Returns 1.
int CleanImportedShapes(CShapeList* list, CAlgorithmApi* algorithm);

// Whether the plotter file at path is one written with the origin comment (kPltOriginComment,
// job/PltWriter.h): the file names its drawing's place.
bool PltNamesItsPlace(const char* path);

// path with ext appended unless it already ends in ext (any case).
std::string WithExtension(const std::string& path, const std::string& ext);

// The file a save or an export proposes for a document that has no project file yet: its name
// (without the extension of a file it was named after, made a safe file name) with ext, in the
// folder of the file its drawing was imported from, else in the folder last used for a project
// in this run, else in the home folder.
std::string ProposedFilePath(const std::string& documentName, const std::string& importedFrom,
                             const std::string& ext);
// The folder projects were last opened from or saved to in this run (used by ProposedFilePath).
void RememberProjectFolder(const std::string& projectPath);

// "1200.0 x 900.0 mm": a size in the messages.
std::string SizeText(double width, double height);

// Why a file could not be written at path, as the key of its text in [MSG]: SAVE_WHY_NO_FOLDER,
// SAVE_WHY_IS_FOLDER, SAVE_WHY_READ_ONLY, SAVE_WHY_NO_ACCESS, or SAVE_WHY_WRITE when the place
// shows no reason (the write itself failed).
const char* WriteFailureReasonKey(const std::string& path);
// Says, in an error notice through windows, that the file at path could not be written: which
// file, and why (WriteFailureReasonKey; when the place shows no reason, the system's own for
// error, an errno, unless it is 0); with saveDropped, that the changes were not saved either.
void ShowSaveFailure(ICanvasUi& windows, const std::string& path, int error, bool saveDropped = false);

}  // namespace canvas
