// The CadImportPlus plug-in: DXF drawings through dxflib as vector shapes, and the DXF writer.
#include "DxfExport.h"
#include "PlusImport.h"
#include "common/PluginLoader.h"
#include "interfaces/CadImportPlusApi.h"

namespace {

class CCadImportPlusIns final : public CCadImportPlusApi {
public:
    int Import(const char* file, int unit, CShapeList* out) override {
        if (!file || !out) return CADPLUS_IMPORT_CANNOT_READ;
        // CurveKit is loaded for each import; without it splines give no shapes.
        auto* kit = LoadInterfaceAs<CCurveKitApi>("CurveKit.dll", true);
        int r = CADPLUS_IMPORT_FAILED;
        try {
            r = cadplus::ImportFile(file, unit, out, kit);
        } catch (...) {
        }
        UnloadInterface(kit);
        return r;
    }

    int Export(const char* file, const CShapeList* shapes) override {
        if (!file || !shapes) return 1;
        try {
            return cadplus::ExportDxf(file, *shapes);
        } catch (...) {
            return 1;
        }
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CCadImportPlusIns, CCadImportPlusApi)
