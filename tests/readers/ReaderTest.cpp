// The Reader: SImportResult conventions turned into shapes, and the dispatch by file type.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BudgetDrawings.h"
#include "DxfTestUtil.h"
#include "ShxFontGen.h"
#include "StitchFixtures.h"
#include "SvgFixtures.h"
#include "common/PluginLoader.h"
#include "interfaces/Language.h"
#include "interfaces/ReaderApi.h"
#include "interfaces/SharedEnums.h"
#include "outside/reader/ResultShapes.h"
#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "platform/ImportBudget.h"
#include "platform/image/Image.h"
#include "readers/cadimport/DxfConvert.h"
#include "readers/cadimport/DxfImport.h"
#include "support/TestSupport.h"

namespace {

std::vector<PointF> Points(const CShape* s) {
    const GraphicsPath* p = s->GetPath();
    std::vector<PointF> v(p->GetPointCount());
    p->GetPathPoints(v.data(), static_cast<int>(v.size()));
    return v;
}

SPath* OneSegmentPath(int kind, double x0, double y0, double z0, double x1, double y1, double z1,
                      double minZ = 0) {
    SPath* p = NewPath();
    p->kind = kind;
    p->minZ = minZ;
    SSegment* s = AddLineSegment(p, x0, y0, x1, y1);
    s->z0 = z0;
    s->z1 = z1;
    return p;
}

void ExpectNear(PointF a, double x, double y, double tol = 1e-4) {
    EXPECT_NEAR(a.X, x, tol);
    EXPECT_NEAR(a.Y, y, tol);
}

struct ShapeList {
    CShapeList* list = CShapeList::New();
    ~ShapeList() {
        list->DeleteAll();
        CShapeList::Release(list);
    }
};

// A copy of a text shape turned upright: turned back by its rotation (degrees, counter-clockwise in
// the drawing) about the page point about.
ShapePtr Upright(const CShape* text, PointF about, double rotation) {
    ShapePtr upright = text->Clone();
    if (rotation != 0) upright->Rotate(rotation, about);
    return upright;
}

// The page bounds (top, bottom) of each figure of a text shape turned upright (see Upright).
std::vector<std::pair<double, double>> UprightFigures(const CShape* text, PointF about, double rotation) {
    ShapePtr upright = Upright(text, about, rotation);
    const GraphicsPath& path = *upright->GetPath();
    std::vector<std::pair<double, double>> figures;
    for (int i = 0; i < path.GetPointCount(); ++i) {
        const double y = path.Points()[i].Y;
        if ((path.Types()[i] & PathPointTypePathTypeMask) == PathPointTypeStart || figures.empty())
            figures.emplace_back(y, y);
        figures.back().first = std::min(figures.back().first, y);
        figures.back().second = std::max(figures.back().second, y);
    }
    return figures;
}

// Where the capitals of a one-line text stand: the top of its ink and the bottom of the figures
// that reach that top (its H's; a g, y, comma or underscore stays below the capitals' top and
// may reach below their base line). Page y, the text upright.
struct Capitals {
    double top = 0, base = 0;
};
Capitals CapitalsOf(const std::vector<std::pair<double, double>>& figures, double height) {
    Capitals c;
    if (figures.empty()) return c;
    c.top = figures[0].first;
    for (const auto& f : figures) c.top = std::min(c.top, f.first);
    c.base = c.top;
    for (const auto& f : figures)
        if (f.first <= c.top + 0.05 * height) c.base = std::max(c.base, f.second);
    return c;
}

// The advance a one-line text's leading spaces have in its font: how far right its ink starts
// of where that of the text without them does, both laid out from their pen start. 0 for a text
// that starts with its ink.
double Indent(const CShape* text) {
    const SText* rec = static_cast<const CShapeText*>(text)->GetTextP();
    if (!rec->pText || *rec->pText != ' ') return 0;
    auto inkLeft = [&](const char* chars) {
        SText laidRec = *rec;
        laidRec.pText = const_cast<char*>(chars);
        CShapeText laid;  // neither placed nor turned: its pen starts at x 0
        laid.SetText(laidRec);
        return static_cast<double>(laid.GetRect(0).X);
    };
    const char* chars = rec->pText;
    while (*chars == ' ') ++chars;
    return inkLeft(rec->pText) - inkLeft(chars);
}

}  // namespace

// The conventions of SImportResult, each checked once on a hand-made path.
TEST(ReaderShapes, ResultConventions) {
    // An arc of the circle of radius 10 around the origin (box (-10, -10)..(10, 10), y up), page
    // start 360 and sweep -90: from the drawing's (10, 0) counter-clockwise to (0, 10), that is
    // page (10, 0) to (0, -10).
    SPath* arc = OneSegmentPath(PATH_ARC, -10, -10, 360, 10, 10, -90);
    ShapePtr s = reader::PathToShape(*arc, RGB(1, 2, 3));
    ASSERT_NE(s, nullptr);
    auto pts = Points(s.get());
    ExpectNear(pts.front(), 10, 0);
    ExpectNear(pts.back(), 0, -10);
    EXPECT_EQ(s->GetColor(), RGB(1, 2, 3));
    FreePathChain(arc, TRUE);

    // An ellipse of half axes 10 and 5 turned by the page rotation 270 (the drawing's +90): the
    // major axis stands upright.
    SPath* ell = OneSegmentPath(PATH_ARC, -10, -5, 360, 10, 5, -360, 270);
    s = reader::PathToShape(*ell, 0);
    RectF r = s->GetRect(0);
    EXPECT_NEAR(r.Width, 10, 1e-3);
    EXPECT_NEAR(r.Height, 20, 1e-3);
    FreePathChain(ell, TRUE);

    // Bezier paths are cubic triples; the drawing's y becomes page -y.
    SPath* bez = NewPath();
    bez->kind = PATH_BEZIER;
    AddLineSegment(bez, 0, 0, 1, 2);
    AddLineSegment(bez, 1, 2, 3, 2);
    AddLineSegment(bez, 3, 2, 4, 0);
    s = reader::PathToShape(*bez, 0);
    pts = Points(s.get());
    ASSERT_EQ(pts.size(), 4u);
    ExpectNear(pts[1], 1, -2);
    BYTE types[4];
    s->GetPath()->GetPathTypes(types, 4);
    EXPECT_EQ(types[3] & PathPointTypePathTypeMask, PathPointTypeBezier);
    FreePathChain(bez, TRUE);

    // A closed line chain becomes a closed figure.
    SPath* sq = NewPath();
    AddLineSegment(sq, 0, 0, 1, 0);
    AddLineSegment(sq, 1, 0, 1, 1);
    AddLineSegment(sq, 1, 1, 0, 0);
    s = reader::PathToShape(*sq, 0);
    EXPECT_TRUE(s->IsClose());
    FreePathChain(sq, TRUE);

    EXPECT_EQ(reader::FaceNameOfStyle("C:\\Fonts\\arial.ttf"), "arial");
    EXPECT_EQ(reader::FaceNameOfStyle("simplex.shx"), reader::kDefaultFace);
    EXPECT_EQ(reader::FaceNameOfStyle(nullptr), reader::kDefaultFace);
    EXPECT_EQ(reader::FaceNameOfStyle("Arial"), "Arial");
}

