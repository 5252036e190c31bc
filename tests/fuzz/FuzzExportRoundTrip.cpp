// The DXF export and back: random shapes (lines, polylines, rectangles, ellipses, curves, points,
// open or closed, in any colour) are written by CadImportPlus's writer and read back by both DXF
// readers; every outline must come back within 1e-6 mm, in its order and its colour. A difference
// is a finding.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "interfaces/AciColors.h"
#include "outside/reader/ResultShapes.h"
#include "outside/shape/Shape.h"
#include "readers/cadimport/DxfImport.h"
#include "readers/cadimportplus/DxfExport.h"
#include "readers/cadimportplus/PlusImport.h"

namespace {

constexpr double kSameMm = 1e-6;
constexpr size_t kMaxShapes = 64;

struct Figure {
    std::vector<PointF> points;
    bool closed = false;
    COLORREF colour = 0;
};

bool Same(PointF a, PointF b) {
    return std::fabs(a.X - b.X) <= kSameMm && std::fabs(a.Y - b.Y) <= kSameMm;
}

// A figure as both sides hold it: repeated points once, a closed figure without its repeated
// first point, a figure of one spot an open point.
Figure Normal(std::vector<PointF> pts, bool closed, COLORREF colour) {
    Figure f;
    for (const PointF& p : pts)
        if (f.points.empty() || !Same(f.points.back(), p)) f.points.push_back(p);
    // An open figure that ends on its start is closed as well (the import's cleaning closes it).
    const bool ends = f.points.size() > 1 && Same(f.points.front(), f.points.back());
    if (ends && (closed || f.points.size() > 2)) f.points.pop_back();
    f.closed = (closed || ends) && f.points.size() > 1;
    f.colour = aci::VisibleOnPage(colour & 0xFFFFFF);
    return f;
}

void AddFigures(const GraphicsPath& path, COLORREF colour, bool flatten, std::vector<Figure>& out) {
    std::unique_ptr<GraphicsPath> p(path.Clone());
    if (flatten) p->Flatten(nullptr, 0.01f);
    const int n = p->GetPointCount();
    const PointF* pts = p->Points();
    const BYTE* t = p->Types();
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && (t[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
        if (end - start >= 2)
            out.push_back(Normal(std::vector<PointF>(pts + start, pts + end),
                                 (t[end - 1] & PathPointTypeCloseSubpath) != 0, colour));
        start = end;
    }
}

struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t U8() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    float Coord() { return static_cast<float>(static_cast<int16_t>(U8() | (U8() << 8))) / 8.0f; }
    PointF Point() {
        const float x = Coord();
        return PointF(x, Coord());
    }
};

std::vector<Figure> FiguresOf(const CShapeList& list, bool flatten) {
    std::vector<Figure> out;
    for (int i = 0; i < list.GetCount(); ++i)
        AddFigures(*list.GetShape(i)->GetPath(), list.GetShape(i)->GetColor(), flatten, out);
    return out;
}

void Check(const std::vector<Figure>& want, const std::vector<Figure>& got, const char* reader) {
    bool same = want.size() == got.size();
    for (size_t i = 0; same && i < want.size(); ++i) {
        same = want[i].closed == got[i].closed && want[i].colour == got[i].colour &&
               want[i].points.size() == got[i].points.size();
        for (size_t k = 0; same && k < want[i].points.size(); ++k)
            same = Same(want[i].points[k], got[i].points[k]);
        if (!same) std::fprintf(stderr, "%s: figure %zu differs\n", reader, i);
    }
    if (!same) {
        std::fprintf(stderr, "%s: %zu figures out, %zu back\n", reader, want.size(), got.size());
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    ShapeListPtr list(CShapeList::New());
    while (in.n > 0 && static_cast<size_t>(list->GetCount()) < kMaxShapes) {
        const uint8_t op = in.U8();
        const uint8_t r = in.U8(), g = in.U8(), b = in.U8();
        GraphicsPath path;
        switch (op % 5) {
            case 0: {  // a polyline
                std::vector<PointF> pts(2 + in.U8() % 14);
                for (PointF& p : pts) p = in.Point();
                path.AddLines(pts.data(), static_cast<int>(pts.size()));
                break;
            }
            case 1: {  // a rectangle
                const PointF p = in.Point(), q = in.Point();
                path.AddRectangle(RectF(p.X, p.Y, std::fabs(q.X) + 0.125f, std::fabs(q.Y) + 0.125f));
                break;
            }
            case 2: {  // an ellipse
                const PointF p = in.Point(), q = in.Point();
                path.AddEllipse(RectF(p.X, p.Y, std::fabs(q.X) / 8 + 0.125f, std::fabs(q.Y) / 8 + 0.125f));
                break;
            }
            case 3: {  // a curve
                const PointF p[4] = {in.Point(), in.Point(), in.Point(), in.Point()};
                path.AddBezier(p[0], p[1], p[2], p[3]);
                break;
            }
            default: {  // a point
                const PointF p = in.Point();
                path.AddLine(p, p);
                break;
            }
        }
        if (op & 0x80) path.CloseFigure();
        CShape* s = CShape::NewShape(SHAPE_TYPE_VECTOR);
        s->SetPath(&path);
        s->SetColor(RGB(r, g, b));
        list->Add(ShapePtr(s));
    }
    // What the export writes: figures by colour in order of first appearance, shapes in order.
    std::vector<COLORREF> colours;
    for (int i = 0; i < list->GetCount(); ++i) {
        const COLORREF c = list->GetShape(i)->GetColor() & 0xFFFFFF;
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    std::vector<Figure> want;
    for (COLORREF c : colours)
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetShape(i)->GetColor() & 0xFFFFFF) == c)
                AddFigures(*list->GetShape(i)->GetPath(), c, true, want);

    const std::string path = vlfuzz::ScratchFolder() + "trip.dxf";
    if (cadplus::ExportDxf(path, *list) != 0) __builtin_trap();
    ShapeListPtr plus(CShapeList::New());
    if (cadplus::ImportFile(path, IMPORT_UNIT_INCH, plus.get(), nullptr) != CADPLUS_IMPORT_OK)
        __builtin_trap();
    Check(want, FiguresOf(*plus, false), "CadImportPlus");
    // CadImport's result holds 32 colours, one group per colour as read: white, which comes back
    // black from both readers, joins black's group there.
    std::vector<COLORREF> read;
    for (const Figure& f : want)
        if (std::find(read.begin(), read.end(), f.colour) == read.end()) read.push_back(f.colour);
    std::vector<Figure> grouped;
    for (COLORREF c : read)
        for (const Figure& f : want)
            if (f.colour == c) grouped.push_back(f);
    if (colours.size() <= 30) {
        SImportResult res{};
        if (cadimport::ImportFile(path, IMPORT_UNIT_INCH, &res, nullptr) != IMPORT_OK) __builtin_trap();
        ShapeListPtr cad(CShapeList::New());
        reader::MoveResultShapes(res, cad.get());
        FreePathGroupRing(&res.groups);
        Check(grouped, FiguresOf(*cad, false), "CadImport");
    }
    ::unlink(path.c_str());
    return 0;
}
