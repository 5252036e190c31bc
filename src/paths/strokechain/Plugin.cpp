// Exports of StrokeChain.so.
#include "PluginLoader.h"
#include "StrokeChainIns.h"

VL_PLUGIN_EXPORTS(CStrokeChainIns, CStrokeChainApi)