// Each path's outline, point for point and type for type, as the plain path calls give it, also
// after a long outline was built before it; a line added afterwards continues an open outline and
// starts a new figure after a closed one, as it does on the plain path.
TEST(ReaderShapes, OutlinesEqualThePlainPathCalls) {
    struct Case {
        const char* name;
        std::function<SPath*()> make;
        std::function<void(GraphicsPath&)> want;
    };
    auto lines = [](std::initializer_list<std::array<double, 4>> segs, int kind = PATH_LINE) {
        SPath* p = NewPath();
        p->kind = kind;
        for (const auto& g : segs) AddLineSegment(p, g[0], g[1], g[2], g[3]);
        return p;
    };
    const std::vector<Case> cases = {
        {"line",
         [&] {
             return lines({{0, 0, 2, 1}});
         },
         [](GraphicsPath& g) { g.AddLine(PointF(0, 0), PointF(2, -1)); }},
        {"closed triangle",
         [&] {
             return lines({{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 0}});
         },
         [](GraphicsPath& g) {
             const PointF p[] = {{0, 0}, {1, 0}, {1, -1}};
             g.AddLines(p, 3);
             g.CloseFigure();
         }},
        {"two figures",
         [&] {
             return lines({{0, 0, 1, 0}, {5, 5, 6, 5}, {6, 5, 6, 6}});
         },
         [](GraphicsPath& g) {
             g.AddLine(PointF(0, 0), PointF(1, 0));
             g.StartFigure();
             const PointF p[] = {{5, -5}, {6, -5}, {6, -6}};
             g.AddLines(p, 3);
         }},
        {"point",
         [&] {
             return lines({{3, 4, 3, 4}});
         },
         [](GraphicsPath& g) { g.AddLine(PointF(3, -4), PointF(3, -4)); }},
        {"circle",
         [&] {
             return lines({{-1, -1, 1, 1}}, PATH_CIRCLE);
         },
         [](GraphicsPath& g) { g.AddEllipse(RectF(-1, -1, 2, 2)); }},
        {"full arc", [] { return OneSegmentPath(PATH_ARC, -2, -1, 0, 2, 1, 360); },
         [](GraphicsPath& g) {
             g.AddArc(RectF(-2, -1, 4, 2), 0, 360);
             g.CloseFigure();
         }},
        {"turned arc", [] { return OneSegmentPath(PATH_ARC, -2, -1, 30, 2, 1, -100, 45); },
         [](GraphicsPath& g) {
             g.AddArc(RectF(-2, -1, 4, 2), 30, -100);
             Matrix m;
             m.RotateAt(45, PointF(0, 0));
             g.Transform(&m);
         }},
        {"bezier",
         [&] {
             return lines({{0, 0, 1, 2}, {1, 2, 3, 2}, {3, 2, 4, 0}}, PATH_BEZIER);
         },
         [](GraphicsPath& g) {
             const PointF p[] = {{0, 0}, {1, -2}, {3, -2}, {4, 0}};
             g.AddBeziers(p, 4);
         }},
        {"bezier of two legs",
         [&] {
             return lines({{0, 0, 1, 2}, {1, 2, 3, 2}}, PATH_BEZIER);
         },
         [](GraphicsPath& g) {
             const PointF p[] = {{0, 0}, {1, -2}, {3, -2}};
             g.AddLines(p, 3);
         }},
    };
    SPath* longPath = NewPath();
    for (int i = 0; i < 70000; ++i) AddLineSegment(longPath, i, 0, i + 1, 0);
    ShapePtr before = reader::PathToShape(*longPath, 0);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetPath()->GetPointCount(), 70001);
    FreePathChain(longPath, TRUE);
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SPath* p = c.make();
            ShapePtr s = reader::PathToShape(*p, 0);
            FreePathChain(p, TRUE);
            ASSERT_NE(s, nullptr);
            GraphicsPath want;
            c.want(want);
            for (int added = 0; added < 2; ++added) {
                const GraphicsPath& got = *s->GetPath();
                ASSERT_EQ(got.GetPointCount(), want.GetPointCount());
                for (int i = 0; i < want.GetPointCount(); ++i) {
                    EXPECT_EQ(got.Points()[i].X, want.Points()[i].X) << i;
                    EXPECT_EQ(got.Points()[i].Y, want.Points()[i].Y) << i;
                    EXPECT_EQ(got.Types()[i], want.Types()[i]) << i;
                }
                EXPECT_EQ(got.IsNewFigure(), want.IsNewFigure());
                EXPECT_EQ(got.GetFillMode(), want.GetFillMode());
                s->GetPath()->AddLine(PointF(9, 9), PointF(10, 10));
                want.AddLine(PointF(9, 9), PointF(10, 10));
            }
        }
    }
}

