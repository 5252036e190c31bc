/*
 * Two dialogs for working with the parameter library. CDlgName edits three names and four craft
 * check boxes, and it closes on OK only when NameDialogAccepts agrees. CDlgLibMgr shows three
 * lists that depend on each other: selecting a material refills the crafts, and selecting a craft
 * refills the thicknesses. Each fill starts from the editor's initial choice. Every add, edit and
 * delete goes through editor_ and then refills the lists it affects. OK writes the chosen record
 * into the layer. OK and Cancel both call SaveAll, which saves the library and the tube settings
 * in Data/tmpParam.ini.
 */
#include "DlgLibMgr.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/ListBoxEx.h"
#include "common/qt/PngButton.h"
#include "interfaces/Language.h"
#include "interfaces/PlantConfigApi.h"
#include "params/passbook/DlgLaserTube.h"
#include "params/passbook/DlgLayerParam.h"
#include "params/passbook/PassBookQt.h"
#include "params/passbook/core/ParamForm.h"
#include "params/passbook/core/PassBookApp.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

namespace passbook {

namespace {

constexpr char kSection[] = "DLG_LIB_MGR";
// The chosen laser tube, read back when the dialog opens (Data/tmpParam.ini).
constexpr char kTubeKey[] = "LASER_TUBE";
constexpr char kFilter[] = "*.vrpl (*.vrpl)";
// Indexed by the craft numbers in craftRows_, so every craft that CraftsOffered returns must lie
// in 0..3.
const char* const kCraftKeys[4] = {"WORK_CRAFT_CUT", "WORK_CRAFT_TRC", "WORK_CRAFT_SWP_SHALLOW",
                                   "WORK_CRAFT_DWP_DARK"};

// Built fresh on each call and given to each label and each list.
QFont ListFont() {
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(20);
    f.setWeight(QFont::Normal);
    return f;
}

// Null when the application has no language; CDlgName then requires no particular name.
const char* LanguageFolder(const CPassBookApp& app) {
    return app.Language() ? app.Language()->szFolder : nullptr;
}

// Without a plant configuration the factory parameters stay default-constructed, and the tube
// power is taken from those defaults.
SFactoryParam Factory(const CPassBookApp& app) {
    SFactoryParam f;
    if (app.PlantConfig()) app.PlantConfig()->GetFactoryParam(&f);
    return f;
}

// Read by the constructor for the tube type and written by SaveAll, so a chosen tube carries over
// to the next time the dialog opens.
std::string TmpParamPath(CPassBookApp& app) {
    return app.Store().ProgramFolder() + "Data/tmpParam.ini";
}

// Selects both the record type and the dialog: the two sweep crafts use CDlgLayerParamSweep and
// SLibSweepRecord, and every other craft uses the cut versions.
bool IsSweepCraft(int craft) {
    return craft == EWORK_SWP_SHALLOW || craft == EWORK_SWP_DEEP;
}

}  // namespace

// ---- CDlgName -----------------------------------------------------------------------------------

CDlgName::CDlgName(const SLibNames& names, const SCraftChecks& crafts, const char* folder, QWidget* parent)
    : QDialog(parent), folder_(folder ? folder : ""), hasFolder_(folder != nullptr) {
    auto* grid = new QGridLayout(this);
    // Edit i holds names[i] and is labelled by kLabelKeys[i], so the order of the three names
    // follows the label order.
    static const int kEditIds[3] = {2047, 2048, 2049}, kLabelIds[3] = {6068, 6069, 6070};
    static const char* const kLabelKeys[3] = {"IDC_STATIC_CHS", "IDC_STATIC_CHT", "IDC_STATIC_ENG"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(PbText("DLG_NAME", kLabelKeys[i]), this);
        SetControlId(label, kLabelIds[i]);
        auto* edit = new QLineEdit(QString::fromStdString(names[static_cast<size_t>(i)]), this);
        SetControlId(edit, kEditIds[i]);
        // Limits typing to the library's name length; Names() still passes each text through
        // CutLibName.
        edit->setMaxLength(static_cast<int>(kMaxLibNameUnits));
        edits_[static_cast<size_t>(i)] = edit;
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1, 1, 4);
    }
    static const char* const kWorkKeys[4] = {"EWORK_CUT_CUT", "EWORK_CUT_TRC", "EWORK_SWP_SHALLOW",
                                             "EWORK_SWP_DEEP"};
    // The four check boxes sit on grid row 3 in columns 1..4, with ids 6074..6077 in craft order
    // 0..3.
    for (int c = 0; c < 4; ++c) {
        auto* check = new QCheckBox(PbText("DLG_PASS_BOOK", kWorkKeys[c]), this);
        SetControlId(check, 6074 + c);
        check->setChecked(crafts[static_cast<size_t>(c)]);
        checks_[static_cast<size_t>(c)] = check;
        grid->addWidget(check, 3, c + 1);
    }
    // Only an OK button is created. Escape or closing the window goes through QDialog's reject and
    // leaves the caller's names and crafts untouched.
    auto* ok = new CPngButton(this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    grid->addWidget(ok, 4, 2, 1, 2);
    SetWindowTitleFromIni(this, GetLangFile(), "DLG_NAME");
    SetOkCancelTextFromIni(this, 1, GetLangFile());
}

// Reads the edits again on every call, so the result is whatever is typed at that moment.
SLibNames CDlgName::Names() const {
    SLibNames names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = CutLibName(edits_[i]->text().toStdString());
    return names;
}

SCraftChecks CDlgName::Crafts() const {
    SCraftChecks crafts{};
    for (size_t c = 0; c < crafts.size(); ++c) crafts[c] = checks_[c]->isChecked();
    return crafts;
}

void CDlgName::accept() {
    // When the check fails the dialog stays open and keeps the typed names and checks. An empty
    // folder string is still passed as a folder; only a null folder means none.
    if (NameDialogAccepts(hasFolder_ ? folder_.c_str() : nullptr, Names(), Crafts())) QDialog::accept();
}

// ---- CDlgLibMgr ---------------------------------------------------------------------------------

CDlgLibMgr::CDlgLibMgr(CPassBookApp& app, SLayerParam& layer, QWidget* parent)
    : QDialog(parent),
      app_(app),
      layer_(layer),
      editor_(app.Store().Library(), layer, NameIndexForLanguage(LanguageFolder(app)), app.Unit()),
      materials_(new CListBoxEx(this)),
      crafts_(new CListBoxEx(this)),
      thicknesses_(new CListBoxEx(this)),
      ok_(new CPngButton(this)) {
    // The tube type defaults to 0 when the key is missing, and the power comes from the first
    // laser head. The tube is set before the constructor's final FillMaterials.
    editor_.SetTube(vl::ini::GetInt(kSection, kTubeKey, 0, TmpParamPath(app)),
                    Factory(app).laser.head[0].LASER_POWER);

    // Row 0 holds the three labels, row 1 the three lists, and row 2 the buttons.
    auto* grid = new QGridLayout(this);
    static const int kLabelIds[3] = {2249, 6062, 2255};
    CListBoxEx* lists[3] = {materials_, crafts_, thicknesses_};
    static const int kListIds[3] = {2243, 2244, 2245};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        SetControlId(label, kLabelIds[i]);
        label->setFont(ListFont());
        SetControlId(lists[i], kListIds[i]);
        lists[i]->setFont(ListFont());
        grid->addWidget(label, 0, i);
        grid->addWidget(lists[i], 1, i);
    }
    // Only materials and thicknesses get an add row. Crafts come from a material's check boxes, so
    // that list has no add row.
    materials_->SetActionRow(true);
    thicknesses_->SetActionRow(true);
    auto button = [this](int id) {
        auto* b = new CPngButton(this);
        SetControlId(b, id);
        return b;
    };
    QPushButton* exportButton = button(2272);
    QPushButton* importButton = button(2273);
    QPushButton* tube = button(6071);
    SetControlId(ok_, 1);
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {exportButton, importButton, tube}) row->addWidget(b);
    row->addStretch(1);
    row->addWidget(ok_);
    grid->addLayout(row, 2, 0, 1, 3);
    resize(640, 420);

    QObject::connect(exportButton, &QPushButton::clicked, this, [this] { Export(); });
    QObject::connect(importButton, &QPushButton::clicked, this, [this] { Import(); });
    QObject::connect(tube, &QPushButton::clicked, this, [this] { ChooseTube(); });
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    // The lists follow the selection, not the current row: a mouse press makes the clicked row
    // current before it selects it, so the row is not yet selected when the current row changes.
    QObject::connect(materials_, &QListWidget::itemSelectionChanged, this, [this] {
        FillCrafts();
        UpdateOk();
    });
    QObject::connect(crafts_, &QListWidget::itemSelectionChanged, this, [this] {
        FillThicknesses();
        UpdateOk();
    });
    QObject::connect(thicknesses_, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
    QObject::connect(materials_, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* it) { EditMaterial(materials_->row(it)); });
    QObject::connect(thicknesses_, &QListWidget::itemDoubleClicked, this,
                     [this](QListWidgetItem* it) { EditThickness(thicknesses_->row(it)); });
    // Invoked from the list's action row, which FillMaterials and FillThicknesses append as the
    // last item.
    materials_->onAddRow = [this] { AddMaterial(); };
    thicknesses_->onAddRow = [this] { AddThickness(); };
    materials_->onItemMenu = [this](int r) { ShowMenu(materials_, r); };
    thicknesses_->onItemMenu = [this](int r) { ShowMenu(thicknesses_, r); };

    const std::string ini = GetLangFile();
    SetWindowTitleFromIni(this, ini, kSection);
    static const std::pair<int, const char*> kTexts[] = {
        {2272, "IDC_BTN_EXPORT"},        {2273, "IDC_BTN_IMPORT"},       {2249, "IDC_STATIC_MATERIAL"},
        {6062, "IDC_STATIC_WORK_CRAFT"}, {2255, "IDC_STATIC_THICKNESS"}, {6071, "IDC_BTN_ADV"},
    };
    for (const auto& [id, key] : kTexts) SetDlgItemTextFromIni(this, ini, kSection, id, key, "");
    SetOkCancelTextFromIni(this, 1, ini);
    // Filling last lets the initial material, craft and thickness selections cascade once all
    // widgets and texts exist.
    FillMaterials();
}

