// The PostscriptImport plug-in.
#include "AiImport.h"
#include "common/PluginLoader.h"
#include "interfaces/PostscriptImportApi.h"

namespace {

class CPostscriptImportIns : public CPostscriptImportApi {
public:
    int Import(const char* path, SImportResult* out) override {
        if (!path || !out) return IMPORT_ERR_OPEN;
        try {
            return postscript::ImportFile(path, out);
        } catch (...) {  // out of memory: nothing of the file is kept
            FreePathGroupRing(&out->groups);
            FreeTextItems(out->texts);
            *out = SImportResult{};
            return IMPORT_ERR_FAILED;
        }
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CPostscriptImportIns, CPostscriptImportApi)
