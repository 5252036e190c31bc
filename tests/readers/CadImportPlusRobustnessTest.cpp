// CadImportPlus on hostile drawings: dxflib trusts count groups and line lengths, so the reader
// prepares the bytes first. Known crashers, then every prefix and changed bytes of a generated
// drawing (the tests run under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "DxfTestUtil.h"
#include "outside/shape/Shape.h"
#include "readers/cadimportplus/DxfPrescan.h"
#include "readers/cadimportplus/PlusImport.h"

using dxftest::Drawing;

namespace {

int ShapesOf(const std::string& dxf, int* rc = nullptr) {
    ShapeListPtr list(CShapeList::New());
    const int r = cadplus::ImportData(dxf, 0, list.get(), dxftest::Kit());
    if (rc) *rc = r;
    return list->GetCount();
}

// A drawing with every kind of record the reader and the library look at.
std::string Generated() {
    return Drawing(
        "0|LINE|8|CUT|10|0|20|0|11|100|21|0|0|CIRCLE|8|CUT|10|50|20|50|40|10|"
        "0|ARC|8|MARK|10|50|20|50|40|20|50|0|51|90|"
        "0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|0.5|41|0|42|3.14|230|1|"
        "0|LWPOLYLINE|8|CUT|90|3|70|1|10|0|20|0|42|0.5|10|10|20|0|10|10|20|10|"
        "0|POLYLINE|8|0|66|1|70|1|0|VERTEX|8|0|10|0|20|0|42|1|0|VERTEX|8|0|10|5|20|5|0|SEQEND|"
        "0|SPLINE|8|0|70|8|71|3|72|8|73|4|74|0|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|10|0|20|0|10|0|20|10|"
        "10|10|"
        "20|10|10|10|20|0|"
        "0|LEADER|8|0|76|2|10|0|20|0|10|5|20|5|"
        "0|INSERT|8|0|2|SQ|10|200|20|0|41|2|42|2|50|30|0|INSERT|8|0|2|SQ|10|0|20|0|70|2|71|2|44|20|45|20",
        "9|$INSUNITS|70|4|9|$UCSORG|10|1|20|2|30|0",
        "0|TABLE|2|LTYPE|0|LTYPE|2|DASHED|70|0|3|dash|72|65|73|2|40|1.5|49|1|74|0|49|-0.5|74|0|0|ENDTAB|"
        "0|TABLE|2|LAYER|0|LAYER|2|CUT|70|0|62|1|6|CONTINUOUS|370|25|0|LAYER|2|MARK|70|0|62|5|0|ENDTAB",
        "0|BLOCK|8|0|2|SQ|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|10|21|0|0|LWPOLYLINE|8|0|90|2|10|0|20|0|10|"
        "0|20|10|"
        "0|INSERT|8|0|2|SQ|10|0|20|0|0|ENDBLK");
}

}  // namespace

TEST(CadImportPlusHostile, KnownCrashers) {
    const std::string line = "0|LINE|8|0|10|0|20|0|11|1|21|0";
    struct Case {
        const char* what;
        std::string dxf;
        int shapes;
    } cases[] = {
        {"LWPOLYLINE count 2^30 + 1", Drawing("0|LWPOLYLINE|8|0|90|1073741825|10|0|20|0|10|5|20|0|" + line),
         2},
        {"LWPOLYLINE negative count", Drawing("0|LWPOLYLINE|8|0|90|-7|10|0|20|0|10|5|20|0|" + line), 2},
        {"LWPOLYLINE count below its vertices",
         Drawing("0|LWPOLYLINE|8|0|90|1|10|0|20|0|10|5|20|0|10|5|20|5|10|0|20|5|" + line), 2},
        {"SPLINE huge control count",
         Drawing("0|SPLINE|8|0|71|1|72|4|73|999999999|74|0|40|0|40|0|40|1|40|1|10|0|20|0|10|5|20|0|" + line),
         2},
        {"SPLINE negative counts",
         Drawing("0|SPLINE|8|0|71|1|72|-4|73|-2|74|-9|40|0|40|0|40|1|40|1|10|0|20|0|10|5|20|0|11|1|21|1|" +
                 line),
         2},
        {"LEADER huge vertex count", Drawing("0|LEADER|8|0|76|2147483647|10|0|20|0|" + line), 1},
        {"LTYPE huge dash count",
         Drawing(line, "", "0|TABLE|2|LTYPE|0|LTYPE|2|X|70|0|73|100000000|49|1|0|ENDTAB"), 1},
        {"a 2000-byte line", Drawing("0|TEXT|8|0|1|" + std::string(2000, 'x') + "|10|0|20|0|" + line), 1},
        {"a 2000-byte layer name", Drawing("0|LINE|8|" + std::string(2000, 'L') + "|10|0|20|0|11|1|21|0"), 1},
    };
    for (const Case& c : cases) {
        int rc = -1;
        EXPECT_EQ(ShapesOf(c.dxf, &rc), c.shapes) << c.what;
        EXPECT_EQ(rc, 0) << c.what;
    }
}

