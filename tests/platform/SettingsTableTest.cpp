// Settings tables: one table read and written by one loop, in an ini section or the profile
// store, the stored forms of each kind and the fields reached through nested members.
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/SettingsTable.h"
#include "support/TestSupport.h"

namespace {

// A record with a nested part, as the settings records have them.
struct SRecord {
    int flag = 1;
    double size = 2.25;
    std::string name = "plain";
    struct SInner {
        double length = 1.5;
        int count = 2;
    } inner;
    double width = 0.5;                 // kept in tenths
    double ratio = 13.57, scale = 1.0;  // kept as decimal texts
};
using SInner = SRecord::SInner;

namespace vs = vl::settings;
constexpr vs::SKey<SRecord> kKeys[] = {
    vs::Int<&SRecord::flag>("FLAG"),
    vs::Mm<&SRecord::size>("SIZE"),
    vs::Text<&SRecord::name>("NAME"),
    vs::Mm<&SRecord::inner, &SInner::length>("INNER.LENGTH"),
};
constexpr vs::SKey<SRecord> kMoreKeys[] = {
    vs::Int<&SRecord::inner, &SInner::count>("INNER.COUNT"),
    vs::Parts<10, &SRecord::width>("WIDTH"),
    vs::Real<&SRecord::ratio>("RATIO"),
    vs::Real<&SRecord::scale>("SCALE"),
};

}  // namespace

TEST(SettingsTable, IniSectionKeepsTheTablesOrderAndForms) {
    vltest::TempDir dir;
    const std::string path = dir.Write("cfg.ini", "[OTHER]\nKEEP=1\n[REC]\nNAME=old\nSCALE=wide\n");
    const vs::CPlace place = vs::CPlace::IniSection(path, "REC");
    SRecord r;
    // Missing keys leave their fields as they are; a stored one replaces its field.
    vs::Read(place, r, kKeys, kMoreKeys);
    EXPECT_EQ(r.flag, 1);
    EXPECT_EQ(r.size, 2.25);
    EXPECT_EQ(r.name, "old");
    EXPECT_EQ(r.inner.count, 2);
    EXPECT_EQ(r.width, 0.5);
    EXPECT_EQ(r.ratio, 13.57);
    EXPECT_EQ(r.scale, 0.0);  // not a number

    r.flag = -4;
    r.size = 0.0026;  // rounds to 3 thousandths
    r.name = "a b";
    r.inner.length = 12.3456;
    r.inner.count = 9;
    r.width = 1.26;  // rounds to 13 tenths
    r.ratio = 0.1;
    r.scale = -2.5e-7;
    ASSERT_TRUE(vs::Write(place, r, kKeys, kMoreKeys));
    EXPECT_EQ(vl::ReadFileText(path),
              "[OTHER]\nKEEP=1\n[REC]\nNAME=a b\nSCALE=-2.5e-07\nFLAG=-4\nSIZE=3\nINNER.LENGTH=12346\n"
              "INNER.COUNT=9\nWIDTH=13\nRATIO=0.1\n");
    SRecord back;
    vs::Read(place, back, kKeys, kMoreKeys);
    EXPECT_EQ(back.flag, -4);
    EXPECT_EQ(back.size, 0.003);
    EXPECT_EQ(back.name, "a b");
    EXPECT_EQ(back.inner.length, 12.346);
    EXPECT_EQ(back.inner.count, 9);
    EXPECT_EQ(back.width, 1.3);
    EXPECT_EQ(back.ratio, 0.1);
    EXPECT_EQ(back.scale, -2.5e-7);
}

TEST(SettingsTable, ProfileKeyStoresTextsEscapedAndNumbersPlain) {
    vltest::TempDir dir;
    const vltest::ProfileStoreAt store(dir / "profile.ini");
    const vs::CPlace place = vs::CPlace::ProfileKey("Software\\Vorlenta\\Test");
    SRecord r;
    r.name = "two\nlines";
    ASSERT_TRUE(vs::Write(place, r, kKeys));
    EXPECT_EQ(vl::ReadFileText(dir / "profile.ini"),
              "[Software/Vorlenta/Test]\nFLAG=1\nSIZE=2250\nNAME=\"two\\nlines\"\nINNER.LENGTH=1500\n");
    SRecord back;
    back.name.clear();
    vs::Read(place, back, kKeys);
    EXPECT_EQ(back.name, "two\nlines");
    EXPECT_EQ(back.size, 2.25);
}
