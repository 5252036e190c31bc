/*
 * CLinkPoller runs a background thread that calls PollOnce once per period. PollOnce reads the
 * link status and machine state from the driver, works out when a job starts and ends, and calls
 * the report callback only when the state changed. Call runs each user-interface driver operation
 * with the driver's own polling switched off. lock_ guards the driver pointer, the stop flag, the
 * stored state, the callback and the job timing; driver calls run outside it. The rest of the file
 * reads and writes the link settings in an ini "LINK" section.
 */
#include "LinkPoller.h"

#include <chrono>

#include "interfaces/DriverApi.h"
#include "platform/SettingsTable.h"

namespace machinehub {

CLinkPoller::~CLinkPoller() {
    StopPolling();
}

void CLinkPoller::SetDriver(CDriverApi* driver) {
    std::lock_guard g(lock_);
    driver_ = driver;
}

void CLinkPoller::Start(int periodMs, Report report) {
    std::lock_guard g(lock_);
    // A second Start while the thread runs is ignored, and the first period and callback stay in
    // force.
    if (thread_.joinable()) return;
    report_ = std::move(report);
    stop_ = false;
    thread_ = std::thread([this, periodMs] { Loop(periodMs); });
}

void CLinkPoller::StopPolling() {
    {
        std::lock_guard g(lock_);
        // stop_ is set under the lock so that the waiting thread cannot miss the notify; join then
        // waits for any PollOnce in progress.
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CLinkPoller::Loop(int periodMs) {
    std::unique_lock lk(lock_);
    while (!stop_) {
        // Unlocked because PollOnce takes lock_ itself, and the slow driver calls must not block
        // SetDriver or State.
        lk.unlock();
        PollOnce();
        lk.lock();
        // Wakes at once when StopPolling sets stop_, without waiting out the period.
        wake_.wait_for(lk, std::chrono::milliseconds(periodMs), [this] { return stop_; });
    }
}

bool CLinkPoller::PollOnce() {
    CDriverApi* driver;
    {
        std::lock_guard g(lock_);
        driver = driver_;
    }
    if (!driver) return false;
    SLinkState now;
    SMachinePos pos{};
    // 0: polling is held off by an operation; the state is left as it was.
    if (driver->PollLinkStatus(&now.kind, &now.online, &pos) == 0) return false;
    SMachineState machine{};
    if (now.online && driver->ReadMachineState(&machine) == 0) {
        now.machineKnown = true;
        now.running = machine.nRunning ? 1 : 0;
        now.paused = machine.nPaused ? 1 : 0;
        now.progress = machine.nProgress;
        now.x = machine.dX;
        now.y = machine.dY;
        now.limits = machine.nLimits;
    }
    Report report;
    {
        std::lock_guard g(lock_);
        // A set clock member replaces the steady clock; either way t is in seconds.
        const double t =
            clock
                ? clock()
                : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        // An idle-to-running change starts the job timer and clears any earlier stop request.
        if (now.machineKnown && now.running && !(state_.machineKnown && state_.running)) {
            jobStart_ = t;  // a job starts: what ended before is no longer news
            stopAsked_ = false;
        } else if (now.machineKnown && !now.running && state_.machineKnown && state_.running) {
            // The job ended between two polls: finished (the last progress read may be 96 %)
            // unless the panel stopped it.
            now.jobEnd = stopAsked_ ? JOB_END_STOPPED : JOB_END_FINISHED;
            // Rounded to the nearest second: 12.6 s gives 13.
            now.jobSeconds = static_cast<int>(t - jobStart_ + 0.5);
            // A finished job shows 1000, that is 100.0%.
            now.progress = now.jobEnd == JOB_END_FINISHED ? 1000 : state_.progress;  // where it stood
        } else if (now.machineKnown && !now.running && state_.machineKnown && state_.jobEnd != JOB_END_NONE) {
            now.jobEnd = state_.jobEnd;  // told until the next job starts
            now.jobSeconds = state_.jobSeconds;
            now.progress = state_.progress;
        }
        // The callback is copied under the lock and called outside it, so it may call State().
        if (now == state_) return false;
        state_ = now;
        report = report_;
    }
    if (report) report(now);
    return true;
}

int CLinkPoller::Call(const std::function<int(CDriverApi&)>& f) {
    CDriverApi* driver;
    {
        std::lock_guard g(lock_);
        driver = driver_;
    }
    if (!driver) return DRIVER_ERR_FAILED;
    // The driver's own polling is held off for the whole operation and switched on again whatever
    // f returns.
    driver->EnablePolling(0);
    int rc = f(*driver);
    driver->EnablePolling(1);
    return rc;
}

void CLinkPoller::NoteStopRequested() {
    std::lock_guard g(lock_);
    stopAsked_ = true;
}

SLinkState CLinkPoller::State() const {
    std::lock_guard g(lock_);
    return state_;
}

namespace {
// The link dialog's keys, in the order they are written.
constexpr vl::settings::SKey<SLinkSettings> kLinkKeys[] = {
    vl::settings::Int<&SLinkSettings::kind>("KIND"),
    vl::settings::Int<&SLinkSettings::serialPort>("SERIAL_PORT"),
    vl::settings::Text<&SLinkSettings::address>("ADDRESS"),
};

vl::settings::CPlace LinkPlace(const std::string& path) {
    return vl::settings::CPlace::IniSection(path, "LINK");
}
}  // namespace

SLinkSettings ReadLinkSettings(const std::string& path) {
    SLinkSettings s;
    vl::settings::Read(LinkPlace(path), s, kLinkKeys);
    // Any nonzero stored kind becomes 1, network.
    s.kind = s.kind == 0 ? 0 : 1;
    // A bad stored address is replaced by the default's.
    if (!IsValidAddress(s.address)) s.address = SLinkSettings().address;
    return s;
}

bool WriteLinkSettings(const SLinkSettings& s, const std::string& path) {
    return vl::settings::Write(LinkPlace(path), s, kLinkKeys);
}

bool IsValidAddress(const std::string& address) {
    if (address.empty() || address.size() > 253) return false;
    for (char c : address) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return address.front() != '-' && address.front() != '.';
}

std::string SerialDeviceOf(int port, const std::string& motionKitIni) {
    // Port 1 falls back to /dev/ttyUSB0 unless the ini's [Serial] section has a "Port1" key.
    const std::string fallback = "/dev/ttyUSB" + std::to_string(port - 1);
    return vl::ini::GetString("Serial", "Port" + std::to_string(port), fallback, motionKitIni);
}

int ApplyLinkSettings(CDriverApi& driver, const SLinkSettings& s) {
    if (s.kind == 0) {
        // Ports outside 1 to 255 are refused; a valid port returns 0 once it is set.
        if (s.serialPort <= 0 || s.serialPort > 255) return DRIVER_ERR_FAILED;
        driver.SetSerialPortLink(static_cast<unsigned short>(s.serialPort));
        return 0;
    }
    if (!IsValidAddress(s.address)) return DRIVER_ERR_FAILED;
    return driver.SetNetworkLink(s.address.c_str());
}

}  // namespace machinehub
