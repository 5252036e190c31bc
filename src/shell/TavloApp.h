// CTavloApp: the application object. One instance per user: a later start hands its files to the
// running one and ends. Holds the state the other parts reach (AppState) and the main frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "InstanceChannel.h"
#include "shell/core/AppState.h"

namespace shell {

class CMainFrame;

class CTavloApp {
public:
    explicit CTavloApp(InstanceNames names = InstanceNames::ForUser());
    ~CTavloApp();

    // The start-up. args: the program's arguments without the program name; cwd: the folder
    // relative paths are taken from. False when the process is to end (a running instance took
    // the files, or the main frame could not be built).
    bool InitInstance(const std::vector<std::string>& args, const std::string& cwd);
    // The shutdown after the main frame has closed (nothing of it for a second instance).
    int ExitInstance();

    // Sends the files to a running instance. True when one answered (this process then ends);
    // false when no instance holds the lock or none answers.
    bool ForwardToRunningInstance(const std::vector<std::string>& args, const std::string& cwd);

    AppState& State() { return state_; }
    CMainFrame* Frame() const { return frame_.get(); }
    bool IsSecondInstance() const { return state_.secondInstance; }
    // Timeout of a hand-over to a running instance.
    int handoverTimeoutMs = 30000;

private:
    InstanceNames names_;
    InstanceLock lock_;
    AppState state_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace shell
