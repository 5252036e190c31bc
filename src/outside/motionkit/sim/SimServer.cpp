/*
 * Serves a SimController over three links polled by one loop: a TCP listener taking one connection
 * at a time, a UDP socket on the same port, and a pseudo-terminal. Open sets up the endpoints,
 * Start runs Loop on its own thread (Run uses the caller's), and Stop ends and joins it. Each poll
 * round advances the controller's simulated time by the wall time passed times timeScale, and
 * saves its state after a quiet second. With a latency or rate set, TCP requests wait in due_
 * until their reply falls due and RunDue answers them; UDP and terminal requests are answered at
 * once.
 */
#include "SimServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace proto = mk::proto;

namespace mksim {

SimServer::SimServer(SimController& controller) : c_(controller) {}

// Stop joins the loop thread first, so no descriptor is closed while Loop may still poll or write
// it.
SimServer::~SimServer() {
    Stop();
    for (int fd : {listenFd_, udpFd_, connFd_, ptyMaster_, ptySlaveHold_}) {
        if (fd >= 0) ::close(fd);
    }
}

bool SimServer::Open(const ServerOptions& options) {
    opt_ = options;
    if (opt_.network) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        if (::inet_pton(AF_INET, opt_.address.c_str(), &addr.sin_addr) != 1) {
            error_ = "not an IPv4 address: " + opt_.address;
            return false;
        }
        // TCP and UDP share one port number; an ephemeral TCP port is tried for UDP too.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Reset on every attempt, because getsockname below overwrote addr with the port
            // chosen last time.
            addr.sin_port = htons(static_cast<uint16_t>(opt_.port));
            listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            int one = 1;
            ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
                ::listen(listenFd_, 4) != 0) {
                error_ = std::string("cannot listen: ") + std::strerror(errno);
                ::close(listenFd_);
                listenFd_ = -1;
                return false;
            }
            // getsockname gives the port actually bound, so UDP binds the same number and port_
            // reports it.
            socklen_t len = sizeof addr;
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
            port_ = ntohs(addr.sin_port);
            udpFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            if (::bind(udpFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) break;
            ::close(udpFd_);
            udpFd_ = -1;
            ::close(listenFd_);
            listenFd_ = -1;
            if (opt_.port != 0) {
                error_ = "the UDP port is taken";
                return false;
            }
        }
        if (listenFd_ < 0) {
            error_ = "no free port for TCP and UDP";
            return false;
        }
    }
    if (opt_.pty) {
        ptyMaster_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (ptyMaster_ < 0 || ::grantpt(ptyMaster_) != 0 || ::unlockpt(ptyMaster_) != 0) {
            error_ = "no pseudo-terminal";
            return false;
        }
        char name[128];
        if (::ptsname_r(ptyMaster_, name, sizeof name) != 0) {
            error_ = "no pseudo-terminal name";
            return false;
        }
        ptyPath_ = name;
        // Holding the slave open keeps the master from hanging up between links.
        ptySlaveHold_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (ptySlaveHold_ >= 0) proto::MakeRaw(ptySlaveHold_, 115200);
        proto::MakeRaw(ptyMaster_, 115200);
    }
    return true;
}

void SimServer::Start() {
    stop_ = false;
    // Loop reads stop_ by reference, so Stop setting it ends the loop after the current poll
    // round.
    thread_ = std::thread([this] { Loop(stop_); });
}

void SimServer::Run(const std::atomic<bool>& stop) {
    Loop(stop);
}

void SimServer::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

namespace {
// Writes until the whole buffer is out; on EINTR or EAGAIN it waits up to 100 ms for the
// descriptor to be writable and retries, while any other error or a zero-byte write returns false.
bool WriteAll(int fd, const std::vector<uint8_t>& b) {
    size_t off = 0;
    while (off < b.size()) {
        ssize_t n = ::write(fd, b.data() + off, b.size() - off);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (n <= 0) return false;
        off += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

// No reply means failure only when the controller dropped the link; a reply lost by a fault keeps
// the connection open. False makes the caller close it.
bool SimServer::Answer(int fd, const proto::FrameView& request) {
    auto reply = c_.HandleFrame(request);
    if (!reply) return !c_.LinkDropped();
    return WriteAll(fd, proto::EncodeFrame(*reply));
}

// Reads what the stream has, answers every complete request (or queues it when the link is
// delayed); closeIt when the peer is gone or the controller drops the link.
void SimServer::ServeStream(int& fd, proto::FrameReader& reader, bool& closeIt, bool delayed) {
    // Up to 256 KiB go directly into the reader's free space; Commit makes them part of its
    // frames. EINTR or EAGAIN means nothing to read now, 0 means the peer closed.
    constexpr size_t kRead = 256 * 1024;
    ssize_t n = ::read(fd, reader.Space(kRead), kRead);  // straight into the reader
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        closeIt = true;
        return;
    }
    reader.Commit(static_cast<size_t>(n));
    // Frames are handled where they lie in the reader's buffer; only a delayed one is copied.
    while (auto f = reader.NextView()) {
        // linkFree_ is when the link is next idle: never left in the past, it grows by each
        // frame's time on the wire at opt_.rate, and latencyMs comes on top. A frame of 500 bytes
        // with overhead at rate 1000 takes 0.5 s, so with 20 ms latency it is due 520 ms after the
        // link was free. The payload is copied because the view points into the reader's buffer.
        if (delayed) {
            const auto now = Clock::now();
            if (linkFree_ < now) linkFree_ = now;
            if (opt_.rate > 0) {
                const double s = (f->size + proto::kFrameOverhead) / opt_.rate;
                linkFree_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
            }
            const auto at = linkFree_ + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double, std::milli>(opt_.latencyMs));
            due_.emplace_back(at,
                              proto::Frame{f->kind, f->seq, f->command, {f->payload, f->payload + f->size}});
            continue;
        }
        if (!Answer(fd, *f)) {
            closeIt = true;
            return;
        }
    }
}

// Answers queued frames whose time has come; returns the milliseconds until the next one, or -1
// when the queue is empty or the connection failed (the queue is then cleared). linkFree_ only
// grows, so the queue is in time order and checking the front is enough.
int SimServer::RunDue(bool& closeIt) {
    while (!due_.empty()) {
        const auto now = Clock::now();
        if (due_.front().first > now) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(due_.front().first - now).count();
            return static_cast<int>(std::max<int64_t>(ms, 0));
        }
        const proto::Frame f = std::move(due_.front().second);
        due_.pop_front();
        if (connFd_ < 0 || !Answer(connFd_, proto::FrameView{f.kind, f.seq, f.command, f.payload.data(),
                                                             f.payload.size()})) {
            closeIt = true;
            due_.clear();
            return -1;
        }
    }
    return -1;
}

