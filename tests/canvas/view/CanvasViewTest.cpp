// A document with its view: the zoom and fit commands, scroll bars, wheel, the repaint presented
// to the view, and snapping with the document's settings.
#include <gtest/gtest.h>

#include <chrono>

#include "PictureView.h"
#include "canvas/FakeView.h"
#include "canvas/HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/view/QtCanvasPainter.h"
#include "outside/shape/Shape.h"
#include "support/NoticeTargets.h"

namespace {

using canvas::CCanvas;
using canvas::Module;

using canvastest::PictureView;

// The component started with the real InkPanel only, and the Qt painter.
class CanvasView : public ::testing::Test {
protected:
    CanvasView() : folder({}, {"InkPanel"}) {
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
        Module().Init(&host, WM_CANVAS_NOTIFY);
        doc = std::make_unique<CCanvas>(canvas::Module());
        doc->SetWnd(&view);
    }
    ~CanvasView() override {
        doc.reset();
        Module().Exit();
        canvas::SetCanvasPainter(nullptr);
    }
    void Add(float x, float y, float w, float h) {
        ShapeListPtr clone = doc->Document().GetShapes()->Clone();
        auto* s = new CShapeVector();
        s->SetShapeRect(RectF(x, y, w, h));
        clone->Add(ShapePtr(s));
        doc->Document().CommitShapeList(std::move(clone), FALSE);
    }
    int Zoom() {
        int z = 0;
        doc->ExecCommand(CANVAS_CMD_GET_ZOOM, &z);
        return z;
    }
    canvastest::HostFolder folder;
    vltest::RecordingTarget host;
    PictureView view{1240, 720};
    std::unique_ptr<CCanvas> doc;
};

TEST_F(CanvasView, ZoomAndFitCommands) {
    doc->ExecCommand(CANVAS_CMD_FIT_CANVAS_WIDTH, nullptr);
    EXPECT_DOUBLE_EQ(doc->Viewport().GetZoom(), 0.9);
    EXPECT_EQ(doc->Viewport().GetPageRect().y, 60);
    EXPECT_EQ(Zoom(), 111);
    int percent = 100;
    doc->ExecCommand(CANVAS_CMD_SET_ZOOM, &percent);
    EXPECT_DOUBLE_EQ(doc->Viewport().GetZoom(), 1.0);
    EXPECT_EQ(doc->Viewport().GetScrollX(), (100000 - 1240) / 2);
    for (int bad : {0, -50}) {
        doc->ExecCommand(CANVAS_CMD_SET_ZOOM, &bad);
        EXPECT_DOUBLE_EQ(doc->Viewport().GetZoom(), 1.0);
    }
    doc->ExecCommand(CANVAS_CMD_ZOOM_IN, nullptr);
    EXPECT_NEAR(doc->Viewport().GetZoom(), 1.0 / 1.5, 1e-12);
    doc->ExecCommand(CANVAS_CMD_ZOOM_ACTUAL, nullptr);
    EXPECT_DOUBLE_EQ(doc->Viewport().GetZoom(), 1.0);
    doc->ExecCommand(CANVAS_CMD_FIT_SHAPES, nullptr);  // no shapes: nothing
    EXPECT_DOUBLE_EQ(doc->Viewport().GetZoom(), 1.0);
    Add(100, 100, 200, 100);
    doc->ExecCommand(CANVAS_CMD_FIT_SHAPES, nullptr);
    EXPECT_DOUBLE_EQ(doc->Viewport().GetZoom(), 0.2);
    canvas::SPixelRect r = doc->Viewport().MmToPixelRect(100, 100, 200, 100);
    EXPECT_NEAR(r.x + r.width / 2.0, 620, 1);
    EXPECT_NEAR(r.y + r.height / 2.0, 360, 1);
    doc->ExecCommand(CANVAS_CMD_CENTER_VIEW, nullptr);
    EXPECT_EQ(doc->Viewport().GetScrollX(), (canvas::ScrollSquare(0.2) - 1240) / 2);
}

TEST_F(CanvasView, WheelScrollBarsAndArrowKeys) {
    doc->ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    double z = doc->Viewport().GetZoom();
    // Screen (100, 100) is the client's corner in the fake view; delta 0 zooms in.
    EXPECT_EQ(doc->OnMouseWheel(0, 0, 100 + 300, 100 + 200), TRUE);
    EXPECT_NEAR(doc->Viewport().GetZoom(), z / 1.5, 1e-12);
    EXPECT_EQ(doc->OnMouseWheel(0, -120, 400, 300), TRUE);
    EXPECT_NEAR(doc->Viewport().GetZoom(), z, 1e-12);
    int y = doc->Viewport().GetScrollY();
    doc->OnVScroll(4, 10, nullptr);
    EXPECT_EQ(doc->Viewport().GetScrollY(), y);
    doc->OnVScroll(5, 777, nullptr);
    EXPECT_EQ(doc->Viewport().GetScrollY(), 777);
    EXPECT_EQ(view.sy, 777);
    EXPECT_EQ(view.square, canvas::ScrollSquare(doc->Viewport().GetZoom()));
    doc->ScrollView(TRUE, 0, 0);
    EXPECT_EQ(doc->Viewport().GetScrollX(), 0);
    doc->OnKeyDown(37, 1, 0);  // left arrow at the start: clamped at 0
    EXPECT_EQ(doc->Viewport().GetScrollX(), 0);
    doc->OnHScroll(1, 0, nullptr);
    EXPECT_EQ(doc->Viewport().GetScrollX(), 1240 / 20);
    CCanvas lone(canvas::Module());  // no view: nothing happens
    EXPECT_EQ(lone.OnMouseWheel(0, 120, 0, 0), FALSE);
    lone.ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    EXPECT_DOUBLE_EQ(lone.Viewport().GetZoom(), 1.0);
}

TEST_F(CanvasView, RepaintIsPresentedAndRestored) {
    doc->ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    ASSERT_FALSE(view.picture.isNull());
    canvas::SPixelRect page = doc->Viewport().GetPageRect();
    EXPECT_EQ(view.picture.pixel(page.x + page.width / 2, page.y + page.height / 2) | 0xFF000000u,
              qRgb(255, 255, 255));
    EXPECT_EQ(view.picture.pixel(page.x, page.y) | 0xFF000000u, qRgb(255, 0, 0));  // origin marker
    int presents = view.presents;
    doc->Viewport().RestoreViewFromBackBuffer();
    EXPECT_EQ(view.presents, presents + 1);
    // Ruler marks follow the mouse, kept off the ruler strips.
    doc->OnMouse(MOUSE_MOVE, 0, 5, 300);
    EXPECT_EQ(view.markX, canvas::kRulerWidth);
    EXPECT_EQ(view.markY, 300);
}

TEST_F(CanvasView, ToolsDrawShapesInViewPixels) {
    doc->ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    QImage img(1240, 720, canvas::kBackBufferFormat);
    img.fill(Qt::white);
    QPainter p(&img);
    canvas::QtDrawTarget target(&p);
    canvas::SMemDC mem{&target, img.width(), img.height()};
    CShapeVector shape;
    shape.SetShapeRect(RectF(0, 0, 900, 600));
    shape.SetColor(RGB(0, 0, 255));
    doc->DrawShapeInView(&shape, &mem);
    p.end();
    canvas::SPixelRect page = doc->Viewport().GetPageRect();
    int y = page.y + page.height / 2;
    bool blue = false;
    for (int x = page.x - 1; x <= page.x + 1; ++x)
        blue |= qBlue(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 160;
    EXPECT_TRUE(blue);
    EXPECT_EQ(img.pixel(page.x + 50, y) | 0xFF000000u, qRgb(255, 255, 255));
}

TEST_F(CanvasView, SnappingUsesTheDocumentSettings) {
    Add(100, 100, 50, 50);
    doc->Viewport().SetZoom(0.1);
    canvas::SSnapOptions opt{1, 1};
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, opt, 100.5), 100.0);
    doc->DocumentSettings().attachShape = 0;
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, opt, 100.5), 100.5);
    // The grid (step 10 mm from the default user settings) counts while it is shown and shapes
    // snap; the snap-to-grid switch alone adds nothing.
    doc->DocumentSettings().attachGrid = 1;
    doc->DocumentSettings().showGrid = 1;
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, opt, 80.4), 80.4);
    doc->DocumentSettings().attachShape = 1;
    doc->DocumentSettings().showGrid = 0;
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, opt, 80.4), 80.4);
    doc->DocumentSettings().showGrid = 1;
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, opt, 80.4), 80.0);
    canvas::PushAttachLine(doc->Document().GuideLines(), canvas::ATTACH_HCENTER, 33.0);
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_TOP, canvas::SSnapOptions{0, 1}, 33.2), 33.0);
    EXPECT_DOUBLE_EQ(doc->GetEdgeGap(), doc->Settings().document.attachDistance);  // the Select tool
    RectF r = doc->SnapRect(canvas::SSnapOptions{0, 1}, nullptr, 0.3f, 200.0f, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(r.X, 0.0f);
}

