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

// How a start went with respect to the running instance.
enum class EStartRole {
    First,       // this process holds the instance lock: it runs the suite
    HandedOver,  // the running instance took the files; this process ends
    NoAnswer,    // an instance holds the lock but did not answer in time; this process ends
};

class CTavloApp {
public:
    explicit CTavloApp(InstanceNames names = InstanceNames::ForUser());
    ~CTavloApp();

    // The start-up. args: the program's arguments without the program name; cwd: the folder
    // relative paths are taken from. False when the process is to end (a running instance took
    // the files or holds the lock without answering, or the main frame could not be built).
    bool InitInstance(const std::vector<std::string>& args, const std::string& cwd);
    // The shutdown after the main frame has closed (nothing of it for a second instance). The
    // process's exit status: 1 when a running instance did not answer, else 0.
    int ExitInstance();

    // Takes the instance lock, or sends the files to the instance holding it. While the holder
    // does not listen yet (it is starting) the send is tried again, and when the holder ends
    // meanwhile this process takes the lock; a process that cannot take the lock never runs the
    // suite: after handoverTimeoutMs without an answer it says so and ends.
    EStartRole ForwardToRunningInstance(const std::vector<std::string>& args, const std::string& cwd);

    AppState& State() { return state_; }
    CMainFrame* Frame() const { return frame_.get(); }
    bool IsSecondInstance() const { return state_.secondInstance; }
    HandoverInbox* Inbox() const { return inbox_.get(); }
    // Timeout of a hand-over to a running instance.
    int handoverTimeoutMs = 30000;

private:
    // Names the files that stay unopened because the running instance does not answer.
    void SayNoAnswer(const std::vector<std::string>& files);

    InstanceNames names_;
    InstanceLock lock_;
    AppState state_;
    bool noAnswer_ = false;
    std::unique_ptr<HandoverInbox> inbox_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace shell
