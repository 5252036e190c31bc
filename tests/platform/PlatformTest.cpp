#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/ByteIO.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/ProfileStore.h"
#include "platform/Strings.h"
#include "platform/Utf8.h"
#include "support/TestSupport.h"

using namespace vl;

TEST(Thousandths, RoundTripToNearest) {
    for (double v : {1.001, 0.001, 2.345, -1.001, -0.0005, 12345.678, 0.0, 0.1 + 0.2}) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(FromThousandths(ToThousandths(v)), v, 0.0005 + 1e-12);
    }
    EXPECT_EQ(ToThousandths(1.001), 1001);  // plain truncation gives 1000
    EXPECT_EQ(ToThousandths(-1.001), -1001);
    EXPECT_EQ(ToThousandths(NAN), 0);
    EXPECT_EQ(ToThousandths(1e300), 2147483647);
}

TEST(Numbers, FormatAndParseIgnoreTheUserLocale) {
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    const char* set = nullptr;
    for (const char* c : candidates)
        if (std::setlocale(LC_ALL, c)) {
            set = c;
            break;
        }
    if (!set) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(FormatFixed(1.5), "1.500000");
    EXPECT_EQ(*ParseDouble("2.25"), 2.25);
    EXPECT_EQ(AtoF("3.5abc"), 3.5);
    EXPECT_EQ(FromThousandths(ToThousandths(*ParseDouble(FormatFixed(1.001)))), 1.001);
    std::setlocale(LC_ALL, "C");
}

TEST(Numbers, ParsesWholeStringsOnly) {
    EXPECT_EQ(ParseDouble(" 12.5 "), 12.5);
    EXPECT_EQ(ParseDouble("+3"), 3.0);
    EXPECT_FALSE(ParseDouble("12,5"));
    EXPECT_FALSE(ParseDouble(""));
    EXPECT_EQ(ParseInt("-17"), -17);
    EXPECT_FALSE(ParseInt("1.0"));
    EXPECT_EQ(AtoI("  +12x"), 12);
    EXPECT_EQ(AtoI("x12"), 0);
    EXPECT_EQ(AtoI("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(FormatShortest(0.1), "0.1");
}

TEST(ByteReader, FailsCleanlyOnTruncatedInput) {
    ByteWriter w;
    w.WriteI32(7);
    w.WriteF64(2.5);
    w.WriteString("ab");
    const std::vector<uint8_t> all = w.Bytes();
    ASSERT_EQ(all.size(), 14u);
    for (size_t cut = 0; cut < all.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(cut));
        ByteReader r(part);
        int32_t i = -1;
        double d = -1;
        std::string s = "keep";
        r.ReadI32(i);
        r.ReadF64(d);
        r.ReadString(s, 2);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Remaining(), 0u);
        EXPECT_EQ(s, "keep");  // a failed read leaves the value alone
        if (cut < 4) {
            EXPECT_EQ(i, -1);
        }
        if (cut < 12) {
            EXPECT_EQ(d, -1);
        }
    }
    ByteReader r(all);
    int32_t i;
    double d;
    std::string s;
    EXPECT_TRUE(r.ReadI32(i) && r.ReadF64(d) && r.ReadString(s, 2));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(s, "ab");
    EXPECT_TRUE(r.AtEnd());
    // A hostile count cannot make the caller allocate beyond what the bytes could hold.
    ByteReader r2(all);
    EXPECT_TRUE(r2.CanHold(3, 4));
    EXPECT_FALSE(r2.CanHold(0xFFFFFFFFull, 4));
    EXPECT_FALSE(r2.Skip(15));
    EXPECT_FALSE(r2.Ok());
}

