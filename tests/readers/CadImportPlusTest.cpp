// CadImportPlus: drawings read through dxflib become vector shapes (y negated, millimetres).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BudgetDrawings.h"
#include "DxfTestUtil.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/ImportBudget.h"
#include "readers/cadimportplus/DxfEntities.h"
#include "readers/cadimportplus/DxfPrescan.h"
#include "readers/cadimportplus/PlusImport.h"
#include "support/TestSupport.h"

using dxftest::Drawing;

namespace {

struct ShapeInfo {
    COLORREF colour;
    RectF rect;
    std::vector<PointF> points;
};

struct Imported {
    int rc = -1;
    std::vector<ShapeInfo> shapes;
};

std::vector<ShapeInfo> Describe(const CShapeList& list) {
    std::vector<ShapeInfo> v;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CShape* s = list.GetShape(i);
        const GraphicsPath* p = s->GetPath();
        v.push_back({s->GetColor(), s->GetRect(0),
                     std::vector<PointF>(p->Points(), p->Points() + p->GetPointCount())});
    }
    return v;
}

Imported Import(const std::string& dxf, int unit = IMPORT_UNIT_MM) {
    ShapeListPtr list(CShapeList::New());
    Imported r;
    r.rc = cadplus::ImportData(dxf, unit, list.get(), dxftest::Kit());
    r.shapes = Describe(*list);
    return r;
}

void ExpectRect(const RectF& r, double x, double y, double w, double h, double tol = 1e-3) {
    EXPECT_NEAR(r.X, x, tol);
    EXPECT_NEAR(r.Y, y, tol);
    EXPECT_NEAR(r.Width, w, tol);
    EXPECT_NEAR(r.Height, h, tol);
}

const std::string kLine10 = "0|LINE|8|0|10|0|20|0|11|10|21|0";

}  // namespace

TEST(CadImportPlus, UnitsAndUcsOrigin) {
    struct Case {
        const char* header;
        int unit;
        double width;
    } cases[] = {
        {"9|$INSUNITS|70|4", IMPORT_UNIT_INCH, 10},   // millimetres whatever the caller says
        {"9|$INSUNITS|70|0", IMPORT_UNIT_INCH, 254},  // unitless: the caller's inch
        {"9|$INSUNITS|70|1", IMPORT_UNIT_CM, 254},    // inch beats the caller's centimetres
        {"9|$INSUNITS|70|6", IMPORT_UNIT_MM, 10000},  // metre
        {"9|$INSUNITS|70|14", IMPORT_UNIT_MM, 1000},  // decimetre
        {"9|$INSUNITS|70|7", IMPORT_UNIT_CM, 100},    // kilometre is not taken: the caller's cm
        {"", IMPORT_UNIT_CM, 100},
        {"", 7, 10},  // an unknown caller unit is millimetres
    };
    for (const Case& c : cases) {
        Imported r = Import(Drawing(kLine10, c.header), c.unit);
        ASSERT_EQ(r.rc, 0) << c.header;
        ASSERT_EQ(r.shapes.size(), 1u) << c.header;
        EXPECT_NEAR(r.shapes[0].rect.Width, c.width, 1e-3) << c.header << " unit " << c.unit;
        EXPECT_NEAR(r.shapes[0].rect.X, 0, 1e-3);
    }
    // "$UCSORG" (100, 50): the line from (100, 50) to (110, 50) starts at the origin.
    Imported r = Import(Drawing("0|LINE|8|0|10|100|20|50|11|110|21|50", "9|$UCSORG|10|100|20|50|30|0"));
    ASSERT_EQ(r.shapes.size(), 1u);
    ExpectRect(r.shapes[0].rect, 0, 0, 10, 0);
}

