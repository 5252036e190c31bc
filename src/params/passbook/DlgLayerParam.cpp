/*
 * Builds the cutting and sweeping layer parameter dialogs on a shared base. The base lays out rows
 * of label, edit and unit, the blow choice, the remark and the OK button. Each numeric edit is
 * paired with a CParamField, which refuses typed text outside the shown range and converts lengths
 * between stored and shown units. Widgets are made in the constructors; Load runs once, is called
 * by exec, sets the texts from the language file and shows record_ and thickness_. The edits are
 * written back into record_ and thickness_ only in accept.
 */
#include "DlgLayerParam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"
#include "params/passbook/PassBookQt.h"
#include "params/passbook/core/ParamForm.h"

namespace passbook {

namespace {

// Control ids by which widgets are found and given their texts; ids used in one place appear as
// plain numbers.
enum {
    kIdSpeed = 1169,
    kIdThickness = 2047,
    kIdThicknessLabel = 2255,
    kIdRemark = 6054,
    kIdBlowClose = 6005,
    kIdBlowOpen = 6006,
    kIdTest = 6064,
    kIdSpeedLabel = 6020,
    kIdFreqLabel = 6047,
    kIdBlowLabel = 6018,
    kIdUnitSpeed = 6056,
    kIdUnitLength = 6057,
    kIdUnitThickness = 6058,
};

constexpr char kCutSection[] = "DLG_LAYER_PARAM_CUT";
constexpr char kSweepSection[] = "DLG_LAYER_PARAM_SWEEP";

bool Parse(const QString& text, double& v) {
    bool ok = false;
    v = text.trimmed().toDouble(&ok);
    return ok;
}

// Texts a field may hold while a number is being typed.
bool Unfinished(const QString& text) {
    const QString t = text.trimmed();
    // These partial forms pass so that typing "-0.5" or ".5" can begin; "1." already parses as a
    // number.
    return t.isEmpty() || t == "-" || t == "." || t == "-.";
}

}  // namespace

CParamField::CParamField(QLineEdit* edit, double minShown, double maxShown, bool length, int unit)
    : edit_(edit), length_(length), unit_(unit) {
    // Shared by every copy of the lambda, it holds the last accepted text; it starts empty.
    auto previous = std::make_shared<QString>();
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, previous, minShown, maxShown](const QString& t) {
                         double v = 0;
                         // The range is in shown units and inclusive: with 0 to 100, typing "101"
                         // after "10" puts "10" back.
                         if (Unfinished(t) || (Parse(t, v) && v >= minShown && v <= maxShown)) {
                             *previous = t;
                             return;
                         }
                         // Blocked so that restoring the text does not run this check again or
                         // notify other listeners.
                         QSignalBlocker block(edit);
                         edit->setText(*previous);
                     });
}

void CParamField::Show(double stored) {
    stored_ = stored;
    // Lengths are shown in the dialog's unit. The shown text is kept so Value can tell whether the
    // user edited it.
    shownText_ = QString::fromStdString(ShownNumber(length_ ? ToShownLength(stored, unit_) : stored));
    edit_->setText(shownText_);
}

double CParamField::Value() const {
    if (edit_->text() == shownText_) return stored_;  // untouched: nothing lost to rounding
    double v = 0;
    // Text that is not a number yields 0; an edited length is converted back to the stored unit.
    if (!Parse(edit_->text(), v)) v = 0;
    return length_ ? FromShownLength(v, unit_) : v;
}

CDlgParamBase::CDlgParamBase(int unit, QWidget* parent) : QDialog(parent), unit_(unit) {}

QLineEdit* CDlgParamBase::AddField(QGridLayout* grid, int row, int labelId, int editId, int unitId,
                                   const char* unitText) {
    auto* label = new QLabel(this);
    SetControlId(label, labelId);
    auto* edit = new QLineEdit(this);
    SetControlId(edit, editId);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    auto* unitLabel = new QLabel(QString::fromUtf8(unitText), this);
    // A unitId of 0 leaves the unit label without an id, as for the percent and kHz rows.
    if (unitId) SetControlId(unitLabel, unitId);
    // The unit label sits in column 2, where the constructors find the frequency row's label in
    // order to hide it.
    grid->addWidget(unitLabel, row, 2);
    return edit;
}

