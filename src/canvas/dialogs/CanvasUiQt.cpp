/*
 * Implements the canvas core's UI interface with Qt dialogs. Every method except ShowMessage and
 * ShowNotice first checks Windowed(). With no QApplication it returns the base ICanvasUi answer;
 * otherwise it opens the matching dialog, and the bool methods report whether the user accepted.
 * The two file methods share SaveFileDialog, which writes the caller's path only on acceptance.
 * ShowMessage and ShowNotice go straight to the message and notice boxes. File titles and filters
 * come from the DLG_FILE language section, with the English text passed as the fallback.
 */
#include "canvas/dialogs/CanvasUiQt.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

#include "canvas/dialogs/DlgEdit.h"
#include "canvas/dialogs/DlgMaintainTip.h"
#include "canvas/dialogs/DlgName.h"
#include "canvas/dialogs/DlgPrint.h"
#include "canvas/dialogs/DlgProperty.h"
#include "canvas/dialogs/DlgSimulate.h"
#include "canvas/dialogs/DlgValues.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "interfaces/NoticeBoxApi.h"
#include "platform/MessageBox.h"

namespace canvas {
namespace {

// A plain QCoreApplication, as in a console or test host, fails the cast, so only a process with a
// QApplication counts as windowed; with no application instance at all the result is null too.
bool Windowed() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Looks key up in the DLG_FILE section of the language text, passing fallback as the default.
QString Text(const char* key, const char* fallback) {
    return QString::fromStdString(LangText("DLG_FILE", key, fallback));
}

// A save-file dialog preset with path; true with the chosen path.
bool SaveFileDialog(const QString& title, const QString& filter, std::string& path) {
    // Parented to whichever window is active, which may be none.
    QFileDialog dialog(QApplication::activeWindow(), title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty path leaves the dialog's own starting name; otherwise the caller's path, such as a
    // previous save location, is preselected.
    if (!path.empty()) dialog.selectFile(QString::fromStdString(path));
    // Cancel returns false and leaves path unchanged.
    if (DoModalInModule(&dialog) != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog that still yields no file name counts as cancel; only the first selection
    // is used.
    if (chosen.isEmpty() || chosen.front().isEmpty()) return false;
    path = chosen.front().toStdString();
    return true;
}

}  // namespace

bool CQtCanvasUi::ChooseColour(COLORREF& colour) {
    // The dialog opens on the current colour, split into channels because COLORREF packs them
    // differently from QColor.
    if (!Windowed()) return ICanvasUi::ChooseColour(colour);
    // COLORREF keeps red in the low byte.
    QColorDialog dialog(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)),
                        QApplication::activeWindow());
    dialog.setWindowTitle(Text("COLOR_TITLE", "Colour"));
    if (DoModalInModule(&dialog) != QDialog::Accepted) return false;
    const QColor c = dialog.selectedColor();
    // An invalid colour counts as cancel. Otherwise only red, green and blue are packed back with
    // RGB, so any alpha the dialog returns is dropped.
    if (!c.isValid()) return false;
    colour = RGB(c.red(), c.green(), c.blue());
    return true;
}

bool CQtCanvasUi::SaveProjectAs(std::string& path) {
    if (!Windowed()) return ICanvasUi::SaveProjectAs(path);
    return SaveFileDialog(Text("SAVE_AS_TITLE", "Save as"), Text("FILTER_VLP", "Project files (*.vlp)"),
                          path);
}

bool CQtCanvasUi::ExportPath(const std::string& ext, std::string& path) {
    if (!Windowed()) return ICanvasUi::ExportPath(ext, path);
    // Only the exact string ".dxf" selects the DXF filter; every other extension, including
    // ".DXF", gets the PLT filter.
    const QString filter =
        ext == ".dxf" ? Text("FILTER_DXF", "DXF files (*.dxf)") : Text("FILTER_PLT", "PLT files (*.plt)");
    return SaveFileDialog(Text("EXPORT_TITLE", "Export"), filter, path);
}

bool CQtCanvasUi::DownloadName(std::string& name) {
    if (!Windowed()) return ICanvasUi::DownloadName(name);
    // An empty name is offered as DEFAULT. The name is written back only on acceptance, so
    // cancelling leaves an empty name empty.
    std::string typed = name.empty() ? std::string("DEFAULT") : name;
    if (!RunNameDialog(16, 4, typed)) return false;
    name = typed;
    return true;
}

bool CQtCanvasUi::GalleryName(std::string& name) {
    if (!Windowed()) return ICanvasUi::GalleryName(name);
    // Unlike DownloadName, the caller's name goes to the same name dialog directly, with no
    // default text and with other numeric arguments.
    return RunNameDialog(64, 32, name);
}

// The boxes show themselves in a program with windows and answer through their handlers without.
void CQtCanvasUi::ShowMessage(const std::string& text) {
    vl::MessageBox(text);
}

void CQtCanvasUi::ShowNotice(const std::string& text, int icon) {
    NoticeBoxRun(text.c_str(), icon);
}

void CQtCanvasUi::ShowMaintenanceTip(const SMaintenanceDue& due) {
    if (!Windowed()) return ICanvasUi::ShowMaintenanceTip(due);
    RunMaintenanceTip(due);
}

void CQtCanvasUi::ShowSimulation(CCanvas* doc) {
    if (!Windowed()) return ICanvasUi::ShowSimulation(doc);
    RunSimulationDialog(doc);
}

void CQtCanvasUi::ShowPrint(CCanvas* doc) {
    if (!Windowed()) return ICanvasUi::ShowPrint(doc);
    RunPrintDialog(doc);
}

void CQtCanvasUi::ShowProperty(CCanvas* doc, int kind) {
    if (!Windowed()) return ICanvasUi::ShowProperty(doc, kind);
    RunPropertyDialog(doc, kind);
}

bool CQtCanvasUi::AskGuidePosition(CCanvas* doc, int kind, double& mm) {
    if (!Windowed()) return ICanvasUi::AskGuidePosition(doc, kind, mm);
    // The integer kind is cast to EONE_PARAM_TYPE, so callers must pass a value of that
    // enumeration. The guide position then uses the same one-value dialog as AskOneValue.
    return RunOneParamDialog(static_cast<EONE_PARAM_TYPE>(kind), mm);
}

bool CQtCanvasUi::NewText(CCanvas* doc, float x, float y) {
    if (!Windowed()) return ICanvasUi::NewText(doc, x, y);
    return RunNewTextDialog(doc, x, y);
}

bool CQtCanvasUi::EditText(CCanvas* doc) {
    if (!Windowed()) return ICanvasUi::EditText(doc);
    return RunEditTextDialog(doc);
}

bool CQtCanvasUi::AskOneValue(CCanvas* doc, EONE_PARAM_TYPE kind, double& value) {
    if (!Windowed()) return ICanvasUi::AskOneValue(doc, kind, value);
    return RunOneParamDialog(kind, value);
}

bool CQtCanvasUi::AskSize(CCanvas* doc, SSizeAnswer& answer) {
    if (!Windowed()) return ICanvasUi::AskSize(doc, answer);
    // The size dialog works on answer alone; doc is needed only for the headless fallback.
    return RunSizeDialog(answer);
}

bool CQtCanvasUi::AskOrder(CCanvas* doc, SOrderParam& options) {
    if (!Windowed()) return ICanvasUi::AskOrder(doc, options);
    return RunOrderDialog(options);
}

bool CQtCanvasUi::AskLeadLines(CCanvas* doc, SGuideLine& guide) {
    if (!Windowed()) return ICanvasUi::AskLeadLines(doc, guide);
    return RunGuideLineDialog(guide);
}

bool CQtCanvasUi::AskImageDots(CCanvas* doc, UINT current, UINT& dpi) {
    if (!Windowed()) return ICanvasUi::AskImageDots(doc, current, dpi);
    return RunImageDotsDialog(current, dpi);
}

bool CQtCanvasUi::CropImage(CCanvas* doc, CShapeImage* image) {
    if (!Windowed()) return ICanvasUi::CropImage(doc, image);
    // The crop dialog needs only the image; RunImageCropDialog returns false for a null image.
    return RunImageCropDialog(image);
}

bool CQtCanvasUi::RunOffset(CCanvas* doc, bool ex) {
    if (!Windowed()) return ICanvasUi::RunOffset(doc, ex);
    return RunOffsetDialog(doc, ex);
}

bool CQtCanvasUi::RunPasteArray(CCanvas* doc) {
    if (!Windowed()) return ICanvasUi::RunPasteArray(doc);
    return RunPasteArrayDialog(doc);
}

bool CQtCanvasUi::RunRotateClone(CCanvas* doc) {
    if (!Windowed()) return ICanvasUi::RunRotateClone(doc);
    return RunRotateCloneDialog(doc);
}

bool CQtCanvasUi::RunTextEffect(CCanvas* doc) {
    if (!Windowed()) return ICanvasUi::RunTextEffect(doc);
    return RunTextEffectDialog(doc);
}

bool CQtCanvasUi::AskAutoRestore(const CAutoBackupRegistry& registry, BackupEntries& entries) {
    if (!Windowed()) return ICanvasUi::AskAutoRestore(registry, entries);
    return RunAutoRestoreDialog(registry, entries);
}

}  // namespace canvas
