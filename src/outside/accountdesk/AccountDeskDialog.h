// The user-settings dialog (Qt). True when it ended with OK; param then holds the edits.
// Without a running QApplication nothing shows and the result is false.
#pragma once

#include "interfaces/AccountDeskApi.h"

namespace accountdesk {
bool RunUserDialog(SLanguage* lang, SUserParam& param, MakeSweepJobProc makeSweepJob);
}
