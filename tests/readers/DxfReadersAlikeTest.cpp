// What both DXF readers do alike, compared on the shapes the Reader makes of them: entities out
// of reach, polylines as one figure, points and lines of no length, layers that are off and files
// cut off before their end.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "outside/reader/ResultShapes.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "readers/cadimport/DxfImport.h"
#include "readers/cadimportplus/DxfExport.h"
#include "readers/cadimportplus/PlusImport.h"
#include "support/TestSupport.h"

using dxftest::Drawing;

namespace {

struct ReaderImport {
    const char* reader;
    bool plus = false;
    int rc = -1;
    ShapeListPtr shapes{CShapeList::New()};
};

// The drawing through CadImport (and the Reader's conversion) and through CadImportPlus.
std::vector<ReaderImport> ImportBoth(const std::string& dxf, int unit = IMPORT_UNIT_MM) {
    std::vector<ReaderImport> out(2);
    out[0].reader = "CadImport";
    SImportResult res{};
    out[0].rc = cadimport::ImportData(dxf, unit, &res, dxftest::Kit());
    reader::MoveResultShapes(res, out[0].shapes.get());
    FreePathGroupRing(&res.groups);
    out[1].reader = "CadImportPlus";
    out[1].plus = true;
    out[1].rc = cadplus::ImportData(dxf, unit, out[1].shapes.get(), dxftest::Kit());
    return out;
}

bool AllFinite(const CShapeList& list) {
    for (int i = 0; i < list.GetCount(); ++i) {
        const GraphicsPath* p = list.GetShape(i)->GetPath();
        for (int k = 0; k < p->GetPointCount(); ++k)
            if (!std::isfinite(p->Points()[k].X) || !std::isfinite(p->Points()[k].Y)) return false;
    }
    return true;
}

int Figures(const GraphicsPath& p) {
    int n = 0;
    for (int k = 0; k < p.GetPointCount(); ++k) n += (p.Types()[k] & PathPointTypePathTypeMask) == 0;
    return n;
}

const std::string kLine = "0|LINE|8|0|10|0|20|0|11|10|21|0";

}  // namespace