int CDlgLibMgr::Material() const {
    const int r = materials_->currentRow();
    // Only a selected row that names a material counts. With 3 materials, rows 0..2 give 0..2,
    // while row 3 (the add row) or an unselected row gives -1.
    return r >= 0 && r < editor_.MaterialCount() && materials_->item(r)->isSelected() ? r : -1;
}

int CDlgLibMgr::Craft() const {
    const int r = crafts_->currentRow();
    // Maps a list row to a craft number. With craftRows_ {0, 2}, row 1 gives craft 2.
    return r >= 0 && r < static_cast<int>(craftRows_.size()) && crafts_->item(r)->isSelected()
               ? craftRows_[static_cast<size_t>(r)]
               : -1;
}

// Gives a pointer into the library for the selected thickness, or null for the add row (index
// thicknessRows_.size()) or when nothing is selected.
const SLibThickness* CDlgLibMgr::Thickness() const {
    const int r = thicknesses_->currentRow();
    return r >= 0 && r < static_cast<int>(thicknessRows_.size()) && thicknesses_->item(r)->isSelected()
               ? thicknessRows_[static_cast<size_t>(r)]
               : nullptr;
}

void CDlgLibMgr::FillMaterials() {
    {
        // Blocked so that the selection signal cannot run FillCrafts on a half-built list;
        // FillCrafts is called once afterwards.
        QSignalBlocker block(materials_);
        materials_->clear();
        for (int m = 0; m < editor_.MaterialCount(); ++m)
            materials_->addItem(QString::fromStdString(editor_.MaterialText(m)));
        materials_->addItem(PbText(kSection, "ADD_MATERIAL"));
        const int sel = editor_.InitialMaterial();
        // A negative initial choice leaves no current row, so Material() gives -1 and the crafts
        // are offered for -1.
        if (sel >= 0) materials_->setCurrentRow(sel);
    }
    FillCrafts();
    UpdateOk();
}

