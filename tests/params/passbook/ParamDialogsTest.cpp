// The cut and engrave parameter dialogs, offscreen: units, ranges while typing, the DPI table,
// the frequency that passes through, the thickness, titles and remarks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "params/passbook/DlgLayerParam.h"
#include "params/passbook/core/ParamForm.h"
#include "params/passbook/core/PassBookApp.h"
#include "support/TestSupport.h"

using namespace passbook;

namespace {

// Looks a control up by its numeric id; qobject_cast gives null when that control is not a
// QLineEdit.
QLineEdit* Edit(QWidget* d, int id) {
    return qobject_cast<QLineEdit*>(FindControl(d, id));
}

// Selecting all first makes the typed keys replace the whole text, and typing key by key sends
// each one through the edit's validator, so a key that would leave the allowed range is dropped:
// "120" ends as "12".
void Retype(QLineEdit* e, const QString& text) {
    e->selectAll();
    QTest::keyClicks(e, text);
}

// Each test gets its own program folder and app; SetUp loads the Chs language file, which is why
// captions and titles are compared as Chinese text.
struct Dialogs : ::testing::Test {
    vltest::ProgramFolder folder;
    CPassBookApp app{folder.path()};
    void SetUp() override { app.SetLanguage(nullptr); }
};

// The table is stored in index order but listed sorted: index 12 holds 70 and is listed at
// position 1, between 50 and 100. Every index round-trips through its list position, and indices
// or positions outside 0..12 give -1.
TEST(ParamForm, DpiTableFrequencyAndNumbers) {
    const int byIndex[] = {50, 100, 150, 200, 250, 300, 350, 400, 500, 600, 800, 1000, 70};
    for (int i = 0; i < kDpiCount; ++i) {
        EXPECT_EQ(DpiOfIndex(i), byIndex[i]);
        EXPECT_EQ(DpiAtListPosition(DpiListPosition(i)), byIndex[i]);
        EXPECT_EQ(DpiIndexOfListPosition(DpiListPosition(i)), i);
    }
    EXPECT_EQ(DpiListPosition(12), 1);
    EXPECT_EQ(DpiListPosition(13), -1);
    EXPECT_EQ(DpiListPosition(-1), -1);
    EXPECT_EQ(DpiIndexOfListPosition(13), -1);

    // Frequency is shown in whole kHz, cut at 20 and truncated (19999 gives 19); with lowZero set,
    // a negative value shows 0, otherwise -3000 shows -3.
    struct Freq {
        int hz;
        bool lowZero;
        int shown;
    };
    for (const Freq& f :
         {Freq{25000, true, 20}, Freq{20000, true, 20}, Freq{19999, true, 19}, Freq{500, true, 0},
          Freq{500, false, 0}, Freq{-3000, true, 0}, Freq{-3000, false, -3}})
        EXPECT_EQ(FrequencyShownKHz(f.hz, f.lowZero), f.shown) << f.hz;
    // 100 / 25.4 = 3.93700..., shown with three decimals and the trailing zeros dropped; -0.00001
    // rounds to "0" with no sign.
    EXPECT_EQ(ShownNumber(100.0 / 25.4), "3.937");
    EXPECT_EQ(ShownNumber(10), "10");
    EXPECT_EQ(ShownNumber(-0.00001), "0");
    EXPECT_EQ(ClampPercent(120), 100);
    EXPECT_EQ(ClampPercent(-1), 0);
    // Byte measure of the library: a Chinese character counts two.
    EXPECT_EQ(CutLibName(std::string(70, 'a')).size(), 63u);
    std::string chinese;
    for (int i = 0; i < 40; ++i) chinese += "材";
    // Each "材" counts two toward the limit but takes three bytes in UTF-8: 31 × 2 = 62 fits 63 and
    // 32 × 2 = 64 does not, so 31 characters remain, 93 bytes.
    EXPECT_EQ(CutLibName(chinese).size(), 31u * 3) << "31 characters fit 63 bytes, cut on a boundary";
}

TEST_F(Dialogs, CutDialogPassesTheFrequencyThroughAndRefusesOutOfRangeValues) {
    struct Case {
        int hz;
        const char* shown;
    };
    // The frequency field 6017 is hidden, so accept leaves the stored Hz as it was: 25000 shows
    // "20" yet stays 25000.
    for (const Case& c : {Case{25000, "20"}, Case{500, "0"}, Case{8000, "8"}}) {
        CDlgLayerParamCut d(1, 0);
        d.Record().frequency = c.hz;
        d.Load();
        EXPECT_EQ(Edit(&d, 6017)->text(), c.shown);
        EXPECT_FALSE(Edit(&d, 6017)->isVisibleTo(&d));
        d.accept();
        EXPECT_EQ(d.Record().frequency, c.hz) << "a field nobody sees changes nothing";
    }

    // Each refused key is dropped, so the text stops at the longest accepted prefix: "25" becomes
    // "2" and "2000" becomes "200".
    CDlgLayerParamCut d(1, 0);
    d.Record().powerMax = 8;
    d.Record().jointLen = 0.5;
    d.Load();
    Retype(Edit(&d, 6015), "120");
    EXPECT_EQ(Edit(&d, 6015)->text(), "12");
    Retype(Edit(&d, 6053), "25");
    EXPECT_EQ(Edit(&d, 6053)->text(), "2");
    Retype(Edit(&d, 1169), "-");
    Retype(Edit(&d, 1169), "2000");
    EXPECT_EQ(Edit(&d, 1169)->text(), "200");
    // Checking radio 6005 is what turns blow off, as checked after accept.
    qobject_cast<QRadioButton*>(FindControl(&d, 6005))->setChecked(true);
    d.accept();
    EXPECT_EQ(d.Record().powerMax, 12);
    EXPECT_EQ(d.Record().jointLen, 2);
    EXPECT_EQ(d.Record().speed, 200);
    EXPECT_EQ(d.Record().blow, 0);
}

TEST_F(Dialogs, InchesAreShownAndStoredAsMillimetres) {
    CDlgLayerParamCut d(0, 0);
    d.Record().speed = 254;
    d.Record().jointLen = 2.54;
    d.SetThickness(25.4);
    d.Load();
    EXPECT_EQ(Edit(&d, 1169)->text(), "10");
    EXPECT_EQ(Edit(&d, 6053)->text(), "0.1");
    EXPECT_EQ(Edit(&d, 2047)->text(), "1");
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(&d, 6056))->text(), "inch/s");
    Retype(Edit(&d, 2047), "0.5");
    d.accept();
    EXPECT_EQ(d.Record().speed, 254);
    EXPECT_DOUBLE_EQ(d.Record().jointLen, 2.54);
    EXPECT_DOUBLE_EQ(d.Thickness(), 12.7);

    // 100 mm/s shows 3.937 inch/s and a typed 5 is stored as 127 mm/s; with thickness not
    // editable, its field is disabled and the stored 3 stays.
    CDlgLayerParamSweep s(0);
    s.Record().speed = 100;
    s.SetThickness(3);
    s.SetThicknessEditable(false);
    s.Load();
    EXPECT_EQ(Edit(&s, 1169)->text(), "3.937");
    EXPECT_FALSE(Edit(&s, 2047)->isEnabled());
    Retype(Edit(&s, 1169), "5");
    s.accept();
    EXPECT_DOUBLE_EQ(s.Record().speed, 127);
    EXPECT_EQ(s.Thickness(), 3);
}