TEST(CadImportPlus, GeometryOfTheCurveEntities) {
    // An ARC from 350 to 10 degrees sweeps 20 degrees through 0 (y negated on the page).
    Imported arc = Import(Drawing("0|ARC|8|0|10|0|20|0|40|10|50|350|51|10"));
    ASSERT_EQ(arc.shapes.size(), 1u);
    ExpectRect(arc.shapes[0].rect, 10 * std::cos(10 * M_PI / 180), -10 * std::sin(10 * M_PI / 180),
               10 - 10 * std::cos(10 * M_PI / 180), 20 * std::sin(10 * M_PI / 180));
    EXPECT_NEAR(arc.shapes[0].points.front().Y, 10 * std::sin(10 * M_PI / 180), 1e-3);  // starts at 350

    // A closed square with all bulges 1 becomes four outward half circles.
    Imported sq =
        Import(Drawing("0|LWPOLYLINE|8|0|90|4|70|1|10|0|20|0|42|1|10|10|20|0|42|1|10|10|20|10|42|1|"
                       "10|0|20|10|42|1"));
    ASSERT_EQ(sq.shapes.size(), 1u);
    ExpectRect(sq.shapes[0].rect, -5, -15, 20, 20);

    // Bulge 0.5 bulges to the same side along a level chord and along a slightly tilted one:
    // clockwise on the page (counter-clockwise in the drawing) means below the chord.
    for (const char* y1 : {"0", "0.1", "-0.1"}) {
        Imported b = Import(Drawing(std::string("0|LWPOLYLINE|8|0|90|2|10|0|20|0|42|0.5|10|10|20|") + y1));
        ASSERT_EQ(b.shapes.size(), 1u);
        const RectF r = b.shapes[0].rect;
        EXPECT_GT(r.Y + r.Height, 1.2) << y1;  // the sagitta, 10 / 2 * 0.5, lies below on the page
        EXPECT_GT(r.Y, -0.2) << y1;
    }

    // A full ellipse and half ellipses on either side of their extrusion.
    Imported full = Import(Drawing("0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|0.5|41|0|42|6.283185307179586"));
    ASSERT_EQ(full.shapes.size(), 1u);
    ExpectRect(full.shapes[0].rect, -10, -5, 20, 10);
    Imported up = Import(Drawing("0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|0.5|41|0|42|3.141592653589793"));
    ASSERT_EQ(up.shapes.size(), 1u);
    ExpectRect(up.shapes[0].rect, -10, -5, 20, 5);  // the drawing's upper half
    Imported flip =
        Import(Drawing("0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|0.5|41|0|42|3.141592653589793|230|-1"));
    ASSERT_EQ(flip.shapes.size(), 1u);
    ExpectRect(flip.shapes[0].rect, -10, 0, 20, 5);
    // A rotated major axis (along y): the ellipse stands upright.
    Imported tall = Import(Drawing("0|ELLIPSE|8|0|10|0|20|0|11|0|21|10|40|0.5|41|0|42|6.283185307179586"));
    ASSERT_EQ(tall.shapes.size(), 1u);
    ExpectRect(tall.shapes[0].rect, -5, -10, 10, 20, 1e-2);

    // A clamped cubic spline through CurveKit: one Bezier from the first to the last control point.
    Imported sp =
        Import(Drawing("0|SPLINE|8|0|70|8|71|3|72|8|73|4|74|0|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|"
                       "10|0|20|0|10|0|20|10|10|10|20|10|10|10|20|0"));
    ASSERT_EQ(sp.shapes.size(), 1u);
    ASSERT_EQ(sp.shapes[0].points.size(), 4u);
    EXPECT_NEAR(sp.shapes[0].points.back().X, 10, 1e-4);
    EXPECT_NEAR(sp.shapes[0].points[1].Y, -10, 1e-4);

    // Degenerate and non-finite entities give no shape; a good one beside them still does.
    Imported bad = Import(
        Drawing("0|CIRCLE|8|0|10|0|20|0|40|0|0|ARC|8|0|10|0|20|0|40|-1|50|0|51|90|"
                "0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|0|41|0|42|1|"
                "0|LINE|8|0|10|1e999|20|0|11|1|21|0|0|ELLIPSE|8|0|10|0|20|0|11|10|21|0|40|1e999|41|0|42|1|"
                "0|CIRCLE|8|0|10|1e300|20|0|40|1|"
                "0|CIRCLE|8|0|10|0|20|0|40|2"));
    EXPECT_EQ(bad.rc, 0);
    ASSERT_EQ(bad.shapes.size(), 1u);
    ExpectRect(bad.shapes[0].rect, -2, -2, 4, 4);
}