void CDlgLibMgr::FillCrafts() {
    {
        QSignalBlocker block(crafts_);
        crafts_->clear();
        // Replaced before the items are added, so that Craft() maps each row to the matching
        // entry.
        craftRows_ = editor_.CraftsOffered(Material());
        for (int c : craftRows_) crafts_->addItem(PbText(kSection, kCraftKeys[c]));
        const int sel = editor_.InitialCraft(craftRows_);
        if (sel >= 0) crafts_->setCurrentRow(sel);
    }
    FillThicknesses();
}

void CDlgLibMgr::FillThicknesses() {
    QSignalBlocker block(thicknesses_);
    thicknesses_->clear();
    // Depends on Material() and Craft(), so it must run after the crafts list has its selection.
    thicknessRows_ = editor_.ThicknessesOffered(Material(), Craft());
    for (const SLibThickness* t : thicknessRows_)
        thicknesses_->addItem(QString::fromStdString(editor_.ThicknessText(t->thickness)));
    thicknesses_->addItem(PbText(kSection, "ADD_THICKNESS"));
    const int sel = editor_.InitialThickness(thicknessRows_);
    if (sel >= 0) thicknesses_->setCurrentRow(sel);
    UpdateOk();
}

void CDlgLibMgr::UpdateOk() {
    // Enabled only when all three lists have a real entry selected; an add row or an empty
    // selection disables OK.
    ok_->setEnabled(Material() >= 0 && Craft() >= 0 && Thickness() != nullptr);
}