void SimServer::Loop(const std::atomic<bool>& stop) {
    auto last = Clock::now();
    auto lastActivity = last;
    proto::FrameReader connReader, ptyReader;
    // Sized to hold the largest frame in one datagram.
    std::vector<uint8_t> dgram(proto::kMaxPayload + proto::kFrameOverhead);
    while (!stop) {
        std::vector<pollfd> fds;
        // While a connection is open the listener is not polled, so another client waits in the
        // backlog until it closes.
        if (connFd_ >= 0)
            fds.push_back({connFd_, POLLIN, 0});
        else if (listenFd_ >= 0)
            fds.push_back({listenFd_, POLLIN, 0});
        if (udpFd_ >= 0) fds.push_back({udpFd_, POLLIN, 0});
        if (ptyMaster_ >= 0) fds.push_back({ptyMaster_, POLLIN, 0});
        // The 20 ms wait bounds how long Stop and time advance wait; a reply due sooner shortens
        // it.
        int wait = 20;
        if (!due_.empty()) {
            bool closeIt = false;
            int next = RunDue(closeIt);
            // continue rebuilds fds, which still names the closed descriptor.
            if (closeIt && connFd_ >= 0) {
                ::close(connFd_);
                connFd_ = -1;
                connReader.Clear();
                continue;
            }
            if (next >= 0) wait = std::min(wait, next);
        }
        int pr = ::poll(fds.data(), fds.size(), wait);
        auto now = Clock::now();
        // A timeScale of 0 or less freezes simulated time; 20 ms of wall time at timeScale 2
        // advances 40 ms.
        if (opt_.timeScale > 0) {
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            c_.Advance(ms * opt_.timeScale);
        }
        last = now;
        // Timeout or poll error: the state is saved only after a second with no activity, and at
        // most once per quiet second.
        if (pr <= 0) {
            if (now - lastActivity > std::chrono::seconds(1)) {
                c_.SaveIfChanged();
                lastActivity = now;
            }
            continue;
        }
        lastActivity = now;
        for (const pollfd& p : fds) {
            // POLLHUP and POLLERR are handled as reads, so the failing read closes the connection.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (p.fd == listenFd_) {
                int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    int one = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    connFd_ = fd;
                    connReader.Clear();
                }
            } else if (p.fd == connFd_) {
                bool closeIt = false;
                ServeStream(connFd_, connReader, closeIt, opt_.latencyMs > 0 || opt_.rate > 0);
                // Replies queued earlier that are already due are sent right after the new frames
                // are read.
                if (!closeIt) RunDue(closeIt);
                if (closeIt) {
                    ::close(connFd_);
                    connFd_ = -1;
                    connReader.Clear();
                    // Queued requests of the closed connection are discarded.
                    due_.clear();
                }
            } else if (p.fd == udpFd_) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                ssize_t n = ::recvfrom(udpFd_, dgram.data(), dgram.size(), 0,
                                       reinterpret_cast<sockaddr*>(&from), &len);
                // Each datagram is one frame; an undecodable one is ignored and the reply goes
                // back to the sender's address.
                if (n <= 0) continue;
                auto f = proto::DecodeDatagram(dgram.data(), static_cast<size_t>(n));
                if (!f) continue;
                auto reply = c_.HandleFrame(*f);
                if (!reply) continue;
                std::vector<uint8_t> b = proto::EncodeFrame(*reply);
                ::sendto(udpFd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            } else if (p.fd == ptyMaster_) {
                bool closeIt = false;
                ServeStream(ptyMaster_, ptyReader, closeIt, false);
                if (closeIt) ptyReader.Clear();  // the line stays; a new link starts afresh
            }
        }
    }
    // A final save keeps changes made since the last quiet second.
    c_.SaveIfChanged();
}

}  // namespace mksim
