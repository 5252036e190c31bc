// The plug-in library PassBook.so: its process-wide application state, the layer sets that walk
// the Shape library's lists, the layer dialog, and the exports NewInterface / ReleaseInterface.
#include <QApplication>
#include <QPointer>

#include "ShapeListColours.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "common/qt/PngButton.h"
#include "outside/shape/Shape.h"
#include "params/passbook/DlgPassBook.h"
#include "params/passbook/core/PassBookApp.h"

namespace passbook {
namespace {

class CPassBookIns final : public CLayerSet {
public:
    using CLayerSet::CLayerSet;
    void SyncWithShapes(const CShapeList* shapes) override {
        if (!shapes) return;
        CShapeListColours<const CShapeList> colours(*shapes);
        SyncWith(colours);
    }
};

// Made when the library hands out its first module object; lives until the library is unloaded.
CPassBookApp& App() {
    static CPassBookApp app(GetModuleFolder());
    return app;
}

// The one layer dialog of the process.
QPointer<CDlgPassBook> g_layerDialog;

// The button images of this library's windows: loaded at module start in a program with
// windows, freed when the library goes.
struct SButtonImages {
    SButtonImages() {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        const std::string b = GetModuleFolder() + "res/button/btn_common_";
        CPngButton::LoadSharedImages(b + "normal.png", b + "down.png", b + "over.png", b + "down.png",
                                     b + "disable.png");
    }
    ~SButtonImages() { CPngButton::FreeSharedImages(); }
} g_buttonImages;

HWND LayerDialog(HWND parent) {
    if (!g_layerDialog && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        g_layerDialog = new CDlgPassBook(App(), static_cast<QWidget*>(parent));
        g_layerDialog->show();
    }
    return static_cast<QWidget*>(g_layerDialog.data());
}

class CPassBookModulePlugin final : public CPassBookModuleIns {
public:
    CPassBookModulePlugin()
        : CPassBookModuleIns(
              App(),
              [](std::shared_ptr<SLayerShared> shared, CPassBookOwner* owner) -> CLayerSet* {
                  return new CPassBookIns(std::move(shared), owner);
              },
              LayerDialog) {}
    // The dialog's code lives in this library: it goes before the library does.
    ~CPassBookModulePlugin() override { delete g_layerDialog.data(); }
};

}  // namespace
}  // namespace passbook

VL_PLUGIN_EXPORTS(passbook::CPassBookModulePlugin, CPassBookModuleApi)
