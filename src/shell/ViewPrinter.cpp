/*
 * Prints the picture a view shows, either straight to the shared printer or through a preview
 * window with its own print and close buttons. One high-resolution QPrinter serves the page
 * set-up, the direct print and the preview, so a page chosen in the set-up applies to both kinds
 * of print. The preview window deletes itself when closed and is tracked by a QPointer, which
 * becomes null once the window is gone. The print dialog and the error message are replaceable
 * function members that the constructor fills with a modal dialog and a message box. PaintPicture
 * is the single drawing routine behind the direct print, the preview's pages and the preview's
 * print.
 */
#include "ViewPrinter.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "shell/core/AppState.h"

namespace shell {
namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The picture a view shows: its drawing surface (the canvas paints into it), else the view.
QImage PictureOf(QWidget* view) {
    // grab() renders the widget into a pixmap. A null view gives a null image, which PaintPicture
    // refuses, so a direct print of no view ends in the failure message.
    return view ? view->grab().toImage() : QImage();
}

// The preview window: the pages and the two commands of the preview.
class CPreviewWindow : public QWidget {
public:
    CPreviewWindow(const AppState& app, QPrinter& printer, QImage picture, QWidget* owner)
        : QWidget(owner, Qt::Window), picture_(std::move(picture)) {
        setObjectName("PrintPreview");
        // Closing deletes the window, which sets preview_ to null.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(Q(app.Text("PRINT_PREVIEW", "TITLE", "打印预览")));
        print = new QPushButton(Q(app.Text("PRINT_PREVIEW", "IDC_BTN_PRINT", "打印")), this);
        close = new QPushButton(Q(app.Text("PRINT_PREVIEW", "IDC_BTN_CLOSE", "关闭打印预览")), this);
        pages = new QPrintPreviewWidget(&printer, this);
        // The preview asks for its pages again whenever it redraws, and each time the stored
        // picture is painted the same way a real print would paint it.
        QObject::connect(pages, &QPrintPreviewWidget::paintRequested, this,
                         [this](QPrinter* p) { CViewPrinter::PaintPicture(*p, picture_); });
        auto* row = new QHBoxLayout;
        row->addWidget(print);
        row->addWidget(close);
        row->addStretch(1);
        auto* box = new QVBoxLayout(this);
        box->addLayout(row);
        box->addWidget(pages, 1);
        resize(720, 640);
    }
    const QImage& Picture() const { return picture_; }
    QPushButton* print;
    QPushButton* close;
    QPrintPreviewWidget* pages;

private:
    QImage picture_;
};

}  // namespace

CViewPrinter::CViewPrinter(const AppState& app, QWidget* owner)
    : app_(app), owner_(owner), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, owner_);
        return dialog.exec() == QDialog::Accepted;
    };
    message = [](const std::string& text) { vl::MessageBox(text, "", vl::MB_OK | vl::MB_ICONERROR); };
}

CViewPrinter::~CViewPrinter() {
    // The preview widget was built on printer_, so it is removed here, before the unique_ptr
    // destroys the printer. A preview that has already been deleted has left preview_ null.
    if (preview_) delete preview_.data();
}

QPrinter& CViewPrinter::Printer() {
    return *printer_;
}

void CViewPrinter::PrintSetup() {
    QPageSetupDialog dialog(printer_.get(), owner_);
    dialog.exec();
}

bool CViewPrinter::PaintPicture(QPrinter& printer, const QImage& picture) {
    QPainter p;
    // A null picture is rejected before begin(), so the printer is never opened for nothing.
    // begin() fails when the printer cannot be opened.
    if (picture.isNull() || !p.begin(&printer)) return false;
    // Worked example: a picture of 800×600 on a printable area of 4800×6800 device pixels scales
    // to 4800×3600, and the target is placed at (0, 1600), centred vertically.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QSizeF fitted = QSizeF(picture.size()).scaled(page.size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((page.width() - fitted.width()) / 2, (page.height() - fitted.height()) / 2),
                        fitted);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, picture);
    // When p goes out of scope the painting ends and the page is sent.
    return true;
}

bool CViewPrinter::PrintDirect(QWidget* view) {
    // On failure, the printer's name, when it has one, is added on a line of its own.
    if (PaintPicture(*printer_, PictureOf(view))) return true;
    const QString name = printer_->printerName();
    message(app_.Text("MAINFRAME", "PRINT_FAILED", "无法打开打印机，没有打印。") +
            (name.isEmpty() ? std::string() : "\n" + name.toStdString()));
    return false;
}

void CViewPrinter::StartPreview(QWidget* view) {
    if (preview_ && preview_->isVisible()) {
        preview_->raise();
        preview_->activateWindow();
        return;
    }
    // The window is closed but its deferred deletion has not run yet; it is released and the new
    // window replaces it.
    if (preview_) preview_->deleteLater();  // closed, not yet gone
    auto* w = new CPreviewWindow(app_, *printer_, PictureOf(view), owner_);
    // The connections use w as their context, so they are dropped when the window is deleted.
    QObject::connect(w->print, &QPushButton::clicked, w, [this] { PreviewPrint(); });
    QObject::connect(w->close, &QPushButton::clicked, w, [this] { ClosePreview(); });
    preview_ = w;
    w->show();
}

bool CViewPrinter::PreviewShown() const {
    return preview_ && preview_->isVisible();
}

QWidget* CViewPrinter::PreviewWindow() const {
    return preview_;
}

void CViewPrinter::PreviewPrint() {
    // The cast holds because StartPreview is the only place that sets preview_.
    auto* w = static_cast<CPreviewWindow*>(preview_.data());
    if (!w) return;
    // The picture is copied before ClosePreview, because closing the window queues its deletion.
    const QImage picture = w->Picture();
    ClosePreview();
    // Cancelling the dialog prints nothing and shows no message. Unlike the direct print, a
    // failure here does not name the printer.
    if (printDialog && printDialog(*printer_) && !PaintPicture(*printer_, picture))
        message(app_.Text("MAINFRAME", "PRINT_FAILED", "无法打开打印机，没有打印。"));
}

void CViewPrinter::ClosePreview() {
    if (preview_) preview_->close();
}

}  // namespace shell
