// A simulated controller served in-process on an ephemeral loopback port (and a
// pseudo-terminal when asked), with a program folder whose "MotionKit.ini" points MotionKit at
// it. Time-outs are short; simulated time moves only through Advance.
#pragma once

#include <memory>
#include <string>

#include "outside/motionkit/MotionKit.h"
#include "outside/motionkit/sim/SimController.h"
#include "outside/motionkit/sim/SimServer.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

namespace vltest {

class SimFixture {
public:
    explicit SimFixture(bool pty = false, bool udp = false) : folder_(std::vector<std::string>{}) {
        server_ = std::make_unique<mksim::SimServer>(sim);
        mksim::ServerOptions o;
        o.pty = pty;
        ok_ = server_->Open(o);
        const std::string ini = folder_ / "MotionKit.ini";
        vl::ini::WriteInt("Network", "Port", server_->Port(), ini);
        vl::ini::WriteString("Network", "Protocol", udp ? "udp" : "tcp", ini);
        vl::ini::WriteInt("Link", "TimeoutMs", 400, ini);  // generous for loaded test machines
        vl::ini::WriteInt("Link", "Retries", 2, ini);
        if (pty) {
            vl::ini::WriteString("Serial", "Port3", server_->PtyPath(), ini);
            vl::ini::WriteString("Serial", "AutoDevices", "/dev/vl-no-such-tty;" + server_->PtyPath(), ini);
        }
        server_->Start();
    }
    ~SimFixture() { server_->Stop(); }
    bool ok() const { return ok_; }
    int port() const { return server_->Port(); }
    const std::string& ptyPath() const { return server_->PtyPath(); }
    std::string folder() const { return folder_.path(); }
    std::string Ini() const { return folder_ / "MotionKit.ini"; }
    TempDir tmp;
    mksim::SimController sim;

private:
    ProgramFolder folder_;
    std::unique_ptr<mksim::SimServer> server_;
    bool ok_ = false;
};

// Closes the library's link when a test leaves, however it leaves.
struct LinkGuard {
    ~LinkGuard() { MK_Close(); }
};

}  // namespace vltest