// Shapes made from the paths as they come (ShapeSink) are the shapes made from the finished
// result, one for one in order, kind, colour, points and point types: for dashed pieces that grow
// after they were placed, ninety colours (each its own group), a drawing in inches
// scaled to millimetres, blocks, splines, texts and a drawing cut off before its end.
TEST(ReaderShapes, ShapesMadeAsPathsComeEqualTheFinishedResultsShapes) {
    const std::string dashed =
        "0|TABLE|2|LTYPE|0|LTYPE|2|DASHDOT|70|0|3|-.|72|65|73|3|40|6|49|3|74|0|49|-1.5|74|0|49|0|74|0|"
        "0|ENDTAB|0|TABLE|2|LAYER|0|LAYER|2|D|70|0|62|3|6|DASHDOT|0|ENDTAB";
    std::string colours;
    for (int i = 1; i <= 45; ++i) {
        const std::string y = std::to_string(i);
        colours += "0|LINE|8|0|62|" + std::to_string(i * 5) + "|10|0|20|" + y + "|11|9|21|" + y + "|";
        colours += "0|CIRCLE|8|0|420|" + std::to_string(i * 370000) + "|10|20|20|" + y + "|40|0.4|";
    }
    const std::string mix =
        "0|LINE|8|0|62|1|10|0|20|0|11|10|21|0|0|LINE|8|0|62|1|10|10|20|0|11|10|21|5"
        "|0|ARC|8|0|62|5|10|0|20|0|40|10|50|0|51|90|0|CIRCLE|8|0|62|5|10|3|20|3|40|2"
        "|0|LWPOLYLINE|8|0|62|2|90|3|70|1|10|0|20|0|42|0.5|10|4|20|0|10|4|20|4"
        "|0|ELLIPSE|8|0|62|3|10|100|20|0|11|0|21|10|40|0.5|41|0|42|3"
        "|0|SPLINE|8|0|70|8|71|3|72|8|73|4|40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1"
        "|10|0|20|0|10|1|20|2|10|3|20|2|10|4|20|0|0|POINT|8|0|10|7|20|7"
        "|0|TEXT|8|0|62|2|10|0|20|-20|40|5|1|Hi";
    struct Case {
        const char* name;
        std::string dxf;
        int unit;
    };
    const std::vector<Case> cases = {
        {"mixed kinds", dxftest::Drawing(mix), 0},
        {"dashed",
         dxftest::Drawing("0|LWPOLYLINE|8|D|90|4|70|1|10|0|20|0|10|20|20|0|10|20|9|42|0.4|10|0|20|9"
                          "|0|CIRCLE|8|D|10|40|20|0|40|5|0|LINE|8|D|10|0|20|30|11|33|21|31",
                          "", dashed),
         0},
        {"more colours than the table", dxftest::Drawing(colours.substr(0, colours.size() - 1)), 0},
        {"inches", dxftest::Drawing(mix, "9|$INSUNITS|70|1"), 0},
        {"blocks",
         dxftest::Drawing("0|INSERT|8|0|62|4|2|B|10|5|20|5|50|30|0|INSERT|8|0|62|6|2|B|10|9|20|1", "", "",
                          "0|BLOCK|8|0|2|B|70|0|10|0|20|0|0|LINE|8|0|62|0|10|0|20|0|11|3|21|0"
                          "|0|ARC|8|0|62|1|10|0|20|0|40|2|50|10|51|200|0|ENDBLK"),
         0},
        {"cut off", dxftest::Drawing(mix).substr(0, dxftest::Drawing(mix).find("TEXT")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeList finished, taken;
        SImportResult a{}, b{};
        const int rcA = cadimport::ImportData(c.dxf, c.unit, &a, dxftest::Kit());
        reader::MoveResultShapes(a, finished.list);
        FreePathGroupRing(&a.groups);
        reader::ShapeSink sink;
        const int rcB = cadimport::ImportData(c.dxf, c.unit, &b, dxftest::Kit(), &sink);
        EXPECT_EQ(CountPaths(b.groups ? b.groups->paths : nullptr), 0);
        sink.MoveShapes(b, taken.list);
        FreePathGroupRing(&b.groups);
        EXPECT_EQ(rcA, rcB);
        EXPECT_TRUE(rcA == IMPORT_OK || rcA == IMPORT_CUT_OFF) << rcA;
        EXPECT_GT(finished.list->GetCount(), 1);
        ASSERT_EQ(finished.list->GetCount(), taken.list->GetCount());
        for (int i = 0; i < finished.list->GetCount(); ++i) {
            const CShape* x = finished.list->GetShape(i);
            const CShape* y = taken.list->GetShape(i);
            EXPECT_EQ(x->GetShapeType(), y->GetShapeType()) << i;
            EXPECT_EQ(x->GetColor(), y->GetColor()) << i;
            const GraphicsPath& px = *x->GetPath();
            const GraphicsPath& py = *y->GetPath();
            ASSERT_EQ(px.GetPointCount(), py.GetPointCount()) << i;
            for (int k = 0; k < px.GetPointCount(); ++k) {
                EXPECT_EQ(px.Points()[k].X, py.Points()[k].X) << i << " " << k;
                EXPECT_EQ(px.Points()[k].Y, py.Points()[k].Y) << i << " " << k;
                EXPECT_EQ(px.Types()[k], py.Types()[k]) << i << " " << k;
            }
        }
    }
}

class ReaderPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        api = LoadInterfaceAs<CReaderApi>(folder / "Reader.so", false);
        ASSERT_NE(api, nullptr);
    }
    void TearDown() override { UnloadInterface(api); }
    // The n shapes a DXF drawing imports into out, texts, in their order; none (the failure said)
    // otherwise.
    std::vector<const CShape*> ImportedTexts(const std::string& dxf, ShapeList& out, int n) {
        const int rc =
            api->Import(dir.Write("t.dxf", dxf).c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(out.list->GetCount(), n);
        if (rc != 0 || out.list->GetCount() != n) return {};
        std::vector<const CShape*> texts;
        for (int i = 0; i < n; ++i) {
            const CShape* text = out.list->GetShape(i);
            EXPECT_EQ(text->GetShapeType(), SHAPE_TYPE_TEXT) << i;
            if (text->GetShapeType() != SHAPE_TYPE_TEXT) return {};
            texts.push_back(text);
        }
        return texts;
    }
    // The one shape a DXF drawing imports into out, a text; null (the failure said) otherwise.
    const CShape* ImportedText(const std::string& dxf, ShapeList& out) {
        const std::vector<const CShape*> texts = ImportedTexts(dxf, out, 1);
        return texts.empty() ? nullptr : texts[0];
    }
    vltest::ProgramFolder folder;
    vltest::TempDir dir;
    vltest::MessageBoxRecorder boxes;
    CReaderApi* api = nullptr;
};

TEST_F(ReaderPlugin, DxfDrawingBecomesShapes) {
    const std::string dxf = dxftest::Drawing(
        "0|LINE|8|0|62|1|10|0|20|0|11|10|21|0"
        "|0|ARC|8|0|62|5|10|0|20|0|40|10|50|0|51|90"
        "|0|ELLIPSE|8|0|62|3|10|100|20|0|11|0|21|10|40|0.5|41|0|42|6.283185307179586"
        "|0|TEXT|8|0|62|2|10|0|20|-20|40|5|1|Hi");
    ShapeList out;
    EXPECT_EQ(api->Import(dir.Write("a.dxf", dxf).c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 4);
    const CShape* line = out.list->GetShape(0);
    EXPECT_EQ(line->GetColor(), RGB(255, 0, 0));
    // The arc: page y is the drawing's -y; it runs from (10, 0) to (0, -10).
    const CShape* arc = out.list->GetShape(1);
    auto pts = Points(arc);
    ExpectNear(pts.front(), 10, 0);
    ExpectNear(pts.back(), 0, -10);
    // The ellipse with its major axis along the drawing's y.
    RectF e = out.list->GetShape(2)->GetRect(0);
    EXPECT_NEAR(e.X, 95, 1e-3);
    EXPECT_NEAR(e.Height, 20, 1e-3);
    // The text: a text shape standing on the drawing's y = -20 (page 20).
    const CShape* text = out.list->GetShape(3);
    EXPECT_EQ(text->GetShapeType(), SHAPE_TYPE_TEXT);
    EXPECT_EQ(text->GetColor(), RGB(255, 255, 0));
    EXPECT_STREQ(static_cast<const CShapeText*>(text)->GetTextP()->pText, "Hi");
    RectF tr = text->GetRect(0);
    EXPECT_GT(tr.Height, 0);
    EXPECT_NEAR(tr.Y + tr.Height, 20, 1e-3);
    EXPECT_TRUE(boxes.texts.empty());
}

// A DXF text's height is that of its capitals: a TEXT 10 high of capitals comes out with capitals
// 10 high in whatever face the outline is drawn with, standing on the base line its justification
// puts through its point (a top-justified one's capitals end at its alignment point), whatever
// ink its letters have below that line. Its ink starts at, is centred on or ends at the point by
// its justification; a text that starts with spaces counts them as ink (they indent it). Every row
// of the justification table (groups 72 0-5 and 73 0-3), straight and turned, with capitals alone
// and with descenders, a comma, an underscore and leading spaces.
TEST_F(ReaderPlugin, DxfTextCapitalsAreAsHighAsTheDrawingSays) {
    const double height = 10;
    for (const std::string letters : {"HHH", "Hgy", "H,", "H_", "H", "  HH"}) {
        for (double rotation : {0.0, 90.0}) {
            for (int h = 0; h <= 5; ++h) {
                for (int v = 0; v <= 3; ++v) {
                    SCOPED_TRACE(letters + ": 72 = " + std::to_string(h) + ", 73 = " + std::to_string(v) +
                                 ", turned " + std::to_string(rotation));
                    const std::string dxf = dxftest::Drawing(
                        "0|TEXT|8|0|10|1|20|2|11|9|21|20|40|10|50|" + std::to_string(rotation) + "|72|" +
                        std::to_string(h) + "|73|" + std::to_string(v) + "|1|" + letters);
                    ShapeList out;
                    const CShape* text = ImportedText(dxf, out);
                    ASSERT_NE(text, nullptr);
                    // The base line's point in the drawing.
                    double x = 1, y = 2;
                    if (!((h == 0 && v == 0) || h == 3 || h == 5)) {
                        const double down = (h == 4 || v == 2) ? height / 2 : v == 3 ? height : 0;
                        x = 9 + (rotation == 90 ? down : 0);
                        y = 20 - (rotation == 0 ? down : 0);
                    }
                    // Seen upright, the capitals stand on the base line through the point.
                    const Capitals caps = CapitalsOf(
                        UprightFigures(text, PointF(static_cast<float>(x), static_cast<float>(-y)), rotation),
                        height);
                    EXPECT_NEAR(caps.base, -y, 0.02 * height);
                    EXPECT_NEAR(caps.base - caps.top, height, 0.1);
                    // Seen upright, the ink starts at a left point (72 = 0, 3 and 5), is centred on
                    // a centre or middle one (1 and 4) and ends at a right one (2); leading spaces
                    // shift it by their advance, or half of it, as ink would.
                    EXPECT_STREQ(static_cast<const CShapeText*>(text)->GetTextP()->pText, letters.c_str());
                    const int column = h == 1 || h == 4 ? 1 : h == 2 ? 2 : 0;
                    const double indent = Indent(text);
                    if (letters[0] == ' ') {
                        EXPECT_GT(indent, 0.2 * height);
                    }
                    const RectF upright =
                        Upright(text, PointF(static_cast<float>(x), static_cast<float>(-y)), rotation)
                            ->GetRect(0);
                    const double ends[] = {upright.X, upright.X + upright.Width / 2.0,
                                           upright.X + upright.Width};
                    const double shifts[] = {indent, indent / 2.0, 0.0};
                    EXPECT_NEAR(ends[column], x + shifts[column], 1e-3);
                    if (letters.find_first_of(",_gy") != std::string::npos) continue;
                    // Capitals alone: their box is the capitals'.
                    const RectF box = text->GetRect(0);  // page y is the drawing's -y
                    if (rotation == 0) {
                        EXPECT_NEAR(box.Height, height, 0.1);
                        EXPECT_NEAR(box.Y + box.Height, -y, 1e-3);
                        EXPECT_NEAR(box.Y, -(y + height), 0.1);
                    } else {  // the capitals rise towards the drawing's -x
                        EXPECT_NEAR(box.Width, height, 0.1);
                        EXPECT_NEAR(box.X + box.Width, x, 1e-3);
                        EXPECT_NEAR(box.X, x - height, 0.1);
                    }
                }
            }
        }
    }
}

// An MTEXT's lines are text shapes of their own, one per line with characters, each standing on
// its own base line with its ink's left end, middle or right end at the point by the attachment
// point's column (group 71), however wide the other lines are. The first base line lies one
// height below the top of the lines' block, which hangs from a top point, is centred on a middle
// one and stands on a bottom one; each next one 5/3 of the height times the line-spacing factor
// (group 44) lower, an empty line keeping its step. A one-line MTEXT with descenders stands so
// too. A line that starts with spaces (plain or non-breaking, "\~") counts them as ink: a numbered
// note's next line keeps its hanging indent. Every attachment point, straight and turned.
TEST_F(ReaderPlugin, DxfMTextLinesAreAsFarApartAsTheDrawingSays) {
    const double height = 10;
    const double pi = 3.14159265358979323846;
    struct Note {
        std::vector<std::string> lines;
        const char* factor;  // group 44; none when empty
    } notes[] = {{{"H", "HHHHHH", "HH"}, "0.5"},
                 {{"H", "HHHHHH", "HH"}, "1"},
                 {{"H", "HHHHHH", "HH"}, "2"},
                 {{"HH", "", "HHHHHH"}, "1.5"},
                 {{"Hgy"}, ""},
                 {{"1. HH", "\\~\\~HH", "  HH"}, ""}};
    for (const Note& note : notes) {
        std::string value;
        int shapes = 0;
        for (size_t k = 0; k < note.lines.size(); ++k) {
            value += (k > 0 ? "\\P" : "") + note.lines[k];
            shapes += note.lines[k].empty() ? 0 : 1;
        }
        const double step = height * 5.0 / 3.0 * (*note.factor ? std::stod(note.factor) : 1.0);
        const double block = height + static_cast<double>(note.lines.size() - 1) * step;
        for (double rotation : {0.0, 90.0}) {
            for (int attach = 1; attach <= 9; ++attach) {
                SCOPED_TRACE(value + ", 44 = " + note.factor + ", 71 = " + std::to_string(attach) +
                             ", turned " + std::to_string(rotation));
                const std::string dxf =
                    dxftest::Drawing("0|MTEXT|8|0|10|1|20|2|40|10|50|" + std::to_string(rotation) + "|71|" +
                                     std::to_string(attach) +
                                     (*note.factor ? std::string("|44|") + note.factor : "") + "|1|" + value);
                ShapeList out;
                const std::vector<const CShape*> texts = ImportedTexts(dxf, out, shapes);
                ASSERT_EQ(texts.size(), static_cast<size_t>(shapes));
                const int row = (attach - 1) / 3, column = (attach - 1) % 3;
                // From the point (1, 2) down to the first base line, along the text's own "down".
                const double first = height - (row == 0 ? 0 : row == 1 ? block / 2 : block);
                const double r = rotation * pi / 180;
                auto text = texts.begin();
                for (size_t k = 0; k < note.lines.size(); ++k) {
                    if (note.lines[k].empty()) continue;
                    SCOPED_TRACE(note.lines[k]);
                    const CShape* line = *text++;
                    std::string plain = note.lines[k];  // a non-breaking space is a space
                    for (size_t at; (at = plain.find("\\~")) != std::string::npos;) plain.replace(at, 2, " ");
                    EXPECT_STREQ(static_cast<const CShapeText*>(line)->GetTextP()->pText, plain.c_str());
                    // The line's base point in the drawing; seen upright about it, the capitals
                    // stand on the base line and the ink starts, is centred or ends at the point,
                    // leading spaces shifting it by their advance or half of it.
                    const double down = first + static_cast<double>(k) * step;
                    const double x = 1 + down * std::sin(r), y = 2 - down * std::cos(r);
                    const PointF at(static_cast<float>(x), static_cast<float>(-y));
                    const Capitals caps = CapitalsOf(UprightFigures(line, at, rotation), height);
                    EXPECT_NEAR(caps.base, -y, 0.02 * height);
                    EXPECT_NEAR(caps.base - caps.top, height, 0.1);
                    const RectF box = Upright(line, at, rotation)->GetRect(0);
                    const double ends[] = {box.X, box.X + box.Width / 2.0, box.X + box.Width};
                    const double indent = Indent(line);
                    if (plain[0] == ' ') {
                        EXPECT_GT(indent, 0.2 * height);
                    }
                    const double shifts[] = {indent, indent / 2.0, 0.0};
                    EXPECT_NEAR(ends[column], x + shifts[column], 1e-3);
                }
            }
        }
    }
}

// One line of an imported MTEXT edited as the text dialog edits a text (a new record set on the
// shape, the top-left corner of its box kept) stays on its base line, the drawing's step from the
// others, which stay where they were; a note saved and read back edits the same.
TEST_F(ReaderPlugin, DxfMTextLineEditedAloneKeepsItsPlaceAmongTheOthers) {
    const double height = 10;
    const double step = height * 5.0 / 3.0 * 2;
    // Centred below its top point (0, 0), the line-spacing factor 2: base lines at page y 10,
    // 10 + step and 10 + 2 step.
    const std::string dxf = dxftest::Drawing("0|MTEXT|8|0|10|0|20|0|40|10|71|2|44|2|1|H\\PHHHHHH\\PHH");
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved and read back" : "as imported");
        ShapeList out;
        const std::vector<const CShape*> texts = ImportedTexts(dxf, out, 3);
        ASSERT_EQ(texts.size(), 3u);
        std::vector<ShapePtr> lines;
        for (const CShape* text : texts) {
            if (!saved) {
                lines.push_back(text->Clone());
                continue;
            }
            vl::ByteWriter w;
            ASSERT_TRUE(text->Save(w));
            vl::ByteReader r(w.Bytes());
            lines.emplace_back(CShape::ReadShape(r));
            ASSERT_NE(lines.back(), nullptr);
        }
        // "HHHHHH" becomes "EHHHHH".
        auto* middle = static_cast<CShapeText*>(lines[1].get());
        const RectF was = middle->GetRect(0);
        SText rec = middle->GetText();
        rec.pText[0] = 'E';
        middle->SetText(rec);
        CShapeText::FreeText(rec);
        const RectF now = middle->GetRect(0);
        middle->Offset(was.X - now.X, was.Y - now.Y);
        EXPECT_STREQ(middle->GetTextP()->pText, "EHHHHH");
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const Capitals caps = CapitalsOf(UprightFigures(lines[k].get(), PointF(0, 0), 0), height);
            EXPECT_NEAR(caps.base, 10 + static_cast<double>(k) * step, 0.02 * height);
            EXPECT_NEAR(caps.base - caps.top, height, 0.1);
        }
    }
}

