#include "canvas/core/io/FileImport.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "canvas/core/job/PltWriter.h"
#include "canvas/core/services/CanvasTask.h"
#include "canvas/core/services/CanvasUi.h"
#include "common/LangText.h"
#include "common/Utils.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/ReaderApi.h"
#include "outside/shape/Shape.h"
#include "outside/sheetreader/SheetReader.h"
#include "platform/Files.h"
#include "platform/ImportBudget.h"
#include "platform/Numbers.h"
#include "platform/SettingsTable.h"
#include "platform/Utf8.h"

namespace canvas {

EFILE_TYPE GetFileTypeFromPath(const char* path) {
    if (!path) return FILE_TYPE_NONE;
    static const struct {
        const char* ext;
        EFILE_TYPE type;
    } kTable[] = {{".VLP", FILE_TYPE_VLP}, {".XLS", FILE_TYPE_XLS},  {".XLSX", FILE_TYPE_XLSX},
                  {".BMP", FILE_TYPE_BMP}, {".TIF", FILE_TYPE_TIF},  {".TIFF", FILE_TYPE_TIF},
                  {".JPG", FILE_TYPE_JPG}, {".JPEG", FILE_TYPE_JPG}, {".PNG", FILE_TYPE_PNG},
                  {".PDF", FILE_TYPE_PDF}, {".PLT", FILE_TYPE_PLT},  {".AI", FILE_TYPE_AI},
                  {".DXF", FILE_TYPE_DXF}, {".PRM", FILE_TYPE_PRM},  {".DST", FILE_TYPE_DST},
                  {".DSB", FILE_TYPE_DSB}, {".SVG", FILE_TYPE_SVG},  {".SVGZ", FILE_TYPE_SVG}};
    std::string ext = GetFileExt(path);
    for (const auto& e : kTable)
        if (strcasecmp(ext.c_str(), e.ext) == 0) return e.type;
    return FILE_TYPE_NONE;
}

std::string WithExtension(const std::string& path, const std::string& ext) {
    if (path.size() >= ext.size() && strcasecmp(path.c_str() + path.size() - ext.size(), ext.c_str()) == 0)
        return path;
    return path + ext;
}

namespace {
std::string& LastProjectFolder() {
    static std::string folder;  // UI thread only
    return folder;
}
}  // namespace

void RememberProjectFolder(const std::string& projectPath) {
    const std::string folder = vl::FolderOf(projectPath);
    if (!folder.empty()) LastProjectFolder() = folder;
}

std::string ProposedFilePath(const std::string& documentName, const std::string& importedFrom,
                             const std::string& ext) {
    std::string name = documentName;
    // "part.dxf" was named after its file: the project is "part.vlp".
    const std::string old = GetFileExt(name.c_str());
    if (!old.empty() && old.size() < name.size() && GetFileTypeFromPath(name.c_str()) != FILE_TYPE_NONE)
        name.resize(name.size() - old.size());
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    std::string safe;
    for (unsigned char c : name)
        safe += (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c)) ? '_' : static_cast<char>(c);
    if (safe.empty()) safe = "_";
    std::string folder = importedFrom.empty() ? std::string() : vl::FolderOf(importedFrom);
    if (folder.empty() || !vl::FolderExists(folder)) folder = LastProjectFolder();
    if (folder.empty() || !vl::FolderExists(folder)) {
        const char* home = std::getenv("HOME");
        folder = home && *home ? home : "";
    }
    return folder.empty() ? safe + ext : vl::JoinPath(folder, safe + ext);
}

bool PltNamesItsPlace(const char* path) {
    // The comment follows the plotter file's header: the file's first kilobyte holds it.
    std::ifstream in(path, std::ios::binary);
    char head[1024];
    in.read(head, sizeof head);
    const std::string_view text(head, static_cast<size_t>(in.gcount()));
    return text.find(std::string("CO\"") + kPltOriginComment + " ") != std::string_view::npos;
}

std::string SizeText(double width, double height) {
    return vl::FormatFixed(width, 1) + " x " + vl::FormatFixed(height, 1) + " mm";
}

