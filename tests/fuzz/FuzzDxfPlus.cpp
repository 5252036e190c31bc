// DXF drawings through CadImportPlus: the bytes prepared for dxflib, the library's reading and the
// conversion into shapes within the insert budget. Each drawing is read twice, in one go and with
// its entities in small pieces (each read by a library reader of its own, as a large drawing's
// are): both readings give the same answer and the same shapes.
#include <cstdio>
#include <cstring>

#include "FuzzSupport.h"
#include "outside/shape/Shape.h"
#include "readers/cadimportplus/PlusImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

namespace {

struct Reading {
    int rc = -1;
    ShapeListPtr shapes{CShapeList::New()};
    cadplus::SPlusImportWork work;
};

Reading Read(std::string_view dxf, size_t pieceBytes) {
    Reading r;
    // A small insert budget keeps every input quick: the drawing's own budget (2^18 shapes and up)
    // lets a few KB of nested inserts take seconds under the sanitizers, which the engine's
    // time-out reports as a hang; the budget's rule is the same at any size.
    r.work.insertBudget = 4096;
    r.work.pieceBytes = pieceBytes;
    r.rc = cadplus::ImportData(dxf, 0, r.shapes.get(), nullptr, &r.work);
    return r;
}

// Shape for shape alike (colour, points, point types); a difference is told on stderr.
bool SameShapes(const CShapeList& a, const CShapeList& b) {
    if (a.GetCount() != b.GetCount()) return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        const CShape* s = a.GetShape(i);
        const CShape* t = b.GetShape(i);
        const GraphicsPath& p = *s->GetPath();
        const GraphicsPath& q = *t->GetPath();
        const int n = p.GetPointCount();
        if (s->GetColor() != t->GetColor() || n != q.GetPointCount() ||
            (n > 0 && (std::memcmp(p.Points(), q.Points(), sizeof(PointF) * static_cast<size_t>(n)) != 0 ||
                       std::memcmp(p.Types(), q.Types(), static_cast<size_t>(n)) != 0))) {
            std::fprintf(
                stderr, "shape %d: colour %06x, %d points from (%g, %g); in one go %06x, %d from (%g, %g)\n",
                i, static_cast<unsigned>(s->GetColor()), n, n ? p.Points()[0].X : 0.0,
                n ? p.Points()[0].Y : 0.0, static_cast<unsigned>(t->GetColor()), q.GetPointCount(),
                q.GetPointCount() ? q.Points()[0].X : 0.0, q.GetPointCount() ? q.Points()[0].Y : 0.0);
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view dxf(reinterpret_cast<const char*>(data), size);
    const Reading whole = Read(dxf, SIZE_MAX);
    // The shapes made stay within the insert budget, besides one per entity outside blocks.
    if (whole.work.shapesMade > whole.work.insertBudget + static_cast<long long>(size)) __builtin_trap();
    if (whole.work.pieces > 1) __builtin_trap();
    const Reading pieces = Read(dxf, 1);
    if (pieces.rc != whole.rc || !SameShapes(*pieces.shapes, *whole.shapes)) {
        std::fprintf(stderr, "in one go: answer %d, %d shapes; in %d pieces: answer %d, %d shapes\n",
                     whole.rc, whole.shapes->GetCount(), pieces.work.pieces, pieces.rc,
                     pieces.shapes->GetCount());
        __builtin_trap();
    }
    return 0;
}
