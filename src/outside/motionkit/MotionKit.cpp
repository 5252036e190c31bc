// The library side of MotionKit: the link, the requests, the local parameter copy and the
// job-file writer.
#include "MotionKit.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "JobFile.h"
#include "Protocol.h"
#include "platform/ByteIO.h"
#include "platform/DynLib.h"
#include "platform/IniFile.h"

using namespace mk;

namespace {

// Link settings, read from MotionKit.ini in the program folder at each MK_Open; the defaults here
// stand when a key is missing.
struct Settings {
    int netPort = proto::kDefaultNetPort;
    bool udp = false;
    int timeoutMs = 1000;
    int retries = 3;
    int baud = 115200;
    std::string iniPath;
};

// The time-out is clamped to 10..60000 ms and the retries to 0..20, so a setting of 0 ms becomes
// 10. Only "udp" or "UDP" selects datagrams; any other protocol text, "Udp" included, keeps TCP.
// Baud is taken unchecked.
Settings ReadSettings() {
    Settings s;
    s.iniPath = vl::ProgramFolder() + "MotionKit.ini";
    s.netPort = vl::ini::GetInt("Network", "Port", proto::kDefaultNetPort, s.iniPath);
    std::string protocol = vl::ini::GetString("Network", "Protocol", "tcp", s.iniPath);
    s.udp = (protocol == "udp" || protocol == "UDP");
    s.timeoutMs = std::clamp(vl::ini::GetInt("Link", "TimeoutMs", 1000, s.iniPath), 10, 60000);
    s.retries = std::clamp(vl::ini::GetInt("Link", "Retries", 3, s.iniPath), 0, 20);
    s.baud = vl::ini::GetInt("Serial", "Baud", 115200, s.iniPath);
    return s;
}

using Clock = std::chrono::steady_clock;

// Each kWriteAt frame spends 4 payload bytes on the document offset, and the rest carry document
// bytes.
constexpr size_t kFrameData = proto::kMaxPayload - 4;  // a frame's bytes after its offset

// A document being streamed: blocks are written straight into the frame being built, and sent
// frames stay in flight, encoded, until the controller's cumulative acknowledgement covers them.
struct Stream {
    struct Out {
        uint32_t offset;             // of the frame's first byte in the document
        uint32_t size;               // document bytes in the frame
        std::vector<uint8_t> frame;  // the frame as sent
    };
    bool active = false;
    short error = MK_OK;            // the first failure; every later call of the download returns it
    uint32_t acked = 0;             // bytes the controller stored
    uint32_t sent = 0;              // bytes framed and sent
    std::vector<uint8_t> building;  // the next frame: header, offset, the bytes so far (or empty)
    // Frames sent and not yet wholly covered by acked, oldest first; the window keeps at most
    // kWindowFrames of them.
    std::deque<Out> flight;
    bool haveMark = false;
    uint16_t mark = 0;  // first sequence of the last resend: older gap refusals are stale
    int tries = 0;      // resends without progress
    // When acknowledgements last advanced or a resend began; Pump waits at most the time-out from
    // here before going back.
    Clock::time_point progress;
    // Document bytes per frame, chosen by StartStream for the kind of link.
    size_t frameBytes = kFrameData;
};

// At most this many frames are in flight before SendBuilt waits for an acknowledgement.
constexpr size_t kWindowFrames = 8;

// One state for the whole library, guarded by lock; each exported call holds it while it touches
// this state, so calls from several threads run one at a time.
struct Library {
    std::recursive_mutex lock;
    std::unique_ptr<proto::FdLink> link;
    Settings settings;
    // Starts at a random value at each hello and is raised before each use by requests and
    // streamed frames alike, so replies are matched by sequence across requests and resends.
    uint16_t seq = 0;
    uint32_t session = 0;
    bool serial = false;
    Stream stream;

    // Pages of one document read ahead by a kGetDocPages request; any other request drops them.
    struct PageCache {
        int index = 0;
        int first = 0;
        std::vector<std::vector<uint8_t>> pages;
        bool holdsLast = false;  // the last of them is the document's last page
        bool refused = false;    // the controller reads page by page only (until the next open)
    } pages;

    // Local parameter copy and the entries changed since it was last filled.
    std::map<int, double> machine;
    std::map<int, int> custom;
    std::set<int> dirtyMachine;
    std::set<int> dirtyCustom;

