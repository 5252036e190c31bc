// The XY step calibration dialog: cuts the calibration figure at a chosen power, then takes the
// width and height the engineer measured on it. The factory dialog applies the measured sizes
// when this dialog ends with OK.
#pragma once

#include <QDialog>

#include "interfaces/BusyRunnerApi.h"

class QLineEdit;
class QPushButton;

namespace plantconfig {

class CPlantConfigApp;

class CDlgCalcPPM : public QDialog, public CBusyRunnerOwner {
public:
    explicit CDlgCalcPPM(CPlantConfigApp& app, QWidget* parent = nullptr);

    // Values taken by OK (the measured sizes are only meaningful after it).
    double Power() const { return power_; }
    double MeasuredWidth() const { return measuredWidth_; }
    double MeasuredHeight() const { return measuredHeight_; }

    QLineEdit* PowerEdit() const { return powerEdit_; }
    QLineEdit* WidthEdit() const { return widthEdit_; }
    QLineEdit* HeightEdit() const { return heightEdit_; }

    // Cuts the figure at the power in the field; a power outside 0 ... 100 is refused with the
    // range message before anything runs. The result, 0 included, goes to the error display.
    void OnCut();
    // Takes and checks every field; stores the power and closes only when all are valid.
    void OnOk();

    int Run(int task, void* data) override;
    int Stop(void*) override { return 0; }
    int GetTexts(int task, char* text, char* button) override;

private:
    // The field's number, or the prompt (and the focus on the field) and false.
    bool TakePower(double& power);
    bool TakeMeasured(QLineEdit* edit, double& value);

    CPlantConfigApp& app_;
    double power_;
    double measuredWidth_ = 150.0;
    double measuredHeight_ = 150.0;
    QLineEdit* powerEdit_;
    QLineEdit* widthEdit_;
    QLineEdit* heightEdit_;
};

}  // namespace plantconfig