// Texts of other sources keep their height as the font's em size: their capitals come out
// lower than it.
TEST(ReaderShapes, OnlyCapitalHeightsAreTurnedIntoEmSizes) {
    for (bool capitals : {false, true}) {
        SCOPED_TRACE(capitals);
        STextItem head;
        STextItem* item = new STextItem();
        head.next = item;
        SetTextItemText("HHH", item);
        item->height = 10;
        item->capitalHeight = capitals;
        SImportResult result{};
        result.texts = &head;
        ShapeList out;
        ASSERT_EQ(reader::AppendResultShapes(result, out.list), 1);
        const auto* text = static_cast<const CShapeText*>(out.list->GetShape(0));
        const RectF box = text->GetRect(0);
        if (capitals) {
            EXPECT_NEAR(box.Height, 10, 0.1);
            EXPECT_GT(text->GetTextP()->dHeight, 10);
        } else {
            EXPECT_EQ(text->GetTextP()->dHeight, 10);
            EXPECT_LT(box.Height, 10);
        }
        FreeTextItems(item);
    }
}

namespace {

// The points of the canvas's outline of an imported text item: its text shape's, as the Reader
// makes it.
long long CanvasOutlinePoints(const STextItem& item) {
    STextItem one = item;
    one.next = nullptr;
    STextItem head;
    head.next = &one;
    SImportResult result{};
    result.texts = &head;
    ShapeList out;
    EXPECT_EQ(reader::AppendResultShapes(result, out.list), 1);
    return out.list->GetCount() == 1 ? static_cast<long long>(out.list->GetShape(0)->GetPointCount()) : 0;
}

}  // namespace