TEST(Utf8, CutsOnCharacterBoundariesAndCountsCodePageBytes) {
    const std::string s = "ab中文d";  // 2 + 3 + 3 + 1 bytes
    EXPECT_EQ(Utf8CutBytes(s, 4), "ab");
    EXPECT_EQ(Utf8CutBytes(s, 5), "ab中");
    EXPECT_EQ(Utf8CutBytes(s, 100), s);
    EXPECT_EQ(CodePageLength(s), 7u);
    EXPECT_EQ(CutToCodePageLength("四个汉字多", 8), "四个汉字");  // 16-byte names hold 8 characters
    EXPECT_EQ(CutToCodePageLength(s, 3), "ab");
    EXPECT_TRUE(IsValidUtf8(s));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
    EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));  // truncated
    EXPECT_EQ(SanitizeUtf8("a\xFF"
                           "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(s)), s);
}

TEST(Utf8, AppendsOneCharacterInTheLengthItsValueNeeds) {
    struct Case {
        char32_t c;
        size_t bytes;
        char32_t back;  // what reading the bytes gives
    };
    const Case cases[] = {{U'A', 1, U'A'},     {0x7F, 1, 0x7F},       {0xE9, 2, 0xE9},
                          {0x7FF, 2, 0x7FF},   {0x800, 3, 0x800},     {0x4E2D, 3, 0x4E2D},
                          {0xFFFF, 3, 0xFFFF}, {0x10000, 4, 0x10000}, {0x10FFFF, 4, 0x10FFFF},
                          {0xD800, 3, 0xFFFD}, {0x110000, 3, 0xFFFD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        std::string out = "x";
        AppendUtf8(out, c.c);
        EXPECT_EQ(out.size(), 1 + c.bytes);
        EXPECT_TRUE(IsValidUtf8(out));
        EXPECT_EQ(Utf8ToUtf32(out), (std::u32string{U'x', c.back}));
    }
}

TEST(Utf8, SplitsIntoCharactersAndKeepsStrayBytes) {
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"ab中文d", {"a", "b", "中", "文", "d"}},
        {"\x80"
         "a",
         {"\x80", "a"}},                   // a stray continuation byte at the start stands alone
        {"a\xE4\xB8", {"a", "\xE4\xB8"}},  // a cut character keeps its bytes together
        {"\xFF\x80x", {"\xFF\x80", "x"}},  // a byte that begins nothing still leads its run
        {"😀!", {"😀", "!"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitUtf8Characters(c.text), c.pieces) << c.text;
        std::string joined;
        for (const std::string& piece : c.pieces) joined += piece;
        EXPECT_EQ(joined, c.text);
    }
}

TEST(Strings, ReplaceAllGoesLeftToRightAndNeverRescansReplacements) {
    struct Case {
        const char *text, *what, *with, *expected;
    };
    for (const Case& c : {Case{"*a.vlp*", "*", "", "a.vlp"}, Case{"x###y###", "###", "\r\n", "x\r\ny\r\n"},
                          Case{"aaa", "aa", "b", "ba"},  // matches do not overlap
                          Case{"ab", "a", "aa", "aab"},  // a replacement holding the text is not searched
                          Case{"abc", "", "x", "abc"},   // nothing to look for
                          Case{"abc", "d", "x", "abc"}, Case{"", "a", "b", ""}})
        EXPECT_EQ(ReplaceAll(c.text, c.what, c.with), c.expected) << c.text << " / " << c.what;
}

TEST(Strings, EqualsIgnoreCaseFoldsAsciiLettersOnly) {
    EXPECT_TRUE(EqualsIgnoreCase(".VRPL", ".vrpl"));
    EXPECT_TRUE(EqualsIgnoreCase("", ""));
    EXPECT_FALSE(EqualsIgnoreCase(".vrp", ".vrpl"));
    EXPECT_FALSE(EqualsIgnoreCase("[", "{"));  // 0x5B and 0x7B differ by the case bit, but are no letters
    EXPECT_FALSE(EqualsIgnoreCase("É", "é"));  // only ASCII letters fold
}

TEST(Files, AtomicWriteAndSafeNames) {
    vltest::TempDir dir;
    std::string p = dir / "f.bin";
    ASSERT_TRUE(WriteFileAtomic(p, std::string("one")));
    ASSERT_TRUE(WriteFileAtomic(p, std::string("two!")));
    EXPECT_EQ(*ReadFileText(p), "two!");
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{"f.bin"});  // no temporary left
    EXPECT_FALSE(ReadFileBytes(p, 3));                                    // larger than allowed
    EXPECT_FALSE(WriteFileAtomic(dir / "no/such/folder/x", std::string("x")));
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x:y", "q?", "tab\t", "end."})
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
    for (const char* good : {"job 1", "中文名", "a.b.c", "-x"}) EXPECT_TRUE(IsSafeFileName(good)) << good;
    EXPECT_EQ(FolderOf("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(FileNameOf("/a/b/c.txt"), "c.txt");
    for (const auto& [path, ext] : std::vector<std::pair<const char*, const char*>>{{"/a/b/c.txt", ".txt"},
                                                                                    {"/a.b/c", ""},
                                                                                    {"x.tar.XLS", ".XLS"},
                                                                                    {"/a/.hidden", ".hidden"},
                                                                                    {"dot.", "."},
                                                                                    {"", ""}})
        EXPECT_EQ(FileExtOf(path), ext) << path;
    EXPECT_EQ(ToSlashes("Lang\\Chs\\Main.ini"), "Lang/Chs/Main.ini");
}

TEST(Files, CopyKeepsTheModeOfTheReplacedFileAndReplacesLinks) {
    vltest::TempDir dir;
    std::string from = dir.Write("from.so", "new");
    std::string to = dir.Write("to.so", "old");
    ASSERT_EQ(::chmod(to.c_str(), 0750), 0);
    ASSERT_TRUE(CopyFile(from, to, true));
    EXPECT_EQ(*ReadFileText(to), "new");
    struct stat st {};
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_FALSE(CopyFile(from, to, false));  // exists
    // A link in the target's place is replaced; the file it points at stays as it was.
    std::string outside = dir.Write("outside.txt", "keep");
    ASSERT_EQ(::symlink(outside.c_str(), (dir / "link.so").c_str()), 0);
    ASSERT_TRUE(CopyFile(from, dir / "link.so", true));
    EXPECT_EQ(*ReadFileText(outside), "keep");
    ASSERT_EQ(::lstat((dir / "link.so").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(CopyFile(dir / "missing", dir / "m.so", true));
    EXPECT_FALSE(FileExists(dir / "m.so"));
    EXPECT_EQ(ListFiles(dir.path()),
              (std::vector<std::string>{"from.so", "link.so", "outside.txt", "to.so"}));
}

// The temporary file of a write is made exclusively under a name nobody can guess: links planted
// beside the target (here at every name a counter after the process id would give) are never
// written through, and a write that fails leaves no temporary behind.
TEST(Files, AtomicWriteCannotBeLedThroughPlantedLinks) {
    vltest::TempDir dir;
    const std::string victim = dir.Write("victim.txt", "keep");
    const std::string target = dir / "settings.ini";
    const int planted = 2000;
    for (int k = 0; k < planted; ++k) {
        const std::string link = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(k);
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    }
    ASSERT_TRUE(WriteFileAtomic(target, std::string("[S]\nK=1\n")));
    EXPECT_EQ(*ReadFileText(victim), "keep");
    EXPECT_EQ(*ReadFileText(target), "[S]\nK=1\n");
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // New files take 0644 less the umask; a replaced file keeps what CopyFile was asked to keep.
    const mode_t old = ::umask(027);
    ASSERT_TRUE(WriteFileAtomic(dir / "fresh", std::string("x")));
    ::umask(old);
    ASSERT_EQ(::stat((dir / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Failures: a folder in the target's place, a folder that cannot be written.
    std::filesystem::create_directory(dir / "isdir");
    EXPECT_FALSE(WriteFileAtomic(dir / "isdir", std::string("x")));
    EXPECT_EQ(ListFiles(dir.path()).size(), static_cast<size_t>(planted) + 3);  // links, victim, two files
    std::filesystem::create_directory(dir / "locked");
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    if (::access((dir / "locked").c_str(), W_OK) != 0) {  // root writes anywhere
        EXPECT_FALSE(WriteFileAtomic(dir / "locked/a", std::string("x")));
    }
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_TRUE(ListFiles(dir / "locked").empty());
}

// A file written by a writer that takes a name (a library's own): the writer gets a fresh file
// beside the target, and the target changes only when the writer says the file is whole, keeping
// the permissions of the file it replaces (read-only included); a writer that fails part way or
// throws leaves the target as it was and no file beside it, and a failure keeps the writer's errno.
TEST(Files, AtomicWriteThroughAWriterReplacesTheTargetOnlyWhenWhole) {
    vltest::TempDir dir;
    const std::string target = dir.Write("job.hv", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0440), 0);
    std::vector<std::string> handed;
    // Writes text to the file it is handed; errno ENOSPC when it then fails.
    const auto writer = [&](const std::string& text, bool fails) {
        return [&handed, text, fails](const std::string& name) {
            handed.push_back(name);
            FILE* f = std::fopen(name.c_str(), "wb");
            if (!f) return false;
            std::fputs(text.c_str(), f);
            std::fclose(f);
            if (fails) errno = ENOSPC;
            return !fails;
        };
    };
    const bool torn = WriteFileAtomicThrough(target, writer("ne", true));
    const int error = errno;
    EXPECT_FALSE(torn);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(*ReadFileText(target), "old");
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{"job.hv"});
    EXPECT_THROW(WriteFileAtomicThrough(target,
                                        [&](const std::string& name) -> bool {
                                            writer("ne", false)(name);
                                            throw std::runtime_error("out of memory");
                                        }),
                 std::runtime_error);
    EXPECT_EQ(*ReadFileText(target), "old");
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{"job.hv"});

    ASSERT_TRUE(WriteFileAtomicThrough(target, writer("new", false)));
    EXPECT_EQ(*ReadFileText(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0440u);
    EXPECT_EQ(ListFiles(dir.path()), std::vector<std::string>{"job.hv"});
    ASSERT_EQ(handed.size(), 3u);
    for (const std::string& name : handed) {
        EXPECT_EQ(FolderOf(name), dir.path()) << name;
        EXPECT_NE(name, target);
    }

    // A folder that is a file: the writer is not asked.
    handed.clear();
    EXPECT_FALSE(WriteFileAtomicThrough(target + "/x.hv", writer("new", false)));
    EXPECT_TRUE(handed.empty());

    // Names as long as a folder holds are written as shorter ones are, each over an old file.
    for (const size_t length : {size_t{230}, size_t{245}, size_t{NAME_MAX}}) {
        const std::string name(length - 3, 'j');
        const std::string longTarget = dir.Write(name + ".hv", "old");
        EXPECT_TRUE(WriteFileAtomicThrough(longTarget, writer("new", false))) << length;
        EXPECT_EQ(*ReadFileText(longTarget), "new") << length;
        EXPECT_TRUE(WriteFileAtomic(longTarget, std::string("newer"))) << length;
        EXPECT_EQ(*ReadFileText(longTarget), "newer") << length;
        EXPECT_EQ(ListFiles(dir.path()), (std::vector<std::string>{name + ".hv", "job.hv"})) << length;
        ASSERT_EQ(::unlink(longTarget.c_str()), 0);
    }
}

TEST(DynLib, MapsDllNamesIntoTheProgramFolder) {
    SetProgramFolder("/opt/prog");
    EXPECT_EQ(ProgramFolder(), "/opt/prog/");
    EXPECT_EQ(LibraryPath("PassBook.dll"), "/opt/prog/PassBook.so");
    EXPECT_EQ(LibraryPath("X.DLL"), "/opt/prog/X.so");
    EXPECT_EQ(LibraryPath("/abs/Y.so"), "/abs/Y.so");
    EXPECT_EQ(LoadLibrary("Nothing.dll"), nullptr);
    EXPECT_EQ(LastDynLibError(), kErrorModuleNotFound);
    SetProgramFolder("");
    EXPECT_NE(ProgramFolder(), "/opt/prog/");
    EXPECT_EQ(ModuleFolderOf(reinterpret_cast<const void*>(&LoadLibrary)), vltest::BinDir());
}

TEST(ProfileStore, KeepsValuesUnderKeyPaths) {
    vltest::TempDir dir;
    const vltest::ProfileStoreAt store(dir / "profile.ini");
    EXPECT_EQ(profile::GetString("SOFTWARE\\Vorlenta\\Plugin\\Default", "", "none"), "none");
    ASSERT_TRUE(profile::WriteString("SOFTWARE\\Vorlenta\\Plugin\\Default", "", "/opt/v/Vorlenta"));
    ASSERT_TRUE(profile::WriteString("Settings", "Text", "  two\nlines \\ kept  "));
    ASSERT_TRUE(profile::WriteInt("Settings", "Width", 1280));
    EXPECT_EQ(profile::GetString("software\\vorlenta\\plugin\\default", "", ""), "/opt/v/Vorlenta");
    EXPECT_EQ(profile::GetString("Settings", "Text", ""), "  two\nlines \\ kept  ");
    EXPECT_EQ(profile::GetInt("Settings", "Width", 0), 1280);
    EXPECT_TRUE(profile::DeleteValue("Settings", "Width"));
    EXPECT_EQ(profile::GetInt("Settings", "Width", 3), 3);
}

TEST(ProfileStore, ListsSubKeysOnceInFileOrder) {
    vltest::TempDir dir;
    const vltest::ProfileStoreAt store(dir / "profile.ini");
    ASSERT_TRUE(profile::WriteString("SOFTWARE\\Maker\\App\\R2\\P1", "Location", "/opt/a"));
    ASSERT_TRUE(profile::WriteString("SOFTWARE\\Maker\\App\\R1", "Version", "1"));
    ASSERT_TRUE(profile::WriteString("software\\maker\\app\\r2\\P2", "Location", "/opt/b"));
    ASSERT_TRUE(profile::WriteString("SOFTWARE\\Maker\\Application", "X", "1"));
    EXPECT_EQ(profile::SubKeys("SOFTWARE\\Maker\\App"), (std::vector<std::string>{"R2", "R1"}));
    EXPECT_EQ(profile::SubKeys("SOFTWARE\\MAKER\\APP\\R2\\"), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(profile::SubKeys("SOFTWARE\\Maker"), (std::vector<std::string>{"App", "Application"}));
    EXPECT_TRUE(profile::SubKeys("SOFTWARE\\Maker\\App\\R1").empty());
    EXPECT_TRUE(profile::SubKeys("SOFTWARE\\Other").empty());
}