    job::Writer writer;
};

Library& Lib() {
    static Library* lib = new Library();  // never destroyed: callers may run during exit
    return *lib;
}

short FinishStream(Library& L);

// One request and its reply, with time-outs and retries. out receives the reply's data after
// its result. A document being streamed is completed first.
short Request(Library& L, uint16_t command, const std::vector<uint8_t>& payload, std::vector<uint8_t>* out,
              int timeoutMs = -1) {
    // Any request first completes a download in progress. A failure of that completion stays in
    // the stream's error for MK_WritePort and MK_FlushPort, not in this request's result.
    if (L.stream.active) FinishStream(L);
    if (command != proto::kGetDocPages) L.pages.pages.clear();
    if (!L.link) return MK_ERR_NOT_OPEN;
    proto::Frame req;
    req.kind = 0;
    req.seq = ++L.seq;
    req.command = command;
    req.payload = payload;
    // A positive timeoutMs overrides the configured wait for this request only, as the upgrade's
    // last step does.
    int wait = timeoutMs > 0 ? timeoutMs : L.settings.timeoutMs;
    // retries counts resends: with the default 3, a request is sent up to four times, each waiting
    // up to the time-out for its reply.
    for (int attempt = 0; attempt <= L.settings.retries; ++attempt) {
        // A send that fails on a link still usable uses up an attempt and is tried again; a broken
        // link ends the request at once.
        if (!L.link->SendFrame(req)) {
            if (L.link->Broken()) return MK_ERR_TIMEOUT;
            continue;
        }
        while (true) {
            auto rep = L.link->ReceiveFrame(wait);
            if (!rep) {
                if (L.link->Broken()) return MK_ERR_TIMEOUT;
                break;  // time-out: send again
            }
            // Replies of earlier sequences, and frames that are not replies to this command, are
            // skipped and the wait goes on.
            if (rep->kind != 1 || rep->seq != req.seq || rep->command != command) continue;  // stale
            if (rep->payload.size() < 2) return MK_ERR_PROTOCOL;
            uint16_t result;
            // The reply payload starts with the 16-bit result, which is returned as it is even
            // when not MK_OK; out still receives the data after it.
            std::memcpy(&result, rep->payload.data(), 2);
            if (out) out->assign(rep->payload.begin() + 2, rep->payload.end());
            return static_cast<short>(result);
        }
    }
    return MK_ERR_TIMEOUT;
}

// ---- streamed downloads ----

void Fail(Stream& S, short error) {
    // Only the first error sticks; later ones are dropped, so the caller sees what failed first.
    if (S.error == MK_OK) S.error = error;
}

void SendOut(Library& L, const Stream::Out& o) {
    // A send that fails on a link still usable is not an error: the frame stays in flight, and
    // GoBack sends it again when its acknowledgement does not come.
    if (!L.link->SendBytes(o.frame.data(), o.frame.size()) && L.link->Broken())
        Fail(L.stream, MK_ERR_TIMEOUT);
}

// Sends every frame in flight again, from the first byte not acknowledged.
void GoBack(Library& L) {
    Stream& S = L.stream;
    // tries counts resends since the last progress. With retries 3, the fourth go-back in a row
    // without new acknowledged bytes fails the download.
    if (++S.tries > L.settings.retries) {
        Fail(S, MK_ERR_TIMEOUT);
        return;
    }
    S.haveMark = true;
    // Every resent frame gets a fresh sequence starting at mark, so gap refusals answering the
    // older sends can be told apart and ignored.
    S.mark = static_cast<uint16_t>(L.seq + 1);
    // The deadline restarts, giving the resent frames a full time-out.
    S.progress = Clock::now();
    for (Stream::Out& o : S.flight) {
        proto::Restamp(o.frame, ++L.seq);
        SendOut(L, o);
        if (S.error != MK_OK) return;
    }
}

void OnAck(Library& L, const proto::Frame& rep) {
    Stream& S = L.stream;
    // Anything other than a kWriteAt reply, such as a late reply to an earlier request, is
    // ignored.
    if (rep.kind != 1 || rep.command != proto::kWriteAt) return;  // stale
    uint16_t result;
    uint32_t stored;
    // The reply holds the 16-bit result and a 32-bit count of document bytes the controller has
    // stored, counted from the start of the document.
    if (rep.payload.size() < 6) return Fail(S, MK_ERR_PROTOCOL);
    std::memcpy(&result, rep.payload.data(), 2);
    std::memcpy(&stored, rep.payload.data() + 2, 4);
    // The controller cannot have stored more than was sent; a count beyond that ends the download
    // with a protocol error.
    if (stored > S.sent) return Fail(S, MK_ERR_PROTOCOL);
    if (stored > S.acked) {
        S.acked = stored;
        // A frame is dropped once its last byte is covered: a frame at offset 0 of 2880 bytes goes
        // when stored reaches 2880.
        while (!S.flight.empty() && S.flight.front().offset + S.flight.front().size <= S.acked)
            S.flight.pop_front();
        S.progress = Clock::now();
        S.tries = 0;
    }
    if (result == proto::kResultGap) {
        // A gap refusal triggers a resend only if its sequence is at or after mark. The difference
        // is taken as a signed 16-bit value so it survives wrap-around: mark 65534 and seq 2 give
        // 4, a newer reply.
        if (!S.haveMark || static_cast<int16_t>(rep.seq - S.mark) >= 0) GoBack(L);
    } else if (result != MK_OK) {
        Fail(S, static_cast<short>(result));
    }
}

// Waits for acknowledgements until at most keep frames are in flight (up to waitMs when keep is
// not reached; 0 takes only what has arrived).
void Pump(Library& L, size_t keep, bool block) {
    // With block false and at most keep frames in flight, only replies that have already arrived
    // are taken, and Pump returns when none is waiting. Otherwise it waits until no more than keep
    // frames remain, going back whenever the time-out since progress passes.
    Stream& S = L.stream;
    while (S.error == MK_OK && !S.flight.empty()) {
        if (S.flight.size() <= keep && !block) {
            auto rep = L.link->ReceiveFrame(0);
            if (!rep) return;
            OnAck(L, *rep);
            continue;
        }
        if (S.flight.size() <= keep) return;
        const auto deadline = S.progress + std::chrono::milliseconds(L.settings.timeoutMs);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The wait is at least 1 ms, so a deadline already past still polls once before the
        // go-back below.
        auto rep = L.link->ReceiveFrame(static_cast<int>(std::max<int64_t>(left, 1)));
        if (rep) {
            OnAck(L, *rep);
        } else if (L.link->Broken()) {
            Fail(S, MK_ERR_TIMEOUT);
        } else if (Clock::now() >= deadline) {
            GoBack(L);  // the oldest frame or its acknowledgement was lost
        }
    }
}

// Document bytes in the frame being built.
size_t BuiltBytes(const Stream& S) {
    // An empty building means no frame is open, which StreamBytes takes as the cue to begin one.
    return S.building.empty() ? 0 : S.building.size() - 16;  // header and offset before them
}

// Seals the frame being built and sends it within the window.
void SendBuilt(Library& L) {
    Stream& S = L.stream;
    // Waiting until at most kWindowFrames - 1 frames are in flight leaves room for this one, so
    // the window never holds more than kWindowFrames.
    Pump(L, kWindowFrames - 1, true);
    if (S.error != MK_OK) return;
    const uint32_t n = static_cast<uint32_t>(BuiltBytes(S));
    // With nothing in flight, the time-out is counted from this send rather than from an older
    // acknowledgement.
    if (S.flight.empty()) S.progress = Clock::now();
    proto::SealFrame(S.building, ++L.seq);
    // The frame's offset is the count of bytes framed before it, S.sent, which is also the offset
    // StreamBytes wrote into its payload.
    S.flight.push_back({S.sent, n, std::move(S.building)});
    S.building = {};
    S.sent += n;
    SendOut(L, S.flight.back());
    // Replies already waiting are taken without blocking, keeping acked current between writes.
    if (S.error == MK_OK) Pump(L, kWindowFrames, false);  // take the replies that came
}

// Adds bytes to the stream, sending every frame they fill.
void StreamBytes(Library& L, const uint8_t* p, size_t count) {
    Stream& S = L.stream;
    while (count > 0 && S.error == MK_OK) {
        if (S.building.empty()) {
            S.building.reserve(16 + S.frameBytes + 4);
            // A new frame starts with the kWriteAt header and its document offset; space for a
            // full frame is reserved once.
            proto::BeginFrame(S.building, 0, proto::kWriteAt);
            proto::PutU32(S.building, S.sent);
        }
        const size_t n = std::min(count, S.frameBytes - BuiltBytes(S));
        S.building.insert(S.building.end(), p, p + n);
        p += n;
        count -= n;
        // A frame is sent only when full: with 2880-byte frames, writing 5000 bytes sends one
        // frame and leaves 2120 bytes building until the next write or MK_FlushPort.
        if (BuiltBytes(S) == S.frameBytes) SendBuilt(L);
    }
}

// Sends the frame being built, waits until the controller acknowledged every byte and completes the
// document.
short FinishStream(Library& L) {
    Stream& S = L.stream;
    // active is cleared first, so the kEndDownload request below does not re-enter FinishStream
    // through Request.
    S.active = false;
    if (S.error == MK_OK && !L.link) Fail(S, MK_ERR_NOT_OPEN);
    if (S.error == MK_OK && BuiltBytes(S) > 0) SendBuilt(L);
    // Waits until every frame is acknowledged, going back as often as retries allow.
    if (S.error == MK_OK) Pump(L, 0, true);
    if (S.error == MK_OK) {
        std::vector<uint8_t> b;
        // kEndDownload carries the total of document bytes sent.
        proto::PutU32(b, S.sent);
        short r = Request(L, proto::kEndDownload, b, nullptr);
        if (r != MK_OK) Fail(S, r);
    }
    // The frames are dropped whatever the outcome; the error stays until the next download,
    // MK_Open or MK_Close resets the stream.
    S.building.clear();
    S.flight.clear();
    return S.error;
}

void StartStream(Library& L) {
    Stream& S = L.stream;
    // Resets every count and the error of the previous download.
    S = Stream();
    S.active = true;
    // Over TCP, the default of kFrameData bytes per frame stays.
    if (L.serial) {
        // A frame takes at most a quarter of the time-out on the line.
        const double bytesPerMs = std::max(L.settings.baud, 1200) / 10.0 / 1000.0;
        S.frameBytes =
            std::clamp<size_t>(static_cast<size_t>(bytesPerMs * L.settings.timeoutMs / 4), 256, kFrameData);
    } else if (L.link && L.link->datagram()) {
        S.frameBytes = 32 * 1024;  // one datagram
    }
}

short Simple(uint16_t command, const std::vector<uint8_t>& payload = {},
             std::vector<uint8_t>* out = nullptr) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    return Request(L, command, payload, out);
}

