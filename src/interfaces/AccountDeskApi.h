// The AccountDesk component (AccountDesk.so): the user settings SUserParam and their dialog.
// Slot order is binding.
#pragma once

#include "Language.h"
#include "ParamRecords.h"

class CDriverApi;
class CFaultBookApi;
class CLogApi;

// The sweep-test callback the canvas hands to ShowUserDialog: (project path, job path, speed in
// mm/s, power in per cent) -> 0 or an error code; 2 when the project file does not exist.
using MakeSweepJobProc = int (*)(const char* projectPath, const char* jobPath, double speed, double power);

class CAccountDeskApi {
public:
    virtual ~CAccountDeskApi() = default;  // 0
    // Stores the three pointers (any may be null). Returns 0.
    virtual int SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log) = 0;  // 1
    // The modal user-settings dialog; the settings are kept when it ends with OK.
    virtual int ShowUserDialog(SLanguage* lang, MakeSweepJobProc makeSweepJob) = 0;  // 2
    // Overwrites out with the current user settings. Returns 0.
    virtual int GetUserParam(SUserParam* out) = 0;  // 3
};
