#include "DxfExport.h"

#include <dxflib/dl_dxf.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/AciColors.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/geometry/FigureClosing.h"
#include "readers/common/NearestAci.h"

namespace cadplus {

namespace {

constexpr int kMaxLayers = 256;
constexpr float kFlatnessMm = 0.01f;
// The ends of a figure within this of each other are one point: the figure is closed.
constexpr double kSamePointMm = vl::geom::kSamePointMm;

long Distance(COLORREF a, COLORREF b) {
    const long dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b),
               db = GetBValue(a) - GetBValue(b);
    return dr * dr + dg * dg + db * db;
}

// Colour groups in order of first appearance; the group of each shape.
struct SColourGroups {
    std::vector<COLORREF> colours;
    std::vector<int> groupOf;
};

SColourGroups CollectColors(const CShapeList& shapes) {
    SColourGroups g;
    for (int i = 0; i < shapes.GetCount(); ++i) {
        const COLORREF c = shapes.GetShape(i)->GetColor() & 0xFFFFFF;
        int at = -1;
        for (size_t k = 0; k < g.colours.size() && at < 0; ++k)
            if (g.colours[k] == c) at = static_cast<int>(k);
        if (at < 0 && g.colours.size() < kMaxLayers) {
            at = static_cast<int>(g.colours.size());
            g.colours.push_back(c);
        }
        if (at < 0) {  // past the last layer: the nearest colour's (the shape keeps its own colour)
            at = 0;
            for (size_t k = 1; k < g.colours.size(); ++k)
                if (Distance(g.colours[k], c) < Distance(g.colours[at], c)) at = static_cast<int>(k);
        }
        g.groupOf.push_back(at);
    }
    return g;
}

// One figure of a flattened shape: its points in path order (a closed one without its repeated
// first point) and whether it is closed.
struct SFigure {
    std::vector<PointF> points;
    bool closed = false;
    COLORREF colour = 0;
    int layer = 0;
};

void AddFigures(const CShape& shape, COLORREF colour, int layer, std::vector<SFigure>& out) {
    std::unique_ptr<GraphicsPath> path(shape.GetPath()->Clone());
    path->Flatten(nullptr, kFlatnessMm);
    const int n = path->GetPointCount();
    const PointF* p = path->Points();
    const BYTE* t = path->Types();
    int start = 0;
    while (start < n) {
        int end = start + 1;
        while (end < n && (t[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
        SFigure f;
        f.points.assign(p + start, p + end);
        f.colour = colour;
        f.layer = layer;
        // Closed by its flag or, by the readers' closing rule, by ends that meet.
        const bool meet =
            f.points.size() > 2 && vl::geom::EndsMeet(f.points.front(), f.points.back(), kSamePointMm);
        f.closed = (t[end - 1] & PathPointTypeCloseSubpath) != 0 || meet;
        if (meet) f.points.pop_back();
        if (f.points.size() >= 2) out.push_back(std::move(f));
        start = end;
    }
}

// A colour as group 420 holds it: 0xRRGGBB.
int Rgb24(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The handles of the records others point to.
struct SHandles {
    unsigned long modelSpace = 0, paperSpace = 0;
};

// A symbol table and its entries: owner, subclass markers, as a reader that checks owners
// expects them.
unsigned long Table(const DL_WriterA& dw, const char* name, int entries) {
    dw.dxfString(0, "TABLE");
    dw.dxfString(2, name);
    const unsigned long h = dw.handle();
    dw.dxfHex(330, 0);
    dw.dxfString(100, "AcDbSymbolTable");
    dw.dxfInt(70, entries);
    return h;
}

unsigned long Entry(const DL_WriterA& dw, const char* type, unsigned long table, const char* subclass,
                    const std::string& name, int handleCode = 5) {
    dw.dxfString(0, type);
    const unsigned long h = dw.handle(handleCode);
    dw.dxfHex(330, static_cast<int>(table));
    dw.dxfString(100, "AcDbSymbolTableRecord");
    dw.dxfString(100, subclass);
    dw.dxfString(2, name);
    dw.dxfInt(70, 0);
    return h;
}

SHandles WriteTables(const DL_WriterA& dw, const std::vector<COLORREF>& layers) {
    SHandles h;
    dw.sectionTables();
    Table(dw, "VPORT", 0);
    dw.tableEnd();
    const unsigned long lt = Table(dw, "LTYPE", 3);
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
        Entry(dw, "LTYPE", lt, "AcDbLinetypeTableRecord", name);
        dw.dxfString(3, name[0] == 'C' ? "Solid line" : "");
        dw.dxfInt(72, 65);
        dw.dxfInt(73, 0);
        dw.dxfReal(40, 0.0);
    }
    dw.tableEnd();
    // Layer "0" is always there: the first colour's layer, or white (drawn black) without one.
    const unsigned long layer = Table(dw, "LAYER", static_cast<int>(std::max<size_t>(layers.size(), 1)));
    for (size_t i = 0; i < std::max<size_t>(layers.size(), 1); ++i) {
        Entry(dw, "LAYER", layer, "AcDbLayerTableRecord", std::to_string(i));
        const SAciNumber number = layers.empty() ? SAciNumber{7, true, false} : AciNumberOf(layers[i]);
        dw.dxfInt(62, number.number);
        if (number.trueColour) dw.dxfInt(420, Rgb24(layers[i]));
        dw.dxfString(6, "Continuous");
    }
    dw.tableEnd();
    const unsigned long style = Table(dw, "STYLE", 1);
    Entry(dw, "STYLE", style, "AcDbTextStyleTableRecord", "Standard");
    dw.dxfReal(40, 0.0);
    dw.dxfReal(41, 1.0);
    dw.dxfReal(50, 0.0);
    dw.dxfInt(71, 0);
    dw.dxfReal(42, 2.5);
    dw.dxfString(3, "txt");
    dw.dxfString(4, "");
    dw.tableEnd();
    Table(dw, "VIEW", 0);
    dw.tableEnd();
    Table(dw, "UCS", 0);
    dw.tableEnd();
    const unsigned long appid = Table(dw, "APPID", 1);
    Entry(dw, "APPID", appid, "AcDbRegAppTableRecord", "ACAD");
    dw.tableEnd();
    const unsigned long dimstyle = Table(dw, "DIMSTYLE", 1);
    dw.dxfString(100, "AcDbDimStyleTable");
    Entry(dw, "DIMSTYLE", dimstyle, "AcDbDimStyleTableRecord", "Standard", 105);
    dw.tableEnd();
    const unsigned long records = Table(dw, "BLOCK_RECORD", 2);
    h.modelSpace = Entry(dw, "BLOCK_RECORD", records, "AcDbBlockTableRecord", "*Model_Space");
    h.paperSpace = Entry(dw, "BLOCK_RECORD", records, "AcDbBlockTableRecord", "*Paper_Space");
    dw.tableEnd();
    dw.sectionEnd();
    return h;
}

// The two blocks every drawing has, empty: the drawing's entities are in the ENTITIES section.
void WriteBlocks(const DL_WriterA& dw, const SHandles& h) {
    dw.sectionBlocks();
    for (const auto& [name, record] : {std::pair<const char*, unsigned long>{"*Model_Space", h.modelSpace},
                                       std::pair<const char*, unsigned long>{"*Paper_Space", h.paperSpace}}) {
        const bool paper = record == h.paperSpace;
        dw.dxfString(0, "BLOCK");
        dw.handle();
        dw.dxfHex(330, static_cast<int>(record));
        dw.dxfString(100, "AcDbEntity");
        if (paper) dw.dxfInt(67, 1);
        dw.dxfString(8, "0");
        dw.dxfString(100, "AcDbBlockBegin");
        dw.dxfString(2, name);
        dw.dxfInt(70, 0);
        dw.coord(10, 0.0, 0.0, 0.0);
        dw.dxfString(3, name);
        dw.dxfString(1, "");
        dw.dxfString(0, "ENDBLK");
        dw.handle();
        dw.dxfHex(330, static_cast<int>(record));
        dw.dxfString(100, "AcDbEntity");
        if (paper) dw.dxfInt(67, 1);
        dw.dxfString(8, "0");
        dw.dxfString(100, "AcDbBlockEnd");
    }
    dw.sectionEnd();
}

// One LWPOLYLINE per figure, in model space, in its own colour: the number that reads back to
// it, else the nearest number and the 24-bit colour. y is negated: the drawing's y points up.
void WriteEntities(const DL_WriterA& dw, const std::vector<SFigure>& figures, const SHandles& h) {
    dw.sectionEntities();
    for (const SFigure& f : figures) {
        const SAciNumber number = AciNumberOf(f.colour);
        dw.entity("LWPOLYLINE");
        dw.dxfHex(330, static_cast<int>(h.modelSpace));
        dw.dxfString(100, "AcDbEntity");
        dw.entityAttributes(DL_Attributes(std::to_string(f.layer), number.number,
                                          number.trueColour ? Rgb24(f.colour) : -1, -1, "ByLayer"));
        dw.dxfString(100, "AcDbPolyline");
        dw.dxfInt(90, static_cast<int>(f.points.size()));
        dw.dxfInt(70, f.closed ? 1 : 0);
        for (const PointF& p : f.points) {
            dw.dxfReal(10, p.X);
            dw.dxfReal(20, p.Y == 0 ? 0.0 : -p.Y);  // no "-0.0"
        }
    }
    dw.sectionEnd();
}

// The root dictionary and the group dictionary it names: the objects a reader looks for first.
void WriteObjects(const DL_WriterA& dw) {
    dw.sectionObjects();
    dw.dxfString(0, "DICTIONARY");
    const unsigned long root = dw.handle();
    dw.dxfHex(330, 0);
    dw.dxfString(100, "AcDbDictionary");
    dw.dxfInt(281, 1);
    dw.dxfString(3, "ACAD_GROUP");
    dw.dxfHex(350, static_cast<int>(root + 1));
    dw.dxfString(0, "DICTIONARY");
    dw.handle();  // root + 1
    dw.dxfHex(330, static_cast<int>(root));
    dw.dxfString(100, "AcDbDictionary");
    dw.dxfInt(281, 1);
    dw.sectionEnd();
}

// Handles the writer gives out besides the entities' and the layers' (tables, their other
// entries, blocks, dictionaries), with room to spare.
constexpr unsigned long kFixedHandles = 32;

void WriteContent(const DL_WriterA& dw, const CShapeList& shapes) {
    const SColourGroups groups = CollectColors(shapes);
    std::vector<SFigure> figures;
    for (size_t g = 0; g < groups.colours.size(); ++g)
        for (int i = 0; i < shapes.GetCount(); ++i)
            if (groups.groupOf[i] == static_cast<int>(g))
                AddFigures(*shapes.GetShape(i), shapes.GetShape(i)->GetColor() & 0xFFFFFF,
                           static_cast<int>(g), figures);
    dw.sectionHeader();
    dw.dxfString(9, "$ACADVER");
    dw.dxfString(1, "AC1015");
    // Above every handle the file holds.
    dw.dxfString(9, "$HANDSEED");
    dw.dxfHex(5,
              static_cast<int>(dw.getNextHandle() + kFixedHandles + groups.colours.size() + figures.size()));
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 4);
    dw.sectionEnd();
    const SHandles h = WriteTables(dw, groups.colours);
    WriteBlocks(dw, h);
    WriteEntities(dw, figures, h);
    WriteObjects(dw);
    dw.dxfEOF();
}

}  // namespace

SAciNumber AciNumberOf(COLORREF colour) {
    colour &= 0xFFFFFF;
    // White reads back black whatever it is written as; it goes out as 7, which is white.
    if (colour == RGB(255, 255, 255)) return {7, true, false};
    for (int i = 1; i < 256; ++i)
        if (aci::AciToPageRgb(i) == colour) return {i, true, aci::AciToRgb(i) != aci::StandardAciToRgb(i)};
    return {readers::NearestAci(colour), false, true};
}

int ExportDxf(const std::string& path, const CShapeList& shapes) {
    // The library writes to a private scratch file; its bytes then reach the target through the
    // temporary-name-and-rename write, so a failed export leaves the old file whole.
    std::error_code ec;
    std::string scratch = (std::filesystem::temp_directory_path(ec) / "vl-dxf-XXXXXX").string();
    const int fd = mkstemp(scratch.data());
    if (fd < 0) return 1;
    close(fd);
    bool ok = false;
    {
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(scratch.c_str(), DL_VERSION_2000));
        if (dw) {
            WriteContent(*dw, shapes);
            dw->close();
            ok = true;
        }
    }
    std::optional<std::string> bytes;
    if (ok) bytes = vl::ReadFileText(scratch);
    vl::DeleteFile(scratch);
    if (!bytes || bytes->empty()) return 1;
    return vl::WriteFileAtomic(path, *bytes) ? 0 : 1;
}

}  // namespace cadplus
