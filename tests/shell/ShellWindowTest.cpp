// The windows offscreen: a main frame over the recording host, a document view forwarding input,
// and a second application instance handing its files to the first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "ShellFixture.h"
#include "platform/ProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TavloApp.h"
#include "shell/TavloView.h"
#include "shell/core/ShellIds.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// The main frame over the recording host.
class WindowTest : public ShellTest {};

// The host's recorded "Mouse" calls, in the order they came.
std::vector<HostCall> Mice(const FakeSheetHost& host) {
    return host.Of("Mouse");
}
}  // namespace

// Creating the frame sends Init and requests the three panels. A click on the surface then gives a
// down call and an up call, each with the view's handle, MK_ flags and "x,y" text.
TEST_F(WindowTest, DocumentViewForwardsAClickWithItsFlags) {
    CMainFrame frame(app, "/opt/vorlenta/Vorlenta");
    ASSERT_TRUE(frame.Create());
    EXPECT_TRUE(host.Has("Init", 0, 0));
    // The right-hand pane asked for the three plug-in panels.
    for (int code :
         {STATIC_CMD_CREATE_LAYER_PANEL, STATIC_CMD_CREATE_DEVICE_PANEL, STATIC_CMD_CREATE_GALLERY_PANEL})
        EXPECT_TRUE(host.Has("Static", 0, code)) << code;
    frame.CreateDocument();
    frame.show();
    CTavloView* view = frame.ActiveTavloView();
    ASSERT_NE(view, nullptr);
    const intptr_t h = reinterpret_cast<intptr_t>(view->Core().Handle());
    host.calls.clear();

    QTest::mouseClick(view->Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseClick(view->Surface(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(5, 6));
    auto mice = Mice(host);
    ASSERT_EQ(mice.size(), 4u);
    EXPECT_EQ(mice[0].handle, h);
    EXPECT_EQ(mice[0].code, MOUSE_LBUTTON_DOWN);
    EXPECT_EQ(mice[0].value, static_cast<int>(MK_LBUTTON));
    EXPECT_EQ(mice[0].text, "30,40");
    EXPECT_EQ(mice[1].code, MOUSE_LBUTTON_UP);
    EXPECT_EQ(mice[1].value, 0);  // the button is up when it is released
    // Shift and Control add MK_SHIFT and MK_CONTROL to both calls; only the down call includes
    // MK_LBUTTON.
    EXPECT_EQ(mice[2].value, static_cast<int>(MK_LBUTTON | MK_SHIFT | MK_CONTROL));
    EXPECT_EQ(mice[3].value, static_cast<int>(MK_SHIFT | MK_CONTROL));
    EXPECT_EQ(mice[3].text, "5,6");

    host.calls.clear();
    QTest::keyClick(view->Surface(), Qt::Key_Escape);
    // The keypad minus arrives as VK_SUBTRACT, not as the main keyboard's minus key.
    QTest::keyClick(view->Surface(), Qt::Key_Minus, Qt::KeypadModifier);
    auto keys = host.Of("Key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].code, VK_ESCAPE);
    EXPECT_EQ(keys[1].code, VK_SUBTRACT);
}

// An auto-repeated release is dropped, while a real release of Shift and the click of F13 each
// reach "KeyUp"; F13 arrives as VK_F1 + 12.
TEST_F(WindowTest, KeyReleasesReachTheHostButNotAutoRepeats) {
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    frame.CreateDocument();
    frame.show();
    CTavloView* view = frame.ActiveTavloView();
    ASSERT_NE(view, nullptr);
    const intptr_t h = reinterpret_cast<intptr_t>(view->Core().Handle());
    host.calls.clear();
    QWidget* surface = view->Surface();
    QTest::keyPress(surface, Qt::Key_Shift);
    // The last argument marks the release as auto-repeat, which must not produce a KeyUp.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, QString(), true);
    QApplication::sendEvent(surface, &repeated);
    QTest::keyRelease(surface, Qt::Key_Shift);
    QTest::keyClick(surface, Qt::Key_F13);
    auto ups = host.Of("KeyUp");
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[0].handle, h);
    EXPECT_EQ(ups[0].code, VK_SHIFT);
    EXPECT_EQ(ups[1].code, VK_F1 + 12);
    // The two "Key" calls are the Shift press and F13's press, in that order.
    ASSERT_EQ(host.Of("Key").size(), 2u);
    EXPECT_EQ(host.Of("Key")[1].code, VK_F1 + 12);
}

// The document view over the real host and canvas component.
class RealCanvasWindowTest : public ::testing::Test {
protected:
    // Runs against a real program folder with the real host and canvas; the listed libraries are
    // removed from it so the frame starts without those components.
    void SetUp() override {
        vl::profile::SetStorePath(tmp / "profile.ini");
        // The device, library and log components stay out: the view is what is tried here.
        for (const char* lib : {"CtrlBridge.so", "PassBook.so", "JobForge.so", "Log.so", "FaultBook.so"})
            std::remove((programFolder / lib).c_str());
        app.programFolder = programFolder.path();
    }
    void TearDown() override { vl::profile::SetStorePath(""); }
    vltest::TempDir tmp;
    vltest::ProgramFolder programFolder;
    vltest::MessageBoxRecorder boxes;
    AppState app;
};

// After the window is exposed and one event turn, the view holds its first picture. Three wheel
// notches in at the centre each raise both scroll bars' maximum, with the horizontal page step
// kept at the surface width; one notch out lowers the vertical maximum.
TEST_F(RealCanvasWindowTest, WheelZoomsWithScrollBarsAndTheRulerMarkFollowsTheMouse) {
    CMainFrame frame(app, programFolder / "Vorlenta");
    ASSERT_TRUE(frame.Create());
    ASSERT_NE(app.host, nullptr);
    frame.resize(1000, 760);
    frame.CreateDocument();
    frame.show();
    CTavloView* view = frame.ActiveTavloView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Core().Handle(), nullptr);
    QWidget* surface = view->Surface();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::qWait(0);
    ASSERT_FALSE(view->Picture().isNull());  // the first paint drew the fitted page

    // Each notch in zooms at the mouse: the scroll square grows and the bars' range with it.
    const QPoint at(surface->width() / 2, surface->height() / 2);
    int lastH = view->HorizontalBar()->maximum(), lastV = view->VerticalBar()->maximum();
    for (int notch = 0; notch < 3; ++notch) {
        // An angle delta of 120 is one standard wheel notch; a positive y is a notch in.
        QWheelEvent in(at, surface->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &in);
        QTest::qWait(0);
        EXPECT_GT(view->HorizontalBar()->maximum(), lastH) << notch;
        EXPECT_GT(view->VerticalBar()->maximum(), lastV) << notch;
        EXPECT_EQ(view->HorizontalBar()->pageStep(), surface->width());
        lastH = view->HorizontalBar()->maximum();
        lastV = view->VerticalBar()->maximum();
    }
    QWheelEvent out(at, surface->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &out);
    QTest::qWait(0);
    EXPECT_LT(view->VerticalBar()->maximum(), lastV);

    // The ruler marks follow the mouse and invert the rulers where they stand.
    for (QPoint p : {QPoint(200, 150), QPoint(320, 260)}) {
        QTest::mouseMove(surface, p);
        EXPECT_EQ(view->RulerMark(), p);
        const QImage shot = surface->grab().toImage();
        const QImage& picture = view->Picture();
        // The mask drops alpha so only RGB is compared: a picture pixel of 0xFFC0C0C0 inverts to
        // 0x003F3F3F, so the grabbed pixel at the ruler must read 0x3F3F3F.
        EXPECT_EQ(shot.pixel(p.x(), 10) & 0xFFFFFFu, ~picture.pixel(p.x(), 10) & 0xFFFFFFu) << p.x();
        EXPECT_EQ(shot.pixel(10, p.y()) & 0xFFFFFFu, ~picture.pixel(10, p.y()) & 0xFFFFFFu) << p.y();
    }
}

// Triggering the rectangle action sends CANVAS_CMD_SET_TOOL with TOOL_TYPE_RECT. UpdateCommandUi
// then reads the tool from the host to check the matching action, and enables weld only once the
// host reports it enabled.
TEST_F(WindowTest, ToolbarButtonsRouteAndFollowTheCanvas) {
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    frame.CreateDocument();
    const intptr_t h = reinterpret_cast<intptr_t>(frame.ActiveView()->Handle());
    host.calls.clear();
    QAction* rect = frame.ActionFor(ID_MODE_RECT);
    ASSERT_NE(rect, nullptr);
    rect->trigger();
    auto execs = host.Of("Exec");
    ASSERT_FALSE(execs.empty());
    EXPECT_EQ(execs[0].code, CANVAS_CMD_SET_TOOL);
    EXPECT_EQ(execs[0].value, TOOL_TYPE_RECT);

    // Answers are keyed by view handle and command, so only this view's GET_TOOL query returns the
    // rectangle tool.
    host.intAnswers[{h, CANVAS_CMD_GET_TOOL}] = TOOL_TYPE_RECT;
    frame.UpdateCommandUi();
    EXPECT_TRUE(rect->isChecked());
    EXPECT_FALSE(frame.ActionFor(ID_MODE_SELECT)->isChecked());
    EXPECT_FALSE(frame.ActionFor(IDC_BTN_VECTOR_WELD)->isEnabled());
    host.Enable(h, CANVAS_CMD_WELD);
    frame.UpdateCommandUi();
    EXPECT_TRUE(frame.ActionFor(IDC_BTN_VECTOR_WELD)->isEnabled());
}

// Every command button of the tool bars draws its own row's glyph and shows its tooltip (the
// colour bar's buttons show their colour).
TEST_F(WindowTest, ToolbarButtonsCarryTheirRowsGlyphAndTooltip) {
    app.textFile = std::string(VL_SOURCE_DIR) + "/data/Lang/En/Main.ini";
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    int buttons = 0;
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        if (bar->objectName() == "ColorBar") continue;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            // Each action carries its command id in data(); every id must resolve through
            // FindCommand to a row with an icon.
            const int id = a->data().toInt();
            SCOPED_TRACE(id);
            const CommandRow* row = FindCommand(id);
            ASSERT_NE(row, nullptr);
            EXPECT_NE(row->icon, nullptr);
            EXPECT_FALSE(a->toolTip().isEmpty());
            ++buttons;
        }
    }
    EXPECT_GT(buttons, 0);
}

