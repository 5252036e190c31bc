// One recording fake plug-in, chosen by a FAKE_<NAME> definition (see FakePlugins.inc).
#include <string>

#include "Probe.h"
#include "common/PluginLoader.h"

// The generated body comes last: it uses what the headers above declare.
// clang-format off
#include <FakePlugins.inc>
// clang-format on
