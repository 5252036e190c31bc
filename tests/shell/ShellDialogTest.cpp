// The shell's small dialogs offscreen: the colour popup through the colour bar's command, the
// shortcut list against the accelerator table, and the new-version dialog's download button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "FakeSheetHost.h"
#include "platform/ProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/ShellDialogs.h"
#include "shell/SplashScreen.h"
#include "shell/core/AppState.h"
#include "shell/core/CommandTable.h"
#include "shell/core/ShellIds.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// Runs act on the popup once the colour bar's command has opened it.
void WhenPopupOpens(std::function<void(CDlgColorMore&)> act) {
    // The action is queued with a zero-delay timer so it runs from the event loop that serves the
    // popup after ID_COLOR_MORE has shown it; looking the popup up now would find nothing.
    QTimer::singleShot(0, [act] {
        // The active popup widget is tried first; if it is not a CDlgColorMore, the first visible
        // top-level CDlgColorMore is taken instead.
        auto* popup = dynamic_cast<CDlgColorMore*>(QApplication::activePopupWidget());
        if (!popup)
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((popup = dynamic_cast<CDlgColorMore*>(w)) && w->isVisible()) break;
        // ASSERT_NE only returns from this lambda, so on failure act is skipped and the popup is
        // never clicked.
        ASSERT_NE(popup, nullptr);
        act(*popup);
    });
}

// "Alt + S" -> ('S', alt); "Alt + -" -> the minus key; "Alt + *" -> the keypad's star.
std::pair<int, int> ParseKeys(const std::string& text) {
    // Splits at the first " + ": for "Alt + -" plus is 3, so mod is "Alt" and key is "-"; for
    // "Ctrl + +" plus is 4 and key is "+".
    const size_t plus = text.find(" + ");
    const std::string mod = text.substr(0, plus), key = text.substr(plus + 3);
    // Any modifier text other than Alt or Ctrl gives -1.
    const int mods = mod == "Alt" ? kAlt : mod == "Ctrl" ? kCtrl : -1;
    // A single capital letter is its own key code ('S' gives 83); any other key text stays 0
    // unless one of the three symbols below matches.
    int vk = key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z' ? key[0] : 0;
    if (key == "+") vk = VK_OEM_PLUS;
    if (key == "-") vk = VK_OEM_MINUS;
    if (key == "*") vk = VK_MULTIPLY;
    return {vk, mods};
}

}  // namespace

// Each case opens the popup through ID_COLOR_MORE, clicks once, and collects the
// CANVAS_CMD_SET_LAYER values the host received. Cell positions map to colour indices through
// kCells, so cell 3 sends 7 and cell 15 sends 19; a click outside the 96x96 popup sends nothing.
TEST(ShellDialogs, ColourPopupCellsPickAndAnOutsideClickCancels) {
    // The profile store points at a file in the temporary folder for as long as store lives, and
    // app.host is the recording host, so the frame's calls can be read back.
    vltest::TempDir tmp;
    const vltest::ProfileStoreAt store(tmp / "profile.ini");
    FakeSheetHost host;
    AppState app;
    app.programFolder = tmp.path();
    app.host = &host;
    {
        CMainFrame frame(app, "/opt/vorlenta/Vorlenta");
        ASSERT_TRUE(frame.Create());
        frame.CreateDocument();
        frame.show();
        struct Case {
            QPoint click;  // in the popup
            std::vector<int> sent;
        } cases[] = {
            {CDlgColorMore::CellRect(3).center(), {7}},    // the cell of index 7
            {CDlgColorMore::CellRect(15).center(), {19}},  // the last cell
            {QPoint(200, 40), {}},                         // outside: nothing
            {QPoint(-5, -5), {}},
        };
        for (const Case& c : cases) {
            // Calls are cleared for each case so that each case sees only the commands caused by
            // its own click.
            host.calls.clear();
            WhenPopupOpens([&](CDlgColorMore& popup) {
                EXPECT_EQ(popup.size(), QSize(96, 96));
                QTest::mouseClick(&popup, Qt::LeftButton, Qt::NoModifier, c.click);
            });
            // The results are read right after this returns, so the click queued above must have
            // closed the popup before RunCommand comes back.
            frame.RunCommand(ID_COLOR_MORE);
            std::vector<int> sent;
            for (const HostCall& call : host.Of("Exec"))
                if (call.code == CANVAS_CMD_SET_LAYER) sent.push_back(call.value);
            EXPECT_EQ(sent, c.sent) << c.click.x() << "," << c.click.y();
        }
    }
}