TEST(CadImportPlus, ColoursByNumberLayerAndBlock) {
    struct Case {
        const char* groups;
        COLORREF colour;
    } cases[] = {
        {"8|0|62|7", RGB(0, 0, 0)},                       // white is drawn black
        {"8|0|62|1", RGB(255, 0, 0)},                     //
        {"8|0|62|30", RGB(255, 127, 0)},                  // the suite's palette (AciColors.h)
        {"8|0|62|11", RGB(255, 120, 112)},                //
        {"8|0|62|253", RGB(175, 175, 175)},               //
        {"8|0|62|8", RGB(128, 128, 128)},                 //
        {"8|RED|62|256", RGB(255, 0, 0)},                 // by layer
        {"8|RED", RGB(255, 0, 0)},                        // no colour group: by layer
        {"8|NOWHERE|62|256", RGB(0, 0, 0)},               // an undeclared layer has colour 0
        {"8|red|62|256", RGB(0, 0, 0)},                   // layer names are matched exactly
        {"8|0|62|1|420|3355443", RGB(0x33, 0x33, 0x33)},  // a 24-bit colour beats its number
        {"8|TRUE|62|256", RGB(0x12, 0x34, 0x56)},         // the layer's 24-bit colour
        {"8|0|62|0", RGB(0, 0, 0)},                       // by block is taken literally
    };
    const std::string withTrue =
        "0|TABLE|2|LAYER|0|LAYER|2|RED|70|0|62|1|0|LAYER|2|TRUE|70|0|62|5|420|1193046|0|ENDTAB";
    for (const Case& c : cases) {
        Imported r =
            Import(Drawing(std::string("0|LINE|") + c.groups + "|10|0|20|0|11|1|21|1", "", withTrue));
        ASSERT_EQ(r.shapes.size(), 1u) << c.groups;
        EXPECT_EQ(r.shapes[0].colour, c.colour) << c.groups;
    }
}

TEST(CadImportPlus, BlocksAndInserts) {
    const std::string square =
        "0|BLOCK|8|0|2|SQ|70|0|10|10|20|10|30|0|0|LINE|8|0|10|10|20|10|11|12|21|10|0|ENDBLK";
    // Scale 2, rotation 90, base (10, 10): the block point (12, 10) lands 4 above the insertion point.
    Imported r = Import(Drawing("0|INSERT|8|0|2|SQ|10|100|20|50|41|2|42|2|50|90", "", "", square));
    ASSERT_EQ(r.shapes.size(), 1u);
    ExpectRect(r.shapes[0].rect, 100, -54, 0, 4);

    // MINSERT: three columns 10 apart; and the same block inserted twice gives equal copies.
    r = Import(
        Drawing("0|INSERT|8|0|2|SQ|10|0|20|0|70|3|71|1|44|10|0|INSERT|8|0|2|SQ|10|0|20|-30", "", "", square));
    ASSERT_EQ(r.shapes.size(), 4u);
    for (int i = 0; i < 3; ++i) ExpectRect(r.shapes[i].rect, 10.0 * i, 0, 2, 0);
    ExpectRect(r.shapes[3].rect, 0, 30, 2, 0);

    // A name differing in case binds to nothing.
    EXPECT_TRUE(Import(Drawing("0|INSERT|8|0|2|sq|10|0|20|0", "", "", square)).shapes.empty());
    // Block content is not drawn by itself, even on an undeclared layer.
    EXPECT_TRUE(Import(Drawing("0|HATCH|8|0", "", "",
                               "0|BLOCK|8|Q|2|B|70|0|10|0|20|0|0|LINE|8|Q|10|0|20|0|11|1|21|0|0|ENDBLK"))
                    .shapes.empty());

    // A block that inserts itself loses that insert; A -> B -> A stops where the cycle closes.
    const std::string self =
        "0|BLOCK|8|0|2|A|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|INSERT|8|0|2|A|10|5|20|0|0|ENDBLK";
    EXPECT_EQ(Import(Drawing("0|INSERT|8|0|2|A|10|0|20|0", "", "", self)).shapes.size(), 1u);
    const std::string cycle =
        "0|BLOCK|8|0|2|A|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|INSERT|8|0|2|B|10|0|20|5|0|ENDBLK|"
        "0|BLOCK|8|0|2|B|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|2|21|0|0|INSERT|8|0|2|A|10|0|20|5|0|ENDBLK";
    r = Import(Drawing("0|INSERT|8|0|2|A|10|0|20|0", "", "", cycle));
    ASSERT_EQ(r.shapes.size(), 2u);
    ExpectRect(r.shapes[1].rect, 0, -5, 2, 0);

    // The UCS shift moves the insertion point, not the block's content: scaled by 2 at the UCS
    // origin, the block's line from (0, 0) to (10, 0) runs from 0 to 20.
    r = Import(Drawing("0|INSERT|8|0|2|L|10|100|20|50|41|2|42|2", "9|$UCSORG|10|100|20|50", "",
                       "0|BLOCK|8|0|2|L|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|10|21|0|0|ENDBLK"));
    ASSERT_EQ(r.shapes.size(), 1u);
    ExpectRect(r.shapes[0].rect, 0, 0, 20, 0);

    // Nested arrays far past the insert budget stop there instead of filling memory.
    r = Import(
        Drawing("0|INSERT|8|0|2|BIG|10|0|20|0|70|30000|71|30000|44|1|45|1", "", "",
                "0|BLOCK|8|0|2|SMALL|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|ENDBLK|"
                "0|BLOCK|8|0|2|BIG|70|0|10|0|20|0|0|INSERT|8|0|2|SMALL|10|0|20|0|70|3000|71|3000|0|ENDBLK"));
    EXPECT_EQ(r.rc, CADPLUS_IMPORT_CUT_SHORT);
    EXPECT_LE(static_cast<long long>(r.shapes.size()), cadplus::kMaxInsertedShapes);
}

