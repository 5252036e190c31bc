// The device panel's link poller: asks the driver for the link state on a thread of its own and
// reports every change through a callback (called on the poller's thread; the panel hands it to
// its user-interface thread). Driver calls that are not polls go through Call, which holds the
// poller off for their duration.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CDriverApi;

namespace machinehub {

// The link and, while it is online, the machine behind it.
struct SLinkState {
    int kind = -1;
    int online = 0;
    bool machineKnown = false;  // the machine's state below was read
    int running = 0;
    int paused = 0;
    int progress = 0;     // per mille of the running job done
    double x = 0, y = 0;  // head position, mm
    int limits = 0;       // edges of the work area that stopped the last jog (SMachineState)
    // How the last job seen running ended, until the next one starts: 0 none (or one runs), 1
    // finished, 2 stopped from the panel; and how long it ran, seconds (from the poll that first
    // saw it running to the one that saw it end).
    int jobEnd = 0;
    int jobSeconds = 0;
    bool operator==(const SLinkState& o) const = default;
};
enum : int { JOB_END_NONE = 0, JOB_END_FINISHED = 1, JOB_END_STOPPED = 2 };

class CLinkPoller {
public:
    using Report = std::function<void(SLinkState)>;
    CLinkPoller() = default;
    ~CLinkPoller();
    void SetDriver(CDriverApi* driver);
    // Starts the thread (one poll every periodMs); a second Start does nothing.
    void Start(int periodMs, Report report);
    void StopPolling();
    // One poll now (the thread's step, or right after an operation changed the machine): the
    // link, then the machine's state while online; true when the state changed and was reported.
    bool PollOnce();
    // Runs f(driver) with polling held off; 1005 without a driver.
    int Call(const std::function<int(CDriverApi&)>& f);
    SLinkState State() const;
    // The running job was stopped from the panel: its end is told as a stop, not as finished.
    void NoteStopRequested();
    // Seconds on a steady clock, for the jobs' times (a test sets its own).
    std::function<double()> clock;

private:
    void Loop(int periodMs);
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stop_ = false;
    CDriverApi* driver_ = nullptr;
    SLinkState state_;
    Report report_;
    double jobStart_ = 0;  // clock() when the running job was first seen
    bool stopAsked_ = false;
};

// Link settings of the panel ("Data/MachineHub.ini" [LINK]): kind 0 serial, 1 network.
struct SLinkSettings {
    int kind = 1;
    int serialPort = 1;
    // The simulated controller that `make run` starts on this machine; a real controller's
    // address is set in the link dialog.
    std::string address = "127.0.0.1";
};
SLinkSettings ReadLinkSettings(const std::string& path);
bool WriteLinkSettings(const SLinkSettings& s, const std::string& path);
// Hands the settings to the driver: the serial port or the network address (checked as a
// dotted IPv4 address or a host name of letters, digits, '-' and '.').
int ApplyLinkSettings(CDriverApi& driver, const SLinkSettings& s);
bool IsValidAddress(const std::string& address);
// The device a serial port number opens, as the controller library takes it: "Port<n>" of the
// [Serial] section of its settings file (motionKitIni), else /dev/ttyUSB<n - 1>.
std::string SerialDeviceOf(int port, const std::string& motionKitIni);

}  // namespace machinehub