TEST(ShellDialogs, ColourPopupSitsOnTheAnchorAndFollowsTheMouse) {
    // The anchor rectangle starts at (300, 500); the popup is placed 96 pixels higher, at y 404 =
    // 500 - 96, with its left edge on the anchor's x of 300.
    CDlgColorMore popup(4, QRect(300, 500, 20, 20));
    EXPECT_EQ(popup.pos(), QPoint(300, 404));
    popup.show();
    // Moving to cell 5's centre makes Hover report 5, so the hover follows the cell under the
    // mouse.
    QTest::mouseMove(&popup, CDlgColorMore::CellRect(5).center());
    EXPECT_EQ(popup.Hover(), 5);
    // (95, 95) is the last pixel inside the 96-pixel popup and maps to the last cell, 15; x 96 is
    // one past the right edge and gives -1.
    EXPECT_EQ(CDlgColorMore::CellAt(QPoint(95, 95)), 15);
    EXPECT_EQ(CDlgColorMore::CellAt(QPoint(96, 10)), -1);
    EXPECT_EQ(CDlgColorMore::kCells[3].index, 7);
    EXPECT_EQ(QColor(CDlgColorMore::kCells[3].colour), QColor(0x80, 0, 0));  // 0x000080 is dark red
}

// Every row's key text must equal kRows and, parsed back through ParseKeys and CommandForKey,
// yield that row's command, so the dialog cannot list a shortcut the accelerator table does not
// run. An empty text file leaves the name column blank; the English file fills it.
TEST(ShellDialogs, ShortcutRowsRunWhatTheyName) {
    struct Case {
        std::string textFile;
        bool named;
    } cases[] = {{"", false}, {std::string(VL_SOURCE_DIR) + "/data/Lang/En/Main.ini", true}};
    for (const Case& c : cases) {
        AppState app;
        app.textFile = c.textFile;
        CDlgSKey dlg(app);
        QTableWidget* t = dlg.Table();
        ASSERT_EQ(t->rowCount(), 13);
        EXPECT_EQ(t->columnCount(), 2);
        for (int col = 0; col < 2; ++col) EXPECT_EQ(t->columnWidth(col), 120);
        EXPECT_TRUE(t->showGrid());
        EXPECT_EQ(t->selectionBehavior(), QAbstractItemView::SelectRows);
        for (int r = 0; r < 13; ++r) {
            EXPECT_EQ(t->rowHeight(r), 20) << r;
            const std::string keys = t->item(r, 1)->text().toStdString();
            EXPECT_EQ(keys, CDlgSKey::kRows[r].keys);
            auto [vk, mods] = ParseKeys(keys);
            EXPECT_EQ(CommandForKey(vk, mods), CDlgSKey::kRows[r].command) << keys;
            EXPECT_EQ(t->item(r, 0)->text().isEmpty(), !c.named) << r;
        }
        if (c.named) {
            EXPECT_EQ(t->item(10, 0)->text(), "Trim");  // Alt + - trims
            EXPECT_EQ(t->item(11, 0)->text(), "Intersect");
        }
    }
}

