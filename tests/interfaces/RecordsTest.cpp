/*
 * Checks the parameter records shared between components. It covers the defaults that the layer,
 * factory and user record constructors fill in, and which work types count as vector work. It also
 * checks that two defaulted records match byte for byte, so records can be copied and stored as
 * raw memory. The tests only construct records and read fields; nothing is loaded or written.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "interfaces/Language.h"
#include "interfaces/ParamRecords.h"

TEST(ParamRecords, LayerDefaults) {
    // The layer takes a packed RGB colour. RGB(255, 0, 0) puts red in the low byte, so COLOR reads
    // back as 0x0000FF.
    SLayerParam p(RGB(255, 0, 0));
    EXPECT_EQ(p.COLOR, 0x0000FFu);
    EXPECT_EQ(p.WORK_TYPE, EWORK_CUT_CUT);
    EXPECT_EQ(p.OUTPUT, 1);
    EXPECT_EQ(p.BLOW, 1);
    EXPECT_EQ(p.bImageLayer, 0);
    // The cut and sweep parts each carry a two-entry laser array with the same defaults: only the
    // first entry is enabled, and the second has 20 as its lower power and 20000 as its frequency.
    for (const SLayerLaser* l : {p.cut.laser, p.sweep.laser}) {
        EXPECT_EQ(l[0].ENABLE, 1);
        EXPECT_EQ(l[1].ENABLE, 0);
        EXPECT_EQ(l[0].POWER_MAX, 20.0);
        EXPECT_EQ(l[1].POWER_MIN, 20.0);
        EXPECT_EQ(l[1].FREQ, 20000);
    }
    EXPECT_EQ(p.cut.CUT_SPEED, 100.0);
    EXPECT_EQ(p.sweep.SWEEP_SPEED, 500.0);
    EXPECT_EQ(p.sweep.SWEEP_DPI, 5);
    // EWORK_CUT_TRC is vector work; EWORK_SWP_DEEP is not.
    EXPECT_TRUE(IsVectorWorkType(EWORK_CUT_TRC));
    EXPECT_FALSE(IsVectorWorkType(EWORK_SWP_DEEP));
}

TEST(ParamRecords, FactoryAndUserDefaults) {
    SFactoryParam f;
    EXPECT_EQ(f.motor[0].MOTOR_SIZE, 900.0);
    EXPECT_EQ(f.motor[1].MOTOR_SIZE, 900.0);
    EXPECT_EQ(f.motor[3].MOTOR_RESET_ENABLE, 1);
    EXPECT_EQ(f.motor[2].MOTOR_ACC_KEY, 3000.0);
    EXPECT_EQ(f.laser.LASER_COUNT, 2);
    EXPECT_EQ(f.laser.head[1].LASER_POWER, 80);
    EXPECT_EQ(f.laser.head[1].LASER_WATER_PROTECT, 1);
    EXPECT_EQ(f.machine.MACHINE_OUTAGE_DELAY, 1000);
    EXPECT_EQ(f.speed.SPEED_PANEL_SPEED_RESET, 50.0);
    EXPECT_EQ(f.speed.SPEED_CUT_ACC_WORK, 2000.0);

    SUserParam u;
    EXPECT_EQ(u.sAutoBackup.bEnable, 1);
    EXPECT_EQ(u.sAutoBackup.nMinutes, 10);
    EXPECT_EQ(u.sAutoBackup.szFolder[0], 0);
    EXPECT_EQ(u.bRotary, 0);
    EXPECT_EQ(u.bScanReverse, 1);
    EXPECT_EQ(u.sOffsetTable.nValue, 20);
    EXPECT_EQ(u.sOffsetTable.sItem[0].dSpeed, 100.0);
    EXPECT_EQ(u.sOffsetTable.sItem[9].dSpeed, 1000.0);
    EXPECT_EQ(u.sOffsetTable.sItem[9].dOffset, 0.0);
    EXPECT_EQ(u.dAxisAngle, 90.0);
    EXPECT_EQ(u.dNudgeStep, 0.01);
    EXPECT_EQ(u.dGridStep, 10.0);
    EXPECT_EQ(u.nRefPointMode, 1);
    EXPECT_EQ(u.dRotaryPulse, 16000.0);
    EXPECT_EQ(u.dOptionB, 0.1);
}

TEST(ParamRecords, ByteCopiesKeepEveryFieldAndPaddingIsZero) {
    // Records travel between libraries, files and the controller as bytes: two defaulted
    // records must be identical byte for byte, padding included.
    SFactoryParam a, b;
    // memcmp also compares padding, so this holds only if construction zeroes the whole record
    // before it sets fields.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    SUserParam u1, u2;
    EXPECT_EQ(std::memcmp(&u1, &u2, sizeof u1), 0);
    SLayerParam l1(5), l2(5);
    EXPECT_EQ(std::memcmp(&l1, &l2, sizeof l1), 0);

    u1.dAxisAngle = 89.5;
    u1.sAutoBackup.nMinutes = 3;
    // A raw copy must carry edited fields, nested ones included.
    std::memcpy(&u2, &u1, sizeof u1);
    EXPECT_EQ(u2.dAxisAngle, 89.5);
    EXPECT_EQ(u2.sAutoBackup.nMinutes, 3);
    // SLanguage copies the folder name in and leaves the reserved bytes zero.
    SLanguage lang("En");
    EXPECT_STREQ(lang.szFolder, "En");
    EXPECT_EQ(lang.reserved[0], 0);
}
