// The tools in the view window offscreen: a real document, the Qt painter and the real InkPanel,
// driven with QTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/services/ViewTimers.h"
#include "canvas/core/view/FrameRenderer.h"
#include "canvas/view/CanvasViewWidget.h"
#include "canvas/view/QtCanvasPainter.h"
#include "canvas/view/ToolCursors.h"
#include "outside/shape/Shape.h"
#include "support/NoticeTargets.h"

namespace {

using canvas::CCanvas;
using canvas::Module;

class ToolView : public ::testing::Test {
protected:
    // reals: the build's plug-ins the document loads.
    explicit ToolView(const std::vector<std::string>& reals = {"InkPanel"})
        : folder({}, reals), widget([this](UINT, WPARAM code, LPARAM data) -> LRESULT {
              if (code == NOTICE_SHAPE_RECT && data) shapeRect = *reinterpret_cast<const RectF*>(data);
              return 0;
          }) {
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
        Module().Init(&host, WM_CANVAS_NOTIFY);
        doc = std::make_unique<CCanvas>(canvas::Module());
        widget.resize(800, 600);
        widget.SetCanvas(doc.get());
        widget.show();
        doc->ExecCommand(CANVAS_CMD_FIT_CANVAS_WIDTH, nullptr);
        QApplication::processEvents();
    }
    ~ToolView() override {
        widget.SetCanvas(nullptr);
        doc.reset();
        Module().Exit();
        canvas::SetCanvasPainter(nullptr);
    }
    QWidget* S() { return widget.Surface(); }
    QPoint At(float x, float y) {
        Point p = doc->Viewport().MmToPixelPoint(x, y);
        return QPoint(p.X, p.Y);
    }
    void UseTool(int id) { doc->ExecCommand(CANVAS_CMD_SET_TOOL, &id); }
    // A selected vector shape, made by make, added to the document (one commit).
    template <typename Make>
    void AddSelected(Make make) {
        ShapeListPtr clone = doc->Document().GetShapes()->Clone();
        auto* s = new CShapeVector();
        make(*s);
        s->Select(TRUE);
        clone->Add(ShapePtr(s));
        doc->Document().CommitShapeList(std::move(clone), FALSE);
    }
    void AddSelectedRect(float x, float y, float w, float h) {
        AddSelected([&](CShapeVector& s) { s.SetShapeRect(RectF(x, y, w, h)); });
    }
    void AddSelectedPath(const GraphicsPath& path) {
        AddSelected([&](CShapeVector& s) { s.SetPath(&path); });
    }
    bool IsBlack(QPoint p) { return (widget.Picture().pixel(p) & 0xFFFFFF) == 0; }

