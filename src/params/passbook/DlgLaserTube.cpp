/*
 * Builds the dialog for choosing a laser tube type and power and for adding or deleting powers in
 * the library's tube table. It also builds CDlgOne, a small dialog that asks for a single number.
 * The tube dialog's widgets are made in the constructor, but their contents and texts are filled
 * by Load, which runs once and is called by exec. FillPowers rebuilds the power list from
 * ListTubePowers whenever the type changes or a power is added or deleted. rows_ matches the power
 * combo box index for index. chosenType_ and chosenPower_ follow the user's picks for the caller
 * to read afterwards.
 */
#include "DlgLaserTube.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"
#include "params/passbook/PassBookQt.h"
#include "params/passbook/core/TubeList.h"

namespace passbook {

namespace {
constexpr char kTubeSection[] = "DLG_LASER_TUBE";
constexpr char kLibSection[] = "DLG_LIB_MGR";
}  // namespace

// ---- CDlgOne ------------------------------------------------------------------------------------

CDlgOne::CDlgOne(const std::string& labelKey, int value, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)) {
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(PbText(kLibSection, labelKey), this);
    // Ids 1 and 2 are the ones SetOkCancelTextFromIni is called with below, so the buttons take
    // their texts from the language file.
    SetControlId(label, 2235);
    SetControlId(edit_, 2047);
    edit_->setMaxLength(12);
    edit_->setText(QString::number(value));
    auto* ok = new CPngButton(this);
    auto* cancel = new CPngButton(this);
    SetControlId(ok, 1);
    SetControlId(cancel, 2);
    ok->setDefault(true);
    // OK goes through the overridden accept, so the empty-text check applies.
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(ok, 1, 0);
    grid->addWidget(cancel, 1, 1);
    const std::string ini = GetLangFile();
    SetWindowTitleFromIni(this, ini, "DLG_ONE");
    SetOkCancelTextFromIni(this, 1, ini);
    SetOkCancelTextFromIni(this, 2, ini);
}

QString CDlgOne::Text() const {
    return edit_->text();
}

// Only empty text keeps the dialog open; non-numeric text is accepted and Text returns it
// unchanged.
void CDlgOne::accept() {
    if (edit_->text().isEmpty()) {
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}

// ---- CDlgLaserTube ------------------------------------------------------------------------------

CDlgLaserTube::CDlgLaserTube(SParamLibrary& library, const SFactoryParam& factory, QWidget* parent)
    : QDialog(parent),
      lib_(library),
      factory_(factory),
      types_(new QComboBox(this)),
      powers_(new QComboBox(this)),
      add_(new CPngButton("+", this)),
      delete_(new CPngButton("X", this)) {
    auto* grid = new QGridLayout(this);
    auto* typeLabel = new QLabel(this);
    auto* powerLabel = new QLabel(this);
    SetControlId(typeLabel, 6069);
    SetControlId(powerLabel, 6070);
    SetControlId(types_, 6050);
    SetControlId(powers_, 6052);
    SetControlId(add_, 6058);
    SetControlId(delete_, 6059);
    auto* ok = new CPngButton(this);
    SetControlId(ok, 1);
    ok->setDefault(true);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(types_, 0, 1, 1, 3);
    grid->addWidget(powerLabel, 1, 0);
    grid->addWidget(powers_, 1, 1);
    grid->addWidget(add_, 1, 2);
    grid->addWidget(delete_, 1, 3);
    grid->addWidget(ok, 2, 1, 1, 3);
    QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    QObject::connect(add_, &QPushButton::clicked, this, [this] {
        // The edit starts at 100. Non-numeric accepted text becomes 0 through toInt, and that 0 is
        // passed to AddPower as is.
        CDlgOne one("STR_DLG_ONE_POWER", 100, this);
        if (RunModal(&one) == QDialog::Accepted) AddPower(one.Text().toInt());
    });
    QObject::connect(delete_, &QPushButton::clicked, this, [this] {
        if (ConfirmDelete()) DeletePower();
    });
}

void CDlgLaserTube::SetTube(int type, int power) {
    chosenType_ = type;
    chosenPower_ = power;
}

void CDlgLaserTube::Load() {
    // Repeat calls, from tests and then exec, must not add the type entries or connect the signals
    // twice.
    if (loaded_) return;
    loaded_ = true;
    const std::string ini = GetLangFile();
    types_->addItem(PbText(kLibSection, "STR_LASER_TUBE_GLASS"), LASER_TUBE_GLASS);
    types_->addItem(PbText(kLibSection, "STR_LASER_TUBE_RF_PREIGNITION"), LASER_TUBE_RF_PREIGNITION);
    // The factory's laser type picks the first type shown: any nonzero type selects the RF entry.
    // This overwrites the type given to SetTube.
    const int entry = factory_.laser.LASER_TYPE != 0 ? 1 : 0;
    types_->setCurrentIndex(entry);
    chosenType_ = entry == 1 ? LASER_TUBE_RF_PREIGNITION : LASER_TUBE_GLASS;
    // The power given to SetTube is the preferred power for the first list.
    FillPowers(chosenPower_);
    // The signals are connected after the first setCurrentIndex, so that first selection does not
    // trigger them. A type change keeps the current power as the preference.
    QObject::connect(types_, &QComboBox::currentIndexChanged, this, [this](int i) {
        chosenType_ = i == 1 ? LASER_TUBE_RF_PREIGNITION : LASER_TUBE_GLASS;
        FillPowers(chosenPower_);
    });
    QObject::connect(powers_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The bounds check covers index -1, which the combo box reports when it is cleared or
        // empty.
        if (i >= 0 && i < static_cast<int>(rows_.size())) chosenPower_ = rows_[static_cast<size_t>(i)]->watts;
        UpdateDelete();
    });
    SetWindowTitleFromIni(this, ini, kTubeSection);
    SetDlgItemTextFromIni(this, ini, kTubeSection, 6069, "IDC_STATIC_TYPE", "");
    SetDlgItemTextFromIni(this, ini, kTubeSection, 6070, "IDC_STATIC_POWER", "");
    SetOkCancelTextFromIni(this, 1, ini);
}

