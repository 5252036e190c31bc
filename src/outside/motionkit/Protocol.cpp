/*
 * Holds both ends of the controller link: frame building (EncodeFrame, or BeginFrame then
 * SealFrame, with Restamp for a resend), the CRC every frame carries, the payload writers and the
 * shared status and parameter records, and the descriptor transport. On the send side
 * FdLink::SendBytes writes an encoded frame; on the receive side FdLink::ReceiveFrame reads
 * straight into its FrameReader's buffer (streams) or into one datagram buffer, and
 * FrameReader::NextView hunts for sync bytes and checks the length, kind and CRC before handing a
 * frame out. Each CRC goes through Crc, which folds with carry-less multiplication when the
 * processor has it and otherwise uses zlib. Each FdLink owns its reader state; the processor check
 * is cached process-wide.
 */
#include "Protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/ByteIO.h"

namespace mk::proto {

// Only these ids belong to the user table; every other machine parameter id returns false.
bool IsUserMachineParam(int id) {
    switch (id) {
        case 0x1002:
        case 0x1008:
        case 0x1009:
        case 0x100A:
        case 0x1108:
        case 0x1400:
        case 0x1501:
        case 0x1502:
        case 0x1506:
        case 0x1507:
            return true;
        default:
            return false;
    }
}

// The Put helpers append the value's in-memory bytes, so the little-endian wire order holds on
// little-endian hosts.
void PutI32(std::vector<uint8_t>& b, int32_t v) {
    PutBytes(b, &v, 4);
}
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
    PutBytes(b, &v, 4);
}
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
    PutBytes(b, &v, 2);
}
void PutF64(std::vector<uint8_t>& b, double v) {
    PutBytes(b, &v, 8);
}
void PutBytes(std::vector<uint8_t>& b, const void* p, size_t n) {
    const uint8_t* s = static_cast<const uint8_t*>(p);
    b.insert(b.end(), s, s + n);
}

// Progress and limits go after the two doubles, not in struct order, so that a reader expecting
// only the first five fields still finds them at the same offsets.
void PutStatus(std::vector<uint8_t>& b, const MK_STATUS& s) {
    PutI32(b, s.nRunning);
    PutI32(b, s.nPaused);
    PutI32(b, s.nDocument);
    PutF64(b, s.dX);
    PutF64(b, s.dY);
    PutI32(b, s.nProgress);
    PutI32(b, s.nLimits);
}

// Reads into a zeroed temporary so s is left untouched on failure; when one to three bytes remain,
// the optional field is not read and stays 0.
bool ReadStatus(vl::ByteReader& r, MK_STATUS& s) {
    MK_STATUS t{};
    if (!(r.ReadInt(t.nRunning) && r.ReadInt(t.nPaused) && r.ReadInt(t.nDocument) && r.ReadF64(t.dX) &&
          r.ReadF64(t.dY)))
        return false;
    if (r.Remaining() >= 4) r.ReadInt(t.nProgress);
    if (r.Remaining() >= 4) r.ReadInt(t.nLimits);
    s = t;
    return true;
}

// Machine entries take 12 bytes each (i32 id, f64) and custom entries 8 (i32, i32), the sizes
// ReadParamTable checks.
void PutParamTable(std::vector<uint8_t>& b, const ParamTable& t) {
    PutU32(b, static_cast<uint32_t>(t.machine.size()));
    for (const auto& [id, v] : t.machine) {
        PutI32(b, id);
        PutF64(b, v);
    }
    PutU32(b, static_cast<uint32_t>(t.custom.size()));
    for (const auto& [id, v] : t.custom) {
        PutI32(b, id);
        PutI32(b, v);
    }
}

bool ReadParamTable(vl::ByteReader& r, ParamTable& t) {
    uint32_t n = 0;
    // The count is checked against the bytes left before resizing, so a corrupt count cannot force
    // a huge allocation; the single reads below are not checked one by one, r.Ok() at the end
    // reports a cut-short field.
    if (!r.ReadU32(n) || !r.CanHold(n, 12)) return false;
    t.machine.resize(n);
    for (auto& [id, v] : t.machine) {
        r.ReadI32(id);
        r.ReadF64(v);
    }
    if (!r.ReadU32(n) || !r.CanHold(n, 8)) return false;
    t.custom.resize(n);
    for (auto& [id, v] : t.custom) {
        r.ReadI32(id);
        r.ReadI32(v);
    }
    // On any false return, t may already hold part of the table.
    return r.Ok();
}