// Blocks nested `levels` deep, each level inserting the one below `copies` times; the bottom
// one holds a line, or nothing.
std::string NestedInserts(int levels, int copies, bool line = true) {
    std::string blocks = std::string("0|BLOCK|8|0|2|L0|70|0|10|0|20|0") +
                         (line ? "|0|LINE|8|0|10|0|20|0|11|1|21|0" : "") + "|0|ENDBLK";
    for (int k = 1; k < levels; ++k) {
        blocks += "|0|BLOCK|8|0|2|L" + std::to_string(k) + "|70|0|10|0|20|0";
        for (int c = 0; c < copies; ++c)
            blocks += "|0|INSERT|8|0|2|L" + std::to_string(k - 1) + "|10|" + std::to_string(c * 2) + "|20|" +
                      std::to_string(k);
        blocks += "|0|ENDBLK";
    }
    return Drawing("0|INSERT|8|0|2|L" + std::to_string(levels - 1) + "|10|0|20|0", "", "", blocks);
}

// The insert budget counts the copies of copies before anything is converted: a small file of
// nested inserts that would make tens of millions of shapes stops at once, an array takes the
// copies that fit, and a drawing within the budget imports whole.
TEST(CadImportPlus, InsertBudgetCountsTheCopiesOfCopiesFirst) {
    const std::string array = Drawing(
        "0|INSERT|8|0|2|T|10|0|20|0|70|10|71|10|44|5|45|5", "", "",
        "0|BLOCK|8|0|2|T|70|0|10|0|20|0|0|LINE|8|0|10|0|20|0|11|1|21|0|0|LINE|8|0|10|0|20|0|11|0|21|1|0|LINE|"
        "8|0|10|0|20|0|11|1|21|1|0|ENDBLK");
    struct Case {
        const char* what;
        std::string dxf;
        long long budget;
        int rc, shapes;
    } cases[] = {
        {"ten deep, seven copies each", NestedInserts(10, 7), 0, CADPLUS_IMPORT_CUT_SHORT, 0},
        {"sixteen deep, eight inserts of blocks that give nothing", NestedInserts(16, 8, false), 0,
         CADPLUS_IMPORT_CUT_SHORT, 0},
        {"four deep, five copies each", NestedInserts(4, 5), 0, CADPLUS_IMPORT_OK, 125},
        // The insert (1) and its block's own conversion (3 shapes), then as many copies of 3 as
        // are left.
        {"an array past a small budget", array, 100, CADPLUS_IMPORT_CUT_SHORT, 32 * 3},
        {"an array within it", array, 304, CADPLUS_IMPORT_OK, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeListPtr list(CShapeList::New());
        cadplus::SPlusImportWork work;
        work.insertBudget = c.budget;
        EXPECT_EQ(cadplus::ImportData(c.dxf, IMPORT_UNIT_MM, list.get(), nullptr, &work), c.rc);
        EXPECT_EQ(list->GetCount(), c.shapes);
        // Every shape made, copies and the blocks' own conversions alike, within the budget (by
        // default as CadImport's output budget for the drawing's size).
        EXPECT_EQ(work.insertBudget, c.budget ? c.budget : cadplus::InsertBudgetFor(c.dxf.size()));
        EXPECT_LE(work.shapesMade, work.insertBudget);
    }
    EXPECT_LT(NestedInserts(10, 7).size(), 4000u);
}

// Inserts take from the import's output budget the points of the shapes they make, each shape's
// own besides its outline's, not a count of shapes: an array of a block of one polyline of 1,000
// or 10,000 vertices (12 KB, 118 KB) is cut short at the copy that would pass the budget (the
// block's own conversion holds a copy's points while the copies are made), and its copies' points
// stay within the budget.
TEST(CadImportPlus, PolylineArraysTakeTheirPointsFromTheOutputBudget) {
    for (const int vertices : {1000, 10000}) {
        SCOPED_TRACE(vertices);
        const std::string dxf = budgetcases::PolylineArrayDxf(vertices);
        ShapeListPtr list(CShapeList::New());
        cadplus::SPlusImportWork work;
        EXPECT_EQ(cadplus::ImportData(dxf, IMPORT_UNIT_MM, list.get(), nullptr, &work),
                  CADPLUS_IMPORT_CUT_SHORT);
        ASSERT_GT(list->GetCount(), 0);
        const long long perCopy = vl::budget::kShapePoints + vertices;
        long long points = 0;
        for (int i = 0; i < list->GetCount(); ++i) {
            ASSERT_EQ(list->GetShape(i)->GetPointCount(), vertices);
            points += vl::budget::kShapePoints + list->GetShape(i)->GetPointCount();
        }
        const long long budget = vl::budget::OutputBudgetFor(dxf.size());
        EXPECT_LE(points, budget);
        EXPECT_GT(points + 2 * perCopy, budget);
        EXPECT_EQ(work.insertPoints, points);
    }
}

TEST(CadImportPlus, PolylineVerticesAndFaceRecords) {
    // A polyface mesh: its face records (flag 128 without 64) are not points.
    Imported r = Import(
        Drawing("0|POLYLINE|8|0|66|1|70|64|0|VERTEX|8|0|10|0|20|0|70|192|0|VERTEX|8|0|10|5|20|0|70|192|"
                "0|VERTEX|8|0|10|0|20|0|70|128|71|1|72|2|0|SEQEND"));
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0].points.size(), 2u);
    ExpectRect(r.shapes[0].rect, 0, 0, 5, 0);
}