// Each address goes through the update button with openUrl replaced by a recorder. The dialog is
// accepted in every case, but only the http and https addresses reach openUrl; file URLs, plain
// paths, script addresses and the empty text leave opened empty.
TEST(ShellDialogs, UpgradeButtonOpensOnlyWebAddresses) {
    struct Case {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://vorlenta.example/setup.exe", true},
        {"http://vorlenta.example/setup.exe", true},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    AppState app;
    for (const Case& c : cases) {
        CDlgUpgrade dlg(app, "Version 1.6.0", c.address);
        QString opened;
        // Replacing openUrl keeps the click from launching anything and lets the opened address be
        // compared.
        dlg.openUrl = [&](const QString& url) { opened = url; };
        dlg.show();
        QTest::mouseClick(dlg.UpdateButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.address;
        EXPECT_EQ(opened, c.opened ? QString(c.address) : QString()) << c.address;
    }
}

namespace {
// A picture from rows of characters: 'M' magenta, anything else opaque grey.
QImage Picture(const std::vector<std::string>& rows) {
    // Width comes from the first row and height from the number of rows, so all rows must be as
    // long as the first; RGB32 has no alpha, so only the magenta key marks transparency.
    QImage img(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rows[y][x] == 'M' ? qRgb(0xFF, 0, 0xFF) : qRgb(0x80, 0x80, 0x80));
    return img;
}
}  // namespace

// RegionFromImage keeps each pixel that is not the key colour: one pixel at (3, 1), a 3x2 interior
// inside a magenta frame, two runs in one row split by magenta, and an empty region when
// everything is magenta.
TEST(Splash, MagentaIsSeeThrough) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        QRegion region;
    } cases[] = {
        {"one opaque pixel at a row's end", {"MMMM", "MMMo"}, QRegion(3, 1, 1, 1)},
        {"magenta border", {"MMMMM", "MoooM", "MoooM", "MMMMM"}, QRegion(1, 1, 3, 2)},
        {"two runs in a row", {"oMoo"}, QRegion(0, 0, 1, 1) + QRegion(2, 0, 2, 1)},
        {"all magenta", {"MM", "MM"}, QRegion()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSplashScreenEx::RegionFromImage(Picture(c.rows), qRgb(0xFF, 0, 0xFF)), c.region) << c.name;
}

// Without splash.bmp, ShowSplash returns null and leaves the callback to the caller; with a
// picture it returns a visible splash, and however that splash ends the callback runs exactly
// once.
TEST(Splash, TheMainWindowComesExactlyOnce) {
    vltest::TempDir tmp;
    const std::string folder = tmp.path();
    int runs = 0;
    auto count = [&runs] { ++runs; };
    EXPECT_EQ(ShowSplash(folder, count), nullptr);  // no picture: the caller starts at once
    EXPECT_EQ(runs, 0);

    ASSERT_TRUE(Picture({"MMMM", "MooM", "MMMM"}).save(QString::fromStdString(folder + "splash.bmp"), "BMP"));
    struct Case {
        const char* name;
        std::function<void(CSplashScreenEx&)> end;
    } cases[] = {
        {"time-out", [](CSplashScreenEx& s) { s.Hide(); }},
        {"closed early", [](CSplashScreenEx& s) { s.close(); }},
        {"hidden twice", [](CSplashScreenEx& s) { s.Hide(), s.Hide(); }},
    };
    for (const Case& c : cases) {
        runs = 0;
        QPointer<CSplashScreenEx> splash = ShowSplash(folder, count);
        ASSERT_NE(splash, nullptr) << c.name;
        EXPECT_TRUE(splash->isVisible()) << c.name;
        EXPECT_EQ(splash->size(), QSize(4, 3));
        // The 4x3 picture has a magenta frame around two grey pixels, so the mask is the 2x1
        // region at (1, 1).
        EXPECT_EQ(splash->mask(), QRegion(1, 1, 2, 1));
        EXPECT_EQ(runs, 0) << c.name;
        c.end(*splash);
        // Flushing DeferredDelete makes a pending deleteLater take effect now, so the QPointer is
        // null if the splash deleted itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(splash.isNull()) << c.name;
        EXPECT_EQ(runs, 1) << c.name;
    }

    // An unreadable picture still shows (empty) and ends as usual.
    std::FILE* f = std::fopen((folder + "splash.bmp").c_str(), "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    runs = 0;
    QPointer<CSplashScreenEx> splash = ShowSplash(folder, count);
    ASSERT_NE(splash, nullptr);
    // Destroying the splash directly also runs the callback once, so deletion counts as an ending.
    delete splash.data();
    EXPECT_EQ(runs, 1);
}