// The extra-tools bar opens as a small window under a caption strip of 23 title-coloured rows
// carrying its title; the strip moves the bar, the buttons sit below it; the command hides it again.
TEST_F(WindowTest, FloatingExtraToolsBarHasItsCaptionStrip) {
    // The bar's title comes from IDC_BTN_TOOLBAR_EX in the language file's RIBBON section.
    app.textFile = tmp.Write("Lang/Chs/Main.ini", "[RIBBON]\nIDC_BTN_TOOLBAR_EX=Extra tools\n");
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    frame.CreateDocument();
    frame.show();
    frame.RunCommand(IDC_BTN_TOOLBAR_EX);
    auto* buttons = frame.findChild<QToolBar*>("ExtraBar");
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->isVisible());
    // window() is the floating top-level that holds the bar, not the frame.
    QWidget* bar = buttons->window();
    ASSERT_NE(bar, &frame);
    EXPECT_EQ(bar->windowTitle(), "Extra tools");
    EXPECT_GE(buttons->geometry().top(), 23);
    const QImage shot = bar->grab().toImage();
    const QColor title(38, 95, 172), background(238, 238, 238), border(180, 180, 180);
    // Rows 2 and 22 lie inside the 23-row strip and show the title colour; column 0 and the bottom
    // row are the 1-pixel border; (1, 24) lies just below the strip on the background.
    EXPECT_EQ(shot.pixelColor(bar->width() - 4, 2), title);
    EXPECT_EQ(shot.pixelColor(bar->width() - 4, 22), title);
    EXPECT_EQ(shot.pixelColor(0, 10), border);
    EXPECT_EQ(shot.pixelColor(bar->width() / 2, bar->height() - 1), border);
    bool whiteText = false;
    // A pixel with lightness above 200 in the strip's left half shows that the title text is drawn
    // there.
    for (int x = 4; x < bar->width() / 2 && !whiteText; ++x)
        for (int y = 4; y < 20; ++y) whiteText = whiteText || shot.pixelColor(x, y).lightness() > 200;
    EXPECT_TRUE(whiteText) << "the title is written on the strip";
    EXPECT_EQ(shot.pixelColor(1, 24), background);

    const QPoint before = bar->pos();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(bar->width() - 6, 10));
    // The move is built by hand so it carries the left button as held; the bar must move by the
    // same (30, 20).
    QMouseEvent move(QEvent::MouseMove, QPointF(bar->width() - 6 + 30, 10 + 20),
                     bar->mapToGlobal(QPointF(bar->width() - 6 + 30, 10 + 20)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 6, 10));
    EXPECT_EQ(bar->pos(), before + QPoint(30, 20));

    // The command's checked state follows the bar's visibility, and running it again hides the
    // bar.
    EXPECT_TRUE(frame.CommandState(IDC_BTN_TOOLBAR_EX).checked);
    frame.RunCommand(IDC_BTN_TOOLBAR_EX);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame.CommandState(IDC_BTN_TOOLBAR_EX).checked);
}

