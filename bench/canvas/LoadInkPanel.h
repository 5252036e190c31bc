// The build's InkPanel for benchmarks that draw through it directly.
#pragma once

#include <cstdio>

#include "common/PluginLoader.h"
#include "interfaces/InkPanelApi.h"
#include "platform/DynLib.h"

namespace vlbench {

// Points the program folder at the build's and loads InkPanel from it; null (and a line on
// stderr) when it is not there.
inline CInkPanelApi* LoadBuildInkPanel() {
    vl::SetProgramFolder(VL_BIN_DIR "/");
    auto* ink = LoadInterfaceAs<CInkPanelApi>("InkPanel.dll", true);
    if (!ink) std::fprintf(stderr, "InkPanel not found in %s\n", VL_BIN_DIR);
    return ink;
}

}  // namespace vlbench