const char* WriteFailureReasonKey(const std::string& path) {
    std::string folder = vl::FolderOf(path);
    if (folder.empty()) folder = "./";
    if (!vl::FolderExists(folder)) return "SAVE_WHY_NO_FOLDER";
    if (vl::FolderExists(path)) return "SAVE_WHY_IS_FOLDER";
    if (vl::FileExists(path) && ::access(path.c_str(), W_OK) != 0) return "SAVE_WHY_READ_ONLY";
    // The file goes in through a temporary file beside it: the folder must take new files.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return "SAVE_WHY_NO_ACCESS";
    return "SAVE_WHY_WRITE";
}

void ShowSaveFailure(ICanvasUi& windows, const std::string& path, int error, bool saveDropped) {
    const char* why = WriteFailureReasonKey(path);
    std::string text = LangText("MSG", "MSG_SAVE_FAILED", "") + "\n" + path + "\n" + LangText("MSG", why, "");
    // The place shows no reason: the system's own, when it gave one.
    if (error != 0 && std::string_view(why) == "SAVE_WHY_WRITE")
        text += "\n" + std::generic_category().message(error);
    if (saveDropped) text += "\n" + LangText("MSG", "MSG_CHANGES_NOT_SAVED", "");
    windows.ShowNotice(text, kNoticeError);
}

int CleanImportedShapes(CShapeList* list, CAlgorithmApi* algorithm) {
    if (!list) return 1;
    DropDegenerateShapes(list);
    if (!algorithm) return 1;
    // In place: a drawing of half a million shapes is not copied twice over.
    algorithm->JoinPathsInPlace(list, 0.01);
    for (int i = 0; i < list->GetCount(); ++i)
        if (!list->At(i)->IsClose()) list->EditShape(i)->Close(0.01);
    return 1;
}

namespace {

struct SSheetLayout {
    int rows = 0, cols = 0;
    std::string face = "黑体";
    double itemWidth = 18, itemHeight = 2, offsetHorz = 200, offsetVert = 13.57, oddOffset = 0;
    int backup = 0;
    std::string backupFolder;
};

using L = SSheetLayout;
constexpr vl::settings::SKey<L> kSheetLayoutKeys[] = {
    vl::settings::Int<&L::rows>("ROW"),
    vl::settings::Int<&L::cols>("COL"),
    vl::settings::Text<&L::face>("FACENAME"),
    vl::settings::Real<&L::itemWidth>("ITEM_WIDTH"),
    vl::settings::Real<&L::itemHeight>("ITEM_HEIGHT"),
    vl::settings::Real<&L::offsetHorz>("OFFSET_HORZ"),
    vl::settings::Real<&L::offsetVert>("OFFSET_VERT"),
    vl::settings::Real<&L::oddOffset>("ODD_OFFSET"),
    vl::settings::Int<&L::backup>("IF_BACKUP_FILE"),
    vl::settings::Text<&L::backupFolder>("BACKUP_FOLDER"),
};

// Data/CustomCfg.ini's CUSTOM_CFG_EXCEL, each text through a 64-byte buffer.
SSheetLayout ReadSheetLayout() {
    SSheetLayout l;
    vl::settings::Read(
        vl::settings::CPlace::IniSection(GetModuleFolder() + "Data/CustomCfg.ini", "CUSTOM_CFG_EXCEL", 64), l,
        kSheetLayoutKeys);
    return l;
}

}  // namespace