TEST(CadImportPlus, OnlyThisImportsShapesAreScaled) {
    ShapeListPtr list(CShapeList::New());
    CShape* before = CShape::NewShape(SHAPE_TYPE_VECTOR);
    GraphicsPath p;
    p.AddLine(1.0f, 1.0f, 2.0f, 1.0f);
    before->SetPath(&p);
    list->Add(ShapePtr(before));
    ASSERT_EQ(cadplus::ImportData(Drawing(kLine10, "9|$INSUNITS|70|1"), 0, list.get(), nullptr), 0);
    ASSERT_EQ(list->GetCount(), 2);
    ExpectRect(list->GetShape(0)->GetRect(0), 1, 1, 1, 0);
    ExpectRect(list->GetShape(1)->GetRect(0), 0, 0, 254, 0);
}

TEST(CadImportPlus, FilesThatCannotBeReadLeaveTheListAlone) {
    vltest::TempDir dir;
    struct Case {
        std::string data;
        int rc;
    } cases[] = {
        {"", CADPLUS_IMPORT_CANNOT_READ},
        {" \r\n\t", CADPLUS_IMPORT_CANNOT_READ},
        {std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(1, '\0') + "xx", CADPLUS_IMPORT_BINARY},
    };
    for (const Case& c : cases) {
        ShapeListPtr list(CShapeList::New());
        EXPECT_EQ(cadplus::ImportFile(dir.Write("f.dxf", c.data), 0, list.get(), nullptr), c.rc);
        EXPECT_EQ(list->GetCount(), 0);
    }
    ShapeListPtr list(CShapeList::New());
    EXPECT_EQ(cadplus::ImportFile(dir / "missing.dxf", 0, list.get(), nullptr), CADPLUS_IMPORT_CANNOT_READ);
    // A file whose entities give no shape is read and gives nothing.
    EXPECT_EQ(cadplus::ImportData(Drawing("0|HATCH|8|0"), 0, list.get(), nullptr), 0);
    EXPECT_EQ(list->GetCount(), 0);
    // One whose every entity is lost (each damaged) says so instead of success, and adds nothing;
    // one of them taken is a drawing read.
    list->Add(ShapePtr(CShape::NewShape(SHAPE_TYPE_VECTOR)));
    const std::string lost = "0|LINE|8|0|10|nan|20|0|11|1|21|0|0|CIRCLE|8|0|10|0|20|0|40|1e999";
    EXPECT_EQ(cadplus::ImportData(Drawing(lost), 0, list.get(), nullptr), CADPLUS_IMPORT_DAMAGED);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(cadplus::ImportData(Drawing(lost + "|" + kLine10), 0, list.get(), nullptr), CADPLUS_IMPORT_OK);
    EXPECT_EQ(list->GetCount(), 2);
}

