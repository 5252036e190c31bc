// The main window with the build's plug-ins: a rectangle drawn with the rectangle tool gets a gap
// cut into its top side by the gap tool (the eraser command with the panel's gap choice), the two
// ends are joined again by the connect tool (the line command with the panel's connect choice),
// and a corner is rounded by the corner tool. Each of the three is one undo step: three undos give
// back the rectangle exactly as it was drawn, and a fourth takes it away.
//
// The outline is read from the view's presented picture: the page is white, the shapes are drawn
// dark.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <vector>

#include "shell/core/ShellIds.h"
#include "support/MainWindowRig.h"

using namespace shell;
using vltest::SelectedRect;

namespace {

bool Dark(const QImage& picture, int x, int y) {
    return qGray(picture.pixel(x, y)) < 128;
}

// The runs of light pixels on row y from x0 to x1 (inclusive) that lie between dark pixels, as
// (first, last) pairs.
std::vector<std::pair<int, int>> LightRuns(const QImage& picture, int y, int x0, int x1) {
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = x0; x <= x1; ++x) {
        if (!Dark(picture, x, y)) {
            if (start < 0) start = x;
        } else if (start >= 0) {
            if (start > x0) runs.emplace_back(start, x - 1);
            start = -1;
        }
    }
    return runs;
}

// The first dark pixel from `from` in steps of (dx, dy), at most `reach` steps; -1 for none.
int FirstDark(const QImage& picture, QPoint from, int dx, int dy, int reach) {
    for (int i = 0; i <= reach; ++i) {
        const QPoint p = from + QPoint(i * dx, i * dy);
        if (Dark(picture, p.x(), p.y())) return dx ? p.x() : p.y();
    }
    return -1;
}

}  // namespace

TEST(PathToolsEndToEnd, GapConnectAndRoundedCornerUndoneToTheRectangle) {
    vltest::MainWindowRig w;
    // The corner panel's radius (hundredths of a mm) as a previous run left it.
    WriteProfileInt("APP_PANEL_ROUNDRECT", "RADIUS", 2000);
    ASSERT_TRUE(w.CreateWithDocument());
    CMainFrame& frame = *w.frame;
    AppState& app = w.app;
    ViewCore* core = w.core;
    CTavloView* view = w.view;
    QWidget* s = w.surface;
    auto click = [s](QPoint p) {
        QTest::mouseMove(s, p);
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, p);
        QApplication::processEvents();
    };
    // The tools' feedback follows the mouse: it goes off the rectangle before a picture is read.
    auto away = [s](QPoint p) {
        QTest::mouseMove(s, p);
        QApplication::processEvents();
    };
    auto undo = [s] {
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Z, Qt::ControlModifier);
        QApplication::processEvents();
    };
    auto tool = [core] { return core->QueryInt(CANVAS_CMD_GET_TOOL); };
    auto count = [core] { return core->QueryInt(CANVAS_CMD_GET_COUNT); };

    // The rectangle, at full size.
    frame.RunCommand(ID_ZOOM_100);
    QApplication::processEvents();
    frame.ActionFor(ID_MODE_RECT)->trigger();
    const QPoint a(s->width() / 4, s->height() / 4), b = a + QPoint(300, 200);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(s, a + QPoint(150, 100));
    QTest::mouseMove(s, b);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, b);
    QApplication::processEvents();
    ASSERT_EQ(count(), 1);
    const auto drawn = SelectedRect(core);
    ASSERT_GT(drawn[2], 0.0f);
    const QRect around(a - QPoint(20, 20), b + QPoint(20, 20));
    const QImage rectangle = view->Picture().copy(around);
    // The sides on the picture: the top row, the right and bottom columns and rows.
    const int top = FirstDark(view->Picture(), QPoint(a.x() + 50, a.y() - 5), 0, 1, 10);
    const int bottom = FirstDark(view->Picture(), QPoint(a.x() + 50, b.y() + 5), 0, -1, 10);
    const int right = FirstDark(view->Picture(), QPoint(b.x() + 5, a.y() + 50), -1, 0, 10);
    ASSERT_GE(top, 0);
    ASSERT_GE(bottom, 0);
    ASSERT_GE(right, 0);
    ASSERT_TRUE(LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10).empty());
    const QPoint corner(right, bottom), off = b + QPoint(100, 100);
    const double pxPerMm = (right - a.x()) / static_cast<double>(drawn[2]);
    // Points of the right and bottom sides 5 mm from the corner: the rounding takes them away.
    const int fromCorner = static_cast<int>(std::lround(5 * pxPerMm));
    const QPoint onRight(right, bottom - fromCorner), onBottom(right - fromCorner, bottom);
    auto sharp = [&] {
        return Dark(view->Picture(), onRight.x(), onRight.y()) &&
               Dark(view->Picture(), onBottom.x(), onBottom.y());
    };
    ASSERT_TRUE(sharp());

    // A gap of 10 mm in the top side, a third of the way along.
    app.eraserChoice = 1;
    app.gapWidth = 10.0;
    frame.RunCommand(ID_MODE_ERASE);
    ASSERT_EQ(tool(), TOOL_TYPE_GAP);
    click(QPoint(a.x() + 100, top));
    away(off);
    EXPECT_EQ(count(), 1);
    const auto runs = LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_NEAR(runs[0].second - runs[0].first + 1, 10.0 * pxPerMm, 2.0);
    const QPoint left(runs[0].first - 1, top), rightEnd(runs[0].second + 1, top);

    // The connect tool joins the two ends of the opened outline: it is closed again.
    app.lineChoice = 1;
    frame.RunCommand(ID_MODE_LINE);
    ASSERT_EQ(tool(), TOOL_TYPE_CONNECT);
    click(left);
    click(rightEnd);
    EXPECT_EQ(count(), 1);
    away(off);
    EXPECT_TRUE(LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10).empty());

    // The corner tool: a click on the outline selects it, a click on the bottom-right corner
    // rounds it with the panel's 20 mm.
    frame.RunCommand(ID_MODE_FILLET);
    ASSERT_EQ(tool(), TOOL_TYPE_ROUND_CORNER);
    click(QPoint(a.x() + 60, bottom));
    ASSERT_GT(SelectedRect(core)[2], 0.0f);
    click(corner);
    EXPECT_EQ(count(), 1);
    away(off);
    EXPECT_FALSE(Dark(view->Picture(), onRight.x(), onRight.y()));
    EXPECT_FALSE(Dark(view->Picture(), onBottom.x(), onBottom.y()));
    EXPECT_TRUE(LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10).empty());

    // Three undos, one per tool.
    undo();
    EXPECT_TRUE(sharp()) << "corner back";
    EXPECT_TRUE(LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10).empty());
    undo();
    EXPECT_EQ(LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10), runs) << "gap back";
    undo();
    ASSERT_EQ(count(), 1);
    EXPECT_TRUE(LightRuns(view->Picture(), top, a.x() + 10, b.x() - 10).empty()) << "gap closed";
    // The rectangle as drawn, shown with the same tool and selection.
    frame.ActionFor(ID_MODE_RECT)->trigger();
    core->Exec(CANVAS_CMD_SELECT_ALL);
    QApplication::processEvents();
    EXPECT_EQ(SelectedRect(core), drawn);
    EXPECT_TRUE(view->Picture().copy(around) == rectangle);
    undo();
    EXPECT_EQ(count(), 0);
}
