#include "Protocol.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace mk::proto {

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

namespace {

uint32_t Crc(const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), p, static_cast<uInt>(n)));
}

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

void SealFrame(std::vector<uint8_t>& b, uint16_t seq) {
    const uint32_t len = static_cast<uint32_t>(b.size() - 12);
    std::memcpy(b.data() + 4, &seq, 2);
    std::memcpy(b.data() + 8, &len, 4);
    PutU32(b, Crc(b.data() + 2, b.size() - 2));
}

void Restamp(std::vector<uint8_t>& frame, uint16_t seq) {
    std::memcpy(frame.data() + 4, &seq, 2);
    const uint32_t crc = Crc(frame.data() + 2, frame.size() - 6);
    std::memcpy(frame.data() + frame.size() - 4, &crc, 4);
}

void FrameReader::Feed(const uint8_t* data, size_t n) {
    if (n == 0) return;
    std::memcpy(Space(n), data, n);
    Commit(n);
}

uint8_t* FrameReader::Space(size_t n) {
    if (head_ == end_) head_ = end_ = 0;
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
            size_t keep = (size > 0 && b[size - 1] == kSync0) ? 1 : 0;
            dropped_ += size - keep;
            head_ = end_ - keep;
            return std::nullopt;
        }
        if (start > 0) {
            head_ += start;
            dropped_ += start;
            continue;
        }
        if (size < 12) return std::nullopt;
        uint32_t len = LoadU32(b + 8);
        if (len > kMaxPayload || b[2] > 1) {
            head_ += 2;  // not a frame start: hunt on
            ++dropped_;
            continue;
        }
        size_t total = 12 + static_cast<size_t>(len) + 4;
        if (size < total) return std::nullopt;
        uint32_t crc = LoadU32(b + 12 + len);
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
    if (!f || f->payload.size() + kFrameOverhead != n) return std::nullopt;
    return f;
}

FdLink::~FdLink() {
    Close();
}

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
        ssize_t n = ::send(fd_, b, size, MSG_NOSIGNAL);
        return n == static_cast<ssize_t>(size);
    }
    size_t off = 0;
    while (off < size) {
        ssize_t n = ::send(fd_, b + off, size - off, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd_, b + off, size - off);
        if (n < 0) {
            if (errno == EINTR) continue;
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
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    constexpr size_t kRead = kMaxPayload + kFrameOverhead;  // a whole frame in one read
    if (datagram_ && datagramBuf_.size() < kRead) datagramBuf_.resize(kRead);
    while (true) {
        if (!datagram_) {
            if (auto f = reader_.Next()) return f;
        }
        if (fd_ < 0) return std::nullopt;
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left < 0) left = 0;
        pollfd p{fd_, POLLIN, 0};
        int pr = ::poll(&p, 1, left);
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) return std::nullopt;
        if ((p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            broken_ = true;
            return std::nullopt;
        }
        uint8_t* into = datagram_ ? datagramBuf_.data() : reader_.Space(kRead);
        ssize_t n = ::read(fd_, into, kRead);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0 && errno == ECONNREFUSED && datagram_) continue;  // no peer yet: keep waiting
        if (n <= 0) {
            broken_ = true;
            return std::nullopt;
        }
        if (datagram_) {
            if (auto f = DecodeDatagram(into, static_cast<size_t>(n))) return f;
        } else {
            reader_.Commit(static_cast<size_t>(n));
        }
    }
}

namespace {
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
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, BaudConstant(baud));
    ::cfsetospeed(&t, BaudConstant(baud));
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

int OpenSerialDevice(const std::string& device, int baud) {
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