// Entities read in pieces on threads of their own give what the drawing read in one go gives,
// shape for shape (colour, box, points): layers of the table and layers first named in a later
// piece, layers off, blocks and their inserts, polylines with vertices, splines, a header giving
// the units, a comment naming the writer before it. Drawings whose pieces could not be read apart
// are read in one go: a vertex that follows no polyline, a block among the entities, a file cut
// off inside them, entities after them.
TEST(CadImportPlus, EntitiesReadInPiecesGiveWhatTheyGiveReadInOneGo) {
    std::string entities;
    for (int i = 0; i < 60; ++i) {
        const std::string x = std::to_string(i * 3), y = std::to_string(i % 7),
                          layer = "L" + std::to_string(i % 5);
        entities += "0|LINE|8|" + layer + "|10|" + x + "|20|" + y + "|11|" + x + ".5|21|9|";
        entities +=
            "0|CIRCLE|8|" + layer + "|62|" + std::to_string(1 + i % 9) + "|10|" + x + "|20|" + y + "|40|1.5|";
        entities += "0|ARC|8|N" + std::to_string(i % 11) + "|10|" + x + "|20|" + y + "|40|2|50|10|51|" +
                    std::to_string(100 + i) + "|";
        entities += "0|LWPOLYLINE|8|" + layer + "|90|3|70|1|10|" + x + "|20|0|42|0.4|10|" + x + "|20|4|10|" +
                    x + ".7|20|4|";
        entities += "0|POLYLINE|8|OFF|66|1|70|0|0|VERTEX|8|OFF|10|" + x + "|20|1|0|VERTEX|8|OFF|10|" + x +
                    "|20|3|0|SEQEND|";
        entities += "0|POLYLINE|8|" + layer + "|66|1|70|1|0|VERTEX|8|" + layer + "|10|" + x +
                    "|20|1|42|0.3|0|VERTEX|8|" + layer + "|10|" + x + "|20|5|0|SEQEND|";
        entities += "0|SPLINE|8|0|70|8|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|10|" + x +
                    "|20|0|10|" + x + ".5|20|2|10|" + x + "|20|3|10|" + x + ".2|20|5|";
        entities += "0|INSERT|8|" + layer + "|2|B|10|" + x + "|20|-9|50|" + std::to_string(i * 7) + "|";
        entities += "0|TEXT|8|0|10|" + x + "|20|-20|40|2|1|T" + std::to_string(i) + "|";
    }
    entities.pop_back();
    const std::string header = "9|$INSUNITS|70|1";
    const std::string tables =
        "0|TABLE|2|LAYER|0|LAYER|2|L1|70|0|62|3|0|LAYER|2|OFF|70|0|62|-2|0|LAYER|2|L3|70|0|62|5|420|255|0|"
        "ENDTAB";
    const std::string blocks =
        "0|BLOCK|8|0|2|B|70|0|10|1|20|1|0|LINE|8|0|62|0|10|0|20|0|11|3|21|1|0|CIRCLE|8|L3|10|2|20|2|40|1|0|"
        "ENDBLK";
    const std::string whole = Drawing(entities, header, tables, blocks);
    struct Case {
        const char* name;
        std::string dxf;
        bool inPieces;
    };
    const std::string end = "0\nENDSEC\n";
    const size_t entitiesEnd = whole.rfind(end);
    const std::vector<Case> cases = {
        {"drawing", whole, true},
        {"drawing after the comment of its writer", dxftest::Groups("999|dxflib 2.0.2.0") + whole, true},
        {"drawing whose header is not its first section",
         dxftest::Groups("0|SECTION|2|CLASSES|0|ENDSEC") + whole, true},
        {"vertex after no polyline", Drawing("0|VERTEX|8|0|10|1|20|1|" + entities, header, tables, blocks),
         false},
        {"block among the entities",
         Drawing(entities + "|0|BLOCK|8|0|2|C|70|0|0|ENDBLK", header, tables, blocks), false},
        {"cut off among the entities", whole.substr(0, whole.size() * 2 / 3), false},
        {"entities after the entities",
         whole.substr(0, entitiesEnd + end.size()) +
             dxftest::Groups("0|SECTION|2|ENTITIES|" + kLine10 + "|0|ENDSEC|0|EOF"),
         false},
        // Text before the first section, or inside a first HEADER, is read once, not once more by
        // each piece: such a drawing is read in one go.
        {"a record before the first section", dxftest::Groups(kLine10) + whole, false},
        {"a record inside the header",
         Drawing(entities, header + "|0|LINE|8|0|10|0|20|0|11|1|21|1", tables, blocks), false},
        // A header variable among the entities sets the drawing's unit read in one go.
        {"a header variable among the entities",
         Drawing(entities + "|0|ELLIPSE|8|0|10|0|20|0|11|5|21|0|40|0.5|41|0|42|1|9|$INSUNITS|70|4", header,
                 tables, blocks),
         false},
        // A block left open before the first section swallows nothing of the entities.
        {"a block left open before the first section", dxftest::Groups("0|BLOCK|8|0|2|OPEN|70|0") + whole,
         false},
        {"a block left open, no layer table",
         dxftest::Groups("0|BLOCK|8|0|2|OPEN|70|0") + Drawing(entities, header, "", blocks), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeListPtr once(CShapeList::New()), pieces(CShapeList::New());
        cadplus::SPlusImportWork atOnce, inPieces;
        atOnce.pieceBytes = c.dxf.size() * 2;
        inPieces.pieceBytes = 600;
        const int rcOnce = cadplus::ImportData(c.dxf, IMPORT_UNIT_MM, once.get(), dxftest::Kit(), &atOnce);
        const int rcPieces =
            cadplus::ImportData(c.dxf, IMPORT_UNIT_MM, pieces.get(), dxftest::Kit(), &inPieces);
        EXPECT_EQ(atOnce.pieces, 1);
        if (c.inPieces)
            EXPECT_GT(inPieces.pieces, 1);
        else
            EXPECT_EQ(inPieces.pieces, 1);
        EXPECT_EQ(rcOnce, rcPieces);
        EXPECT_GT(once->GetCount(), 100);
        if (std::string(c.name).starts_with("a block left open")) {
            EXPECT_EQ(rcOnce, CADPLUS_IMPORT_OK);
            EXPECT_GE(once->GetCount(), 6 * 60);  // every entity but the texts and those off
        }
        const std::vector<ShapeInfo> a = Describe(*once), b = Describe(*pieces);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].colour, b[i].colour) << i;
            EXPECT_EQ(a[i].rect.X, b[i].rect.X) << i;
            EXPECT_EQ(a[i].rect.Width, b[i].rect.Width) << i;
            ASSERT_EQ(a[i].points.size(), b[i].points.size()) << i;
            for (size_t k = 0; k < a[i].points.size(); ++k) {
                EXPECT_EQ(a[i].points[k].X, b[i].points[k].X) << i << " " << k;
                EXPECT_EQ(a[i].points[k].Y, b[i].points[k].Y) << i << " " << k;
            }
        }
    }
}
