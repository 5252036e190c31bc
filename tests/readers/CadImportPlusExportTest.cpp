// The DXF writer of CadImportPlus: what dxflib reads back from its files, and round trips
// through both DXF readers.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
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

namespace {

// What the library reports of a written file.
struct Readback : DL_CreationAdapter {
    struct Poly {
        std::string layer;
        int colour;
        std::vector<std::pair<double, double>> points;
    };
    std::vector<std::pair<std::string, int>> layers;  // name, colour number
    std::vector<Poly> polylines;
    std::vector<std::string> styles;
    int insUnits = -1;
    void addLayer(const DL_LayerData& d) override { layers.emplace_back(d.name, attributes.getColor()); }
    void addTextStyle(const DL_StyleData& d) override { styles.push_back(d.name); }
    void addPolyline(const DL_PolylineData&) override {
        polylines.push_back({attributes.getLayer(), attributes.getColor(), {}});
    }
    void addVertex(const DL_VertexData& d) override {
        if (!polylines.empty()) polylines.back().points.emplace_back(d.x, d.y);
    }
    void setVariableInt(const std::string& key, int value, int) override {
        if (key == "$INSUNITS") insUnits = value;
    }
};

CShape* Vector(COLORREF colour, const std::vector<PointF>& pts, bool closed) {
    GraphicsPath p;
    p.AddLines(pts.data(), static_cast<int>(pts.size()));
    if (closed) p.CloseFigure();
    CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
    s->SetPath(&p);
    s->SetColor(colour);
    return s;
}

struct Exported {
    int rc = -1;
    bool read = false;
    Readback back;  // the library's adapter cannot be copied
};

std::unique_ptr<Exported> Export(const vltest::TempDir& dir, const CShapeList& list) {
    auto e = std::make_unique<Exported>();
    const std::string path = dir / "out.dxf";
    e->rc = cadplus::ExportDxf(path, list);
    DL_Dxf dxf;
    e->read = dxf.in(path, &e->back);
    return e;
}

}  // namespace

TEST(CadImportPlusExport, LayersPolylinesAndCoordinates) {
    vltest::TempDir dir;
    ShapeListPtr empty(CShapeList::New());
    auto e = Export(dir, *empty);
    EXPECT_EQ(e->rc, 0);
    EXPECT_TRUE(e->read);
    EXPECT_TRUE(e->back.layers.empty());
    EXPECT_TRUE(e->back.polylines.empty());
    EXPECT_EQ(e->back.insUnits, 4);
    EXPECT_EQ(e->back.styles, std::vector<std::string>{"Standard"});  // inside its STYLE table

    ShapeListPtr list(CShapeList::New());
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    list->AddTail(Vector(red, {{0, 0}, {10, 0}, {10, -5}, {0, -5}}, true));  // a closed rectangle
    list->AddTail(Vector(blue, {{1, 1}, {2, 2}}, false));
    list->AddTail(Vector(red, {{10, -5}, {20, -5}}, false));
    GraphicsPath two;  // one shape of two figures
    two.AddLine(0.0f, 0.0f, 1.0f, 0.0f);
    two.StartFigure();
    two.AddLine(0.0f, 3.0f, 1.0f, 3.0f);
    CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
    s->SetPath(&two);
    s->SetColor(RGB(0, 0, 0));
    list->AddTail(s);
    e = Export(dir, *list);
    ASSERT_EQ(e->rc, 0);
    ASSERT_TRUE(e->read);
    // Layers in order of first colour, with the nearest colour number; black is 7.
    const std::vector<std::pair<std::string, int>> layers = {{"0", 1}, {"1", 5}, {"2", 7}};
    EXPECT_EQ(e->back.layers, layers);
    ASSERT_EQ(e->back.polylines.size(), 5u);
    const std::vector<std::string> order = {"0", "0", "1", "2", "2"};  // red ones first
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(e->back.polylines[i].layer, order[i]);
        EXPECT_EQ(e->back.polylines[i].colour, 256);  // by layer
    }
    const auto& rect = e->back.polylines[0].points;
    ASSERT_EQ(rect.size(), 5u);  // closed: ends on its first point
    EXPECT_EQ(rect.front(), rect.back());
    EXPECT_DOUBLE_EQ(rect[2].first, 10);
    EXPECT_DOUBLE_EQ(rect[2].second, 5);  // y negated
    EXPECT_EQ(e->back.polylines[1].points.size(), 2u);
    EXPECT_DOUBLE_EQ(e->back.polylines[4].points[0].second, -3);
}

