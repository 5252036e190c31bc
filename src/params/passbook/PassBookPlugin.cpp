// The plug-in library PassBook.so: its process-wide application state, the layer sets that walk
// the Shape library's lists, and the exports NewInterface / ReleaseInterface.
#include "ShapeListColours.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "outside/shape/Shape.h"
#include "params/passbook/core/PassBookApp.h"

namespace passbook {
namespace {

class CPassBookIns final : public CLayerSet {
public:
    using CLayerSet::CLayerSet;
    void SyncWithShapes(CShapeList* shapes) override {
        if (!shapes) return;
        CShapeListColours<CShapeList> colours(*shapes);
        SyncWith(colours);
    }
};

// Made when the library hands out its first module object; lives until the library is unloaded.
CPassBookApp& App() {
    static CPassBookApp app(GetModuleFolder());
    return app;
}

class CPassBookModulePlugin final : public CPassBookModuleIns {
public:
    CPassBookModulePlugin()
        : CPassBookModuleIns(App(),
                             [](std::shared_ptr<SLayerShared> shared, CPassBookOwner* owner) -> CLayerSet* {
                                 return new CPassBookIns(std::move(shared), owner);
                             }) {}
};

}  // namespace
}  // namespace passbook

VL_PLUGIN_EXPORTS(passbook::CPassBookModulePlugin, CPassBookModuleApi)
