// CSplashScreenEx: the picture shown while the program starts: frameless, on top, see-through
// where the picture is magenta, fading in and out where the window system can, for two seconds.
// When it ends (on time, closed early, or not shown at all) its end action runs, exactly once;
// the object then deletes itself.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <string>

namespace shell {

class CSplashScreenEx : public QWidget {
public:
    enum Style { kFadeIn = 1, kFadeOut = 2, kDropShadow = 4, kCentreScreen = 8, kCentreParent = 16 };

    explicit CSplashScreenEx(std::function<void()> onEnd, QWidget* parent = nullptr);
    ~CSplashScreenEx() override;

    // Loads the picture and shapes the window by it; false when it cannot be read (the splash
    // then shows empty).
    bool SetBitmap(const QString& path);
    // Shows the window and starts the time-out; a window that cannot be shown ends at once.
    void Show();
    // Fades out, closes and runs the end action.
    void Hide();

    // The opaque part of a picture: for each row from the bottom up, each run of pixels that
    // are not the transparent colour, left to right, as a one-pixel-high rectangle.
    static QRegion RegionFromImage(const QImage& image, QRgb transparent);

    int timeoutMs = 2000;
    int style = kFadeIn | kFadeOut | kDropShadow | kCentreScreen;

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void End();
    bool CanFade() const;

    std::function<void()> onEnd_;
    QPixmap picture_;
    bool hiding_ = false;
};

// The splash of the program folder's "splash.bmp": shown with onEnd to run when it ends. Null
// (and onEnd not run) when there is no such file.
CSplashScreenEx* ShowSplash(const std::string& programFolder, std::function<void()> onEnd);

}  // namespace shell
