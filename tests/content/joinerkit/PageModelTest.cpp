// The parameter pages' rules without their windows: entries, arrows, the finger slider and the
// values kept in the profile store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "content/joinerkit/core/PageModels.h"
#include "platform/Files.h"
#include "platform/ProfileStore.h"
#include "support/TestSupport.h"

using namespace joinerkit;

namespace {

// Each test here points the profile store at a file in its own temporary folder. The models read
// their starting values from the store when they are built, so they begin from this folder and not
// from what another test saved.
class PageModel : public ::testing::Test {
protected:
    void SetUp() override { vl::profile::SetStorePath(dir_ / "profile.ini"); }
    // TearDown undoes SetUp's redirection before dir_ is destroyed.
    void TearDown() override { vl::profile::SetStorePath(""); }
    vltest::TempDir dir_;
};

}  // namespace

// The rows run in order on one model, so each row sees the values accepted before it. A refused
// entry returns false and leaves the width, depth, thickness and laser width exactly as they were,
// NaN included.
TEST_F(PageModel, BoxEntriesOutOfRangeArePutBack) {
    CRectBoxModel m;
    m.UpdateFluteSlider();
    struct SCase {
        EField field;
        double value;
        bool taken;
    };
    // The bounds seen here: a width of 850 is taken but 900 and 9.9 are not, a thickness of 2 is
    // taken but 11 is not, and a laser width of 0.8 is taken but 0.05 is not.
    const SCase cases[] = {
        {EField::Width, 900, false},       {EField::Width, 9.9, false},     {EField::Width, 850, true},
        {EField::Depth, NAN, false},       {EField::Thickness, 11, false},  {EField::Thickness, 2, true},
        {EField::LaserWidth, 0.05, false}, {EField::LaserWidth, 0.8, true}, {EField::Height, 10, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        const SRectBoxParam before = m.rec;
        EXPECT_EQ(m.Enter(c.field, c.value), c.taken);
        if (!c.taken) {
            EXPECT_EQ(m.rec.dWidth, before.dWidth);
            EXPECT_EQ(m.rec.dDepth, before.dDepth);
            EXPECT_EQ(m.rec.dThickness, before.dThickness);
            EXPECT_EQ(m.rec.dLaserWidth, before.dLaserWidth);
        }
    }
    // Only accepted entries remain at the end. Later rows touch other fields, so the width stays
    // 850 and the laser width 0.8.
    EXPECT_EQ(m.rec.dWidth, 850);
    EXPECT_EQ(m.rec.dLaserWidth, 0.8);
}

// The thickness is checked against the width already entered, not only against its own range. The
// refusal keeps both the default thickness of 3 and the new width.
TEST_F(PageModel, BoxRefusesAThicknessThatFoldsTheFaces) {
    CRectBoxModel m;
    ASSERT_TRUE(m.Enter(EField::Width, 10));
    EXPECT_FALSE(m.Enter(EField::Thickness, 8));  // 10 - 2 x 8 < 0
    EXPECT_EQ(m.rec.dThickness, 3.0);
    EXPECT_EQ(m.rec.dWidth, 10.0);
}

// Each row gives the expected slider range in tenths of a millimetre. In these rows the minimum is
// ten times the thickness. The maximum is a quarter of the smallest size, rounded down: 60 / 4 =
// 15 gives 150 and 99 / 4 = 24.75 gives 247. For the third row, 20 / 4 = 5 gives 50, which is
// below the minimum of 80, so the maximum is lifted to 80.
TEST_F(PageModel, FluteSliderFollowsTheSizes) {
    struct SCase {
        double w, h, d, t;
        int lo, hi;
        double flute;
    };
    const SCase cases[] = {
        {100, 60, 80, 3, 30, 150, 15.0},
        {20, 20, 20, 8, 80, 80, 8.0},  // 5.0 raised to the thickness
        {100, 100, 100, 3, 30, 250, 25.0},
        {99, 100, 100, 3, 30, 247, 24.7},  // rounded down to tenths
    };
    for (const SCase& c : cases) {
        CRectBoxModel m;
        // The sizes are set on the record directly, so no entry checks run before
        // UpdateFluteSlider.
        m.rec.dWidth = c.w, m.rec.dHeight = c.h, m.rec.dDepth = c.d, m.rec.dThickness = c.t;
        m.UpdateFluteSlider();
        EXPECT_EQ(m.slider.minimum, c.lo);
        EXPECT_EQ(m.slider.maximum, c.hi);
        // The slider lands on its maximum, and the flute is that position in tenths: 150 gives
        // 15.0.
        EXPECT_EQ(m.slider.position, c.hi);
        EXPECT_DOUBLE_EQ(m.rec.dFlute, c.flute);
    }
    CRectBoxModel m;
    // A slider position is read in tenths, so 123 becomes 12.3.
    m.SetFluteFromSlider(123);
    EXPECT_DOUBLE_EQ(m.rec.dFlute, 12.3);
}

// The rounded box refuses a height of 5 and keeps 10. The width bounds depend on SetInSize, and 22
// is only accepted once inner sizes are on.
TEST_F(PageModel, RoundedBoxHeightAndSizeSwitch) {
    CFilletBoxModel m;
    EXPECT_FALSE(m.Enter(EField::Height, 5));
    EXPECT_EQ(m.rec.dHeight, 10.0);
    EXPECT_FALSE(m.Enter(EField::Width, 22));  // outer sizes start at 25
    m.SetInSize(1);
    EXPECT_TRUE(m.Enter(EField::Width, 22));
    EXPECT_EQ(m.rec.dWidth, 22.0);
    // Going back to outer sizes pulls the width up from 22 to the outer lower bound of 25.
    // SetInSize reports true because a value changed.
    EXPECT_TRUE(m.SetInSize(0));
    EXPECT_EQ(m.rec.dWidth, 25.0);
    EXPECT_FALSE(m.SetInSize(0));  // nothing left to change
}

TEST_F(PageModel, RoundedBoxFluteAndRadius) {
    CFilletBoxModel m;  // 100 x 100 x 100 outer, t 3, R 5: min(94, 47 - 5) / 3 = 14
    m.UpdateFluteSlider();
    EXPECT_DOUBLE_EQ(m.rec.dFlute, 14.0);
    EXPECT_EQ(m.slider.maximum, 140);
    // 25 equals min(100, 100) / 4, so this bound is strict.
    EXPECT_FALSE(m.Enter(EField::Radius, 25));  // below min(W, D) / 4 only
    // An accepted radius recomputes the flute from the new radius.
    EXPECT_TRUE(m.Enter(EField::Radius, 24));
    EXPECT_DOUBLE_EQ(m.rec.dFlute, 7.6);  // (47 - 24) / 3 rounded down
    // A radius of zero is within range.
    EXPECT_TRUE(m.Enter(EField::Radius, 0));
}

// The rows run in order on one model. A refused corner entry leaves the count and both spaces
// unchanged. Counts of 1e9 and 4e10 are refused; 4e10 is beyond the range of an int. Spaces of 0
// and 1e-30 are taken, while 50 and NaN are not.
TEST_F(PageModel, RoundedBoxCornerEntriesTheGeneratorCannotDrawArePutBack) {
    CFilletBoxModel m;
    struct SCase {
        EField field;
        double value;
        bool taken;
    };
    const SCase cases[] = {
        {EField::YCount, 1, true},   {EField::YCount, 1e9, false},  {EField::YCount, 0, true},
        {EField::YSpace, 50, false}, {EField::YSpace, 2, true},     {EField::XSpace, NAN, false},
        {EField::XSpace, 0, true},   {EField::XSpace, 1e-30, true}, {EField::YCount, 4e10, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        const SCornerParam before = m.rec.sCorner;
        EXPECT_EQ(m.Enter(c.field, c.value), c.taken);
        if (!c.taken) {
            EXPECT_EQ(m.rec.sCorner.nYCount, before.nYCount);
            EXPECT_EQ(m.rec.sCorner.dXSpace, before.dXSpace);
            EXPECT_EQ(m.rec.sCorner.dYSpace, before.dYSpace);
        }
    }
}

// Arrows follow narrower rules than typing. A count step stops at 2 even though an entry of 1 is
// taken, and a step that would land exactly on a bound is refused.
TEST_F(PageModel, ArrowSteps) {
    CFilletBoxModel m;
    m.rec.sCorner.nYCount = 2;
    EXPECT_FALSE(m.Step(EField::YCount, -1));  // stops at 2
    EXPECT_EQ(m.rec.sCorner.nYCount, 2);
    EXPECT_TRUE(m.Step(EField::YCount, +1));
    EXPECT_EQ(m.rec.sCorner.nYCount, 3);
    EXPECT_TRUE(m.Enter(EField::YCount, 1));  // typing 1 is fine

    m.rec.dWidth = 26;
    EXPECT_FALSE(m.Step(EField::Width, -1));  // 25 is not above the outer bound
    m.rec.sCorner.dRadius = 5;
    m.rec.dWidth = 100;
    m.rec.sCorner.dRadius = 24;
    // The width is 100 and the depth is at its default of 100, so 24 + 1 reaches the bound min(W,
    // D) / 4 = 25.
    EXPECT_FALSE(m.Step(EField::Radius, +1));  // 25 is not below min(W, D) / 4
    EXPECT_TRUE(m.Step(EField::Radius, -1));

    // On the rectangular box an entry of 850 is taken, yet a step from 849 to 850 is refused, and
    // so is a step from 11 to 10.
    CRectBoxModel b;
    b.rec.dWidth = 849;
    EXPECT_FALSE(b.Step(EField::Width, +1));
    b.rec.dWidth = 11;
    EXPECT_FALSE(b.Step(EField::Width, -1));
    b.rec.dWidth = 60;
    EXPECT_TRUE(b.Step(EField::Width, +1));
    EXPECT_EQ(b.rec.dWidth, 61);
    // min(61, 100, 100) / 4 = 15.25, which rounds down to tenths as 15.2.
    EXPECT_DOUBLE_EQ(b.rec.dFlute, 15.2);  // the slider followed
}

// A refused gear entry leaves both counts, the modulus and the first bore as they were. Zero
// counts and bores, negative or infinite moduli and a count of 1e9 are refused. Counts from 1 to
// 1000, a modulus of 0.5 and a bore of 10 are taken.
TEST_F(PageModel, GearEntriesTheGeneratorCannotDrawArePutBack) {
    CGearModel m;
    struct SCase {
        EField field;
        double value;
        bool taken;
    };
    const SCase cases[] = {
        {EField::Count1, 0, false},   {EField::Count2, 1e9, false}, {EField::Count1, 1, true},
        {EField::Count2, 1000, true}, {EField::Modulus, -1, false}, {EField::Modulus, 0.5, true},
        {EField::Bore1, 0, false},    {EField::Bore2, 10, true},    {EField::Modulus, INFINITY, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.field));
        const SGearPairParam before = m.rec;
        EXPECT_EQ(m.Enter(c.field, c.value), c.taken);
        if (!c.taken) {
            EXPECT_EQ(m.rec.sGear1.nGCount, before.sGear1.nGCount);
            EXPECT_EQ(m.rec.sGear2.nGCount, before.sGear2.nGCount);
            EXPECT_EQ(m.rec.dModulus, before.dModulus);
            EXPECT_EQ(m.rec.sGear1.dCDiameter, before.sGear1.dCDiameter);
        }
    }
}

// Lengths are stored as integers in thousandths and clamped when a model reads them. 500 is a
// modulus of 0.5, read as 1.0. 10000 is a bore of 10, read as 3.0. 900000 is a width of 900, read
// as 850. 1000 is a flute of 1, read as 3.0. An inner-size width of 15 is read as 20.
TEST_F(PageModel, StoredValuesAreClampedWhenRead) {
    WriteProfileInt("DLG_GEAR", "dModulus", 500);  // 0.5
    WriteProfileInt("DLG_GEAR", "sGear1.dCDiameter", 10000);
    WriteProfileInt("DLG_GEAR", "sGear2.nGCount", 0);
    WriteProfileInt("DLG_RECT_BOX", "dWidth", 900000);
    WriteProfileInt("DLG_RECT_BOX", "dFlute", 1000);
    WriteProfileInt("DLG_FILLET_BOX", "bInSize", 1);
    WriteProfileInt("DLG_FILLET_BOX", "dWidth", 15000);
    // Each model reads the store in its constructor, so these models are built after the writes.
    const CGearModel g;
    EXPECT_EQ(g.rec.dModulus, 1.0);
    EXPECT_EQ(g.rec.sGear1.dCDiameter, 3.0);
    EXPECT_EQ(g.rec.sGear2.nGCount, 0);  // counts are taken as stored
    const CRectBoxModel b;
    EXPECT_EQ(b.rec.dWidth, 850.0);
    EXPECT_EQ(b.rec.dFlute, 3.0);
    const CFilletBoxModel f;
    EXPECT_EQ(f.rec.dWidth, 20.0);
}

TEST_F(PageModel, ValuesSurviveARunRounded) {
    {
        CFilletBoxModel f;
        f.rec.dThickness = 2.3;
        f.rec.dLaserWidth = 0.29;
        f.rec.sCorner.nYCount = 4;
        f.rec.bNoBottom = 1;
        f.rec.bNoFlute3Edge = 1;
        // Save runs while the first model is alive, and the reads below come from a second model
        // built afterwards.
        f.Save();
    }
    // Saving rounds to the nearest thousandth rather than cutting off the fraction.
    EXPECT_EQ(GetProfileInt("DLG_FILLET_BOX", "dThickness", 0), 2300);  // not 2299
    const CFilletBoxModel f;
    EXPECT_EQ(f.rec.dThickness, 2.3);
    EXPECT_EQ(f.rec.dLaserWidth, 0.29);
    EXPECT_EQ(f.rec.sCorner.nYCount, 4);
    EXPECT_EQ(f.rec.bNoFlute3Edge, 1);
    // bNoBottom was set and saved, but it reads back as 0, while bNoFlute3Edge is kept.
    EXPECT_EQ(f.rec.bNoBottom, 0);  // not kept
    // With nothing stored, the active tab reads as 0.
    EXPECT_EQ(ReadActiveTab(), 0);
    WriteActiveTab(2);
    EXPECT_EQ(ReadActiveTab(), 2);
    // The tab is kept in its own section, DLG_JOINER_KIT, under the key nActiveTab.
    EXPECT_EQ(vl::profile::GetInt(ProfileKey("DLG_JOINER_KIT"), "nActiveTab", -1), 2);
}

// The pages' keys as the profile store keeps them: each page's section, its keys in their order,
// lengths in thousandths.
TEST_F(PageModel, SavedPagesKeepTheirKeysInOrder) {
    CRectBoxModel box;
    box.rec.dWidth = 120.5;
    box.rec.bNoTop = 1;
    box.Save();
    CFilletBoxModel fillet;
    fillet.rec.sCorner.dRadius = 7.25;
    fillet.rec.sCorner.nYCount = 3;
    fillet.Save();
    CGearModel gear;
    gear.rec.sGear2.nGCount = 30;
    gear.Save();
    // Both box pages write the same eight keys, so one format fills in the two values that differ
    // between them. The rounded box then adds its corner keys and bNoFlute3Edge. Defaults appear
    // in thousandths: sizes 100000, flute 25000, thickness 3000 and laser width 300.
    const std::string boxKeys =
        "dWidth=%d\ndDepth=100000\ndHeight=100000\nbInSize=0\ndFlute=25000\n"
        "dThickness=3000\ndLaserWidth=300\nbNoTop=%d\n";
    auto keys = [&](int width, int noTop) {
        char text[256];
        std::snprintf(text, sizeof text, boxKeys.c_str(), width, noTop);
        return std::string(text);
    };
    const std::string expected = "[Software/Vorlenta/JoinerKit/DLG_RECT_BOX]\n" + keys(120500, 1) +
                                 "\n[Software/Vorlenta/JoinerKit/DLG_FILLET_BOX]\n" + keys(100000, 0) +
                                 "sCorner.dRadius=7250\nsCorner.dXSpace=700\nsCorner.dYSpace=2000\n"
                                 "sCorner.nYCount=3\nbNoFlute3Edge=0\n"
                                 "\n[Software/Vorlenta/JoinerKit/DLG_GEAR]\n"
                                 "dModulus=3000\nsGear1.dCDiameter=3000\nsGear1.nGCount=12\n"
                                 "sGear2.dCDiameter=3000\nsGear2.nGCount=30\n";
    // The whole file text is compared, so any change to section names, key order or number format
    // fails here.
    EXPECT_EQ(vl::ReadFileText(dir_ / "profile.ini"), expected);
}
