// What other processes hand to the running shell, without windows: the framed messages of the
// instance socket (the forms of WM_COPYDATA 71 and 72 and of message 1915), their payloads, the
// add-in drop, the upgrade notice and the single-instance lock.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct AppState;
class IShellDocs;

// Message kinds on the instance socket.
enum ECOPYDATA_KIND : uint32_t {
    HANDOVER_ACK = 1,            // the receiver's answer: 4-byte result
    HANDOVER_ACTIVATE = 2,       // a second instance without files: raise the window
    COPYDATA_ADDIN_FOLDER = 71,  // 4 unused bytes, a scrambled folder path, a zero byte
    COPYDATA_OPEN_FILES = 72,    // each path followed by "###", no terminating zero
    WM_UPGRADE_NOTICE = 1915,    // no payload
};

// Name of the single-instance lock and of the instance socket.
constexpr const char* kInstanceName = "GM_MAIN_TAVLO";

// Frames: kind (u32), payload length (u32), payload; little-endian.
constexpr uint32_t kMaxFramePayload = 1u << 20;
std::vector<uint8_t> EncodeFrame(uint32_t kind, std::string_view payload);
std::vector<uint8_t> EncodeAck(uint32_t result);

struct Frame {
    uint32_t kind = 0;
    std::string payload;
};

// Collects bytes as they arrive and cuts them into frames.
class FrameReader {
public:
    enum class Status { NeedMore, Ready, Error };
    void Feed(const void* data, size_t size);
    // Ready: out holds the next frame. Error: a frame announced more than kMaxFramePayload bytes
    // (the connection should be dropped).
    Status Next(Frame& out);

private:
    std::string buffer_;
    bool failed_ = false;
};

// The result the running instance acknowledges a frame with, decided from the frame alone: 1 for a
// hand-over it takes (files, an add-in folder that is named, an upgrade notice, activation), 0
// for one it refuses (an unknown kind, an add-in payload without a folder).
uint32_t HandoverResult(const Frame& frame);

// The payload of COPYDATA_OPEN_FILES for paths.
std::string BuildOpenFilesPayload(const std::vector<std::string>& paths);
// The paths of a COPYDATA_OPEN_FILES payload: each text before a "###"; a remainder without the
// separator is dropped; a zero byte ends the text.
std::vector<std::string> SplitOpenFilesPayload(std::string_view payload);

// The command-line arguments a second instance forwards: every one that is not empty and not a
// flag ("-..."), in order, made absolute against cwd (the receiver runs in another folder). A
// missing file is forwarded too: the receiver says it cannot open it, as a first start does.
std::vector<std::string> ForwardableArguments(const std::vector<std::string>& args, const std::string& cwd);

// The add-ins' byte scrambling of the folder path and its inverse.
uint8_t ScrambleAddinByte(uint8_t b);
uint8_t UnscrambleAddinByte(uint8_t b);
// The payload an add-in sends for folder.
std::string BuildAddinPayload(std::string_view folder);
// The folder of a COPYDATA_ADDIN_FOLDER payload, read only within the payload (up to its first
// zero byte), without a trailing separator; nullopt when the payload is shorter than 4 bytes.
std::optional<std::string> ParseAddinPayload(std::string_view payload);

// Opens the drawing an add-in left in folder: "Cdr.prm" is imported into a new document and
// deleted; else "Cdr.ai" or "AC2004.dxf" is copied under a time-stamped name into the program's
// "PluginFile/" folder and opened in a new document, and the original deleted once the copy
// exists (a failed copy keeps the original and opens nothing). Returns the file opened, or "".
std::string OpenAddinFiles(AppState& app, IShellDocs& docs, const std::string& folder, const std::tm& now);

// This program's version.
constexpr int kVersionMajor = 1, kVersionMinor = 5, kVersionBuild = 79;
// Number by number: major, then minor, then build.
bool IsNewerVersion(int major, int minor, int build);

struct UpgradeNotice {
    int major = 1, minor = 5, build = 79;
    std::string date, info, download;
    std::string message;  // the dialog's text
};
// The dialog's text as the Chinese texts give it: {version}, {date} and {notes} stand for the
// offered version ("1.5.80"), the release date and the release notes; each "\n" becomes a line
// break of the dialog ("\r\n").
inline constexpr const char* kUpgradeMessage =
    "检测到新版本，是否现在更新?\n\n最新版本: V{version}\n更新时间: {date}\n\n更新内容:\n{notes}";
// The notice of "VorlentaUpgrade.ini" when it offers a newer version; nullopt otherwise. The
// message follows messageText (the current language's, see kUpgradeMessage).
std::optional<UpgradeNotice> ReadUpgradeNotice(const std::string& file,
                                               const std::string& messageText = kUpgradeMessage);
// Only http and https addresses are opened from a notice.
bool IsWebLink(std::string_view url);

// The single-instance lock: a lock file in the user's runtime folder, held while the object
// lives. Acquire returns false when another process holds it, or when the lock file cannot be
// opened at all (Unavailable: nobody can hold it then).
class InstanceLock {
public:
    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool Acquire();
    bool Held() const { return fd_ >= 0; }
    bool Unavailable() const { return unavailable_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    bool unavailable_ = false;
};

// The user's folder for the lock and the socket: $XDG_RUNTIME_DIR, else /tmp/vorlenta-<uid>
// (created private). Ends with '/'.
std::string InstanceFolder();

}  // namespace shell
