// The DXF writer of CadImportPlus: what dxflib reads back from its files, what a strict reading
// finds in them, and round trips through both DXF readers.
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "interfaces/AciColors.h"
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
        int colour, colour24;
        bool closed;
        std::vector<std::pair<double, double>> points;
    };
    std::vector<std::pair<std::string, int>> layers;  // name, colour number
    std::vector<Poly> polylines;
    std::vector<std::string> styles;
    int insUnits = -1;
    void addLayer(const DL_LayerData& d) override { layers.emplace_back(d.name, attributes.getColor()); }
    void addTextStyle(const DL_StyleData& d) override { styles.push_back(d.name); }
    void addPolyline(const DL_PolylineData& d) override {
        polylines.push_back(
            {attributes.getLayer(), attributes.getColor(), attributes.getColor24(), (d.flags & 1) != 0, {}});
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

// A handle's value; one that is not hexadecimal gives a value no record has.
unsigned long Hex(const std::string& s) {
    unsigned long v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() ? v : ~0ul;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A strict reading of a written file, repairing nothing: the faults it finds (none for a good
// file). Every record has a handle of its own below $HANDSEED; every owner (330) and pointer
// (340, 350, 360) names a record of the file, owner 0 being for the tables and the root
// dictionary alone; table entries belong to their table, which counts them; every block record
// has its block and every block belongs to its record, no block beyond model and paper space;
// entities belong to model space, on a layer of the LAYER table with a line type of the LTYPE
// table; layer "0" is there.
std::vector<std::string> StrictFaults(const std::string& text) {
    struct Record {
        std::string section, table, type;
        std::vector<std::pair<int, std::string>> groups;
        std::string Get(int code) const {
            for (const auto& g : groups)
                if (g.first == code) return g.second;
            return "";
        }
        bool Has(int code) const {
            return std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return g.first == code; });
        }
    };
    std::vector<std::string> faults;
    std::vector<std::pair<int, std::string>> all;
    size_t at = 0;
    auto line = [&](std::string& out) {
        if (at >= text.size()) return false;
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out = text.substr(at, end - at);
        at = end + 1;
        while (!out.empty() && (out.back() == '\r' || out.back() == ' ')) out.pop_back();
        return true;
    };
    std::string code, value;
    while (line(code) && line(value)) all.emplace_back(std::atoi(code.c_str()), value);
    if (all.empty() || all.back() != std::make_pair(0, std::string("EOF")))
        faults.push_back("no EOF at the end");
    std::vector<Record> records;
    std::string section, table;
    unsigned long seed = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& [c, v] = all[i];
        if (c == 0) {
            if (v == "SECTION" && i + 1 < all.size()) section = all[i + 1].second;
            if (v == "ENDSEC") section.clear();
            if (v == "TABLE" && i + 1 < all.size()) table = all[i + 1].second;
            if (v == "ENDTAB") table.clear();
            records.push_back({section, v == "TABLE" ? "" : table, v, {}});
        } else if (!records.empty()) {
            records.back().groups.emplace_back(c, v);
        }
        if (c == 9 && v == "$HANDSEED" && i + 1 < all.size()) seed = Hex(all[i + 1].second);
    }
    auto handleOf = [](const Record& r) {
        return r.type == "DIMSTYLE" && r.table == "DIMSTYLE" ? r.Get(105) : r.Get(5);
    };
    std::map<unsigned long, const Record*> byHandle;
    for (const Record& r : records) {
        if (r.type == "SECTION" || r.type == "ENDSEC" || r.type == "ENDTAB" || r.type == "EOF" ||
            r.section == "HEADER")
            continue;
        const std::string h = handleOf(r);
        if (h.empty()) {
            faults.push_back(r.type + " without a handle");
            continue;
        }
        const unsigned long n = Hex(h);
        if (n == ~0ul) faults.push_back(r.type + " with the handle \"" + h + "\"");
        if (!byHandle.emplace(n, &r).second) faults.push_back("handle " + h + " twice");
        if (n >= seed) faults.push_back("handle " + h + " not below $HANDSEED");
    }
    std::map<std::string, unsigned long> tables;
    std::map<std::string, int> entries;
    std::set<std::string> layers, lineTypes;
    std::map<std::string, unsigned long> blockRecords;
    std::set<std::string> blocks;
    bool firstObject = true;
    for (const Record& r : records) {
        if (r.type == "SECTION" || r.type == "ENDSEC" || r.type == "ENDTAB" || r.type == "EOF" ||
            r.section == "HEADER")
            continue;
        const std::string owner = r.Get(330);
        const bool rootDictionary = r.section == "OBJECTS" && firstObject && r.type == "DICTIONARY";
        if (r.section == "OBJECTS") firstObject = false;
        if (!r.Has(330)) {
            faults.push_back(r.type + " " + handleOf(r) + " without an owner");
        } else if (owner == "0") {
            if (r.type != "TABLE" && !rootDictionary)
                faults.push_back(r.type + " " + handleOf(r) + " owned by 0");
        } else if (!byHandle.count(Hex(owner))) {
            faults.push_back(r.type + " " + handleOf(r) + ": invalid owner handle " + owner);
        }
        for (const auto& [c, v] : r.groups)
            if ((c == 340 || c == 350 || c == 360) && !byHandle.count(Hex(v)))
                faults.push_back(r.type + " " + handleOf(r) + " points to " + v + ", which is not there");
        if (r.type == "TABLE") {
            tables[r.Get(2)] = Hex(r.Get(5));
            entries[r.Get(2)] -= std::atoi(r.Get(70).c_str());
        } else if (r.section == "TABLES") {
            ++entries[r.table];
            if (!tables.count(r.table) || owner != r.Get(330) || Hex(owner) != tables[r.table])
                faults.push_back(r.type + " " + r.Get(2) + " not owned by its table");
            if (r.type == "LAYER") layers.insert(r.Get(2));
            if (r.type == "LTYPE") lineTypes.insert(Upper(r.Get(2)));
            if (r.type == "BLOCK_RECORD") blockRecords[r.Get(2)] = Hex(r.Get(5));
        }
    }
    for (const auto& [name, count] : entries)
        if (count != 0) faults.push_back("table " + name + " counts its entries wrongly");
    if (!layers.count("0")) faults.push_back("no layer 0");
    std::string block;
    for (const Record& r : records) {
        if (r.section == "BLOCKS" && (r.type == "BLOCK" || r.type == "ENDBLK")) {
            if (r.type == "BLOCK") block = r.Get(2), blocks.insert(block);
            if (!blockRecords.count(block) || Hex(r.Get(330)) != blockRecords[block])
                faults.push_back(r.type + " of " + block + " not owned by its block record");
            if (block != "*Model_Space" && block != "*Paper_Space") faults.push_back("block " + block);
        }
        if (r.section == "ENTITIES" && r.type != "SECTION" && r.type != "ENDSEC") {
            if (!blockRecords.count("*Model_Space") || Hex(r.Get(330)) != blockRecords["*Model_Space"])
                faults.push_back(r.type + " " + r.Get(5) + " not in model space");
            if (!layers.count(r.Get(8))) faults.push_back(r.type + " on the unknown layer " + r.Get(8));
            if (r.Has(6) && !lineTypes.count(Upper(r.Get(6))))
                faults.push_back(r.type + " of the unknown line type " + r.Get(6));
        }
    }
    for (const auto& [name, h] : blockRecords)
        if (!blocks.count(name)) faults.push_back("block record " + name + " without its block");
    for (const char* name : {"HEADER", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"})
        if (std::none_of(all.begin(), all.end(),
                         [&](const auto& g) { return g.first == 2 && g.second == name; }))
            faults.push_back(std::string("no ") + name + " section");
    return faults;
}

}  // namespace

TEST(CadImportPlusExport, LayersPolylinesAndCoordinates) {
    vltest::TempDir dir;
    ShapeListPtr empty(CShapeList::New());
    auto e = Export(dir, *empty);
    EXPECT_EQ(e->rc, 0);
    EXPECT_TRUE(e->read);
    // Layer "0" is always there.
    EXPECT_EQ(e->back.layers, (std::vector<std::pair<std::string, int>>{{"0", 7}}));
    EXPECT_TRUE(e->back.polylines.empty());
    EXPECT_EQ(e->back.insUnits, 4);
    EXPECT_EQ(e->back.styles, std::vector<std::string>{"Standard"});  // inside its STYLE table

    ShapeListPtr list(CShapeList::New());
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    list->Add(ShapePtr(Vector(red, {{0, 0}, {10, 0}, {10, -5}, {0, -5}}, true)));  // a closed rectangle
    list->Add(ShapePtr(Vector(blue, {{1, 1}, {2, 2}}, false)));
    list->Add(ShapePtr(Vector(red, {{10, -5}, {20, -5}}, false)));
    GraphicsPath two;  // one shape of two figures
    two.AddLine(0.0f, 0.0f, 1.0f, 0.0f);
    two.StartFigure();
    two.AddLine(0.0f, 3.0f, 1.0f, 3.0f);
    CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
    s->SetPath(&two);
    s->SetColor(RGB(0, 0, 0));
    list->Add(ShapePtr(s));
    e = Export(dir, *list);
    ASSERT_EQ(e->rc, 0);
    ASSERT_TRUE(e->read);
    // Layers in order of first colour, with their colour number; black is 7.
    const std::vector<std::pair<std::string, int>> layers = {{"0", 1}, {"1", 5}, {"2", 7}};
    EXPECT_EQ(e->back.layers, layers);
    ASSERT_EQ(e->back.polylines.size(), 5u);
    const std::vector<std::string> order = {"0", "0", "1", "2", "2"};  // red ones first
    const int colours[] = {1, 1, 5, 7, 7};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(e->back.polylines[i].layer, order[i]);
        EXPECT_EQ(e->back.polylines[i].colour, colours[i]);  // each its own
        EXPECT_EQ(e->back.polylines[i].colour24, -1);        // a number reads back to it
    }
    const auto& rect = e->back.polylines[0];
    ASSERT_EQ(rect.points.size(), 4u);  // closed by its flag, not by a repeated point
    EXPECT_TRUE(rect.closed);
    EXPECT_DOUBLE_EQ(rect.points[2].first, 10);
    EXPECT_DOUBLE_EQ(rect.points[2].second, 5);  // y negated
    EXPECT_EQ(e->back.polylines[1].points.size(), 2u);
    EXPECT_FALSE(e->back.polylines[1].closed);
    EXPECT_DOUBLE_EQ(e->back.polylines[4].points[0].second, -3);
}