std::vector<uint8_t> I32(int32_t v) {
    std::vector<uint8_t> b;
    proto::PutI32(b, v);
    return b;
}

// Reads doubles or ints from a reply; false when it is too short.
bool Take(const std::vector<uint8_t>& b, size_t at, double* v) {
    // Fields are copied in host byte order from the given offset; a reply shorter than the field
    // leaves *v unchanged.
    if (b.size() < at + 8) return false;
    std::memcpy(v, b.data() + at, 8);
    return true;
}
bool Take(const std::vector<uint8_t>& b, size_t at, int* v) {
    if (b.size() < at + 4) return false;
    int32_t t;
    std::memcpy(&t, b.data() + at, 4);
    *v = t;
    return true;
}

short GetDouble(uint16_t command, const std::vector<uint8_t>& payload, double* v) {
    // A null output is refused before any request is sent; a reply without the 8 bytes gives
    // MK_ERR_PROTOCOL.
    if (!v) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> out;
    short r = Simple(command, payload, &out);
    if (r != MK_OK) return r;
    return Take(out, 0, v) ? MK_OK : MK_ERR_PROTOCOL;
}

short GetInt(uint16_t command, const std::vector<uint8_t>& payload, int* v) {
    if (!v) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> out;
    short r = Simple(command, payload, &out);
    if (r != MK_OK) return r;
    return Take(out, 0, v) ? MK_OK : MK_ERR_PROTOCOL;
}

// ---- opening ----

bool Hello(Library& L, int timeoutMs) {
    // Each hello picks a new random session and a random starting sequence; the session goes to
    // the controller in the hello payload.
    std::random_device rd;
    L.session = rd();
    L.seq = static_cast<uint16_t>(rd());
    std::vector<uint8_t> b, out;
    proto::PutU32(b, L.session);
    return Request(L, proto::kHello, b, &out, timeoutMs) == MK_OK;
}

int ConnectTcp(const sockaddr_in& addr, int timeoutMs) {
    // The socket is non-blocking so that connect can be bounded by the time-out; it stays
    // non-blocking for the link.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (r != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // A poll that times out or fails leaves r non-zero, so the socket is closed; otherwise
        // SO_ERROR tells whether the connection was made.
        if (::poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            r = err == 0 ? 0 : -1;
        }
    }
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