// A drawing's texts take from its output budget what the canvas makes of them. Arrays of copies
// of a block of one MTEXT or TEXT of 256 characters, a few hundred bytes, and the MTEXT's array
// followed by 5 MB of comments: each import is cut short, keeps what came before, and its texts
// outline no more glyphs than the drawing's budget holds points (counted in the canvas's points:
// every text is the block's, so the outline of one counts for each, as the outline of its glyph
// alone does for each of its glyphs).
TEST(ReaderShapes, TextArraysOutlineNoMoreGlyphsThanTheOutputBudget) {
    const std::string glyph = "x", text(256, 'x');
    auto block = [&](const char* kind) {
        return "0|BLOCK|2|B|10|0|20|0|0|" + std::string(kind) + "|8|0|10|0|20|0|40|2.5|1|" + text +
               "|0|ENDBLK";
    };
    const std::string array = "0|INSERT|8|0|2|B|70|100000|71|100000|44|10|45|10";
    std::string comments;
    while (comments.size() < (size_t{5} << 20)) comments += "|999|" + std::string(100, '-');
    const struct {
        const char* what;
        std::string dxf;
    } kCases[] = {
        {"MTEXT array", dxftest::Drawing(array, "", "", block("MTEXT"))},
        {"MTEXT array and 5 MB of comments", dxftest::Drawing(array + comments, "", "", block("MTEXT"))},
        {"TEXT array", dxftest::Drawing(array, "", "", block("TEXT"))},
    };
    // The canvas's outline of an imported text item with the given text, in points.
    auto outlinePoints = [](const STextItem& item, const std::string& with) {
        STextItem one = item;
        one.text = const_cast<char*>(with.c_str());
        return CanvasOutlinePoints(one);
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        SImportResult r{};
        EXPECT_EQ(cadimport::ImportData(c.dxf, IMPORT_UNIT_MM, &r, nullptr), IMPORT_CUT_SHORT);
        long long texts = 0;
        for (const STextItem* t = r.texts; t; t = t->next) {
            if (!t->text) continue;  // the placeholder
            ASSERT_EQ(t->text, text);
            ++texts;
        }
        ASSERT_GT(texts, 0);
        const long long points = texts * outlinePoints(*r.texts->next, text);
        const long long pointsPerGlyph = outlinePoints(*r.texts->next, glyph);
        EXPECT_GT(pointsPerGlyph, 0);
        EXPECT_LE(points, cadimport::OutputBudgetFor(c.dxf.size()) * pointsPerGlyph)
            << texts << " texts of " << c.dxf.size() << " bytes";
        FreePathGroupRing(&r.groups);
        FreeTextItems(r.texts);
    }
}

// A text that a block array repeats takes from the output budget, copy by copy, what the canvas
// makes of it: its item, and the points of its outline in its face, however few bytes the drawing
// spends on it. Texts of 256 letters H, of an ordinary sentence, of Chinese characters of many
// strokes (an MTEXT) and of snowmen, in a drawing of about a kilobyte and in one padded with
// comments to 5 MB: each import is cut short at the copy that would pass the budget (the charge
// of a copy stays within 2 % of its outline), and the copies' outlines, counted with the canvas's
// own text shape (the copies are alike), stay within the budget and so within 1 GB.
TEST(ReaderShapes, TextArraysTakeTheirOutlinesFromTheOutputBudget) {
    const struct {
        const char* what;
        std::string text;
        bool mtext;
    } kTexts[] = {
        {"256 letters H", std::string(256, 'H'), false},
        {"a sentence", budgetcases::Sentence(256), false},
        {"Chinese of many strokes", budgetcases::ManyStrokes(256), true},
        {"256 snowmen", budgetcases::Repeat(budgetcases::kSnowman, 256), false},
    };
    constexpr long long kBytesPerPoint = 9;
    for (const auto& t : kTexts) {
        for (const size_t padTo : {size_t{0}, size_t{5} << 20}) {
            const std::string dxf = budgetcases::TextArrayDxf(t.text, t.mtext, padTo);
            SCOPED_TRACE(std::string(t.what) + ", " + std::to_string(dxf.size()) + " bytes");
            SImportResult r{};
            EXPECT_EQ(cadimport::ImportData(dxf, IMPORT_UNIT_MM, &r, nullptr), IMPORT_CUT_SHORT);
            long long texts = 0;
            for (const STextItem* i = r.texts; i; i = i->next) {
                if (!i->text) continue;  // the placeholder
                ASSERT_EQ(i->text, t.text);
                ++texts;
            }
            ASSERT_GT(texts, 0);
            const long long outline = CanvasOutlinePoints(*r.texts->next);
            const long long perText = vl::budget::TextItemPoints(t.text.size()) + outline;
            const long long budget = cadimport::OutputBudgetFor(dxf.size());
            EXPECT_LE(texts * perText, budget) << texts << " texts of " << outline << " points";
            EXPECT_GT((texts + 1) * perText, budget - budget / 50)
                << texts << " texts of " << outline << " points";
            EXPECT_LE(texts * outline * kBytesPerPoint, 1LL << 30);
            FreePathGroupRing(&r.groups);
            FreeTextItems(r.texts);
        }
    }
}

