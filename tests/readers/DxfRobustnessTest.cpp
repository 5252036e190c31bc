// Damaged drawings: every prefix of a file and randomly changed bytes import without a crash,
// a hang or a leak (the tests run under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <new>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "DxfHatchFixtures.h"
#include "DxfTestUtil.h"
#include "platform/Files.h"
#include "readers/cadimport/DxfConvert.h"
#include "support/AllocMeter.h"

using namespace dxftest;

namespace {

std::string Fixture(const char* name) {
    auto text = vl::ReadFileText(std::string(VL_SOURCE_DIR "/tests/readers/fixtures/") + name);
    EXPECT_TRUE(text.has_value()) << name;
    return text.value_or("");
}

// The fixture files, and a drawing of hatches and dimensions.
std::vector<std::pair<std::string, std::string>> Drawings() {
    return {{"r12.dxf", Fixture("r12.dxf")},
            {"ac1027.dxf", Fixture("ac1027.dxf")},
            {"hatch-dimension.dxf", HatchDimensionDrawings()[0].dxf}};
}

}  // namespace

TEST(DxfRobustness, EveryPrefixImports) {
    for (const auto& [name, full] : Drawings()) {
        // Every byte of the smaller file; line by line (and the byte after) for the larger one.
        const bool everyByte = full.size() < 8000;
        for (size_t n = 0; n <= full.size(); ++n) {
            if (!everyByte && n != full.size() && full[n] != '\n' && (n == 0 || full[n - 1] != '\n'))
                continue;
            Result r = ImportText(full.substr(0, n), 0, Kit());
            if (n == 0)
                EXPECT_EQ(r.rc, IMPORT_ERR_OPEN);
            else if (n == full.size())
                ASSERT_EQ(r.rc, IMPORT_OK) << name;
            else  // a cut-off file imports what it holds and says so, or is reported when that is nothing
                ASSERT_TRUE(r.rc == IMPORT_CUT_OFF || (full.size() - n <= 5 && r.rc == IMPORT_OK) ||
                            (r.rc == IMPORT_ERR_DAMAGED && r.groups.empty() && r.texts.empty()))
                    << name << " prefix " << n;
        }
    }
}

TEST(DxfRobustness, ChangedBytesImport) {
    std::mt19937 rng(20261212);
    const char* replacements[] = {"1e308",  "-1e308", "nan",      "inf",    "2147483647", "-2147483648",
                                  "0",      "-1",     "99999999", "1e-300", "",           "SECTION",
                                  "ENDSEC", "BLOCK",  "INSERT",   "0"};
    for (const auto& [name, full] : Drawings()) {
        std::uniform_int_distribution<size_t> pos(0, full.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255), count(1, 8), pick(0, 15), mode(0, 2);
        for (int round = 0; round < 400; ++round) {
            std::string s = full;
            const int changes = count(rng);
            for (int k = 0; k < changes; ++k) {
                const size_t at = pos(rng) % s.size();
                switch (mode(rng)) {
                    case 0:
                        s[at] = static_cast<char>(byte(rng));
                        break;  // a flipped byte
                    case 1: {   // a whole line replaced
                        size_t b = s.rfind('\n', at);
                        b = b == std::string::npos ? 0 : b + 1;
                        size_t e = s.find('\n', at);
                        if (e == std::string::npos) e = s.size();
                        s.replace(b, e - b, replacements[pick(rng)]);
                        break;
                    }
                    default:
                        s.erase(at, std::min<size_t>(s.size() - at, pos(rng) % 40));
                        break;  // a cut
                }
                if (s.empty()) s = "0";
            }
            Result r = ImportText(s, round % 3, Kit());
            ASSERT_TRUE(r.rc == IMPORT_OK || r.rc == IMPORT_ERR_BINARY_DXF || r.rc == IMPORT_ERR_DAMAGED ||
                        r.rc == IMPORT_CUT_OFF)
                << name << " round " << round;
        }
    }
}

