#include "PlusImport.h"

#include <dxflib/dl_dxf.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <string>

#include "CreationClass.h"
#include "DxfPrescan.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/geometry/DrawingUnits.h"
#include "readers/common/DxfEnd.h"

namespace cadplus {

namespace {

// The drawing's shapes in a list of their own: the caller's list is touched only on success.
// Layers that are off are left out.
void BuildShapeList(CCadImportPlus_CreationClass& adapter, CShapeList* out, double f, SConvertContext& ctx) {
    ResolveBlocks(adapter.layers, adapter.blocks);
    ctx.layers = &adapter.layers;
    for (const auto& layer : adapter.layers)
        if (layer->off) ctx.offLayers.insert(layer->name);
    for (const auto& layer : adapter.layers)
        if (!layer->off) layer->entities.Convert(out, -adapter.ucsX, -adapter.ucsY, ctx, false);
    if (out->GetCount() == 0) return;
    if (std::fabs(f - 1.0) <= 1e-6) return;
    for (int i = 0; i < out->GetCount(); ++i) {  // each shape about the origin
        CShape* s = out->GetShape(i);
        const RectF r = s->GetRect(0);
        s->Resize(RectF(static_cast<float>(r.X * f), static_cast<float>(r.Y * f),
                        static_cast<float>(r.Width * f), static_cast<float>(r.Height * f)));
    }
}

// The prepared bytes read by the library through its own file entry, which sets up its reading
// state before the first group (its group reader alone leaves members unset). The bytes reach
// it as a file in memory.
bool ReadWithLibrary(const std::string& bytes, CCadImportPlus_CreationClass& adapter) {
    const int fd = ::memfd_create("vl-dxf", MFD_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    DL_Dxf dxf;
    return dxf.in("/proc/self/fd/" + std::to_string(fd), &adapter);
}

}  // namespace

int ImportFile(const std::string& path, int unit, CShapeList* out, CCurveKitApi* kit, SPlusImportWork* work) {
    auto text = vl::ReadFileText(path);
    if (!text) return CADPLUS_IMPORT_CANNOT_READ;
    return ImportData(*text, unit, out, kit, work);
}

int ImportData(std::string_view data, int unit, CShapeList* out, CCurveKitApi* kit, SPlusImportWork* work) {
    if (!out) return CADPLUS_IMPORT_CANNOT_READ;
    if (data.find_first_not_of(" \t\r\n") == std::string_view::npos) return CADPLUS_IMPORT_CANNOT_READ;
    if (IsBinaryDxf(data)) return CADPLUS_IMPORT_BINARY;
    try {
        CCadImportPlus_CreationClass adapter;
        if (!ReadWithLibrary(PrepareForLibrary(data), adapter)) return CADPLUS_IMPORT_CANNOT_READ;
        const double f = vl::geom::DxfDrawingMm(adapter.insUnits, unit);
        SConvertContext ctx;
        ctx.kit = kit;
        ctx.limit = readers::kMaxCoordinateMm / f;
        ctx.budget = work && work->insertBudget > 0 ? work->insertBudget : InsertBudgetFor(data.size());
        if (work) work->insertBudget = ctx.budget;
        ShapeListPtr shapes(CShapeList::New());
        BuildShapeList(adapter, shapes.get(), f, ctx);
        if (work) work->shapesMade = ctx.shapesMade;
        out->AddTail(shapes.get());
        shapes->RemoveAll();
        // A file that ends before its end marker brings what was read, and says so.
        if (!*readers::EndsWithEofIn(data, true)) return CADPLUS_IMPORT_CUT_OFF;
        return ctx.cutShort ? CADPLUS_IMPORT_CUT_SHORT : CADPLUS_IMPORT_OK;
    } catch (...) {
        return CADPLUS_IMPORT_FAILED;
    }
}

}  // namespace cadplus
