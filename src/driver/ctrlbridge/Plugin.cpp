// The plug-in's exports: NewInterface makes the driver on the MotionKit library.
#include "CtrlBridgeIns.h"
#include "common/PluginLoader.h"

VL_PLUGIN_EXPORTS(CCtrlBridgeIns, CDriverApi)