short OpenNetwork(Library& L, const char* address) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(L.settings.netPort));
    // Only a dotted IPv4 address parses here; a host name gives MK_ERR_ARGUMENT.
    if (!address || ::inet_pton(AF_INET, address, &addr.sin_addr) != 1) return MK_ERR_ARGUMENT;
    if (L.settings.netPort <= 0 || L.settings.netPort > 65535) return MK_ERR_OPEN;
    int fd = -1;
    if (L.settings.udp) {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Connecting the datagram socket fixes its peer, so only that address's datagrams are
        // received.
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            fd = -1;
        }
    } else {
        fd = ConnectTcp(addr, L.settings.timeoutMs);
    }
    if (fd < 0) return MK_ERR_OPEN;
    L.link = std::make_unique<proto::FdLink>(fd, L.settings.udp);
    // The link counts as open only after the controller answers a hello; otherwise it is dropped
    // and MK_ERR_OPEN is returned.
    if (!Hello(L, L.settings.timeoutMs)) {
        L.link.reset();
        return MK_ERR_OPEN;
    }
    return MK_OK;
}

bool TrySerial(Library& L, const std::string& device, int helloTimeoutMs) {
    int fd = proto::OpenSerialDevice(device, L.settings.baud);
    if (fd < 0) return false;
    L.link = std::make_unique<proto::FdLink>(fd, false);
    int savedRetries = L.settings.retries;
    // During the scan of port 0, each device gets a single short hello with no resend; the
    // configured retries are put back afterwards.
    if (helloTimeoutMs > 0) L.settings.retries = 0;
    bool ok = Hello(L, helloTimeoutMs > 0 ? helloTimeoutMs : L.settings.timeoutMs);
    L.settings.retries = savedRetries;
    if (!ok) L.link.reset();
    return ok;
}

std::vector<std::string> AutoDevices(const Settings& s) {
    std::vector<std::string> out;
    // A ';'-separated list in [Serial] AutoDevices replaces the default scan. Empty items are
    // skipped, so "a;;b;" gives a and b.
    std::string list = vl::ini::GetString("Serial", "AutoDevices", "", s.iniPath);
    if (!list.empty()) {
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            std::string d = list.substr(start, end - start);
            if (!d.empty()) out.push_back(d);
            start = end + 1;
        }
        return out;
    }
    // Without that list, USB serial devices are tried, ttyUSB ones before ttyACM ones, each group
    // in the sorted order glob returns.
    for (const char* pattern : {"/dev/ttyUSB*", "/dev/ttyACM*"}) {
        glob_t g{};
        if (::glob(pattern, 0, nullptr, &g) == 0) {
            for (size_t i = 0; i < g.gl_pathc; ++i) out.push_back(g.gl_pathv[i]);
        }
        ::globfree(&g);
    }
    return out;
}

short OpenSerial(Library& L, int port) {
    if (port < 0) return MK_ERR_ARGUMENT;
    if (port > 0) {
        // Port n opens the device named by Port<n> in [Serial], else /dev/ttyUSB<n - 1>: port 3
        // opens /dev/ttyUSB2 by default.
        std::string def = "/dev/ttyUSB" + std::to_string(port - 1);
        std::string device =
            vl::ini::GetString("Serial", "Port" + std::to_string(port), def, L.settings.iniPath);
        return TrySerial(L, device, 0) ? MK_OK : MK_ERR_OPEN;
    }
    // Port 0: the first device that answers a hello.
    for (const std::string& d : AutoDevices(L.settings)) {
        // Each candidate waits at most 300 ms, or the time-out when that is shorter; the first
        // that answers keeps the link.
        if (TrySerial(L, d, std::min(L.settings.timeoutMs, 300))) return MK_OK;
    }
    return MK_ERR_OPEN;
}

// ---- parameters ----

short UploadTable(uint8_t table) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    std::vector<uint8_t> out;
    short r = Request(L, proto::kUploadParams, {table}, &out);
    if (r != MK_OK) return r;
    vl::ByteReader rd(out);
    proto::ParamTable t;
    if (!proto::ReadParamTable(rd, t)) return MK_ERR_PROTOCOL;
    // The copy of this table now mirrors the controller: nothing of it is pending any more.
    for (const auto& [id, v] : t.machine) {
        L.machine[id] = v;
        L.dirtyMachine.erase(id);
    }
    for (const auto& [id, v] : t.custom) {
        L.custom[id] = v;
        L.dirtyCustom.erase(id);
    }
    // Pending changes to entries of this table that the reply did not list are dropped too, so
    // after an upload every local change to the table is gone, downloaded or not.
    for (auto it = L.dirtyMachine.begin(); it != L.dirtyMachine.end();) {
        if (proto::IsUserMachineParam(*it) == (table == proto::kTableUser)) {
            it = L.dirtyMachine.erase(it);
        } else {
            ++it;
        }
    }
    // Custom parameters go with the user table only, and its upload discards all their pending
    // changes.
    if (table == proto::kTableUser) L.dirtyCustom.clear();
    return MK_OK;
}

short DownloadTable(uint8_t table) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    proto::ParamTable t;
    // Only entries changed since the last fill are sent; machine entries are split between the
    // tables by IsUserMachineParam.
    for (int id : L.dirtyMachine) {
        if (proto::IsUserMachineParam(id) == (table == proto::kTableUser))
            t.machine.emplace_back(id, L.machine[id]);
    }
    if (table == proto::kTableUser) {
        for (int id : L.dirtyCustom) t.custom.emplace_back(id, L.custom[id]);
    }
    std::vector<uint8_t> b{table};
    proto::PutParamTable(b, t);
    // Pending marks are cleared only after the controller accepted the table, so a failed download
    // can be repeated.
    short r = Request(L, proto::kDownloadParams, b, nullptr);
    if (r != MK_OK) return r;
    for (const auto& e : t.machine) L.dirtyMachine.erase(e.first);
    for (const auto& e : t.custom) L.dirtyCustom.erase(e.first);
    return MK_OK;
}

