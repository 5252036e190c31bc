// The MachineHub plug-in: the device panel, its dialogs and the link poller.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <mutex>
#include <utility>

#include "DevicePanel.h"
#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "interfaces/DriverApi.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/MachineHubApi.h"
#include "platform/qt/HandOver.h"

namespace {

using namespace machinehub;

class CMachineHubIns : public CMachineHubApi {
public:
    CMachineHubIns() {
        host_.poller = &poller_;
        host_.owner = [this] {
            std::lock_guard g(lock_);
            return owner_;
        };
        host_.showError = [this](int code) {
            if (errors_) errors_->ShowError(code);
        };
        host_.settingsPath = GetModuleFolder() + "Data/MachineHub.ini";
    }
    ~CMachineHubIns() override {
        poller_.StopPolling();
        // The panel's code lives in this library: it goes before the library does.
        delete panel_.data();
    }

    int Init(CFaultBookApi* errors, CDriverApi* driver, CPlantConfigApi*, CAccountDeskApi*) override {
        errors_ = errors;
        poller_.SetDriver(driver);
        if (driver) {
            SLinkSettings s = ReadLinkSettings(host_.settingsPath);
            poller_.Call([&](CDriverApi& d) { return ApplyLinkSettings(d, s); });
        }
        return 0;
    }
    int SetUnit(int metric) override { return metric_ = metric; }
    HWND CreateDeviceDialog(HWND parent, int) override {
        if (!panel_ && qobject_cast<QApplication*>(QCoreApplication::instance()))
            panel_ = static_cast<QWidget*>(CreatePanel(parent, host_));
        return panel_.data();
    }
    int SetLanguage(SLanguage* lang) override {
        SetLangFile(lang, "MachineHub.ini");
        if (panel_) RetranslatePanel(panel_.data(), poller_.State());
        return 0;
    }
    int Start() override {
        // The reminders that count weeks are due whether or not a machine answers: one check now
        // (or as soon as a canvas is active), more as the machine's work time grows.
        OnUiThread([this] { CheckMaintenanceOnce(true); });
        poller_.Start(500, [this](SLinkState state) {
            // The canvas and the panel are told on the user-interface thread.
            OnUiThread([this, state] { Report(state); });
        });
        return 0;
    }
    int ShowLinkDialog() override { return RunLinkDialog(host_) ? 1 : 2; }
    int ShowUFileDialog() override {
        RunJobFileDialog(host_);
        return 0;
    }
    int ShowDocumentDialog() override {
        RunDocumentDialog(host_);
        return 0;
    }
    int SetActiveCanvas(CMachineHubOwner* owner) override {
        {
            std::lock_guard g(lock_);
            owner_ = owner;
        }
        // The check of the start waited for a canvas; it runs after the activation returns.
        if (owner && checkPending_) OnUiThread([this] { CheckMaintenanceOnce(false); });
        return 0;
    }

private:
    // Runs f on the user-interface thread, after the current call returns (at once without an
    // application object). Calls still queued when this object goes are dropped with uiContext_.
    template <class F>
    void OnUiThread(F f) {
        if (!QCoreApplication::instance()) {
            f();
            return;
        }
        vl::PostTo(&uiContext_, std::move(f));
    }

    void Report(SLinkState state) {
        if (panel_) ShowLinkState(panel_.data(), state);
        CMachineHubOwner* owner = host_.owner();
        if (owner) owner->OnLinkState(state.kind, state.online, 0);
        // The lens reminder counts the machine's work time: checked when the machine comes
        // online and whenever a job of it has ended.
        const bool cameOnline = state.online && !reported_.online;
        const bool jobEnded =
            reported_.machineKnown && reported_.running && state.machineKnown && !state.running;
        reported_ = state;
        if (cameOnline || jobEnded) CheckMaintenanceOnce(false);
    }

    // The active canvas's maintenance check (its tip is modal: a check asked for while one runs
    // is not started again). Without a canvas, orWait keeps it for the next canvas set active.
    void CheckMaintenanceOnce(bool orWait) {
        CMachineHubOwner* owner = host_.owner();
        if (!owner) {
            if (orWait) checkPending_ = true;
            return;
        }
        checkPending_ = false;
        if (checking_) return;
        checking_ = true;
        owner->CheckMaintenance();
        checking_ = false;
    }

    std::mutex lock_;
    CMachineHubOwner* owner_ = nullptr;
    // User-interface thread only.
    SLinkState reported_;
    bool checkPending_ = false;
    bool checking_ = false;
    CFaultBookApi* errors_ = nullptr;
    int metric_ = 1;
    CLinkPoller poller_;
    SPanelHost host_;
    QPointer<QWidget> panel_;
    QObject uiContext_;  // made on the user-interface thread with the plug-in object
};

}  // namespace

VL_PLUGIN_EXPORTS(CMachineHubIns, CMachineHubApi)
