/*
 * Implements the start-up splash window. SetBitmap loads the picture, sizes and centres the window
 * by style, and masks out magenta pixels through RegionFromImage. Show fades in and arms the
 * time-out; the time-out calls Hide, which fades out and closes. Every way out passes through End,
 * which takes the action out of onEnd_ with std::exchange so it runs once, whether from closeEvent
 * or the destructor.
 */
#include "SplashScreen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace shell {

CSplashScreenEx::CSplashScreenEx(std::function<void()> onEnd, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      onEnd_(std::move(onEnd)) {
    // Qt deletes the widget once it is closed, so the pointer must not be used after the end
    // action runs. Showing without activation leaves the focus where it was.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CSplashScreenEx::~CSplashScreenEx() {
    End();
}

void CSplashScreenEx::End() {
    // The main window must never stay hidden behind a splash that is gone.
    if (auto run = std::exchange(onEnd_, nullptr)) run();
}

bool CSplashScreenEx::CanFade() const {
    const QString platform = QGuiApplication::platformName();
    // On the headless offscreen and minimal platforms the window appears and disappears without
    // animation.
    return platform != "offscreen" && platform != "minimal";
}

QRegion CSplashScreenEx::RegionFromImage(const QImage& image, QRgb transparent) {
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    // Alpha is ignored on both sides: pixels are compared by their low 24 bits only.
    const QRgb clear = transparent & 0xFFFFFF;
    QRegion region;
    std::vector<QRect> runs;
    // Rows go bottom up. Within a row, the first inner loop skips transparent pixels and the
    // second collects one opaque run; 3 opaque, 2 magenta and then 1 opaque pixel give (0, y, 3,
    // 1) and (5, y, 1, 1).
    for (int y = img.height() - 1; y >= 0; --y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        runs.clear();
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (row[x] & 0xFFFFFF) == clear) ++x;
            const int start = x;
            while (x < img.width() && (row[x] & 0xFFFFFF) != clear) ++x;
            if (x > start) runs.emplace_back(start, y, x - start, 1);
        }
        // Fully transparent rows add nothing, so a wholly magenta picture gives an empty region.
        if (runs.empty()) continue;
        // One row's runs form a single band, left to right.
        QRegion band;
        band.setRects(runs.data(), static_cast<int>(runs.size()));
        region += band;
    }
    return region;
}

bool CSplashScreenEx::SetBitmap(const QString& path) {
    QImage image(path);
    if (image.isNull()) return false;
    picture_ = QPixmap::fromImage(image);
    resize(image.size());
    // Screen centring wins when both flags are set. With neither flag, no parent or no primary
    // screen, the window keeps its position.
    if (style & kCentreScreen) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.left() + (area.width() - image.width()) / 2,
                 area.top() + (area.height() - image.height()) / 2);
        }
    } else if ((style & kCentreParent) && parentWidget()) {
        const QRect p = parentWidget()->frameGeometry();
        move(p.left() + (p.width() - image.width()) / 2, p.top() + (p.height() - image.height()) / 2);
    }
    setMask(RegionFromImage(image, qRgb(0xFF, 0x00, 0xFF)));
    return true;
}

void CSplashScreenEx::Show() {
    if ((style & kFadeIn) && CanFade()) {
        setWindowOpacity(0.0);
        show();
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(500);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    if (!isVisible()) {
        close();  // ends, and the main window comes at once
        return;
    }
    // A zero time-out leaves the splash up until Hide or close. The single shot is tied to this
    // object, so it is dropped if the splash goes first.
    if (timeoutMs) QTimer::singleShot(timeoutMs, this, [this] { Hide(); });
}

void CSplashScreenEx::Hide() {
    // The flag makes Hide run once, so the time-out and an explicit call cannot start two fades.
    if (hiding_) return;
    hiding_ = true;
    if ((style & kFadeOut) && CanFade() && isVisible()) {
        auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(200);
        fade->setEndValue(0.0);
        // With the fade, close waits until opacity reaches 0, after 200 ms.
        QObject::connect(fade, &QPropertyAnimation::finished, this, [this] { close(); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        close();
    }
}

void CSplashScreenEx::closeEvent(QCloseEvent* e) {
    // End runs after the base handling, so the action also runs on closes that Hide did not start.
    QWidget::closeEvent(e);
    End();
}

void CSplashScreenEx::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.isNull()) p.drawPixmap(0, 0, picture_);
}

CSplashScreenEx* ShowSplash(const std::string& programFolder, std::function<void()> onEnd) {
    const std::string path = programFolder + "splash.bmp";
    // Checked before anything is made, so with no file, onEnd is never run here.
    if (!vl::FileExists(path)) return nullptr;
    auto* splash = new CSplashScreenEx(std::move(onEnd));
    // The result is ignored: an unreadable file still gives an empty splash that ends normally.
    splash->SetBitmap(QString::fromStdString(path));
    splash->Show();
    return splash;
}

}  // namespace shell