TEST(DxfRobustness, HostileValues) {
    // Counts, scales, angles and dash patterns that would run away.
    const std::string lt = "0|TABLE|2|LTYPE|0|LTYPE|2|TINY|73|2|40|1e-300|49|1e-300|49|-1e-300|0|ENDTAB";
    const std::string blocks =
        "0|BLOCK|2|B|10|0|20|0|0|CIRCLE|8|0|10|0|20|0|40|1e308|0|ELLIPSE|8|0|11|1|21|0|40|1e300"
        "|41|1e300|42|-1e300|0|ENDBLK";
    const std::string e =
        "0|INSERT|8|0|2|B|41|1e308|42|-1e308|70|2147483647|71|2147483647|44|1e308|45|1e308"
        "|0|LWPOLYLINE|8|0|90|2147483647|10|0|20|0|42|1e300|10|1|20|1|42|-1e-300"
        "|0|ARC|8|0|6|TINY|10|0|20|0|40|1e300|50|1e300|51|-1e300"
        "|0|CIRCLE|8|0|6|TINY|10|0|20|0|40|1e300"
        "|0|LINE|8|0|6|TINY|10|-1e308|20|0|11|1e308|21|0"
        "|0|SPLINE|8|0|71|2147483647|72|2147483647|73|2147483647|40|0|40|1|10|0|20|0"
        "|0|SPLINE|8|0|71|3|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|10|0|20|0|10|1e308|20|1e308|10|-1e308|20|"
        "1"
        "|10|4|20|0"
        "|0|MTEXT|8|0|1|\\S\\S\\S\\S#;;\\U+D800\\U+|71|-2147483648|50|nan";
    Result r = ImportText(Drawing(e, "9|$INSUNITS|70|3", lt, blocks), 0, Kit());
    EXPECT_EQ(r.rc, IMPORT_OK);  // the entities out of reach are left out, the rest imports
    EXPECT_GT(r.PathCount(), 0);
}

size_t Pieces(const Result& r) {
    size_t n = r.texts.size();
    for (const auto& g : r.groups)
        for (const auto& p : g.paths) n += p.segs.size();
    return n;
}

