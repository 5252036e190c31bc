// The plug-in's process-wide state and its interface object. Every controller call of the
// plug-in goes through LockedDriverCall: under the plug-in lock (recursive, so a task may call
// again from inside), with the device panel's polling held off around the call.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "interfaces/PlantConfigApi.h"

class CDriverApi;
class CFaultBookApi;
class CLogApi;

namespace plantconfig {

class CPlantConfigApp {
public:
    // Driver calls give this without a driver.
    static constexpr int kNoDriver = 1005;

    void SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log);
    CFaultBookApi* Errors() const { return errors_; }
    CLogApi* Log() const { return log_; }
    MakeCutJobProc CutJob() const { return makeCutJob_; }
    void SetCutJob(MakeCutJobProc p) { makeCutJob_ = p; }

    // Runs op on the driver: 1005 without one; otherwise EnablePolling(0), op, EnablePolling(1)
    // (also when op throws), op's result.
    int LockedDriverCall(const std::function<int(CDriverApi&)>& op);

    // Shows a result code through the error display (nothing without one).
    void ShowError(int code) const;
    // A failure line in the log (nothing without one).
    void LogError(const std::string& text, const char* source, int line) const;

private:
    std::recursive_mutex lock_;
    CDriverApi* driver_ = nullptr;
    CFaultBookApi* errors_ = nullptr;
    CLogApi* log_ = nullptr;
    MakeCutJobProc makeCutJob_ = nullptr;
};

// What the password gate and the factory dialog need from the windows; the Qt layer fills it,
// tests answer it.
class IPlantConfigUi {
public:
    virtual ~IPlantConfigUi() = default;
    // Runs the password dialog against the expected value. True when it ended with OK.
    virtual bool AskPassword(const std::string& expected) = 0;
    // Runs the factory dialog on the held record (which it updates on each commit).
    virtual void RunFactoryDialog(SFactoryParam& held) = 0;
};

// "<module folder>Data/FactoryPsw.ini"; the stored password is [PLANT_CONFIG] PSW.
std::string PasswordFilePath();

class CPlantConfigIns : public CPlantConfigApi {
public:
    // The record starts from the constructor defaults and is read from Data/FactoryParam.ini
    // over them when that file is there.
    CPlantConfigIns(CPlantConfigApp& app, IPlantConfigUi* ui);

    int SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log) override;
    int ShowFactoryDialog(SLanguage* lang, MakeCutJobProc makeCutJob) override;
    int GetLaserCount() override { return record_.laser.LASER_COUNT; }
    int GetFactoryParam(SFactoryParam* out) override;
    int ReadFromDevice() override;

    SFactoryParam& Record() { return record_; }

private:
    CPlantConfigApp& app_;
    IPlantConfigUi* ui_;
    SFactoryParam record_;
};

}  // namespace plantconfig