void CDlgParamBase::AddBlowAndRemark(QGridLayout* grid, int row) {
    auto* label = new QLabel(this);
    SetControlId(label, kIdBlowLabel);
    blowClose_ = new QRadioButton(this);
    blowOpen_ = new QRadioButton(this);
    SetControlId(blowClose_, kIdBlowClose);
    SetControlId(blowOpen_, kIdBlowOpen);
    auto* blow = new QHBoxLayout;
    blow->addWidget(blowClose_);
    blow->addWidget(blowOpen_);
    grid->addWidget(label, row, 0);
    // The blow row and the remark row below it take two grid rows, so callers place OK two rows
    // further down.
    grid->addLayout(blow, row, 1, 1, 2);
    remark_ = new QLineEdit(this);
    SetControlId(remark_, kIdRemark);
    // The remark is limited to kMaxLibTextUnits characters while typing.
    remark_->setMaxLength(static_cast<int>(kMaxLibTextUnits));
    // The remark box says what it is for.
    remarkLabel_ = new QLabel(this);
    grid->addWidget(remarkLabel_, row + 1, 0);
    grid->addWidget(remark_, row + 1, 1, 1, 2);
}

void CDlgParamBase::FinishLayout(QGridLayout* grid, int row) {
    auto* test = new CPngButton(this);
    SetControlId(test, kIdTest);
    // Hidden and never added to the grid; only its text is set in Load.
    test->hide();  // it has no action
    auto* ok = new CPngButton(this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // OK is the only button placed in the grid.
    grid->addWidget(ok, row, 1);
}

void CDlgParamBase::ShowCommon(int blow, const std::string& remark) {
    // Both dialogs take the remark label from the cut section.
    remarkLabel_->setText(PbText(kCutSection, "IDC_STATIC_REMARK"));
    blowClose_->setChecked(blow == 0);
    blowOpen_->setChecked(blow != 0);
    remark_->setText(QString::fromStdString(remark));
    // The thickness edit is found by id; its enabled state uses the same flag accept checks before
    // reading thickness back.
    if (QWidget* t = FindControl(this, kIdThickness)) t->setEnabled(thicknessEditable_);
}

int CDlgParamBase::Blow() const {
    // 1 only when open is checked; when neither radio button is checked the value is 0.
    return blowOpen_->isChecked() ? 1 : 0;
}

std::string CDlgParamBase::Remark() const {
    // The typed remark passes through CutLibRemark before it is stored.
    return CutLibRemark(remark_->text().toStdString());
}

// ---- cut ----------------------------------------------------------------------------------------

CDlgLayerParamCut::CDlgLayerParamCut(int unit, int craft, QWidget* parent)
    : CDlgParamBase(unit, parent), craft_(craft) {
    // A nonzero unit selects millimetre unit labels.
    const bool mm = unit != 0;
    auto* grid = new QGridLayout(this);
    // The order of fields_ is the index Load and accept use: 0 speed, 1 maximum power, 2 minimum
    // power, 3 joint length, 4 thickness.
    fields_.emplace_back(AddField(grid, 0, kIdSpeedLabel, kIdSpeed, kIdUnitSpeed, mm ? "mm/s" : "inch/s"), 0,
                         1000, true, unit);
    fields_.emplace_back(AddField(grid, 1, 6046, 6015, 0, "%"), 0, 100, false, unit);
    fields_.emplace_back(AddField(grid, 2, 6022, 6016, 0, "%"), 0, 100, false, unit);
    fields_.emplace_back(AddField(grid, 3, 6052, 6053, kIdUnitLength, mm ? "mm" : "inch"), 0, 20, true, unit);
    fields_.emplace_back(
        AddField(grid, 4, kIdThicknessLabel, kIdThickness, kIdUnitThickness, mm ? "mm" : "inch"), 0, 20, true,
        unit);
    // The frequency row is built but hidden with its label and unit label; Load fills it, and
    // accept never reads it back.
    QLineEdit* freq = AddField(grid, 5, kIdFreqLabel, 6017, 0, "kHz");
    for (QWidget* w : {FindControl(this, kIdFreqLabel), static_cast<QWidget*>(freq)}) w->hide();
    grid->itemAtPosition(5, 2)->widget()->hide();
    // Blow and remark take rows 6 and 7, so OK goes in row 8.
    AddBlowAndRemark(grid, 6);
    FinishLayout(grid, 8);
}

void CDlgLayerParamCut::Load() {
    if (loaded_) return;
    loaded_ = true;
    const std::string ini = GetLangFile();
    SetWindowTitleFromIni(this, ini, kCutSection);
    // Craft 1 gets its own title here and its own thickness label key below.
    if (craft_ == 1) setWindowTitle(PbText(kCutSection, "TITLE_TRC"));
    SetOkCancelTextFromIni(this, 1, ini);
    static const std::pair<int, const char*> kTexts[] = {
        {kIdTest, "IDC_BTN_TEST"},
        {kIdSpeedLabel, "IDC_STATIC_SPEED"},
        {6046, "IDC_STATIC_POWER_MAX"},
        {6022, "IDC_STATIC_POWER_MIN"},
        {kIdFreqLabel, "IDC_STATIC_LASER_FREQ"},
        {6052, "IDC_STATIC_JOINT_LEN"},
        {kIdBlowLabel, "IDC_STATIC_BLOW"},
        {kIdBlowClose, "IDC_RADIO_BLOW_CLOSE"},
        {kIdBlowOpen, "IDC_RADIO_BLOW_OPEN"},
    };
    for (const auto& [id, key] : kTexts) SetDlgItemTextFromIni(this, ini, kCutSection, id, key, "");
    SetDlgItemTextFromIni(this, ini, kCutSection, kIdThicknessLabel,
                          craft_ == 1 ? "IDC_STATIC_THICKNESS_TRC" : "IDC_STATIC_THICKNESS", "");
    fields_[0].Show(record_.speed);
    fields_[1].Show(record_.powerMax);
    fields_[2].Show(record_.powerMin);
    fields_[3].Show(record_.jointLen);
    fields_[4].Show(thickness_);
    // FindControl returns a plain widget; id 6017 is the frequency edit made in the constructor.
    static_cast<QLineEdit*>(FindControl(this, 6017))
        ->setText(QString::number(FrequencyShownKHz(record_.frequency, true)));
    ShowCommon(record_.blow, record_.remark[0]);
}

int CDlgLayerParamCut::exec() {
    Load();
    return QDialog::exec();
}

void CDlgLayerParamCut::accept() {
    record_.speed = fields_[0].Value();
    // Powers are clamped by ClampPercent; speed and joint length are stored as typed within their
    // field ranges.
    record_.powerMax = ClampPercent(fields_[1].Value());
    record_.powerMin = ClampPercent(fields_[2].Value());
    record_.jointLen = fields_[3].Value();
    // A read-only thickness keeps its loaded value.
    if (thicknessEditable_) thickness_ = fields_[4].Value();
    record_.blow = Blow();
    record_.remark[0] = Remark();
    QDialog::accept();
}

// ---- sweep --------------------------------------------------------------------------------------

CDlgLayerParamSweep::CDlgLayerParamSweep(int unit, QWidget* parent) : CDlgParamBase(unit, parent) {
    const bool mm = unit != 0;
    auto* grid = new QGridLayout(this);
    fields_.emplace_back(AddField(grid, 0, kIdSpeedLabel, kIdSpeed, kIdUnitSpeed, mm ? "mm/s" : "inch/s"), 0,
                         1000, true, unit);
    // The order of fields_ here is 0 speed, 1 power, 2 incline length, 3 thickness.
    fields_.emplace_back(AddField(grid, 1, 6067, 6065, 0, "%"), 0, 100, false, unit);
    // Incline length alone accepts negative values, from -2 to 2 in shown units.
    fields_.emplace_back(AddField(grid, 2, 6036, 6010, kIdUnitLength, mm ? "mm" : "inch"), -2, 2, true, unit);
    fields_.emplace_back(
        AddField(grid, 3, kIdThicknessLabel, kIdThickness, kIdUnitThickness, mm ? "mm" : "inch"), 0, 20, true,
        unit);
    // Adds a label and a combo box spanning the edit and unit columns of the given row.
    auto combo = [&](int row, int labelId, int id) {
        auto* label = new QLabel(this);
        SetControlId(label, labelId);
        auto* box = new QComboBox(this);
        SetControlId(box, id);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1, 1, 2);
        return box;
    };
    sweepType_ = combo(4, 6032, 6008);
    dpi_ = combo(5, 6045, 6009);
    // The DPI list is filled once here with kDpiCount positions; Load only selects one of them.
    for (int p = 0; p < kDpiCount; ++p) dpi_->addItem(QString::number(DpiAtListPosition(p)));
    QLineEdit* freq = AddField(grid, 6, kIdFreqLabel, 6066, 0, "kHz");
    for (QWidget* w : {FindControl(this, kIdFreqLabel), static_cast<QWidget*>(freq)}) w->hide();
    // The hidden frequency row is row 6, so blow and remark take rows 7 and 8 and OK takes row 9.
    grid->itemAtPosition(6, 2)->widget()->hide();
    AddBlowAndRemark(grid, 7);
    FinishLayout(grid, 9);
}

