// The factory plug-in PlantConfig (PlantConfig.so): the machine record SFactoryParam, its
// password-guarded dialog and its transfer to and from the controller. Slot order is binding.
#pragma once

#include "Language.h"
#include "ParamRecords.h"

class CDriverApi;
class CFaultBookApi;
class CLogApi;

// The cut-job callback the canvas hands to ShowFactoryDialog: (project path, job path, power in
// per cent) -> 0 or an error code; 2 when the project file does not exist.
using MakeCutJobProc = int (*)(const char* projectPath, const char* jobPath, double power);

enum EFACTORY_DLG_RESULT : int {
    FACTORY_DLG_OK = 0,
    FACTORY_DLG_NO_LANG = -1,
    FACTORY_DLG_NO_PSW_FILE = -2,
    FACTORY_DLG_PSW_CANCEL = -3,
};

class CPlantConfigApi {
public:
    virtual ~CPlantConfigApi() = default;  // 0
    // Stores the three pointers (any may be null). Returns 0.
    virtual int SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log) = 0;  // 1
    virtual int ShowFactoryDialog(SLanguage* lang, MakeCutJobProc makeCutJob) = 0;       // 2
    virtual int GetLaserCount() = 0;                                                     // 3
    // Copies the whole current machine record into out. Returns 0.
    virtual int GetFactoryParam(SFactoryParam* out) = 0;  // 4
    // Reads the record from the controller; the driver's result, 1005 without a driver.
    virtual int ReadFromDevice() = 0;  // 5
};