TEST_F(WindowTest, ConnectionNoticesShowInTheStatusBar) {
    app.textFile =
        tmp.Write("Main.ini",
                  "[MAINFRAME]\nCONNECT_YES=On\nCONNECT_YES_USB=USB\nCONNECT_YES_TCP=TCP\nCONNECT_NO=Off\n"
                  "CONNECT_MGR=Link\n");
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    // Connection kind 1 shows the TCP text and 0 the USB text; a disconnected state shows
    // CONNECT_NO whatever the kind.
    frame.ShowConnectionState(true, 1);
    EXPECT_EQ(frame.StatusText(ID_STATUS_CONNECTION), "TCP");
    frame.ShowConnectionState(true, 0);
    EXPECT_EQ(frame.StatusText(ID_STATUS_CONNECTION), "USB");
    frame.RefreshConnectionTexts();  // a language switch: connected, without the link kind
    EXPECT_EQ(frame.StatusText(ID_STATUS_CONNECTION), "On");
    EXPECT_EQ(frame.StatusText(ID_STATUS_CONNECT_MGR), "Link");
    frame.ShowConnectionState(false, 1);
    EXPECT_EQ(frame.StatusText(ID_STATUS_CONNECTION), "Off");
    host.staticAnswers[STATIC_CMD_GET_RULER_UNIT] = 1;
    frame.ShowCursorPos(12.0f, 5.5f);
    EXPECT_EQ(frame.StatusText(ID_STATUS_XY), "XY(12, 5.50)");
    host.staticAnswers[STATIC_CMD_GET_RULER_UNIT] = 0;  // inches
    // With unit 0 the values are divided by 25.4: 25.4 gives 1 and 50.8 gives 2.
    frame.ShowCursorPos(25.4f, 50.8f);
    EXPECT_EQ(frame.StatusText(ID_STATUS_XY), "XY(1, 2)");
}