// An entity with a point (or the reach of a circle, arc or ellipse) beyond 1e9 mm is left out
// whole; the rest of the drawing imports, and nothing that is not finite reaches a shape. An MTEXT
// reaches as far as its last line (CadImportPlus brings no texts).
TEST(DxfReadersAlike, EntitiesOutOfReachAreLeftOutAndTheRestImports) {
    const std::string block = "0|BLOCK|8|0|2|B|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK";
    struct Case {
        const char* what;
        std::string entity;
        const char* header;
        int kept;       // shapes besides the good line
        int texts = 0;  // of them, texts
    } cases[] = {
        {"line at 1e39", "0|LINE|8|0|10|1e39|20|0|11|1|21|0", "", 0},
        {"line beyond 1e9 mm", "0|LINE|8|0|10|0|20|-1.5e9|11|1|21|0", "", 0},
        {"line beyond 1e9 mm in metres", "0|LINE|8|0|10|0|20|0|11|2e6|21|0", "9|$INSUNITS|70|6", 0},
        {"line within reach in metres", "0|LINE|8|0|10|0|20|0|11|5e5|21|0", "9|$INSUNITS|70|6", 1},
        {"circle centred at 1e39", "0|CIRCLE|8|0|10|1e39|20|0|40|1", "", 0},
        {"circle of radius 2e9", "0|CIRCLE|8|0|10|0|20|0|40|2e9", "", 0},
        {"arc of radius 1e39", "0|ARC|8|0|10|0|20|0|40|1e39|50|10|51|80", "", 0},
        {"ellipse of major axis 1e39", "0|ELLIPSE|8|0|10|0|20|0|11|1e39|21|0|40|0.5|41|0|42|1", "", 0},
        {"ellipse of ratio 1e300", "0|ELLIPSE|8|0|10|0|20|0|11|1|21|0|40|1e300|41|0|42|1", "", 0},
        {"polyline through -1e39", "0|LWPOLYLINE|8|0|90|2|10|0|20|0|42|0.5|10|-1e39|20|5", "", 0},
        {"point at 1e39", "0|POINT|8|0|10|5|20|1e39", "", 0},
        {"spline through 1e39",
         "0|SPLINE|8|0|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|10|0|20|0|10|1e39|20|1|10|2|20|"
         "1|10|3|20|0",
         "", 0},
        {"insert at 1e39", "0|INSERT|8|0|2|B|10|1e39|20|0", "", 0},
        {"insert scaled by 1e300", "0|INSERT|8|0|2|B|10|0|20|0|41|1e300|42|1e300", "", 0},
        {"insert within reach", "0|INSERT|8|0|2|B|10|9e8|20|0", "", 1},
        // Angles are not reach: any finite angle draws, one that is not a number leaves nothing.
        {"arc with angles 3e308 apart", "0|ARC|8|0|10|0|20|0|40|5|50|-1.7e308|51|1.7e308", "", 1},
        {"arc with angles that are not numbers", "0|ARC|8|0|10|0|20|0|40|5|50|nan|51|nan", "", 0},
        {"arc that ends where it starts", "0|ARC|8|0|10|0|20|0|40|5|50|30|51|30", "", 0},
        {"ellipse with parameters 2e308 apart", "0|ELLIPSE|8|0|10|0|20|0|11|5|21|0|40|0.5|41|-1e308|42|1e308",
         "", 1},
        // 1e8 high, its base lines 1e8 below the top point and then 5/3 of the height times the
        // line-spacing factor apart: the third at 1.43e9 with the factor 4, at 9.67e8 with 2.6.
        {"MTEXT whose third line is beyond 1e9 mm", "0|MTEXT|8|0|10|0|20|0|40|1e8|71|1|44|4|1|A\\PB\\PC", "",
         0},
        {"MTEXT whose lines are within reach", "0|MTEXT|8|0|10|0|20|0|40|1e8|71|1|44|2.6|1|A\\PB\\PC", "", 3,
         3},
    };
    for (const Case& c : cases) {
        for (ReaderImport& r : ImportBoth(Drawing(kLine + "|" + c.entity, c.header, "", block))) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.reader);
            EXPECT_EQ(r.rc, 0);
            EXPECT_EQ(r.shapes->GetCount(), 1 + c.kept - (r.plus ? c.texts : 0));
            EXPECT_TRUE(AllFinite(*r.shapes));
        }
    }
}

// A polyline, with its arcs, is one figure, closed when its flag says so.
TEST(DxfReadersAlike, APolylineIsOneFigureClosedByItsFlag) {
    struct Case {
        const char* what;
        std::string entity;
        bool closed;
        double width, height;  // of its bounds
    } cases[] = {
        {"closed, rounded corners",
         "0|LWPOLYLINE|8|0|90|8|70|1|10|2|20|0|10|8|20|0|42|0.41421356|10|10|20|2|10|10|20|8|42|0.41421356|"
         "10|8|20|"
         "10|10|2|20|10|42|0.41421356|10|0|20|8|10|0|20|2|42|0.41421356",
         true, 10, 10},
        {"open, one half circle", "0|LWPOLYLINE|8|0|90|3|10|0|20|0|10|10|20|0|42|1|10|20|20|0", false, 20, 5},
        {"closed, bulge on the closing segment", "0|LWPOLYLINE|8|0|90|2|70|1|10|0|20|0|10|10|20|0|42|1", true,
         10, 5},
        {"closed, straight", "0|LWPOLYLINE|8|0|90|3|70|1|10|0|20|0|10|10|20|0|10|10|20|10", true, 10, 10},
        {"old-style, closed with a bulge",
         "0|POLYLINE|8|0|66|1|70|1|0|VERTEX|8|0|10|0|20|0|42|-1|0|VERTEX|8|0|10|10|20|0|0|VERTEX|8|0|10|10|"
         "20|"
         "10|0|SEQEND|8|0",
         true, 10, 10},
    };
    for (const Case& c : cases) {
        for (ReaderImport& r : ImportBoth(Drawing(c.entity))) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.reader);
            EXPECT_EQ(r.rc, 0);
            ASSERT_EQ(r.shapes->GetCount(), 1);
            const GraphicsPath& p = *r.shapes->GetShape(0)->GetPath();
            EXPECT_EQ(Figures(p), 1);
            EXPECT_EQ((p.Types()[p.GetPointCount() - 1] & PathPointTypeCloseSubpath) != 0, c.closed);
            const RectF b = r.shapes->GetShape(0)->GetRect(0);
            EXPECT_NEAR(b.Width, c.width, 1e-3);
            EXPECT_NEAR(b.Height, c.height, 1e-3);
        }
    }
}

