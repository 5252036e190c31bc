// The simulated controller: documents, job runs in simulated time, status, parameters,
// counters, version, flash space and firmware upgrade, answering MotionKit's requests
// (Protocol.h). Thread-safe: the server thread handles frames while a test or the program's
// clock advances time.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "outside/motionkit/Protocol.h"

namespace vl {
class ByteReader;
}

namespace mksim {

struct SimDocument {
    std::string name;
    std::vector<uint8_t> bytes;
    int timeMs = 0;  // the calculated work time (0 until MK_CalDocumentTime ran)
};

// One move the head made on a motion request (MK_AxisMove), as it ran.
struct HeadMove {
    double x0, y0, x1, y1;  // mm
    double speed;           // mm/s
    double power;           // % the laser ran at; 0 with the laser off
};

class SimController {
public:
    // stateFolder: where documents, parameters and counters are kept between runs ("" keeps
    // them in memory only). A damaged state file (any field out of its range) is moved to
    // "controller.bin.damaged" and the controller starts fresh.
    explicit SimController(std::string stateFolder = "");
    ~SimController();

    // One request frame in, the reply out; nullopt when the controller does not answer (a
    // dropped link). Repeated requests of a session are answered from memory.
    std::optional<mk::proto::Frame> HandleFrame(const mk::proto::Frame& request);
    // The same for a frame still in the reader's buffer: a download frame's bytes go straight
    // into the document.
    std::optional<mk::proto::Frame> HandleFrame(const mk::proto::FrameView& request);

    // Simulated time: runs the job, the time calculation and held jog keys.
    void Advance(double ms);

    // The work area: the head runs between 0 and the travel of motor 1 (X) and motor 2 (Y) of the
    // machine's parameters (the factory record's MOTOR_SIZE), 900 mm when they were never set.
    // Jog keys stop at its edges (Limits), motion requests and jobs that would leave it are
    // refused with MK_ERR_OUT_OF_RANGE.
    double BedWidth() const;
    double BedHeight() const;
    int Limits() const;  // MK_LIMIT_* of the edges that stopped the last jog
    // The moves made on motion requests, oldest first (the last kHeadMovesKept).
    std::vector<HeadMove> HeadMoves() const;
    static constexpr size_t kHeadMovesKept = 1000;

    // ---- fault injection ----
    void FailNthReply(int n);    // the n-th request from now (1 = the next) fails
    void LoseNthReply(int n);    // the n-th request from now runs but its reply is lost once
    void LoseNthRequest(int n);  // the n-th request frame from now never arrives
    // Faults on the n-th streamed download frame (kWriteAt) from now.
    enum class WriteFault { LoseFrame, LoseAck, DropLink };
    void FaultNthWrite(int n, WriteFault fault);
    void DropLinkAfter(int replies);  // answer this many more requests, then stop answering
    void RestoreLink();               // answer again
    bool LinkDropped() const;
    void SetEndlessJobs(bool on);  // runs never finish
    void SetCalcDurationMs(double ms);

    // ---- inspection and set-up (tests, the program) ----
    std::vector<SimDocument> Documents() const;
    int CurrentDocument() const;  // 1-based, 0 none
    bool Running() const;
    bool Paused() const;
    void SetPosition(double x, double y);
    void GetPosition(double* x, double* y) const;
    void SetPanelSpeed(double v);
    double EngraveSpeed() const;
    double LaserPower() const;  // the power last set with MK_ExSetMaxPower
    std::map<int, double> MachineParams() const;
    std::map<int, int> CustomParams() const;
    void SetMachineParam(int id, double v);
    void SetCustomParam(int id, int v);
    int Counter(int counter) const;  // mk::proto::Counter
    void SetCounter(int counter, int value);
    std::string Version() const;
    std::vector<int> KeysDown() const;
    int RequestCount() const;
    int64_t FlashCapacityBytes() const { return kFlashBytes; }

    // Writes the state file when something changed since the last save.
    void SaveIfChanged();

private:
    struct Move {
        double x0, y0, x1, y1;
        double speed;  // mm/s
        bool laser;
    };

    using Bytes = std::span<const uint8_t>;
    std::optional<mk::proto::Frame> HandleLocked(const mk::proto::FrameView& request);
    uint16_t Execute(uint16_t command, Bytes in, std::vector<uint8_t>& out);
    SimDocument* DocAt(int index);  // 1-based; null when there is no such document