// Small files that asked for runaway work: each stops at the import's output budget with what
// it made, and says it was cut short. The budget is one the test sets: the drawing's own (2^25
// points and up) would keep each busy for seconds under the sanitizers; the rule is the same at
// any size.
TEST(DxfRobustness, AmplifyingDrawingsStopAtTheOutputBudget) {
    constexpr long long kBudget = 1 << 20;
    const std::string dash = "0|TABLE|2|LTYPE|0|LTYPE|2|D|73|2|40|0.002|49|0.001|49|-0.001|0|ENDTAB";
    std::string circles;
    for (int i = 0; i < 24; ++i)
        circles +=
            std::string(i ? "|" : "") + "0|CIRCLE|8|0|6|NOSUCH|10|" + std::to_string(i) + "|20|0|40|1e6";
    std::string lines;  // a thousand lines, each its own text item
    for (int i = 0; i < 1000; ++i) lines += "x\\P";
    struct Case {
        const char* what;
        std::string dxf;
    } cases[] = {
        {"dashed line in an insert array",
         Drawing("0|INSERT|8|0|2|B|70|30000|71|30000|44|1|45|1", "", dash,
                 "0|BLOCK|2|B|10|0|20|0|0|LINE|8|0|6|D|10|0|20|0|11|1000|21|0|0|ENDBLK")},
        {"huge circles of an unknown line type", Drawing(circles)},
        {"dashed circle in an insert array",
         Drawing("0|INSERT|8|0|2|B|70|2000|71|2000|44|1|45|1", "", dash,
                 "0|BLOCK|2|B|10|0|20|0|0|CIRCLE|8|0|6|D|10|0|20|0|40|50|0|ENDBLK")},
        {"long text in an insert array",
         Drawing("0|INSERT|8|0|2|B|70|30000|71|30000", "", "",
                 "0|BLOCK|2|B|10|0|20|0|0|TEXT|8|0|1|" + std::string(2000, 'x') + "|40|1|0|ENDBLK")},
        {"text of many lines in an insert array",
         Drawing("0|INSERT|8|0|2|B|70|30000|71|30000", "", "",
                 "0|BLOCK|2|B|10|0|20|0|0|MTEXT|8|0|1|" + lines + "|40|1|0|ENDBLK")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result r = ImportText(c.dxf, 0, nullptr, kBudget);
        EXPECT_EQ(r.rc, IMPORT_CUT_SHORT);
        EXPECT_GT(Pieces(r), 0u);  // what came before the stop is kept
        EXPECT_LE(Pieces(r), static_cast<size_t>(kBudget));
    }
    // A drawing within its budget imports whole.
    Result small = ImportText(Drawing("0|INSERT|8|0|2|B|70|10|71|10|44|1|45|1", "", dash,
                                      "0|BLOCK|2|B|10|0|20|0|0|LINE|8|0|6|D|10|0|20|0|11|1|21|0|0|ENDBLK"));
    EXPECT_EQ(small.rc, IMPORT_OK);
    EXPECT_GT(Pieces(small), 100u * 300u);
}

namespace {

// A name of the table at place i, long enough that every copy of it is a block of its own.
std::string TableName(const char* kind, int i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s number %06d of the table", kind, i);
    return name;
}

// n text styles and n texts that name the last style in other letter cases. The table ends with
// a second style of that name, which the texts must not take.
std::string StylesAndTexts(int n, const char* entity) {
    std::string tables = "0|TABLE|2|STYLE|70|" + std::to_string(n + 1);
    for (int i = 0; i < n; ++i)
        tables +=
            "|0|STYLE|2|" + TableName("STYLE", i) + "|70|0|40|0|41|1|3|face" + std::to_string(i) + ".ttf";
    tables += "|0|STYLE|2|" + TableName("Style", n - 1) + "|70|0|40|0|41|1|3|later.ttf|0|ENDTAB";
    std::string entities;
    for (int i = 0; i < n; ++i)
        entities += std::string(i ? "|" : "") + "0|" + entity + "|8|0|10|" + std::to_string(i) +
                    "|20|0|40|2.5|1|T" + std::to_string(i) + "|7|" + TableName("style", n - 1);
    return Drawing(entities, "", tables);
}

// n line types and n lines of the last one (dashed), named in other letter cases.
std::string LineTypesAndLines(int n) {
    std::string tables = "0|TABLE|2|LTYPE|70|" + std::to_string(n);
    for (int i = 0; i + 1 < n; ++i) tables += "|0|LTYPE|2|" + TableName("LINETYPE", i) + "|70|0|73|0|40|0";
    tables += "|0|LTYPE|2|" + TableName("LINETYPE", n - 1) + "|70|0|73|2|40|2|49|1|49|-1|0|ENDTAB";
    std::string entities;
    for (int i = 0; i < n; ++i)
        entities += std::string(i ? "|" : "") + "0|LINE|8|0|6|" + TableName("linetype", n - 1) + "|10|0|20|" +
                    std::to_string(i) + "|11|10|21|" + std::to_string(i);
    return Drawing(entities, "", tables);
}

}  // namespace

// Drawings of n named table entries (text styles, line types) and n entities that each name the
// last of them: what the import does grows in proportion to the drawing, not to n squared. The
// blocks it takes count the work: a walk through the table for each entity copies every name it
// upper-cases. Each entity still gets the first entry of its name, whatever the letters' case.
TEST(DxfRobustness, TableLookupsGrowWithTheDrawing) {
    const struct {
        const char* what;
        std::function<std::string(int)> drawing;
        std::function<void(const Result&, int)> check;
    } kTables[] = {
        {"text styles and texts", [](int n) { return StylesAndTexts(n, "TEXT"); },
         [](const Result& r, int n) {
             ASSERT_EQ(r.texts.size(), static_cast<size_t>(n));
             for (const TextInfo& t : r.texts) ASSERT_EQ(t.style, "face" + std::to_string(n - 1) + ".ttf");
         }},
        {"text styles and notes", [](int n) { return StylesAndTexts(n, "MTEXT"); },
         [](const Result& r, int n) {
             ASSERT_EQ(r.texts.size(), static_cast<size_t>(n));
             for (const TextInfo& t : r.texts) ASSERT_EQ(t.style, "face" + std::to_string(n - 1) + ".ttf");
         }},
        {"line types and lines", LineTypesAndLines,
         [](const Result& r, int n) {
             // Each line of 10 is cut into the dashes of its pattern of 2.
             EXPECT_EQ(r.PathCount(), 6 * n);
         }},
    };
    for (const auto& t : kTables) {
        SCOPED_TRACE(t.what);
        constexpr int kSmall = 400;
        size_t blocks[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int n = kSmall << k;
            const std::string dxf = t.drawing(n);
            vltest::AllocMeter meter;
            Result r = ImportText(dxf);
            blocks[k] = meter.Blocks();
            EXPECT_EQ(r.rc, IMPORT_OK);
            t.check(r, n);
        }
        EXPECT_LT(blocks[1], blocks[0] * 5 / 2)
            << blocks[0] << " blocks for " << kSmall << ", " << blocks[1] << " for twice as many";
    }
}

// The groups of the colours come in the order the import has always given them, however many
// colours the drawing has: a new colour of a line goes before the first group whose colour key
// is not below it, one of a circle at the end.
TEST(DxfRobustness, ManyColoursKeepTheirGroupsOrder) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> ring;  // colour keys in the order the import is to give their groups
        std::string entities;
        for (int i = 0; i < 300; ++i) {
            const bool line = random() % 3 != 0;
            const bool trueColour = random() % 2 == 0;
            const int aci = 1 + static_cast<int>(random() % 250);
            const int rgb = static_cast<int>(random() % 0x1000) * 0x1001;  // a few repeat
            const int key = trueColour ? cadimport::TrueColourKey(rgb) : aci;
            const std::string colour =
                trueColour ? "|420|" + std::to_string(rgb) : "|62|" + std::to_string(aci);
            const std::string at = std::to_string(i);
            // A layer each: the layers' records go in the order of the file.
            entities += std::string(i ? "|" : "") +
                        (line ? "0|LINE|8|L" + at + colour + "|10|" + at + "|20|0|11|" + at + "|21|1"
                              : "0|CIRCLE|8|L" + at + colour + "|10|" + at + "|20|0|40|1");
            if (std::find(ring.begin(), ring.end(), key) != ring.end()) continue;
            auto before =
                line ? std::find_if(ring.begin(), ring.end(), [&](int k) { return k >= key; }) : ring.end();
            ring.insert(before, key);
        }
        Result r = ImportText(Drawing(entities));
        ASSERT_EQ(r.rc, IMPORT_OK);
        ASSERT_EQ(r.groups.size(), ring.size());
        for (size_t i = 0; i < ring.size(); ++i)
            ASSERT_EQ(r.groups[i].rgb, aci::VisibleOnPage(cadimport::ColourOfKey(ring[i]))) << "group " << i;
    }
}

// A spline converter that runs out of memory: the import answers with its error code.
class ThrowingKit : public CCurveKitApi {
public:
    int ConvertSpline(const SSpline*, SPath**) override { throw std::bad_alloc(); }
    int FreePath(SPath*) override { return 0; }
};

TEST(DxfRobustness, NoExceptionLeavesTheImport) {
    ThrowingKit kit;
    const std::string spline =
        "0|LINE|8|0|10|0|20|0|11|1|21|0|0|SPLINE|8|0|71|2|72|6|73|3|40|0|40|0|40|0"
        "|40|1|40|1|40|1|10|0|20|0|10|1|20|1|10|2|20|0";
    Result r = ImportText(Drawing(spline), 0, &kit);
    EXPECT_EQ(r.rc, IMPORT_ERR_FAILED);
    EXPECT_TRUE(r.groups.empty());
    EXPECT_TRUE(r.placeholder);
    EXPECT_TRUE(r.texts.empty());
}
