// One recording fake plug-in, chosen by a FAKE_<NAME> definition (see FakePlugins.inc).
#include <string>

#include "PluginLoader.h"
#include "Probe.h"

#include <FakePlugins.inc>
