/*
 * Simulates a motion controller that answers protocol request frames, stores job documents, runs
 * them against simulated time, and keeps its state in a file. Every request goes through
 * HandleFrame, which takes the mutex m_. HandleLocked applies the injected faults and replays the
 * answer to a retried request. Execute then ends any download in progress and looks up the handler
 * in kCommands. Time only moves when Advance is called: it counts down a time calculation, runs
 * the moves of a started job or jogs held keys. The constructor loads the state file, the
 * destructor saves it if changed_ is set, and each public accessor takes m_.
 */
#include "SimController.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/MotionKit.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"

using mk::proto::Frame;
namespace proto = mk::proto;

namespace mksim {

namespace {

constexpr double kDefaultTravelSpeed = 300.0;  // mm/s when the vendor table has none
// Speed BuildRun gives a line move whose pen has no positive speed set.
constexpr double kDefaultWorkSpeed = 100.0;
// BuildRun uses this parameter only when RunnableSpeed accepts it, and LoadState refuses a state
// file whose value fails that test.
constexpr int kTravelSpeedParam = 0x1000;  // the vendor table's travel speed (mm/s)
constexpr const char* kStateFile = "controller.bin";
constexpr char kStateMagic[4] = {'M', 'K', 'S', 'S'};
// LoadState refuses a file with any other version, so changing the layout written by Save needs a
// new number here.
constexpr uint32_t kStateVersion = 1;
// The work area: the travel of motor 1 (X) and motor 2 (Y) in the vendor table, mm.
constexpr int kBedWidthParam = 4;
constexpr int kBedHeightParam = 256 + 4;
constexpr double kDefaultBedMm = 900.0;  // the factory record's default travel
// Lets an end point that lands a hair outside the work area, for example at -1e-7 after the origin
// is added, still count as on the bed.
constexpr double kBedToleranceMm = 1e-6;

// A reply payload is the 16-bit result first, then whatever the handler appended; failed handlers
// still send their partial data.
std::vector<uint8_t> ReplyWith(uint16_t result, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    proto::PutU16(b, result);
    proto::PutBytes(b, data.data(), data.size());
    return b;
}

uint32_t Crc(const uint8_t* p, size_t n) {
    // zlib CRC-32 seeded with its own initial value; MakeFirmwareImage and OnUpgradeEnd must both
    // use it for the check to match.
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), p, static_cast<uInt>(n)));
}

// A counter in its 32-bit field: beyond it stays at the end, not a number is 0.
int32_t SaturatedInt(double v) {
    // NaN is the only value unequal to itself. Past the ends the result is pinned: 3e9 gives
    // INT32_MAX. Inside the range the cast truncates toward zero, so -1.7 gives -1.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool OnMachine(double v) {
    // Used for the origin, for axis-move distances and for origins read from the state file.
    return std::isfinite(v) && std::fabs(v) <= mk::job::kMaxCoordinateMm;
}

// A speed a move can run at: finite and not below the slowest a job may ask for.
bool RunnableSpeed(double v) {
    return std::isfinite(v) && v >= mk::job::kMinSpeedMmPerS;
}

}  // namespace

// Builds the image OnUpgradeEnd accepts: the magic, then three 32-bit fields (version, payload
// length, payload CRC), then the payload. The header is therefore 16 bytes, which is the offset
// OnUpgradeEnd starts its CRC at.
std::vector<uint8_t> MakeFirmwareImage(uint32_t version, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> b = {'M', 'K', 'F', 'W'};
    proto::PutU32(b, version);
    proto::PutU32(b, static_cast<uint32_t>(payload.size()));
    proto::PutU32(b, Crc(payload.data(), payload.size()));
    proto::PutBytes(b, payload.data(), payload.size());
    return b;
}

SimController::SimController(std::string stateFolder) : stateFolder_(std::move(stateFolder)) {
    // An empty folder turns persistence off: nothing is loaded, and SaveIfChanged never writes.
    if (!stateFolder_.empty()) {
        // The trailing slash lets the state file name be appended directly in Save and Load.
        if (stateFolder_.back() != '/') stateFolder_ += '/';
        vl::EnsureFolderTree(stateFolder_);
        Load();
    }
}

SimController::~SimController() {
    // Writes pending changes at the end of the controller's life; a failed write is not reported.
    SaveIfChanged();
}

std::optional<Frame> SimController::HandleFrame(const Frame& request) {
    // Wraps the owned payload in a view of its pointer and size so that both overloads share one
    // locked path.
    return HandleFrame(proto::FrameView{request.kind, request.seq, request.command, request.payload.data(),
                                        request.payload.size()});
}

std::optional<Frame> SimController::HandleFrame(const proto::FrameView& request) {
    // The whole request runs under m_, so handlers and the Locked methods assume the lock is held
    // and must not take it again.
    std::lock_guard g(m_);
    return HandleLocked(request);
}

std::optional<Frame> SimController::HandleLocked(const proto::FrameView& request) {
    // Only request frames (kind 0) are answered; anything else gets no reply.
    if (request.kind != 0) return std::nullopt;
    if (dropped_) return std::nullopt;
    // The n-th request vanishes before it runs or counts. With n=2, the first request moves the
    // countdown to 1 and runs, and the second reaches 0 and is lost.
    if (loseRequestCountdown_ > 0 && --loseRequestCountdown_ == 0) return std::nullopt;
    bool loseAck = false;
    // Only kWriteAt frames count toward this fault. LoseFrame drops the frame unrun and DropLink
    // also cuts the link. Any other fault kind runs the write but withholds its reply, so the data
    // is stored while the sender sees no acknowledgement.
    if (request.command == proto::kWriteAt && writeFaultCountdown_ > 0 && --writeFaultCountdown_ == 0) {
        if (writeFault_ == WriteFault::LoseFrame) return std::nullopt;
        if (writeFault_ == WriteFault::DropLink) {
            dropped_ = true;
            return std::nullopt;
        }
        loseAck = true;
    }
    // A zero countdown means the allowed replies have all been sent. This request is the first one
    // refused, and -1 turns the countdown off again.
    if (dropCountdown_ == 0) {
        dropped_ = true;
        dropCountdown_ = -1;
        return std::nullopt;
    }
    Frame reply;
    reply.kind = 1;
    reply.seq = request.seq;
    reply.command = request.command;
    // A request with the seq and command of the last one answered is a retry, so the cached reply
    // is sent without running it again. kHello always runs so that a new session starts fresh.
    if (request.command != proto::kHello && haveLast_ && request.seq == lastSeq_ &&
        request.command == lastCommand_) {
        reply.payload = lastReply_;  // a retry: answer again without running it twice
        return reply;
    }
    ++requests_;
    uint16_t result;
    std::vector<uint8_t> data;
    // The n-th executed request (retries and lost requests do not count) fails without running, so
    // it changes no state.
    if (request.command != proto::kHello && failCountdown_ > 0 && --failCountdown_ == 0) {
        result = MK_ERR_FAILED;
    } else {
        result = Execute(request.command, Bytes(request.payload, request.size), data);
    }
    reply.payload = ReplyWith(result, data);
    // The answer is cached before the lose checks below, so a retry after a lost reply gets this
    // answer back instead of running the command twice.
    haveLast_ = true;
    lastSeq_ = request.seq;
    lastCommand_ = request.command;
    lastReply_ = reply.payload;
    // Counts replies produced, including ones later lost. With DropLinkAfter(2) two requests run,
    // and the third finds 0 and drops the link.
    if (dropCountdown_ > 0) --dropCountdown_;
    if (loseCountdown_ > 0 && --loseCountdown_ == 0) return std::nullopt;
    if (loseAck) return std::nullopt;
    return reply;
}

