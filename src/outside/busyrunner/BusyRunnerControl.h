// Extra entry of the BusyRunner library for programs without a user interface (tests, tools).
#pragma once

#include "interfaces/Export.h"

// 1: BusyRunnerRun shows no window and waits for the worker; 0 (the default): the progress
// window shows whenever a QApplication runs and the call comes on its thread.
VL_EXTERN_C void BusyRunnerSetWindowless(int windowless);
