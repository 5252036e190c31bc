// The view window offscreen: Qt input becomes the canvas's codes, pictures are shown, scroll bars
// follow the scroll square and drive the canvas, timers and notices reach their handlers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <string>
#include <vector>

#include "canvas/view/CanvasViewWidget.h"

using namespace canvas;

namespace {

// Records every call the view makes on its document.
class RecordingCanvas : public CCanvasApi {
public:
    // One record per call the view makes. `what` names the entry point, and a to d hold its
    // arguments in order; any argument the entry point lacks stays 0.
    struct Call {
        std::string what;
        int a = 0, b = 0, c = 0, d = 0;
    };
    // Records are kept in arrival order. The fixture clears them after setup, so each test sees
    // only the calls its own input caused.
    std::vector<Call> calls;
    // Set only through SetWnd. The tests expect it to equal the widget after SetCanvas and to be
    // null again after SetCanvas(nullptr).
    ICanvasView* view = nullptr;

    void SetWnd(ICanvasView* v) override { view = v; }
    void OnMouse(int kind, UINT flags, int x, int y) override {
        calls.push_back({"mouse", kind, static_cast<int>(flags), x, y});
    }
    void OnVScroll(UINT code, UINT pos, void*) override { calls.push_back({"vscroll", int(code), int(pos)}); }
    void OnHScroll(UINT code, UINT pos, void*) override { calls.push_back({"hscroll", int(code), int(pos)}); }
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override {
        calls.push_back({"wheel", static_cast<int>(flags), delta, x, y});
        return TRUE;
    }
    void ScrollView(BOOL h, UINT type, int pos) override {
        calls.push_back({"scrollview", h, int(type), pos});
    }
    int OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        calls.push_back({"keydown", int(key), int(repeat), int(flags)});
        return 0;
    }
    int OnKeyUp(UINT key, UINT, UINT) override {
        calls.push_back({"keyup", int(key)});
        return 0;
    }
    void ExecCommand(int cmd, void* data) override {
        // Only the timer command's data is read, as an int. Every other command records b as 0
        // because its data's type is not known here.
        calls.push_back({"cmd", cmd, data && cmd == CANVAS_CMD_ON_TIMER ? *static_cast<int*>(data) : 0});
    }
    BOOL IsCommandEnabled(int) override { return TRUE; }
    std::string GetName() override { return "Untitled"; }
    void SetName(const std::string&) override {}

    // Walks from the newest record backwards, so a kind recorded several times yields its latest
    // call. Returns null when there is none, which is why first lookups are guarded with
    // ASSERT_NE.
    const Call* Last(const std::string& what) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == what) return &*it;
        return nullptr;
    }
};

class ViewWidget : public ::testing::Test {
protected:
    // The lambda is the widget's notice handler. It records each message and code and returns 7,
    // which NoticesTimersAndRedraws expects back from Send. It captures this, so it relies on
    // notices existing before the widget.
    ViewWidget()
        : widget([this](UINT msg, WPARAM code, LPARAM) -> LRESULT {
              notices.push_back({msg, code});
              return 7;
          }) {
        widget.resize(640, 480);
        widget.SetCanvas(&doc);
        widget.show();
        // Lets the show and layout events run before the record is cleared. Calls caused by the
        // first display therefore never reach a test's expectations.
        QApplication::processEvents();
        doc.calls.clear();
    }
    // Declaration order matters: doc and notices are built before widget and destroyed after it,
    // so the widget's canvas and handler outlive it.
    RecordingCanvas doc;
    std::vector<std::pair<UINT, WPARAM>> notices;
    CCanvasViewWidget widget;
};