// An entry of the local parameter copy: read as it is, or changed and marked for the next download.
template <class T>
short GetCopied(std::map<int, T> Library::*table, int id, T* value) {
    if (!value) return MK_ERR_ARGUMENT;
    Library& L = Lib();
    std::lock_guard g(L.lock);
    auto it = (L.*table).find(id);
    // An id never filled by an upload nor set locally is refused with MK_ERR_ARGUMENT.
    if (it == (L.*table).end()) return MK_ERR_ARGUMENT;
    *value = it->second;
    return MK_OK;
}

template <class T>
short SetCopied(std::map<int, T> Library::*table, std::set<int> Library::*dirty, int id, T value) {
    // Any id is accepted; the entry exists from now on and is sent with the next download of its
    // table.
    Library& L = Lib();
    std::lock_guard g(L.lock);
    (L.*table)[id] = value;
    (L.*dirty).insert(id);
    return MK_OK;
}

// ---- job file ----

short JobPut(uint16_t tag, std::initializer_list<int32_t> ints = {},
             std::initializer_list<double> doubles = {}) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // Without an open job file, every record call fails with MK_ERR_FILE.
    if (!L.writer.IsOpen()) return MK_ERR_FILE;
    // A value no machine can take (not a number, beyond the machine, a pen speed that never
    // ends) is refused and the job stays as it was.
    job::Record rec;
    rec.tag = tag;
    std::copy_n(ints.begin(), std::min<size_t>(ints.size(), 4), rec.i);
    std::copy_n(doubles.begin(), std::min<size_t>(doubles.size(), 4), rec.d);
    // Checked here as well as in Put, so a bad value returns MK_ERR_ARGUMENT rather than the
    // MK_ERR_FILE that Put's plain false would give.
    if (job::RecordFault(rec, true)) return MK_ERR_ARGUMENT;
    return L.writer.Put(tag, ints, doubles) ? MK_OK : MK_ERR_FILE;
}

}  // namespace

// Exported for the tests and the preview: the library's own view of the link.
namespace mk {
VL_EXPORT bool IsLinkOpen() {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    return L.link != nullptr;
}
}  // namespace mk

extern "C" {

short MK_Open(int kind, int port, const char* address) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // Any link, download or page cache of an earlier open is dropped before the new one, and
    // settings are read afresh, so edits to MotionKit.ini apply at the next open.
    L.link.reset();
    L.stream = Stream();
    L.pages = Library::PageCache();
    L.serial = kind == 0;
    L.settings = ReadSettings();
    if (kind == 1) return OpenNetwork(L, address);
    if (kind == 0) return OpenSerial(L, port);
    // Kinds other than 0 and 1 are refused, with the earlier link already closed.
    return MK_ERR_ARGUMENT;
}

short MK_Close(void) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // The download in progress is discarded without kEndDownload.
    L.stream = Stream();
    L.pages = Library::PageCache();
    L.link.reset();
    return MK_OK;
}

short MK_GetMachineStauts(MK_STATUS* status) {
    if (!status) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> out;
    short r = Simple(proto::kGetStatus, {}, &out);
    if (r != MK_OK) return r;
    vl::ByteReader rd(out);
    // A short or malformed status reply gives MK_ERR_PROTOCOL.
    return proto::ReadStatus(rd, *status) ? MK_OK : MK_ERR_PROTOCOL;
}

short MK_GetAxisPos(int axis, double* pos) {
    return GetDouble(proto::kGetAxisPos, I32(axis), pos);
}

short MK_GetPositionPoint(double* x, double* y) {
    if (!x || !y) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> out;
    short r = Simple(proto::kGetPositionPoint, {}, &out);
    if (r != MK_OK) return r;
    double a, b;
    // The reply holds x at offset 0 and y at 8; x and y are written only when both are there.
    if (!Take(out, 0, &a) || !Take(out, 8, &b)) return MK_ERR_PROTOCOL;
    *x = a;
    *y = b;
    return MK_OK;
}

short MK_SetPositionPoint(double x, double y) {
    std::vector<uint8_t> b;
    proto::PutF64(b, x);
    proto::PutF64(b, y);
    return Simple(proto::kSetPositionPoint, b);
}

short MK_GetPanelVel(double* speed) {
    return GetDouble(proto::kGetPanelVel, {}, speed);
}

short MK_SetEngVel(double speed) {
    std::vector<uint8_t> b;
    proto::PutF64(b, speed);
    return Simple(proto::kSetEngVel, b);
}

short MK_AxisMove(int mode, double a, double b2, int flag) {
    std::vector<uint8_t> b;
    proto::PutI32(b, mode);
    proto::PutF64(b, a);
    proto::PutF64(b, b2);
    proto::PutI32(b, flag);
    return Simple(proto::kAxisMove, b);
}

short MK_HomeXY(void) {
    return Simple(proto::kHomeXY);
}
short MK_FocusZ(void) {
    return Simple(proto::kFocusZ);
}
short MK_KeyDown(int key) {
    return Simple(proto::kKeyDown, I32(key));
}
short MK_KeyUp(int key) {
    return Simple(proto::kKeyUp, I32(key));
}

static short SetPower(uint16_t command, double p1, double p2, int apply) {
    std::vector<uint8_t> b;
    proto::PutF64(b, p1);
    proto::PutF64(b, p2);
    // Both power values and apply go in one request, shared by the minimum and maximum commands.
    proto::PutI32(b, apply);
    return Simple(command, b);
}
short MK_ExSetMinPower(double p1, double p2, int apply) {
    return SetPower(proto::kSetMinPower, p1, p2, apply);
}
short MK_ExSetMaxPower(double p1, double p2, int apply) {
    return SetPower(proto::kSetMaxPower, p1, p2, apply);
}

