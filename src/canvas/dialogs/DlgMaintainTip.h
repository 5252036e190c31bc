// The maintenance tip: which maintenance jobs are due, dismissable only after a ten-second
// countdown (OK disabled, Esc and the close box ignored until then).
#pragma once

#include <QDialog>
#include <QTimer>

#include "canvas/core/job/DeviceOps.h"

class QPlainTextEdit;
class QPushButton;

namespace canvas {

class CDlgMaintainTip : public QDialog {
public:
    explicit CDlgMaintainTip(const SMaintenanceDue& due, QWidget* parent = nullptr);
    // One second of the countdown.
    void Tick();
    int Countdown() const { return countdown_; }
    QPushButton* OkButton() const { return ok_; }
    QString Message() const;
    void reject() override;

private:
    int countdown_ = 10;
    QTimer timer_;
    QPlainTextEdit* edit_;
    QPushButton* ok_;
};

void RunMaintenanceTip(const SMaintenanceDue& due);

}  // namespace canvas
