#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

using namespace vl;

namespace {

// A file with the shapes real settings files take: CRLF lines, blanks, quotes, duplicates.
const char* kSample =
    "\xEF\xBB\xBF; comment line\r\n"
    "[App_Cfg]\r\n"
    "  Key_A =  hello world  \r\n"
    "KEY_EMPTY=\r\n"
    "key_a=second wins never\r\n"
    "QUOTED=\"  padded  \"\r\n"
    "NUM= -42abc\r\n"
    "BIG=99999999999\r\n"
    "TEXT=line1\\nline2\r\n"
    "\r\n"
    "[app_cfg]\r\n"
    "LATE=from the second copy\r\n"
    "[Other]\r\n"
    "KEY_A=other\r\n"
    "CN=中文文字\r\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* def;
    int bufSize;
    const char* expected;
};

TEST(IniFile, ReadsLikeTheWindowsProfileFunctions) {
    vltest::TempDir dir;
    std::string path = dir.Write("a.ini", kSample);
    const ReadCase cases[] = {
        {"APP_CFG", "KEY_A", "d", 1024, "hello world"},  // case-insensitive, trimmed
        {"app_cfg", "key_a", "d", 1024, "hello world"},  // first match wins
        {"APP_CFG", "KEY_EMPTY", "d", 1024, ""},         // present but empty is not missing
        {"APP_CFG", "MISSING", "def  ", 1024, "def"},    // default, trailing blanks trimmed
        {"NOSECTION", "KEY_A", "x", 1024, "x"},
        {"APP_CFG", "QUOTED", "", 1024, "  padded  "},  // quotes removed, content kept
        {"APP_CFG", "KEY_A", "", 6, "hello"},           // cut at bufSize - 1
        {"APP_CFG", "LATE", "none", 1024, "none"},      // only the first section of a name counts
        {"OTHER", "KEY_A", "", 1024, "other"},
        {"Other", "CN", "", 5, "中"},  // cut on a character boundary
        {"Other", "CN", "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini::GetString(c.section, c.key, c.def, path, c.bufSize), c.expected);
    }
    EXPECT_EQ(ini::GetInt("APP_CFG", "NUM", 7, path), -42);  // atoi-like
    EXPECT_EQ(ini::GetInt("APP_CFG", "KEY_A", 7, path), 0);  // not a number
    EXPECT_EQ(ini::GetInt("APP_CFG", "MISSING", 7, path), 7);
    EXPECT_EQ(ini::GetInt("APP_CFG", "BIG", 7, path), 2147483647);
    EXPECT_EQ(ini::GetString("APP_CFG", "TEXT", "", path), "line1\\nline2");  // no escape handling here
    EXPECT_EQ(ini::GetString("S", "K", "dflt", dir / "missing.ini"), "dflt");
    EXPECT_EQ(ini::GetSectionNames(path), (std::vector<std::string>{"App_Cfg", "Other"}));
    EXPECT_EQ(ini::GetKeyNames("app_cfg", path),
              (std::vector<std::string>{"Key_A", "KEY_EMPTY", "QUOTED", "NUM", "BIG", "TEXT"}));
}

TEST(IniFile, WritesKeepOtherLinesAndReachTheFileAtOnce) {
    vltest::TempDir dir;
    std::string path = dir.Write("a.ini", kSample);
    ASSERT_TRUE(ini::WriteString("app_cfg", "key_a", "new", path));
    ASSERT_TRUE(ini::WriteString("APP_CFG", "ADDED", "1", path));
    ASSERT_TRUE(ini::WriteInt("Fresh", "N", -5, path));
    ini::ClearCache();
    EXPECT_EQ(ini::GetString("APP_CFG", "KEY_A", "", path), "new");
    EXPECT_EQ(ini::GetString("APP_CFG", "ADDED", "", path), "1");
    EXPECT_EQ(ini::GetInt("FRESH", "n", 0, path), -5);
    EXPECT_EQ(ini::GetString("Other", "CN", "", path), "中文文字");
    std::string text = *ReadFileText(path);
    EXPECT_NE(text.find("; comment line"), std::string::npos);
    // The added key sits inside its section, before the next one.
    EXPECT_LT(text.find("ADDED=1"), text.find("[app_cfg]"));

    ASSERT_TRUE(ini::DeleteKey("APP_CFG", "ADDED", path));
    EXPECT_FALSE(ini::HasKey("APP_CFG", "ADDED", path));
    ASSERT_TRUE(ini::DeleteSection("Other", path));
    EXPECT_FALSE(ini::HasSection("OTHER", path));
    EXPECT_TRUE(ini::HasSection("app_cfg", path));
}

// Byte-order marks: a file that starts with two (an editor added one to a file that had one)
// reads its first section, takes writes into it, and is written back with a single mark.
TEST(IniFile, LeadingByteOrderMarksAreSkippedAndWrittenBackOnce) {
    const std::string bom = "\xEF\xBB\xBF";
    for (int marks : {0, 1, 2, 3}) {
        SCOPED_TRACE(marks);
        vltest::TempDir dir;
        std::string lead;
        for (int i = 0; i < marks; ++i) lead += bom;
        const std::string path = dir.Write("b.ini", lead + "[APP_CFG]\r\nK=1\r\n[Other]\r\nX=2\r\n");
        EXPECT_EQ(ini::GetInt("APP_CFG", "K", 0, path), 1);
        ASSERT_TRUE(ini::WriteInt("APP_CFG", "K", 5, path));
        ini::ClearCache();
        EXPECT_EQ(ini::GetInt("APP_CFG", "K", 0, path), 5);
        EXPECT_EQ(ini::GetSectionNames(path), (std::vector<std::string>{"APP_CFG", "Other"}));
        const std::string text = *ReadFileText(path);
        EXPECT_EQ(text.rfind(bom, 0) == 0, marks > 0);
        EXPECT_EQ(text.find(bom, marks > 0 ? 1 : 0), std::string::npos);
        EXPECT_EQ(text.find("[APP_CFG]"), text.rfind("[APP_CFG]"));  // one section of that name
    }
}

TEST(IniFile, FailedWriteReportsFailureAndLeavesTheOldState) {
    vltest::TempDir dir;
    EXPECT_FALSE(ini::WriteString("S", "K", "2", dir / "missing/a.ini"));
    EXPECT_FALSE(FileExists(dir / "missing"));
    // A folder where the file should be: the rename fails and the folder stays as it was.
    std::filesystem::create_directory(dir / "isdir");
    EXPECT_FALSE(ini::WriteString("S", "K", "2", dir / "isdir"));
    EXPECT_TRUE(FolderExists(dir / "isdir"));
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{});  // no temporary left behind
}