// Why a command of the document changed nothing reaches the status bar, from the document's view.
TEST_F(WindowTest, CanvasReasonsShowInTheStatusBar) {
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    frame.CreateDocument();
    CTavloView* view = frame.ActiveTavloView();
    ASSERT_NE(view, nullptr);
    const std::string why = "所选图形互不相交，无法焊接。";
    // The text goes through the LPARAM as a pointer to the string's bytes.
    view->Core().OnCanvasNotify(NOTICE_STATUS_TEXT, reinterpret_cast<LPARAM>(why.c_str()));
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromStdString(why));
    view->Core().OnCanvasNotify(NOTICE_STATUS_TEXT, 0);  // no text: nothing changes
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromStdString(why));
}

TEST_F(WindowTest, SecondInstanceForwardsTwoFilesToTheFirst) {
    vltest::MessageBoxRecorder boxes;
    vltest::ProgramFolder programFolder;
    vltest::TempDir names;
    FakeSheetHost firstHost;
    // All three apps share one names folder, which is where the later ones find the first.
    CTavloApp first(InstanceNames{names.path()});
    first.State().host = &firstHost;
    ASSERT_TRUE(first.InitInstance({}, tmp.path()));
    ASSERT_NE(first.Frame(), nullptr);
    const intptr_t h = reinterpret_cast<intptr_t>(first.Frame()->ActiveView()->Handle());

    tmp.Write("a.vlp", "project");
    tmp.Write("b.dxf", "drawing");
    CTavloApp second(InstanceNames{names.path()});
    bool started = true;
    std::atomic<bool> done{false};
    // The second InitInstance waits for the first instance's answer, so it cannot run on this
    // thread.
    std::thread t([&] {
        // Relative names are resolved against the folder passed second, so the host sees tmp /
        // "a.vlp".
        started = second.InitInstance({"a.vlp", "b.dxf", "missing.plt"}, tmp.path());
        done = true;
    });
    // The first instance answers from this thread's events: serve them until the second is done.
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    t.join();
    // Answered first, opened on the next turn of the event loop.
    QCoreApplication::processEvents();
    // A second instance stops after forwarding: InitInstance returns false and no frame is made.
    EXPECT_FALSE(started);
    EXPECT_TRUE(second.IsSecondInstance());
    EXPECT_EQ(second.Frame(), nullptr);

    std::vector<std::pair<int, std::string>> got;
    for (const auto& c : firstHost.Of("Exec"))
        if (c.code == CANVAS_CMD_OPEN || c.code == CANVAS_CMD_IMPORT) got.push_back({c.code, c.text});
    // The project goes into the untouched canvas, the drawing is imported into the same document.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{CANVAS_CMD_OPEN, tmp / "a.vlp"},
                                                             {CANVAS_CMD_IMPORT, tmp / "b.dxf"}}));
    // The project is opened into the first instance's existing view, handle h.
    for (const auto& c : firstHost.Of("Exec")) {
        if (c.code == CANVAS_CMD_OPEN) {
            EXPECT_EQ(c.handle, h);
        }
    }
    // The missing file is named by the first instance, as a first start names it.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(tmp / "missing.plt"), std::string::npos) << boxes.texts[0];

    // A later instance without files only brings the first one forward.
    firstHost.calls.clear();
    CTavloApp third(InstanceNames{names.path()});
    done = false;
    std::thread t3([&] {
        started = third.InitInstance({}, tmp.path());
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    t3.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(started);
    for (const auto& c : firstHost.Of("Exec")) {
        EXPECT_NE(c.code, CANVAS_CMD_OPEN);
        EXPECT_NE(c.code, CANVAS_CMD_IMPORT);
    }
    first.ExitInstance();
}

TEST_F(WindowTest, EachShortcutIsRegisteredOnce) {
    // Two shortcuts on one key are ambiguous in Qt and neither would fire.
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    std::vector<QString> keys;
    for (QShortcut* sc : frame.findChildren<QShortcut*>()) keys.push_back(sc->key().toString());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), QKeySequence("Ctrl+N").toString()), 1);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), QKeySequence("Ctrl+S").toString()), 1);
    // The shortcut count equals the count of distinct accelerators, so each accelerator got
    // exactly one shortcut.
    EXPECT_EQ(keys.size(), UniqueAccelerators().size());
}