// The lines a drag gathers once are kept between mouse moves, yet every change of the document
// between two moves is seen: a commit, a nudge in place, an undo, a guide line added or moved, a
// layer change, the grid shown; a zoom changes the reach of the next snap.
TEST_F(CanvasView, SnapLinesFollowTheDocumentBetweenMoves) {
    Add(100, 100, 50, 50);
    doc->Viewport().SetZoom(0.1);
    const canvas::SSnapOptions others{1, 0};
    auto snapX = [&](float x) { return doc->SnapRect(others, nullptr, x, 500.0f, 10.0f, 10.0f).X; };
    EXPECT_FLOAT_EQ(snapX(100.3f), 100.0f);
    EXPECT_FLOAT_EQ(snapX(200.3f), 200.3f);

    // A shape committed between two moves.
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(200, 300, 20, 20));
    s->Select(TRUE);
    clone->Add(ShapePtr(s));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    const canvas::SSnapOptions all{1, 1};
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, all, 200.3), 200.0);
    EXPECT_FLOAT_EQ(snapX(200.3f), 200.3f);  // selected: not a line for a move

    // Nudged in place: same list, same count.
    doc->NudgeSelection(TRUE, 30, 0);
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, all, 200.3), 200.3);
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, all, 230.3), 230.0);
    ASSERT_EQ(doc->Document().Undo(), 1);
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, all, 230.3), 230.3);
    EXPECT_DOUBLE_EQ(doc->SnapValue(canvas::ATTACH_LEFT, all, 200.3), 200.0);

    // Guide lines added and moved between moves.
    canvas::PushAttachLine(doc->Document().GuideLines(), canvas::ATTACH_VCENTER, 400.0);
    EXPECT_FLOAT_EQ(snapX(400.3f - 5.0f), 395.0f);  // the centre on the guide
    doc->Document().GuideLines().back()->pos = 410.0;
    EXPECT_FLOAT_EQ(snapX(400.3f - 5.0f), 395.3f);
    EXPECT_FLOAT_EQ(snapX(410.3f - 5.0f), 405.0f);

    // The zoom: the same lines, another reach.
    doc->Viewport().SetZoom(0.01);
    EXPECT_FLOAT_EQ(snapX(100.3f), 100.3f);
    doc->Viewport().SetZoom(0.1);
    EXPECT_FLOAT_EQ(snapX(100.3f), 100.0f);

    // The grid shown (10 mm from the default user settings).
    EXPECT_FLOAT_EQ(snapX(80.4f), 80.4f);
    doc->DocumentSettings().showGrid = 1;
    EXPECT_FLOAT_EQ(snapX(80.4f), 80.0f);

    // A layer change drops the kept lines as it drops the flattened shapes.
    doc->LayersChanged();
    EXPECT_FLOAT_EQ(snapX(100.3f), 100.0f);
}

