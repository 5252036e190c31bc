// The link protocol between MotionKit and the controller (and the simulated controller).
//
// Every exchange is one request frame from the library and one reply frame from the controller:
//   offset 0   u8 0xA5, u8 0x5A     sync
//          2   u8 kind              0 request, 1 reply
//          3   u8 0
//          4   u16 sequence         a reply carries its request's sequence
//          6   u16 command          Command below
//          8   u32 payload length   at most kMaxPayload
//         12   payload
//   12 + n     u32 CRC-32 (zlib) of bytes 2 .. 12 + n
// All numbers little-endian. A reply's payload starts with its u16 result (MK_* result code).
//
// On a byte stream (TCP, serial) the reader hunts for the sync bytes and drops frames whose CRC
// fails; on UDP one datagram is one frame. The library waits TimeoutMs for the reply with its
// sequence, ignores stale replies and sends the same frame again, up to Retries times. The
// controller remembers the sequence and reply of the last request of a session and answers a
// repeated request from that memory without running it twice, so a retried block of a download
// is stored once. kHello (u32 session id) starts a session and answers with the version text.
//
// Downloads stream: kWriteAt frames carry their byte offset in the document and are sent
// without waiting for each reply, several frames in flight. The controller stores bytes only in
// order; every reply carries the count of bytes stored so far (a cumulative acknowledgement). A
// frame past that count is refused with kResultGap and the library sends again from the count;
// a frame already stored is acknowledged again without storing it twice. kEndDownload (u32
// length) completes the document once every byte arrived; a streamed document that is never
// completed is discarded when anything else ends the download.
//
// Uploads read several pages per round trip: kGetDocPages answers as many pages from the first
// asked for as the count allows and one reply holds (kPagesPerReply); a controller that does
// not know it refuses it, and the library reads page by page with kGetDocPage instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "interfaces/Export.h"
#include "outside/motionkit/MotionKitTypes.h"

namespace vl {
class ByteReader;
}

