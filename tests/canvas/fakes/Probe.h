// The call record shared by the fake plug-ins and the tests (one library, so every fake loaded
// with dlopen writes into the same list as the test program reads).
#pragma once

#include <string>
#include <vector>

#include "interfaces/Export.h"

VL_EXPORT void ProbeRecord(const std::string& call);
// Every call recorded since the last take, in order; the record is emptied.
VL_EXPORT std::vector<std::string> ProbeTake();
