// Serves a SimController on loopback TCP and UDP (one port number for both) and, when asked,
// on a pseudo-terminal whose slave side MotionKit opens as a serial line. One link is served
// at a time; further TCP connections wait until the current one closes.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>

#include "SimController.h"

namespace mksim {

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port (see Port())
    bool network = true;
    bool pty = false;      // also serve a pseudo-terminal (see PtyPath())
    double timeScale = 0;  // simulated ms per real ms; 0: time moves only through Advance
    // A network played on the TCP link: each request is handled latencyMs after it arrived, and
    // requests arrive no faster than rate bytes per second (0: no limit).
    double latencyMs = 0;
    double rate = 0;
};

class SimServer {
public:
    explicit SimServer(SimController& controller);
    ~SimServer();

    // Binds and listens; false with Error() on failure.
    bool Open(const ServerOptions& options);
    int Port() const { return port_; }
    const std::string& PtyPath() const { return ptyPath_; }
    const std::string& Error() const { return error_; }

    // Serves on a thread of its own until Stop; or in the caller's thread until stop is set.
    void Start();
    void Run(const std::atomic<bool>& stop);
    void Stop();

private:
    void Loop(const std::atomic<bool>& stop);
    void ServeStream(int& fd, mk::proto::FrameReader& reader, bool& closeIt, bool delayed);
    // Answers one request on a stream; false when the link is to be closed.
    bool Answer(int fd, const mk::proto::FrameView& request);
    // Handles the delayed requests that are due; the time to the next one, ms (-1: none).
    int RunDue(bool& closeIt);

    SimController& c_;
    ServerOptions opt_;
    int listenFd_ = -1, udpFd_ = -1, connFd_ = -1, ptyMaster_ = -1, ptySlaveHold_ = -1;
    int port_ = 0;
    std::string ptyPath_;
    std::string error_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    using Clock = std::chrono::steady_clock;
    std::deque<std::pair<Clock::time_point, mk::proto::Frame>> due_;
    Clock::time_point linkFree_{};
};

}  // namespace mksim