// A written file holds what a strict reading needs and nothing the drawing does not: every owner
// and pointer resolves, no block beyond model and paper space.
TEST(CadImportPlusExport, AStrictReadingFindsNothingToRepair) {
    vltest::TempDir dir;
    ShapeListPtr list(CShapeList::New());
    for (int i = 0; i < 300; ++i)  // past the last layer too
        list->Add(ShapePtr(
            Vector(RGB(i % 256, i / 256 * 40, 7), {{0, 0}, {float(i), 1}, {2, float(i)}}, i % 2 == 0)));
    auto* circle = new CShapeVector();
    circle->SetShapeEllipse(RectF(20, -30, 20, 10));
    circle->SetColor(RGB(255, 255, 255));
    list->Add(ShapePtr(circle));
    ShapeListPtr none(CShapeList::New());
    for (const CShapeList* shapes : {none.get(), list.get()}) {
        const std::string path = dir / "strict.dxf";
        ASSERT_EQ(cadplus::ExportDxf(path, *shapes), 0);
        const std::string text = vl::ReadFileText(path).value_or("");
        EXPECT_EQ(StrictFaults(text), std::vector<std::string>{}) << shapes->GetCount();
        EXPECT_EQ(text.find("myblock"), std::string::npos);
        EXPECT_EQ(text.find("ACDBPLACEHOLDER"), std::string::npos);
        EXPECT_EQ(text.find("MLINESTYLE"), std::string::npos);
    }
    // The checker finds the faults a recovering reader would mend.
    const std::string good = [&] {
        ShapeListPtr one(CShapeList::New());
        one->Add(ShapePtr(Vector(RGB(255, 0, 0), {{0, 0}, {1, 1}}, false)));
        cadplus::ExportDxf(dir / "one.dxf", *one);
        return vl::ReadFileText(dir / "one.dxf").value_or("");
    }();
    ASSERT_TRUE(StrictFaults(good).empty());
    std::string badOwner = good;
    const size_t owner = badOwner.find("330\n", badOwner.find("LWPOLYLINE"));
    badOwner.replace(owner, badOwner.find('\n', owner + 4) - owner, "330\nFFFF0");
    EXPECT_FALSE(StrictFaults(badOwner).empty());
}

