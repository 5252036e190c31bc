/*
 * Builds the calibration dialog and checks its fields before use. Cut reads and checks the power
 * field, stores the power and runs the calibration cut through BusyRunner, which calls Run with
 * that power as its data; GetTexts supplies the busy window's texts. OK checks the power, then the
 * measured width, then the height, and prompts at the first refused field; only when all three
 * pass does it store them and write the power back.
 */
#include "params/plantconfig/DlgCalcPPM.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/SharedEnums.h"
#include "params/plantconfig/core/Calibration.h"
#include "params/plantconfig/core/PlantConfigApp.h"

namespace plantconfig {
namespace {

constexpr const char* kSection = "DLG_CALC_PPM";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Number(double v) {
    // Up to 15 significant digits in the shorter of fixed or exponent form, so 150.0 shows as 150.
    return QString::number(v, 'g', 15);
}

QLabel* Label(QWidget* parent, int id, const char* key) {
    auto* l = new QLabel(Q(LangText(kSection, key)), parent);
    SetControlId(l, id);
    return l;
}

QLineEdit* Edit(QWidget* parent, int id, double value, bool readOnly = false) {
    auto* e = new QLineEdit(Number(value), parent);
    SetControlId(e, id);
    e->setReadOnly(readOnly);
    e->setMinimumWidth(90);
    return e;
}

QPushButton* Button(QWidget* parent, int id, const std::string& text) {
    auto* b = new CPngButton(Q(text), parent);
    SetControlId(b, id);
    return b;
}

// The message of a refused field, then the field focused with its text selected.
void Prompt(QLineEdit* edit, const std::string& text) {
    NoticeBoxRun(text.c_str(), 0);
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

CDlgCalcPPM::CDlgCalcPPM(CPlantConfigApp& app, QWidget* parent)
    : QDialog(parent), app_(app), power_(ReadCalibrationPower()) {
    setWindowTitle(Q(LangText(kSection, "TITLE")));

    auto* cutGroup = new QGroupBox(Q(LangText(kSection, "IDC_STATIC_GROUP1")), this);
    SetControlId(cutGroup, 6043);
    powerEdit_ = Edit(cutGroup, 6031, power_);
    auto* cut = Button(cutGroup, 6045, LangText(kSection, "IDC_BTN_CUT"));
    auto* cutRow = new QHBoxLayout(cutGroup);
    cutRow->addWidget(Label(cutGroup, 6035, "IDC_STATIC_POWER"));
    cutRow->addWidget(powerEdit_);
    cutRow->addStretch(1);
    cutRow->addWidget(cut);

    auto* measureGroup = new QGroupBox(Q(LangText(kSection, "IDC_STATIC_GROUP2")), this);
    SetControlId(measureGroup, 6044);
    widthEdit_ = Edit(measureGroup, 6033, measuredWidth_);
    heightEdit_ = Edit(measureGroup, 6034, measuredHeight_);
    auto* grid = new QGridLayout(measureGroup);
    grid->addWidget(Label(measureGroup, 6040, "IDC_STATIC_SHAPE_WIDTH"), 0, 0);
    // The figure's nominal sides, shown read-only so the engineer can compare them with what was
    // measured.
    grid->addWidget(Edit(measureGroup, 6036, kCalibrationSide, true), 0, 1);
    grid->addWidget(Label(measureGroup, 6041, "IDC_STATIC_SHAPE_HEIGHT"), 1, 0);
    grid->addWidget(Edit(measureGroup, 6039, kCalibrationSide, true), 1, 1);
    grid->addWidget(Label(measureGroup, 6037, "IDC_STATIC_MEANSURE_WIDTH"), 0, 2);
    grid->addWidget(widthEdit_, 0, 3);
    grid->addWidget(Label(measureGroup, 6038, "IDC_STATIC_MEANSURE_HEIGHT"), 1, 2);
    grid->addWidget(heightEdit_, 1, 3);
    grid->setColumnMinimumWidth(1, 90);

    auto* ok = Button(this, 1, LangText("COMMON", "BTN_OK", "确定"));
    auto* cancel = Button(this, 2, LangText("COMMON", "BTN_CANCEL", "取消"));
    // As the default button, OK is what Enter in a field triggers.
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(cutGroup);
    box->addWidget(measureGroup);
    box->addLayout(buttons);

    connect(cut, &QPushButton::clicked, this, [this] { OnCut(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

bool CDlgCalcPPM::TakePower(double& power) {
    bool ok = false;
    const double v = powerEdit_->text().trimmed().toDouble(&ok);
    // A text that is not a number and a number CalibrationPowerValid refuses both get the same
    // range message.
    if (!ok || !CalibrationPowerValid(v)) {
        std::string text = LangText("MSG", "MSG_NUMBER_RANGE", "请输入一个介于 %1 和 %2 之间的数。");
        // Only the first %1 and the first %2 are replaced, with the bounds 0 and 100; a
        // translation that lacks one is shown unchanged.
        if (size_t p = text.find("%1"); p != std::string::npos) text.replace(p, 2, "0");
        if (size_t p = text.find("%2"); p != std::string::npos) text.replace(p, 2, "100");
        Prompt(powerEdit_, text);
        return false;
    }
    power = v;
    return true;
}

bool CDlgCalcPPM::TakeMeasured(QLineEdit* edit, double& value) {
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    // A size of 0 or less would set the pulse equivalent to 0 or below.
    if (!ok || !(v > 0.0)) {
        Prompt(edit, LangText("MSG", "MSG_NUMBER_POSITIVE", "请输入一个大于 0 的数。"));
        return false;
    }
    value = v;
    return true;
}

void CDlgCalcPPM::OnCut() {
    double power = 0;
    if (!TakePower(power)) return;
    // The power is kept even when the cut then fails, so Power() gives the last power tried.
    power_ = power;
    // The local power's address is passed as the task data, and Run reads it from there.
    const int rc = BusyRunnerRun(this, 0, &power, 0);
    app_.ShowError(rc);
}

void CDlgCalcPPM::OnOk() {
    double power = 0, width = 0, height = 0;
    // Short-circuiting means only the first refused field prompts; nothing is stored until all
    // three fields pass.
    if (!TakePower(power) || !TakeMeasured(widthEdit_, width) || !TakeMeasured(heightEdit_, height)) return;
    power_ = power;
    measuredWidth_ = width;
    measuredHeight_ = height;
    // Only the power goes to storage; the measured sizes stay in the dialog for the caller to read
    // after accept.
    WriteCalibrationPower(power_);
    accept();
}

int CDlgCalcPPM::Run(int, void* power) {
    // On BusyRunner's worker: a cut whose job or driver call throws fails as a failed driver call
    // does.
    try {
        // Without data, Run uses power_, which is either the stored power or the one the last Cut
        // or OK took.
        return RunCalibrationCut(app_, power ? *static_cast<const double*>(power) : power_);
    } catch (...) {
        return DRIVER_ERR_FAILED;
    }
}

int CDlgCalcPPM::GetTexts(int, char* text, char* button) {
    auto copy = [](char* out, size_t size, const std::string& s) {
        // strncpy adds no terminator when the text fills size - 1 bytes, so the last byte is set
        // by hand; longer texts are cut short.
        std::strncpy(out, s.c_str(), size - 1);
        out[size - 1] = '\0';
    };
    copy(button, 32, LangText("DLG_THREAD", "IDC_BTN_STOP"));
    copy(text, 256, LangText("DLG_THREAD", "THREAD_CUT"));
    return 0;
}

}  // namespace plantconfig
