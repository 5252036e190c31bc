/*
 * Shows which maintenance jobs are due, as read-only text, and keeps the dialog from closing until
 * a countdown from 10 reaches zero. A one-second QTimer calls Tick, which lowers countdown_ and
 * updates the OK caption with the seconds left. At zero, Tick stops the timer, puts in the
 * language file's OK text and enables OK. reject checks OK's enabled state, so Esc and the close
 * box do nothing until then.
 */
#include "canvas/dialogs/DlgMaintainTip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "canvas/core/job/MaintainTip.h"
#include "canvas/dialogs/SharedControls.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/PngButton.h"

namespace canvas {

CDlgMaintainTip::CDlgMaintainTip(const SMaintenanceDue& due, QWidget* parent) : QDialog(parent) {
    EnsureSharedButtonImages();
    auto* layout = new QVBoxLayout(this);
    edit_ = new QPlainTextEdit(this);
    edit_->setReadOnly(true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(18);
    edit_->setFont(font);
    layout->addWidget(edit_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok_ = new CPngButton(this);
    ok_->setMinimumSize(96, 28);
    row->addWidget(ok_);
    layout->addLayout(row);
    resize(520, 300);

    SetControlId(ok_, 1);
    SetWindowTitleFromIni(this, GetLangFile(), "DLG_MAINTAIN_TIP");
    QString text = QString::fromStdString(MaintenanceMessage(due));
    // CRLF pairs in the message become single newlines before display.
    edit_->setPlainText(text.replace("\r\n", "\n"));
    // The caption starts from countdown_'s initial 10 and is rebuilt on each tick.
    ok_->setText(QString::fromStdString(MaintenanceOkCaption(countdown_)));
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start();
}

QString CDlgMaintainTip::Message() const {
    return edit_->toPlainText();
}

void CDlgMaintainTip::Tick() {
    // A tick that arrives after zero changes nothing, so the countdown never goes below zero and
    // OK is enabled only once.
    if (countdown_ <= 0) return;
    --countdown_;
    if (countdown_ == 0) {
        timer_.stop();
        SetOkCancelTextFromIni(this, 1, GetLangFile());
        ok_->setEnabled(true);
    } else {
        ok_->setText(QString::fromStdString(MaintenanceOkCaption(countdown_)));
    }
}

void CDlgMaintainTip::reject() {
    if (ok_->isEnabled()) QDialog::reject();  // locked until the countdown ends
}

void RunMaintenanceTip(const SMaintenanceDue& due) {
    // Without a widget application no dialog can be shown, so the call returns silently.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CDlgMaintainTip dlg(due);
    DoModalInModule(&dlg);
}

}  // namespace canvas
