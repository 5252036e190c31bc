// Project files through the project-file plug-in, with a layer set of the layer plug-in's core.
#include <QGuiApplication>
#include <memory>

#include "FuzzSupport.h"
#include "common/PluginLoader.h"
#include "interfaces/JobForgeApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "support/PluginLayers.h"

namespace {
CJobForgeApi* g_forge = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    vl::SetProgramFolder(VL_BIN_DIR);  // where the plug-ins are
    g_forge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", false);
    if (!g_forge) __builtin_trap();  // the plug-in sits beside this program
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = vlfuzz::InputFile(data, size, "in.vlp");
    auto shared = std::make_shared<passbook::SLayerShared>(vlfuzz::ScratchFolder() + "remembered.dat");
    vltest::PluginLayers layers(shared, nullptr);
    ShapeListPtr shapes = NewShapeList();
    const int before = layers.GetCount();
    if (g_forge->LoadProject(path.c_str(), shapes.get(), &layers) != 0 && layers.GetCount() != before)
        __builtin_trap();  // a failed load leaves the layers as they were
    return 0;
}
