// The handlers behind a notice target and a timer host (interfaces/NoticeTarget.h): what the
// Qt layer (platform/qt) calls on the UI thread for each message and each timer tick.
#pragma once

#include <functional>

#include "interfaces/NoticeTarget.h"

namespace vl {

using NoticeHandler = std::function<LRESULT(UINT msg, WPARAM wParam, LPARAM lParam)>;
using TimerHandler = std::function<void(UINT id)>;

}  // namespace vl
