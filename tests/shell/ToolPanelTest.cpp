// The tool option panels over the recording host: the right pane's layout, which panel each tool
// shows and where, the values they take, refuse, send and keep across a restart, and the framed
// edit's margins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "ShellFixture.h"
#include "common/qt/FrameEdit.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TavloView.h"
#include "shell/ToolPanels.h"
#include "shell/core/AppState.h"
#include "shell/core/ShellIds.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// The fixture builds on the shell fixture's app and recording host. It adds a main frame that only
// some tests start.
class PanelTest : public ShellTest {
protected:
    void TearDown() override {
        // The frame is released before the base teardown, so it goes while the app and host it was
        // built over are still in place.
        frame.reset();
        ShellTest::TearDown();
    }
    // A shown frame with one document.
    CMainFrame& Start() {
        frame = std::make_unique<CMainFrame>(app, "/opt/vorlenta/Vorlenta");
        // EXPECT rather than ASSERT, so a failed Create is reported but the document is still
        // made.
        EXPECT_TRUE(frame->Create());
        frame->CreateDocument();
        frame->show();
        return *frame;
    }
    intptr_t Handle() const { return reinterpret_cast<intptr_t>(frame->ActiveTavloView()->Core().Handle()); }
    // The active view's top-left corner in frame coordinates, which is where a shown tool panel is
    // expected to sit.
    QPoint ViewCorner() const { return frame->ActiveTavloView()->mapTo(frame.get(), QPoint(0, 0)); }
    // The edit loses the focus.
    static void Leave(QWidget* edit) {
        // A focus-out sent straight to the edit makes it commit its text without moving the real
        // focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    // Returns the value of every recorded "Exec" call with this code, in call order. Clearing
    // host.calls before an action limits the result to that action.
    std::vector<int> Sent(int cmd) const {
        std::vector<int> out;
        for (const HostCall& c : host.Of("Exec"))
            if (c.code == cmd) out.push_back(c.value);
        return out;
    }
    // Same as Sent, but for the real argument and any operation name, such as "Exec" or "Static".
    std::vector<double> SentReal(const std::string& op, int code) const {
        std::vector<double> out;
        for (const HostCall& c : host.Of(op))
            if (c.code == code) out.push_back(c.real);
        return out;
    }

    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

// Variant 0 on a 270×900 pane puts the layer panel over the top 510 rows (900−390), the device
// panel over the bottom 390 and the gallery over the full height. Variant 1 on 280×900 puts the
// layer panel at y 590 (900−310), 180 high so it ends at 770, with the device panel filling
// 770–900 and the gallery the top 570 (900−330).
TEST(RightPane, PanelsSitByTheEditionVariant) {
    struct Case {
        int variant;
        QRect layer, device, gallery;
    } cases[] = {
        {0, {0, 0, 270, 900 - 390}, {0, 900 - 390, 270, 390}, {0, 0, 270, 900}},
        {1, {0, 900 - 310, 280, 180}, {0, 900 - 130, 280, 130}, {0, 0, 280, 900 - 330}},
    };
    for (const Case& c : cases) {
        CDlgPanel pane(c.variant);
        pane.layerPanel = new QWidget(&pane);
        pane.devicePanel = new QWidget(&pane);
        pane.galleryPanel = new QWidget(&pane);
        // The width comes from each case's layer rect, so each variant is laid out at its own
        // width, while the height stays 900.
        pane.resize(c.layer.width(), 900);
        pane.DoLayout();
        EXPECT_EQ(pane.layerPanel->geometry(), c.layer) << c.variant;
        EXPECT_EQ(pane.devicePanel->geometry(), c.device) << c.variant;
        EXPECT_EQ(pane.galleryPanel->geometry(), c.gallery) << c.variant;
    }
}

TEST_F(PanelTest, EachToolShowsItsPanelAtTheViewCorner) {
    Start();
    struct Case {
        int tool;
        PanelKind shown;
    } cases[] = {
        {TOOL_TYPE_ISOGON, PanelKind::Polygon}, {TOOL_TYPE_ROUND_CORNER, PanelKind::RoundRect},
        {TOOL_TYPE_ERASER, PanelKind::Eraser},  {TOOL_TYPE_GAP, PanelKind::Eraser},
        {TOOL_TYPE_LINE, PanelKind::Line},      {TOOL_TYPE_CONNECT, PanelKind::Line},
        {TOOL_TYPE_BEZIER, PanelKind::None},    {TOOL_TYPE_SELECT, PanelKind::None},
    };
    for (const Case& c : cases) {
        // Showing another panel first means each case also checks that switching tools hides the
        // panel already shown.
        frame->ShowToolPanel(TOOL_TYPE_ISOGON);  // something else shown first
        frame->ShowToolPanel(c.tool);
        // Every panel kind is checked: only the expected one is visible, and for PanelKind::None
        // all of them are hidden.
        for (int k = 0; k < kPanelCount; ++k) {
            CToolPanel* panel = frame->ToolPanel(PanelKind(k));
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->isVisible(), PanelKind(k) == c.shown) << c.tool << " panel " << k;
            if (panel->isVisible()) {
                EXPECT_EQ(panel->pos(), ViewCorner()) << c.tool;
            }
        }
    }
    // Esc in the view hides the panel.
    frame->ShowToolPanel(TOOL_TYPE_LINE);
    // The key goes to the view's drawing surface, not to the panel or the frame.
    QTest::keyClick(frame->ActiveTavloView()->Surface(), Qt::Key_Escape);
    EXPECT_FALSE(frame->ToolPanel(PanelKind::Line)->isVisible());
}

TEST_F(PanelTest, PolygonSidesAreCheckedSentAndSentAgainOnlyWhenShownAgain) {
    Start();
    auto* polygon = static_cast<CDlgPanelPolygon*>(frame->ToolPanel(PanelKind::Polygon));
    // Only calls made from here on are counted, so the count starts with the mode change.
    host.calls.clear();
    frame->RunCommand(ID_MODE_ISOGON);
    EXPECT_EQ(Sent(CANVAS_CMD_SET_POLYGON_SIDES), std::vector<int>{3});  // shown: the count goes out
    frame->RunCommand(ID_MODE_ISOGON);
    EXPECT_EQ(Sent(CANVAS_CMD_SET_POLYGON_SIDES).size(), 1u);  // already visible: nothing again

    struct Case {
        const char* typed;
        unsigned kept;
    } cases[] = {{"2", 3}, {"1000", 1000}, {"1001", 1000}, {"", 1000}, {"abc", 1000}, {"7", 7}};
    for (const Case& c : cases) {
        host.calls.clear();
        polygon->Edit()->setText(c.typed);
        Leave(polygon->Edit());
        EXPECT_EQ(polygon->Sides(), c.kept) << c.typed;
        // A refused entry is overwritten with the kept value; typing "1001", for example, leaves
        // "1000" in the edit.
        EXPECT_EQ(polygon->Edit()->text(),
                  c.typed == std::to_string(c.kept) ? c.typed : QString::number(c.kept))
            << c.typed;
        // A value is sent only when the typed text is exactly the kept number, so "1000" sends
        // 1000 while "1001" and "" send nothing.
        const bool taken = std::to_string(c.kept) == c.typed;
        EXPECT_EQ(Sent(CANVAS_CMD_SET_POLYGON_SIDES),
                  taken ? std::vector<int>{int(c.kept)} : std::vector<int>{})
            << c.typed;
    }
    // The last accepted count, 7, is in the profile; 0 is only the fallback if the key is missing.
    EXPECT_EQ(GetProfileInt("APP_PANEL_POLYGON", "COUNT", 0), 7);
}

TEST_F(PanelTest, ValuesComeBackAfterARestart) {
    Start();
    auto* radius = static_cast<CDlgPanelRoundRect*>(frame->ToolPanel(PanelKind::RoundRect));
    frame->ShowToolPanel(TOOL_TYPE_ROUND_CORNER);
    radius->Edit()->setText("0.29");
    QTest::keyClick(radius->Edit(), Qt::Key_Return);
    // Return commits the radius as an "Exec" call carrying the real value.
    EXPECT_EQ(SentReal("Exec", CANVAS_CMD_SET_CORNER_RADIUS).back(), 0.29);
    radius->Edit()->setText("0.05");  // below 0.1: refused
    Leave(radius->Edit());
    EXPECT_EQ(radius->Radius(), 0.29);

    frame->ShowToolPanel(TOOL_TYPE_GAP);
    auto* eraser = static_cast<CDlgPanelEraser*>(frame->ToolPanel(PanelKind::Eraser));
    // The second radio selects the gap tool, which is the mode that enables the width edit.
    eraser->Radio(1)->click();
    eraser->Edit()->setText("0.25");
    QTest::keyClick(eraser->Edit(), Qt::Key_Return);
    // The gap width is sent through the "Static" operation rather than "Exec".
    EXPECT_EQ(SentReal("Static", STATIC_CMD_SET_GAP_WIDTH).back(), 0.25);
    {
        // A width over 10 mm is not taken, and the operator is told so.
        vltest::MessageBoxRecorder boxes;
        eraser->Edit()->setText("12");
        QTest::keyClick(eraser->Edit(), Qt::Key_Return);
        EXPECT_EQ(eraser->Width(), 0.25);
        EXPECT_EQ(eraser->Edit()->text(), "0.25");
        ASSERT_EQ(boxes.texts.size(), 1u);
        // Only the flag bits under mask 0xF0 are compared with the warning icon value.
        EXPECT_EQ(boxes.flags.back() & 0xF0u, static_cast<unsigned>(vl::MB_ICONWARNING));
    }
    auto* line = static_cast<CDlgPanelLine*>(frame->ToolPanel(PanelKind::Line));
    frame->ShowToolPanel(TOOL_TYPE_LINE);
    line->Radio(1)->click();

    // A new run: the application reads the choices again and hands the canvas the gap width.
    frame.reset();
    // The app's fields are set away from the saved choices, so the new run can only see 1 and the
    // gap width again by reading them back from the profile.
    app.eraserChoice = 0, app.gapWidth = 1.0, app.lineChoice = 0;
    host.calls.clear();
    Start();
    EXPECT_EQ(static_cast<CDlgPanelRoundRect*>(frame->ToolPanel(PanelKind::RoundRect))->Radius(), 0.29);
    eraser = static_cast<CDlgPanelEraser*>(frame->ToolPanel(PanelKind::Eraser));
    EXPECT_EQ(eraser->Mode(), 1);
    EXPECT_TRUE(eraser->Radio(1)->isChecked());
    EXPECT_TRUE(eraser->Edit()->isEnabled());
    // The stored 0.25 comes back as 0.3.
    EXPECT_DOUBLE_EQ(eraser->Width(), 0.3);  // tenths are kept, rounded
    ASSERT_FALSE(SentReal("Static", STATIC_CMD_SET_GAP_WIDTH).empty());
    // The first gap-width call of the new run carries the value read back.
    EXPECT_DOUBLE_EQ(SentReal("Static", STATIC_CMD_SET_GAP_WIDTH).front(), 0.3);
    EXPECT_EQ(static_cast<CDlgPanelLine*>(frame->ToolPanel(PanelKind::Line))->Mode(), 1);
    EXPECT_EQ(app.lineChoice, 1);
}

TEST_F(PanelTest, RadioButtonsPickTheTool) {
    Start();
    frame->ShowToolPanel(TOOL_TYPE_ERASER);
    auto* eraser = static_cast<CDlgPanelEraser*>(frame->ToolPanel(PanelKind::Eraser));
    auto* line = static_cast<CDlgPanelLine*>(frame->ToolPanel(PanelKind::Line));
    struct Case {
        QRadioButton* radio;
        int tool;
        PanelKind shown;
        bool widthEnabled;
    } cases[] = {
        {eraser->Radio(1), TOOL_TYPE_GAP, PanelKind::Eraser, true},
        {eraser->Radio(0), TOOL_TYPE_ERASER, PanelKind::Eraser, false},
        {line->Radio(1), TOOL_TYPE_CONNECT, PanelKind::Line, false},
        {line->Radio(0), TOOL_TYPE_LINE, PanelKind::Line, false},
    };
    for (const Case& c : cases) {
        // The matching panel is shown before each click, so the click starts from that panel being
        // visible.
        frame->ShowToolPanel(c.shown == PanelKind::Line ? TOOL_TYPE_LINE : TOOL_TYPE_ERASER);
        host.calls.clear();
        c.radio->click();
        EXPECT_EQ(Sent(CANVAS_CMD_SET_TOOL), std::vector<int>{c.tool}) << c.tool;
        EXPECT_TRUE(frame->ToolPanel(c.shown)->isVisible()) << c.tool;
        EXPECT_EQ(frame->ToolPanel(c.shown)->pos(), ViewCorner()) << c.tool;
        // The width edit is enabled only while the gap tool is picked; the other three radios
        // leave it disabled.
        EXPECT_EQ(eraser->Edit()->isEnabled(), c.widthEnabled) << c.tool;
        if (c.shown == PanelKind::Eraser) {
            EXPECT_EQ(SentReal("Static", STATIC_CMD_SET_GAP_WIDTH).size(), 1u);  // the width goes first
        }
    }
}

TEST(FrameEdit, TextLineSitsCentredWithWidthMargins) {
    struct Case {
        QSize window, client;
        int text;
        QMargins margins;
    } cases[] = {
        {{100, 26}, {98, 24}, 16, {2, 4, 2, 4}},  // 4 above and below
        {{104, 30}, {96, 26}, 16, {5, 5, 5, 5}},  // left and right from the widths
        {{100, 20}, {98, 18}, 16, {2, 1, 2, 1}},  // odd remainder truncates
        {{100, 14}, {98, 12}, 16, {2, 0, 2, 0}},  // a line taller than the client: no margin
    };
    // Top and bottom are half of the client height minus the text line, e.g. (24−16)/2=4 and
    // (18−16)/2=1, and 0 when 12<16. Left and right come out one more than half the width
    // difference: (100−98)/2+1=2 and (104−96)/2+1=5.
    for (const Case& c : cases)
        EXPECT_EQ(CFrameEdit::Margins(c.window, c.client, c.text), c.margins) << c.window.width();
}