// A point, a line of no length and a polyline of one spot are all kept as a mark at that spot;
// a polyline without its vertex count still gives its vertices.
TEST(DxfReadersAlike, PointsAndLinesOfNoLengthAreKeptAlike) {
    struct Case {
        const char* what;
        std::string entity;
        int points;  // of the shape
    } cases[] = {
        {"point", "0|POINT|8|0|10|3|20|4", 2},
        {"line of no length", "0|LINE|8|0|10|3|20|4|11|3|21|4", 2},
        {"polyline of one vertex", "0|LWPOLYLINE|8|0|90|1|10|3|20|4", 2},
        {"polyline of two equal vertices", "0|LWPOLYLINE|8|0|90|2|10|3|20|4|10|3|20|4", 2},
        {"closed polyline of one spot", "0|LWPOLYLINE|8|0|90|3|70|1|10|3|20|4|10|3|20|4|42|1|10|3|20|4", 2},
        {"polyline without its vertex count", "0|LWPOLYLINE|8|0|70|0|10|3|20|4|10|13|20|4|10|13|20|14", 3},
    };
    for (const Case& c : cases) {
        for (ReaderImport& r : ImportBoth(Drawing(c.entity))) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.reader);
            EXPECT_EQ(r.rc, 0);
            ASSERT_EQ(r.shapes->GetCount(), 1);
            const GraphicsPath& p = *r.shapes->GetShape(0)->GetPath();
            ASSERT_EQ(p.GetPointCount(), c.points);
            EXPECT_EQ(p.Points()[0].X, 3);
            EXPECT_EQ(p.Points()[0].Y, -4);
            if (c.points == 2) {
                EXPECT_EQ(p.Points()[1].X, 3);
            }
        }
    }
}

// Entities of a layer that is off are not imported, also inside a block; those of layer "0" in a
// block take the insert's layer.
TEST(DxfReadersAlike, LayersThatAreOffAreLeftOut) {
    const std::string tables =
        "0|TABLE|2|LAYER|0|LAYER|2|ON|70|0|62|1|0|LAYER|2|OFF|70|0|62|-5|0|LAYER|2|0|70|0|62|7|0|ENDTAB";
    const std::string blocks =
        "0|BLOCK|8|0|2|B|70|0|10|0|20|0|0|LINE|8|OFF|10|0|20|0|11|1|21|0|0|LINE|8|0|10|0|20|0|11|0|21|7|0|"
        "ENDBLK";
    const std::string entities =
        "0|LINE|8|OFF|10|0|20|0|11|5|21|0|0|CIRCLE|8|OFF|10|0|20|0|40|3|0|LINE|8|ON|10|0|20|0|11|9|21|0|0|"
        "INSERT|"
        "8|ON|2|B|10|100|20|0|0|INSERT|8|OFF|2|B|10|200|20|0";
    for (ReaderImport& r : ImportBoth(Drawing(entities, "", tables, blocks))) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(r.rc, 0);
        ASSERT_EQ(r.shapes->GetCount(), 2);
        const RectF b = r.shapes->GetRect(0);
        EXPECT_NEAR(b.Width, 100, 1e-3);  // the layer ON line and the block's layer-0 line at 100
        EXPECT_NEAR(b.Height, 7, 1e-3);
        EXPECT_TRUE(r.shapes->FindColor(RGB(255, 0, 0)));
    }
}

