// Driver measurements: writing a job file of 1,000,000 segments, and downloading a 20 MB job to
// the simulated controller over loopback TCP, as it is and with the simulator playing a network
// of 1 ms latency and 12.5 MB/s. Each download is compared with its peer in the same run,
// alternating, the stored bytes checked equal first: a raw TCP copy of the same bytes over
// loopback, and the time the link rate allows. Prints RATIO <row> <measured> <goal>.
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// The same bytes copied over a loopback TCP connection into a buffer on the other side; the
// seconds it took, or a negative number when the copy differs.
double RawTcpCopy(const std::vector<uint8_t>& bytes) {
    int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(lfd, 1) != 0 || ::getsockname(lfd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    std::vector<uint8_t> got;
    got.reserve(bytes.size());
    std::thread reader([&] {
        int fd = ::accept4(lfd, nullptr, nullptr, SOCK_CLOEXEC);
        std::vector<uint8_t> buf(64 * 1024);
        while (fd >= 0) {
            ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n <= 0) break;
            got.insert(got.end(), buf.begin(), buf.begin() + n);
        }
        if (fd >= 0) ::close(fd);
    });
    auto t0 = Clock::now();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    for (size_t off = 0; ok && off < bytes.size();) {
        ssize_t n =
            ::send(fd, bytes.data() + off, std::min<size_t>(64 * 1024, bytes.size() - off), MSG_NOSIGNAL);
        if (n <= 0) ok = false;
        off += n > 0 ? static_cast<size_t>(n) : 0;
    }
    ::close(fd);
    reader.join();
    auto t1 = Clock::now();
    ::close(lfd);
    return ok && got == bytes ? Seconds(t0, t1) : -1;
}

struct DownloadRun {
    double seconds = -1;  // negative: the download failed or stored other bytes
};

// A 20 MB download by the driver to a simulator served with the given options.
DownloadRun Download(const std::string& dir, const std::string& path, const std::vector<uint8_t>& job,
                     const mksim::ServerOptions& o) {
    mksim::SimController sim;
    mksim::SimServer server(sim);
    if (!server.Open(o)) {
        std::printf("simulator: %s\n", server.Error().c_str());
        return {};
    }
    vl::ini::WriteInt("Network", "Port", server.Port(), dir + "MotionKit.ini");
    server.Start();
    CCtrlBridgeIns driver(NewMotionKitLibrary(), [](int) {});
    driver.SetNetworkLink("127.0.0.1");
    auto t0 = Clock::now();
    int rc = driver.DownloadJobFile(path.c_str());
    auto t1 = Clock::now();
    server.Stop();
    auto docs = sim.Documents();
    if (rc != 0 || docs.size() != 1 || docs[0].bytes != job) {
        std::printf("download failed (result %d) or stored other bytes\n", rc);
        return {};
    }
    return {Seconds(t0, t1)};
}

}  // namespace

int main() {
    // Freed memory stays with the process, so the raw copy and the simulator both write into
    // memory already in use: first touches of fresh pages cost far more on this kind of virtual
    // machine than the bytes do, and they would fall on one side or the other by chance.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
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

    std::vector<uint8_t> job(20 * 1000 * 1000);
    for (size_t i = 0; i < job.size(); ++i) job[i] = static_cast<uint8_t>(i * 131);
    const std::string twenty = dir + "twenty.hv";
    vl::WriteFileAtomic(twenty, job);
    bool ok = rc == 0;

    // Loopback: the download against a raw TCP copy of the same bytes, alternating; the best of
    // five of each.
    double ours = 1e9, raw = 1e9;
    for (int round = 0; round < 5; ++round) {
        double r = RawTcpCopy(job);
        DownloadRun d = Download(dir, twenty, job, mksim::ServerOptions{});
        if (r < 0 || d.seconds < 0) {
            ok = false;
            break;
        }
        raw = std::min(raw, r);
        ours = std::min(ours, d.seconds);
    }
    std::printf("download 20 MB over loopback: %.3f s (%.1f MB/s); raw TCP copy %.3f s (%.1f MB/s)\n", ours,
                20.0 / ours, raw, 20.0 / raw);
    std::printf("RATIO download-loopback %.2f >=0.3\n", ok ? raw / ours : 0.0);

    // A network of 1 ms latency and 12.5 MB/s played by the simulator: against the link rate.
    mksim::ServerOptions net;
    net.latencyMs = 1;
    net.rate = 12.5e6;
    const double linkSeconds = job.size() / net.rate;
    double slow = 1e9;
    for (int round = 0; ok && round < 2; ++round) {
        DownloadRun d = Download(dir, twenty, job, net);
        if (d.seconds < 0) {
            ok = false;
            break;
        }
        slow = std::min(slow, d.seconds);
    }
    std::printf("download 20 MB at 1 ms and 12.5 MB/s: %.3f s (%.2f MB/s); the link allows %.3f s\n", slow,
                20.0 / slow, linkSeconds);
    std::printf("RATIO download-1ms %.2f >=0.8\n", ok ? linkSeconds / slow : 0.0);

    vl::SetProgramFolder("");
    vl::DeleteFolderTree(dir);
    return ok ? 0 : 1;
}