// A drawing of many shapes is painted on a worker: a repaint shows the last picture at once (the
// frame timer runs: its tick starts the worker), the new one once the timer finds the worker
// done; a change meanwhile is painted after it, and a change in place stops the frame instead of
// copying the shapes it shares with it.
class ManyShapes : public CanvasView {
protected:
    // Five rows of squares more than a drawing painted on a worker has (31000 squares of 2 mm, 4 mm
    // apart), committed at one pixel a millimetre.
    void AddSquares() {
        constexpr int kColumns = 200, kRows = canvas::kWorkerFrameShapes / kColumns + 5;
        ShapeListPtr clone = doc->Document().GetShapes()->Clone();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto* s = new CShapeVector();
                s->SetShapeRect(RectF(10.0f + 4 * c, 10.0f + 4 * r, 2, 2));
                clone->Add(ShapePtr(s));
            }
        doc->ExecCommand(CANVAS_CMD_ZOOM_ACTUAL, nullptr);
        doc->Viewport().Frames().Finish();
        ASSERT_FALSE(doc->Viewport().Frames().Pending());
        doc->Document().CommitShapeList(std::move(clone), FALSE);
    }
    // The left edge of the square at column c, row r (moved down by dy mm and right by dx mm)
    // inked in the picture shown, or left white.
    bool Inked(int c, int r, float dy = 0, float dx = 0) {
        const Point p = doc->Viewport().MmToPixelPoint(10.0f + 4 * c + dx, 11.0f + 4 * r + dy);
        return (view.picture.pixel(p.X, p.Y) | 0xFF000000u) != qRgb(255, 255, 255);
    }
};