// Linear lookup from command code to handler; a code missing here gets MK_ERR_ARGUMENT from
// Execute.
const SimController::CommandEntry SimController::kCommands[] = {
    {proto::kHello, &SimController::OnHello},
    {proto::kGetStatus, &SimController::OnGetStatus},
    {proto::kGetAxisPos, &SimController::OnGetAxisPos},
    {proto::kGetPositionPoint, &SimController::OnGetPositionPoint},
    {proto::kSetPositionPoint, &SimController::OnSetPositionPoint},
    {proto::kGetPanelVel, &SimController::OnGetPanelVel},
    {proto::kSetEngVel, &SimController::OnSetEngVel},
    {proto::kAxisMove, &SimController::OnAxisMove},
    {proto::kHomeXY, &SimController::OnHomeXY},
    {proto::kFocusZ, &SimController::OnFocusZ},
    {proto::kKeyDown, &SimController::OnKeyDown},
    {proto::kKeyUp, &SimController::OnKeyUp},
    {proto::kStartDocument, &SimController::OnStartDocument},
    {proto::kPause, &SimController::OnPause},
    {proto::kRestore, &SimController::OnRestore},
    {proto::kStop, &SimController::OnStop},
    {proto::kStartDownload, &SimController::OnStartDownload},
    {proto::kWriteData, &SimController::OnWriteData},
    {proto::kWriteAt, &SimController::OnWriteAt},
    {proto::kEndDownload, &SimController::OnEndDownload},
    {proto::kGetDocCount, &SimController::OnGetDocCount},
    {proto::kGetCurrentDoc, &SimController::OnGetCurrentDoc},
    {proto::kSetCurrentDoc, &SimController::OnSetCurrentDoc},
    {proto::kGetDocName, &SimController::OnGetDocName},
    {proto::kGetDocTime, &SimController::OnGetDocTime},
    {proto::kDeleteDoc, &SimController::OnDeleteDoc},
    {proto::kCalcDocTime, &SimController::OnCalcDocTime},
    {proto::kGetDocPageCount, &SimController::OnGetDocPageCount},
    {proto::kGetDocPage, &SimController::OnGetDocPage},
    {proto::kGetDocPages, &SimController::OnGetDocPages},
    {proto::kUploadParams, &SimController::OnUploadParams},
    {proto::kDownloadParams, &SimController::OnDownloadParams},
    {proto::kGetVersion, &SimController::OnGetVersion},
    {proto::kGetCounter, &SimController::OnGetCounter},
    {proto::kSetCounter, &SimController::OnSetCounter},
    {proto::kGetFlashSpace, &SimController::OnGetFlashSpace},
    {proto::kUpgradeBegin, &SimController::OnUpgradeBegin},
    {proto::kUpgradeData, &SimController::OnUpgradeData},
    {proto::kUpgradeEnd, &SimController::OnUpgradeEnd},
    {proto::kSetMinPower, &SimController::OnSetMinPower},
    {proto::kSetMaxPower, &SimController::OnSetMaxPower},
};

// Documents are numbered from 1, so 0 can mean "none" in downloading_, piecesDoc_, current_ and
// runDoc_. The pointer is good only until docs_ next grows or shrinks.
SimDocument* SimController::DocAt(int index) {
    if (index < 1 || index > static_cast<int>(docs_.size())) return nullptr;
    return &docs_[static_cast<size_t>(index - 1)];
}

uint16_t SimController::Execute(uint16_t command, Bytes in, std::vector<uint8_t>& out) {
    // Anything but streaming data ends a download in progress.
    if (command != proto::kWriteData && command != proto::kWriteAt && command != proto::kEndDownload)
        AbandonDownload();
    // Requests that neither read a document's bytes nor renumber the documents leave the last
    // streamed one in its pieces.
    switch (command) {
        // These read no document bytes and renumber nothing. Every other command, kDeleteDoc
        // included, first merges the pending streamed pieces, so piecesDoc_ never points at a
        // shifted index.
        case proto::kHello:
        case proto::kGetStatus:
        case proto::kGetDocCount:
        case proto::kGetCurrentDoc:
        case proto::kSetCurrentDoc:
        case proto::kGetDocName:
        case proto::kGetDocTime:
        case proto::kGetFlashSpace:
            break;
        default:
            JoinPieces();
    }
    auto entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                              [command](const CommandEntry& e) { return e.command == command; });
    if (entry == std::end(kCommands)) return MK_ERR_ARGUMENT;
    // Handlers parse fields through the reader. Those whose payload is raw data use in directly.
    vl::ByteReader r(in.data(), in.size());
    return (this->*entry->handler)(r, in, out);
}

uint16_t SimController::OnHello(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // The session starts at 0 and is stored whether or not the read found four bytes.
    uint32_t session = 0;
    r.ReadU32(session);
    session_ = session;
    proto::PutBytes(out, version_.data(), version_.size());
    return MK_OK;
}

uint16_t SimController::OnGetStatus(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    MK_STATUS s{};
    // A time calculation shows as running. Pause and document number only show while a job runs,
    // and progress is 0 when idle.
    s.nRunning = running_ || calculating_ ? 1 : 0;
    s.nPaused = running_ && paused_ ? 1 : 0;
    s.nDocument = running_ ? runDoc_ : 0;
    s.dX = x_;
    s.dY = y_;
    s.nProgress = running_ ? ProgressPermille() : 0;
    s.nLimits = limits_;
    proto::PutStatus(out, s);
    return MK_OK;
}

uint16_t SimController::OnGetAxisPos(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t axis = 0;
    // Axis 1 is X and axis 2 is Y; any other number is refused.
    if (!r.ReadI32(axis) || (axis != 1 && axis != 2)) return MK_ERR_ARGUMENT;
    proto::PutF64(out, axis == 1 ? x_ : y_);
    return MK_OK;
}

uint16_t SimController::OnGetPositionPoint(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    proto::PutF64(out, originX_);
    proto::PutF64(out, originY_);
    return MK_OK;
}

