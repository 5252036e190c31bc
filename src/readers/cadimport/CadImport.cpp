// The CadImport plug-in.
#include "DxfImport.h"
#include "common/PluginLoader.h"

namespace {

class CCadImportIns : public CCadImportApi {
public:
    int Import(const char* file, int unit, SImportResult* out) override {
        if (!out) return IMPORT_ERR_OPEN;
        // CurveKit is loaded for each import; without it splines fall back to their fit points.
        auto* kit = LoadInterfaceAs<CCurveKitApi>("CurveKit.dll", true);
        int r = cadimport::ImportFile(file ? file : "", unit, out, kit);
        UnloadInterface(kit);
        return r;
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CCadImportIns, CCadImportApi)