TEST(CadImportPlusExport, ColoursPastTheLastLayerJoinTheNearest) {
    vltest::TempDir dir;
    ShapeListPtr list(CShapeList::New());
    for (int i = 0; i < 256; ++i) list->AddTail(Vector(RGB(i, 0, 100), {{0, 0}, {1, float(i)}}, false));
    list->AddTail(Vector(RGB(200, 1, 101), {{0, 0}, {7, 7}}, false));
    auto e = Export(dir, *list);
    ASSERT_EQ(e->rc, 0);
    ASSERT_EQ(e->back.layers.size(), 256u);
    ASSERT_EQ(e->back.polylines.size(), 257u);
    int found = 0;
    for (const auto& p : e->back.polylines)
        if (p.points.back() == std::make_pair(7.0, -7.0)) {
            EXPECT_EQ(p.layer, "200");
            ++found;
        }
    EXPECT_EQ(found, 1);
}

TEST(CadImportPlusExport, RoundTripThroughBothReaders) {
    vltest::TempDir dir;
    ShapeListPtr list(CShapeList::New());
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
    auto* circle = new CShapeVector();
    circle->SetShapeEllipse(RectF(20, -30, 20, 10));
    circle->SetColor(colours[1]);
    list->AddTail(Vector(colours[0], {{0, 0}, {10, 0}, {10, -5}}, true));
    list->AddTail(circle);
    list->AddTail(Vector(colours[2], {{-5, 7}, {3, 9}}, false));
    list->AddTail(Vector(colours[3], {{50, 1}, {60, 2}}, false));
    const RectF bounds = list->GetRect(0);
    const std::string path = dir / "trip.dxf";
    ASSERT_EQ(cadplus::ExportDxf(path, *list), 0);

    auto check = [&](const CShapeList& back, const char* reader) {
        ASSERT_EQ(back.GetCount(), 4) << reader;
        const RectF r = back.GetRect(0);
        EXPECT_NEAR(r.X, bounds.X, 1e-3) << reader;
        EXPECT_NEAR(r.Y, bounds.Y, 1e-3) << reader;
        EXPECT_NEAR(r.Width, bounds.Width, 1e-3) << reader;
        EXPECT_NEAR(r.Height, bounds.Height, 1e-3) << reader;
        std::vector<COLORREF> seen;
        for (int i = 0; i < back.GetCount(); ++i) seen.push_back(back.GetShape(i)->GetColor());
        for (COLORREF c : colours)
            EXPECT_NE(std::find(seen.begin(), seen.end(), c), seen.end()) << reader << " " << c;
    };
    ShapeListPtr plus(CShapeList::New());
    ASSERT_EQ(cadplus::ImportFile(path, IMPORT_UNIT_INCH, plus.get(), nullptr), 0);
    check(*plus, "CadImportPlus");
    SImportResult res{};
    ASSERT_EQ(cadimport::ImportFile(path, IMPORT_UNIT_INCH, &res, nullptr), IMPORT_OK);
    ShapeListPtr cad(CShapeList::New());
    reader::AppendResultShapes(res, cad.get());
    FreePathGroupRing(&res.groups);
    FreeTextItems(res.texts);
    check(*cad, "CadImport");
}

TEST(CadImportPlusExport, AFailedWriteLeavesTheOldFileWhole) {
    vltest::TempDir dir;
    ShapeListPtr list(CShapeList::New());
    list->AddTail(Vector(RGB(255, 0, 0), {{0, 0}, {1, 1}}, false));
    EXPECT_NE(cadplus::ExportDxf(dir / "no/such/folder/x.dxf", *list), 0);
    // A target that cannot be replaced (a folder of that name) keeps what it holds.
    const std::string kept = dir.Write("busy.dxf/inside.txt", "old");
    EXPECT_NE(cadplus::ExportDxf(dir / "busy.dxf", *list), 0);
    EXPECT_EQ(vl::ReadFileText(kept).value_or(""), "old");
    // Nothing is left behind beside the target.
    std::vector<std::string> names = vl::ListFiles(dir.path());
    EXPECT_TRUE(names.empty()) << names.front();
}