    canvastest::HostFolder folder;
    vltest::RecordingTarget host;
    RectF shapeRect;
    canvas::CCanvasViewWidget widget;
    std::unique_ptr<CCanvas> doc;
};

// With the layer plug-in: the colour bar's palette.
class ToolViewWithLayers : public ToolView {
protected:
    ToolViewWithLayers() : ToolView({"InkPanel", "PassBook"}) {}
    void SetLayer(int index) { doc->ExecCommand(CANVAS_CMD_SET_LAYER, &index); }
};

TEST_F(ToolView, RectangleDragLeavesAShapeWithBlackHandles) {
    UseTool(TOOL_TYPE_RECT);
    QPoint a = At(100, 100), b = At(200, 150);
    QTest::mousePress(S(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(S(), (a + b) / 2);
    QTest::mouseMove(S(), b);
    QTest::mouseRelease(S(), Qt::LeftButton, Qt::NoModifier, b);
    ASSERT_EQ(doc->Document().GetShapes()->GetCount(), 1);
    RectF r = doc->Document().GetShapes()->GetShape(0)->GetRect(0);
    canvas::SPixelRect px = doc->Viewport().MmToPixelRect(r.X, r.Y, r.Width, r.Height);
    // The handle cells just outside the corners are filled black (the top-left one lies under
    // the document's marker).
    EXPECT_TRUE(IsBlack(QPoint(px.x + px.width + 3, px.y - 3)));
    EXPECT_TRUE(IsBlack(QPoint(px.x - 3, px.y + px.height + 3)));
    EXPECT_TRUE(IsBlack(QPoint(px.x + px.width + 3, px.y + px.height + 3)));
    EXPECT_FALSE(IsBlack(QPoint(px.x - 9, px.y - 9)));
}

TEST_F(ToolView, MoveDragShowsTheFrameWithoutRepainting) {
    AddSelectedRect(100, 100, 50, 30);
    int steps = doc->Document().GetHistory()->Length();
    QPoint a = At(125, 115);
    QTest::mousePress(S(), Qt::LeftButton, Qt::NoModifier, a);
    const int redraws = doc->Viewport().GetRedrawCount();
    const int overlays = doc->Viewport().GetOverlayCount();
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(S(), a + QPoint(20 * i, 10 * i));
    EXPECT_EQ(doc->Viewport().GetRedrawCount(), redraws);
    EXPECT_EQ(doc->Viewport().GetOverlayCount(), overlays + 5);
    // The presented frame shows the moved rectangle's dotted frame: its corner pixel inverted on
    // the white page.
    canvas::SPixelRect moved =
        doc->Viewport().MmToPixelRect(shapeRect.X, shapeRect.Y, shapeRect.Width, shapeRect.Height);
    EXPECT_GT(shapeRect.X, 100.0f);
    EXPECT_TRUE(IsBlack(QPoint(moved.x, moved.y)));
    QTest::mouseRelease(S(), Qt::LeftButton, Qt::NoModifier, a + QPoint(100, 50));
    EXPECT_EQ(doc->Document().GetHistory()->Length(), steps + 1);
    EXPECT_NEAR(doc->Document().GetShapes()->GetShape(0)->GetRect(0).X, shapeRect.X, 1e-3);
}

TEST_F(ToolView, RightButtonDragScrollsWithoutAnUndoStep) {
    AddSelectedRect(100, 100, 50, 30);
    int steps = doc->Document().GetHistory()->Length();
    int sx = doc->Viewport().GetScrollX(), sy = doc->Viewport().GetScrollY();
    QPoint a(300, 300);
    QTest::mousePress(S(), Qt::RightButton, Qt::NoModifier, a);
    QTest::mouseMove(S(), QPoint(280, 290));
    QTest::mouseMove(S(), QPoint(250, 260));
    QTest::mouseRelease(S(), Qt::RightButton, Qt::NoModifier, QPoint(250, 260));
    EXPECT_EQ(doc->Viewport().GetScrollX(), sx + 50);
    EXPECT_EQ(doc->Viewport().GetScrollY(), sy + 40);
    EXPECT_EQ(doc->Document().GetHistory()->Length(), steps);
    EXPECT_TRUE(doc->Document().GetShapes()->GetShape(0)->IsSelect());
}

// The node tool shows the selected path's anchors as blue dots and its control points as green
// ones; a drag of an anchor is one undo step and the dots follow it.
TEST_F(ToolView, NodeDragChangesThePathInOneStepWithBlueAnchorDots) {
    GraphicsPath path;
    path.AddBezier(100, 100, 130, 60, 170, 60, 200, 100);
    path.AddLine(200, 100, 260, 160);
    AddSelectedPath(path);
    UseTool(TOOL_TYPE_EDIT_NODE);
    QApplication::processEvents();
    auto colour = [this](QPoint p) { return widget.Picture().pixel(p) & 0xFFFFFF; };
    EXPECT_EQ(colour(At(100, 100)), 0x0000FFu);
    EXPECT_EQ(colour(At(260, 160)), 0x0000FFu);
    EXPECT_EQ(colour(At(130, 60)), 0x00FF00u);
    const int steps = doc->Document().GetHistory()->Length();
    QPoint a = At(260, 160), b = At(280, 170);
    QTest::mousePress(S(), Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(S(), (a + b) / 2);
    QTest::mouseMove(S(), b);
    QTest::mouseRelease(S(), Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(doc->Document().GetHistory()->Length(), steps + 1);
    const GraphicsPath* after = doc->Document().GetShapes()->GetShape(0)->GetPath();
    ASSERT_EQ(after->GetPointCount(), 5);
    const double pixel = doc->Viewport().GetZoom();  // mm
    EXPECT_NEAR(after->Points()[4].X, 280, 1.5 * pixel);
    EXPECT_NEAR(after->Points()[4].Y, 170, 1.5 * pixel);
    EXPECT_NEAR(after->Points()[0].X, 100, 1e-4);
    QApplication::processEvents();
    EXPECT_EQ(colour(b), 0x0000FFu);
    EXPECT_NE(colour(a), 0x0000FFu);
    doc->Document().Undo();
    QApplication::processEvents();
    EXPECT_EQ(colour(a), 0x0000FFu);
}

// The nodes stay put during a drag, so its moves may start from the picture of the nodes drawn
// at the press: every move's frame must be the one drawn with all the nodes drawn again, and a
// repaint of the view in the middle of the drag (here after a scroll) must show the nodes where
// they now are.
TEST_F(ToolView, NodeDragFramesAreTheFramesWithTheNodesDrawnAgain) {
    GraphicsPath path;
    path.AddBezier(100, 100, 130, 60, 170, 60, 200, 100);
    path.AddBezier(200, 100, 230, 140, 270, 140, 300, 100);
    path.AddLine(300, 100, 340, 160);
    AddSelectedPath(path);
    UseTool(TOOL_TYPE_EDIT_NODE);
    QApplication::processEvents();
    auto move = [this](QPoint p) { doc->OnMouse(MOUSE_MOVE, 0, p.x(), p.y()); };
    const QPoint a = At(200, 100);
    doc->OnMouse(MOUSE_LBUTTON_DOWN, 0, a.x(), a.y());
    const std::vector<QPoint> steps{a + QPoint(12, 6), a + QPoint(30, -20), a + QPoint(-15, 25),
                                    a + QPoint(12, 6)};
    std::vector<QImage> frames;
    for (QPoint p : steps) {
        move(p);
        frames.push_back(widget.Picture().copy());
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        doc->Viewport().Redraw();
        move(steps[i]);
        EXPECT_TRUE(widget.Picture() == frames[i]) << "move " << i;
    }
    auto colour = [this](QPoint p) { return widget.Picture().pixel(p) & 0xFFFFFF; };
    // Inside the start anchor's dot, off the path's preview.
    const QPoint inDot(-2, 2), before = At(100, 100) + inDot;
    doc->Viewport().SetScrollY(doc->Viewport().GetScrollY() + 40);
    doc->Viewport().Redraw();
    move(steps[1]);
    EXPECT_NE(At(100, 100) + inDot, before);
    EXPECT_EQ(colour(At(100, 100) + inDot), 0x0000FFu);
    EXPECT_NE(colour(before), 0x0000FFu);
    doc->OnMouse(MOUSE_LBUTTON_UP, 0, steps[1].x(), steps[1].y());
}

// After the first end point is picked, the connect tool shows a red line from it to the mouse
// with a red dot on the picked point, as feedback over the back buffer.
TEST_F(ToolView, ConnectPickShowsARedRubberLineToTheMouse) {
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLine(100, 100, 200, 100);
    s->SetPath(&path);
    clone->Add(ShapePtr(s));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    UseTool(TOOL_TYPE_CONNECT);
    QApplication::processEvents();
    auto reddish = [this](QPoint p) {
        QRgb c = widget.Picture().pixel(p);
        return qRed(c) > 0xC0 && qGreen(c) < 0xC0 && qBlue(c) < 0xC0;
    };
    const QPoint end = At(200, 100), mouse = end + QPoint(0, 60), between = end + QPoint(0, 30);
    QTest::mouseMove(S(), mouse);
    EXPECT_FALSE(reddish(end));
    EXPECT_FALSE(reddish(between) || reddish(between - QPoint(1, 0)));
    QTest::mouseMove(S(), end);
    QTest::mouseClick(S(), Qt::LeftButton, Qt::NoModifier, end);
    const int redraws = doc->Viewport().GetRedrawCount();
    QTest::mouseMove(S(), mouse);
    EXPECT_EQ(doc->Viewport().GetRedrawCount(), redraws);
    EXPECT_TRUE(reddish(end));
    EXPECT_TRUE(reddish(end + QPoint(3, 0)));
    EXPECT_TRUE(reddish(between) || reddish(between - QPoint(1, 0)));
    EXPECT_FALSE(reddish(between + QPoint(3, 0)));
}

// The gap tool's dashed red circle, as wide as the gap, follows the mouse over the back buffer
// without a repaint of the document; after a cut it is shown again over the new picture.
TEST_F(ToolView, GapPreviewIsARedCircleOfTheGapWidth) {
    double width = 60.0;  // mm
    Module().StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &width);
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    auto* s = new CShapeVector();
    GraphicsPath path;
    path.AddLine(100, 100, 300, 100);
    s->SetPath(&path);
    clone->Add(ShapePtr(s));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    UseTool(TOOL_TYPE_GAP);
    QApplication::processEvents();
    const int r = static_cast<int>(width / doc->Viewport().GetZoom() + 0.5) / 2;
    ASSERT_GT(r, 8);
    // Red pixels on the circle (within a pixel of it) and off it, in the circle's box.
    auto red = [this, r](QPoint c, int* on, int* off) {
        *on = *off = 0;
        for (int y = c.y() - r - 3; y <= c.y() + r + 3; ++y)
            for (int x = c.x() - r - 3; x <= c.x() + r + 3; ++x) {
                QRgb px = widget.Picture().pixel(x, y);
                if (!(qRed(px) > 0xC0 && qGreen(px) < 0xC0 && qBlue(px) < 0xC0)) continue;
                double d = std::hypot(x - c.x(), y - c.y());
                bool axis = std::abs(x - c.x()) <= 1 || std::abs(y - c.y()) <= 1;
                if (std::fabs(d - r) <= 1.5)
                    ++*on;
                else if (!(axis && d <= r + 1.5))
                    ++*off;
            }
    };
    const QPoint c = At(200, 200);
    // The pointer starts far from c: a move to where the pointer already is (the end of an
    // earlier test in this process) is no move at all.
    QTest::mouseMove(S(), At(600, 450));
    int on = 0, off = 0;
    red(c, &on, &off);
    EXPECT_EQ(on, 0);
    const int redraws = doc->Viewport().GetRedrawCount();
    QTest::mouseMove(S(), c);
    EXPECT_EQ(doc->Viewport().GetRedrawCount(), redraws);
    red(c, &on, &off);
    EXPECT_GT(on, 2 * r);  // dashed: about half of the 6.3 r pixels round the circle
    EXPECT_EQ(off, 0);
    // A click on the line cuts it; the circle is there over the cut line.
    const int steps = doc->Document().GetHistory()->Length();
    const QPoint onLine = At(200, 100);
    QTest::mouseMove(S(), onLine);
    QTest::mouseClick(S(), Qt::LeftButton, Qt::NoModifier, onLine);
    EXPECT_EQ(doc->Document().GetHistory()->Length(), steps + 1);
    EXPECT_EQ(doc->Document().GetShapes()->GetCount(), 2);
    // The cut is on the screen at once, without another move: no black of the line is left
    // under the circle (its dashes let the page show between them); the pieces stay selected,
    // with the selection's centre cross on the cut.
    int black = 0;
    for (int x = onLine.x() - r + 3; x <= onLine.x() + r - 3; ++x)
        for (int dy = -1; dy <= 1; ++dy)
            if (std::abs(x - onLine.x()) > 7) black += IsBlack(QPoint(x, onLine.y() + dy)) ? 1 : 0;
    EXPECT_EQ(black, 0);
    red(onLine, &on, &off);
    EXPECT_GT(on, 2 * r);
}

TEST_F(ToolView, ToolCursorsHaveTheirHotspots) {
    UseTool(TOOL_TYPE_RECT);
    QTest::mouseMove(S(), At(300, 300));
    QCursor c = S()->cursor();
    EXPECT_EQ(c.hotSpot(), QPoint(15, 15));
    EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(canvas::ToolCursor(CANVAS_CURSOR_ROTATION).hotSpot(), QPoint(14, 14));
}

}  // namespace

// The line tool leaves the figure it drew selected: the handles stay on the screen while the
// mouse moves on, so the colour bar visibly recolours that figure; with nothing selected it only
// sets the drawing colour. A text takes the chosen colour as any other shape.
TEST_F(ToolViewWithLayers, ColourBarRecoloursWhatIsShownSelected) {
    ASSERT_NE(doc->Document().GetLayers(), nullptr);
    UseTool(TOOL_TYPE_LINE);
    for (QPoint p : {At(100, 100), At(200, 100), At(200, 150)}) {
        QTest::mouseMove(S(), p);
        QTest::mouseClick(S(), Qt::LeftButton, Qt::NoModifier, p);
    }
    QTest::mouseClick(S(), Qt::RightButton, Qt::NoModifier, At(200, 150));  // ends the open figure
    ASSERT_EQ(doc->Document().GetShapes()->GetCount(), 1);
    const CShape* line = doc->Document().GetShapes()->GetShape(0);
    ASSERT_TRUE(line->IsSelect());
    QTest::mouseMove(S(), At(300, 250));  // the rubber segment of a next figure follows the mouse
    const RectF r = line->GetRect(0);
    const canvas::SPixelRect px = doc->Viewport().MmToPixelRect(r.X, r.Y, r.Width, r.Height);
    EXPECT_TRUE(IsBlack(QPoint(px.x + px.width + 3, px.y - 3))) << "handles shown";
    EXPECT_TRUE(IsBlack(QPoint(px.x + px.width + 3, px.y + px.height + 3)));

    SetLayer(1);
    const COLORREF second = doc->Document().GetLayers()->GetDefaultColor(1);
    EXPECT_EQ(doc->Document().GetShapes()->GetShape(0)->GetColor(), second);

    // Nothing selected: the shape keeps its colour.
    doc->Document().EditShapesInPlace()->Select(FALSE);
    doc->Document().UpdateCounts();
    SetLayer(2);
    EXPECT_EQ(doc->Document().GetShapes()->GetShape(0)->GetColor(), second);

    // A selected text takes the colour, and is drawn in it.
    SText t;
    std::string word = "Hi";
    t.pText = word.data();
    std::snprintf(t.szFaceName, sizeof t.szFaceName, "Arial");
    t.dHeight = 30;
    auto* text = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    text->SetText(t);
    text->Offset(100 - text->GetRect(0).X, 200 - text->GetRect(0).Y);
    text->Select(TRUE);
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    clone->Add(ShapePtr(text));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    UseTool(TOOL_TYPE_SELECT);
    SetLayer(3);
    const COLORREF fourth = doc->Document().GetLayers()->GetDefaultColor(3);
    ASSERT_EQ(doc->Document().GetShapes()->GetCount(), 2);
    EXPECT_EQ(doc->Document().GetShapes()->GetShape(1)->GetColor(), fourth);
    EXPECT_EQ(doc->Document().GetShapes()->GetShape(0)->GetColor(), second);
    QApplication::processEvents();
    const RectF tr = doc->Document().GetShapes()->GetShape(1)->GetRect(0);
    const canvas::SPixelRect tp = doc->Viewport().MmToPixelRect(tr.X, tr.Y, tr.Width, tr.Height);
    // The outline's pixels near the colour (its edges are smoothed against the page).
    auto nearInk = [fourth](QRgb c) {
        return std::abs(qRed(c) - GetRValue(fourth)) + std::abs(qGreen(c) - GetGValue(fourth)) +
                   std::abs(qBlue(c) - GetBValue(fourth)) <
               32;
    };
    int inked = 0;
    for (int y = tp.y; y < tp.y + tp.height; ++y)
        for (int x = tp.x; x < tp.x + tp.width; ++x) inked += nearInk(widget.Picture().pixel(x, y)) ? 1 : 0;
    EXPECT_GT(inked, 10) << "the text is drawn in its new colour";
}

namespace {

// A drawing whose every timer has work: the auto-backup on, and more selected shapes than a move
// has its copies made ahead for and than a frame is painted on this thread for.
class HeldArrowView : public ToolView {
protected:
    HeldArrowView() : ToolView({"InkPanel", "JobForge"}) {
        SAutoBackup on{};
        on.bEnable = 1;
        on.nMinutes = 5;
        Module().BackupRegistry()->ApplySettings(on);
        canvas::InitAutoBackup(doc.get());
        constexpr int kColumns = 200, kRows = canvas::kWorkerFrameShapes / kColumns + 5;
        ShapeListPtr list = NewShapeList();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto* s = new CShapeVector();
                s->SetShapeRect(RectF(10.0f + 4 * c, 10.0f + 4 * r, 2, 2));
                s->Select(TRUE);
                list->Add(ShapePtr(s));
            }
        doc->Document().CommitShapeList(std::move(list), FALSE);
        doc->Document().ClearHistory();
    }
    ~HeldArrowView() override { Module().BackupRegistry()->WaitForWrites(); }
    // The right arrow as the window system hands it over: its time, and Qt's auto-repeat mark.
    void Key(QEvent::Type type, quint64 time, bool autoRepeat = false) {
        QKeyEvent e(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        e.setTimestamp(time);
        QApplication::sendEvent(S(), &e);
    }
    void Tick(UINT id) {
        int timer = static_cast<int>(id);
        doc->ExecCommand(CANVAS_CMD_ON_TIMER, &timer);
    }
    // The mouse moving over the view without a button.
    int hovers_ = 0;
    void Hover(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, S()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(S(), &e);
    }
    float Left() { return doc->Document().GetShapes()->GetShape(0)->GetRect(0).X; }
    int Steps() { return doc->Document().GetHistory()->Length(); }
};

// A held arrow key under X11: the press, then for every repeat a release and a press of the key at
// one time, which Qt marks as auto-repeats or not, and the key's own release. Whatever runs
// between the two halves of a repeat (the document's timers, the frame painted ahead, a repaint,
// the window's turn, the mouse moving), the presses are one undo step: one undo brings the shapes
// back to where they were before the key went down. Taps, a press and a release at other times,
// are a step each.
TEST_F(HeldArrowView, AHeldArrowIsOneUndoStepWhateverRunsBetweenItsRepeats) {
    const struct {
        const char* name;
        std::function<void()> run;
    } kBetween[] = {
        {"the nudge timer", [this] { Tick(canvas::kNudgeTimerId); }},
        {"a backup",
         [this] {
             Tick(canvas::kAutoBackupTimerId);
             Module().BackupRegistry()->WaitForWrites();
             EXPECT_EQ(Module().BackupRegistry()->Live().front()->backedUpEdits, doc->Document().EditCount());
         }},
        {"the save timer", [this] { Tick(canvas::kSaveTimerId); }},
        {"the prepare-move timer", [this] { Tick(canvas::kPrepareMoveTimerId); }},
        {"the frame timer", [this] { Tick(canvas::kFrameTimerId); }},
        {"the frame painted ahead", [this] { doc->Viewport().Frames().Finish(); }},
        {"a repaint", [this] { doc->ExecCommand(CANVAS_CMD_REDRAW, nullptr); }},
        {"the window's turn", [] { QApplication::processEvents(); }},
        {"the mouse moving over the view", [this] { Hover(QPointF(300 + 3 * ++hovers_, 200)); }},
        {"a hand resting on the mouse", [this] { Hover(QPointF(300, 200)); }},
    };
    const int n = static_cast<int>(std::size(kBetween));
    const float x0 = Left();
    const int steps = Steps();
    // The copies of the press's move are being made ahead when it comes.
    Tick(canvas::kPrepareMoveTimerId);
    ASSERT_TRUE(doc->MoveAhead().Prepared());
    quint64 time = 1000;
    Key(QEvent::KeyPress, time);
    const float step = Left() - x0;
    ASSERT_GT(step, 0.0f);
    EXPECT_TRUE(doc->Viewport().Frames().Pending()) << "the drawing is painted on a worker";
    // Each between the halves of a repeat Qt did not mark, then of one it marked.
    for (int i = 0; i < 2 * n; ++i) {
        SCOPED_TRACE(kBetween[i % n].name);
        time += 33;
        const bool marked = i >= n;
        Key(QEvent::KeyRelease, time, marked);
        kBetween[i % n].run();
        Key(QEvent::KeyPress, time, marked);
        kBetween[(i + 1) % n].run();
    }
    Key(QEvent::KeyRelease, time + 20);
    // Ctrl+Z: the control key goes down on the view, the shortcut undoes.
    QKeyEvent control(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    control.setTimestamp(time + 500);
    QApplication::sendEvent(S(), &control);
    EXPECT_NEAR(Left(), x0 + (2 * n + 1) * step, 1e-3);
    EXPECT_EQ(Steps(), steps + 1);
    doc->ExecCommand(CANVAS_CMD_UNDO, nullptr);
    EXPECT_NEAR(Left(), x0, 1e-4) << "one undo takes back the whole held movement";

    // Taps: each press comes after its release, at another time.
    doc->ExecCommand(CANVAS_CMD_REDO, nullptr);
    const float held = Left();
    constexpr int kTaps = 3;
    for (int i = 0; i < kTaps; ++i) {
        time += 1000;
        Key(QEvent::KeyPress, time);
        kBetween[i].run();
        Key(QEvent::KeyRelease, time + 90);
    }
    Key(QEvent::KeyPress, time + 1000);  // a fourth, whose release has not come
    EXPECT_EQ(Steps(), steps + 2 + kTaps);
    EXPECT_NEAR(Left(), held + (kTaps + 1) * step, 1e-3);
    for (int i = kTaps; i >= 0; --i) {
        doc->ExecCommand(CANVAS_CMD_UNDO, nullptr);
        EXPECT_NEAR(Left(), held + i * step, 1e-3) << "undone to tap " << i;
    }
}

}  // namespace