short MK_StrtSelDocument(int index) {
    return Simple(proto::kStartDocument, I32(index));
}
short MK_PauseProcess(void) {
    return Simple(proto::kPause);
}
short MK_RestoreProcess(void) {
    return Simple(proto::kRestore);
}
short MK_StopProcess(void) {
    return Simple(proto::kStop);
}

// ---- job file ----

short MK_StrtWFile(const char* path) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // A job file still open is closed without an end record; a null path does only that and
    // returns MK_OK.
    L.writer.Abandon();
    if (!path) return MK_OK;
    return L.writer.Open(path) ? MK_OK : MK_ERR_FILE;
}

short MK_wSetRefPointMode(int mode) {
    return JobPut(job::kTagRefPointMode, {mode});
}
short MK_wSetAbsProcess(void) {
    return JobPut(job::kTagAbsProcess);
}
short MK_wStrtProcess(void) {
    return JobPut(job::kTagStrtProcess);
}
short MK_wSetFeedRepeat(int repeat, double feed) {
    return JobPut(job::kTagFeedRepeat, {repeat}, {feed});
}
short MK_wSetProcessTopLeft(double x, double y) {
    return JobPut(job::kTagProcessTopLeft, {}, {x, y});
}
short MK_wSetProcessBottomRight(double x, double y) {
    return JobPut(job::kTagProcessBottomRight, {}, {x, y});
}
short MK_wPListVel(int pen, double speed) {
    return JobPut(job::kTagPListVel, {pen}, {speed});
}
short MK_wPListFreq(int pen, int laser, double f) {
    return JobPut(job::kTagPListFreq, {pen, laser}, {f});
}
short MK_wPListMinP(int pen, int laser, double p) {
    return JobPut(job::kTagPListMinP, {pen, laser}, {p});
}
short MK_wPListMaxP(int pen, int laser, double p) {
    return JobPut(job::kTagPListMaxP, {pen, laser}, {p});
}
short MK_wPListColor(int pen, unsigned int color) {
    // The colour travels as the bit pattern of an int32 in the 'u' field.
    return JobPut(job::kTagPListColor, {pen, static_cast<int32_t>(color)});
}
short MK_wPListMaxLayer(int lastPen) {
    return JobPut(job::kTagPListMaxLayer, {lastPen});
}
short MK_wArrayStrt(int mode) {
    return JobPut(job::kTagArrayStrt, {mode});
}
short MK_wArrayMinPoint(double x, double y) {
    return JobPut(job::kTagArrayMinPoint, {}, {x, y});
}
short MK_wArrayMaxPoint(double x, double y) {
    return JobPut(job::kTagArrayMaxPoint, {}, {x, y});
}
short MK_wArrayAdd(double x, double y) {
    return JobPut(job::kTagArrayAdd, {}, {x, y});
}
short MK_wArrayMirror(int a, int b, int c, int d) {
    return JobPut(job::kTagArrayMirror, {a, b, c, d});
}
short MK_wArrayRepeat(int columns, int rows, double dx, double dy) {
    return JobPut(job::kTagArrayRepeat, {columns, rows}, {dx, dy});
}
short MK_wArrayEnd(void) {
    return JobPut(job::kTagArrayEnd);
}
short MK_wSetWorkMode(int mode) {
    return JobPut(job::kTagWorkMode, {mode});
}
short MK_wSetLayerNum(int pen) {
    return JobPut(job::kTagLayerNum, {pen});
}
short MK_wSetLayerDevice(int device) {
    return JobPut(job::kTagLayerDevice, {device});
}
short MK_wSetLayerBlower(int blower) {
    return JobPut(job::kTagLayerBlower, {blower});
}
short MK_wEnLaserTube(int l1, int l2) {
    return JobPut(job::kTagEnLaserTube, {l1, l2});
}
short MK_wLaserOn2(double delay) {
    return JobPut(job::kTagLaserOn2, {}, {delay});
}
short MK_wLaserOff2(double delay) {
    return JobPut(job::kTagLaserOff2, {}, {delay});
}
short MK_wMoveTo(double x, double y) {
    return JobPut(job::kTagMoveTo, {}, {x, y});
}
short MK_wLineTo(double x, double y) {
    return JobPut(job::kTagLineTo, {}, {x, y});
}

short MK_wSetFileEnd(void) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // Finish writes the end record with the count and CRC and closes the file. It also gives
    // MK_ERR_FILE when any earlier write failed.
    if (!L.writer.IsOpen()) return MK_ERR_FILE;
    return L.writer.Finish() ? MK_OK : MK_ERR_FILE;
}

// ---- documents ----

short MK_StrtDownFile(const char* name) {
    if (!name) return MK_ERR_ARGUMENT;
    size_t n = std::strlen(name);
    // The name must be shorter than MK_NAME_SIZE; it is sent as a 16-bit length and its bytes,
    // with no terminator.
    if (n >= MK_NAME_SIZE) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> b;
    proto::PutU16(b, static_cast<uint16_t>(n));
    proto::PutBytes(b, name, n);
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // Request completes any download still in progress before starting this one.
    short r = Request(L, proto::kStartDownload, b, nullptr);
    // The stream is reset whatever the reply. When the start is refused, it stays inactive, so
    // later MK_WritePort calls take the kWriteData path.
    L.stream = Stream();
    if (r == MK_OK) StartStream(L);
    return r;
}

short MK_WritePort(const void* bytes, int count) {
    if (count < 0 || (count > 0 && !bytes)) return MK_ERR_ARGUMENT;
    Library& L = Lib();
    std::lock_guard g(L.lock);
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    Stream& S = L.stream;
    // A download that has failed keeps returning its first error.
    if (S.error != MK_OK) return S.error;
    if (S.active) {
        if (!L.link) return MK_ERR_NOT_OPEN;
        StreamBytes(L, p, static_cast<size_t>(count));
        return S.error;
    }
    size_t left = static_cast<size_t>(count);
    // Without a streamed download, bytes go as plain kWriteData requests of at most kMaxPayload
    // each, each awaiting its reply; a count of 0 still sends one empty request.
    do {
        size_t n = std::min<size_t>(left, proto::kMaxPayload);
        std::vector<uint8_t> b(p, p + n);
        short r = Request(L, proto::kWriteData, b, nullptr);
        if (r != MK_OK) return r;
        p += n;
        left -= n;
    } while (left > 0);
    return MK_OK;
}

