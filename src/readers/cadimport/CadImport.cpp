// The CadImport plug-in.
#include "DxfImport.h"
#include "common/PluginLoader.h"

namespace {

class CCadImportIns : public CCadImportApi {
public:
    int Import(const char* file, int unit, SImportResult* out) override {
        return ImportTo(file, unit, out, nullptr);
    }

    int ImportTo(const char* file, int unit, SImportResult* out, CImportPathSink* sink) override {
        if (!out) return IMPORT_ERR_OPEN;
        // CurveKit is loaded for each import; without it splines fall back to their fit points.
        CCurveKitApi* kit = nullptr;
        try {
            kit = LoadInterfaceAs<CCurveKitApi>("CurveKit.dll", true);
        } catch (...) {
            kit = nullptr;
        }
        int r = cadimport::ImportFile(file ? file : "", unit, out, kit, sink);  // throws nothing
        UnloadInterface(kit);
        return r;
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CCadImportIns, CCadImportApi)
