/*
 * Tests the ini module against real-world settings files. It covers reads that are
 * case-insensitive, trimmed, cut to a buffer size and taken from the first match, and writes and
 * deletes that keep the other lines. It also covers byte-order mark and CRLF handling, failure
 * paths, a cache that notices outside changes, snapshots, concurrent writers and batched edits
 * through ini::Edit. The large table fixes the exact bytes each edit writes, and what reads then
 * find both from the cache and from the file read again. The last test uses the work meter to
 * bound an edit's cost as the file doubles.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/WorkMeter.h"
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

// One lookup, made both directly and through a snapshot. bufSize plays the role of a caller's
// buffer length, so expected holds at most bufSize - 1 bytes.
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
    // CN case: each of these characters takes 3 bytes in UTF-8. bufSize 5 allows 4 bytes, which
    // fits one character but not two (6 bytes), so "中" is returned. bufSize 1 allows none.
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
    // A snapshot taken once must answer every case exactly as the per-call reads do.
    const ini::Snapshot snapshot(path);  // the same lookups, the file found once
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini::GetString(c.section, c.key, c.def, path, c.bufSize), c.expected);
        EXPECT_EQ(snapshot.Section(c.section).GetString(c.key, c.def, c.bufSize), c.expected) << "snapshot";
    }
    EXPECT_TRUE(snapshot.Section("app_cfg").Exists());
    EXPECT_FALSE(snapshot.Section("NOSECTION").Exists());
    // A snapshot of a missing file reports every section as absent.
    EXPECT_FALSE(ini::Snapshot(dir / "missing.ini").Section("S").Exists());
    EXPECT_EQ(ini::GetInt("APP_CFG", "NUM", 7, path), -42);  // atoi-like
    EXPECT_EQ(ini::GetInt("APP_CFG", "KEY_A", 7, path), 0);  // not a number
    EXPECT_EQ(ini::GetInt("APP_CFG", "MISSING", 7, path), 7);
    // 99999999999 is larger than 2147483647, so the result is clamped to the int maximum rather
    // than wrapped.
    EXPECT_EQ(ini::GetInt("APP_CFG", "BIG", 7, path), 2147483647);
    EXPECT_EQ(ini::GetString("APP_CFG", "TEXT", "", path), "line1\\nline2");  // no escape handling here
    EXPECT_EQ(ini::GetString("S", "K", "dflt", dir / "missing.ini"), "dflt");
    // Each section name is listed once, spelled as it first appears, so the later [app_cfg] header
    // adds nothing.
    EXPECT_EQ(ini::GetSectionNames(path), (std::vector<std::string>{"App_Cfg", "Other"}));
    // Only the first App_Cfg section's keys are listed, each once. The duplicate key_a line and
    // the second copy's LATE are absent.
    EXPECT_EQ(ini::GetKeyNames("app_cfg", path),
              (std::vector<std::string>{"Key_A", "KEY_EMPTY", "QUOTED", "NUM", "BIG", "TEXT"}));
}

TEST(IniFile, WritesKeepOtherLinesAndReachTheFileAtOnce) {
    vltest::TempDir dir;
    std::string path = dir.Write("a.ini", kSample);
    ASSERT_TRUE(ini::WriteString("app_cfg", "key_a", "new", path));
    ASSERT_TRUE(ini::WriteString("APP_CFG", "ADDED", "1", path));
    ASSERT_TRUE(ini::WriteInt("Fresh", "N", -5, path));
    // Dropping the cache makes the following reads parse the file as written.
    ini::ClearCache();
    EXPECT_EQ(ini::GetString("APP_CFG", "KEY_A", "", path), "new");
    EXPECT_EQ(ini::GetString("APP_CFG", "ADDED", "", path), "1");
    EXPECT_EQ(ini::GetInt("FRESH", "n", 0, path), -5);
    // Untouched sections keep their bytes, including the multi-byte text.
    EXPECT_EQ(ini::GetString("Other", "CN", "", path), "中文文字");
    std::string text = *ReadFileText(path);
    // Comment lines survive a rewrite of the file.
    EXPECT_NE(text.find("; comment line"), std::string::npos);
    // The added key sits inside its section, before the next one.
    EXPECT_LT(text.find("ADDED=1"), text.find("[app_cfg]"));

    ASSERT_TRUE(ini::DeleteKey("APP_CFG", "ADDED", path));
    EXPECT_FALSE(ini::HasKey("APP_CFG", "ADDED", path));
    // Deleting and testing sections ignores case, as with keys.
    ASSERT_TRUE(ini::DeleteSection("Other", path));
    EXPECT_FALSE(ini::HasSection("OTHER", path));
    EXPECT_TRUE(ini::HasSection("app_cfg", path));
}

// Byte-order marks: a file that starts with two (an editor added one to a file that had one)
// reads its first section, takes writes into it, and is written back with a single mark.
TEST(IniFile, LeadingByteOrderMarksAreSkippedAndWrittenBackOnce) {
    // Files with zero to three leading marks must all read [APP_CFG] as the first section and
    // accept a write into it.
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
        // The written file starts with one mark exactly when the input had at least one.
        EXPECT_EQ(text.rfind(bom, 0) == 0, marks > 0);
        // No second mark follows. The search starts past the first byte when a mark leads, so two
        // or three input marks collapse to one.
        EXPECT_EQ(text.find(bom, marks > 0 ? 1 : 0), std::string::npos);
        // First and last occurrence coincide, so the write landed in the existing section rather
        // than adding a second [APP_CFG].
        EXPECT_EQ(text.find("[APP_CFG]"), text.rfind("[APP_CFG]"));  // one section of that name
    }
}

TEST(IniFile, FailedWriteReportsFailureAndLeavesTheOldState) {
    vltest::TempDir dir;
    // A missing parent folder makes the write fail, and the folder is not created.
    EXPECT_FALSE(ini::WriteString("S", "K", "2", dir / "missing/a.ini"));
    EXPECT_FALSE(FileExists(dir / "missing"));
    // A folder where the file should be: the rename fails and the folder stays as it was.
    std::filesystem::create_directory(dir / "isdir");
    // The target path is a folder, so the write fails.
    EXPECT_FALSE(ini::WriteString("S", "K", "2", dir / "isdir"));
    EXPECT_TRUE(FolderExists(dir / "isdir"));
    // An empty listing shows that the failed write left no temporary file in the folder.
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{});  // no temporary left behind
}

TEST(IniFile, SeesChangesMadeBehindItsBack) {
    vltest::TempDir dir;
    std::string path = dir.Write("a.ini", "[S]\nK=1\n");
    EXPECT_EQ(ini::GetInt("S", "K", 0, path), 1);
    // The new text is 9 bytes where the old one was 8, and the cached copy must give way to the
    // new file.
    dir.Write("a.ini", "[S]\nK=22\n");  // another size: the cache must notice
    EXPECT_EQ(ini::GetInt("S", "K", 0, path), 22);
}

// A snapshot holds the parsed file it took: an edit meanwhile writes a copy, so the snapshot
// still reads the file as it stood and later reads see the edit.
TEST(IniFile, ASnapshotKeepsTheFileAsItStoodWhileAnEditWrites) {
    vltest::TempDir dir;
    const std::string path = dir.Write("s.ini", "[A]\nK=1\n");
    // Taken before the write, so it holds the parsed file with K=1.
    const ini::Snapshot before(path);
    EXPECT_TRUE(ini::WriteString("A", "K", "2", path));
    EXPECT_EQ(before.Section("A").GetString("K", ""), "1");
    EXPECT_EQ(ini::GetString("A", "K", "", path), "2");
    // A fresh snapshot sees the written value, with names matched regardless of case.
    EXPECT_EQ(ini::Snapshot(path).Section("a").GetString("k", ""), "2");
    // A file written whole by its own writer is read back as written.
    EXPECT_TRUE(ini::WriteWhole(path, "[A]\nK=3\n"));
    // Text written whole through WriteWhole is what the next read parses.
    EXPECT_EQ(ini::GetString("A", "K", "", path), "3");
    // WriteWhole fails when the target's folder is missing.
    EXPECT_FALSE(ini::WriteWhole(dir / "missing/s.ini", "[A]\n"));
}

// Four threads each write 25 keys into their own section of one file that does not exist at the
// start. All 100 values must be present afterwards, so no write may overwrite another thread's
// keys.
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
    // Reads after ClearCache come from the file itself, not from a cache the writers shared.
    ini::ClearCache();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(ini::GetInt("T" + std::to_string(t), "K" + std::to_string(i), -1, path), i);
}

// One Edit call applies 100 sets and a section removal. Key i goes to LAYER_(i % 3), so K4 lands
// in LAYER_1, and everything set in LAYER_2 disappears with the section.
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

// ---- edits: the exact bytes written and what reads find after -----------------------------------

enum class EditOp { Set, RemoveKey, RemoveSection };
// One step of an Edit. Only the fields that the op uses are filled in.
struct EditStep {
    EditOp op;
    std::string section, key, value;
};
// Put, Drop and DropSection build steps, so each table row can list its steps inline.
EditStep Put(std::string s, std::string k, std::string v) {
    return {EditOp::Set, std::move(s), std::move(k), std::move(v)};
}
EditStep Drop(std::string s, std::string k) {
    return {EditOp::RemoveKey, std::move(s), std::move(k), {}};
}
EditStep DropSection(std::string s) {
    return {EditOp::RemoveSection, std::move(s), {}, {}};
}

// One read checked after an edit. A missing value means both HasKey is false and GetString returns
// the default.
struct Lookup {
    std::string section, key;
    std::optional<std::string> value;  // nullopt: the key is not found
};

// One table row. The defaulted trailing fields let short rows skip the section, lookup or key-name
// checks. A row with no keys skips the GetKeyNames check entirely.
struct EditCase {
    const char* what;
    std::optional<std::string> before;  // nullopt: no file
    std::vector<EditStep> steps;
    std::string after;
    std::vector<std::string> sections = {};  // GetSectionNames after the edit
    std::vector<Lookup> lookups = {};
    std::string keysOf = {};  // GetKeyNames of that section, when keys are given
    std::vector<std::string> keys = {};
};

const std::string kBom = "\xEF\xBB\xBF";

// Each row is one Edit. Reads are checked on the document the edit leaves (the cache) and on the
// file read anew.
TEST(IniFile, EditsWriteExactBytesAndLeaveWhatLaterReadsFind) {
    // Each row gives the file before the edit, the steps, and the exact bytes after. Worked row:
    // in "a new file", Put("main", "C") matches [Main] regardless of case, so C=3 joins A=1.
    // [Other] is then set off by a blank line. CRLF input comes back with LF line ends and a
    // single leading mark.
    const EditCase cases[] = {
        {"a new file",
         std::nullopt,
         {Put("Main", "A", "1"), Put("Other", "B", "2"), Put("main", "C", "3")},
         "[Main]\nA=1\nC=3\n\n[Other]\nB=2\n",
         {"Main", "Other"},
         {{"MAIN", "c", "3"}},
         "main",
         {"A", "C"}},
        {"an empty file", "", {Put("S", "K", "V")}, "[S]\nK=V\n", {"S"}, {{"s", "k", "V"}}},
        {"a key in another case is rewritten with the caller's key",
         "[Sec] ; note\n  key = old \nOther=1\n",
         {Put("SEC", "KEY", "new")},
         "[Sec] ; note\nKEY=new\nOther=1\n",
         {"Sec"},
         {{"sec", "key", "new"}},
         "Sec",
         {"KEY", "Other"}},
        {"new keys go after the last non-blank line, before the trailing blank ones",
         "[A]\nx=1\n\n; note\n\n \t\n[B]\ny=2\n",
         {Put("A", "z", "3"), Put("a", "w", "4")},
         "[A]\nx=1\n\n; note\nz=3\nw=4\n\n \t\n[B]\ny=2\n",
         {"A", "B"},
         {{"A", "w", "4"}, {"B", "y", "2"}},
         "A",
         {"x", "z", "w"}},
        {"a section of blank lines takes its first key after its header",
         "[A]\n\n\n[B]\n",
         {Put("A", "k", "v")},
         "[A]\nk=v\n\n\n[B]\n",
         {"A", "B"}},
        {"blank lines ending the file stay last; a new section follows them without another",
         "[A]\nx=1\n\n\n",
         {Put("A", "y", "2"), Put("B", "k", "v")},
         "[A]\nx=1\ny=2\n\n\n[B]\nk=v\n",
         {"A", "B"}},
        {"a new section after a non-blank last line gets a blank line before it",
         "[A]\nx=1",
         {Put("B", "k", "v"), Put("A", "y", "2")},
         "[A]\nx=1\ny=2\n\n[B]\nk=v\n",
         {"A", "B"},
         {{"A", "y", "2"}}},
        {"a last line of blanks counts as blank",
         "[A]\nx=1\n  \n",
         {Put("B", "k", "v")},
         "[A]\nx=1\n  \n[B]\nk=v\n",
         {"A", "B"}},
        {"lines before the first section are no section's",
         "; head\nstray=1\n",
         {Put("S", "stray", "2"), Put("S", "more", "3")},
         "; head\nstray=1\n\n[S]\nstray=2\nmore=3\n",
         {"S"},
         {{"S", "stray", "2"}}},
        {"a file of one blank line", "\n", {Put("S", "k", "v")}, "\n[S]\nk=v\n", {"S"}},
        {"a second section of a name: reads and writes go to the first",
         "[A]\nx=1\n[B]\nb=1\n[a]\nx=2\ny=3\n",
         {Put("A", "y", "9"), Put("A", "x", "8")},
         "[A]\nx=8\ny=9\n[B]\nb=1\n[a]\nx=2\ny=3\n",
         {"A", "B"},
         {{"a", "y", "9"}, {"a", "x", "8"}},
         "a",
         {"x", "y"}},
        {"removing the first section of a name uncovers the next",
         "[A]\nx=1\n[B]\nb=1\n[a]\nx=2\ny=3\n",
         {DropSection("a"), Put("A", "x", "5"), Put("A", "z", "6")},
         "[B]\nb=1\n[a]\nx=5\ny=3\nz=6\n",
         {"B", "a"},
         {{"A", "y", "3"}, {"A", "x", "5"}},
         "A",
         {"x", "y", "z"}},
        {"sections of one name removed one after the other",
         "[A]\n1=1\n\n[A]\n2=2\n\n[A]\n3=3\n",
         {DropSection("A"), DropSection("A"), Put("A", "k", "v")},
         "[A]\n3=3\nk=v\n",
         {"A"},
         {{"A", "3", "3"}, {"A", "2", std::nullopt}},
         "A",
         {"3", "k"}},
        {"every section removed: a new one follows the lines before the first",
         "; top\n[A]\nx=1\n[B]\ny=1\n",
         {DropSection("B"), DropSection("A"), DropSection("C"), Put("C", "k", "v")},
         "; top\n\n[C]\nk=v\n",
         {"C"},
         {{"A", "x", std::nullopt}}},
        {"every section removed from a file of sections only",
         "[A]\nx=1\n\n[B]\n",
         {DropSection("A"), DropSection("b"), Put("C", "k", "v")},
         "[C]\nk=v\n",
         {"C"}},
        {"the last section removed: the one before it is last",
         "[A]\nx=1\n[B]\ny=2\n\n",
         {DropSection("B"), Put("C", "k", "v")},
         "[A]\nx=1\n\n[C]\nk=v\n",
         {"A", "C"}},
        {"the last section removed keeps the blank line before it",
         "[A]\nx=1\n\n[B]\ny=2\n",
         {DropSection("B"), Put("C", "k", "v")},
         "[A]\nx=1\n\n[C]\nk=v\n",
         {"A", "C"}},
        {"a section removed between two",
         "[A]\nx=1\n\n[B]\ny=1\n\n[C]\nz=1\n",
         {DropSection("B"), Put("A", "w", "2"), Put("D", "k", "v")},
         "[A]\nx=1\nw=2\n\n[C]\nz=1\n\n[D]\nk=v\n",
         {"A", "C", "D"}},
        {"a removed section of the only name comes back at the end",
         "[A]\nx=1\n[B]\ny=1\n",
         {DropSection("A"), Put("A", "x", "2")},
         "[B]\ny=1\n\n[A]\nx=2\n",
         {"B", "A"},
         {{"A", "x", "2"}}},
        {"duplicate keys: the first wins, removing it uncovers the next",
         "[S]\nk=1\nx=0\nK=2\nk=3\n",
         {Drop("S", "k"), Put("S", "k", "9")},
         "[S]\nx=0\nk=9\nk=3\n",
         {"S"},
         {{"S", "K", "9"}},
         "S",
         {"x", "k"}},
        {"every copy of a key removed, then set again",
         "[S]\nk=1\nx=0\nK=2\nk=3\n",
         {Drop("S", "K"), Drop("S", "k"), Drop("S", "k"), Drop("S", "k"), Put("S", "k", "4")},
         "[S]\nx=0\nk=4\n",
         {"S"},
         {{"S", "k", "4"}},
         "S",
         {"x", "k"}},
        {"byte-order marks and CRLF lines",
         kBom + kBom + "[S]\r\nk=1\r\n\r\n[T]\r\nx=1\r\n",
         {Put("S", "k", "2"), Put("S", "j", "3")},
         kBom + "[S]\nk=2\nj=3\n\n[T]\nx=1\n",
         {"S", "T"},
         {{"S", "k", "2"}}},
        {"a key given with blanks around it is never found, its line is",
         "[S]\nk=1\n",
         {Put("S", " k ", "2"), Put("S", " k ", "3"), Drop("S", "k")},
         "[S]\n k =2\n k =3\n",
         {"S"},
         {{"S", "k", "2"}, {"S", " k ", std::nullopt}},
         "S",
         {"k"}},
        {"a section name holding ']' is never found, its header's name is",
         "[a]\nx=1\n",
         {Put("a]b", "k", "1"), Put("a]b", "j", "2"), Put("a", "y", "3")},
         "[a]\nx=1\ny=3\n\n[a]b]\nk=1\n\n[a]b]\nj=2\n",
         {"a"},
         {{"a", "k", std::nullopt}, {"a", "y", "3"}, {"a]b", "k", std::nullopt}}},
        {"a section name holding ']' names the section before it",
         std::nullopt,
         {Put("a]b", "k", "1"), Put("a", "y", "2")},
         "[a]b]\nk=1\ny=2\n",
         {"a"},
         {{"a", "k", "1"}}},
        {"a section name with blanks around it",
         "[s]\nk=0\n",
         {Put(" s ", "k", "1")},
         "[s]\nk=0\n\n[ s ]\nk=1\n",
         {"s"},
         {{"s", "k", "0"}}},
        {"a key starting with ';' writes a comment",
         "[S]\nx=1\n",
         {Put("S", ";c", "1"), Put("S", ";c", "2"), Put("S", "y", "3")},
         "[S]\nx=1\n;c=1\n;c=2\ny=3\n",
         {"S"},
         {{"S", ";c", std::nullopt}},
         "S",
         {"x", "y"}},
        {"a key starting with '[' opens a section that comes first of its name",
         "[S]\nx=1\n\n[T]\ny=2\n",
         {Put("S", "[T]", "v"), Put("T", "y", "3"), Put("S", "z", "4"), Put("T", "w", "5")},
         "[S]\nx=1\nz=4\n[T]=v\ny=3\nw=5\n\n[T]\ny=2\n",
         {"S", "T"},
         {{"T", "y", "3"}, {"S", "[T]", std::nullopt}},
         "T",
         {"y", "w"}},
        {"the section a key starting with '[' opened is removed with what follows it",
         "[S]\nx=1\n\n[T]\ny=2\n",
         {Put("S", "[T]", "v"), DropSection("T"), Put("S", "z", "1")},
         "[S]\nx=1\nz=1\n[T]\ny=2\n",
         {"S", "T"},
         {{"T", "y", "2"}}},
        {"a key starting with '[' in a new section",
         "[S]\nx=1\n",
         {Put("N", "[M", "1"), Put("N", "k", "2"), Put("M=1", "q", "3")},
         "[S]\nx=1\n\n[N]\nk=2\n[M=1\nq=3\n",
         {"S", "N", "M=1"},
         {{"N", "k", "2"}, {"m=1", "q", "3"}}},
        {"removed keys leave their blank lines at the section's end",
         "[A]\nx=1\n\ny=2\n\nz=3\n[B]\n",
         {Drop("A", "z"), Drop("A", "y"), Put("A", "w", "4")},
         "[A]\nx=1\nw=4\n\n\n[B]\n",
         {"A", "B"},
         {},
         "A",
         {"x", "w"}},
        {"a removed key after a comment",
         "[A]\nx=1\n; c\n\ny=2\n",
         {Drop("A", "y"), Put("A", "w", "4")},
         "[A]\nx=1\n; c\nw=4\n\n",
         {"A"}},
        {"keys removed down to none and set again",
         "[A]\nx=1\ny=2\n\n[B]\n",
         {Drop("A", "x"), Put("A", "z", "3"), Drop("A", "y"), Drop("A", "z"), Put("A", "w", "4")},
         "[A]\nw=4\n\n[B]\n",
         {"A", "B"},
         {{"A", "x", std::nullopt}, {"A", "w", "4"}},
         "A",
         {"w"}},
        {"removing what is not there changes nothing",
         "x=1\n[A]\nx=1\n",
         {Drop("A", "y"), Drop("B", "x"), DropSection("B"), Drop("", "x")},
         "x=1\n[A]\nx=1\n",
         {"A"}},
        {"an empty key, a key holding '=', a quoted value",
         "[S]\n",
         {Put("S", "", "1"), Put("S", "", "2"), Put("S", "a=b", "c"), Put("S", "q", "\"  v  \"")},
         "[S]\n=2\na=b=c\nq=\"  v  \"\n",
         {"S"},
         {{"S", "", "2"}, {"S", "a", "b=c"}, {"S", "q", "  v  "}, {"S", "a=b", std::nullopt}},
         "S",
         {"", "a", "q"}},
        {"the empty section name, twice",
         "[]\nx=1\n[\ny=2\n",
         {Put("", "x", "3"), Put("", "y", "4")},
         "[]\nx=3\ny=4\n[\ny=2\n",
         {""},
         {{"", "y", "4"}}},
        {"a value holding a line break is one line until the file is read again",
         "[S]\n",
         {Put("S", "k", "a\n[T]"), Put("S", "k", "b\nc"), Put("S", "z", "1"), Put("T", "y", "2")},
         "[S]\nk=b\nc\nz=1\n\n[T]\ny=2\n",
         {"S", "T"},
         {{"S", "z", "1"}, {"T", "y", "2"}}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::TempDir dir;
        // A row whose before is nullopt edits a path where no file exists yet.
        const std::string path = c.before ? dir.Write("e.ini", *c.before) : dir / "e.ini";
        // The cache is dropped so that each edit starts from the file on disk.
        ini::ClearCache();
        // All the row's steps run inside one Edit, which must report success.
        ASSERT_TRUE(ini::Edit(path, [&](ini::Editor& e) {
            for (const EditStep& s : c.steps) {
                if (s.op == EditOp::Set) e.Set(s.section, s.key, s.value);
                if (s.op == EditOp::RemoveKey) e.RemoveKey(s.section, s.key);
                if (s.op == EditOp::RemoveSection) e.RemoveSection(s.section);
            }
        }));
        // The file must match byte for byte, including blank lines and line ends.
        EXPECT_EQ(*ReadFileText(path), c.after);
        // The first pass reads whatever the edit left in the cache. ClearCache at the end of that
        // pass makes the second pass parse the file again, so both must agree.
        for (const char* from : {"the edited document", "the file read again"}) {
            SCOPED_TRACE(from);
            EXPECT_EQ(ini::GetSectionNames(path), c.sections);
            for (const Lookup& l : c.lookups) {
                SCOPED_TRACE("[" + l.section + "] " + l.key);
                // HasKey must agree with whether a value is expected at all.
                EXPECT_EQ(ini::HasKey(l.section, l.key, path), l.value.has_value());
                EXPECT_EQ(ini::GetString(l.section, l.key, "<none>", path), l.value.value_or("<none>"));
            }
            if (!c.keys.empty()) {
                EXPECT_EQ(ini::GetKeyNames(c.keysOf, path), c.keys);
            }
            ini::ClearCache();
        }
    }
}

// An edit over a file of n sections that sets, adds and removes keys and removes and adds
// sections, at n and 2n: its lines visited, moved and indexed double. Each write re-indexed
// the whole file and moved the lines after it, so an edit of the whole file grew with its square.
TEST(IniFile, AnEditCostsInProportionToTheFile) {
    // Builds n sections of 26 keys each, then in one Edit sets the even keys, removes the odd ones
    // and adds 13 new keys per section. It also removes every third section and adds n / 2 new
    // sections of 26 keys each. It returns how far work::Charged() rose during the edit alone.
    auto work = [](int n) -> size_t {
        vltest::TempDir dir;
        std::string text = "; settings\n";
        for (int i = 0; i < n; ++i) {
            text += "[S" + std::to_string(i) + "]\n";
            for (int k = 0; k < 26; ++k) text += "K" + std::to_string(k) + "=" + std::to_string(i) + "\n";
            text += "\n";
        }
        const std::string path = dir.Write("w.ini", text);
        ini::ClearCache();
        // Reading the counter before the edit and taking the difference after it excludes the
        // setup and the checks from the measure.
        const size_t before = work::Charged();
        EXPECT_TRUE(ini::Edit(path, [&](ini::Editor& e) {
            for (int i = 0; i < n; ++i) {
                const std::string s = "S" + std::to_string(i);
                for (int k = 0; k < 26; k += 2) e.SetInt(s, "K" + std::to_string(k), -i);
                for (int k = 1; k < 26; k += 2) e.RemoveKey(s, "K" + std::to_string(k));
                for (int k = 0; k < 13; ++k) e.SetInt(s, "NEW" + std::to_string(k), k);
                if (i % 3 == 0) e.RemoveSection(s);
            }
            for (int i = 0; i < n / 2; ++i)
                for (int k = 0; k < 26; ++k) e.SetInt("T" + std::to_string(i), "K" + std::to_string(k), k);
        }));
        const size_t charged = work::Charged() - before;
        ini::ClearCache();
        // In S1, K0 was set to -1, NEW12 to 12 and K1 removed. S3 is gone because 3 % 3 == 0, and
        // T0 received all 26 keys.
        EXPECT_EQ(ini::GetInt("S1", "K0", 0, path), -1);
        EXPECT_EQ(ini::GetInt("S1", "NEW12", 0, path), 12);
        EXPECT_FALSE(ini::HasKey("S1", "K1", path));
        EXPECT_FALSE(ini::HasSection("S3", path));
        EXPECT_EQ(ini::GetKeyNames("T0", path).size(), 26u);
        return charged;
    };
    const size_t once = work(60), twice = work(120);
    EXPECT_GT(once, 0u);
    // Doubling n from 60 to 120 must raise the work less than 2.5 times. Work that grows with the
    // file's square would raise it about 4 times.
    EXPECT_LT(static_cast<double>(twice), 2.5 * static_cast<double>(once)) << once << " -> " << twice;
}

}  // namespace