// VirtualKeyOf turns a Qt key into the canvas's key number. Each case is checked independently,
// and a key with no mapping, like Key_unknown, gives 0.
TEST(ViewKeys, VirtualKeyCodes) {
    struct Case {
        int qt;
        UINT vk;
    } cases[] = {{Qt::Key_Escape, 27},  {Qt::Key_Left, 37},   {Qt::Key_Up, 38},     {Qt::Key_Right, 39},
                 {Qt::Key_Down, 40},    {Qt::Key_Delete, 46}, {Qt::Key_Return, 13}, {Qt::Key_A, 65},
                 {Qt::Key_Z, 90},       {Qt::Key_5, 53},      {Qt::Key_F1, 112},    {Qt::Key_Shift, 16},
                 {Qt::Key_Control, 17}, {Qt::Key_Space, 32},  {Qt::Key_unknown, 0}};
    // Streaming c.qt names the failing Qt key in the test output.
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.qt), c.vk) << c.qt;
    // Function keys up to F24; digits and operators of the keypad have their own codes.
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // The same Qt key can map to two numbers depending on the keypad modifier. For example,
    // Key_Minus gives 0xBD alone but 0x6D with KeypadModifier. Shift leaves a letter unchanged:
    // Key_A with Shift is still 65.
    struct ModCase {
        int qt;
        Qt::KeyboardModifiers mods;
        UINT vk;
    } withMods[] = {
        {Qt::Key_F12, {}, 0x7B},       {Qt::Key_F13, {}, 0x7C},     {Qt::Key_F24, {}, 0x87},
        {Qt::Key_0, pad, 0x60},        {Qt::Key_9, pad, 0x69},      {Qt::Key_Minus, {}, 0xBD},
        {Qt::Key_Minus, pad, 0x6D},    {Qt::Key_Plus, {}, 0xBB},    {Qt::Key_Plus, pad, 0x6B},
        {Qt::Key_Asterisk, pad, 0x6A}, {Qt::Key_Slash, {}, 0xBF},   {Qt::Key_Slash, pad, 0x6F},
        {Qt::Key_Period, {}, 0xBE},    {Qt::Key_Period, pad, 0x6E}, {Qt::Key_Enter, pad, 13},
        {Qt::Key_Equal, {}, 0xBB},     {Qt::Key_Comma, {}, 0xBC},   {Qt::Key_A, Qt::ShiftModifier, 65}};
    for (const ModCase& c : withMods) EXPECT_EQ(VirtualKeyOf(c.qt, c.mods), c.vk) << c.qt << " " << c.mods;
    // MouseFlagsOf ORs one MK_ bit per held button and per modifier. Two buttons plus Control
    // therefore give three bits.
    EXPECT_EQ(MouseFlagsOf(Qt::LeftButton, Qt::ShiftModifier), MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(MouseFlagsOf(Qt::RightButton | Qt::MiddleButton, Qt::ControlModifier),
              MK_RBUTTON | MK_MBUTTON | MK_CONTROL);
}

// SetCanvas hands the widget to the canvas through SetWnd, so the recorded view is the widget
// itself.
TEST_F(ViewWidget, ClientAndSetWnd) {
    EXPECT_EQ(doc.view, &widget);
    // The client width is the drawing surface's width, not the whole widget's 640.
    RECT c = widget.GetClientRect();
    EXPECT_EQ(c.right, widget.Surface()->width());
    EXPECT_LT(c.right, 640);  // the vertical bar takes its share
    // The screen rect covers the same area as the client rect, with its position in screen
    // coordinates, so only its width is compared.
    RECT s = widget.GetScreenRect();
    EXPECT_EQ(s.right - s.left, c.right);
}