namespace mk::proto {

constexpr uint8_t kSync0 = 0xA5, kSync1 = 0x5A;
constexpr size_t kFrameOverhead = 16;
constexpr uint32_t kMaxPayload = 64 * 1024;
constexpr int kDefaultNetPort = 47811;
// Pages of a document in one kGetDocPages reply at most (2112 bytes each, see MotionKit.h).
constexpr uint32_t kPagesPerReply = (kMaxPayload - 6) / (4 + 2112);
// Result of a kWriteAt frame past the bytes stored so far.
constexpr uint16_t kResultGap = 0x100;

enum Command : uint16_t {
    kHello = 1,         // u32 session -> text version
    kGetStatus,         // -> i32 running, i32 paused, i32 document, f64 x, f64 y, i32 progress (per mille),
                        //    i32 limits (MK_LIMIT_* that stopped the last jog)
    kGetAxisPos,        // i32 axis -> f64
    kGetPositionPoint,  // -> f64 x, f64 y
    kSetPositionPoint,  // f64 x, f64 y
    kGetPanelVel,       // -> f64
    kSetEngVel,         // f64
    kAxisMove,          // i32 mode, f64 a, f64 b, i32 flag
    kHomeXY,            //
    kFocusZ,            //
    kKeyDown,           // i32 key
    kKeyUp,             // i32 key
    kSetMinPower,       // f64, f64, i32
    kSetMaxPower,       // f64, f64, i32
    kStartDocument,     // i32 index
    kPause,             //
    kRestore,           //
    kStop,              //
    kStartDownload,     // u16 length, name bytes
    kWriteData,         // bytes
    kGetDocCount,       // -> i32
    kGetCurrentDoc,     // -> i32
    kSetCurrentDoc,     // i32
    kGetDocName,        // i32 -> name bytes
    kGetDocTime,        // i32 -> i32 ms
    kDeleteDoc,         // i32
    kCalcDocTime,       // i32
    kGetDocPageCount,   // i32 -> i32
    kGetDocPage,        // i32 index, i32 page -> bytes (result MK_LAST_PAGE on the last)
    kUploadParams,      // u8 table -> u32 n, n x (i32 id, f64), u32 m, m x (i32 id, i32)
    kDownloadParams,    // u8 table, then as the upload's reply
    kGetVersion,        // -> text
    kGetCounter,        // i32 counter -> i32
    kSetCounter,        // i32 counter, i32 value
    kGetFlashSpace,     // -> i32 KiB
    kUpgradeBegin,      // u32 size
    kUpgradeData,       // bytes
    kUpgradeEnd,        // -> result of the header check
    kWriteAt,           // u32 offset, bytes -> u32 bytes stored (result kResultGap: a gap)
    kEndDownload,       // u32 length -> u32 bytes stored
    kGetDocPages,       // i32 index, i32 first page, i32 count -> u32 n, n x (u32 length, bytes)
                        // (result MK_LAST_PAGE when the last page is among them)
    kCommandCount
};

// Counters of kGetCounter / kSetCounter.
enum Counter : int32_t {
    kCounterWorkTime = 0,   // seconds
    kCounterOpenTime = 1,   // seconds
    kCounterLaserTime = 2,  // seconds
    kCounterLengthX = 3,    // mm
    kCounterLengthY = 4,    // mm
};

// Parameter tables of kUploadParams / kDownloadParams: the vendor table holds the machine
// parameters of the factory record; the user table holds the machine parameters the operator's
// settings use (IsUserMachineParam) and every custom parameter.
enum Table : uint8_t { kTableVendor = 0, kTableUser = 1 };
VL_EXPORT bool IsUserMachineParam(int id);

struct Frame {
    uint8_t kind = 0;  // 0 request, 1 reply
    uint16_t seq = 0;
    uint16_t command = 0;
    std::vector<uint8_t> payload;
};

VL_EXPORT std::vector<uint8_t> EncodeFrame(const Frame& f);

// The frames' CRC-32: zlib's crc32(0, p, n), folded with carry-less multiplication where the
// processor has it.
VL_EXPORT uint32_t Crc32(const uint8_t* p, size_t n);

// Building a frame in place, its payload appended straight after the header: BeginFrame clears
// b and writes the header; SealFrame sets the length, the sequence and the CRC. Restamp gives a
// sealed frame a new sequence (and CRC) to send it again.
VL_EXPORT void BeginFrame(std::vector<uint8_t>& b, uint8_t kind, uint16_t command);
VL_EXPORT void SealFrame(std::vector<uint8_t>& b, uint16_t seq);
VL_EXPORT void Restamp(std::vector<uint8_t>& frame, uint16_t seq);

// A checked frame whose payload stays where it arrived (see FrameReader::NextView).
struct FrameView {
    uint8_t kind = 0;
    uint16_t seq = 0;
    uint16_t command = 0;
    const uint8_t* payload = nullptr;
    size_t size = 0;
};

// Collects bytes of a stream and hands out complete, checked frames.
class VL_EXPORT FrameReader {
public:
    void Feed(const uint8_t* data, size_t n);
    // Room for n more bytes, to read into directly; Commit(m) then takes the first m of them.
    uint8_t* Space(size_t n);
    void Commit(size_t n) { end_ += n; }
    // Next complete frame with a good CRC; frames with a bad CRC or size are skipped.
    std::optional<Frame> Next();
    // The same without copying the payload: it points into the reader's buffer and stays valid
    // until the next Feed, Space or Clear.
    std::optional<FrameView> NextView();
    size_t Dropped() const { return dropped_; }
    void Clear() { head_ = end_ = 0; }

private:
    // Frames are taken from the front by moving head_; the bytes left move down only when room
    // is needed at the end, so a read holding many frames is not shifted once per frame.
    std::vector<uint8_t> buf_;
    size_t head_ = 0, end_ = 0;  // the unread bytes are buf_[head_, end_)
    size_t dropped_ = 0;
};

// Decodes one datagram; nullopt when it is not one whole good frame.
VL_EXPORT std::optional<Frame> DecodeDatagram(const uint8_t* data, size_t n);

// ---- byte transports shared by both ends --------------------------------------------------

// A connected file descriptor (TCP socket, serial line or pseudo-terminal, UDP socket).
class VL_EXPORT FdLink {
public:
    FdLink(int fd, bool datagram) : fd_(fd), datagram_(datagram) {}
    ~FdLink();
    FdLink(const FdLink&) = delete;
    FdLink& operator=(const FdLink&) = delete;
    int fd() const { return fd_; }
    bool datagram() const { return datagram_; }
    bool SendFrame(const Frame& f);
    // Sends bytes already encoded as a frame (see BeginFrame).
    bool SendBytes(const uint8_t* b, size_t n);
    // Waits up to timeoutMs for the next frame; nullopt on time-out or when the link is gone
    // (Broken() tells which).
    std::optional<Frame> ReceiveFrame(int timeoutMs);
    bool Broken() const { return broken_; }
    void Close();

private:
    int fd_;
    bool datagram_;
    bool broken_ = false;
    FrameReader reader_;
    std::vector<uint8_t> datagramBuf_;
};

// ---- small payload helpers -----------------------------------------------------------------

VL_EXPORT void PutI32(std::vector<uint8_t>& b, int32_t v);
VL_EXPORT void PutU32(std::vector<uint8_t>& b, uint32_t v);
VL_EXPORT void PutU16(std::vector<uint8_t>& b, uint16_t v);
VL_EXPORT void PutF64(std::vector<uint8_t>& b, double v);
VL_EXPORT void PutBytes(std::vector<uint8_t>& b, const void* p, size_t n);

// ---- records both ends write and read -----------------------------------------------------

// The status record of a kGetStatus reply: i32 running, i32 paused, i32 document, f64 x, f64 y,
// i32 progress, i32 limits. A controller from before progress and limits sends the first five
// fields only; they read as 0.
VL_EXPORT void PutStatus(std::vector<uint8_t>& b, const MK_STATUS& s);
// False when the record is shorter than its first five fields.
VL_EXPORT bool ReadStatus(vl::ByteReader& r, MK_STATUS& s);

// A parameter table as kUploadParams answers it and kDownloadParams carries it (after its table
// byte), and as the simulated controller keeps it in its state file: u32 n, n x (i32 id, f64
// value) machine parameters, then u32 m, m x (i32 id, i32 value) custom parameters.
struct ParamTable {
    std::vector<std::pair<int32_t, double>> machine;
    std::vector<std::pair<int32_t, int32_t>> custom;
};
VL_EXPORT void PutParamTable(std::vector<uint8_t>& b, const ParamTable& t);
// False when a count is more than the bytes left can hold or a field is cut short; the values
// are not checked.
VL_EXPORT bool ReadParamTable(vl::ByteReader& r, ParamTable& t);

// Opens a serial device (or pseudo-terminal slave) in raw mode; -1 on failure.
VL_EXPORT int OpenSerialDevice(const std::string& device, int baud);
// Puts an open terminal descriptor in raw mode.
VL_EXPORT bool MakeRaw(int fd, int baud);

}  // namespace mk::proto
