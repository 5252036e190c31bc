/*
 * Tests the workbook reader SheetBook on both formats. The constructor's flag picks the zipped XML
 * package (true) or the older binary format (false). Load reads a file, and ReadString, the bound
 * getters and ErrorMessage are queried afterwards. Fixture workbooks are written into a temporary
 * directory by the sheetfix helpers, or built from hand-written XML parts zipped with WriteZip.
 * The binary path runs a separate child program whose byte answer the parent checks;
 * SetXlsChildForTest swaps that command and must be reset with an empty command so later loads use
 * the real reader. Only text cells come back as strings: numbers, booleans, errors and positions
 * outside the sheet give null.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "SheetFixtures.h"
#include "outside/sheetreader/SheetReader.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using vl::sheet::SheetBook;

namespace {

// The grid used by several tests: three text cells, one of them non-ASCII, and at (1,1) a cell
// whose fourth field marks it as a number with the value in the fifth.
const std::vector<sheetfix::Cell> kTwoByTwo = {
    {0, 0, "名称", false, 0}, {0, 1, "B1", false, 0}, {1, 0, "A2", false, 0}, {1, 1, "", true, 42.5}};

std::string Str(const SheetBook& b, int r, int c) {
    const char* s = b.ReadString(r, c);
    return s ? s : "<none>";
}

// kSheetHead and kSheetTail wrap a hand-written sheetData body into a whole worksheet part.
const char* kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
    "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const char* kSheetTail = "</sheetData></worksheet>";

}  // namespace

// LastRow and LastCol are one past the last used index: cells at rows and columns 0..1 give 0 and
// 2.
TEST(SheetReader, GeneratedWorkbooksOfBothFormatsGiveTextCellsOnly) {
    vltest::TempDir dir;
    ASSERT_TRUE(sheetfix::WriteXlsx(dir / "a.xlsx", kTwoByTwo));
    ASSERT_TRUE(sheetfix::WriteXls(dir / "a.xls", kTwoByTwo));
    // The same cells go through both readers; SCOPED_TRACE labels any failure with its format.
    for (bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "xlsx" : "xls");
        SheetBook book(xml);
        ASSERT_TRUE(book.Load(dir / (xml ? "a.xlsx" : "a.xls"))) << book.ErrorMessage();
        EXPECT_EQ(book.FirstRow(), 0);
        EXPECT_EQ(book.LastRow(), 2);
        EXPECT_EQ(book.FirstCol(), 0);
        EXPECT_EQ(book.LastCol(), 2);
        EXPECT_EQ(Str(book, 0, 0), "名称");
        EXPECT_EQ(Str(book, 0, 1), "B1");
        EXPECT_EQ(Str(book, 1, 0), "A2");
        EXPECT_EQ(Str(book, 1, 1), "<none>");  // the number
        EXPECT_EQ(Str(book, 5, 5), "<none>");
        EXPECT_EQ(Str(book, -1, 0), "<none>");
    }
}

// Cells at (3,2) and (5,4) give first row 3 and first column 2, and last row 6 and last column 5.
// These last bounds come from the numeric cell, so a number widens the used area even though
// ReadString gives nothing for it.
TEST(SheetReader, UsedBoundsStartAtTheFirstUsedCell) {
    vltest::TempDir dir;
    std::vector<sheetfix::Cell> cells = {{3, 2, "x", false, 0}, {5, 4, "", true, 1}};
    ASSERT_TRUE(sheetfix::WriteXlsx(dir / "b.xlsx", cells));
    ASSERT_TRUE(sheetfix::WriteXls(dir / "b.xls", cells));
    for (bool xml : {true, false}) {
        SheetBook book(xml);
        ASSERT_TRUE(book.Load(dir / (xml ? "b.xlsx" : "b.xls"))) << book.ErrorMessage();
        EXPECT_EQ(book.FirstRow(), 3);
        EXPECT_EQ(book.LastRow(), 6);
        EXPECT_EQ(book.FirstCol(), 2);
        EXPECT_EQ(book.LastCol(), 5);
        EXPECT_EQ(Str(book, 3, 2), "x");
    }
}

TEST(SheetReader, XlsxCellKinds) {
    vltest::TempDir dir;
    // Shared string 0 is plain text. String 1 is rich text in three runs plus a phonetic rPh
    // block, and must read as "rich & run": the runs are joined, the entity is decoded, the
    // preserved space is kept and the phonetic text is left out.
    std::string shared =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>plain</t></si>"
        "<si><r><rPr><b/></rPr><t>ri</t></r><r><t xml:space=\"preserve\">ch &amp; </t></r><r><t>run</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>PHONETIC</t></rPh></si></sst>";
    // Row 1 holds the text kinds: two shared string indexes, an inline string in two runs, and a
    // formula string with its cached value. Row 2 holds a number, a boolean, an error, shared
    // index 99 past the two-entry table, an empty styled cell and a cell with no r attribute.
    std::string sheet = std::string(kSheetHead) +
                        "<row r=\"1\">"
                        "<c r=\"A1\" t=\"s\"><v>0</v></c>"
                        "<c r=\"B1\" t=\"s\"><v>1</v></c>"
                        "<c r=\"C1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
                        "<c r=\"D1\" t=\"str\"><f>CONCAT(\"a\",\"b\")</f><v>ab</v></c>"
                        "</row><row r=\"2\">"
                        "<c r=\"A2\"><v>3.5</v></c>"
                        "<c r=\"B2\" t=\"b\"><v>1</v></c>"
                        "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c>"
                        "<c r=\"D2\" t=\"s\"><v>99</v></c>"
                        "<c r=\"E2\" s=\"1\"/>"
                        "<c t=\"inlineStr\"><is><t>after E2</t></is></c>"
                        "</row>" +
                        kSheetTail;
    ASSERT_TRUE(sheetfix::WriteZip(dir / "k.xlsx", sheetfix::XlsxParts(sheet, shared)));
    SheetBook book(true);
    ASSERT_TRUE(book.Load(dir / "k.xlsx")) << book.ErrorMessage();
    EXPECT_EQ(Str(book, 0, 0), "plain");
    EXPECT_EQ(Str(book, 0, 1), "rich & run");
    EXPECT_EQ(Str(book, 0, 2), "inline");
    EXPECT_EQ(Str(book, 0, 3), "ab");
    // None of A2..E2 gives text: number, boolean, error, shared index out of range and empty cell.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Str(book, 1, c), "<none>") << c;
    EXPECT_EQ(Str(book, 1, 5), "after E2");  // a cell without a reference follows the one before
    // The cell without a reference lands in column 5, right after E2, so LastCol is 6.
    EXPECT_EQ(book.LastCol(), 6);
    EXPECT_EQ(book.LastRow(), 2);
}

TEST(SheetReader, HostileFilesFailWithAMessageAndGiveNoCells) {
    vltest::TempDir dir;
    std::string good = std::string(kSheetHead) +
                       "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>" + kSheetTail;
    // One hostile input: its file name, a writer that returns false only when writing fails, and
    // the format flag for the reader.
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        bool xml;
    };
    // The "missing" cases write nothing and report success, so Load meets a path that does not
    // exist.
    std::vector<Case> cases = {
        {"missing.xlsx", [](const std::string&) { return true; }, true},
        {"missing.xls", [](const std::string&) { return true; }, false},
        {"text.xlsx",
         [](const std::string& p) { return vl::WriteFileAtomic(p, std::string("not a zip at all")); }, true},
        {"text.xls", [](const std::string& p) { return vl::WriteFileAtomic(p, std::string(600, 'x')); },
         false},
        {"empty.xlsx", [](const std::string& p) { return vl::WriteFileAtomic(p, std::string()); }, true},
        // An encrypted package is a compound file, not a zip.
        {"encrypted.xlsx",
         [](const std::string& p) {
             // Binary workbook bytes saved under an .xlsx name and read as XML. The test below
             // requires the message to mention encryption for every case whose name starts with
             // "encrypted".
             auto b = sheetfix::XlsBytes(kTwoByTwo);
             return vl::WriteFileAtomic(p, b);
         },
         true},
        {"encrypted.xls",
         [](const std::string& p) { return vl::WriteFileAtomic(p, sheetfix::XlsBytes(kTwoByTwo, true)); },
         false},
        {"bomb.xlsx",
         [&](const std::string& p) {
             auto parts = sheetfix::XlsxParts(good, "");
             // A sheet part of kMaxPartBytes spaces plus head and tail packs small but unpacks
             // past the part limit.
             parts["xl/worksheets/first.xml"] =
                 std::string(kSheetHead) + std::string(vl::sheet::kMaxPartBytes, ' ') + kSheetTail;
             return sheetfix::WriteZip(p, parts, 9);
         },
         true},
        {"dtd.xlsx",
         [&](const std::string& p) {
             auto parts = sheetfix::XlsxParts(good, "");
             // A DTD whose entities expand into one another; the reader must refuse the part
             // rather than expand it.
             parts["xl/worksheets/first.xml"] =
                 "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                 "<worksheet><sheetData><row><c "
                 "t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>";
             return sheetfix::WriteZip(p, parts);
         },
         true},
        {"badxml.xlsx",
         [&](const std::string& p) {
             auto parts = sheetfix::XlsxParts(good, "");
             // Dropping the last five characters leaves the closing worksheet tag unfinished.
             parts["xl/worksheets/first.xml"] = good.substr(0, good.size() - 5);
             return sheetfix::WriteZip(p, parts);
         },
         true},
        {"noworkbook.xlsx",
         [&](const std::string& p) {
             auto parts = sheetfix::XlsxParts(good, "");
             // Without workbook.xml the package has no list of sheets.
             parts.erase("xl/workbook.xml");
             return sheetfix::WriteZip(p, parts);
         },
         true},
        {"nosheet.xlsx",
         [&](const std::string& p) {
             auto parts = sheetfix::XlsxParts(good, "");
             parts.erase("xl/worksheets/first.xml");
             return sheetfix::WriteZip(p, parts);
         },
         true},
        {"badref.xlsx",
         [&](const std::string& p) {
             auto parts = sheetfix::XlsxParts(good, "");
             // One reference far past any sheet's size fails the whole load, even though A1 is
             // valid.
             parts["xl/worksheets/first.xml"] = std::string(kSheetHead) +
                                                "<row><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>"
                                                "<c r=\"ZZZZ99999999\"><v>1</v></c></row>" +
                                                kSheetTail;
             return sheetfix::WriteZip(p, parts);
         },
         true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / c.name;
        ASSERT_TRUE(c.make(path));
        SheetBook book(c.xml);
        // Every case must leave the book unloaded with a message, no cell at (0,0) and LastRow 0.
        EXPECT_FALSE(book.Load(path));
        EXPECT_FALSE(book.ErrorMessage().empty());
        // rfind with position 0 is a starts-with test on the case name.
        if (std::string(c.name).rfind("encrypted", 0) == 0) {
            EXPECT_NE(book.ErrorMessage().find("encrypted"), std::string::npos);
        }
        EXPECT_FALSE(book.IsLoaded());
        EXPECT_EQ(book.ReadString(0, 0), nullptr);
        EXPECT_EQ(book.LastRow(), 0);
    }
}

// Truncations every 211 bytes and single-byte flips every 37 bytes may either load or fail. A
// failure must carry a message, and a crash would end the test run.
TEST(SheetReader, DamagedCopiesNeverCrashAndEitherLoadOrFail) {
    vltest::TempDir dir;
    ASSERT_TRUE(sheetfix::WriteXlsx(dir / "g.xlsx", kTwoByTwo));
    auto xlsx = vl::ReadFileBytes(dir / "g.xlsx");
    auto xls = sheetfix::XlsBytes(kTwoByTwo);
    ASSERT_TRUE(xlsx);
    for (bool xml : {true, false}) {
        // The binary bytes are copied into a byte vector so both formats share the loops below.
        const std::vector<uint8_t> src = xml ? *xlsx : std::vector<uint8_t>(xls.begin(), xls.end());
        std::string path = dir / (xml ? "d.xlsx" : "d.xls");
        // cut starts at 0, so an empty file is tried too.
        for (size_t cut = 0; cut < src.size(); cut += 211) {
            ASSERT_TRUE(
                vl::WriteFileAtomic(path, std::vector<uint8_t>(src.begin(), src.begin() + long(cut))));
            SheetBook book(xml);
            if (!book.Load(path)) {
                EXPECT_FALSE(book.ErrorMessage().empty());
            }
        }
        for (size_t at = 0; at < src.size(); at += 37) {
            auto bad = src;
            // XOR with 0x5A changes every bit set in the mask, so the byte always differs from the
            // original.
            bad[at] ^= 0x5A;
            ASSERT_TRUE(vl::WriteFileAtomic(path, bad));
            SheetBook book(xml);
            if (!book.Load(path)) {
                EXPECT_FALSE(book.ErrorMessage().empty());
            }
        }
    }
}

// The .xls child: a crash, a hang or an answer that is not whole is a damaged file, and the
// program goes on (the next workbook loads).
TEST(SheetReader, XlsChildThatCrashesOrHangsIsADamagedFile) {
    vltest::TempDir dir;
    ASSERT_TRUE(sheetfix::WriteXls(dir / "a.xls", kTwoByTwo));
    struct Case {
        const char* what;
        std::vector<std::string> command;
    } cases[] = {
        {"killed by a signal", {"/bin/sh", "-c", "kill -ABRT $$"}},
        {"hangs", {"/bin/sh", "-c", "exec sleep 60"}},
        {"exits before answering", {"/bin/sh", "-c", "exit 3"}},
        {"no such program", {dir / "none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each command replaces the reader, with 500 as the second argument; even the sleeping
        // child must end as a damaged file.
        vl::sheet::SetXlsChildForTest(c.command, 500);
        SheetBook book(false);
        EXPECT_FALSE(book.Load(dir / "a.xls"));
        // Whatever the cause, the message is exactly kXlsDamagedText.
        EXPECT_EQ(book.ErrorMessage(), vl::sheet::kXlsDamagedText);
        EXPECT_EQ(book.ReadString(0, 1), nullptr);
    }
    // An empty command restores the real reader, and the next load proves that the program carries
    // on.
    vl::sheet::SetXlsChildForTest({}, 0);
    SheetBook book(false);
    ASSERT_TRUE(book.Load(dir / "a.xls")) << book.ErrorMessage();
    EXPECT_EQ(Str(book, 0, 1), "B1");
}

// The reader of a workbook is a program of its own, limited from its start: its memory limit is
// in force (the command checks it before it runs the reader), and a program far larger than that
// limit still reads workbooks.
TEST(SheetReader, XlsReaderRunsUnderItsLimitsWhateverTheSizeOfItsParent) {
    vltest::TempDir dir;
    ASSERT_TRUE(sheetfix::WriteXls(dir / "a.xls", kTwoByTwo));
    // ulimit -v reports in KiB, hence the division by 1024.
    const std::string limitKiB = std::to_string(vl::sheet::kXlsChildMemory / 1024);
    // The shell runs XlsReadProgram through exec only when the child's limit equals
    // kXlsChildMemory. Otherwise && stops, the shell exits non-zero and the load fails.
    vl::sheet::SetXlsChildForTest(
        {"/bin/sh", "-c", "[ \"$(ulimit -v)\" = " + limitKiB + " ] && exec \"$0\" \"$1\"",
         vl::sheet::XlsReadProgram()},
        0);
    {
        SheetBook book(false);
        EXPECT_TRUE(book.Load(dir / "a.xls")) << book.ErrorMessage();
        EXPECT_EQ(Str(book, 0, 1), "B1");
    }
    vl::sheet::SetXlsChildForTest({}, 0);
    // Twice the limit of address space taken in this process (reserved, not used).
    const size_t big = 2 * vl::sheet::kXlsChildMemory;
    // PROT_NONE with MAP_NORESERVE reserves twice the child's limit in address space without using
    // memory, making this process larger than the limit the child must load under.
    void* taken = ::mmap(nullptr, big, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(taken, MAP_FAILED);
    SheetBook book(false);
    EXPECT_TRUE(book.Load(dir / "a.xls")) << book.ErrorMessage();
    EXPECT_EQ(Str(book, 1, 0), "A2");
    ::munmap(taken, big);
}

// The parent reads the child's answer as outside input: only a whole, well-formed answer counts.
TEST(SheetReader, XlsAnswersAreCheckedFieldByField) {
    // Builds an answer: the "VLX1" header followed by the given records.
    auto answer = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> b = {'V', 'L', 'X', '1'};
        for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
        return b;
    };
    // Little-endian four bytes; 65536 becomes 00 00 01 00.
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    // Record tags as the cases use them. C is followed by a row and a column; T by row, column,
    // length and that many bytes; D is the end mark; E is followed by one code byte.
    const std::vector<uint8_t> C = {'C'}, T = {'T'}, D = {'D'}, E = {'E'};
    const std::vector<uint8_t> hi = {'h', 'i'};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;  // null: loads
    } cases[] = {
        {"cells and a text", answer({C, u32(0), u32(0), T, u32(1), u32(2), u32(2), hi, D}), nullptr},
        {"no cells", answer({D}), nullptr},
        {"not an answer", {'V', 'L', 'X', '2', 'D'}, vl::sheet::kXlsDamagedText},
        {"cut before the end mark", answer({C, u32(0), u32(0)}), vl::sheet::kXlsDamagedText},
        {"cut in a text", answer({T, u32(0), u32(0), u32(5), hi}), vl::sheet::kXlsDamagedText},
        {"text longer than the answer", answer({T, u32(0), u32(0), u32(0xFFFFFFF0u), hi, D}),
         vl::sheet::kXlsDamagedText},
        {"row beyond a sheet", answer({C, u32(65536), u32(0), D}), vl::sheet::kXlsDamagedText},
        {"column beyond a sheet", answer({C, u32(0), u32(256), D}), vl::sheet::kXlsDamagedText},
        {"unknown record", answer({{'X'}, D}), vl::sheet::kXlsDamagedText},
        {"bytes after the end mark", answer({D, D}), vl::sheet::kXlsDamagedText},
        {"the child's own failure", answer({E, {4}}), "The spreadsheet is encrypted."},
        {"an unknown failure", answer({E, {99}}), vl::sheet::kXlsDamagedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetBook book(false);
        // ReadXlsAnswer parses bytes straight into the book with no child, so each malformed field
        // is tested on its own; row 65536 and column 256 are the first values refused.
        const bool ok = vl::sheet::ReadXlsAnswer(c.bytes.data(), c.bytes.size(), book);
        EXPECT_EQ(ok, c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(book.ErrorMessage(), c.error);
        }
    }
}