TEST(IniFile, SeesChangesMadeBehindItsBack) {
    vltest::TempDir dir;
    std::string path = dir.Write("a.ini", "[S]\nK=1\n");
    EXPECT_EQ(ini::GetInt("S", "K", 0, path), 1);
    dir.Write("a.ini", "[S]\nK=22\n");  // another size: the cache must notice
    EXPECT_EQ(ini::GetInt("S", "K", 0, path), 22);
}

TEST(IniFile, ConcurrentWritersLoseNothing) {
    vltest::TempDir dir;
    std::string path = dir / "c.ini";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                ini::WriteInt("T" + std::to_string(t), "K" + std::to_string(i), i, path);
        });
    for (auto& th : threads) th.join();
    ini::ClearCache();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(ini::GetInt("T" + std::to_string(t), "K" + std::to_string(i), -1, path), i);
}

TEST(IniFile, EditWritesManyKeysOnce) {
    vltest::TempDir dir;
    std::string path = dir / "e.ini";
    ASSERT_TRUE(ini::Edit(path, [](ini::Editor& e) {
        for (int i = 0; i < 100; ++i) e.SetInt("LAYER_" + std::to_string(i % 3), "K" + std::to_string(i), i);
        e.RemoveSection("LAYER_2");
    }));
    EXPECT_EQ(ini::GetInt("layer_1", "K4", 0, path), 4);
    EXPECT_FALSE(ini::HasSection("LAYER_2", path));
}

}  // namespace
