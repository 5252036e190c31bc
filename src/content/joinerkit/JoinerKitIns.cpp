// The JoinerKit plug-in: the box and gear generator dialog behind CJoinerKitApi. The library
// loads the shared button images when it is loaded into a program with windows and frees them
// when it is unloaded.
#include <QGuiApplication>

#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "common/qt/PngButton.h"
#include "content/joinerkit/qt/JoinerKitDialog.h"
#include "interfaces/JoinerKitApi.h"

namespace {

class CJoinerKitIns : public CJoinerKitApi {
public:
    // The interface hands the list over as a raw pointer: the caller frees it (its shapes and the
    // container are libShape's, so the caller may free them after this library is unloaded).
    CShapeList* RunDialog(CInkPanelApi* inkPanel, SLanguage* lang) override {
        try {
            return joinerkit::RunJoinerKitDialog(inkPanel, lang).release();
        } catch (...) {
            return nullptr;
        }
    }
};

// Library start and end. Plain load-time functions rather than a static object: the end runs
// before this library's static objects (the images among them) are destroyed.
__attribute__((constructor)) void JoinerKitAppStart() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    const std::string folder = GetModuleFolder() + "res/button/";
    CPngButton::LoadSharedImages(folder + "btn_common_normal.png", folder + "btn_common_down.png",
                                 folder + "btn_common_over.png", folder + "btn_common_down.png",
                                 folder + "btn_common_disable.png");
}
__attribute__((destructor)) void JoinerKitAppEnd() {
    CPngButton::FreeSharedImages();
}

}  // namespace

VL_PLUGIN_EXPORTS(CJoinerKitIns, CJoinerKitApi)