// Every colour the suite can hold goes out as the number that reads back to it, or as its 24-bit
// colour when no number does; the library and both readers read them back alike, all at once.
// Beside every number whose row of the suite's palette differs from the standard table (203 of
// the 255) the colour goes out as a 24-bit colour too, so another program shows the suite's
// colour; the layers likewise.
TEST(CadImportPlusExport, ColoursReadBackAsTheyWentOut) {
    int differ = 0;
    for (int i = 1; i < 256; ++i) differ += aci::AciToRgb(i) != aci::StandardAciToRgb(i);
    EXPECT_EQ(differ, 203);
    EXPECT_EQ(aci::StandardAciToRgb(11), RGB(255, 127, 127));
    EXPECT_EQ(aci::StandardAciToRgb(12), RGB(165, 0, 0));
    EXPECT_EQ(aci::StandardAciToRgb(141), RGB(127, 223, 255));
    EXPECT_EQ(aci::StandardAciToRgb(250), RGB(51, 51, 51));
    std::vector<COLORREF> colours;
    auto add = [&](COLORREF c) {
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    };
    for (int i = 1; i < 256; ++i) add(aci::AciToPageRgb(i));  // what an import gives
    for (COLORREF c : {RGB(12, 34, 56), RGB(254, 0, 0), RGB(128, 128, 129), RGB(1, 1, 1), RGB(0, 0, 1)})
        add(c);
    EXPECT_EQ(cadplus::AciNumberOf(aci::AciToPageRgb(8)).number, 8);  // grey 8 goes out as 8
    EXPECT_FALSE(cadplus::AciNumberOf(RGB(12, 34, 56)).exact);
    vltest::TempDir dir;
    ShapeListPtr list(CShapeList::New());
    for (size_t i = 0; i < colours.size(); ++i)
        list->Add(ShapePtr(Vector(colours[i], {{float(i), 0}, {float(i), 5}}, false)));
    auto e = Export(dir, *list);
    ASSERT_EQ(e->rc, 0);
    ASSERT_EQ(e->back.polylines.size(), colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        const auto& p = e->back.polylines[i];
        const cadplus::SAciNumber n = cadplus::AciNumberOf(colours[i]);
        EXPECT_EQ(p.colour, n.number) << i;
        const bool rowDiffers = aci::AciToRgb(n.number) != aci::StandardAciToRgb(n.number);
        EXPECT_EQ(p.colour24 >= 0, !n.exact || rowDiffers) << i;
        if (p.colour24 >= 0) {
            EXPECT_EQ(RGB(p.colour24 >> 16, (p.colour24 >> 8) & 0xFF, p.colour24 & 0xFF), colours[i]) << i;
        }
    }
    const std::string text = vl::ReadFileText(dir / "out.dxf").value_or("");
    const size_t layers = text.find("AcDbLayerTableRecord"), layersEnd = text.find("ENDTAB", layers);
    EXPECT_NE(text.substr(layers, layersEnd - layers).find("\n420\n"), std::string::npos);
    ShapeListPtr plus(CShapeList::New());
    ASSERT_EQ(cadplus::ImportFile(dir / "out.dxf", IMPORT_UNIT_MM, plus.get(), nullptr), 0);
    SImportResult res{};
    ASSERT_EQ(cadimport::ImportFile(dir / "out.dxf", IMPORT_UNIT_MM, &res, nullptr), IMPORT_OK);
    EXPECT_EQ(res.count, static_cast<int>(colours.size()));
    ShapeListPtr cad(CShapeList::New());
    reader::MoveResultShapes(res, cad.get());
    for (const CShapeList* back : {plus.get(), cad.get()}) {
        ASSERT_EQ(back->GetCount(), static_cast<int>(colours.size()));
        for (size_t i = 0; i < colours.size(); ++i) {
            // The first reader groups by colour: find the line by its place.
            const CShape* s = back->GetShape(int(i));
            const size_t at = static_cast<size_t>(std::lround(s->GetRect(0).X));
            ASSERT_LT(at, colours.size());
            EXPECT_EQ(s->GetColor(), colours[at]) << (back == plus.get() ? "plus " : "cad ") << at;
        }
    }
}