TEST_F(WindowTest, StartsWithoutQtWarnings) {
    // Static so that the captureless lambda, which must convert to a plain handler function, can
    // reach it.
    static std::vector<QString> warnings;
    warnings.clear();
    QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            // Only warnings containing "Negative sizes" are collected; all other messages are
            // swallowed while this handler is installed.
            if (type == QtWarningMsg && m.contains("Negative sizes")) warnings.push_back(m);
        });
    {
        CMainFrame frame(app, "/x/Vorlenta");
        ASSERT_TRUE(frame.Create());
        frame.show();
        QApplication::processEvents();
    }
    // The previous handler is restored before the check so that later tests log as usual.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.empty()) << warnings.front().toStdString();
}

// The program folder here holds no Doc/Course.pdf, so the help command shows one box naming that
// path.
TEST_F(WindowTest, HelpWithoutTheCourseSaysSo) {
    vltest::MessageBoxRecorder boxes;
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    frame.RunCommand(IDC_HELP_DOC);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Doc/Course.pdf"), std::string::npos) << boxes.texts[0];
}

TEST_F(WindowTest, DroppedFilesAreOpened) {
    CMainFrame frame(app, "/x/Vorlenta");
    ASSERT_TRUE(frame.Create());
    tmp.Write("drop.dxf", "x");
    // Only the local file is imported; the https URL is skipped.
    frame.OpenDroppedFiles(
        {QUrl::fromLocalFile(QString::fromStdString(tmp / "drop.dxf")), QUrl("https://x.invalid/a.dxf")});
    ASSERT_EQ(frame.Views().size(), 1u);  // no document was open: a new one takes the drawing
    auto imports = host.Of("Exec");
    // Keeps only the import calls, dropping the document's other Exec calls.
    std::erase_if(imports, [](const HostCall& c) { return c.code != CANVAS_CMD_IMPORT; });
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0].text, tmp / "drop.dxf");
}
