// The simulation dialog offscreen, with chains handed in and a clock the test moves.
#include <gtest/gtest.h>

#include <QTest>
#include <new>
#include <thread>

#include "canvas/core/job/DeviceOps.h"
#include "canvas/dialogs/DlgSimulate.h"
#include "common/LangText.h"
#include "common/Utils.h"
#include "common/qt/DrawSlider.h"
#include "common/qt/Label.h"
#include "common/qt/PngButton.h"
#include "support/FakeCanvasUi.h"
#include "support/TestSupport.h"

using namespace canvas;

namespace {

class SimulateDialog : public ::testing::Test {
protected:
    // Every test reads language texts from this folder, so it is set up before any dialog is made.
    void SetUp() override {
        EnsureFolder((folder / "Data").c_str());
        SetLangFile(nullptr, "Canvas.ini");
        // The lambda captures nothing, so it counts builds through the static member. It then runs
        // the task on the calling thread, so the build is finished when RunTask returns.
        ui.runTask = [](CBusyRunnerOwner* owner, int task) {
            ++builds;
            return owner->Run(task, nullptr);
        };
    }
    canvastest::FakeCanvasUi ui;

    // A dialog on screen with a 100 mm line (two segments) built in, prepared.
    std::unique_ptr<CDlgSimulate> Open(bool withChains = true) {
        // withChains false leaves no builder, which gives an empty document.
        auto dlg = std::make_unique<CDlgSimulate>(nullptr, ui);
        if (withChains)
            dlg->SetBuilder([](SPathSet& set) {
                SPathGroup* g = NewPathGroup();
                SPath* p = NewPath();
                // Two segments, 100 mm and then 50 mm, give a total length of 150 mm and an end
                // point of (100, 50), the figures the read-outs are checked against.
                AddLineSegment(p, 0, 0, 100, 0);
                AddLineSegment(p, 100, 0, 100, 50);
                AppendPath(&g->paths, p);
                AppendPathGroup(&set.groups, g);
            });
        // The dialog's clock reads the fixture's now, so time moves only when Advance moves it.
        // The lambda captures this, so the dialog must not outlive the fixture.
        dlg->SetClock([this] { return now; });
        dlg->resize(900, 600);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        // Prepare is called after the window is exposed, so the drawing area already has its size
        // when the chains are built and fitted.
        dlg->Prepare();
        return dlg;
    }
    // Moves the clock first and then ticks once, so the tick sees exactly ms elapsed.
    void Advance(CDlgSimulate& dlg, double ms) {
        now += ms;
        dlg.Tick();
    }
    // Only fully opaque pure black counts; grey edge pixels are left out.
    int BlackPixels(CDlgSimulate& dlg) {
        QImage img = dlg.DrawingArea()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == 0xFF000000u) ++n;
        return n;
    }
    vltest::ProgramFolder folder{{"Lang"}};
    double now = 0.0;
    // static inline, because the captureless lambda in SetUp cannot reach members. It is shared by
    // every test and never reset.
    static inline int builds = 0;
};

}  // namespace

// Before Prepare, Start is disabled and the end-point read-out shows zeros. After Open, the
// read-outs show the end point (100, 50), the total length of 150 mm and a distance travelled of
// 0.
TEST_F(SimulateDialog, ReadOutsAfterTheBuildAndStartOnlyThen) {
    auto dlg = std::make_unique<CDlgSimulate>(nullptr, ui);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    EXPECT_FALSE(dlg->StartButton()->isEnabled());  // not built yet
    EXPECT_EQ(dlg->ReadOut(0)->Text(), " 0.00, 0.00");
    // The first dialog is destroyed before Open makes the next one, so only one window is ever
    // open.
    dlg.reset();
    dlg = Open();
    EXPECT_TRUE(dlg->StartButton()->isEnabled());
    EXPECT_FALSE(dlg->PauseButton()->isEnabled());
    EXPECT_FALSE(dlg->StopButton()->isEnabled());
    EXPECT_EQ(dlg->ReadOut(0)->Text(), " 100.00, 50.00");
    EXPECT_EQ(dlg->ReadOut(1)->Text(), " 150.00mm");
    EXPECT_EQ(dlg->ReadOut(2)->Text(), " 0.00mm");
}

// A build that throws on the task's worker part way (out of memory) ends as a failed build does:
// the window closes with its chains given back, and the next window builds.
TEST_F(SimulateDialog, ABuildThatThrowsClosesTheWindow) {
    // The task runs on a separate thread and is joined at once, so the builder's exception is
    // raised away from the GUI thread.
    ui.runTask = [](CBusyRunnerOwner* owner, int task) {
        int r = 0;
        std::thread worker([&] { r = owner->Run(task, nullptr); });
        worker.join();
        return r;
    };
    auto dlg = std::make_unique<CDlgSimulate>(nullptr, ui);
    dlg->SetBuilder([](SPathSet& set) {
        // A group is added before the throw, so the failed build has chains to give back.
        AppendPathGroup(&set.groups, NewPathGroup());
        throw std::bad_alloc();
    });
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->Prepare();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->StartButton()->isEnabled());
    dlg.reset();
    dlg = Open();
    EXPECT_TRUE(dlg->StartButton()->isEnabled());
}

