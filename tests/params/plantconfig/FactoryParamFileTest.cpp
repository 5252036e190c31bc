// The machine record's file: round trip, reader defaults, the flag, cut values, atomic writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "params/plantconfig/core/FactoryParamFile.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

using namespace plantconfig;

namespace {

// A record whose every stored field differs from both default columns.
SFactoryParam Distinct() {
    SFactoryParam r;
    r.laser.LASER_COUNT = 1;
    r.laser.LASER_TYPE = 2;
    for (int h = 0; h < 2; ++h) {
        SLaserHead& hd = r.laser.head[h];
        hd.LASER_POWER = 60 + h;
        hd.LASER_POWER_MIN = 11.5 + h;
        hd.LASER_POWER_MAX = 88.25 + h;
        hd.LASER_POWER_REDUCTION = 3.125;
        hd.LASER_FREQUENCY = 21000.0 + h;
        hd.LASER_BURNING_FREQUENCY = 6000.0;
        hd.LASER_BURNING_WIDTH = 0.75;
        hd.LASER_SWITCH_SIGNAL = 1;
        hd.LASER_WATER_PROTECT = h;
    }
    for (int m = 0; m < 4; ++m) {
        SMotorParam& mp = r.motor[m];
        mp.MOTOR_DIRECTION_POLAR = 1;
        mp.MOTOR_LIMIT_POLAR = 1;
        mp.MOTOR_CONTROL_TYPE = 1;
        mp.MOTOR_PWM_EDGE = 1;
        mp.MOTOR_KEY_DIRECTION = 1;
        mp.MOTOR_HARD_LIMIT_PROTECT = 1;
        mp.MOTOR_RESET_ENABLE = 1;
        mp.MOTOR_STARTUP_RESET = 1;
        // Gives 6, 6.125, 6.25 and 6.375: exact binary fractions that differ per motor, so a
        // swapped motor index shows up in the text.
        mp.MOTOR_PULSE_PER_MM = 6.0 + m / 8.0;
        mp.MOTOR_SIZE = 600.0 + m;
        mp.MOTOR_ZERO_OFFSET = 1.5;
        mp.MOTOR_SPEED_JUMP = 7.0;
        mp.MOTOR_SPEED_MAX = 1200.0;
        mp.MOTOR_ACC_MAX = 9000.0;
        mp.MOTOR_ACC_URGENT_STOP = 5500.0;
        mp.MOTOR_ACC_KEY = 3100.0;
        mp.MOTOR_SPEED_KEY_JUMP = 6.0;
    }
    // These are positional initialisers, so each value lands in whichever field holds that place
    // in the struct.
    r.machine = {3, 2, 1, 1, 1, 1, 35.5, 250};
    r.speed = {51, 6, 7, 21, 2100, 2200, 310, 55, 2300, 810, 2400};
    return r;
}

// The stored fields of a record as the file text without its time stamp: the values above are
// exact in six decimals, so equal texts mean equal fields (the records have padding bytes).
std::string StoredText(const SFactoryParam& r) {
    // Writes into a fresh temporary folder. It then erases from "CREATE_TIME=" up to, but not
    // including, the newline, so two writes of equal records give equal text.
    vltest::TempDir dir;
    EXPECT_EQ(WriteFactoryParamFile(r, dir / "t.ini"), 1);
    std::string text = vl::ReadFileText(dir / "t.ini").value_or("");
    const size_t at = text.find("CREATE_TIME=");
    return text.erase(at, text.find('\n', at) - at);
}

void ExpectSameStored(const SFactoryParam& a, const SFactoryParam& b) {
    EXPECT_EQ(StoredText(a), StoredText(b));
}

}  // namespace

TEST(FactoryParamFile, RoundTripKeepsEveryStoredFieldAndTheReadersEnabledFlags) {
    vltest::TempDir dir;
    const SFactoryParam written = Distinct();
    ASSERT_EQ(WriteFactoryParamFile(written, dir / "f.ini"), 1);
    SFactoryParam read;
    // Set to 7 because the enabled flag is not stored; the reader must leave it as it is.
    read.laser.head[1].enabled = 7;
    ASSERT_EQ(ReadFactoryParamFile(read, dir / "f.ini"), 1);
    ExpectSameStored(read, written);
    EXPECT_EQ(read.laser.head[1].enabled, 7);
    EXPECT_EQ(vl::ini::GetString("FACTORY_PARAM", "FILE_FLAG", "", dir / "f.ini"), "__FACTORY_PARAM__");
    // File keys number motors from 1, so MOTOR_SIZE_2 is motor[1], and its 600 + 1 is written with
    // six decimals.
    EXPECT_EQ(vl::ini::GetString("FACTORY_PARAM_MOTOR", "MOTOR_SIZE_2", "", dir / "f.ini"), "601.000000");
}

