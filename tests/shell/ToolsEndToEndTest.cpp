// The main window with the build's plug-ins: a rectangle drawn with the rectangle tool from the
// tool bar, undone and redone with the keys, then moved by the selection tool with a drag and
// with the arrow keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>

#include "shell/MainFrame.h"
#include "shell/core/ShellIds.h"
#include "support/MainWindowRig.h"

using namespace shell;
using vltest::SelectedRect;

namespace {

// A rectangle drawn with the rectangle tool of the tool bar, dragged from a third of the surface;
// returns the point in its middle.
QPoint DrawRectangle(CMainFrame& frame, QWidget* s) {
    frame.ActionFor(ID_MODE_RECT)->trigger();
    const QPoint a(s->width() / 3, s->height() / 3), b = a + QPoint(120, 80);
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(s, a + QPoint(60, 40));
    QTest::mouseMove(s, b);
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, b);
    return (a + b) / 2;
}

}  // namespace

TEST(ToolsEndToEnd, DrawUndoRedoAndMoveARectangle) {
    vltest::MainWindowRig w;
    ASSERT_TRUE(w.CreateWithDocument());
    CMainFrame& frame = *w.frame;
    ViewCore* core = w.core;
    QWidget* s = w.surface;
    const QPoint mid = DrawRectangle(frame, s);
    const auto drawn = SelectedRect(core);
    ASSERT_GT(drawn[2], 0.0f);
    ASSERT_GT(drawn[3], 0.0f);

    s->setFocus();
    QTest::keyClick(s, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(SelectedRect(core)[2], 0.0f) << "undone";
    QTest::keyClick(s, Qt::Key_Y, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(SelectedRect(core), drawn) << "redone";

    frame.ActionFor(ID_MODE_SELECT)->trigger();
    QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, mid);
    QTest::mouseMove(s, mid + QPoint(30, 20));
    QTest::mouseMove(s, mid + QPoint(60, 40));
    QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, mid + QPoint(60, 40));
    const auto moved = SelectedRect(core);
    EXPECT_GT(moved[0], drawn[0]);
    EXPECT_GT(moved[1], drawn[1]);
    EXPECT_NEAR(moved[2], drawn[2], 1e-3);

    s->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(s, Qt::Key_Right);
    QApplication::processEvents();
    const auto nudged = SelectedRect(core);
    EXPECT_GT(nudged[0], moved[0]);
    EXPECT_FLOAT_EQ(nudged[1], moved[1]);
    // Each press and release was its own step: one undo takes back the last press only.
    QTest::keyClick(s, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    const auto back = SelectedRect(core);
    EXPECT_GT(back[0], moved[0]);
    EXPECT_LT(back[0], nudged[0]);
}

// The colour chosen on the colour bar is the colour of the shapes drawn next, in a new document
// too, and the bar of the new document shows it: the rectangle lands in that colour's layer.
TEST(ToolsEndToEnd, NewDocumentDrawsInTheColourItsBarShows) {
    vltest::MainWindowRig w;
    ASSERT_TRUE(w.CreateWithDocument());
    CMainFrame& frame = *w.frame;
    frame.ActionFor(ID_COLOR_FIRST + 2)->trigger();
    frame.RunCommand(ID_FILE_NEW);
    QApplication::processEvents();
    ASSERT_NE(frame.ActiveView(), w.core);
    frame.UpdateCommandUi();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.ActionFor(ID_COLOR_FIRST + i)->isChecked(), i == 2) << i;

    QWidget* s = frame.ActiveTavloView()->Surface();
    DrawRectangle(frame, s);
    QApplication::processEvents();
    ASSERT_EQ(frame.ActiveView()->QueryInt(CANVAS_CMD_GET_COUNT), 1);
    ASSERT_NE(frame.RightPanel()->layerPanel, nullptr);
    auto* layers = frame.RightPanel()->layerPanel->findChild<QTableWidget*>();
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->rowCount(), 1);
    const QImage shot = layers->viewport()->grab().toImage();
    const QColor shown =
        shot.pixelColor(layers->columnViewportPosition(1) + 4, layers->rowViewportPosition(0) + 4);
    EXPECT_EQ(shown, QColor(255, 171, 11)) << "the bar's third colour";
}
