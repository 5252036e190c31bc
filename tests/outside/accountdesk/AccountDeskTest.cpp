/*
 * Tests the user-settings store and the plugin built on it. CUserStore holds one SUserParam: Save
 * writes it to an ini file, Load reads it back, Set replaces it and Get hands out copies. The
 * tests check a full round trip byte for byte, that unreadable or oversized values leave the
 * defaults, and that reads racing writes only see whole records. The plugin test writes the file
 * first, then loads AccountDesk and reads the record through its interface.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/AccountDeskApi.h"
#include "outside/accountdesk/AccountDeskStore.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

using accountdesk::CUserStore;

namespace {

// A record with many kinds of field changed, including a non-ASCII path. A round trip that drops
// or rounds any of them fails the byte comparison.
SUserParam Edited() {
    SUserParam p;
    p.dAxisAngle = 89.75;
    p.nRefPointMode = 2;
    p.nOrderMode = 1;
    p.bRotary = 1;
    p.dRotaryPulse = 3200.5;
    p.dRotaryDiameter = 60.25;
    p.nImportUnit = 1;
    p.dGridStep = 2.5;
    p.dNudgeStep = 0.125;
    p.sOffsetTable.bEnable = 1;
    p.sOffsetTable.sItem[9].dSpeed = 400.0;
    // -0.35 has no exact binary form, so the file must keep every digit for memcmp to pass.
    p.sOffsetTable.sItem[9].dOffset = -0.35;
    p.sAutoBackup.bEnable = 1;
    p.sAutoBackup.nMinutes = 15;
    std::strcpy(p.sAutoBackup.szFolder, "/home/op/备份");
    return p;
}

TEST(AccountDeskStore, EveryFieldSurvivesTheFileByteForByte) {
    vltest::TempDir dir;
    CUserStore store(dir / "Data/UserParam.ini");
    SUserParam p = Edited();
    store.Set(p);
    ASSERT_TRUE(store.Save());
    CUserStore again(store.Path());
    again.Load();
    SUserParam back = again.Get();
    // Comparing bytes also requires Load to leave the padding as a fresh record has it.
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

TEST(AccountDeskStore, MissingOrBadValuesKeepTheDefaults) {
    vltest::TempDir dir;
    // AXIS_ANGLE does not parse, GRID_STEP does, and the 300-character folder is not taken either.
    // Only GRID_STEP changes the record.
    std::string path = dir.Write("u.ini", "[USER_PARAM]\nAXIS_ANGLE=abc\nGRID_STEP=3.5\nAUTO_BACKUP_FOLDER=" +
                                              std::string(300, 'f') + "\n");
    CUserStore store(path);
    store.Load();
    SUserParam defaults;
    SUserParam p = store.Get();
    EXPECT_EQ(p.dAxisAngle, defaults.dAxisAngle);
    EXPECT_EQ(p.dGridStep, 3.5);
    EXPECT_STREQ(p.sAutoBackup.szFolder, defaults.sAutoBackup.szFolder);
    // Keys absent from the file keep their defaults.
    EXPECT_EQ(p.nOrderMode, defaults.nOrderMode);
}

// Worker threads read while the dialog's thread writes: every copy is one whole record.
TEST(AccountDeskStore, CopiesAreWholeUnderConcurrentWrites) {
    vltest::TempDir dir;
    CUserStore store(dir / "u.ini");
    SUserParam a = Edited(), b;
    std::atomic<bool> torn{false};
    std::thread reader([&] {
        for (int i = 0; i < 2000; ++i) {
            SUserParam c = store.Get();
            // A copy equal to neither a nor b would be a mix of two writes.
            bool isA = std::memcmp(&c, &a, sizeof c) == 0, isB = std::memcmp(&c, &b, sizeof c) == 0;
            if (!isA && !isB) torn = true;
        }
    });
    // Alternating b and a leaves exactly two whole values a read may see.
    for (int i = 0; i < 2000; ++i) store.Set(i % 2 ? a : b);
    reader.join();
    EXPECT_FALSE(torn.load());
}

TEST(AccountDeskPlugin, HandsOutTheRecordOfItsFile) {
    vltest::ProgramFolder folder;
    std::filesystem::create_directories(folder / "Data");
    ASSERT_TRUE(accountdesk::WriteUserParam(Edited(), folder / "Data/UserParam.ini"));
    auto* desk = LoadInterfaceAs<CAccountDeskApi>("AccountDesk.dll", true);
    ASSERT_NE(desk, nullptr);
    // SetDevice answers 0 even with every argument null.
    EXPECT_EQ(desk->SetDevice(nullptr, nullptr, nullptr), 0);
    SUserParam p;
    EXPECT_EQ(desk->GetUserParam(&p), 0);
    SUserParam want = Edited();
    EXPECT_EQ(std::memcmp(&p, &want, sizeof p), 0);
    // A null destination is accepted and answers 0.
    EXPECT_EQ(desk->GetUserParam(nullptr), 0);
    // No user interface here: the dialog does not show and nothing changes.
    EXPECT_EQ(desk->ShowUserDialog(nullptr, nullptr), 2);
    UnloadInterface(desk);
}

}  // namespace