short MK_FlushPort(void) {
    Library& L = Lib();
    std::lock_guard g(L.lock);
    // With no download in progress, this returns the error of the last download, MK_OK when there
    // was none.
    if (!L.stream.active) return L.stream.error;
    return FinishStream(L);
}

short MK_GetTotalDocNum(int* count) {
    return GetInt(proto::kGetDocCount, {}, count);
}
short MK_GetCurFileIdx(int* index) {
    return GetInt(proto::kGetCurrentDoc, {}, index);
}
short MK_SetCurFileIdx(int index) {
    return Simple(proto::kSetCurrentDoc, I32(index));
}

short MK_GetDocumentName(int index, char* name) {
    if (!name) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> out;
    short r = Simple(proto::kGetDocName, I32(index), &out);
    if (r != MK_OK) return r;
    // At most MK_NAME_SIZE - 1 bytes are copied and a terminator always follows, so name must hold
    // MK_NAME_SIZE bytes.
    size_t n = std::min<size_t>(out.size(), MK_NAME_SIZE - 1);
    if (n) std::memcpy(name, out.data(), n);
    name[n] = 0;
    return MK_OK;
}

short MK_GetDocumentTime(int index, int* ms) {
    return GetInt(proto::kGetDocTime, I32(index), ms);
}
short MK_DeleteDocument(int index) {
    return Simple(proto::kDeleteDoc, I32(index));
}
short MK_CalDocumentTime(int index) {
    return Simple(proto::kCalcDocTime, I32(index));
}
short MK_GetDocumentPageNum(int index, int* pages) {
    return GetInt(proto::kGetDocPageCount, I32(index), pages);
}

namespace {

// Pages one kGetDocPages request asks for: what a reply holds, and on a serial line no more
// than a quarter of the time-out carries (as the frames of a download).
int PagesPerRequest(const Library& L) {
    // On serial lines, the same quarter-time-out budget as a download frame applies. The page
    // count is bytes / (4 + MK_PAGE_SIZE), each page costing its 4-byte length, clamped to
    // 1..kPagesPerReply.
    size_t bytes = proto::kMaxPayload;
    if (L.serial) {
        const double bytesPerMs = std::max(L.settings.baud, 1200) / 10.0 / 1000.0;
        bytes = static_cast<size_t>(bytesPerMs * L.settings.timeoutMs / 4);
    } else if (L.link && L.link->datagram()) {
        bytes = 32 * 1024;
    }
    return static_cast<int>(std::clamp<size_t>(bytes / (4 + MK_PAGE_SIZE), 1, proto::kPagesPerReply));
}

// Reads pages from page on into the cache: MK_OK, the controller's refusal (the caller then asks
// for the page alone) or MK_ERR_PROTOCOL for a reply that does not hold what it says.
short ReadAhead(Library& L, int index, int page) {
    Library::PageCache& c = L.pages;
    std::vector<uint8_t> b, out;
    proto::PutI32(b, index);
    proto::PutI32(b, page);
    proto::PutI32(b, PagesPerRequest(L));
    const short r = Request(L, proto::kGetDocPages, b, &out);
    // MK_LAST_PAGE is a success here: it marks the last page of the batch as the document's last.
    if (r != MK_OK && r != MK_LAST_PAGE) return r;
    vl::ByteReader in(out.data(), out.size());
    uint32_t n = 0;
    std::vector<std::vector<uint8_t>> pages;
    // The reply is a 32-bit count of 1 to kPagesPerReply, then, for each page, a 32-bit length of
    // at most MK_PAGE_SIZE and its bytes.
    bool good = in.ReadU32(n) && n >= 1 && n <= proto::kPagesPerReply;
    for (uint32_t k = 0; good && k < n; ++k) {
        uint32_t len = 0;
        good = in.ReadU32(len) && len <= MK_PAGE_SIZE && len <= in.Remaining();
        if (!good) break;
        const uint8_t* p = out.data() + in.Position();
        pages.emplace_back(p, p + len);
        in.Skip(len);
    }
    // Bytes left over after the last page, like a length past the data, make the whole reply a
    // protocol error, and the cache is left as it was.
    if (!good || in.Remaining() != 0) return MK_ERR_PROTOCOL;
    c.index = index;
    c.first = page;
    c.pages = std::move(pages);
    c.holdsLast = r == MK_LAST_PAGE;
    return MK_OK;
}

}  // namespace

