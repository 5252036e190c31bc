// The plug-in library PlantConfig.so: its process-wide application state, the machine record's
// interface object with its windows, and the exports NewInterface / ReleaseInterface.
#include "common/PluginLoader.h"
#include "params/plantconfig/PlantConfigQt.h"
#include "params/plantconfig/core/PlantConfigApp.h"

namespace plantconfig {
namespace {

// Made when the library hands out its first interface object; lives until the library goes.
CPlantConfigApp& App() {
    static CPlantConfigApp app;
    return app;
}

CQtPlantConfigUi& Ui() {
    static CQtPlantConfigUi ui(App());
    return ui;
}

class CPlantConfigPlugin final : public CPlantConfigIns {
public:
    CPlantConfigPlugin() : CPlantConfigIns(App(), &Ui()) {}
};

}  // namespace
}  // namespace plantconfig

VL_PLUGIN_EXPORTS(plantconfig::CPlantConfigPlugin, CPlantConfigApi)
