#include "DxfExport.h"

#include <dxflib/dl_dxf.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "DxfEntities.h"
#include "interfaces/AciColors.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"

namespace cadplus {

namespace {

constexpr int kMaxLayers = 256;
constexpr float kFlatnessMm = 0.01f;

const char* const kLineTypes[] = {
    "BYBLOCK",        "BYLAYER",        "CONTINUOUS", "ACAD_ISO02W100", "ACAD_ISO03W100",
    "ACAD_ISO04W100", "ACAD_ISO05W100", "BORDER",     "BORDER2",        "BORDERX2",
    "CENTER",         "CENTER2",        "CENTERX2",   "DASHDOT",        "DASHDOT2",
    "DASHDOTX2",      "DASHED",         "DASHED2",    "DASHEDX2",       "DIVIDE",
    "DIVIDE2",        "DIVIDEX2",       "DOT",        "DOT2",           "DOTX2",
};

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
        const COLORREF c = shapes.GetShape(i)->GetColor();
        int at = -1;
        for (size_t k = 0; k < g.colours.size() && at < 0; ++k)
            if (g.colours[k] == c) at = static_cast<int>(k);
        if (at < 0 && g.colours.size() < kMaxLayers) {
            at = static_cast<int>(g.colours.size());
            g.colours.push_back(c);
        }
        if (at < 0) {  // past the last layer: the nearest colour's
            at = 0;
            for (size_t k = 1; k < g.colours.size(); ++k)
                if (Distance(g.colours[k], c) < Distance(g.colours[at], c)) at = static_cast<int>(k);
        }
        g.groupOf.push_back(at);
    }
    return g;
}

// One LWPOLYLINE per figure of the flattened path; a closed figure ends on its first point.
void WriteShape(DL_Dxf& dxf, DL_WriterA& dw, const CShape& shape, const DL_Attributes& attrib) {
    std::unique_ptr<GraphicsPath> path(shape.GetPath()->Clone());
    path->Flatten(nullptr, kFlatnessMm);
    const int n = path->GetPointCount();
    const PointF* p = path->Points();
    const BYTE* t = path->Types();
    int start = 0;
    while (start < n) {
        int end = start + 1;
        while (end < n && (t[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
        const int count = end - start;
        const bool closed = (t[end - 1] & PathPointTypeCloseSubpath) != 0;
        const bool repeat =
            closed && count > 1 &&
            (std::fabs(p[start].X - p[end - 1].X) > 1e-6 || std::fabs(p[start].Y - p[end - 1].Y) > 1e-6);
        if (count >= 2) {
            dxf.writePolyline(dw, DL_PolylineData(count + (repeat ? 1 : 0), 0, 0, 0), attrib);
            for (int i = start; i < end; ++i) dxf.writeVertex(dw, DL_VertexData(p[i].X, -p[i].Y, 0.0, 0.0));
            if (repeat) dxf.writeVertex(dw, DL_VertexData(p[start].X, -p[start].Y, 0.0, 0.0));
            dxf.writePolylineEnd(dw);
        }
        start = end;
    }
}

void WriteContent(DL_Dxf& dxf, DL_WriterA& dw, const CShapeList& shapes) {
    const SColourGroups groups = CollectColors(shapes);
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    dw.dxfInt(70, 4);
    dw.dxfString(9, "$DIMEXE");
    dw.dxfReal(40, 1.25);
    dw.dxfString(9, "$TEXTSTYLE");
    dw.dxfString(7, "Standard");
    dw.dxfString(9, "$LIMMIN");
    dw.dxfReal(10, 0.0);
    dw.dxfReal(20, 0.0);
    dw.sectionEnd();

    dw.sectionTables();
    dxf.writeVPort(dw);
    dw.tableLinetypes(static_cast<int>(std::size(kLineTypes)));
    for (const char* lt : kLineTypes) dxf.writeLinetype(dw, DL_LinetypeData(lt, "", 0, 0, 0.0));
    dw.tableEnd();
    dw.tableLayers(static_cast<int>(groups.colours.size()));
    for (size_t i = 0; i < groups.colours.size(); ++i)
        dxf.writeLayer(dw, DL_LayerData(std::to_string(i), 0),
                       DL_Attributes("", NearestAciIndex(groups.colours[i]), -1, 100, "CONTINUOUS"));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(dw);
    dxf.writeBlockRecord(dw, "myblock1");
    dxf.writeBlockRecord(dw, "myblock2");
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0", "myblock1", "myblock2"}) {
        dxf.writeBlock(dw, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(dw, name);
    }
    dw.sectionEnd();

    dw.sectionEntities();
    for (size_t g = 0; g < groups.colours.size(); ++g) {
        const DL_Attributes attrib(std::to_string(g), 256, -1, -1, "BYLAYER");
        for (int i = 0; i < shapes.GetCount(); ++i)
            if (groups.groupOf[i] == static_cast<int>(g)) WriteShape(dxf, dw, *shapes.GetShape(i), attrib);
    }
    dw.sectionEnd();
    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
}

}  // namespace

int NearestAciIndex(COLORREF colour) {
    colour &= 0xFFFFFF;
    if (colour == RGB(0, 0, 0) || colour == RGB(255, 255, 255)) return 7;
    int best = 1;
    for (int i = 1; i < 256; ++i)
        if (i != 7 && Distance(aci::AciToRgb(i), colour) < Distance(aci::AciToRgb(best), colour)) best = i;
    return best;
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
            WriteContent(dxf, *dw, shapes);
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