void CDlgLibMgr::EditMaterial(int row) {
    // Row numbers outside the materials, such as the add row, are ignored.
    if (row < 0 || row >= editor_.MaterialCount()) return;
    const SLibMaterial& m = *editor_.Library().materials[static_cast<size_t>(row)];
    SCraftChecks crafts{};
    // A check box starts checked when the material already has that craft.
    for (int c = 0; c < 4; ++c) crafts[static_cast<size_t>(c)] = FindCraft(m, c) != nullptr;
    CDlgName dialog(m.names, crafts, LanguageFolder(app_), this);
    if (RunModal(&dialog) != QDialog::Accepted) return;
    // When the editor refuses the change, the list and the selection stay as they were.
    if (!editor_.EditMaterial(row, dialog.Names(), dialog.Crafts())) return;
    materials_->item(row)->setText(QString::fromStdString(editor_.MaterialText(row)));
    // The material's crafts may have changed, so the crafts list (and through it the thicknesses)
    // is rebuilt.
    FillCrafts();
    UpdateOk();
}

void CDlgLibMgr::AddMaterial() {
    // A new material starts with empty names and all four crafts checked.
    CDlgName dialog(SLibNames{}, SCraftChecks{true, true, true, true}, LanguageFolder(app_), this);
    if (RunModal(&dialog) != QDialog::Accepted) return;
    if (!editor_.AddMaterial(dialog.Names(), dialog.Crafts())) return;
    // The new material is last in the editor. With N materials before the add, the add row sat at
    // N, so inserting at N puts the new row just above it.
    const int row = editor_.MaterialCount() - 1;
    {
        QSignalBlocker block(materials_);
        materials_->insertItem(row, QString::fromStdString(editor_.MaterialText(row)));
        materials_->setCurrentRow(row);
    }
    FillCrafts();
    UpdateOk();
}