short MK_GetDocumentPageData(int index, int page, void* buffer, int* length) {
    if (!buffer || !length) return MK_ERR_ARGUMENT;
    Library& L = Lib();
    std::lock_guard g(L.lock);
    Library::PageCache& c = L.pages;
    // A page is cached when the batch is of this document and covers it: first 10 with 4 pages
    // covers pages 10 to 13.
    const auto cached = [&] {
        return !c.pages.empty() && c.index == index && page >= c.first &&
               page - c.first < static_cast<int>(c.pages.size());
    };
    short batch = MK_OK;
    // A batch is asked for only on a miss, while the controller has not refused batches, for a
    // non-negative page and an open link.
    if (!cached() && !c.refused && page >= 0 && L.link) {
        batch = ReadAhead(L, index, page);
        // A malformed batch reply is returned at once; any other refusal falls through to the
        // page-by-page request.
        if (batch == MK_ERR_PROTOCOL) return batch;
    }
    if (cached()) {
        const std::vector<uint8_t>& p = c.pages[static_cast<size_t>(page - c.first)];
        // buffer must hold MK_PAGE_SIZE bytes, the most a page can have.
        if (!p.empty()) std::memcpy(buffer, p.data(), p.size());
        *length = static_cast<int>(p.size());
        // MK_LAST_PAGE is returned only for the final page of a batch that holds the document's
        // last page.
        return c.holdsLast && page - c.first + 1 == static_cast<int>(c.pages.size()) ? MK_LAST_PAGE : MK_OK;
    }
    // Page by page: a controller without kGetDocPages, or the exact answer for a page it refused.
    std::vector<uint8_t> b;
    proto::PutI32(b, index);
    proto::PutI32(b, page);
    std::vector<uint8_t> out;
    short r = Request(L, proto::kGetDocPage, b, &out);
    // Any reply other than MK_OK or MK_LAST_PAGE, a refused page included, is returned as it is.
    if (r != MK_OK && r != MK_LAST_PAGE) return r;
    // The page was there, so a refused batch is a command the controller does not know.
    if (batch == MK_ERR_ARGUMENT) c.refused = true;
    // A page longer than MK_PAGE_SIZE is refused before anything is copied.
    if (out.size() > MK_PAGE_SIZE) return MK_ERR_PROTOCOL;
    if (!out.empty()) std::memcpy(buffer, out.data(), out.size());
    *length = static_cast<int>(out.size());
    return r;
}

// ---- parameters ----

short MK_GetMachinePara(int id, double* value) {
    // Reads the local copy only; no request is sent.
    return GetCopied(&Library::machine, id, value);
}

// Changes the local copy only; the controller sees it at the next MK_DownloadVendorPara or
// MK_DownloadUserPara.
short MK_SetMachinePara(int id, double value) {
    return SetCopied(&Library::machine, &Library::dirtyMachine, id, value);
}

short MK_GetCustomPara(int id, int* value) {
    return GetCopied(&Library::custom, id, value);
}

short MK_SetCustomPara(int id, int value) {
    return SetCopied(&Library::custom, &Library::dirtyCustom, id, value);
}

short MK_UploadVendorPara(void) {
    return UploadTable(proto::kTableVendor);
}
short MK_UploadUserPara(void) {
    return UploadTable(proto::kTableUser);
}
short MK_DownloadVendorPara(void) {
    return DownloadTable(proto::kTableVendor);
}
short MK_DownloadUserPara(void) {
    return DownloadTable(proto::kTableUser);
}

// ---- counters and firmware ----

short MK_GetManiboardVer(char* version) {
    if (!version) return MK_ERR_ARGUMENT;
    std::vector<uint8_t> out;
    short r = Simple(proto::kGetVersion, {}, &out);
    if (r != MK_OK) return r;
    // As with document names: at most MK_VERSION_SIZE - 1 bytes, and always a terminator.
    size_t n = std::min<size_t>(out.size(), MK_VERSION_SIZE - 1);
    if (n) std::memcpy(version, out.data(), n);
    version[n] = 0;
    return MK_OK;
}

short MK_GetTotalWorkTime(int* s) {
    return GetInt(proto::kGetCounter, I32(proto::kCounterWorkTime), s);
}
short MK_GetTotalLaserWorkTime(int* s) {
    return GetInt(proto::kGetCounter, I32(proto::kCounterLaserTime), s);
}
short MK_GetTotalWorkLength(int axis, int* mm) {
    // Axis 1 reads the X length counter and 2 the Y one; any other axis is refused without a
    // request.
    if (axis != 1 && axis != 2) return MK_ERR_ARGUMENT;
    return GetInt(proto::kGetCounter,
                  I32(axis == 1 ? int{proto::kCounterLengthX} : int{proto::kCounterLengthY}), mm);
}

static short SetCounter(int counter, int value) {
    std::vector<uint8_t> b;
    proto::PutI32(b, counter);
    proto::PutI32(b, value);
    return Simple(proto::kSetCounter, b);
}
short MK_SetTotalWorkTime(int s) {
    return SetCounter(proto::kCounterWorkTime, s);
}
short MK_SetTotalOpenTime(int s) {
    return SetCounter(proto::kCounterOpenTime, s);
}
short MK_SetTotalLaserWorkTime(int s) {
    return SetCounter(proto::kCounterLaserTime, s);
}
short MK_SetTotalWorkLength(int axis, int mm) {
    if (axis != 1 && axis != 2) return MK_ERR_ARGUMENT;
    return SetCounter(axis == 1 ? int{proto::kCounterLengthX} : int{proto::kCounterLengthY}, mm);
}

short MK_GetFlashSpace(int* kib) {
    return GetInt(proto::kGetFlashSpace, {}, kib);
}

short MK_Upgrade(const char* firmwareFile) {
    if (!firmwareFile) return MK_ERR_ARGUMENT;
    FILE* f = std::fopen(firmwareFile, "rb");
    if (!f) return MK_ERR_FILE;
    // The size, found by seeking to the end, goes with kUpgradeBegin; an ftell failure gives
    // MK_ERR_FILE and nothing is sent.
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    Library& L = Lib();
    std::lock_guard g(L.lock);
    short r = size < 0 ? short{MK_ERR_FILE}
                       : Request(L, proto::kUpgradeBegin, I32(static_cast<int32_t>(size)), nullptr);
    // The firmware follows in 16 KiB blocks, one request each, stopping at the first refusal or
    // when fread returns nothing.
    std::vector<uint8_t> block(16 * 1024);
    while (r == MK_OK) {
        size_t n = std::fread(block.data(), 1, block.size(), f);
        if (n == 0) break;
        r = Request(L, proto::kUpgradeData,
                    std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(n)), nullptr);
    }
    std::fclose(f);
    // The file is closed before the result is checked, so an error path does not leave it open.
    if (r != MK_OK) return r;
    // The controller checks the header and flashes: allow it longer than a plain request.
    return Request(L, proto::kUpgradeEnd, {}, nullptr, std::max(L.settings.timeoutMs, 5000));
}

}  // extern "C"