// For each absent key the reader uses its own default, which differs from the constructor's. An
// empty value such as MACHINE_BLOW= counts as absent.
TEST(FactoryParamFile, FlagOnlyFileGivesTheReaderDefaults) {
    vltest::TempDir dir;
    ASSERT_TRUE(vl::WriteFileAtomic(dir / "f.ini",
                                    "[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n"
                                    "[FACTORY_PARAM_MACHINE]\nMACHINE_BLOW=\n"));
    SFactoryParam r;  // constructor defaults differ in the fields checked below
    ASSERT_EQ(ReadFactoryParamFile(r, dir / "f.ini"), 1);
    EXPECT_EQ(r.laser.LASER_COUNT, 1);
    EXPECT_EQ(r.laser.head[0].LASER_POWER_MIN, 0.0);
    EXPECT_EQ(r.laser.head[1].LASER_WATER_PROTECT, 0);
    EXPECT_EQ(r.motor[3].MOTOR_RESET_ENABLE, 0);
    EXPECT_EQ(r.motor[0].MOTOR_SIZE, 900.0);
    EXPECT_EQ(r.machine.MACHINE_OUTAGE_DELAY, 0);
    EXPECT_EQ(r.machine.MACHINE_BLOW, 0);  // an empty value is the default too
    EXPECT_EQ(r.speed.SPEED_CUT_SPEED_SPACE, 50.0);
    EXPECT_EQ(r.speed.SPEED_CUT_ACC_CORNER, 500.0);
    EXPECT_EQ(r.speed.SPEED_SWEEP_SPEED_NEWLINE, 5.0);
}

TEST(FactoryParamFile, MissingFileOrWrongFlagLeavesTheRecord) {
    vltest::TempDir dir;
    vltest::MessageBoxRecorder boxes;
    const SFactoryParam before = Distinct();
    SFactoryParam r = before;
    // A missing file returns 0 without any message box.
    EXPECT_EQ(ReadFactoryParamFile(r, dir / "none.ini"), 0);
    EXPECT_TRUE(boxes.texts.empty());
    // The flag must match exactly: a different case, an empty value or an extra suffix each fail.
    // Each shows one message box and leaves the record unchanged, even though the file sets
    // LASER_COUNT=2.
    for (const char* flag : {"__factory_param__", "", "__FACTORY_PARAM__X"}) {
        SCOPED_TRACE(flag);
        ASSERT_TRUE(vl::WriteFileAtomic(dir / "f.ini", std::string("[FACTORY_PARAM]\nFILE_FLAG=") + flag +
                                                           "\n[FACTORY_PARAM_LASER]\nLASER_COUNT=2\n"));
        // The same path is rewritten in each case, so the cache is dropped to make the reader see
        // the new text.
        vl::ini::ClearCache();
        boxes.texts.clear();
        EXPECT_EQ(ReadFactoryParamFile(r, dir / "f.ini"), 0);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "文件标识不正确!");
        ExpectSameStored(r, before);
    }
}

// MOTOR_SIZE_1 is motor[0]. A 40-digit value keeps its first 31 digits. Leading spaces are
// skipped, and text after a number is ignored. Empty or non-numeric text gives 0.
TEST(FactoryParamFile, ValuesAreCutAt31CharactersAndMalformedOnesAreZero) {
    vltest::TempDir dir;
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1234567890123456789012345678901234567890", 1234567890123456789012345678901.0},
        {"12.5mm", 12.5},
        {"abc", 0.0},
        {"", 0.0},
        {"  -3.25", -3.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(
            vl::WriteFileAtomic(dir / "f.ini", std::string("[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n"
                                                           "[FACTORY_PARAM_MOTOR]\nMOTOR_SIZE_1=") +
                                                   c.text + "\n"));
        vl::ini::ClearCache();
        SFactoryParam r;
        ASSERT_EQ(ReadFactoryParamFile(r, dir / "f.ini"), 1);
        EXPECT_DOUBLE_EQ(r.motor[0].MOTOR_SIZE, c.value);
    }
}

TEST(FactoryParamFile, LargeValuesAreWrittenInFull) {
    vltest::TempDir dir;
    SFactoryParam r;
    r.motor[0].MOTOR_ACC_MAX = 1e40;
    ASSERT_EQ(WriteFactoryParamFile(r, dir / "f.ini"), 1);
    const std::string v = vl::ini::GetString("FACTORY_PARAM_MOTOR", "MOTOR_ACC_MAX_1", "", dir / "f.ini");
    // 1e40 in fixed notation has 41 digits before the point, so the writer keeps the full 48
    // characters.
    EXPECT_EQ(v.size(), 48u);  // 41 digits, the point and six decimals
    EXPECT_EQ(v.substr(0, 2), "10");
}

TEST(FactoryParamFile, FailedWriteShowsTheMessageAndLeavesTheOldFileWhole) {
    vltest::TempDir dir;
    vltest::MessageBoxRecorder boxes;
    const std::string file = dir / "factory.ini";
    const std::string old = "[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n";
    {
        // The old file is written with plain stdio, so its content does not depend on the writer
        // under test.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(old.c_str(), f);
        std::fclose(f);
    }
    {
        // A disk that fills up part way through the new file (root ignores permissions).
        vltest::FileSizeLimit full(200);
        // A 200-byte limit lets the write start but stops it part way, so the writer must fail
        // with 0 and show one message box.
        ASSERT_TRUE(full.Set());
        EXPECT_EQ(WriteFactoryParamFile(Distinct(), file), 0);
    }
    // The old text must be whole after the failure.
    EXPECT_EQ(vl::ReadFileText(file), old);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "创建文件失败!");
    // A single file in the folder means the failed write left no partial or temporary file behind.
    EXPECT_EQ(vl::ListFiles(dir.path()).size(), 1u);
}
