// Exports of StrokeChain.so.
#include "StrokeChainIns.h"
#include "common/PluginLoader.h"

VL_PLUGIN_EXPORTS(CStrokeChainIns, CStrokeChainApi)
