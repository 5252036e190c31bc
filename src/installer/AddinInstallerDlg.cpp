#include "AddinInstallerDlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace installer {
namespace {

// Dialog units of the window's font: a quarter of the average character width across, an
// eighth of the line height down.
QRect DialogUnits(const QFontMetrics& fm, int x, int y, int w, int h) {
    const double ux = fm.averageCharWidth() / 4.0, uy = fm.height() / 8.0;
    return QRect(qRound(x * ux), qRound(y * uy), qRound(w * ux), qRound(h * uy));
}

}  // namespace

CAddinInstallerDlg::CAddinInstallerDlg(const CAddinInstallerApp& app, SInstallEnv env, QWidget* parent,
                                       int installDelayMs, int closeDelayMs)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), app_(app), env_(std::move(env)) {
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    const QFontMetrics fm(f);
    setFixedSize(DialogUnits(fm, 0, 0, 187, 45).size());
    text_ = new QLabel(QString::fromStdString(WindowText(app_.target, app_.language)), this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setGeometry(DialogUnits(fm, 18, 11, 150, 22));

    installTimer_.setSingleShot(true);
    installTimer_.setInterval(installDelayMs);
    connect(&installTimer_, &QTimer::timeout, this, [this] { OnInstallTimer(); });
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(closeDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, [this] { OnCloseTimer(); });
}

CAddinInstallerDlg::~CAddinInstallerDlg() {
    EndWaitCursor();
}

QString CAddinInstallerDlg::Text() const {
    return text_->text();
}

void CAddinInstallerDlg::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    // A thin border around the whole box, as the window has no frame of its own.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CAddinInstallerDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (started_) return;
    started_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
    installTimer_.start();
}

void CAddinInstallerDlg::OnInstallTimer() {
    succeeded_ = RunInstallAndReport(app_, env_);
    installed_ = true;
    // The window stays up a moment longer; the event loop keeps running meanwhile.
    closeTimer_.start();
}

void CAddinInstallerDlg::OnCloseTimer() {
    EndWaitCursor();
    reject();
}

void CAddinInstallerDlg::EndWaitCursor() {
    if (!waitCursor_) return;
    waitCursor_ = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace installer