// A file that ends before its end marker imports the entities read before the cut (one the cut
// runs through is left out) and says it was cut off.
TEST(DxfReadersAlike, AFileCutOffBringsWhatWasReadAndSaysSo) {
    std::string entities;
    for (int i = 0; i < 6; ++i)
        entities += (i ? "|" : "") + std::string("0|LINE|8|0|10|") + std::to_string(i * 10) + "|20|0|11|" +
                    std::to_string(i * 10 + 5) + "|21|0";
    const std::string whole = Drawing(entities, "9|$INSUNITS|70|4");
    const size_t fourth = whole.find("LINE\n8\n0\n10\n30\n");
    ASSERT_NE(fourth, std::string::npos);
    const size_t fifth = whole.find("0\nLINE", fourth);
    for (size_t cut : {fourth + 12, fourth + 20, fifth - 1, fifth}) {
        for (ReaderImport& r : ImportBoth(whole.substr(0, cut))) {
            SCOPED_TRACE(std::string(r.reader) + " cut at " + std::to_string(cut));
            EXPECT_EQ(r.rc, r.plus ? int(CADPLUS_IMPORT_CUT_OFF) : int(IMPORT_CUT_OFF));
            EXPECT_EQ(r.shapes->GetCount(), 3);
        }
    }
    for (ReaderImport& r : ImportBoth(whole)) {
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.shapes->GetCount(), 6);
    }
}

namespace {

bool LastFigureClosed(const CShape& s) {
    const GraphicsPath& p = *s.GetPath();
    return p.GetPointCount() > 0 && (p.Types()[p.GetPointCount() - 1] & PathPointTypeCloseSubpath) != 0;
}

// A drawing of one entity, and whether the closing rule makes its figure closed.
struct SClosingCase {
    const char* what;
    std::string entity;
    bool closed;
};

// Each case's entity in a drawing with header, through both readers: it imports as one shape
// whose last figure is closed as the case says; then more(case, shapes) checks what else a test
// asks of it.
template <class More>
void ExpectClosingRule(std::span<const SClosingCase> cases, const std::string& header, More more) {
    for (const SClosingCase& c : cases) {
        for (ReaderImport& r : ImportBoth(Drawing(c.entity, header))) {
            SCOPED_TRACE(std::string(c.what) + ", " + r.reader);
            EXPECT_EQ(r.rc, 0);
            ASSERT_EQ(r.shapes->GetCount(), 1);
            EXPECT_EQ(LastFigureClosed(*r.shapes->GetShape(0)), c.closed);
            more(c, *r.shapes);
        }
    }
}

}  // namespace

// A whole ellipse, a whole arc and a circle are closed figures in both readers; a part of an
// ellipse is open.
TEST(DxfReadersAlike, WholeEllipsesAndArcsAreClosedFigures) {
    const SClosingCase cases[] = {
        {"whole ellipse", "0|ELLIPSE|8|0|10|5|20|5|11|10|21|0|40|0.5|41|0|42|6.283185307179586", true},
        {"whole ellipse, turned and from its middle",
         "0|ELLIPSE|8|0|10|5|20|5|11|3|21|4|40|0.3|41|3.141592653589793|42|9.42477796076938", true},
        {"whole ellipse, seen from below",
         "0|ELLIPSE|8|0|10|5|20|5|11|10|21|0|40|0.5|41|0|42|6.283185307179586|230|-1", true},
        {"half an ellipse", "0|ELLIPSE|8|0|10|5|20|5|11|10|21|0|40|0.5|41|0|42|3.141592653589793", false},
        {"arc of a whole turn", "0|ARC|8|0|10|0|20|0|40|5|50|0|51|360", true},
        {"circle", "0|CIRCLE|8|0|10|0|20|0|40|5", true},
    };
    ExpectClosingRule(cases, "", [](const SClosingCase&, const CShapeList& shapes) {
        EXPECT_EQ(Figures(*shapes.GetShape(0)->GetPath()), 1);
    });
}

