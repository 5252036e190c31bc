// The installer's window: a frameless box with a thin border and one line of text saying what is
// being installed. Once shown it waits, installs (a failure shows its box), waits once more and
// closes; the wait cursor is shown meanwhile.
#pragma once

#include <QDialog>
#include <QTimer>

#include "installer/core/AddinInstall.h"
#include "installer/core/InstallerText.h"

class QLabel;

namespace installer {

class CAddinInstallerDlg : public QDialog {
public:
    static constexpr int kInstallDelayMs = 500;
    static constexpr int kCloseDelayMs = 1000;

    CAddinInstallerDlg(const CAddinInstallerApp& app, SInstallEnv env, QWidget* parent = nullptr,
                       int installDelayMs = kInstallDelayMs, int closeDelayMs = kCloseDelayMs);
    ~CAddinInstallerDlg() override;

    QString Text() const;
    bool Succeeded() const { return succeeded_; }
    bool Installed() const { return installed_; }  // the install has run

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void OnInstallTimer();
    void OnCloseTimer();
    void EndWaitCursor();

    CAddinInstallerApp app_;
    SInstallEnv env_;
    QLabel* text_ = nullptr;
    QTimer installTimer_;
    QTimer closeTimer_;
    bool started_ = false;
    bool waitCursor_ = false;
    bool installed_ = false;
    bool succeeded_ = false;
};

}  // namespace installer