TEST_F(ManyShapes, ArePaintedOnAWorker) {
    AddSquares();
    ASSERT_TRUE(doc->Viewport().Frames().Pending());
    EXPECT_TRUE(view.IsTimerRunning(canvas::kFrameTimerId));
    EXPECT_FALSE(Inked(3, 3)) << "the last picture, shown while the worker paints";
    doc->Viewport().Frames().Finish();
    EXPECT_TRUE(Inked(3, 3));
    EXPECT_FALSE(view.IsTimerRunning(canvas::kFrameTimerId));

    // A move committed while a frame is painted: the picture after it shows the squares moved.
    doc->Viewport().Redraw();
    ASSERT_TRUE(doc->Viewport().Frames().Pending());
    doc->Viewport().Frames().OnTimer();  // the timer's tick starts the worker
    const uint64_t copies = CShape::CopiesMade();
    doc->ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    EXPECT_EQ(CShape::CopiesMade(), copies) << "selected in place while a frame was painted";
    doc->MoveSelectionBy(0.0, 300.0);
    doc->Viewport().Frames().Finish();
    EXPECT_TRUE(Inked(3, 3, 300.0f));
    EXPECT_FALSE(Inked(3, 3));
}

// While every shape keeps moving (a held key's repeats) the last picture shown moved is the
// picture: the frame timer starts no frame until no move has come for the settling time, counted
// from the last move on the renderer's clock.
TEST_F(ManyShapes, NoFrameStartsWhileEveryShapeKeepsMoving) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    canvas::CFrameRenderer& frames = doc->Viewport().Frames();
    frames.SetClock([&now] { return now; });
    AddSquares();
    doc->ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    frames.Finish();
    const auto settle = canvas::CFrameRenderer::kMovesSettle;
    const std::chrono::milliseconds justUnder = settle - std::chrono::milliseconds(1);

    const QImage still = view.picture.copy();
    doc->NudgeSelection(TRUE, 2.0, 0.0);  // two pixels
    ASSERT_TRUE(frames.Pending());
    frames.OnTimer();
    EXPECT_FALSE(frames.Painting()) << "no time has passed since the move";
    now += justUnder;
    frames.OnTimer();
    EXPECT_FALSE(frames.Painting());
    doc->NudgeSelection(FALSE, 2.0, 0.0);  // a repeat: the wait starts again
    const QImage shown = view.picture.copy();
    EXPECT_NE(shown, still);
    now += justUnder;
    frames.OnTimer();
    EXPECT_FALSE(frames.Painting()) << "the settling time counts from the last move";
    EXPECT_TRUE(frames.Pending());
    now += std::chrono::milliseconds(1);
    frames.OnTimer();
    EXPECT_TRUE(frames.Painting()) << "the moves have settled";
    frames.Finish();
    EXPECT_FALSE(frames.Pending());
    EXPECT_EQ(view.picture, shown) << "the frame shows what was shown at once";
}

// Every shape moved together (a nudge, a held key's repeats) is shown at once: the last picture
// moved with them, to the nearest pixel; a move of some of them shows in the worker's next frame.
TEST_F(ManyShapes, MovedTogetherShowTheLastPictureMoved) {
    AddSquares();
    doc->ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    doc->Viewport().Frames().Finish();
    const QImage still = view.picture.copy();
    doc->NudgeSelection(TRUE, 2.0, 0.0);  // two pixels
    const QImage shown = view.picture.copy();
    EXPECT_NE(shown, still);
    doc->Viewport().Frames().Finish();
    EXPECT_EQ(view.picture, shown) << "the frame painted afterwards shows what was shown at once";
    doc->NudgeSelection(FALSE, -2.0, 0.0);  // a held key's repeat, in place
    EXPECT_EQ(view.picture, still);
    doc->Viewport().Frames().Finish();
    EXPECT_EQ(view.picture, still);

    // The last square of the first row moved beyond the others: the picture shows it moved
    // after the frame.
    doc->OnKeyDown(27, 1, 0);
    doc->SelectShapesInRect(FALSE, 805.0f, 9.0f, 4.0f, 4.0f);
    ASSERT_EQ(doc->GetSelectedCount(0), 1);
    doc->Viewport().Frames().Finish();
    doc->NudgeSelection(TRUE, 100.0, 0.0);
    EXPECT_TRUE(Inked(199, 0)) << "the last picture as it was";
    doc->Viewport().Frames().Finish();
    EXPECT_FALSE(Inked(199, 0));
    EXPECT_TRUE(Inked(199, 0, 0, 100.0f));
    EXPECT_TRUE(Inked(198, 0));
}

}  // namespace