void CDlgLibMgr::AddThickness() {
    const int m = Material(), craft = Craft();
    if (m < 0 || craft < 0) return;
    // Both records are passed to AddThickness; only the one matching the craft is filled and the
    // other stays default.
    SLibCutRecord cut;
    SLibSweepRecord sweep;
    double thickness = 0;
    if (IsSweepCraft(craft)) {
        CDlgLayerParamSweep dialog(app_.Unit(), this);
        if (RunModal(&dialog) != QDialog::Accepted) return;
        sweep = dialog.Record();
        // In this path the thickness comes from the dialog, where it is editable by default.
        thickness = dialog.Thickness();
    } else {
        CDlgLayerParamCut dialog(app_.Unit(), craft, this);
        if (RunModal(&dialog) != QDialog::Accepted) return;
        cut = dialog.Record();
        thickness = dialog.Thickness();
    }
    const SLibThickness* added = editor_.AddThickness(m, craft, thickness, cut, sweep);
    if (!added) return;
    // The refill applies the editor's initial thickness, so the new entry is then looked up by
    // pointer and selected.
    FillThicknesses();
    for (size_t i = 0; i < thicknessRows_.size(); ++i)
        if (thicknessRows_[i] == added) thicknesses_->setCurrentRow(static_cast<int>(i));
    UpdateOk();
}

void CDlgLibMgr::EditThickness(int row) {
    const int m = Material(), craft = Craft();
    if (m < 0 || craft < 0 || row < 0 || row >= static_cast<int>(thicknessRows_.size())) return;
    // The thickness keys the record and cannot be changed here (SetThicknessEditable(false)).
    const double t = thicknessRows_[static_cast<size_t>(row)]->thickness;
    const SLibKey key = editor_.KeyFor(m, craft, t);
    if (IsSweepCraft(craft)) {
        SLibSweepRecord& record = editor_.SweepRecord(key);
        CDlgLayerParamSweep dialog(app_.Unit(), this);
        dialog.Record() = record;
        dialog.SetThickness(t);
        dialog.SetThicknessEditable(false);
        // The record is a reference into the editor's library, so only OK writes the dialog's
        // values into it.
        if (RunModal(&dialog) == QDialog::Accepted) record = dialog.Record();
    } else {
        SLibCutRecord& record = editor_.CutRecord(key);
        CDlgLayerParamCut dialog(app_.Unit(), craft, this);
        dialog.Record() = record;
        dialog.SetThickness(t);
        dialog.SetThicknessEditable(false);
        if (RunModal(&dialog) == QDialog::Accepted) record = dialog.Record();
    }
    // Saved even after Cancel, in which case the record is unchanged.
    app_.Store().SaveLibrary();
}

void CDlgLibMgr::ShowMenu(CListBoxEx* list, int row) {
    if (list == materials_) {
        // Rebuilds the crafts, and through them the thicknesses, from the current material
        // selection before the menu opens.
        FillCrafts();
    }
    UpdateOk();
    QMenu menu(this);
    QAction* item = menu.addAction(PbText(kSection, list == materials_ ? "DEL_MATERIAL" : "DEL_THICKNESS"));
    // When a runMenu hook is set it runs the menu; otherwise the menu opens at the mouse cursor.
    QAction* taken = WindowHooks().runMenu ? WindowHooks().runMenu(&menu) : menu.exec(QCursor::pos());
    // A dismissed menu returns null, which differs from the item, so nothing is deleted.
    if (taken != item) return;
    if (list == materials_)
        DeleteMaterial(row);
    else
        DeleteThickness(row);
}

void CDlgLibMgr::DeleteMaterial(int row) {
    // Confirmation comes last, so an invalid row such as the add row asks nothing.
    if (row < 0 || row >= editor_.MaterialCount() || !ConfirmDelete()) return;
    editor_.DeleteMaterial(row);
    {
        QSignalBlocker block(materials_);
        delete materials_->takeItem(row);
        const int n = editor_.MaterialCount();
        // Selection stays at the same index, clamped to the new end. Deleting row 2 of 3 leaves n
        // 2 and selects row 1. With no materials left, nothing is selected.
        if (n > 0) materials_->setCurrentRow(row < n ? row : n - 1);
    }
    FillCrafts();
    UpdateOk();
}

void CDlgLibMgr::DeleteThickness(int row) {
    const int m = Material(), craft = Craft();
    if (m < 0 || row < 0 || row >= static_cast<int>(thicknessRows_.size()) || !ConfirmDelete()) return;
    editor_.DeleteThickness(m, craft, thicknessRows_[static_cast<size_t>(row)]);
    FillThicknesses();
    const int n = static_cast<int>(thicknessRows_.size());
    // Overrides the refill's initial choice with the same clamp as for materials: the row that
    // took the deleted one's place, or the new last row.
    if (n > 0) thicknesses_->setCurrentRow(row < n ? row : n - 1);
    UpdateOk();
}