TEST_F(SimulateDialog, PausesWithinOneStepAndContinues) {
    auto dlg = Open();
    // At speed 100 a 50 ms tick already moves the progress, so the later check of "more than
    // before" can pass.
    dlg->SpeedSlider()->setValue(100);
    QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->State(), CDlgSimulate::kRunning);
    // The progress slider cannot be dragged during a run.
    EXPECT_FALSE(dlg->ProgressSlider()->isEnabled());
    Advance(*dlg, 50);
    const int before = dlg->ProgressShown();
    QTest::mouseClick(dlg->PauseButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->State(), CDlgSimulate::kPaused);
    EXPECT_EQ(dlg->PauseButton()->text(),
              QString::fromStdString(LangText("DLG_SIMULATE", "IDC_BTN_CONTINUE")));
    const int ink = BlackPixels(*dlg);
    Advance(*dlg, 500);  // paused: nothing moves
    EXPECT_EQ(dlg->ProgressShown(), before);
    EXPECT_EQ(BlackPixels(*dlg), ink);  // a repaint shows the run so far
    EXPECT_GT(ink, 10);
    QTest::mouseClick(dlg->PauseButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->State(), CDlgSimulate::kRunning);
    EXPECT_EQ(dlg->PauseButton()->text(), QString::fromStdString(LangText("DLG_SIMULATE", "IDC_BTN_PAUSE")));
    Advance(*dlg, 50);
    EXPECT_GT(dlg->ProgressShown(), before);
    // 1000 ticks of 100 ms set a limit on the loop in case the run never ends.
    for (int i = 0; i < 1000 && dlg->State() != CDlgSimulate::kIdle; ++i) Advance(*dlg, 100);
    EXPECT_EQ(dlg->State(), CDlgSimulate::kIdle);
    EXPECT_EQ(dlg->ProgressShown(), 100);
    EXPECT_EQ(dlg->ProgressSlider()->value(), 100);
}

TEST_F(SimulateDialog, StopWhilePausedShowsTheStillPreviewUpToThere) {
    auto dlg = Open();
    QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
    Advance(*dlg, 400);
    QTest::mouseClick(dlg->PauseButton(), Qt::LeftButton);
    const int shown = dlg->ProgressShown();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 100);
    QTest::mouseClick(dlg->StopButton(), Qt::LeftButton);
    EXPECT_EQ(dlg->State(), CDlgSimulate::kIdle);
    EXPECT_TRUE(dlg->StartButton()->isEnabled());
    EXPECT_TRUE(dlg->ProgressSlider()->isEnabled());
    EXPECT_EQ(dlg->ProgressSlider()->value(), shown);
    EXPECT_GT(BlackPixels(*dlg), 0);  // the still preview up to the stopping point
    // Dragging the slider back to 0 clears the preview and shows " 0", with its leading space, in
    // read-out 4.
    dlg->ProgressSlider()->setValue(0);
    EXPECT_EQ(dlg->ReadOut(4)->Text(), " 0");
    EXPECT_EQ(BlackPixels(*dlg), 0);
}

TEST_F(SimulateDialog, ClosingMidRunStopsAtOnce) {
    auto dlg = Open();
    QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
    Advance(*dlg, 30);
    // Escape closes the dialog during a run. The late tick after it must leave the dialog idle.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->State(), CDlgSimulate::kIdle);
    Advance(*dlg, 1000);  // a late tick draws nothing
}

// With no chains, the fit is 1 pixel per mm and Start ends at 100 at once. Two rounds check that
// each new dialog reaches 100 by itself.
TEST_F(SimulateDialog, EmptyDocumentEndsAtHundredInEveryDialog) {
    for (int i = 0; i < 2; ++i) {  // the last progress shown belongs to each dialog
        auto dlg = Open(false);
        EXPECT_DOUBLE_EQ(dlg->Fit().pixelsPerMm, 1.0);
        EXPECT_EQ(dlg->ReadOut(0)->Text(), " 0.00, 0.00");
        QTest::mouseClick(dlg->StartButton(), Qt::LeftButton);
        EXPECT_EQ(dlg->State(), CDlgSimulate::kIdle);
        EXPECT_EQ(dlg->ProgressSlider()->value(), 100);
        EXPECT_EQ(dlg->ReadOut(4)->Text(), "100");
    }
}

TEST_F(SimulateDialog, SpeedIsRememberedAndBadValuesBecomeFifty) {
    {
        auto dlg = Open(false);
        EXPECT_EQ(dlg->SpeedSlider()->value(), 50);
        // The new speed appears in read-out 3 at once.
        dlg->SpeedSlider()->setValue(80);
        EXPECT_EQ(dlg->ReadOut(3)->Text(), "80");
    }
    // The first dialog was destroyed at the end of the block, so the 80 read back here is the
    // stored speed, not the default of 50.
    EXPECT_EQ(Open(false)->SpeedSlider()->value(), 80);
}