void CDlgLayerParamSweep::Load() {
    if (loaded_) return;
    loaded_ = true;
    const std::string ini = GetLangFile();
    SetWindowTitleFromIni(this, ini, kSweepSection);
    SetOkCancelTextFromIni(this, 1, ini);
    static const std::pair<int, const char*> kTexts[] = {
        {kIdTest, "IDC_BTN_TEST"},
        {6067, "IDC_STATIC_POWER_WORK"},
        {kIdFreqLabel, "IDC_STATIC_LASER_FREQ"},
        {kIdSpeedLabel, "IDC_STATIC_SPEED"},
        {6032, "IDC_STATIC_SWEEP_TYPE"},
        {6036, "IDC_STATIC_INCLINE_LEN"},
        {6045, "IDC_STATIC_DPI"},
        {kIdBlowLabel, "IDC_STATIC_BLOW"},
        {kIdBlowClose, "IDC_RADIO_BLOW_CLOSE"},
        {kIdBlowOpen, "IDC_RADIO_BLOW_OPEN"},
    };
    for (const auto& [id, key] : kTexts) SetDlgItemTextFromIni(this, ini, kSweepSection, id, key, "");
    // The thickness label text comes from the cut section, under its sweep key.
    SetDlgItemTextFromIni(this, ini, kCutSection, kIdThicknessLabel, "IDC_STATIC_THICKNESS_SWP", "");
    // The entry positions 0 and 1 are the stored sweep type values; the third argument is the
    // built-in fallback text.
    sweepType_->addItem(PbText("SWEEP_TYPE", "SWEEP_HORZ_DOUBLE", "水平双向"));
    sweepType_->addItem(PbText("SWEEP_TYPE", "SWEEP_HORZ_SINGLE", "水平单向"));
    // Any other stored value leaves no entry selected, and accept then keeps that stored value.
    sweepType_->setCurrentIndex(record_.sweepType == 0 || record_.sweepType == 1 ? record_.sweepType : -1);
    // The stored DPI index is mapped to its position in the list.
    dpi_->setCurrentIndex(DpiListPosition(record_.dpiIndex));
    fields_[0].Show(record_.speed);
    fields_[1].Show(record_.power);
    fields_[2].Show(record_.inclineLen);
    fields_[3].Show(thickness_);
    static_cast<QLineEdit*>(FindControl(this, 6066))
        ->setText(QString::number(FrequencyShownKHz(record_.frequency, false)));
    ShowCommon(record_.blow, record_.remark[0]);
}

int CDlgLayerParamSweep::exec() {
    Load();
    return QDialog::exec();
}

void CDlgLayerParamSweep::accept() {
    // With no entry selected, the stored sweep type is kept.
    if (sweepType_->currentIndex() >= 0) record_.sweepType = sweepType_->currentIndex();
    // The list position is mapped back to a DPI index; a negative result keeps the stored one.
    const int dpi = DpiIndexOfListPosition(dpi_->currentIndex());
    if (dpi >= 0) record_.dpiIndex = dpi;
    record_.speed = fields_[0].Value();
    record_.power = ClampPercent(fields_[1].Value());
    record_.inclineLen = fields_[2].Value();
    if (thicknessEditable_) thickness_ = fields_[3].Value();
    record_.blow = Blow();
    record_.remark[0] = Remark();
    QDialog::accept();
}

}  // namespace passbook