void CDlgLibMgr::Import() {
    // A chooseLibraryFile hook, when set, replaces the open-file dialog (false asks for a file to
    // open). An empty or missing path returns silently.
    const QString file = WindowHooks().chooseLibraryFile
                             ? WindowHooks().chooseLibraryFile(false, this)
                             : QFileDialog::getOpenFileName(this, QString(), QString(), kFilter);
    if (file.isEmpty() || !vl::FileExists(file.toStdString())) return;
    const std::string path = file.toStdString();
    const SLibMerge merged = app_.Store().MergeLibraryFile(path);
    // Whatever was merged is listed, also when the file was read only in part or the library
    // could not be saved; a file that gave nothing or only a part says so.
    if (merged.Changed()) FillMaterials();
    // A complete read shows no message; a partial read warns, and any other result is shown as an
    // error.
    if (merged.read == ELibRead::Ok) return;
    const bool part = merged.read == ELibRead::Partial;
    const std::string text =
        part ? LangText(
                   kSection, "IMPORT_PARTIAL",
                   "The file %s could not be read completely; only the part before the damage was imported.")
             : LangText(kSection, "IMPORT_FAILED",
                        "The file %s is not a parameter library; nothing was imported.");
    vl::MessageBox(FillIn(text, {path}), LangText(kSection, "TITLE"),
                   vl::MB_OK | (part ? vl::MB_ICONWARNING : vl::MB_ICONERROR));
}

void CDlgLibMgr::Export() {
    const QString file = WindowHooks().chooseLibraryFile
                             ? WindowHooks().chooseLibraryFile(true, this)
                             : QFileDialog::getSaveFileName(this, QString(), QString(), kFilter);
    // Cancelling the save dialog returns an empty name and nothing is written.
    if (file.isEmpty()) return;
    if (!app_.Store().ExportLibrary(file.toStdString()))
        vl::MessageBox(LangText(kSection, "EXPORT_FAILED", "The library could not be written."),
                       LangText(kSection, "TITLE"), vl::MB_OK | vl::MB_ICONERROR);
}

void CDlgLibMgr::ChooseTube() {
    CDlgLaserTube dialog(editor_.Library(), Factory(app_), this);
    // The tube dialog opens on the current type and power.
    dialog.SetTube(editor_.TubeType(), editor_.TubePower());
    if (RunModal(&dialog) != QDialog::Accepted) return;
    editor_.SetTube(dialog.ChosenType(), dialog.ChosenPower());
    // Only the thickness list is refilled after a new tube, while the material and craft
    // selections stay.
    FillThicknesses();
}

void CDlgLibMgr::SaveAll() {
    app_.Store().SaveLibrary();
    const std::string path = TmpParamPath(app_);
    // The crafts and thickness entries store raw list rows, which may be -1 or the add row, not
    // craft numbers or thicknesses.
    vl::ini::WriteInt(kSection, "LASER_POWER", editor_.TubePower(), path);
    vl::ini::WriteInt(kSection, kTubeKey, editor_.TubeType(), path);
    vl::ini::WriteInt(kSection, "LASER_WORK_CRAFT", crafts_->currentRow(), path);
    vl::ini::WriteInt(kSection, "LASER_THICKNESS", thicknesses_->currentRow(), path);
}

void CDlgLibMgr::accept() {
    const int m = Material(), craft = Craft();
    const SLibThickness* t = Thickness();
    // Enter can reach accept while OK is disabled; without all three selections the dialog stays
    // open and nothing is applied or saved.
    if (m < 0 || craft < 0 || !t) return;
    editor_.Apply(layer_, m, craft, t->thickness);
    SaveAll();
    QDialog::accept();
}

void CDlgLibMgr::reject() {
    // Library edits made before Cancel are therefore saved as well, and only the layer stays
    // unchanged.
    SaveAll();
    QDialog::reject();
}

}  // namespace passbook
