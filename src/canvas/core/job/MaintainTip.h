// The maintenance tip's text: the due jobs numbered in the order lens, dust, oil, water.
#pragma once

#include <string>

#include "canvas/core/job/DeviceOps.h"

namespace canvas {

// "n. <text>\r\n\r\n" for each due job, the texts from [DLG_MAINTAIN_TIP] KEY_CLEAN_LENS,
// KEY_CLEAN_DUST, KEY_ADD_OIL, KEY_CHANGE_WATER; a written "\r" becomes a carriage return.
std::string MaintenanceMessage(const SMaintenanceDue& due);
// The OK caption during the countdown: "<[COMMON] BTN_OK>(<seconds>)".
std::string MaintenanceOkCaption(int seconds);

}  // namespace canvas
