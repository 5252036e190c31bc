// The grid pages' row rules: what a typed value or a chosen entry stores, what the cell shows.
#include <gtest/gtest.h>

#include "params/plantconfig/core/FactoryPages.h"

using namespace plantconfig;

// Column 2 edits motor[1]. A negative or non-numeric entry stores 0, and "12.5x" keeps its leading
// 12.5. The cell then shows the stored value through Fixed2.
TEST(FactoryPages, MotorRows) {
    struct Case {
        int row;
        const char* typed;
        double stored;
    } cases[] = {{6, "-5", 0.0}, {6, "600", 600.0}, {5, "6.04", 6.04}, {7, "abc", 0.0}, {14, "12.5x", 12.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CMotorPage p;
        // A preset of 77 shows that a stored 0 comes from the commit, not from a default.
        p.motor[1].MOTOR_SIZE = p.motor[1].MOTOR_PULSE_PER_MM = p.motor[1].MOTOR_ZERO_OFFSET = 77.0;
        p.motor[1].MOTOR_SPEED_KEY_JUMP = 77.0;
        ASSERT_EQ(p.Editor(c.row, 2), EEditor::Edit);
        p.Commit(c.row, 2, c.typed);
        EXPECT_EQ(p.Text(c.row, 2), Fixed2(c.stored));
        EXPECT_EQ(p.motor[0].MOTOR_SIZE, 0.0);  // other columns untouched
    }
    CMotorPage p;
    // The blank row has no editor in any column, and the label column 0 has none either. Column 4,
    // which is motor[3], uses a list.
    for (int col = 0; col <= 5; ++col) EXPECT_EQ(p.Editor(CMotorPage::kBlankRow, col), EEditor::None);
    EXPECT_EQ(p.Editor(0, 0), EEditor::None);
    EXPECT_EQ(p.Editor(0, 4), EEditor::List);
    p.motor[3].MOTOR_KEY_DIRECTION = 2;  // only exactly 1 is "negative"
    EXPECT_EQ(p.Selected(3, 4), 0);
    p.motor[3].MOTOR_DIRECTION_POLAR = 2;  // any non-zero is "positive"
    EXPECT_EQ(p.Selected(0, 4), 1);
    // Row 1, column 3 is motor[2]'s control type, and the chosen index is stored as it is.
    p.Choose(1, 3, 1);
    EXPECT_EQ(p.motor[2].MOTOR_CONTROL_TYPE, 1);
}

// Kind 2 edits the minimum power and kind 3 the maximum. The minimum is clamped to 0..max, so with
// max 0 it becomes 0. The maximum is clamped to min..100.
TEST(FactoryPages, LaserPowerRules) {
    struct Case {
        const char* name;
        int kind;
        double min, max;
        const char* typed;
        double storedMin, storedMax;
    } cases[] = {
        {"min above max is max", 2, 10, 80, "90", 80, 80}, {"min with max 0 is 0", 2, 10, 0, "5", 0, 0},
        {"min negative is 0", 2, 10, 80, "-1", 0, 80},     {"max over 100 is 100", 3, 10, 80, "150", 10, 100},
        {"max below min is min", 3, 30, 80, "20", 30, 30}, {"max in range", 3, 10, 80, "55.5", 10, 55.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLaserPage p;
        p.laser.LASER_COUNT = 2;
        // For tube type 0, rows 0..5 hold kinds 0..5, so the kind is also the row; the ASSERT
        // checks this.
        p.laser.LASER_TYPE = 0;
        p.BuildRows();
        p.laser.head[0].LASER_POWER_MIN = c.min;
        p.laser.head[0].LASER_POWER_MAX = c.max;
        const int row = c.kind;  // glass tube: kinds 0..5 are rows 0..5
        ASSERT_EQ(p.kinds[row], c.kind);
        p.Commit(row, 1, c.typed);
        EXPECT_EQ(p.laser.head[0].LASER_POWER_MIN, c.storedMin);
        EXPECT_EQ(p.laser.head[0].LASER_POWER_MAX, c.storedMax);
    }
}

TEST(FactoryPages, LaserFrequenciesAreEditedInKilohertz) {
    struct Case {
        int kind;
        const char* typed;
        double storedHz;
        const char* shown;
    } cases[] = {{6, "0.5", 1000, "1.00"},
                 {6, "12", 10000, "10.00"},
                 {6, "4.5", 4500, "4.50"},
                 {5, "20", 20000, "20.00"},
                 {5, "-3", 0, "0.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CLaserPage p;
        p.laser.LASER_COUNT = 2;
        // Kind 6 rows exist only for tube type 2, so the row is found by searching kinds.
        p.laser.LASER_TYPE = 2;
        p.BuildRows();
        int row = 0;
        while (p.kinds[row] != c.kind) ++row;
        ASSERT_EQ(p.Editor(row, 2), EEditor::Edit);
        p.Commit(row, 2, c.typed);
        const SLaserHead& h = p.laser.head[1];
        EXPECT_EQ(c.kind == 6 ? h.LASER_BURNING_FREQUENCY : h.LASER_FREQUENCY, c.storedHz);
        EXPECT_EQ(p.Text(row, 2), c.shown);
    }
}

TEST(FactoryPages, LaserRowsListsAndSingleHead) {
    CLaserPage p;
    p.laser.LASER_COUNT = 1;
    p.laser.LASER_TYPE = 2;
    p.BuildRows();
    EXPECT_EQ(p.kinds, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(p.Editor(1, 2), EEditor::None);  // second head while one head is chosen
    const int powerRow = p.RowCount() - 1;
    p.laser.head[0].LASER_POWER = 70;
    // The power row is a list. 70 matches no entry, so Selected gives -1. 100 is index 5, choosing
    // index 6 stores 130, and the list has 7 entries.
    EXPECT_EQ(p.Selected(powerRow, 1), -1);
    p.laser.head[0].LASER_POWER = 100;
    EXPECT_EQ(p.Selected(powerRow, 1), 5);
    p.Choose(powerRow, 1, 6);
    EXPECT_EQ(p.laser.head[0].LASER_POWER, 130);
    EXPECT_EQ(p.Choices(powerRow).size(), 7u);
    // Rows stay those of the tube type they were built for until rebuilt.
    p.laser.LASER_TYPE = 0;
    EXPECT_EQ(p.RowCount(), 8);
    // Editor checks the current LASER_TYPE. Row 5 still holds kind 6 but gets no editor now that
    // the type is 0.
    EXPECT_EQ(p.Editor(5, 1), EEditor::None);  // pre-ignition only edits for tube type 2
    p.BuildRows();
    EXPECT_EQ(p.kinds, (std::vector<int>{0, 1, 2, 3, 4, 5, 8}));
}

// A motive mode outside the list (7) shows empty text and selects -1, while Choose stores index 3
// directly. A negative laser space is stored as 0, and the label column 0 is not editable.
TEST(FactoryPages, MachineAndSpeedRows) {
    CMachinePage m;
    m.machine.MACHINE_MOTIVE_MODE = 7;
    EXPECT_EQ(m.Text(0, 1), "");
    EXPECT_EQ(m.Selected(0, 1), -1);
    m.Choose(0, 1, 3);
    EXPECT_EQ(m.machine.MACHINE_MOTIVE_MODE, 3);
    m.Commit(1, 1, "-2");
    EXPECT_EQ(m.machine.MACHINE_LASER_SPACE, 0.0);
    m.Commit(1, 1, "35.5");
    EXPECT_EQ(m.machine.MACHINE_LASER_SPACE, 35.5);
    EXPECT_EQ(m.Editor(1, 0), EEditor::None);

    // Speed rows clamp negatives to 0 and show two decimals.
    CSpeedPage s;
    s.Commit(0, 1, "310");
    s.Commit(10, 1, "-1");
    EXPECT_EQ(s.speed.SPEED_CUT_SPEED_SPACE, 310.0);
    EXPECT_EQ(s.speed.SPEED_PANEL_SPEED_RESET, 0.0);
    EXPECT_EQ(s.Text(0, 1), "310.00");
}

// ShowRecord fills the four pages from the record, and CollectRecord writes them back. Limit
// polarity survives and the edited travel is taken, while reset enable, hard limit protection and
// head 1's enabled flag come out as 1 whatever the record held.
TEST(FactoryPages, CollectingKeepsLimitPolarityAndForcesProtection) {
    SFactoryParam r;
    r.motor[0].MOTOR_LIMIT_POLAR = 1;
    r.motor[2].MOTOR_RESET_ENABLE = 0;
    r.motor[3].MOTOR_HARD_LIMIT_PROTECT = 0;
    r.laser.head[1].enabled = 0;
    CMotorPage m;
    CLaserPage l;
    CMachinePage mc;
    CSpeedPage s;
    ShowRecord(r, m, l, mc, s);
    m.Commit(6, 1, "600");
    SFactoryParam out;
    CollectRecord(out, m, l, mc, s);
    EXPECT_EQ(out.motor[0].MOTOR_LIMIT_POLAR, 1);
    EXPECT_EQ(out.motor[0].MOTOR_SIZE, 600.0);
    EXPECT_EQ(out.motor[2].MOTOR_RESET_ENABLE, 1);
    EXPECT_EQ(out.motor[3].MOTOR_HARD_LIMIT_PROTECT, 1);
    EXPECT_EQ(out.laser.head[1].enabled, 1);
}