uint16_t SimController::OnSetPositionPoint(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    double x, y;
    // Both values must parse and lie within the machine's range. BuildRun adds this origin to job
    // coordinates in relative mode, and it is saved in the state file.
    if (!r.ReadF64(x) || !r.ReadF64(y) || !OnMachine(x) || !OnMachine(y)) return MK_ERR_ARGUMENT;
    originX_ = x;
    originY_ = y;
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnGetPanelVel(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // Only SetPanelSpeed changes this value; no request writes it.
    proto::PutF64(out, panelSpeed_);
    return MK_OK;
}

uint16_t SimController::OnSetEngVel(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    double v;
    // Refusing speeds below the minimum keeps every move duration that uses engSpeed_ finite, in
    // AxisMove and in Jog.
    if (!r.ReadF64(v) || !RunnableSpeed(v)) return MK_ERR_ARGUMENT;
    engSpeed_ = v;
    return MK_OK;
}

uint16_t SimController::OnAxisMove(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t mode, flag;
    double a, b;
    // Every field must be present before anything is checked, so a short payload is an argument
    // error even while a job runs.
    if (!r.ReadI32(mode) || !r.ReadF64(a) || !r.ReadF64(b) || !r.ReadI32(flag)) return MK_ERR_ARGUMENT;
    if (!OnMachine(a) || !OnMachine(b)) return MK_ERR_ARGUMENT;
    if (running_) return MK_ERR_RUNNING;
    double dx = 0, dy = 0;
    // Mode 1 moves X by a, mode 2 moves Y by a and mode 5 moves X by a and Y by b, all relative to
    // the head. b is range-checked even when unused.
    if (mode == 1)
        dx = a;
    else if (mode == 2)
        dy = a;
    else if (mode == 5) {
        dx = a;
        dy = b;
    } else
        return MK_ERR_ARGUMENT;
    // The target is checked before the head moves. With x_ at 890, mode 1 and a=20 on the default
    // 900 mm bed, the target 910 is refused and the head stays.
    if (!OnBed(x_ + dx, y_ + dy)) return MK_ERR_OUT_OF_RANGE;
    // The laser fires only when flag is 3 and a positive maximum power is set; the recorded power
    // is then maxPower_.
    const bool laser = flag == 3 && maxPower_ > 0;
    headMoves_.push_back({x_, y_, x_ + dx, y_ + dy, engSpeed_, laser ? maxPower_ : 0.0});
    // Only the newest kHeadMovesKept moves are kept; the oldest is dropped first.
    if (headMoves_.size() > kHeadMovesKept) headMoves_.erase(headMoves_.begin());
    // Any new motion clears the edge flags left by a jog.
    limits_ = 0;
    x_ += dx;
    y_ += dy;
    lengthX_ += std::fabs(dx);
    lengthY_ += std::fabs(dy);
    // The move is instant, but laser time is charged as if it ran at engSpeed_: 30 mm by 40 mm is
    // 50 mm, which at 100 mm/s adds 500 ms.
    if (laser) laserMs_ += std::hypot(dx, dy) / engSpeed_ * 1000.0;
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnHomeXY(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    if (running_) return MK_ERR_RUNNING;
    // Homing jumps to 0,0 without adding to the length counters or marking the state changed.
    x_ = y_ = 0;
    limits_ = 0;
    return MK_OK;
}

uint16_t SimController::OnFocusZ(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // Focusing has no effect here except being refused while a job runs.
    return running_ ? MK_ERR_RUNNING : MK_OK;
}

uint16_t SimController::OnKeyDown(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t key;
    if (!r.ReadI32(key)) return MK_ERR_ARGUMENT;
    // A key is held at most once, so repeated key-downs do not speed up Jog.
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) keys_.push_back(key);
    limits_ = 0;  // a new jog: the last one's stop is history
    return MK_OK;
}

uint16_t SimController::OnKeyUp(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t key;
    if (!r.ReadI32(key)) return MK_ERR_ARGUMENT;
    // Key-up carries the key's number; its press code is 16 above it (counted wide: any number
    // may come).
    const int64_t press = static_cast<int64_t>(key) + 16;
    // Key 1, for example, removes both 1 and its press code 17 (X+), whichever form was stored.
    keys_.erase(
        std::remove_if(keys_.begin(), keys_.end(), [key, press](int k) { return k == key || k == press; }),
        keys_.end());
    return MK_OK;
}

uint16_t SimController::OnStartDocument(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    if (!r.ReadI32(index)) return MK_ERR_ARGUMENT;
    // A time calculation blocks a start as well, because both share the running status.
    if (running_ || calculating_) return MK_ERR_RUNNING;
    SimDocument* d = DocAt(index);
    if (!d) return MK_ERR_ARGUMENT;
    std::vector<Move> moves;
    // The moves start from the head's current position, so the same document can fit or fail the
    // bed depending on where the head is.
    if (!BuildRun(*d, &moves)) return MK_ERR_FAILED;
    // A job that does not fit the work area where it lies is refused before the head moves.
    for (const Move& m : moves)
        if (!OnBed(m.x0, m.y0) || !OnBed(m.x1, m.y1)) return MK_ERR_OUT_OF_RANGE;
    // The run state changes only after every check has passed, so a refused start leaves any
    // earlier state untouched.
    moves_ = std::move(moves);
    moveIndex_ = 0;
    moveDoneMm_ = 0;
    running_ = true;
    paused_ = false;
    runDoc_ = index;
    return MK_OK;
}

uint16_t SimController::OnPause(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // Pause takes effect only while running, while Restore clears the flag in any state.
    if (running_) paused_ = true;
    return MK_OK;
}

uint16_t SimController::OnRestore(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    paused_ = false;
    return MK_OK;
}

uint16_t SimController::OnStop(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // Stopping keeps the head where it stopped and adds no work time.
    running_ = false;
    paused_ = false;
    runDoc_ = 0;
    moves_.clear();
    return MK_OK;
}

uint16_t SimController::OnStartDownload(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    uint16_t n = 0;
    std::string name;
    // The name length comes first as a 16-bit field and must be below MK_NAME_SIZE.
    if (!r.Read(n) || n >= MK_NAME_SIZE || !r.ReadString(name, n)) return MK_ERR_ARGUMENT;
    if (running_ || calculating_) return MK_ERR_RUNNING;
    // The new document is always appended. Execute abandons a download on any other command, so
    // while downloading_ is set it is always the last document and erasing it shifts no other
    // index.
    docs_.push_back({name, {}, 0});
    downloading_ = static_cast<int>(docs_.size());
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnWriteData(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    SimDocument* d = DocAt(downloading_);
    // The whole payload is appended as data with no header. A download that has taken one kWriteAt
    // frame refuses this form.
    if (!d || streamed_) return MK_ERR_FAILED;  // not mixed with kWriteAt
    // The flash limit counts every stored document plus streamed and pending bytes.
    if (UsedBytes() + static_cast<int64_t>(in.size()) > kFlashBytes) return MK_ERR_FAILED;
    d->bytes.insert(d->bytes.end(), in.begin(), in.end());
    changed_ = true;
    return MK_OK;
}

// Each frame carries the offset its data starts at, so a resent frame stores only what is new.
// With 1000 bytes stored, a frame at offset 900 with 300 bytes skips 100 and appends 200, and the
// reply is 1200.
uint16_t SimController::OnWriteAt(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    uint32_t offset = 0;
    SimDocument* d = DocAt(downloading_);
    if (!r.ReadU32(offset) || !d) return MK_ERR_FAILED;
    if (!streamed_ && !d->bytes.empty()) return MK_ERR_FAILED;  // not mixed with kWriteData
    streamed_ = true;
    const size_t stored = streamBytes_;
    const Bytes data = in.subspan(r.Position());
    // Data past the stored end would leave a hole. The reply gives the count stored so far with
    // kResultGap, so the sender can resend from there.
    if (offset > stored) {
        proto::PutU32(out, static_cast<uint32_t>(stored));
        return proto::kResultGap;
    }
    const size_t skip = stored - offset;  // bytes of this frame stored before
    // A frame made only of bytes already stored changes nothing but still returns the current
    // total.
    if (data.size() > skip) {
        if (UsedBytes() + static_cast<int64_t>(data.size() - skip) > kFlashBytes) return MK_ERR_FAILED;
        // Each frame's new bytes are kept as a separate piece and only joined into the document
        // later, by JoinPieces.
        stream_.emplace_back(data.begin() + static_cast<long>(skip), data.end());
        streamBytes_ += data.size() - skip;
        changed_ = true;
    }
    proto::PutU32(out, static_cast<uint32_t>(streamBytes_));
    return MK_OK;
}

uint16_t SimController::OnEndDownload(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    uint32_t length = 0;
    SimDocument* d = DocAt(downloading_);
    // Whenever the length parses, the reply carries the stored count so the sender can compare. A
    // mismatch abandons the download, which deletes a streamed document.
    if (!r.ReadU32(length) || !d) {
        AbandonDownload();
        return MK_ERR_FAILED;
    }
    const size_t stored = streamed_ ? streamBytes_ : d->bytes.size();
    proto::PutU32(out, static_cast<uint32_t>(stored));
    if (stored != length) {
        AbandonDownload();
        return MK_ERR_FAILED;
    }
    if (streamed_) {
        // Only one set of pending pieces is held, so any earlier set is merged before this one
        // takes its place.
        JoinPieces();
        piecesDoc_ = downloading_;
        pieces_ = std::move(stream_);
        piecesBytes_ = streamBytes_;
    }
    stream_.clear();
    streamBytes_ = 0;
    streamed_ = false;
    downloading_ = 0;
    return MK_OK;
}

void SimController::JoinPieces() {
    if (SimDocument* d = DocAt(piecesDoc_)) {
        // Reserving the total first keeps the merge to a single allocation; with no pending
        // document only the bookkeeping is reset.
        d->bytes.reserve(piecesBytes_);
        for (const std::vector<uint8_t>& piece : pieces_)
            d->bytes.insert(d->bytes.end(), piece.begin(), piece.end());
    }
    piecesDoc_ = 0;
    pieces_.clear();
    piecesBytes_ = 0;
}

void SimController::AbandonDownload() {
    // Only a streamed document is removed. One filled by kWriteData keeps the bytes that arrived,
    // and Save leaves it out if it has none.
    if (streamed_ && DocAt(downloading_)) {
        docs_.erase(docs_.begin() + (downloading_ - 1));
        // The abandoned document was the last one, so the only current_ it can break is one
        // pointing at it.
        if (current_ > static_cast<int>(docs_.size())) current_ = 0;
        changed_ = true;
    }
    streamed_ = false;
    stream_.clear();
    streamBytes_ = 0;
    downloading_ = 0;
}

uint16_t SimController::OnGetDocCount(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    proto::PutI32(out, static_cast<int32_t>(docs_.size()));
    return MK_OK;
}

uint16_t SimController::OnGetCurrentDoc(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    proto::PutI32(out, current_);
    return MK_OK;
}

uint16_t SimController::OnSetCurrentDoc(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    if (!r.ReadI32(index) || !DocAt(index)) return MK_ERR_ARGUMENT;
    current_ = index;
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnGetDocName(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    SimDocument* d = r.ReadI32(index) ? DocAt(index) : nullptr;
    if (!d) return MK_ERR_ARGUMENT;
    proto::PutBytes(out, d->name.data(), d->name.size());
    return MK_OK;
}

uint16_t SimController::OnGetDocTime(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    SimDocument* d = r.ReadI32(index) ? DocAt(index) : nullptr;
    if (!d) return MK_ERR_ARGUMENT;
    proto::PutI32(out, d->timeMs);
    return MK_OK;
}

uint16_t SimController::OnDeleteDoc(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    // The index is checked before the running test, so an unknown document is an argument error
    // even during a job.
    if (!r.ReadI32(index) || !DocAt(index)) return MK_ERR_ARGUMENT;
    if ((running_ && runDoc_ == index) || (calculating_ && calcDoc_ == index)) return MK_ERR_RUNNING;
    docs_.erase(docs_.begin() + (index - 1));
    // Later numbers shift down by one. Deleting document 2 of 4 with current 3 makes current 2,
    // while deleting the current document clears it.
    if (current_ == index)
        current_ = 0;
    else if (current_ > index)
        --current_;
    if (running_ && runDoc_ > index) --runDoc_;
    if (calculating_ && calcDoc_ > index) --calcDoc_;
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnCalcDocTime(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    if (!r.ReadI32(index) || !DocAt(index)) return MK_ERR_ARGUMENT;
    if (running_ || calculating_) return MK_ERR_RUNNING;
    std::vector<Move> moves;
    // The run is built only to check that the document decodes. The time itself is worked out in
    // AdvanceLocked once calcDurationMs_ of simulated time has passed.
    if (!BuildRun(*DocAt(index), &moves)) return MK_ERR_FAILED;
    calculating_ = true;
    calcDoc_ = index;
    calcLeftMs_ = calcDurationMs_;
    return MK_OK;
}

uint16_t SimController::OnGetDocPageCount(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index;
    SimDocument* d = r.ReadI32(index) ? DocAt(index) : nullptr;
    if (!d) return MK_ERR_ARGUMENT;
    // Rounds up, with at least one page: an empty document has 1 page and MK_PAGE_SIZE + 1 bytes
    // make 2.
    size_t pages = std::max<size_t>(1, (d->bytes.size() + MK_PAGE_SIZE - 1) / MK_PAGE_SIZE);
    proto::PutI32(out, static_cast<int32_t>(pages));
    return MK_OK;
}

uint16_t SimController::OnGetDocPage(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index, page;
    if (!r.ReadI32(index) || !r.ReadI32(page)) return MK_ERR_ARGUMENT;
    SimDocument* d = DocAt(index);
    if (!d) return MK_ERR_ARGUMENT;
    size_t pages = std::max<size_t>(1, (d->bytes.size() + MK_PAGE_SIZE - 1) / MK_PAGE_SIZE);
    // Pages count from 0. Page 0 of an empty document is valid and returns no bytes with
    // MK_LAST_PAGE.
    if (page < 0 || static_cast<size_t>(page) >= pages) return MK_ERR_ARGUMENT;
    size_t from = static_cast<size_t>(page) * MK_PAGE_SIZE;
    size_t to = std::min(d->bytes.size(), from + MK_PAGE_SIZE);
    if (from < to) proto::PutBytes(out, d->bytes.data() + from, to - from);
    return static_cast<size_t>(page) + 1 == pages ? MK_LAST_PAGE : MK_OK;
}

uint16_t SimController::OnGetDocPages(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t index, first, count;
    if (!r.ReadI32(index) || !r.ReadI32(first) || !r.ReadI32(count)) return MK_ERR_ARGUMENT;
    SimDocument* d = DocAt(index);
    if (!d) return MK_ERR_ARGUMENT;
    const size_t pages = std::max<size_t>(1, (d->bytes.size() + MK_PAGE_SIZE - 1) / MK_PAGE_SIZE);
    if (first < 0 || static_cast<size_t>(first) >= pages || count < 1) return MK_ERR_ARGUMENT;
    // The count is capped by kPagesPerReply and by the pages left. With 5 pages, first 3 and count
    // 10, two pages are sent and the result is MK_LAST_PAGE.
    const size_t n = std::min({static_cast<size_t>(count), static_cast<size_t>(proto::kPagesPerReply),
                               pages - static_cast<size_t>(first)});
    proto::PutU32(out, static_cast<uint32_t>(n));
    for (size_t k = 0; k < n; ++k) {
        const size_t from = (static_cast<size_t>(first) + k) * MK_PAGE_SIZE;
        const size_t to = std::min(d->bytes.size(), from + MK_PAGE_SIZE);
        // Each page is prefixed with its byte length, so a short last page or an empty document is
        // read correctly.
        proto::PutU32(out, static_cast<uint32_t>(to > from ? to - from : 0));
        if (from < to) proto::PutBytes(out, d->bytes.data() + from, to - from);
    }
    return static_cast<size_t>(first) + n == pages ? MK_LAST_PAGE : MK_OK;
}

uint16_t SimController::OnUploadParams(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    uint8_t table;
    // Table 0 or 1 selects whether user-side or machine-side parameters are listed; custom
    // parameters go out only with the user table.
    if (!r.Read(table) || table > 1) return MK_ERR_ARGUMENT;
    const bool user = table == proto::kTableUser;
    proto::ParamTable t;
    for (const auto& [id, v] : machine_) {
        if (proto::IsUserMachineParam(id) == user) t.machine.emplace_back(id, v);
    }
    if (user) t.custom.assign(custom_.begin(), custom_.end());
    proto::PutParamTable(out, t);
    return MK_OK;
}

uint16_t SimController::OnDownloadParams(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    uint8_t table;
    proto::ParamTable t;
    if (!r.Read(table) || table > 1 || !proto::ReadParamTable(r, t)) return MK_ERR_ARGUMENT;
    for (const auto& e : t.machine)
        if (!std::isfinite(e.second)) return MK_ERR_ARGUMENT;
    // Entries are merged into the existing tables, not replacing them. The table byte is only
    // range-checked.
    for (const auto& [id, v] : t.machine) machine_[id] = v;
    for (const auto& [id, v] : t.custom) custom_[id] = v;
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnGetVersion(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    proto::PutBytes(out, version_.data(), version_.size());
    return MK_OK;
}

uint16_t SimController::OnGetCounter(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t counter;
    // Counters 0 to 4. Times are reported in whole seconds, truncated from milliseconds, and
    // lengths in millimetres; every other number in range selects the Y length.
    if (!r.ReadI32(counter) || counter < 0 || counter > 4) return MK_ERR_ARGUMENT;
    proto::PutI32(out, 0);
    int32_t v = 0;
    switch (counter) {
        case proto::kCounterWorkTime:
            v = SaturatedInt(workMs_ / 1000);
            break;
        case proto::kCounterOpenTime:
            v = SaturatedInt(openMs_ / 1000);
            break;
        case proto::kCounterLaserTime:
            v = SaturatedInt(laserMs_ / 1000);
            break;
        case proto::kCounterLengthX:
            v = SaturatedInt(lengthX_);
            break;
        default:
            v = SaturatedInt(lengthY_);
            break;
    }
    out.clear();
    proto::PutI32(out, v);
    return MK_OK;
}

uint16_t SimController::OnSetCounter(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t counter, v;
    // A negative value or an unknown counter is refused. Time counters take seconds and store them
    // as milliseconds.
    if (!r.ReadI32(counter) || !r.ReadI32(v) || counter < 0 || counter > 4 || v < 0) return MK_ERR_ARGUMENT;
    switch (counter) {
        case proto::kCounterWorkTime:
            workMs_ = v * 1000.0;
            break;
        case proto::kCounterOpenTime:
            openMs_ = v * 1000.0;
            break;
        case proto::kCounterLaserTime:
            laserMs_ = v * 1000.0;
            break;
        case proto::kCounterLengthX:
            lengthX_ = v;
            break;
        default:
            lengthY_ = v;
            break;
    }
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::OnGetFlashSpace(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // Free space in KiB, rounded down, including bytes still streaming or pending a merge.
    proto::PutI32(out, static_cast<int32_t>((kFlashBytes - UsedBytes()) / 1024));
    return MK_OK;
}

uint16_t SimController::OnUpgradeBegin(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    int32_t size;
    // The size only bounds the reservation; the data sent later is not matched against it.
    if (!r.ReadI32(size) || size < 16 || size > 16 * 1024 * 1024) return MK_ERR_ARGUMENT;
    if (running_) return MK_ERR_RUNNING;
    upgrade_.clear();
    upgrade_.reserve(static_cast<size_t>(size));
    upgrading_ = true;
    return MK_OK;
}

uint16_t SimController::OnUpgradeData(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    // The payload is raw image data, capped at 16 MiB in total; without a prior begin it is
    // refused.
    if (!upgrading_ || upgrade_.size() + in.size() > 16 * 1024 * 1024) return MK_ERR_FAILED;
    upgrade_.insert(upgrade_.end(), in.begin(), in.end());
    return MK_OK;
}

uint16_t SimController::OnUpgradeEnd(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out) {
    if (!upgrading_) return MK_ERR_FAILED;
    // An end always closes the upgrade and discards the buffer, so a failed image needs a new
    // kUpgradeBegin.
    upgrading_ = false;
    vl::ByteReader h(upgrade_);
    char magic[4];
    uint32_t version = 0, length = 0, crc = 0;
    // The header must be followed by exactly length bytes, and their CRC must match the one in the
    // header.
    bool ok = h.ReadBytes(magic, 4) && std::memcmp(magic, "MKFW", 4) == 0 && h.ReadU32(version) &&
              h.ReadU32(length) && h.ReadU32(crc) && h.Remaining() == length &&
              Crc(upgrade_.data() + 16, length) == crc;
    upgrade_.clear();
    if (!ok) return MK_ERR_FAILED;
    // The version is packed as major above bit 16, minor in the next byte and patch in the low
    // byte: 0x010203 gives "MKSim 1.2.3".
    version_ = "MKSim " + std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
               std::to_string(version & 0xFF);
    changed_ = true;
    return MK_OK;
}

uint16_t SimController::SetPower(vl::ByteReader& r, double& level) {
    double p1, p2;
    int32_t apply;
    if (!r.ReadF64(p1) || !r.ReadF64(p2) || !r.ReadI32(apply)) return MK_ERR_ARGUMENT;
    // Both percentages must lie between 0 and 100; only the first becomes the level.
    if (p1 < 0 || p1 > 100 || p2 < 0 || p2 > 100) return MK_ERR_ARGUMENT;
    level = p1;
    return MK_OK;
}

uint16_t SimController::OnSetMinPower(vl::ByteReader& r, Bytes, std::vector<uint8_t>&) {
    return SetPower(r, minPower_);
}

uint16_t SimController::OnSetMaxPower(vl::ByteReader& r, Bytes, std::vector<uint8_t>&) {
    // maxPower_ decides whether an axis move with flag 3 fires the laser.
    return SetPower(r, maxPower_);
}

// Decodes the document's records with a callback that keeps the decoding state: relative or
// absolute mode, the repeat count, the speed of each pen and the current pen. It turns each move
// and line record into a Move from the previous point, starting at the head's position. It fails
// if decoding fails or a pen speed is too slow.
bool SimController::BuildRun(const SimDocument& doc, std::vector<Move>* moves) const {
    if (doc.bytes.empty()) {
        moves->clear();
        return true;  // an empty document runs and ends at once
    }
    std::map<int, double> penSpeed;
    int pen = 0;
    double cx = x_, cy = y_;
    bool relative = true;
    double ox = originX_, oy = originY_;
    auto it = machine_.find(kTravelSpeedParam);
    // The travel speed comes from the machine table if that value is runnable; otherwise the
    // default is used.
    double travel = (it != machine_.end() && RunnableSpeed(it->second)) ? it->second : kDefaultTravelSpeed;
    bool slow = false;
    moves->clear();
    int repeat = 1;
    auto res = mk::job::Decode(doc.bytes.data(), doc.bytes.size(), [&](const mk::job::Record& rec) {
        switch (rec.tag) {
            case mk::job::kTagRefPointMode:
                relative = rec.i[0] != 2;  // mode 2: absolute machine coordinates
                break;
            case mk::job::kTagFeedRepeat:
                // The count is clamped: 0 runs once and 5000 runs 1000 times.
                repeat = std::clamp(rec.i[0], 1, 1000);
                break;
            case mk::job::kTagPListVel:
                // A pen speed given but too small to run (or not a number) refuses the job: its
                // moves would never end.
                if (rec.d[0] > 0 && !RunnableSpeed(rec.d[0])) slow = true;
                // A zero or negative speed is stored but ignored later, so that pen's lines run at
                // kDefaultWorkSpeed.
                penSpeed[rec.i[0]] = rec.d[0];
                break;
            case mk::job::kTagLayerNum:
                pen = rec.i[0];
                break;
            case mk::job::kTagMoveTo:
            case mk::job::kTagLineTo: {
                double x = rec.d[0] + (relative ? ox : 0.0);
                double y = rec.d[1] + (relative ? oy : 0.0);
                bool work = rec.tag == mk::job::kTagLineTo;
                // A move to where the head already is costs nothing and is no travel.
                if (work || std::fabs(x - cx) > 1e-9 || std::fabs(y - cy) > 1e-9) {
                    // Lines use their pen's positive speed, otherwise the default, while moves use
                    // the travel speed.
                    double speed =
                        work ? (penSpeed.count(pen) && penSpeed[pen] > 0 ? penSpeed[pen] : kDefaultWorkSpeed)
                             : travel;
                    moves->push_back({cx, cy, x, y, speed, work});
                }
                cx = x;
                cy = y;
                break;
            }
            default:
                break;
        }
        return true;
    });
    if (!res.ok || slow) return false;
    // The job runs repeat times, each pass from where the last one ended.
    const size_t once = moves->size();
    if (once > 0)
        repeat = static_cast<int>(std::min<size_t>(static_cast<size_t>(repeat), 1 + 20000000 / once));
    if (repeat > 1) moves->reserve((once + 1) * static_cast<size_t>(repeat));
    for (int pass = 1; pass < repeat && once > 0; ++pass) {
        const Move last = moves->back();
        const Move first = (*moves)[0];
        double ex = last.x1, ey = last.y1;
        // A travel move links each pass to the start of the next unless the job already ends where
        // it began.
        if (std::fabs(first.x0 - ex) > 1e-9 || std::fabs(first.y0 - ey) > 1e-9) {
            moves->push_back({ex, ey, first.x0, first.y0, travel, false});
        }
        for (size_t i = 0; i < once; ++i) {
            // The move is copied before push_back, because a reference into the vector would not
            // survive a reallocation.
            const Move m = (*moves)[i];
            moves->push_back(m);
        }
    }
    return true;
}

double SimController::RunDurationMs(const std::vector<Move>& moves) const {
    double ms = 0;
    // Time is length over speed in milliseconds: 50 mm at 100 mm/s is 500 ms.
    for (const Move& m : moves) ms += std::hypot(m.x1 - m.x0, m.y1 - m.y0) / m.speed * 1000.0;
    return ms;
}

// Progress is the share of run time completed, not of moves: with 2000 ms in total and 500 ms done
// it reports 250.
int SimController::ProgressPermille() const {
    const double total = RunDurationMs(moves_);
    if (!(total > 0)) return 0;
    double done = 0;
    for (size_t i = 0; i < moveIndex_ && i < moves_.size(); ++i)
        done +=
            std::hypot(moves_[i].x1 - moves_[i].x0, moves_[i].y1 - moves_[i].y0) / moves_[i].speed * 1000.0;
    // The part done of the current move counts at that move's speed.
    if (moveIndex_ < moves_.size()) done += moveDoneMm_ / moves_[moveIndex_].speed * 1000.0;
    return std::clamp(static_cast<int>(done / total * 1000.0), 0, 1000);
}

void SimController::Advance(double ms) {
    std::lock_guard g(m_);
    AdvanceLocked(ms);
}

void SimController::AdvanceLocked(double ms) {
    // Zero, negative and NaN steps do nothing, not even adding to the open time.
    if (!(ms > 0)) return;
    openMs_ += ms;
    if (calculating_) {
        calcLeftMs_ -= ms;
        if (calcLeftMs_ <= 0) {
            calculating_ = false;
            if (calcDoc_ >= 1 && calcDoc_ <= static_cast<int>(docs_.size())) {
                std::vector<Move> moves;
                SimDocument& d = docs_[static_cast<size_t>(calcDoc_ - 1)];
                if (BuildRun(d, &moves)) {
                    double t = RunDurationMs(moves);
                    // The stored time is capped at 2e9 ms so it fits its 32-bit field; it is
                    // rounded to the nearest millisecond.
                    d.timeMs = t > 2e9 ? 2000000000 : SaturatedInt(std::round(t));
                    changed_ = true;
                }
            }
        }
    }
    // Jogging happens only when no job runs.
    if (!running_) {
        Jog(ms);
        return;
    }
    if (paused_) return;
    changed_ = true;
    double left = ms;
    // Work time counts the time the job used, not what is left after it ended.
    struct WorkClock {
        double& work;
        const double& left;
        double ms;
        ~WorkClock() { work += ms - (left > 0 ? left : 0); }
    } clock{workMs_, left, ms};
    while (left > 1e-9) {
        if (moveIndex_ >= moves_.size()) {
            if (endless_) {
                moveIndex_ = 0;
                moveDoneMm_ = 0;
                // Nothing that takes time: the job just keeps "running".
                if (RunDurationMs(moves_) <= 0) return;
                continue;
            }
            running_ = false;
            runDoc_ = 0;
            moves_.clear();
            return;
        }
        const Move& m = moves_[moveIndex_];
        double len = std::hypot(m.x1 - m.x0, m.y1 - m.y0);
        // How far this step can go: 100 mm/s for 50 ms allows 5 mm, limited to what is left of the
        // move.
        double canMm = m.speed * left / 1000.0;
        double rest = len - moveDoneMm_;
        double step = std::min(canMm, rest);
        // A zero-length move jumps straight to its end point.
        double t = len > 0 ? (moveDoneMm_ + step) / len : 1.0;
        double nx = m.x0 + (m.x1 - m.x0) * t, ny = m.y0 + (m.y1 - m.y0) * t;
        // The length counters grow by the actual head travel on each axis.
        lengthX_ += std::fabs(nx - x_);
        lengthY_ += std::fabs(ny - y_);
        x_ = nx;
        y_ = ny;
        double usedMs = step / m.speed * 1000.0;
        if (m.laser) laserMs_ += usedMs;
        left -= usedMs;
        moveDoneMm_ += step;
        // A step that takes no time cannot be told from no step at all: the move ends there,
        // so time always runs the job on.
        if (moveDoneMm_ >= len - 1e-12 || !(usedMs > 0)) {
            ++moveIndex_;
            moveDoneMm_ = 0;
        }
    }
    // A job whose last move ends just as the time runs out leaves the loop with nothing left and
    // is cleared here.
    if (!endless_ && moveIndex_ >= moves_.size()) {
        running_ = false;
        runDoc_ = 0;
        moves_.clear();
    }
}

// Held jog keys move the head at the current speed: press codes 16 X-, 17 X+, 18 Y- (towards
// the top of the drawing), 19 Y+ (their key-up numbers 0 to 3). An axis that reaches the edge of
// the work area stops there, and the edge is reported in the status until the next motion.
void SimController::Jog(double ms) {
    // Each held key moves its axis by the same step, so X- and X+ together move both ways in turn.
    const double step = engSpeed_ * ms / 1000.0;
    for (int k : keys_) {
        if (k < 16 || k > 19) continue;
        const bool xAxis = k <= 17;
        const bool forward = k == 17 || k == 19;
        double& at = xAxis ? x_ : y_;
        const double end = BedSize(xAxis ? kBedWidthParam : kBedHeightParam);
        double to = forward ? at + step : at - step;
        // The head stops at the edge and the limit flag is set. For example, at 895 with a 10 mm
        // step on a 900 mm bed it stops at 900. max keeps a head already past the edge from being
        // pulled back.
        if (forward && to > end) {
            to = std::max(at, end);
            limits_ |= xAxis ? MK_LIMIT_X_MAX : MK_LIMIT_Y_MAX;
        } else if (!forward && to < 0) {
            to = std::min(at, 0.0);
            limits_ |= xAxis ? MK_LIMIT_X_MIN : MK_LIMIT_Y_MIN;
        }
        (xAxis ? lengthX_ : lengthY_) += std::fabs(to - at);
        at = to;
    }
}

double SimController::BedSize(int param) const {
    auto it = machine_.find(param);
    // A missing, non-finite or non-positive size falls back to the default 900 mm.
    return it != machine_.end() && std::isfinite(it->second) && it->second > 0 ? it->second : kDefaultBedMm;
}

bool SimController::OnBed(double x, double y) const {
    return x >= -kBedToleranceMm && y >= -kBedToleranceMm && x <= BedSize(kBedWidthParam) + kBedToleranceMm &&
           y <= BedSize(kBedHeightParam) + kBedToleranceMm;
}

// ---- faults and inspection ----

double SimController::BedWidth() const {
    // Each accessor takes m_, as HandleFrame does, so it sees whole requests and never half of
    // one.
    std::lock_guard g(m_);
    return BedSize(kBedWidthParam);
}
double SimController::BedHeight() const {
    std::lock_guard g(m_);
    return BedSize(kBedHeightParam);
}
int SimController::Limits() const {
    std::lock_guard g(m_);
    return limits_;
}
std::vector<HeadMove> SimController::HeadMoves() const {
    std::lock_guard g(m_);
    return headMoves_;
}

void SimController::FailNthReply(int n) {
    std::lock_guard g(m_);
    // Counts executed non-hello requests from the next one; zero or less turns the fault off.
    failCountdown_ = n;
}
void SimController::LoseNthReply(int n) {
    std::lock_guard g(m_);
    loseCountdown_ = n;
}
void SimController::LoseNthRequest(int n) {
    std::lock_guard g(m_);
    loseRequestCountdown_ = n;
}
void SimController::FaultNthWrite(int n, WriteFault fault) {
    std::lock_guard g(m_);
    writeFaultCountdown_ = n;
    writeFault_ = fault;
}
void SimController::DropLinkAfter(int replies) {
    std::lock_guard g(m_);
    // Counts replies; 0 means the very next request drops the link, and a negative value turns it
    // off.
    dropCountdown_ = replies;
}
void SimController::RestoreLink() {
    std::lock_guard g(m_);
    // Also clears the countdown, so a reconnected link stays up until DropLinkAfter is called
    // again.
    dropped_ = false;
    dropCountdown_ = -1;
}
bool SimController::LinkDropped() const {
    std::lock_guard g(m_);
    return dropped_;
}
void SimController::SetEndlessJobs(bool on) {
    std::lock_guard g(m_);
    endless_ = on;
}
void SimController::SetCalcDurationMs(double ms) {
    std::lock_guard g(m_);
    calcDurationMs_ = ms;
}
std::vector<SimDocument> SimController::Documents() const {
    std::lock_guard g(m_);
    // Works on a copy, so pending pieces are shown merged and an unfinished streamed document is
    // hidden without changing the stored state.
    std::vector<SimDocument> docs = docs_;
    if (piecesDoc_ >= 1 && piecesDoc_ <= static_cast<int>(docs.size())) {
        std::vector<uint8_t>& b = docs[static_cast<size_t>(piecesDoc_ - 1)].bytes;
        b.reserve(piecesBytes_);
        for (const std::vector<uint8_t>& piece : pieces_) b.insert(b.end(), piece.begin(), piece.end());
    }
    if (streamed_ && downloading_ >= 1 && downloading_ <= static_cast<int>(docs.size()))
        docs.erase(docs.begin() + (downloading_ - 1));  // not stored until complete
    return docs;
}
int SimController::CurrentDocument() const {
    std::lock_guard g(m_);
    return current_;
}
bool SimController::Running() const {
    std::lock_guard g(m_);
    return running_ || calculating_;
}
bool SimController::Paused() const {
    std::lock_guard g(m_);
    return running_ && paused_;
}
void SimController::SetPosition(double x, double y) {
    std::lock_guard g(m_);
    x_ = x;
    y_ = y;
}
void SimController::GetPosition(double* x, double* y) const {
    std::lock_guard g(m_);
    *x = x_;
    *y = y_;
}
void SimController::SetPanelSpeed(double v) {
    std::lock_guard g(m_);
    panelSpeed_ = v;
}
double SimController::EngraveSpeed() const {
    std::lock_guard g(m_);
    return engSpeed_;
}
double SimController::LaserPower() const {
    std::lock_guard g(m_);
    return maxPower_;
}
std::map<int, double> SimController::MachineParams() const {
    std::lock_guard g(m_);
    return machine_;
}
std::map<int, int> SimController::CustomParams() const {
    std::lock_guard g(m_);
    return custom_;
}
void SimController::SetMachineParam(int id, double v) {
    std::lock_guard g(m_);
    machine_[id] = v;
    changed_ = true;
}
void SimController::SetCustomParam(int id, int v) {
    std::lock_guard g(m_);
    custom_[id] = v;
    changed_ = true;
}
std::string SimController::Version() const {
    std::lock_guard g(m_);
    return version_;
}
std::vector<int> SimController::KeysDown() const {
    std::lock_guard g(m_);
    return keys_;
}
int SimController::RequestCount() const {
    std::lock_guard g(m_);
    return requests_;
}

int SimController::Counter(int counter) const {
    std::lock_guard g(m_);
    switch (counter) {
        case proto::kCounterWorkTime:
            return SaturatedInt(workMs_ / 1000);
        case proto::kCounterOpenTime:
            return SaturatedInt(openMs_ / 1000);
        case proto::kCounterLaserTime:
            return SaturatedInt(laserMs_ / 1000);
        case proto::kCounterLengthX:
            return SaturatedInt(lengthX_);
        default:
            return SaturatedInt(lengthY_);
    }
}

void SimController::SetCounter(int counter, int value) {
    std::lock_guard g(m_);
    std::vector<uint8_t> in, out;
    proto::PutI32(in, counter);
    proto::PutI32(in, value);
    vl::ByteReader r(in.data(), in.size());
    // Goes through the request handler so that the same checks apply; a refused value is ignored
    // silently.
    OnSetCounter(r, Bytes(in), out);
}

int64_t SimController::UsedBytes() const {
    int64_t n = 0;
    for (const SimDocument& d : docs_) n += static_cast<int64_t>(d.bytes.size());
    // Bytes still streaming and bytes waiting to be merged both count toward the flash limit.
    return n + static_cast<int64_t>(streamBytes_ + piecesBytes_);
}

// ---- state file: "MKSS", u32 version 1, then the fields below ----

void SimController::SaveIfChanged() {
    std::lock_guard g(m_);
    // Writes only when something changed and a folder is set.
    if (changed_ && !stateFolder_.empty()) Save();
}

void SimController::Save() {
    // Pending pieces are merged first so that the file holds every document whole.
    JoinPieces();
    // A document whose download never brought a byte is not kept (a state file never holds an
    // empty document); the current document's number follows the ones kept.
    std::vector<const SimDocument*> kept;
    int current = 0;
    for (size_t i = 0; i < docs_.size(); ++i) {
        if (docs_[i].bytes.empty()) continue;
        kept.push_back(&docs_[i]);
        // The current number is mapped onto the documents kept: with [A, empty, C] and current 3,
        // the file holds A and C with current 2, and a current empty document becomes 0.
        if (static_cast<int>(i) + 1 == current_) current = static_cast<int>(kept.size());
    }
    vl::ByteWriter w;
    w.WriteBytes(kStateMagic, 4);
    w.WriteU32(kStateVersion);
    w.WriteU32(static_cast<uint32_t>(kept.size()));
    for (const SimDocument* d : kept) {
        w.WriteU32(static_cast<uint32_t>(d->name.size()));
        w.WriteString(d->name);
        w.WriteU32(static_cast<uint32_t>(d->bytes.size()));
        w.WriteBytes(d->bytes.data(), d->bytes.size());
        w.WriteI32(d->timeMs);
    }
    w.WriteI32(current);
    std::vector<uint8_t> params;
    proto::PutParamTable(params, {{machine_.begin(), machine_.end()}, {custom_.begin(), custom_.end()}});
    w.WriteBytes(params.data(), params.size());
    // Counters stop at the end of their 32-bit fields.
    const double maxMs = INT32_MAX * 1000.0, maxMm = INT32_MAX;
    for (double v :
         {std::clamp(workMs_, 0.0, maxMs), std::clamp(openMs_, 0.0, maxMs), std::clamp(laserMs_, 0.0, maxMs),
          std::clamp(lengthX_, 0.0, maxMm), std::clamp(lengthY_, 0.0, maxMm), originX_, originY_})
        w.WriteF64(v);
    w.WriteU32(static_cast<uint32_t>(version_.size()));
    w.WriteString(version_);
    // changed_ is cleared only after a successful write, so the next call tries again.
    if (vl::WriteFileAtomic(stateFolder_ + kStateFile, w.Bytes())) changed_ = false;
}

void SimController::Load() {
    const std::string path = stateFolder_ + kStateFile;
    auto bytes = vl::ReadFileBytes(path);
    // No file at all leaves the built-in defaults.
    if (!bytes) return;
    if (LoadState(*bytes)) return;
    // A damaged state: the controller starts fresh and the old file is kept beside it.
    vl::CopyFile(path, path + ".damaged", true);
    vl::DeleteFile(path);
}

// Parses into locals and assigns the members only after the whole file passes, so a refused file
// leaves the defaults in place.
bool SimController::LoadState(const std::vector<uint8_t>& bytes) {
    vl::ByteReader r(bytes);
    char magic[4];
    uint32_t version = 0, n = 0;
    if (!r.ReadBytes(magic, 4) || std::memcmp(magic, kStateMagic, 4) != 0 || !r.ReadU32(version) ||
        version != kStateVersion)
        return false;
    std::vector<SimDocument> docs;
    // The count is checked against the bytes left, at 12 bytes per document (three 32-bit fields),
    // before the loop starts.
    if (!r.ReadU32(n) || !r.CanHold(n, 12)) return false;
    int64_t used = 0;
    for (uint32_t i = 0; i < n; ++i) {
        SimDocument d;
        uint32_t len = 0;
        if (!r.ReadU32(len) || len >= MK_NAME_SIZE || !r.ReadString(d.name, len)) return false;
        // An empty document is refused, matching Save, which never writes one.
        if (!r.ReadU32(len) || len == 0 || !r.CanHold(len, 1)) return false;
        used += len;
        // The stored documents together must fit the flash size.
        if (used > kFlashBytes) return false;
        d.bytes.resize(len);
        r.ReadBytes(d.bytes.data(), len);
        if (!r.ReadI32(d.timeMs) || d.timeMs < 0) return false;
        docs.push_back(std::move(d));
    }
    int32_t current = 0;
    if (!r.ReadI32(current) || current < 0 || current > static_cast<int32_t>(docs.size())) return false;
    proto::ParamTable params;
    if (!proto::ReadParamTable(r, params)) return false;
    std::map<int, double> machine;
    for (const auto& [id, v] : params.machine) {
        if (!std::isfinite(v) || (id == kTravelSpeedParam && !RunnableSpeed(v))) return false;
        machine[id] = v;
    }
    std::map<int, int> custom;
    for (const auto& [id, v] : params.custom) custom[id] = v;
    // Times in milliseconds and lengths in millimetres: counters that fit their 32-bit fields
    // (seconds and millimetres), then the origin on the machine.
    double vals[7];
    for (double& v : vals)
        if (!r.ReadF64(v) || !std::isfinite(v)) return false;
    for (int i = 0; i < 3; ++i)
        if (vals[i] < 0 || vals[i] / 1000 > INT32_MAX) return false;
    for (int i = 3; i < 5; ++i)
        if (vals[i] < 0 || vals[i] > INT32_MAX) return false;
    if (!OnMachine(vals[5]) || !OnMachine(vals[6])) return false;
    uint32_t vlen = 0;
    std::string ver;
    // The version has at most 63 bytes and must be the last thing in the file.
    if (!r.ReadU32(vlen) || vlen > 63 || !r.ReadString(ver, vlen) || !r.Ok() || !r.AtEnd()) return false;
    for (char c : ver)
        if (c < 0x20 || c > 0x7E) return false;
    docs_ = std::move(docs);
    current_ = current;
    machine_ = std::move(machine);
    custom_ = std::move(custom);
    workMs_ = vals[0];
    openMs_ = vals[1];
    laserMs_ = vals[2];
    lengthX_ = vals[3];
    lengthY_ = vals[4];
    originX_ = vals[5];
    originY_ = vals[6];
    version_ = ver;
    return true;
}

}  // namespace mksim
