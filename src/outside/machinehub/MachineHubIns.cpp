// The MachineHub plug-in: the device panel, its dialogs and the link poller.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <mutex>

#include "DevicePanel.h"
#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "interfaces/DriverApi.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/MachineHubApi.h"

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
        poller_.Start(500, [this](SLinkState state) {
            // The canvas and the panel are told on the user-interface thread.
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) {
                Report(state);
                return;
            }
            QMetaObject::invokeMethod(
                app, [this, state] { Report(state); }, Qt::QueuedConnection);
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
        std::lock_guard g(lock_);
        owner_ = owner;
        return 0;
    }

private:
    void Report(SLinkState state) {
        if (panel_) ShowLinkState(panel_.data(), state);
        CMachineHubOwner* owner = host_.owner();
        if (owner) owner->OnLinkState(state.kind, state.online, 0);
    }

    std::mutex lock_;
    CMachineHubOwner* owner_ = nullptr;
    CFaultBookApi* errors_ = nullptr;
    int metric_ = 1;
    CLinkPoller poller_;
    SPanelHost host_;
    QPointer<QWidget> panel_;
};

}  // namespace

VL_PLUGIN_EXPORTS(CMachineHubIns, CMachineHubApi)
