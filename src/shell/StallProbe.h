// A measuring aid, off unless the environment asks for it: with VL_STALL_PROBE set, a 10 ms timer
// on the user-interface thread writes every gap between its ticks longer than the value (in ms,
// 50 when the value is not a number) to the standard error, with the processor time the thread
// spent in it (on a busy machine a gap lasts longer than its work), the time since the start and
// the longest gap so far. Nothing is made or changed without the variable.
#pragma once

namespace shell {

// Starts the probe when VL_STALL_PROBE is set (call once, after the application object exists).
void StartStallProbeFromEnvironment();

}  // namespace shell