TEST(CadImportPlusExport, ColoursPastTheLastLayerJoinTheNearest) {
    vltest::TempDir dir;
    ShapeListPtr list(CShapeList::New());
    for (int i = 0; i < 256; ++i) list->Add(ShapePtr(Vector(RGB(i, 0, 100), {{0, 0}, {1, float(i)}}, false)));
    list->Add(ShapePtr(Vector(RGB(200, 1, 101), {{0, 0}, {7, 7}}, false)));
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
    list->Add(ShapePtr(Vector(colours[0], {{0, 0}, {10, 0}, {10, -5}}, true)));
    list->Add(ShapePtr(circle));
    list->Add(ShapePtr(Vector(colours[2], {{-5, 7}, {3, 9}}, false)));
    list->Add(ShapePtr(Vector(colours[3], {{50, 1}, {60, 2}}, false)));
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
        // The closed triangle and the circle come back closed, the lines open.
        int closed = 0;
        for (int i = 0; i < back.GetCount(); ++i) {
            const GraphicsPath& p = *back.GetShape(i)->GetPath();
            closed += (p.Types()[p.GetPointCount() - 1] & PathPointTypeCloseSubpath) != 0;
        }
        EXPECT_EQ(closed, 2) << reader;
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
    list->Add(ShapePtr(Vector(RGB(255, 0, 0), {{0, 0}, {1, 1}}, false)));
    EXPECT_NE(cadplus::ExportDxf(dir / "no/such/folder/x.dxf", *list), 0);
    // A target that cannot be replaced (a folder of that name) keeps what it holds.
    const std::string kept = dir.Write("busy.dxf/inside.txt", "old");
    EXPECT_NE(cadplus::ExportDxf(dir / "busy.dxf", *list), 0);
    EXPECT_EQ(vl::ReadFileText(kept).value_or(""), "old");
    // Nothing is left behind beside the target.
    std::vector<std::string> names = vl::ListFiles(dir.path());
    EXPECT_TRUE(names.empty()) << names.front();
}