// Every Qt mouse event on the surface reaches OnMouse as a kind, a flag set and surface-local x
// and y.
TEST_F(ViewWidget, MouseBecomesCanvasEvents) {
    QWidget* s = widget.Surface();
    QTest::mousePress(s, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 40));
    const auto* press = doc.Last("mouse");
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->a, MOUSE_LBUTTON_DOWN);
    // The press flags carry the pressed button and Shift. The release at 132 carries 0, since
    // after it no button is down and no modifier is held.
    EXPECT_EQ(press->b, static_cast<int>(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(press->c, 30);
    EXPECT_EQ(press->d, 40);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, QPoint(31, 41));
    EXPECT_EQ(doc.Last("mouse")->a, MOUSE_LBUTTON_UP);
    EXPECT_EQ(doc.Last("mouse")->b, 0);
    // A Qt double click arrives among several mouse calls, so the whole record is searched instead
    // of only the last mouse entry.
    QTest::mouseDClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    bool dbl = false;
    for (const auto& c : doc.calls) dbl |= c.what == "mouse" && c.a == MOUSE_LBUTTON_DBLCLK;
    EXPECT_TRUE(dbl);
    QTest::mousePress(s, Qt::RightButton, Qt::ControlModifier, QPoint(7, 8));
    EXPECT_EQ(doc.Last("mouse")->a, MOUSE_RBUTTON_DOWN);
    UINT flags = static_cast<UINT>(doc.Last("mouse")->b);
    // Only these three bits are compared, so any other bit the flags may hold does not affect the
    // check.
    EXPECT_EQ(flags & (MK_RBUTTON | MK_CONTROL | MK_SHIFT), MK_RBUTTON | MK_CONTROL);
    QTest::mouseRelease(s, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_EQ(doc.Last("mouse")->a, MOUSE_RBUTTON_UP);
    QTest::mouseMove(s, QPoint(100, 120));
    EXPECT_EQ(doc.Last("mouse")->a, MOUSE_MOVE);
    EXPECT_EQ(doc.Last("mouse")->c, 100);
}

TEST_F(ViewWidget, WheelAndKeys) {
    QWidget* s = widget.Surface();
    QPoint local(50, 60);
    // The expected wheel coordinates come from the same local-to-global mapping the event carries.
    // The canvas gets screen positions and the raw delta, for example 120 and then -240.
    QPoint global = s->mapToGlobal(local);
    QWheelEvent up(local, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    QApplication::sendEvent(s, &up);
    const auto* w = doc.Last("wheel");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->b, 120);
    EXPECT_EQ(w->c, global.x());  // screen coordinates
    EXPECT_EQ(w->d, global.y());
    QWheelEvent down(local, global, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(s, &down);
    EXPECT_EQ(doc.Last("wheel")->b, -240);

    QTest::keyPress(s, Qt::Key_Left);
    EXPECT_EQ(doc.Last("keydown")->a, 37);
    QTest::keyRelease(s, Qt::Key_Left);
    EXPECT_EQ(doc.Last("keyup")->a, 37);
    QTest::keyPress(s, Qt::Key_Escape);
    EXPECT_EQ(doc.Last("keydown")->a, 27);
    QTest::keyPress(s, Qt::Key_Tab);  // stays with the canvas
    EXPECT_EQ(doc.Last("keydown")->a, 9);
}

// A key's release that Qt did not mark as an auto-repeat waits for the next input: a press of the
// same key at the release's time is the second half of an auto-repeat (a press of a key already
// down, no release), anything else but a move without buttons comes after the release.
TEST_F(ViewWidget, AReleaseAndAPressOfAKeyAtOneTimeAreAnAutoRepeat) {
    // Focus is given first so the key events sent below reach the surface.
    QWidget* s = widget.Surface();
    s->setFocus();
    // The helper sets each timestamp explicitly. Whether a release waits or is delivered depends
    // on comparing it with the next press's time.
    auto key = [s](QEvent::Type type, int qtKey, quint64 time) {
        QKeyEvent e(type, qtKey, Qt::NoModifier);
        e.setTimestamp(time);
        QApplication::sendEvent(s, &e);
    };
    // Every mouse event is sent at (40, 30). The `buttons` argument decides whether a move counts
    // as a drag (LeftButton held) or a plain move (none).
    auto mouse = [s](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at(40, 30);
        QMouseEvent e(type, at, s->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(s, &e);
    };
    // Renders the record as "what a; ", and for keydown also the flags. For example, a plain press
    // of Right gives "keydown 39 0; ".
    auto shown = [this] {
        std::string out;
        for (const auto& c : doc.calls)
            out += c.what + " " + std::to_string(c.a) +
                   (c.what == "keydown" ? " " + std::to_string(c.c) : "") + "; ";
        return out;
    };
    // Each case names what follows the release and gives the expected record after it. Only a
    // Right press stamped 500, the release's time, turns the pair into a press with nonzero flags
    // and no keyup.
    const struct {
        const char* name;
        std::function<void()> next;
        std::string calls;  // after the release
    } kCases[] = {
        {"the key at the release's time", [&] { key(QEvent::KeyPress, Qt::Key_Right, 500); },
         "keydown 39 16384; "},
        {"the key later", [&] { key(QEvent::KeyPress, Qt::Key_Right, 580); }, "keyup 39; keydown 39 0; "},
        {"another key at the release's time", [&] { key(QEvent::KeyPress, Qt::Key_Control, 500); },
         "keyup 39; keydown 17 0; "},
        {"another key's release", [&] { key(QEvent::KeyRelease, Qt::Key_Up, 520); }, "keyup 39; "},
        // A move without buttons (a hand resting on the mouse) lets the release wait on.
        {"the mouse moving", [&] { mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton); }, "mouse 3; "},
        {"the mouse moving, then the key at the release's time",
         [&] {
             mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
             key(QEvent::KeyPress, Qt::Key_Right, 500);
         },
         "mouse 3; keydown 39 16384; "},
        {"the mouse moving, then the key later",
         [&] {
             mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
             key(QEvent::KeyPress, Qt::Key_Right, 580);
         },
         "mouse 3; keyup 39; keydown 39 0; "},
        {"a drag", [&] { mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton); }, "keyup 39; mouse 3; "},
        {"a click",
         [&] {
             mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
             mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
         },
         "keyup 39; mouse 0; mouse 1; "},
        {"the wheel",
         [&] {
             QWheelEvent w(QPoint(5, 5), s->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(s, &w);
         },
         "keyup 39; wheel 0; "},
        {"the focus leaving", [&] { s->clearFocus(); }, "keyup 39; "},
    };
    // Every case starts the same way: Right pressed at 400, the record cleared, then the release
    // at 500, which must record nothing yet.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        s->setFocus();
        key(QEvent::KeyPress, Qt::Key_Right, 400);
        doc.calls.clear();
        key(QEvent::KeyRelease, Qt::Key_Right, 500);
        EXPECT_TRUE(doc.calls.empty());
        c.next();
        EXPECT_EQ(shown(), c.calls);
        // The two releases stamped 0 end whatever this case left pending or held, so the next case
        // starts from a clean state.
        key(QEvent::KeyRelease, Qt::Key_Right, 0);  // made by a program: at once
        key(QEvent::KeyRelease, Qt::Key_Up, 0);
    }
}

// Present takes 32-bit pixels with a stride of w * 4 bytes per row; here every pixel is one
// colour.
TEST_F(ViewWidget, PictureScrollBarsAndMarks) {
    int w = widget.Surface()->width(), h = widget.Surface()->height();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xFF112233u);
    widget.Present(pixels.data(), w, h, w * 4);
    QImage shot = widget.Surface()->grab().toImage();
    // ORing in 0xFF000000 ignores the alpha byte, so only the colour is compared.
    EXPECT_EQ(shot.pixel(w / 2, h / 2) | 0xFF000000u, 0xFF112233u);

    // The marks draw the column at x 200 and the row at y 150 with each channel inverted: 0x11,
    // 0x22, 0x33 become 0xEE, 0xDD, 0xCC. Pixel 201 keeps the picture's colour, so the column is
    // one pixel wide.
    widget.ShowRulerMarks(200, 150);
    shot = widget.Surface()->grab().toImage();
    EXPECT_EQ(shot.pixel(200, 10) | 0xFF000000u, 0xFFEEDDCCu);  // inverted
    EXPECT_EQ(shot.pixel(10, 150) | 0xFF000000u, 0xFFEEDDCCu);
    EXPECT_EQ(shot.pixel(201, 10) | 0xFF000000u, 0xFF112233u);
    widget.Present(pixels.data(), w, h, w * 4);  // a new picture drops the marks
    shot = widget.Surface()->grab().toImage();
    EXPECT_EQ(shot.pixel(200, 10) | 0xFF000000u, 0xFF112233u);

    // With 100000 as the square's size, each bar's maximum is that size less the visible side:
    // 100000 - h vertically and 100000 - w horizontally. The horizontal page step is the visible
    // width.
    widget.SetScrollSquare(100000, 40000, 30000);
    EXPECT_EQ(widget.VerticalBar()->maximum(), 100000 - h);
    EXPECT_EQ(widget.VerticalBar()->value(), 30000);
    EXPECT_EQ(widget.HorizontalBar()->maximum(), 100000 - w);
    EXPECT_EQ(widget.HorizontalBar()->pageStep(), w);
    EXPECT_TRUE(doc.calls.empty());  // setting the bars tells the canvas nothing

    // Bar actions reach the canvas as scroll calls with the codes the test expects: 1 for a single
    // step down, 2 for a page step back, and 5 with the slider position for a move. Moving to the
    // maximum calls ScrollView with h TRUE and type 1.
    widget.VerticalBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(doc.Last("vscroll")->a, 1);
    widget.HorizontalBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(doc.Last("hscroll")->a, 2);
    widget.VerticalBar()->setSliderPosition(12345);
    widget.VerticalBar()->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_EQ(doc.Last("vscroll")->a, 5);
    EXPECT_EQ(doc.Last("vscroll")->b, 12345);
    widget.HorizontalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(doc.Last("scrollview")->a, TRUE);
    EXPECT_EQ(doc.Last("scrollview")->b, 1);
}