TEST_F(ReaderPlugin, WhiteDxfColoursBecomeBlackShapes) {
    // Colour 0 outside a block, 7, 256 on a colour-7 layer and 1-6, plus a white text.
    std::string e;
    for (const char* c : {"0", "7", "256", "1", "2", "3", "4", "5", "6"})
        e += std::string(e.empty() ? "" : "|") + "0|LINE|8|0|62|" + c + "|10|0|20|0|11|10|21|0";
    e += "|0|TEXT|8|0|62|7|10|0|20|-20|40|5|1|Hi";
    const std::string dxf =
        dxftest::Drawing(e, "", "0|TABLE|2|LAYER|70|1|0|LAYER|2|0|70|0|62|7|6|CONTINUOUS|0|ENDTAB");
    ShapeList out;
    ASSERT_EQ(api->Import(dir.Write("w.dxf", dxf).c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 10);
    int black = 0;
    for (int i = 0; i < out.list->GetCount(); ++i) {
        const COLORREF c = out.list->GetShape(i)->GetColor();
        EXPECT_NE(c, RGB(255, 255, 255)) << i;
        black += c == RGB(0, 0, 0);
    }
    EXPECT_EQ(black, 4);  // three lines and the text
    // Whatever reader filled the result, an exactly white palette entry is drawn black.
    SImportResult r{};
    SPathGroup* g = NewPathGroup();
    g->index = 1;
    SPath* p = NewPath();
    AddLineSegment(p, 0, 0, 1, 1);
    AppendPath(&g->paths, p);
    AppendPathGroup(&r.groups, g);
    r.count = 1;
    r.colours = {RGB(255, 255, 255)};
    ShapeList direct;
    EXPECT_EQ(reader::AppendResultShapes(r, direct.list), 1);
    EXPECT_EQ(direct.list->GetShape(0)->GetColor(), RGB(0, 0, 0));
    FreePathGroupRing(&r.groups);
}

TEST_F(ReaderPlugin, CutOffDxfThatGivesNothingIsReported) {
    const std::string whole = dxftest::Drawing("0|LINE|8|0|10|0|20|0|11|1|21|0");
    const std::string path = dir.Write("cut.dxf", whole.substr(0, whole.find("ENTITIES")));
    ShapeList out;
    EXPECT_NE(api->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    EXPECT_EQ(out.list->GetCount(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    const std::string& box = boxes.texts[0];
    EXPECT_TRUE(box.find("damaged") != std::string::npos ||
                box.find("\xE6\x8D\x9F\xE5\x9D\x8F") != std::string::npos)
        << box;
    EXPECT_NE(boxes.texts[0].find(path), std::string::npos);
}

// A drawing cut in half brings its first half and says the file is damaged, through either DXF
// reader.
TEST_F(ReaderPlugin, CutOffDxfBringsWhatWasReadAndSaysSo) {
    const std::string whole =
        dxftest::Drawing("0|LINE|8|0|10|0|20|0|11|1|21|0|0|LINE|8|0|10|0|20|5|11|1|21|5");
    const std::string path = dir.Write("half.dxf", whole.substr(0, whole.rfind("0\nLINE") + 14));
    for (bool plusOnly : {false, true}) {
        SCOPED_TRACE(plusOnly ? "CadImportPlus" : "CadImport");
        if (plusOnly) std::filesystem::remove(folder / "CadImport.so");
        boxes.texts.clear();
        ShapeList out;
        EXPECT_EQ(api->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
        EXPECT_EQ(out.list->GetCount(), 1);
        ASSERT_EQ(boxes.texts.size(), 1u);
        // "damaged" and "what was read", in Chinese by default.
        EXPECT_NE(boxes.texts[0].find("\xE6\x8D\x9F\xE5\x9D\x8F"), std::string::npos) << boxes.texts[0];
        EXPECT_NE(boxes.texts[0].find("\xE8\xAF\xBB\xE5\x8F\x96\xE7\x9A\x84"), std::string::npos)
            << boxes.texts[0];
        EXPECT_NE(boxes.texts[0].find(path), std::string::npos);
    }
}

TEST_F(ReaderPlugin, MessagesFollowTheLanguage) {
    const std::string whole = dxftest::Drawing("0|LINE|8|0|10|0|20|0|11|1|21|0");
    const std::string path = dir.Write("cut.dxf", whole.substr(0, whole.find("ENTITIES")));
    ShapeList out;
    const SLanguage en("En");
    EXPECT_EQ(api->SetLanguage(&en), 0);
    EXPECT_NE(api->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    EXPECT_EQ(api->SetLanguage(nullptr), 0);  // back to Chinese
    EXPECT_NE(api->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("damaged"), std::string::npos) << boxes.texts[0];
    EXPECT_NE(boxes.texts[1].find("\xE6\x8D\x9F\xE5\x9D\x8F"), std::string::npos) << boxes.texts[1];
}

TEST_F(ReaderPlugin, CadImportPlusReadsDxfWhenCadImportIsMissing) {
    std::filesystem::remove(folder / "CadImport.so");
    ShapeList out;
    const std::string dxf = dxftest::Drawing("0|LINE|8|0|62|5|10|0|20|0|11|10|21|5", "9|$INSUNITS|70|4");
    EXPECT_EQ(api->Import(dir.Write("p.dxf", dxf).c_str(), FILE_TYPE_DXF, IMPORT_UNIT_INCH, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 1);
    EXPECT_EQ(out.list->GetShape(0)->GetColor(), RGB(0, 0, 255));
    RectF r = out.list->GetShape(0)->GetRect(0);
    EXPECT_NEAR(r.Y, -5, 1e-4);
    EXPECT_NEAR(r.Width, 10, 1e-4);
    // Its failures are reported as CadImport's are, and leave the list alone.
    std::string bin = std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(1, '\0');
    EXPECT_NE(api->Import(dir.Write("b.dxf", bin).c_str(), FILE_TYPE_DXF, 0, 1, out.list), 0);
    EXPECT_NE(api->Import(dir.Write("e.dxf", "").c_str(), FILE_TYPE_DXF, 0, 1, out.list), 0);
    EXPECT_EQ(out.list->GetCount(), 1);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("ASCII"), std::string::npos);
}

TEST_F(ReaderPlugin, BigFontTextBecomesStrokesAndSurvivesExport) {
    vl::EnsureFolderTree(folder / "Template");
    vl::WriteFileAtomic(folder / "Template/GBCBIG.SHX",
                        shxtest::AsString(shxtest::BigFont({{0xB0A1, shxtest::BigStroke(0, 48)}})));
    vl::WriteFileAtomic(folder / "Template/TXT.SHX", shxtest::AsString(shxtest::ShapeFontOf("AB")));
    const std::string dxf = dxftest::Drawing(
        "0|TEXT|8|0|62|5|10|0|20|0|40|10|41|1|7|STANDARD|1|AB\xE5\x95\x8A|"
        "0|LWPOLYLINE|8|0|62|1|90|2|10|0|20|-20|10|40|20|-20",
        "9|$INSUNITS|70|4", "0|TABLE|2|STYLE|0|STYLE|2|STANDARD|70|0|40|0|41|1|3|txt|4|gbcbig.shx|0|ENDTAB");
    ShapeList out;
    ASSERT_EQ(api->Import(dir.Write("t.dxf", dxf).c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 4);  // three strokes and the polyline, no text shape
    int blue = 0;
    for (int i = 0; i < out.list->GetCount(); ++i) {
        EXPECT_EQ(out.list->GetShape(i)->GetShapeType(), SHAPE_TYPE_VECTOR);
        blue += out.list->GetShape(i)->GetColor() == RGB(0, 0, 255);
    }
    EXPECT_EQ(blue, 3);
    const RectF bounds = out.list->GetRect(0);
    EXPECT_NEAR(bounds.Y + bounds.Height, 20, 1e-3);

    const std::string path = dir / "back.dxf";
    ASSERT_EQ(api->ExportDxf(path.c_str(), out.list), 0);
    ShapeList back;
    ASSERT_EQ(api->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_INCH, 1, back.list), 0);
    ASSERT_EQ(back.list->GetCount(), 4);
    const RectF again = back.list->GetRect(0);
    EXPECT_NEAR(again.X, bounds.X, 1e-3);
    EXPECT_NEAR(again.Y, bounds.Y, 1e-3);
    EXPECT_NEAR(again.Width, bounds.Width, 1e-3);
    EXPECT_NEAR(again.Height, bounds.Height, 1e-3);
    EXPECT_TRUE(back.list->FindColor(RGB(0, 0, 255)));
    EXPECT_TRUE(back.list->FindColor(RGB(255, 0, 0)));
    EXPECT_TRUE(boxes.texts.empty());
}

// A drawing beyond its output budget brings what came before the stop, and says so. (The array
// draws a block's text of 256 snowmen, some 317,000 outline points a copy: the budget holds about
// a hundred copies, which stay unbuilt here.)
TEST_F(ReaderPlugin, CutShortDxfBringsItsFirstPartAndIsReported) {
    std::string snowmen;
    for (int i = 0; i < 256; ++i) snowmen += "\xE2\x98\x83";
    const std::string dxf =
        dxftest::Drawing("0|LINE|8|0|10|0|20|0|11|1|21|0|0|INSERT|8|0|2|B|70|30000|71|30000|44|10|45|10", "",
                         "", "0|BLOCK|2|B|10|0|20|0|0|TEXT|8|0|10|0|20|0|40|2.5|1|" + snowmen + "|0|ENDBLK");
    const std::string path = dir.Write("big.dxf", dxf);
    ShapeList out;
    EXPECT_EQ(api->Import(path.c_str(), FILE_TYPE_DXF, IMPORT_UNIT_MM, 1, out.list), 0);
    EXPECT_GT(out.list->GetCount(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].find("cut short") != std::string::npos ||
                boxes.texts[0].find("\xE6\x88\xAA\xE6\x96\xAD") != std::string::npos)
        << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(path), std::string::npos);
}

TEST_F(ReaderPlugin, FailuresAreReportedAndLeaveTheListAlone) {
    ShapeList out;
    // A binary DXF.
    std::string bin = std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(1, '\0');
    EXPECT_NE(api->Import(dir.Write("b.dxf", bin).c_str(), FILE_TYPE_DXF, 0, 1, out.list), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("ASCII"), std::string::npos);  // the Chinese text by default
    EXPECT_NE(boxes.texts[0].find("b.dxf"), std::string::npos);
    // A missing file, silently when not asked to report.
    EXPECT_NE(api->Import((dir / "none.dxf").c_str(), FILE_TYPE_DXF, 0, 0, out.list), 0);
    EXPECT_EQ(boxes.texts.size(), 1u);
    // A type no reader handles.
    EXPECT_NE(api->Import(dir.Write("x.pdf", "%PDF").c_str(), FILE_TYPE_PDF, 0, 1, out.list), 0);
    EXPECT_EQ(boxes.texts.size(), 2u);
    // The readers' own answers: markup without an svg element, a missing drawing.
    EXPECT_NE(api->Import(dir.Write("x.svg", "<html/>").c_str(), FILE_TYPE_SVG, 0, 1, out.list), 0);
    EXPECT_NE(api->Import((dir / "none.ai").c_str(), FILE_TYPE_AI, 0, 1, out.list), 0);
    // A reader that is not there (DXF once CadImport is gone).
    std::filesystem::remove(folder / "CadImport.so");
    std::filesystem::remove(folder / "CadImportPlus.so");
    EXPECT_NE(api->Import(dir.Write("c.dxf", dxftest::Drawing("0|LINE|8|0")).c_str(), FILE_TYPE_DXF, 0, 1,
                          out.list),
              0);
    ASSERT_EQ(boxes.texts.size(), 5u);
    EXPECT_NE(boxes.texts[4].find("\xE7\xBC\xBA\xE5\xB0\x91"), std::string::npos);  // "missing"
    EXPECT_NE(api->ExportDxf((dir / "out.dxf").c_str(), out.list), 0);
    EXPECT_EQ(out.list->GetCount(), 0);
}

TEST_F(ReaderPlugin, SvgDrawingBecomesShapes) {
    ShapeList out;
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='40mm' height='20mm' viewBox='0 0 4 2'>"
        "<rect width='4' height='2' fill='red'/><path d='M0 0 L1 1 M2 2 L3 1' stroke='#0000ff'/></svg>";
    EXPECT_EQ(api->Import(dir.Write("a.svg", svg).c_str(), FILE_TYPE_SVG, 0, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 3);
    const CShape* rect = out.list->GetShape(0);
    EXPECT_EQ(rect->GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(rect->IsClose());
    RectF r = rect->GetRect(0);
    EXPECT_NEAR(r.Width, 40, 1e-3);
    EXPECT_NEAR(r.Height, 20, 1e-3);
    // The newer subpath first, in the stroke's colour.
    EXPECT_EQ(out.list->GetShape(1)->GetColor(), RGB(0, 0, 255));
    ExpectNear(Points(out.list->GetShape(1)).front(), 20, 20);
    ExpectNear(Points(out.list->GetShape(2)).front(), 0, 0);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ReaderPlugin, IllustratorDrawingBecomesShapesAndPdfBasedIsRefused) {
    ShapeList out;
    const std::string ai =
        "%!PS-Adobe-3.0\r\n0 0 1 Xa\r\n0 0 m\r\n72 0 l\r\n72 72 l\r\nS\r\n"
        "/_Helvetica 12 Tf\r\n1 0 0 1 0 -72 Tm\r\n(Hi) Tx\r\nU\r\n";
    EXPECT_EQ(api->Import(dir.Write("a.ai", ai).c_str(), FILE_TYPE_AI, 0, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 2);
    const CShape* line = out.list->GetShape(0);
    EXPECT_EQ(line->GetColor(), RGB(0, 0, 255));
    // Points become millimetres; page y is the drawing's -y.
    auto pts = Points(line);
    ExpectNear(pts.front(), 0, 0);
    ExpectNear(pts.back(), 25.4, -25.4);
    EXPECT_EQ(out.list->GetShape(1)->GetShapeType(), SHAPE_TYPE_TEXT);
    EXPECT_TRUE(boxes.texts.empty());

    EXPECT_NE(api->Import(dir.Write("b.ai", "%PDF-1.4\n").c_str(), FILE_TYPE_AI, 0, 1, out.list), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("PDF"), std::string::npos);
    EXPECT_NE(boxes.texts[0].find("b.ai"), std::string::npos);
    EXPECT_EQ(out.list->GetCount(), 2);
}

// An Illustrator file's texts take from the import's output budget what the canvas makes of them:
// 500 texts of 1,000 at signs (150 outline points each), half a megabyte that would outline 75
// million points, are cut short at the text that would pass the budget for the file's size, keep
// the texts before, and say so.
TEST_F(ReaderPlugin, IllustratorTextsPastTheOutputBudgetAreCutShortAndReported) {
    const std::string at(1000, '@');
    std::string ai = "%!PS-Adobe-3.0\r\n/_Helvetica 12 Tf\r\n";
    for (int i = 0; i < 500; ++i)
        ai += "1 0 0 1 0 " + std::to_string(-20 * i) + " Tm\r\n(" + at + ") Tx\r\nU\r\n";
    const std::string path = dir.Write("at.ai", ai);
    ShapeList out;
    EXPECT_EQ(api->Import(path.c_str(), FILE_TYPE_AI, 0, 1, out.list), 0);
    const long long texts = out.list->GetCount();
    ASSERT_GT(texts, 0);
    for (int i = 0; i < out.list->GetCount(); ++i) {
        const auto* text = dynamic_cast<const CShapeText*>(out.list->GetShape(i));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextP()->pText, at);
    }
    // The texts are alike: one's outline counts for each.
    const long long perText = vl::budget::TextItemPoints(at.size()) + out.list->GetShape(0)->GetPointCount();
    const long long budget = vl::budget::OutputBudgetFor(ai.size());
    EXPECT_LE(texts * perText, budget) << texts << " texts";
    EXPECT_GT((texts + 1) * perText, budget - budget / 50) << texts << " texts";
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].find("cut short") != std::string::npos ||
                boxes.texts[0].find("\xE6\x88\xAA\xE6\x96\xAD") != std::string::npos)
        << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(path), std::string::npos);
}

TEST_F(ReaderPlugin, PicturesAtTheirPrintedSize) {
    vl::Image img(200, 100, 24);
    img.SetXDpi(254);
    img.SetYDpi(254);
    const std::string png = dir / "p.png";
    ASSERT_TRUE(img.Save(png));
    ShapeList out;
    EXPECT_EQ(api->Import(png.c_str(), FILE_TYPE_PNG, 0, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 1);
    EXPECT_EQ(out.list->GetShape(0)->GetShapeType(), SHAPE_TYPE_IMAGE);
    RectF r = out.list->GetShape(0)->GetRect(0);
    EXPECT_NEAR(r.Width, 20, 1e-3);
    EXPECT_NEAR(r.Height, 10, 1e-3);
    EXPECT_NE(api->Import(dir.Write("bad.png", "not a picture").c_str(), FILE_TYPE_PNG, 0, 1, out.list), 0);
    EXPECT_EQ(out.list->GetCount(), 1);
}

// An SVG drawing beyond its work budget brings what came before and says it was cut short.
TEST_F(ReaderPlugin, CutShortSvgBringsItsFirstPartAndIsReported) {
    const std::string path = dir.Write("fan.svg", svgfix::UseFanOut(8, 10));
    ShapeList out;
    EXPECT_EQ(api->Import(path.c_str(), FILE_TYPE_SVG, IMPORT_UNIT_MM, 1, out.list), 0);
    EXPECT_GT(out.list->GetCount(), 1000);
    EXPECT_LT(out.list->GetCount(), 100000);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].find("cut short") != std::string::npos ||
                boxes.texts[0].find("\xE6\x88\xAA\xE6\x96\xAD") != std::string::npos)
        << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find(path), std::string::npos);
}

// A switch draws the child of the suite's language, as the Reader was last told it.
TEST_F(ReaderPlugin, SvgSwitchFollowsTheLanguage) {
    const std::string path = dir.Write(
        "sw.svg",
        svgfix::Mm(
            R"(<switch><rect systemLanguage="en" width="10" height="10"/>)"
            R"(<rect systemLanguage="zh" width="20" height="20"/><rect width="30" height="30"/></switch>)"));
    const SLanguage en("En");
    const double widths[] = {20, 10, 20};  // Chinese by default, English, then Chinese again
    for (int round = 0; round < 3; ++round) {
        if (round == 1) api->SetLanguage(&en);
        if (round == 2) api->SetLanguage(nullptr);
        ShapeList out;
        ASSERT_EQ(api->Import(path.c_str(), FILE_TYPE_SVG, IMPORT_UNIT_MM, 1, out.list), 0);
        ASSERT_EQ(out.list->GetCount(), 1);
        EXPECT_NEAR(out.list->GetShape(0)->GetRect(0).Width, widths[round], 1e-4) << round;
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// Plotter and stitch files come in as shapes on the page (their y axis points up), coloured by
// pen or thread; files that are not of their kind are reported.
TEST_F(ReaderPlugin, PlotterAndStitchFilesBecomeShapes) {
    using stitchfix::Step;
    ShapeList out;
    // A 10 x 5 mm rectangle with pen 1 and a line with pen 2, as a cutter program writes them.
    const std::string plt =
        dir.Write("cut.plt", "IN;SP1;PU0,0;PD400,0,400,200,0,200,0,0;SP2;PU0,400;PD400,400;PU;SP0;");
    ASSERT_EQ(api->Import(plt.c_str(), FILE_TYPE_PLT, IMPORT_UNIT_MM, 1, out.list), 0);
    ASSERT_EQ(out.list->GetCount(), 2);
    const CShape* rect = out.list->GetShape(0);
    EXPECT_TRUE(rect->IsClose());
    RectF r = rect->GetRect(0);
    EXPECT_NEAR(r.X, 0, 1e-4);
    EXPECT_NEAR(r.Y, -5, 1e-4);
    EXPECT_NEAR(r.Width, 10, 1e-4);
    EXPECT_NEAR(r.Height, 5, 1e-4);
    ExpectNear(Points(out.list->GetShape(1)).front(), 0, -10);
    EXPECT_NE(out.list->GetShape(0)->GetColor(), out.list->GetShape(1)->GetColor());
    // A stitch file: two colours, a jump between them.
    const std::string dst = dir.Write("st.dst", stitchfix::File({{Step::Stitch, 100, 0},
                                                                 {Step::Stitch, 0, 100},
                                                                 {Step::ColourChange, 0, 0},
                                                                 {Step::Jump, 50, 0},
                                                                 {Step::Stitch, 0, -100}}));
    ShapeList stitches;
    ASSERT_EQ(api->Import(dst.c_str(), FILE_TYPE_DST, IMPORT_UNIT_MM, 1, stitches.list), 0);
    ASSERT_EQ(stitches.list->GetCount(), 2);
    auto first = Points(stitches.list->GetShape(0));
    ASSERT_EQ(first.size(), 3u);
    ExpectNear(first[2], 10, -10);
    auto second = Points(stitches.list->GetShape(1));
    ExpectNear(second.front(), 15, -10);
    ExpectNear(second.back(), 15, 0);
    EXPECT_NE(stitches.list->GetShape(0)->GetColor(), stitches.list->GetShape(1)->GetColor());
    EXPECT_TRUE(boxes.texts.empty());
    // Not of their kind: a picture named .plt, a stitch file without its whole header.
    EXPECT_NE(api->Import(dir.Write("png.plt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)).c_str(),
                          FILE_TYPE_PLT, 0, 1, out.list),
              0);
    EXPECT_NE(
        api->Import(dir.Write("short.dst", std::string(100, ' ')).c_str(), FILE_TYPE_DST, 0, 1, out.list), 0);
    EXPECT_EQ(out.list->GetCount(), 2);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_NE(boxes.texts[0].find("png.plt"), std::string::npos);
    EXPECT_NE(boxes.texts[1].find("short.dst"), std::string::npos);
}
