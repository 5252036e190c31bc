#include "PlusImport.h"

#include <dxflib/dl_dxf.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "CreationClass.h"
#include "DxfPrescan.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/geometry/DrawingUnits.h"

namespace cadplus {

namespace {

// The drawing's shapes in a list of their own: the caller's list is touched only on success.
void BuildShapeList(CCurveKitApi* kit, CCadImportPlus_CreationClass& adapter, CShapeList* out, int unit) {
    ResolveBlocks(adapter.layers, adapter.blocks);
    SConvertContext ctx;
    ctx.kit = kit;
    ctx.layers = &adapter.layers;
    for (const auto& layer : adapter.layers) layer->entities.Convert(out, -adapter.ucsX, -adapter.ucsY, ctx);
    if (out->GetCount() == 0) return;
    const double f = vl::geom::DxfDrawingMm(adapter.insUnits, unit);
    if (std::fabs(f - 1.0) <= 1e-6) return;
    for (int i = 0; i < out->GetCount(); ++i) {  // each shape about the origin
        CShape* s = out->GetShape(i);
        const RectF r = s->GetRect(0);
        s->Resize(RectF(static_cast<float>(r.X * f), static_cast<float>(r.Y * f),
                        static_cast<float>(r.Width * f), static_cast<float>(r.Height * f)));
    }
}

}  // namespace

int ImportFile(const std::string& path, int unit, CShapeList* out, CCurveKitApi* kit) {
    auto text = vl::ReadFileText(path);
    if (!text) return CADPLUS_IMPORT_CANNOT_READ;
    return ImportData(*text, unit, out, kit);
}

int ImportData(std::string_view data, int unit, CShapeList* out, CCurveKitApi* kit) {
    if (!out) return CADPLUS_IMPORT_CANNOT_READ;
    if (data.find_first_not_of(" \t\r\n") == std::string_view::npos) return CADPLUS_IMPORT_CANNOT_READ;
    if (IsBinaryDxf(data)) return CADPLUS_IMPORT_BINARY;
    try {
        std::string bytes = PrepareForLibrary(data);
        // The library's FILE* reader on the prepared bytes (its stream reader loops on long lines).
        std::unique_ptr<FILE, int (*)(FILE*)> fp(fmemopen(bytes.data(), bytes.size(), "r"), &fclose);
        if (!fp) return CADPLUS_IMPORT_CANNOT_READ;
        CCadImportPlus_CreationClass adapter;
        DL_Dxf dxf;
        while (dxf.readDxfGroups(fp.get(), &adapter)) {
        }
        fp.reset();
        ShapeListPtr shapes(CShapeList::New());
        BuildShapeList(kit, adapter, shapes.get(), unit);
        out->AddTail(shapes.get());
        shapes->RemoveAll();
        return CADPLUS_IMPORT_OK;
    } catch (...) {
        return CADPLUS_IMPORT_FAILED;
    }
}

}  // namespace cadplus
