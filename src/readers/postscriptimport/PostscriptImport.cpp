// The PostscriptImport plug-in.
#include "AiImport.h"
#include "common/PluginLoader.h"
#include "interfaces/PostscriptImportApi.h"

namespace {

class CPostscriptImportIns : public CPostscriptImportApi {
public:
    int Import(const char* path, SImportResult* out) override {
        if (!path || !out) return IMPORT_ERR_OPEN;
        return postscript::ImportFile(path, out);
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CPostscriptImportIns, CPostscriptImportApi)