// The combo lists DPI sorted, but the record keeps the table index: choosing "1000" stores 11, not
// its list position. In field 6010 the "3" of "-3" is refused, leaving "-", while -1.5 is
// accepted.
TEST_F(Dialogs, SweepDialogListsDpiInItsOwnOrder) {
    CDlgLayerParamSweep d(1);
    d.Record().dpiIndex = 12;
    d.Record().sweepType = 1;
    d.Record().frequency = 500;
    d.Load();
    auto* dpi = qobject_cast<QComboBox*>(FindControl(&d, 6009));
    EXPECT_EQ(dpi->currentText(), "70");
    EXPECT_EQ(qobject_cast<QComboBox*>(FindControl(&d, 6008))->currentText(), QString::fromUtf8("水平单向"));
    dpi->setCurrentIndex(dpi->findText("1000"));
    Retype(Edit(&d, 6010), "-3");
    EXPECT_EQ(Edit(&d, 6010)->text(), "-");
    Retype(Edit(&d, 6010), "-1.5");
    Retype(Edit(&d, 6065), "15");
    d.accept();
    EXPECT_EQ(d.Record().dpiIndex, 11);
    EXPECT_EQ(d.Record().inclineLen, -1.5);
    EXPECT_EQ(d.Record().power, 15);
    EXPECT_EQ(d.Record().frequency, 500);

    // An index outside the table leaves the combo with no selection (-1), and accept writes
    // nothing back.
    CDlgLayerParamSweep bad(1);
    bad.Record().dpiIndex = 20;
    bad.Load();
    EXPECT_EQ(qobject_cast<QComboBox*>(FindControl(&bad, 6009))->currentIndex(), -1);
    bad.accept();
    EXPECT_EQ(bad.Record().dpiIndex, 20) << "an index outside the table is kept";
}

// Craft 0 gives the cut title and craft 1 the trace title, and the trace dialog's label 2255 reads
// line width.
TEST_F(Dialogs, TitlesFollowTheCraftAndRemarksKeepTheLibraryMeasure) {
    CDlgLayerParamCut cut(1, 0), trace(1, 1);
    cut.Load();
    trace.Load();
    EXPECT_EQ(cut.windowTitle(), QString::fromUtf8("切割参数"));
    EXPECT_EQ(trace.windowTitle(), QString::fromUtf8("描线参数"));
    EXPECT_EQ(qobject_cast<QLabel*>(FindControl(&trace, 2255))->text(), QString::fromUtf8("线宽"));
    // The remark box has its caption beside it.
    QWidget* box = FindControl(&cut, 6054);
    // Geometry is only valid once the dialog has been shown and laid out; the caption must lie
    // left of the box with centres within 8 pixels vertically.
    cut.show();  // laid out
    bool captioned = false;
    for (QLabel* l : cut.findChildren<QLabel*>())
        captioned =
            captioned || (l->text() == QString::fromUtf8("备注:") && l->geometry().right() < box->x() &&
                          std::abs(l->geometry().center().y() - box->geometry().center().y()) < 8);
    EXPECT_TRUE(captioned);
    cut.hide();
    QString remark;
    // 200 characters counting two each are cut to 128 (256 bytes by the library measure), which is
    // 384 bytes in UTF-8.
    for (int i = 0; i < 200; ++i) remark += QString::fromUtf8("雕");
    Edit(&cut, 6054)->setText(remark);
    cut.accept();
    EXPECT_EQ(cut.Record().remark[0].size(), 128u * 3) << "256 bytes of the old code page";
}

}  // namespace