int CImportTask::ReadSpreadsheet(CShapeList* out, const char* path, BOOL xml) {
    if (!out || !path) return 0;
    const SSheetLayout l = ReadSheetLayout();
    sheet_.backupFlag = l.backup;
    sheet_.backupFolder = l.backupFolder;

    vl::sheet::SheetBook book(xml != FALSE);
    if (!book.Load(path)) {
        error_ = book.ErrorMessage();
        return 0;
    }
    // The texts take from the import's output budget what a drawing's text items take: a few
    // shared strings referred to by millions of cells would otherwise outline billions of
    // points. The budget follows the content the workbook holds, not its compressed size.
    long long budgetLeft = vl::budget::OutputBudgetFor(static_cast<size_t>(book.ContentBytes()));
    double rowOffset = 0.0;
    double x0 = 0.0, y0 = 0.0;
    int rowsTaken = 0;
    for (int r = book.FirstRow(); r < book.LastRow(); ++r) {
        if (l.rows > 0 && rowsTaken >= l.rows) break;
        ++rowsTaken;
        double colOffset = 0.0;
        int colsTaken = 0;
        for (int c = book.FirstCol(); c < book.LastCol(); ++c) {
            if (l.cols > 0 && colsTaken >= l.cols) break;
            ++colsTaken;
            if (const char* cell = book.ReadString(r, c)) {
                // A longer text is cut on a character boundary to what the text record holds.
                std::string content = vl::CutToCodePageLength(cell, 259);
                SText record;
                std::strncpy(record.szFaceName, l.face.c_str(), sizeof record.szFaceName - 1);
                record.dHeight = l.itemHeight;
                // Past the budget the import ends here, with the texts of the cells before.
                const long long points =
                    vl::budget::TextItemPoints(content.size()) + CShapeText::OutlinePointsOf(record, content);
                if (points > budgetLeft) {
                    notice_ =
                        LangText("MSG", "IMPORT_CUT_SHORT",
                                 "The drawing makes more than one import may; it was cut short and only "
                                 "its first part was imported:") +
                        "\n" + path;
                    return 0;
                }
                budgetLeft -= points;
                ShapePtr shape(CShape::NewShape(SHAPE_TYPE_TEXT));
                auto* text = dynamic_cast<CShapeText*>(shape.get());
                if (!text) return 0;
                record.pText = content.data();
                text->SetText(record);
                shape->Resize(RectF(0.0f, 0.0f, float(l.itemWidth), float(l.itemHeight)));
                if (r == book.FirstRow() && c == book.FirstCol()) {
                    RectF b = shape->GetRect(0);
                    x0 = b.X;
                    y0 = b.Y;
                }
                double dx = colOffset - x0 + ((r % 2) ? l.oddOffset : 0.0);
                shape->Offset(dx, rowOffset - y0);
                out->Add(std::move(shape));
            }
            colOffset += l.offsetHorz;
        }
        rowOffset += l.offsetVert;
    }
    return 0;
}

CImportTask::SInput CImportTask::TakeInput() const {
    SInput in;
    in.canvasSize = viewport_.GetCanvasSize();
    if (CPassBookApi* layers = document_.GetLayers()) {
        in.colourImages = true;
        in.imageColour = layers->GetImageColor();
    }
    return in;
}

int CImportTask::Read(const char* path) {
    // Called without Run, on the user-interface thread: the document as it is now.
    if (!deferCommit_) input_ = TakeInput();
    ShapeListPtr result = ReadShapes(path);
    if (result->GetCount() == 0) return 0;
    if (deferCommit_)
        pending_ = std::move(result);
    else
        CommitImported(std::move(result), false);
    return 0;
}

void CImportTask::CommitImported(ShapeListPtr imported, bool repaintLater) {
    ShapeListPtr clone = document_.GetShapes()->Clone();
    clone->Select(FALSE);
    clone->Splice(*imported);
    if (repaintLater)
        document_.CommitShapeListRepaintLater(std::move(clone), FALSE);
    else
        document_.CommitShapeList(std::move(clone), FALSE);
}