int CDlgLaserTube::exec() {
    Load();
    return QDialog::exec();
}

void CDlgLaserTube::FillPowers(int p) {
    // Without the blocker, clear and addItem would fire currentIndexChanged, and the handler would
    // overwrite chosenPower_ with passing rows. chosenPower_ is taken from list.chosen instead.
    QSignalBlocker block(powers_);
    powers_->clear();
    const STubeRows list = ListTubePowers(lib_.FindTube(chosenType_), p);
    // rows_ holds pointers into the library's table, which is why every add and delete rebuilds
    // the list.
    rows_ = list.rows;
    for (const STubePower* power : rows_) powers_->addItem(QString::asprintf("%d W", power->watts));
    powers_->setCurrentIndex(list.selected);
    chosenPower_ = list.chosen;
    UpdateDelete();
}

void CDlgLaserTube::UpdateDelete() {
    const int i = powers_->currentIndex();
    // Delete is enabled only for a selected row that the library marks removable.
    delete_->setEnabled(i >= 0 && i < static_cast<int>(rows_.size()) &&
                        rows_[static_cast<size_t>(i)]->removable);
}

void CDlgLaserTube::AddPower(int watts) {
    // A refused add changes neither the table nor the list.
    switch (AddTubePower(lib_, chosenType_, watts)) {
        case ETubeAdd::Refused:
            return;
        case ETubeAdd::Existing:
            // For a power already listed, the matching row is selected; the unblocked signal then
            // updates chosenPower_ and the delete button.
            for (size_t i = 0; i < rows_.size(); ++i)
                if (rows_[i]->watts == watts) powers_->setCurrentIndex(static_cast<int>(i));
            return;
        case ETubeAdd::Added:
            // The list is rebuilt with the new power preferred, so it becomes the selected row.
            FillPowers(watts);
            powers_->setFocus();
            return;
    }
}

void CDlgLaserTube::DeletePower() {
    const int i = powers_->currentIndex();
    if (i < 0 || i >= static_cast<int>(rows_.size())) return;
    // If the library refuses the delete, the list and selection stay as they were.
    if (!DeleteTubePower(lib_, chosenType_, rows_[static_cast<size_t>(i)])) return;
    FillPowers(-1);
    // Deleting row 2 of 3 leaves 2 rows, so next = min(2, 1) = 1. Deleting the only row leaves
    // next at -1, meaning no selection.
    const int next = std::min(i, static_cast<int>(rows_.size()) - 1);
    powers_->setCurrentIndex(next);
    // Set directly because setCurrentIndex emits no signal when the index equals the one
    // FillPowers already selected.
    if (next >= 0) chosenPower_ = rows_[static_cast<size_t>(next)]->watts;
    UpdateDelete();
}

}  // namespace passbook