    // One handler per request command: reads the request's data from r (over in), writes the
    // reply's data to out and returns the result code. Commands not in the table are refused.
    using Handler = uint16_t (SimController::*)(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    struct CommandEntry {
        uint16_t command;
        Handler handler;
    };
    static const CommandEntry kCommands[];
    uint16_t OnHello(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetStatus(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetAxisPos(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetPositionPoint(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnSetPositionPoint(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetPanelVel(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnSetEngVel(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnAxisMove(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnHomeXY(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnFocusZ(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnKeyDown(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnKeyUp(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnStartDocument(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnPause(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnRestore(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnStop(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnStartDownload(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnWriteData(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnWriteAt(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnEndDownload(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    void AbandonDownload();  // a streamed document never completed is discarded
    uint16_t OnGetDocCount(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetCurrentDoc(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnSetCurrentDoc(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetDocName(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetDocTime(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnDeleteDoc(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnCalcDocTime(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetDocPageCount(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetDocPage(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetDocPages(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnUploadParams(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnDownloadParams(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetVersion(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetCounter(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnSetCounter(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnGetFlashSpace(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnUpgradeBegin(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnUpgradeData(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnUpgradeEnd(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnSetMinPower(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t OnSetMaxPower(vl::ByteReader& r, Bytes in, std::vector<uint8_t>& out);
    uint16_t SetPower(vl::ByteReader& r, double& level);
    bool BuildRun(const SimDocument& doc, std::vector<Move>* moves) const;
    double BedSize(int param) const;  // lock held
    bool OnBed(double x, double y) const;
    void Jog(double ms);
    double RunDurationMs(const std::vector<Move>& moves) const;
    int ProgressPermille() const;  // of the running job (lock held)
    void AdvanceLocked(double ms);
    void Load();
    // Takes a state file's contents when every field checks out; false (nothing taken) when not.
    bool LoadState(const std::vector<uint8_t>& bytes);
    void Save();
    int64_t UsedBytes() const;

    static constexpr int64_t kFlashBytes = 128ll * 1024 * 1024;

    mutable std::mutex m_;
    std::string stateFolder_;
    bool changed_ = false;

    // Session memory for repeated requests.
    uint32_t session_ = 0;
    bool haveLast_ = false;
    uint16_t lastSeq_ = 0, lastCommand_ = 0;
    std::vector<uint8_t> lastReply_;

    // Faults.
    int failCountdown_ = 0;
    int loseCountdown_ = 0;
    int loseRequestCountdown_ = 0;
    int writeFaultCountdown_ = 0;
    WriteFault writeFault_ = WriteFault::LoseFrame;
    int dropCountdown_ = -1;
    bool dropped_ = false;
    bool endless_ = false;
    int requests_ = 0;

    // Documents.
    std::vector<SimDocument> docs_;
    int current_ = 0;
    int downloading_ = 0;    // 1-based document being filled by kWriteData, 0 none
    bool streamed_ = false;  // the document being filled came by kWriteAt and is not complete
    // Its bytes so far, in order, as they came frame by frame, so a long download is never
    // copied over to larger buffers while it comes.
    std::vector<std::vector<uint8_t>> stream_;
    size_t streamBytes_ = 0;
    // The last streamed document keeps those pieces once complete, until something reads its
    // bytes (JoinPieces): completing a download costs no copy of the whole document.
    int piecesDoc_ = 0;  // 1-based, 0 none
    std::vector<std::vector<uint8_t>> pieces_;
    size_t piecesBytes_ = 0;
    void JoinPieces();

    // Run state.
    bool running_ = false;
    bool paused_ = false;
    int runDoc_ = 0;
    std::vector<Move> moves_;
    size_t moveIndex_ = 0;
    double moveDoneMm_ = 0;  // progress along the current move
    bool calculating_ = false;
    int calcDoc_ = 0;
    double calcLeftMs_ = 0;
    double calcDurationMs_ = 1500;

    // Machine.
    double x_ = 0, y_ = 0;
    double originX_ = 0, originY_ = 0;
    double panelSpeed_ = 100.0;
    double engSpeed_ = 100.0;
    double minPower_ = 0, maxPower_ = 0;
    std::vector<int> keys_;
    int limits_ = 0;
    std::vector<HeadMove> headMoves_;
    std::map<int, double> machine_;
    std::map<int, int> custom_;
    double workMs_ = 0, openMs_ = 0, laserMs_ = 0, lengthX_ = 0, lengthY_ = 0;
    std::string version_ = "MKSim 1.0.0";
    std::vector<uint8_t> upgrade_;
    bool upgrading_ = false;
};

// Firmware files: "MKFW", u32 version, u32 payload length, u32 CRC-32 of the payload, payload.
std::vector<uint8_t> MakeFirmwareImage(uint32_t version, const std::vector<uint8_t>& payload);

}  // namespace mksim
