// Drawing units in millimetres: the DXF unit codes and the user's fallback unit.
#include <gtest/gtest.h>

#include "platform/geometry/DrawingUnits.h"

using namespace vl::geom;

// Checks ratios between codes rather than absolute values, so the whole table must agree with one
// millimetre base.
TEST(DrawingUnits, DxfCodesKeepTheRatiosOfTheirUnits) {
    const double inch = *DxfUnitMm(1), foot = *DxfUnitMm(2), mile = *DxfUnitMm(3);
    const double mm = *DxfUnitMm(4), cm = *DxfUnitMm(5), m = *DxfUnitMm(6), dm = *DxfUnitMm(14);
    EXPECT_DOUBLE_EQ(inch, 25.4 * mm);
    EXPECT_DOUBLE_EQ(foot, 12 * inch);
    EXPECT_DOUBLE_EQ(mile, 5280 * foot);
    EXPECT_DOUBLE_EQ(cm, 10 * mm);
    EXPECT_DOUBLE_EQ(dm, 10 * cm);
    EXPECT_DOUBLE_EQ(m, 10 * dm);
}

TEST(DrawingUnits, DrawingsWithoutAKnownUnitTakeTheImportUnit) {
    struct Case {
        int insUnits, importUnit;
        double mm;
    };
    // With code 0 or 7 the import unit decides. A known code such as 4, 1 or 6 overrides the
    // import unit. An unknown code with an unknown import unit falls back to 1 mm.
    const Case cases[] = {
        {0, IMPORT_UNIT_MM, 1},
        {0, IMPORT_UNIT_CM, 10},
        {0, IMPORT_UNIT_INCH, 25.4},
        {7, IMPORT_UNIT_CM, 10},
        {-1, 99, 1},
        {4, IMPORT_UNIT_INCH, 1},
        {1, IMPORT_UNIT_CM, 25.4},
        {6, IMPORT_UNIT_MM, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insUnits);
        EXPECT_EQ(DxfDrawingMm(c.insUnits, c.importUnit), c.mm);
    }
    // Code 0 has no unit of its own.
    EXPECT_FALSE(DxfUnitMm(0).has_value());
}
