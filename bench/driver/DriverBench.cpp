// Driver measurements: downloading a 20 MB job to the simulated controller over loopback TCP,
// and writing a job file of 1,000,000 segments. Prints one line per measurement.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "driver/ctrlbridge/Doubles.h"
#include "outside/motionkit/sim/SimController.h"
#include "outside/motionkit/sim/SimServer.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One group of 1000 paths of 1000 segments each.
Chains MillionSegments() {
    Chains c(0, 0, 1000, 1000);
    std::vector<std::vector<double>> paths;
    for (int p = 0; p < 1000; ++p) {
        std::vector<double> pl;
        pl.reserve(2002);
        for (int s = 0; s <= 1000; ++s) {
            pl.push_back(s * 0.5);
            pl.push_back(p + (s % 2) * 0.25);
        }
        paths.push_back(std::move(pl));
    }
    c.Group(0x0000FF, paths);
    return c;
}

}  // namespace

int main() {
    std::string dir =
        (std::filesystem::temp_directory_path() / ("vl-driver-bench-" + std::to_string(::getpid())))
            .string() +
        "/";
    vl::EnsureFolderTree(dir);
    vl::SetProgramFolder(dir);

    // Writing a job of 1,000,000 segments.
    FakeLayers layers;
    layers.Add(0x0000FF);
    Chains chains = MillionSegments();
    SUserParam user;
    CCtrlBridgeIns offline(NewMotionKitLibrary(), nullptr);
    const std::string big = dir + "million.hv";
    auto t0 = Clock::now();
    int rc = offline.WriteJobFileOffline(&layers, chains.get(), 1, &user, big.c_str());
    auto t1 = Clock::now();
    auto size = std::filesystem::file_size(big);
    std::printf("write job of 1000000 segments: %.3f s (%.1f MB, result %d)\n", Seconds(t0, t1), size / 1e6,
                rc);

    // A 20 MB job downloaded over loopback.
    mksim::SimController sim;
    mksim::SimServer server(sim);
    mksim::ServerOptions o;
    if (!server.Open(o)) {
        std::printf("simulator: %s\n", server.Error().c_str());
        return 1;
    }
    vl::ini::WriteInt("Network", "Port", server.Port(), dir + "MotionKit.ini");
    server.Start();
    std::vector<uint8_t> job(20 * 1000 * 1000);
    for (size_t i = 0; i < job.size(); ++i) job[i] = static_cast<uint8_t>(i * 131);
    const std::string twenty = dir + "twenty.hv";
    vl::WriteFileAtomic(twenty, job);
    CCtrlBridgeIns driver(NewMotionKitLibrary(), nullptr);
    driver.SetNetworkLink("127.0.0.1");
    t0 = Clock::now();
    rc = driver.DownloadJobFile(twenty.c_str());
    t1 = Clock::now();
    std::printf("download 20 MB over loopback in 1024-byte blocks: %.3f s, %.1f MB/s (result %d)\n",
                Seconds(t0, t1), 20.0 / Seconds(t0, t1), rc);
    server.Stop();
    vl::SetProgramFolder("");
    vl::DeleteFolderTree(dir);
    return rc == 0 ? 0 : 1;
}
