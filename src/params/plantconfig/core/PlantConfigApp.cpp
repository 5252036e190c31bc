/*
 * Holds the plug-in's shared state and its interface object. CPlantConfigApp keeps the device
 * interfaces and runs each driver call under its lock. CPlantConfigIns keeps the working factory
 * record and loads it from the default file when constructed. It gates the factory dialog behind
 * the installation's password, writes the record back after the dialog, and refreshes it from the
 * controller through the app's locked call.
 */
#include "params/plantconfig/core/PlantConfigApp.h"

#include "common/LangText.h"
#include "common/Utils.h"
#include "interfaces/DriverApi.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/LogApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "params/plantconfig/core/FactoryParamFile.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace plantconfig {

void CPlantConfigApp::SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log) {
    // Only the driver is set under the lock; a driver call already running keeps the driver it
    // started with until it returns.
    log_ = log;
    errors_ = errors;
    std::lock_guard g(lock_);
    driver_ = driver;
}

int CPlantConfigApp::LockedDriverCall(const std::function<int(CDriverApi&)>& op) {
    std::lock_guard g(lock_);
    if (!driver_) return kNoDriver;
    driver_->EnablePolling(0);
    // The polling comes back however op ends: one that throws fails its task, not the panel.
    struct SPollingBack {
        CDriverApi* driver;
        ~SPollingBack() { driver->EnablePolling(1); }
    } back{driver_};
    return op(*driver_);
}

void CPlantConfigApp::ShowError(int code) const {
    if (errors_) errors_->ShowError(code);
}

void CPlantConfigApp::LogError(const std::string& text, const char* source, int line) const {
    if (log_) log_->WriteError(text.c_str(), source, line);
}

std::string PasswordFilePath() {
    return GetModuleFolder() + "Data/FactoryPsw.ini";
}

CPlantConfigIns::CPlantConfigIns(CPlantConfigApp& app, IPlantConfigUi* ui) : app_(app), ui_(ui) {
    // The result is ignored: a missing or wrongly flagged file leaves the record at its
    // constructor defaults.
    ReadFactoryParamFile(record_, std::string());
}

int CPlantConfigIns::SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log) {
    app_.SetDevice(driver, errors, log);
    return 0;
}

int CPlantConfigIns::ShowFactoryDialog(SLanguage* lang, MakeCutJobProc makeCutJob) {
    if (!lang) return FACTORY_DLG_NO_LANG;
    // The language file is set before any message, so the password-file notice uses the chosen
    // language.
    SetLangFile(lang, "PlantConfig.ini");
    app_.SetCutJob(makeCutJob);
    // The password is the installation's setting; an installation without one opens nothing
    // (an empty password would let anyone in).
    const std::string pswFile = PasswordFilePath();
    const std::string expected =
        vl::FileExists(pswFile) ? vl::ini::GetString("PLANT_CONFIG", "PSW", "", pswFile, 64) : std::string();
    if (expected.empty()) {
        NoticeBoxRun(LangText("MSG", "MSG_NO_PSW_FILE", "未找到厂家密码文件，请与供应商联系!").c_str(), 0);
        return FACTORY_DLG_NO_PSW_FILE;
    }
    if (!ui_ || !ui_->AskPassword(expected)) return FACTORY_DLG_PSW_CANCEL;
    // The record is written back after every dialog that passed the password, whether it changed
    // or not.
    ui_->RunFactoryDialog(record_);
    WriteFactoryParamFile(record_, std::string());
    return FACTORY_DLG_OK;
}

int CPlantConfigIns::GetFactoryParam(SFactoryParam* out) {
    if (out) *out = record_;
    return 0;
}

int CPlantConfigIns::ReadFromDevice() {
    return app_.LockedDriverCall([this](CDriverApi& d) { return d.ReadFactoryParams(&record_); });
}

}  // namespace plantconfig
