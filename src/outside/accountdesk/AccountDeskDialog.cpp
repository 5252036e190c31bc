/*
 * Shows the user settings in a modal Qt form and, only when it ends with OK, writes the edited
 * values back into the caller's record. Each record field is loaded into its own widget before the
 * dialog runs, and every widget is read back after it closes. Record fields without a widget keep
 * their values. Labels are looked up under the DLG_USER section, each with an English fallback.
 */
#include "AccountDeskDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstring>

#include "common/LangText.h"
#include "interfaces/SharedEnums.h"

namespace accountdesk {

namespace {
constexpr const char* kSection = "DLG_USER";

QString Text(const char* key, const char* fallback) {
    return QString::fromStdString(LangText(kSection, key, fallback));
}

QDoubleSpinBox* Number(QWidget* parent, double value, double lo, double hi, int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(lo, hi);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
}
}  // namespace

bool RunUserDialog(SLanguage* lang, SUserParam& param, MakeSweepJobProc) {
    // qobject_cast gives null both when there is no application object and when it is only a
    // QCoreApplication, so no widget is ever made without a GUI application.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Called before the first Text lookup so that every title and label below is looked up in
    // AccountDesk.ini.
    SetLangFile(lang, "AccountDesk.ini");
    // The dialog lives on the stack, and every widget made with it as parent is deleted with it
    // when the function returns.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Text("TITLE", "User settings"));
    auto* form = new QFormLayout();
    auto* scanReverse = new QCheckBox(&dialog);
    scanReverse->setChecked(param.bScanReverse != 0);
    auto* offsetOn = new QCheckBox(&dialog);
    offsetOn->setChecked(param.sOffsetTable.bEnable != 0);
    // Both arrays are filled in the row loop below and read back after exec.
    QDoubleSpinBox* speeds[10];
    QDoubleSpinBox* offsets[10];
    auto* axisAngle = Number(&dialog, param.dAxisAngle, 0.0, 180.0, 3);
    auto* refPoint = new QComboBox(&dialog);
    refPoint->addItems({Text("REF_CURRENT", "Current position"), Text("REF_ORIGIN", "Origin"),
                        Text("REF_MACHINE_ZERO", "Machine zero")});
    // A stored mode outside 0..2 shows as the first entry, so OK then stores 0; for example, 5
    // becomes 0.
    refPoint->setCurrentIndex(param.nRefPointMode >= 0 && param.nRefPointMode < 3 ? param.nRefPointMode : 0);
    auto* orderMode = new QComboBox(&dialog);
    orderMode->addItems({Text("ORDER_LAYER", "Layer by layer"), Text("ORDER_SHAPE", "Shape by shape")});
    // Any mode other than 1 shows as layer by layer and is stored back as 0.
    orderMode->setCurrentIndex(param.nOrderMode == 1 ? 1 : 0);
    auto* rotary = new QCheckBox(&dialog);
    rotary->setChecked(param.bRotary != 0);
    auto* rotaryPulse = Number(&dialog, param.dRotaryPulse, 0.0, 1e6, 3);
    auto* rotaryDiameter = Number(&dialog, param.dRotaryDiameter, 0.0, 1e4, 3);
    // The drawing unit of imported DXF files by name; a stored number without a name is kept.
    auto* importUnit = new QComboBox(&dialog);
    importUnit->addItem(Text("IMPORT_UNIT_MM", "mm"), IMPORT_UNIT_MM);
    importUnit->addItem(Text("IMPORT_UNIT_CM", "cm"), IMPORT_UNIT_CM);
    importUnit->addItem(Text("IMPORT_UNIT_INCH", "inch"), IMPORT_UNIT_INCH);
    // An unnamed stored unit, such as 7, gets its own entry carrying 7 as data, so OK writes 7
    // back unchanged.
    if (importUnit->findData(param.nImportUnit) < 0)
        importUnit->addItem(QString::number(param.nImportUnit), param.nImportUnit);
    // findData now always finds the stored unit, either as a named entry or as the one just added.
    importUnit->setCurrentIndex(importUnit->findData(param.nImportUnit));
    // Number sets the range before the value, so values are clamped to these limits: a stored grid
    // step of 0 shows as 0.01, and OK writes 0.01.
    auto* gridStep = Number(&dialog, param.dGridStep, 0.01, 1000.0, 3);
    auto* nudgeStep = Number(&dialog, param.dNudgeStep, 0.001, 1000.0, 3);
    auto* backupOn = new QCheckBox(&dialog);
    backupOn->setChecked(param.sAutoBackup.bEnable != 0);
    auto* backupMinutes = new QSpinBox(&dialog);
    backupMinutes->setRange(1, 1440);
    // A stored interval of 0 or less shows as 1; one above 1440 is clamped to 1440.
    backupMinutes->setValue(param.sAutoBackup.nMinutes > 0 ? param.sAutoBackup.nMinutes : 1);
    auto* backupFolder = new QLineEdit(QString::fromUtf8(param.sAutoBackup.szFolder), &dialog);
    // The limit counts characters, while the record holds UTF-8 bytes plus a terminator, so
    // non-ASCII text can still be too long; the copy-back checks the byte length again.
    backupFolder->setMaxLength(static_cast<int>(sizeof param.sAutoBackup.szFolder) - 1);

    form->addRow(Text("SCAN_REVERSE", "Reverse scan offsets"), scanReverse);
    form->addRow(Text("OFFSET_ENABLE", "Use scan offsets"), offsetOn);
    for (int i = 0; i < 10; ++i) {
        speeds[i] = Number(&dialog, param.sOffsetTable.sItem[i].dSpeed, 0.0, 10000.0, 2);
        offsets[i] = Number(&dialog, param.sOffsetTable.sItem[i].dOffset, -100.0, 100.0, 3);
        auto* row = new QHBoxLayout();
        row->addWidget(speeds[i]);
        row->addWidget(offsets[i]);
        // The ten rows are labelled 1 to 10; each row holds a speed box followed by its offset
        // box.
        form->addRow(Text("OFFSET_ROW", "Speed (mm/s) / offset (mm)") + QString(" %1").arg(i + 1), row);
    }
    form->addRow(Text("AXIS_ANGLE", "Axis angle (°)"), axisAngle);
    form->addRow(Text("REF_POINT", "Reference point"), refPoint);
    form->addRow(Text("ORDER_MODE", "Output order"), orderMode);
    form->addRow(Text("ROTARY", "Rotary axis"), rotary);
    form->addRow(Text("ROTARY_PULSE", "Rotary pulses per turn"), rotaryPulse);
    form->addRow(Text("ROTARY_DIAMETER", "Rotary diameter (mm)"), rotaryDiameter);
    form->addRow(Text("IMPORT_UNIT", "Import unit"), importUnit);
    form->addRow(Text("GRID_STEP", "Grid step (mm)"), gridStep);
    form->addRow(Text("NUDGE_STEP", "Arrow-key step (mm)"), nudgeStep);
    form->addRow(Text("AUTO_BACKUP", "Auto-backup"), backupOn);
    form->addRow(Text("AUTO_BACKUP_MINUTES", "Backup every (minutes)"), backupMinutes);
    form->addRow(Text("AUTO_BACKUP_FOLDER", "Backup folder"), backupFolder);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The vertical layout becomes the dialog's layout and takes the form and the buttons.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Cancel or closing the window leaves param exactly as it came in.
    if (dialog.exec() != QDialog::Accepted) return false;

    param.bScanReverse = scanReverse->isChecked() ? 1 : 0;
    param.sOffsetTable.bEnable = offsetOn->isChecked() ? 1 : 0;
    for (int i = 0; i < 10; ++i) {
        param.sOffsetTable.sItem[i].dSpeed = speeds[i]->value();
        param.sOffsetTable.sItem[i].dOffset = offsets[i]->value();
    }
    param.dAxisAngle = axisAngle->value();
    param.nRefPointMode = refPoint->currentIndex();
    param.nOrderMode = orderMode->currentIndex();
    param.bRotary = rotary->isChecked() ? 1 : 0;
    param.dRotaryPulse = rotaryPulse->value();
    param.dRotaryDiameter = rotaryDiameter->value();
    // The item's data, not its index, is the unit number, which is what keeps an unnamed stored
    // unit intact.
    param.nImportUnit = importUnit->currentData().toInt();
    param.dGridStep = gridStep->value();
    param.dNudgeStep = nudgeStep->value();
    param.sAutoBackup.bEnable = backupOn->isChecked() ? 1 : 0;
    param.sAutoBackup.nMinutes = backupMinutes->value();
    QByteArray folder = backupFolder->text().toUtf8();
    // The size must leave room for the terminator: the buffer is zeroed first, so the copy stays
    // terminated. A folder that is too long keeps the previous value.
    if (static_cast<size_t>(folder.size()) < sizeof param.sAutoBackup.szFolder) {
        std::memset(param.sAutoBackup.szFolder, 0, sizeof param.sAutoBackup.szFolder);
        std::memcpy(param.sAutoBackup.szFolder, folder.constData(), static_cast<size_t>(folder.size()));
    }
    return true;
}

}  // namespace accountdesk
