// MotionKitSim: the simulated controller as a program.
//   MotionKitSim [--listen ADDRESS] [--port N] [--state FOLDER] [--pty] [--no-network]
//                [--time-scale X] [--latency-ms MS] [--rate BYTES_PER_S] [--fail-reply N]
//                [--drop-after N] [--endless-job]
// --latency-ms and --rate play a network on the TCP link: each request is handled that many ms
// after it arrived, and requests arrive no faster than that many bytes per second.
// The port defaults to [Network] Port of "MotionKit.ini" in the program folder (47811 when
// absent); --port 0 takes a free port. The address must be a loopback address unless
// --allow-remote is given. The bound port and the pseudo-terminal are printed on stdout as
// "port <n>" and "pty <path>".
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SimController.h"
#include "SimServer.h"
#include "outside/motionkit/Protocol.h"
#include "platform/DynLib.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: MotionKitSim [--listen ADDRESS] [--port N] [--state FOLDER] [--pty] [--no-network]\n"
        "                    [--time-scale X] [--latency-ms MS] [--rate BYTES_PER_S] [--fail-reply N]\n"
        "                    [--drop-after N] [--endless-job]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    mksim::ServerOptions opt;
    opt.timeScale = 1.0;
    opt.port =
        vl::ini::GetInt("Network", "Port", mk::proto::kDefaultNetPort, vl::ProgramFolder() + "MotionKit.ini");
    std::string state;
    int failReply = 0, dropAfter = -1;
    bool endless = false, allowRemote = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--listen" && value(&v))
            opt.address = v;
        else if (a == "--port" && value(&v))
            opt.port = std::atoi(v.c_str());
        else if (a == "--state" && value(&v))
            state = v;
        else if (a == "--pty")
            opt.pty = true;
        else if (a == "--no-network")
            opt.network = false;
        else if (a == "--allow-remote")
            allowRemote = true;
        else if (a == "--time-scale" && value(&v))
            opt.timeScale = vl::ParseDouble(v).value_or(1.0);
        else if (a == "--latency-ms" && value(&v))
            opt.latencyMs = std::max(0.0, vl::ParseDouble(v).value_or(0.0));
        else if (a == "--rate" && value(&v))
            opt.rate = std::max(0.0, vl::ParseDouble(v).value_or(0.0));
        else if (a == "--fail-reply" && value(&v))
            failReply = std::atoi(v.c_str());
        else if (a == "--drop-after" && value(&v))
            dropAfter = std::atoi(v.c_str());
        else if (a == "--endless-job")
            endless = true;
        else
            return Usage();
    }
    if (opt.port < 0 || opt.port > 65535) return Usage();
    if (opt.network && !allowRemote && opt.address.rfind("127.", 0) != 0) {
        std::fprintf(stderr, "MotionKitSim: %s is not a loopback address (use --allow-remote)\n",
                     opt.address.c_str());
        return 2;
    }
    mksim::SimController controller(state);
    if (failReply > 0) controller.FailNthReply(failReply);
    if (dropAfter >= 0) controller.DropLinkAfter(dropAfter);
    controller.SetEndlessJobs(endless);
    mksim::SimServer server(controller);
    if (!server.Open(opt)) {
        std::fprintf(stderr, "MotionKitSim: %s\n", server.Error().c_str());
        return 1;
    }
    if (opt.network) std::printf("port %d\n", server.Port());
    if (opt.pty) std::printf("pty %s\n", server.PtyPath().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    server.Run(g_stop);
    return 0;
}
