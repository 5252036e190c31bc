/*
 * Moves requests from a second launch to the running instance and answers them. Messages travel as
 * frames with a kind and a length-prefixed payload: FrameReader collects incoming bytes and hands
 * out whole frames, HandoverResult picks the reply value and EncodeAck wraps it as a frame.
 * Open-files payloads are "###"-separated paths, and add-in payloads carry a scrambled folder that
 * OpenAddinFiles searches for known drop files. InstanceLock holds a flock on a file, kept in the
 * folder InstanceFolder returns, for as long as the instance runs.
 */
#include "Handover.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AppState.h"
#include "OpenDocument.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Strings.h"

namespace shell {

// Eight header bytes (kind, then payload length, each a u32) precede the payload, so a 5-byte
// payload makes a 13-byte frame; FrameReader::Next reads back this layout.
std::vector<uint8_t> EncodeFrame(uint32_t kind, std::string_view payload) {
    vl::ByteWriter w;
    w.WriteU32(kind);
    w.WriteU32(static_cast<uint32_t>(payload.size()));
    w.WriteBytes(payload.data(), payload.size());
    return w.Take();
}

// The ack is an ordinary HANDOVER_ACK frame whose 4-byte payload is the result, so the peer reads
// it with the same FrameReader.
std::vector<uint8_t> EncodeAck(uint32_t result) {
    vl::ByteWriter w;
    w.WriteU32(result);
    auto body = w.Take();
    return EncodeFrame(HANDOVER_ACK,
                       std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
}

// After a failure, incoming bytes are dropped, so the stream stays failed rather than resuming on
// data from mid-frame.
void FrameReader::Feed(const void* data, size_t size) {
    if (!failed_) buffer_.append(static_cast<const char*>(data), size);
}

// Yields at most one frame per call, so callers loop until NeedMore; bytes after the frame stay
// buffered for the next call.
FrameReader::Status FrameReader::Next(Frame& out) {
    if (failed_) return Status::Error;
    if (buffer_.size() < 8) return Status::NeedMore;
    vl::ByteReader r(reinterpret_cast<const uint8_t*>(buffer_.data()), 8);
    uint32_t kind = 0, length = 0;
    r.ReadU32(kind);
    r.ReadU32(length);
    // Over-long lengths fail the reader for good and discard the buffer; every later call returns
    // Error.
    if (length > kMaxFramePayload) {
        failed_ = true;
        buffer_.clear();
        return Status::Error;
    }
    // The buffer holds at least 8 bytes here, so the subtraction cannot wrap: a 20-byte buffer
    // with length 15 gives 12 < 15, so NeedMore.
    if (buffer_.size() - 8 < length) return Status::NeedMore;
    out.kind = kind;
    out.payload = buffer_.substr(8, length);
    buffer_.erase(0, 8 + static_cast<size_t>(length));
    return Status::Ready;
}

namespace {
constexpr std::string_view kSeparator = "###";
}

// Every path, the last included, is followed by the separator: {"a","b"} gives "a###b###".
std::string BuildOpenFilesPayload(const std::vector<std::string>& paths) {
    std::string s;
    for (const auto& p : paths) s += p + std::string(kSeparator);
    return s;
}

// Reads only up to the first NUL and keeps only segments that a separator ends, so "a###b" yields
// just {"a"}.
std::vector<std::string> SplitOpenFilesPayload(std::string_view payload) {
    payload = payload.substr(0, payload.find('\0'));
    std::vector<std::string> out;
    for (size_t p = payload.find(kSeparator); p != std::string_view::npos; p = payload.find(kSeparator)) {
        out.emplace_back(payload.substr(0, p));
        payload.remove_prefix(p + kSeparator.size());
    }
    return out;
}

// Options starting with '-' and empty arguments are skipped; relative paths are joined to the
// sender's cwd and normalised, so cwd "/home/u" and "d/../x.dxf" give "/home/u/x.dxf".
std::vector<std::string> ForwardableArguments(const std::vector<std::string>& args, const std::string& cwd) {
    std::vector<std::string> out;
    for (const std::string& a : args) {
        if (a.empty() || a[0] == '-') continue;
        std::filesystem::path p(a);
        if (p.is_relative()) p = std::filesystem::path(cwd) / p;
        out.push_back(p.lexically_normal().string());
    }
    return out;
}

namespace {
// Shared with the add-ins.
constexpr uint8_t kAddinSubtrahend = 0x37;
constexpr uint8_t kAddinXor = 0x5C;
constexpr int kAddinBitA = 1, kAddinBitB = 4;
// When the two bits differ, flipping both swaps them; when they match, a swap would change
// nothing, so the function is its own inverse.
uint8_t SwapBits(uint8_t b) {
    uint8_t a = (b >> kAddinBitA) & 1, c = (b >> kAddinBitB) & 1;
    if (a != c) b ^= static_cast<uint8_t>((1u << kAddinBitA) | (1u << kAddinBitB));
    return b;
}
}  // namespace

// Applies ScrambleAddinByte's three steps in reverse order, each undoing its counterpart: uint8
// subtraction undoes the wrapping add, and both XOR and the bit swap are self-inverse.
uint8_t UnscrambleAddinByte(uint8_t b) {
    return SwapBits(static_cast<uint8_t>(static_cast<uint8_t>(b - kAddinSubtrahend) ^ kAddinXor));
}
uint8_t ScrambleAddinByte(uint8_t b) {
    return static_cast<uint8_t>(static_cast<uint8_t>(SwapBits(b) ^ kAddinXor) + kAddinSubtrahend);
}

// Four zero bytes lead the scrambled folder and a NUL ends it, matching what ParseAddinPayload
// skips and where it stops.
std::string BuildAddinPayload(std::string_view folder) {
    std::string s(4, '\0');
    for (char c : folder) s += static_cast<char>(ScrambleAddinByte(static_cast<uint8_t>(c)));
    s += '\0';
    return s;
}

std::optional<std::string> ParseAddinPayload(std::string_view payload) {
    if (payload.size() < 4) return std::nullopt;
    std::string_view scrambled = payload.substr(4);
    scrambled = scrambled.substr(0, scrambled.find('\0'));
    std::string folder;
    for (char c : scrambled) folder += static_cast<char>(UnscrambleAddinByte(static_cast<uint8_t>(c)));
    // One trailing slash of either kind is dropped so that folder + "/Cdr.prm" has a single
    // separator.
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

// An add-in folder frame is answered 1 only when it decodes to a non-empty folder; unknown kinds
// get 0.
uint32_t HandoverResult(const Frame& frame) {
    switch (frame.kind) {
        case COPYDATA_OPEN_FILES:
        case WM_UPGRADE_NOTICE:
        case HANDOVER_ACTIVATE:
            return 1;
        case COPYDATA_ADDIN_FOLDER: {
            const auto folder = ParseAddinPayload(frame.payload);
            return folder && !folder->empty() ? 1 : 0;
        }
        default:
            return 0;
    }
}

// Cdr.prm, Cdr.ai and AC2004.dxf are tried in that order and only the first found is handled. The
// .prm is opened where it lies, then deleted; the others are first copied under a timestamped
// name. Returns the opened path, or empty when nothing was opened.
std::string OpenAddinFiles(AppState& app, IShellDocs& docs, const std::string& folder, const std::tm& now) {
    const std::string prm = folder + "/Cdr.prm";
    if (vl::FileExists(prm)) {
        docs.CreateDocument();
        OpenDocumentFile(app, docs, prm);
        vl::DeleteFile(prm);
        return prm;
    }
    std::string source, ext;
    if (vl::FileExists(folder + "/Cdr.ai"))
        source = folder + "/Cdr.ai", ext = ".ai";
    else if (vl::FileExists(folder + "/AC2004.dxf"))
        source = folder + "/AC2004.dxf", ext = ".dxf";
    else
        return {};
    char stamp[64];
    // Fourteen zero-padded digits, year first, so names in PluginFile sort by time.
    std::snprintf(stamp, sizeof stamp, "%d%02d%02d%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string dropFolder = app.programFolder + "PluginFile/";
    vl::EnsureFolder(dropFolder);
    const std::string target = dropFolder + stamp + ext;
    // The original is the add-in's only copy: it goes only once ours exists.
    if (!vl::CopyFile(source, target, true) || !vl::FileExists(target)) return {};
    vl::DeleteFile(source);
    docs.CreateDocument();
    OpenDocumentFile(app, docs, target);
    return target;
}

bool IsNewerVersion(int major, int minor, int build) {
    // Fields are compared major first: a higher major wins whatever the minor and build.
    if (major != kVersionMajor) return major > kVersionMajor;
    if (minor != kVersionMinor) return minor > kVersionMinor;
    return build > kVersionBuild;
}

std::optional<UpgradeNotice> ReadUpgradeNotice(const std::string& file, const std::string& messageText) {
    if (!vl::FileExists(file)) return std::nullopt;
    constexpr const char* kSection = "VORLENTA";
    UpgradeNotice n;
    n.major = vl::ini::GetInt(kSection, "VER_MAIN", 1, file);
    n.minor = vl::ini::GetInt(kSection, "VER_ADDN", 5, file);
    n.build = vl::ini::GetInt(kSection, "VER_CMPM", 79, file);
    // A missing file or a version that is not newer gives nullopt; missing keys take the defaults
    // passed above.
    if (!IsNewerVersion(n.major, n.minor, n.build)) return std::nullopt;
    n.date = vl::ini::GetString(kSection, "DATE", "", file);
    n.info = vl::ReplaceAll(vl::ini::GetString(kSection, "INFO", "", file), "###", "\r\n");
    n.download = vl::ini::GetString(kSection, "DOWNLOAD", "", file);
    char version[160];
    std::snprintf(version, sizeof version, "%d.%d.%d", n.major, n.minor, n.build);
    // One pass over the text: what a placeholder brings in is never read as a placeholder.
    const std::pair<std::string_view, std::string_view> fields[] = {
        {"{version}", version}, {"{date}", n.date}, {"{notes}", n.info}, {"\n", "\r\n"}};
    // For example "v{version}\n" becomes "v" plus the version, then "\r\n"; the "\r\n" that
    // {notes} brings in is not rescanned, so it never becomes "\r\r\n".
    for (size_t i = 0; i < messageText.size();) {
        bool replaced = false;
        for (const auto& [key, value] : fields) {
            if (messageText.compare(i, key.size(), key) == 0) {
                n.message += value;
                i += key.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) n.message += messageText[i++];
    }
    return n;
}

bool IsWebLink(std::string_view url) {
    auto starts = [&](std::string_view p) {
        return url.size() > p.size() && strncasecmp(url.data(), p.data(), p.size()) == 0;
    };
    return starts("http://") || starts("https://");
}

InstanceLock::InstanceLock(std::string path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::Acquire() {
    if (fd_ >= 0) return true;
    // A failed open sets unavailable_, which tells it apart from a lock held elsewhere; LOCK_NB
    // makes a second instance fail at once instead of waiting.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    unavailable_ = fd < 0;
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock lasts while fd_ stays open; the destructor releases it.
    fd_ = fd;
    return true;
}

std::string InstanceFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder is used only when it is set, non-empty and exists, and the result always
    // ends in '/'.
    if (runtime && *runtime && vl::FolderExists(runtime)) {
        std::string s = runtime;
        return s.back() == '/' ? s : s + '/';
    }
    std::string folder = "/tmp/vorlenta-" + std::to_string(::getuid()) + "/";
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

}  // namespace shell
