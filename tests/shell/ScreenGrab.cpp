// Development aid, not a test: saves the whole X screen as a PNG (ScreenGrab out.png), for
// looking at the program started under Xvfb.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(argv[1]) ? 0 : 1;
}