ShapeListPtr CImportTask::ReadShapes(const char* path) {
    const SPluginTable& plugins = services_.Plugins();
    SUserParam user;
    if (plugins.accountDesk) plugins.accountDesk->GetUserParam(&user);
    ShapeListPtr result = NewShapeList();
    ShapeListPtr incoming = NewShapeList();
    sheet_.imported = false;
    error_.clear();
    notice_.clear();
    imported_ = SizeF();

    const EFILE_TYPE type = GetFileTypeFromPath(path);
    if (type == FILE_TYPE_XLS || type == FILE_TYPE_XLSX) {
        ReadSpreadsheet(result.get(), path, type == FILE_TYPE_XLSX);
        // A workbook cut short is still the source: the texts it gave came from it, as when the
        // layout's rows and columns leave some of its cells out.
        if (error_.empty()) {
            sheet_.imported = true;
            sheet_.path = path;
        }
    } else if (plugins.reader) {
        plugins.reader->Import(path, type, user.nImportUnit, 1, incoming.get());
        if (incoming->GetCount() > 0) {
            for (int i = 0; i < incoming->GetCount(); ++i)
                if (input_.colourImages && incoming->At(i)->GetShapeType() == SHAPE_TYPE_IMAGE)
                    incoming->EditShape(i)->SetColor(input_.imageColour);
            CleanImportedShapes(incoming.get(), plugins.algorithm);
            result->Splice(*incoming);
        }
    }

    if (result->GetCount() > 0) {
        source_ = path;
        RectF b = result->GetRect(0);
        if (b.Width > kImportMaxSize) {
            result->Resize(
                RectF(b.X, b.Y, float(kImportMaxSize), float(double(b.Height) * kImportMaxSize / b.Width)));
            b = result->GetRect(0);
        }
        if (b.Height > kImportMaxSize) {
            result->Resize(
                RectF(b.X, b.Y, float(double(b.Width) * kImportMaxSize / b.Height), float(kImportMaxSize)));
            b = result->GetRect(0);
        }
        imported_ = SizeF(b.Width, b.Height);
        const SSizeF& canvasSize = input_.canvasSize;
        // A plotter file that names its place on the canvas (one this program wrote) comes back
        // there; every other drawing is centred.
        const bool placed = type == FILE_TYPE_PLT && PltNamesItsPlace(path) && b.X >= 0 && b.Y >= 0 &&
                            b.X + b.Width <= canvasSize.width && b.Y + b.Height <= canvasSize.height;
        if (!placed)
            result->Offset((canvasSize.width - b.Width) / 2.0 - b.X,
                           (canvasSize.height - b.Height) / 2.0 - b.Y);
        result->Select(TRUE);
        if (deferCommit_) {
            // On the task's thread: the frame after the commit finds the new shapes' view paths
            // made, and the window's box of the selection finds their bounds measured (an outline
            // keeps them until it changes) instead of walking every curve of the drawing.
            CViewport::PrepareViewPaths(result.get(), view_, plugins.inkPanel);
            result->GetSelectedRect();
        }
    }
    return result;
}

void CImportTask::Run(const char* path) {
    if (!path || !vl::FileExists(path)) return;
    // The worker reads the file only: what it needs of the document is taken here.
    deferCommit_ = true;
    input_ = TakeInput();
    view_ = viewport_.ViewForPaths();
    const SSheetSource sheetBefore = sheet_;
    const std::string sourceBefore = source_;
    const int rc = RunCanvasTask(services_.Ui(), BUSY_TASK_IMPORT_FILES,
                                 [this, file = std::string(path)] { return Read(file.c_str()); });
    deferCommit_ = false;
    if (rc != 0) {
        // The work failed part way (Read itself returns 0): nothing of it is committed, what
        // the import task keeps of the document is as it was, and the user is told.
        pending_.reset();
        sheet_ = sheetBefore;
        source_ = sourceBefore;
        imported_ = SizeF();
        notice_.clear();
        error_ =
            LangText("MSG", "IMPORT_FAILED", "The file could not be imported: there is not enough memory:") +
            "\n" + path;
    }
    // The commit counts and has the view repaint on its next turn (the commit and the frame of
    // the whole drawing are two turns of the event loop, the window answers between them);
    // without one the view is brought up to date here. One repaint either way.
    if (pending_) {
        CommitImported(std::move(pending_), true);
    } else {
        document_.UpdateCounts();
        viewport_.Redraw();
    }
    // Shown here, on the user-interface thread, once the worker is done.
    if (!error_.empty()) services_.Ui().ShowMessage(error_);
    if (!notice_.empty()) services_.Ui().ShowNotice(notice_, kNoticeWarning);
    constexpr double kFitToleranceMm = 0.001;
    const SSizeF bed = viewport_.GetCanvasSize();
    if (imported_.Width > bed.width + kFitToleranceMm || imported_.Height > bed.height + kFitToleranceMm) {
        const std::string text =
            LangText("MSG", "IMPORT_BEYOND_BED", "") + "\n" + LangText("MSG", "SIZE_OF_DRAWING", "") + " " +
            SizeText(imported_.Width, imported_.Height) + "\n" + LangText("MSG", "SIZE_OF_WORK_AREA", "") +
            " " + SizeText(bed.width, bed.height);
        services_.Ui().ShowNotice(text, kNoticeWarning);
    }
}

}  // namespace canvas