// One closing rule: a figure whose ends meet within the closing tolerance is closed, whether it
// is an arc a hair short of its turn or a polyline back at its start, and the same figures come
// back closed (and the others open) when the export of the import is read again.
TEST(DxfReadersAlike, OneClosingRuleOnImportAndReimport) {
    const SClosingCase cases[] = {
        {"arc of 359.99999 degrees, radius 1", "0|ARC|8|0|10|0|20|0|40|1|50|0|51|359.99999", true},
        {"arc of 359.99999 degrees, radius 100 off the origin",
         "0|ARC|8|0|10|50|20|50|40|100|50|0|51|359.99999", true},
        {"arc of 359.9 degrees", "0|ARC|8|0|10|0|20|0|40|5|50|0|51|359.9", false},
        {"polyline back at its start",
         "0|LWPOLYLINE|8|0|90|4|70|0|10|0|20|0|10|10|20|0|10|10|20|10|10|0|20|0", true},
        {"polyline back within a ten-millionth",
         "0|LWPOLYLINE|8|0|90|4|70|0|10|0|20|0|10|10|20|0|10|10|20|10|10|0.0000001|20|0", true},
        {"polyline a thousandth short",
         "0|LWPOLYLINE|8|0|90|4|70|0|10|0|20|0|10|10|20|0|10|10|20|10|10|0.001|20|0", false},
        {"line", "0|LINE|8|0|10|0|20|0|11|10|21|0", false},
    };
    vltest::TempDir dir;
    ExpectClosingRule(cases, "9|$INSUNITS|70|4", [&dir](const SClosingCase& c, const CShapeList& shapes) {
        const std::string path = dir / "again.dxf";
        ASSERT_EQ(cadplus::ExportDxf(path, shapes), 0);
        const std::string text = vl::ReadFileText(path).value_or("");
        for (ReaderImport& back : ImportBoth(text)) {
            SCOPED_TRACE(std::string("read back by ") + back.reader);
            ASSERT_EQ(back.shapes->GetCount(), 1);
            EXPECT_EQ(LastFigureClosed(*back.shapes->GetShape(0)), c.closed);
        }
    });
}

// A value that is not a finite number (nan, inf, 1e999) refuses its entity in both readers, as a
// value beyond reach does; a number too small for a double is 0. The rest of the drawing imports.
TEST(DxfReadersAlike, ValuesThatAreNotFiniteNumbersRefuseTheirEntity) {
    const std::string block = "0|BLOCK|8|0|2|B|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK";
    const char* entities[] = {
        "0|LINE|8|0|10|@|20|0|11|1|21|0",
        "0|LINE|8|0|10|0|20|0|11|1|21|@",
        "0|POINT|8|0|10|3|20|@",
        "0|CIRCLE|8|0|10|0|20|0|40|@",
        "0|ARC|8|0|10|0|20|0|40|5|50|@|51|90",
        "0|ELLIPSE|8|0|10|0|20|0|11|5|21|0|40|@|41|0|42|1",
        "0|LWPOLYLINE|8|0|90|3|10|0|20|0|10|5|20|@|10|9|20|0",
        "0|LWPOLYLINE|8|0|90|2|10|0|20|0|42|@|10|5|20|0",
        "0|POLYLINE|8|0|66|1|70|0|0|VERTEX|8|0|10|0|20|0|0|VERTEX|8|0|10|@|20|5|0|SEQEND|8|0",
        "0|SPLINE|8|0|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|10|0|20|0|10|1|20|@|10|2|20|1|"
        "10|3|20|0",
        "0|INSERT|8|0|2|B|10|@|20|0",
        "0|INSERT|8|0|2|B|10|5|20|0|41|@",
    };
    for (const char* value : {"nan", "NaN", "inf", "-inf", "Infinity", "1e999", "-1e999"}) {
        for (std::string entity : entities) {
            entity.replace(entity.find('@'), 1, value);
            for (ReaderImport& r : ImportBoth(Drawing(kLine + "|" + entity, "", "", block))) {
                SCOPED_TRACE(entity + ", " + r.reader);
                EXPECT_EQ(r.rc, 0);
                EXPECT_EQ(r.shapes->GetCount(), 1);
                EXPECT_TRUE(AllFinite(*r.shapes));
            }
        }
    }
    // A value too small for a double is 0, and a number for all that.
    for (ReaderImport& r : ImportBoth(Drawing(kLine + "|0|LINE|8|0|10|1e-999|20|0|11|5|21|5"))) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(r.shapes->GetCount(), 2);
    }
}

// A LWPOLYLINE with neither a vertex count nor vertices is no figure: it does not repeat the
// LWPOLYLINE before it.
TEST(DxfReadersAlike, APolylineWithoutCountOrVerticesGivesNothing) {
    const std::string entities =
        "0|LWPOLYLINE|8|0|90|3|10|0|20|0|10|5|20|0|10|5|20|5|0|LWPOLYLINE|8|0|70|0|0|LWPOLYLINE|8|0";
    for (ReaderImport& r : ImportBoth(Drawing(entities))) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.shapes->GetCount(), 1);
    }
}
