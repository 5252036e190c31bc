// The plug-in library PlantConfig.so: its process-wide application state, the machine record's
// interface object with its windows, and the exports NewInterface / ReleaseInterface.
#include <QGuiApplication>

#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "common/qt/PngButton.h"
#include "params/plantconfig/PlantConfigQt.h"
#include "params/plantconfig/core/PlantConfigApp.h"

namespace plantconfig {
namespace {

// Made when the library hands out its first interface object; lives until the library goes.
CPlantConfigApp& App() {
    static CPlantConfigApp app;
    return app;
}

// The button images of this library's windows, from its own folder: loaded when the library
// is loaded into a program with windows, freed when it is unloaded.
struct SButtonImages {
    SButtonImages() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            CPngButton::LoadSharedImagesFrom(GetModuleFolder());
    }
    ~SButtonImages() { CPngButton::FreeSharedImages(); }
} g_buttonImages;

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