namespace {

#if defined(__x86_64__)
// x times the fold constants k (both 64-bit halves), plus next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    // Selector 0x00 multiplies the low 64-bit halves and 0x11 the high halves.
    const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Folds n bytes (a multiple of 16, at least 64) into the CRC register c (the bit-reflected
// CRC-32 before its final inversion) four 128-bit lanes at a time, then reduces to 32 bits
// (Barrett). The constants are powers of x modulo the CRC polynomial, bit-reflected: x^(4*128+32)
// and x^(4*128-32) fold 64 bytes ahead, x^(128+32) and x^(128-32) 16 bytes, x^64 the last
// 64 bits; then the polynomial and its Barrett quotient.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc(const uint8_t* p, size_t n, uint32_t c) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
    // The running CRC register enters by XOR into the low 32 bits of the first block.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(c)));
    p += 64;
    n -= 64;
    // Four independent accumulators each fold 16 bytes per round; e.g. n = 96 loads 64 bytes here,
    // skips the loop with 32 left, merges the lanes, then folds two 16-byte blocks.
    for (; n >= 64; p += 64, n -= 64) {
        x1 = Fold(x1, k1k2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        x2 = Fold(x2, k1k2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
        x3 = Fold(x3, k1k2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
        x4 = Fold(x4, k1k2, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
    }
    // The four lanes are merged into x1 with the 16-byte constants, in address order.
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = Fold(x1, k3k4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));

    // 128 bits to 64.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x = _mm_xor_si128(_mm_srli_si128(x, 4), _mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00));
    // Barrett reduction to 32 bits.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    // After the Barrett step the 32-bit register sits in the second dword.
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

// Checked once; later calls read the cached value.
bool HaveClmul() {
    static const bool have = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return have;
}
#endif

// zlib's starting value is converted to the raw register by inverting it, folded, and inverted
// back, so zlib can continue from it. E.g. n = 100 folds 96 bytes and hands the last 4 to zlib;
// under 64 bytes zlib does everything.
uint32_t Crc(const uint8_t* p, size_t n) {
    uLong crc = crc32(0L, Z_NULL, 0);
#if defined(__x86_64__)
    if (n >= 64 && HaveClmul()) {
        const size_t bulk = n & ~size_t{15};
        crc = ~FoldCrc(p, bulk, ~static_cast<uint32_t>(crc));
        p += bulk;
        n -= bulk;
    }
#endif
    return static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

// memcpy allows loads from unaligned offsets in the receive buffer.
uint32_t LoadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t LoadU16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

}  // namespace

uint32_t Crc32(const uint8_t* p, size_t n) {
    return Crc(p, n);
}

// The reserve is exact: 12 header bytes, the payload, then the 4 CRC bytes. The CRC covers
// everything after the two sync bytes.
std::vector<uint8_t> EncodeFrame(const Frame& f) {
    std::vector<uint8_t> b;
    b.reserve(f.payload.size() + kFrameOverhead);
    b.push_back(kSync0);
    b.push_back(kSync1);
    b.push_back(f.kind);
    b.push_back(0);
    PutU16(b, f.seq);
    PutU16(b, f.command);
    PutU32(b, static_cast<uint32_t>(f.payload.size()));
    PutBytes(b, f.payload.data(), f.payload.size());
    PutU32(b, Crc(b.data() + 2, b.size() - 2));
    return b;
}

// Sequence and length are written as 0 placeholders for SealFrame; the caller appends the payload
// after these 12 bytes.
void BeginFrame(std::vector<uint8_t>& b, uint8_t kind, uint16_t command) {
    b.clear();
    b.push_back(kSync0);
    b.push_back(kSync1);
    b.push_back(kind);
    b.push_back(0);
    PutU16(b, 0);
    PutU16(b, command);
    PutU32(b, 0);
}

// Everything after the 12-byte header counts as payload, so nothing but payload may be appended
// between BeginFrame and this call, which appends the CRC.
void SealFrame(std::vector<uint8_t>& b, uint16_t seq) {
    const uint32_t len = static_cast<uint32_t>(b.size() - 12);
    std::memcpy(b.data() + 4, &seq, 2);
    std::memcpy(b.data() + 8, &len, 4);
    PutU32(b, Crc(b.data() + 2, b.size() - 2));
}

void Restamp(std::vector<uint8_t>& frame, uint16_t seq) {
    std::memcpy(frame.data() + 4, &seq, 2);
    // size - 6 spans from offset 2 to just before the old CRC, which is overwritten in place; the
    // frame's size is unchanged.
    const uint32_t crc = Crc(frame.data() + 2, frame.size() - 6);
    std::memcpy(frame.data() + frame.size() - 4, &crc, 4);
}

void FrameReader::Feed(const uint8_t* data, size_t n) {
    if (n == 0) return;
    std::memcpy(Space(n), data, n);
    Commit(n);
}

uint8_t* FrameReader::Space(size_t n) {
    // An emptied buffer restarts at offset 0 without moving bytes.
    if (head_ == end_) head_ = end_ = 0;
    // Compacts only when the tail lacks room and bytes were consumed: size 100, head 60, end 90, n
    // 20 moves 30 bytes down, leaving 70 free with no resize. A resize can move the buffer, ending
    // earlier FrameViews.
    if (buf_.size() - end_ < n && head_ > 0) {
        std::memmove(buf_.data(), buf_.data() + head_, end_ - head_);
        end_ -= head_;
        head_ = 0;
    }
    if (buf_.size() - end_ < n) buf_.resize(end_ + n);
    return buf_.data() + end_;
}

std::optional<Frame> FrameReader::Next() {
    const std::optional<FrameView> v = NextView();
    if (!v) return std::nullopt;
    Frame f;
    f.kind = v->kind;
    f.seq = v->seq;
    f.command = v->command;
    // The copy keeps the payload valid after later reads reuse the buffer.
    f.payload.assign(v->payload, v->payload + v->size);
    return f;
}

std::optional<FrameView> FrameReader::NextView() {
    while (true) {
        const uint8_t* b = buf_.data() + head_;
        const size_t size = end_ - head_;
        // Hunt for the sync bytes.
        size_t start = 0;
        bool found = false;
        for (; start + 1 < size; ++start) {
            if (b[start] == kSync0 && b[start + 1] == kSync1) {
                found = true;
                break;
            }
        }
        if (!found) {
            // A trailing kSync0 is kept because its kSync1 may arrive in the next read; all other
            // unsynced bytes are dropped.
            size_t keep = (size > 0 && b[size - 1] == kSync0) ? 1 : 0;
            dropped_ += size - keep;
            head_ = end_ - keep;
            return std::nullopt;
        }
        // Junk before the sync pair is discarded and the search restarts at the new head.
        if (start > 0) {
            head_ += start;
            dropped_ += start;
            continue;
        }
        // Fewer than 12 bytes: wait for more without dropping anything.
        if (size < 12) return std::nullopt;
        uint32_t len = LoadU32(b + 8);
        // An impossible length or kind marks a false sync pair; only those two bytes are skipped,
        // so a real frame starting inside the rest is still found.
        if (len > kMaxPayload || b[2] > 1) {
            head_ += 2;  // not a frame start: hunt on
            ++dropped_;
            continue;
        }
        size_t total = 12 + static_cast<size_t>(len) + 4;
        // E.g. a 20-byte payload needs 36 bytes in the buffer before it can be checked.
        if (size < total) return std::nullopt;
        uint32_t crc = LoadU32(b + 12 + len);
        // The CRC spans offsets 2 through 11 + len, that is 10 + len bytes; a mismatch skips only
        // the sync pair, as above.
        if (crc != Crc(b + 2, 10 + len)) {
            head_ += 2;
            ++dropped_;
            continue;
        }
        FrameView f;
        f.kind = b[2];
        f.seq = LoadU16(b + 4);
        f.command = LoadU16(b + 6);
        f.payload = b + 12;
        f.size = len;
        head_ += total;
        return f;
    }
}

std::optional<Frame> DecodeDatagram(const uint8_t* data, size_t n) {
    FrameReader r;
    r.Feed(data, n);
    auto f = r.Next();
    // Leading junk or trailing bytes reject the datagram: a 30-byte payload must arrive as exactly
    // 46 bytes.
    if (!f || f->payload.size() + kFrameOverhead != n) return std::nullopt;
    return f;
}

FdLink::~FdLink() {
    Close();
}

// Safe to call twice: the descriptor is reset to -1 after closing.
void FdLink::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FdLink::SendFrame(const Frame& f) {
    if (fd_ < 0) return false;
    const std::vector<uint8_t> b = EncodeFrame(f);
    return SendBytes(b.data(), b.size());
}

bool FdLink::SendBytes(const uint8_t* b, size_t size) {
    if (fd_ < 0) return false;
    if (datagram_) {
        // A datagram goes out in one send; a short send counts as failure, and broken_ is left
        // unchanged.
        ssize_t n = ::send(fd_, b, size, MSG_NOSIGNAL);
        return n == static_cast<ssize_t>(size);
    }
    size_t off = 0;
    while (off < size) {
        // MSG_NOSIGNAL turns a write to a closed socket into an error instead of SIGPIPE; ENOTSOCK
        // falls back to write for serial and pseudo-terminal descriptors.
        ssize_t n = ::send(fd_, b + off, size - off, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd_, b + off, size - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The descriptor may be non-blocking, so a full buffer waits up to 1000 ms for room;
            // that time-out returns false without marking the link broken.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, 1000) <= 0) return false;
                continue;
            }
            broken_ = true;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}

std::optional<Frame> FdLink::ReceiveFrame(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole wait, however many reads it takes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // kRead is 65536 + 16 = 65552 bytes.
    constexpr size_t kRead = kMaxPayload + kFrameOverhead;  // a whole frame in one read
    if (datagram_ && datagramBuf_.size() < kRead) datagramBuf_.resize(kRead);
    while (true) {
        if (!datagram_) {
            // A frame left buffered by an earlier read is returned before polling.
            if (auto f = reader_.Next()) return f;
        }
        if (fd_ < 0) return std::nullopt;
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // Past the deadline, poll is called with 0 and returns at once.
        if (left < 0) left = 0;
        pollfd p{fd_, POLLIN, 0};
        int pr = ::poll(&p, 1, left);
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) return std::nullopt;
        // Hang-up or error with no readable data marks the link broken; when POLLIN is still set,
        // the read goes ahead so the last bytes are taken.
        if ((p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            broken_ = true;
            return std::nullopt;
        }
        uint8_t* into = datagram_ ? datagramBuf_.data() : reader_.Space(kRead);
        ssize_t n = ::read(fd_, into, kRead);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // On a connected UDP socket this error reports that the peer is not listening yet.
        if (n < 0 && errno == ECONNREFUSED && datagram_) continue;  // no peer yet: keep waiting
        // A zero-byte read (end of stream) or any other error marks the link broken.
        if (n <= 0) {
            broken_ = true;
            return std::nullopt;
        }
        if (datagram_) {
            // A datagram that is not one good frame is ignored and the wait goes on until the
            // deadline.
            if (auto f = DecodeDatagram(into, static_cast<size_t>(n))) return f;
        } else {
            reader_.Commit(static_cast<size_t>(n));
        }
    }
}

namespace {
// Any rate not listed, including 115200 itself, maps to B115200.
speed_t BaudConstant(int baud) {
    switch (baud) {
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 921600:
            return B921600;
        default:
            return B115200;
    }
}
}  // namespace

bool MakeRaw(int fd, int baud) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    ::cfmakeraw(&t);
    // CLOCAL ignores the modem control lines and CREAD enables the receiver.
    t.c_cflag |= CLOCAL | CREAD;
    // With VMIN and VTIME 0 a read returns at once with whatever is available; ReceiveFrame does
    // its waiting with poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, BaudConstant(baud));
    ::cfsetospeed(&t, BaudConstant(baud));
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

int OpenSerialDevice(const std::string& device, int baud) {
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK keeps open and
    // later reads from blocking.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (!MakeRaw(fd, baud)) {
        ::close(fd);
        return -1;
    }
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

}  // namespace mk::proto