TEST(CadImportPlusHostile, PreparedBytes) {
    using cadplus::PrepareForLibrary;
    struct Case {
        std::string in, out;
    } cases[] = {
        {"0\nLWPOLYLINE\n90\n1073741825\n10\n0\n20\n0\n", "0\nLWPOLYLINE\n90\n1\n10\n0\n20\n0\n"},
        {"0\r\nSPLINE\r\n 73\r\n-3\r\n10\r\n0\r\n", "0\nSPLINE\n72\n0\n73\n1\n74\n0\n10\n0\n"},
        {"0\nSPLINE\n72\n9\n74\n9\n40\n1\n0\nLINE\n72\n9\n",
         "0\nSPLINE\n72\n1\n73\n0\n74\n0\n40\n1\n0\nLINE\n72\n9\n"},
        // A record with neither count nor items gets a count of none: the library would otherwise
        // take the items of the record of its kind before it again.
        {"0\nLWPOLYLINE\n8\n0\n0\nLWPOLYLINE\n", "0\nLWPOLYLINE\n90\n0\n8\n0\n0\nLWPOLYLINE\n90\n0\n"},
        // A blank real value is 0 (the library would leave it unset); a blank name stays blank.
        {"0\nLINE\n8\n\n10\n \n11\n\n1\n\n", "0\nLINE\n8\n\n10\n0\n11\n0\n1\n\n"},
        {"abc\nx\n", "0\nx\n"},  // the library reads a code line without digits as 0
        {"0\n" + std::string(2000, 'y'), "0\n" + std::string(cadplus::kLibraryLineBuffer - 2, 'y') + "\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrepareForLibrary(c.in), c.out);
}

TEST(CadImportPlusHostile, EveryPrefixImports) {
    const std::string full = Generated();
    ASSERT_GT(ShapesOf(full), 10);
    for (size_t n = 0; n <= full.size(); ++n) {
        int rc = -1;
        ShapesOf(full.substr(0, n), &rc);
        // A prefix that ends before the end marker imports what it holds, and says so.
        const bool whole = n >= full.rfind("EOF") + 3;
        ASSERT_EQ(rc, n == 0  ? CADPLUS_IMPORT_CANNOT_READ
                      : whole ? CADPLUS_IMPORT_OK
                              : CADPLUS_IMPORT_CUT_OFF)
            << "prefix " << n;
    }
}

TEST(CadImportPlusHostile, ChangedBytesImport) {
    std::mt19937 rng(20261212);
    const char* replacements[] = {"1e308",  "-1e308", "nan",    "inf",        "2147483647", "-2147483648",
                                  "0",      "-1",     "999999", "1e-300",     "",           "SECTION",
                                  "ENDSEC", "BLOCK",  "INSERT", "LWPOLYLINE", "SPLINE",     "90",
                                  "73",     "HATCH"};
    const std::string full = Generated();
    std::uniform_int_distribution<size_t> pos(0, full.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 8), pick(0, std::size(replacements) - 1),
        mode(0, 2);
    for (int round = 0; round < 1500; ++round) {
        std::string s = full;
        const int changes = count(rng);
        for (int k = 0; k < changes; ++k) {
            const size_t at = pos(rng) % s.size();
            switch (mode(rng)) {
                case 0:  // a flipped byte
                    s[at] = static_cast<char>(byte(rng));
                    break;
                case 1: {  // a whole line replaced
                    size_t b = s.rfind('\n', at);
                    b = b == std::string::npos ? 0 : b + 1;
                    size_t e = s.find('\n', at);
                    if (e == std::string::npos) e = s.size();
                    s.replace(b, e - b, replacements[pick(rng)]);
                    break;
                }
                default:  // a cut
                    s.erase(at, std::min<size_t>(s.size() - at, pos(rng) % 40));
                    break;
            }
            if (s.empty()) s = "0";
        }
        int rc = -1;
        ShapesOf(s, &rc);
        ASSERT_NE(rc, CADPLUS_IMPORT_FAILED) << "round " << round;
    }
}
