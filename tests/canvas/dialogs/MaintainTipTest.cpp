// The maintenance tip: the message order and the ten-second lock.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "canvas/core/job/MaintainTip.h"
#include "canvas/dialogs/DlgMaintainTip.h"
#include "common/LangText.h"
#include "platform/DynLib.h"
#include "support/TestSupport.h"

using namespace canvas;

namespace {

// Each test gets a temporary language file with its own texts and a program folder that points at
// it.
class MaintainTip : public ::testing::Test {
protected:
    void SetUp() override {
        vltest::TempDir& d = dir;
        // The file holds a literal backslash-r inside the dust text. The message test below
        // expects a line break there, so loading turns it into "\r\n".
        ini = d.Write("Lang/Chs/Canvas.ini",
                      "[COMMON]\nBTN_OK=OK\n[DLG_MAINTAIN_TIP]\nTITLE=Tip\nKEY_CLEAN_LENS=lens\n"
                      "KEY_CLEAN_DUST=dust\\rnow\nKEY_ADD_OIL=oil\nKEY_CHANGE_WATER=water\n");
        vl::SetProgramFolder(d.path());
        // Loaded after the folder changes, so the texts come from the file just written.
        SetLangFile(nullptr, "Canvas.ini");
    }
    // Clears the program folder so later tests do not read from the temporary directory, which
    // goes away with dir.
    void TearDown() override { vl::SetProgramFolder(""); }
    vltest::TempDir dir;
    std::string ini;
};

}  // namespace

TEST_F(MaintainTip, MessageNumbersTheDueJobsInOrder) {
    SMaintenanceDue all{true, true, true, true};
    // The due jobs are numbered from 1 in the fixed order lens, dust, oil, water, and each one is
    // followed by a blank line.
    EXPECT_EQ(MaintenanceMessage(all), "1. lens\r\n\r\n2. dust\r\nnow\r\n\r\n3. oil\r\n\r\n4. water\r\n\r\n");
    SMaintenanceDue some;
    some.dust = some.water = true;
    // Only due jobs are counted, so dust becomes 1 and water becomes 2.
    EXPECT_EQ(MaintenanceMessage(some), "1. dust\r\nnow\r\n\r\n2. water\r\n\r\n");
}

// Two rounds show that a new dialog starts again at 10 instead of going on from where the last one
// stopped.
TEST_F(MaintainTip, EscIgnoredUntilTheTenthTickAndEveryTipCountsFromTen) {
    for (int round = 0; round < 2; ++round) {
        SMaintenanceDue due;
        due.oil = true;
        CDlgMaintainTip dlg(due);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_EQ(dlg.windowTitle(), "Tip");
        // Message() holds the text with "\n" where MaintenanceMessage gives "\r\n".
        EXPECT_EQ(dlg.Message(), "1. oil\n\n");
        EXPECT_EQ(dlg.Countdown(), 10);
        EXPECT_EQ(dlg.OkButton()->text(), "OK(10)");
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        // Nine ticks take the count from 10 down to 1. After each one, Escape must leave the
        // dialog open.
        for (int tick = 1; tick < 10; ++tick) {
            dlg.Tick();
            QTest::keyClick(&dlg, Qt::Key_Escape);
            ASSERT_TRUE(dlg.isVisible()) << tick;
        }
        EXPECT_EQ(dlg.OkButton()->text(), "OK(1)");
        // The tenth tick reaches zero: the button becomes enabled and loses its count, and only
        // then does Escape close the dialog.
        dlg.Tick();
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        EXPECT_EQ(dlg.OkButton()->text(), "OK");
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    }
}