// A window built on the view: records its hooks.
class HookedView : public CCanvasViewWidget {
public:
    // Hook names are recorded in call order, so each test can compare the whole sequence.
    std::vector<std::string> hooks;

protected:
    void KeyPressed(UINT vk) override { hooks.push_back("key " + std::to_string(vk)); }
    void RightClicked(const QPoint& p) override {
        hooks.push_back("right " + std::to_string(p.x()) + "," + std::to_string(p.y()));
    }
    void MenuKeyPressed(const QPoint&) override { hooks.push_back("menu"); }
    void FocusEntered() override { hooks.push_back("focus"); }
};

// This runs without the fixture, so the first paint can be observed from a hidden widget.
TEST(ViewHooks, RightClicksMenuKeyFocusAndFirstPaint) {
    RecordingCanvas doc;
    HookedView view;
    view.resize(300, 200);
    view.SetCanvas(&doc);
    view.Invalidate(true);  // before the first paint: the paint draws by itself
    QApplication::processEvents();
    // An Invalidate before the window is shown reaches the canvas as no call at all. After
    // showing, the redraw count must be exactly one, so the early request does not add a second
    // redraw.
    EXPECT_TRUE(doc.calls.empty());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
    int redraws = 0;
    for (const auto& c : doc.calls) redraws += c.what == "cmd" && c.a == CANVAS_CMD_REDRAW;
    EXPECT_EQ(redraws, 1);

    QWidget* s = view.Surface();
    // Clearing the focus means the first click must raise FocusEntered, and the expected list
    // shows it before the right-click hook.
    s->clearFocus();
    view.hooks.clear();
    // Only the right click at (10, 20) yields a right hook. The press and release at different
    // points yield none, and the left click adds nothing because focus is already held.
    QTest::mouseClick(s, Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mousePress(s, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseRelease(s, Qt::RightButton, Qt::NoModifier, QPoint(40, 30));  // moved: no click
    QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(5, 5), s->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(s, &menu);
    QTest::keyClick(s, Qt::Key_Escape);
    // A click takes the focus first.
    EXPECT_EQ(view.hooks, (std::vector<std::string>{"focus", "right 10,20", "menu", "key 27"}));
    s->clearFocus();
    view.hooks.clear();
    // Focusing the view runs FocusEntered once and passes the focus on to the surface.
    view.setFocus();
    EXPECT_EQ(view.hooks, std::vector<std::string>{"focus"});
    EXPECT_EQ(QApplication::focusWidget(), s);  // the view's focus is its surface's

    // Buttons the canvas has no events for reach it as nothing.
    doc.calls.clear();
    // Middle and back clicks are checked only by the record staying empty.
    QTest::mouseClick(s, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseClick(s, Qt::BackButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_TRUE(doc.calls.empty());
}

// Send passes its code through to the notice handler and returns the handler's result, 7.
TEST_F(ViewWidget, NoticesTimersAndRedraws) {
    EXPECT_EQ(widget.Send(1324, 4, 0), 7);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].second, 4u);
    // The timer is tracked by its id: IsTimerRunning is true between SetTimer and KillTimer.
    widget.SetTimer(1001, 60000);
    EXPECT_TRUE(widget.IsTimerRunning(1001));
    widget.KillTimer(1001);
    EXPECT_FALSE(widget.IsTimerRunning(1001));
    // Several invalidations ask for one redraw.
    widget.Invalidate(true);
    widget.Invalidate(false);
    QApplication::processEvents();
    int redraws = 0;
    for (const auto& c : doc.calls) redraws += c.what == "cmd" && c.a == CANVAS_CMD_REDRAW;
    EXPECT_EQ(redraws, 1);
    // Detaching the canvas clears its view through SetWnd(nullptr).
    widget.SetCanvas(nullptr);
    EXPECT_EQ(doc.view, nullptr);
}

}  // namespace
