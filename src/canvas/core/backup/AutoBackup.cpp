#include "canvas/core/backup/AutoBackup.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "canvas/core/document/Document.h"
#include "canvas/core/document/DocumentHost.h"
#include "canvas/core/document/DocumentSnapshot.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/core/view/Viewport.h"
#include "common/Utils.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "platform/Notice.h"
#include "platform/Strings.h"
#include "platform/Utf8.h"

namespace canvas {

namespace {

constexpr char kMagic[4] = {'A', 'B', 'U', 'P'};
constexpr uint32_t kVersion = 0;
constexpr size_t kNameMax = sizeof(SBackupEntry{}.szName) - 1;
constexpr size_t kFolderMax = sizeof(SBackupEntry{}.szFolder) - 1;
constexpr size_t kListFileMax = 64u << 20;
constexpr int kDefaultMinutes = 10;

std::string ListFilePath() {
    return GetModuleFolder() + kAutoBackupListFile;
}

bool ReadMagic(vl::ByteReader& in) {
    char m[4];
    return in.ReadBytes(m, 4) && std::memcmp(m, kMagic, 4) == 0;
}

// A length-prefixed string of at most max bytes into a zero-terminated field.
bool ReadField(vl::ByteReader& in, char* field, size_t max) {
    uint32_t length = 0;
    if (!in.ReadU32(length) || length > max || length > in.Remaining()) return false;
    std::memset(field, 0, max + 1);
    return in.ReadBytes(field, length);
}

void WriteField(std::vector<uint8_t>& out, const char* field) {
    uint32_t length = static_cast<uint32_t>(std::strlen(field));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), field, field + length);
}

void SetField(char* field, size_t max, const std::string& value) {
    std::memset(field, 0, max + 1);
    std::memcpy(field, value.data(), std::min(value.size(), max));
}

// Milliseconds since the system started (wraps like a 32-bit tick count).
uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

std::string TimeStampedName() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    if (localtime_r(&now, &t)) {
        year = t.tm_year + 1900;
        month = t.tm_mon + 1;
        day = t.tm_mday;
        hour = t.tm_hour;
        minute = t.tm_min;
        second = t.tm_sec;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04i%02i%02i%02i%02i%02i%u", year, month, day, hour, minute, second,
                  TickCount());
    return buf;
}

constexpr char kOriginMagic[4] = {'A', 'B', 'O', 'R'};
constexpr size_t kOriginFieldMax = 4096;

// "<14 digits of the time><digits>" with an optional "_<digits>", as InitAutoBackup names folders.
bool BackupFolderName(const std::string& name) {
    size_t i = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    if (i < 14) return false;
    if (i == name.size()) return true;
    if (name[i] != '_' || i + 1 == name.size()) return false;
    for (size_t k = i + 1; k < name.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(name[k]))) return false;
    return true;
}

// Nothing but project files and the origin record, and no sub-folder.
bool OnlyBackupFiles(const std::string& folder) {
    if (!vl::ListFolders(folder).empty()) return false;
    for (const std::string& f : vl::ListFiles(folder))
        if (f != kBackupOriginFile && (f.size() < 5 || f.compare(f.size() - 4, 4, ".vlp") != 0)) return false;
    return true;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder's own path with links and ".." resolved; empty when it does not exist.
std::string RealFolder(const std::string& folder) {
    std::error_code ec;
    auto real = std::filesystem::canonical(folder, ec);
    return ec ? std::string() : real.string();
}

}  // namespace

bool WriteBackupOrigin(const std::string& folder, const SBackupOrigin& origin) {
    std::vector<uint8_t> out(kOriginMagic, kOriginMagic + 4);
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(kVersion);
    for (const std::string* field : {&origin.path, &origin.name}) {
        put32(static_cast<uint32_t>(field->size()));
        out.insert(out.end(), field->begin(), field->end());
    }
    out.insert(out.end(), kOriginMagic, kOriginMagic + 4);
    return vl::WriteFileAtomic(vl::JoinPath(folder, kBackupOriginFile), out);
}

std::optional<SBackupOrigin> ReadBackupOrigin(const std::string& folder) {
    auto bytes = vl::ReadFileBytes(vl::JoinPath(folder, kBackupOriginFile), 2 * kOriginFieldMax + 20);
    if (!bytes) return std::nullopt;
    vl::ByteReader in(*bytes);
    char magic[4];
    uint32_t version = 0;
    if (!in.ReadBytes(magic, 4) || std::memcmp(magic, kOriginMagic, 4) != 0 || !in.ReadU32(version) ||
        version != kVersion)
        return std::nullopt;
    SBackupOrigin origin;
    for (std::string* field : {&origin.path, &origin.name}) {
        uint32_t length = 0;
        if (!in.ReadU32(length) || length > kOriginFieldMax || length > in.Remaining()) return std::nullopt;
        field->resize(length);
        if (!in.ReadBytes(field->data(), length)) return std::nullopt;
    }
    if (!in.ReadBytes(magic, 4) || std::memcmp(magic, kOriginMagic, 4) != 0 || !in.AtEnd())
        return std::nullopt;
    return origin;
}

std::string SBackupEntry::ProjectPath() const {
    return vl::JoinPath(szFolder, kBackupProjectFile);
}

std::string NewestBackupProject(const std::string& folder) {
    std::string newest;
    std::filesystem::file_time_type newestTime{};
    for (const std::string& f : vl::ListFiles(folder)) {
        if (!vl::EndsWithNoCase(f, ".vlp")) continue;
        const std::string path = vl::JoinPath(folder, f);
        std::error_code ec;
        const auto time = std::filesystem::last_write_time(path, ec);
        if (ec) continue;
        if (newest.empty() || time > newestTime || (time == newestTime && f == kBackupProjectFile)) {
            newest = path;
            newestTime = time;
        }
    }
    return newest;
}

std::string BackupFileName(const std::string& documentName) {
    std::string name;
    for (unsigned char c : documentName)
        name += (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c)) ? '_' : static_cast<char>(c);
    name = vl::Utf8CutBytes(name, kNameMax);
    if (name.empty() || name == "." || name == "..") name = "_";
    return name;
}

CAutoBackupRegistry::CAutoBackupRegistry(ICanvasServices& services) : services_(services) {
    settings_ = SAutoBackup{};
    settings_.bEnable = 1;
    settings_.nMinutes = kDefaultMinutes;
    try {
        LoadAutoBackupList();
    } catch (...) {
        restore_.clear();
    }
}

CAutoBackupRegistry::~CAutoBackupRegistry() {
    WaitForWrites();
}

void CAutoBackupRegistry::WaitForWrites() {
    writer_.Wait();
    if (!write_) return;
    const std::unique_ptr<SBackupWrite> write = std::move(write_);
    if (write->written) {
        // Only a whole file counts: a failed write (a full disk, a folder that cannot be written)
        // would otherwise leave the document unsaved until its next change.
        write->entry->backedUpEdits = write->edits;
        failureLogged_ = false;
    } else if (!failureLogged_) {
        failureLogged_ = true;
        services_.LogWarning(("自动备份写入失败：" + write->path).c_str(), __LINE__);
    }
}

BOOL CAutoBackupRegistry::LoadAutoBackupList() {
    const std::string path = ListFilePath();
    auto bytes = vl::ReadFileBytes(path, kListFileMax);
    if (!bytes) return FALSE;
    vl::ByteReader in(*bytes);
    uint32_t version = 0;
    if (!ReadMagic(in) || !in.ReadU32(version) || version != kVersion) return FALSE;
    uint32_t count = 0;
    bool ok = in.ReadU32(count);
    for (uint32_t i = 0; ok && i < count; ++i) {
        auto entry = std::make_unique<SBackupEntry>();
        ok = ReadField(in, entry->szName, kNameMax) && ReadField(in, entry->szFolder, kFolderMax);
        if (ok) restore_.push_back(std::move(entry));
    }
    ok = ok && ReadMagic(in);
    vl::DeleteFile(path);
    if (!ok) {
        restore_.clear();
        return FALSE;
    }
    return TRUE;
}

BOOL CAutoBackupRegistry::SaveAutoBackupList() {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(kVersion);
    put32(static_cast<uint32_t>(live_.size()));
    for (const auto& e : live_) {
        WriteField(out, e->szName);
        WriteField(out, e->szFolder);
    }
    out.insert(out.end(), kMagic, kMagic + 4);
    return vl::WriteFileAtomic(ListFilePath(), out) ? TRUE : FALSE;
}

std::string CAutoBackupRegistry::BaseFolder() const {
    std::string folder = vl::ToSlashes(settings_.szFolder);
    // An empty setting would put the backups at the root of the file system.
    if (folder.empty()) return GetModuleFolder() + "AutoBackup";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

UINT CAutoBackupRegistry::IntervalMs() const {
    constexpr int kMaxMinutes = INT_MAX / 60000;
    int minutes = std::clamp(settings_.nMinutes, 1, kMaxMinutes);
    return static_cast<UINT>(minutes) * 60000u;
}

void CAutoBackupRegistry::StartTimer(SBackupEntry& entry) {
    if (!entry.pCanvas || !entry.pCanvas->Viewport().GetView()) return;
    entry.pCanvas->Viewport().GetView()->SetTimer(kAutoBackupTimerId, IntervalMs());
    entry.bTimerSet = 1;
}

void CAutoBackupRegistry::ApplySettings(const SAutoBackup& settings) {
    settings_ = settings;
    settings_.szFolder[sizeof settings_.szFolder - 1] = 0;
    if (settings_.nMinutes < 1) settings_.nMinutes = 1;
    if (!settings_.bEnable) {
        WaitForWrites();  // a write under way would make a folder again
        // Dropped entries would leave their folders behind for good: no document could delete
        // them any more.
        for (const auto& e : live_) vl::DeleteFolderTree(e->szFolder);
        live_.clear();
        SaveAutoBackupList();
        return;
    }
    for (const auto& e : live_) StartTimer(*e);
}

void CAutoBackupRegistry::InitAutoBackup(IDocumentHost* canvas) {
    if (!canvas) return;
    auto entry = std::make_unique<SBackupEntry>();
    entry->pCanvas = canvas;
    const std::string base = BaseFolder();
    if (!settings_.szFolder[0]) vl::EnsureFolder(base);
    // A folder is never shared: two documents registered within the same millisecond would
    // otherwise back up into one folder and the first to close would delete both backups.
    const std::string stem = vl::JoinPath(base, TimeStampedName());
    std::string folder = stem;
    auto taken = [this](const std::string& f) {
        if (vl::FileExists(f)) return true;
        for (const auto& e : live_)
            if (f == e->szFolder) return true;
        return false;
    };
    for (int n = 2; taken(folder); ++n) folder = stem + "_" + std::to_string(n);
    if (folder.size() > kFolderMax) return;  // the list file could not hold it
    SetField(entry->szFolder, kFolderMax, folder);
    vl::EnsureFolder(folder);
    SBackupEntry& e = *entry;
    live_.push_back(std::move(entry));
    if (settings_.bEnable) StartTimer(e);
}

BOOL CAutoBackupRegistry::OnTimer(IDocumentHost* canvas, int timerId) {
    if (timerId != static_cast<int>(kAutoBackupTimerId) || !settings_.bEnable) return FALSE;
    auto it =
        std::find_if(live_.rbegin(), live_.rend(), [canvas](const auto& e) { return e->pCanvas == canvas; });
    if (it == live_.rend()) return FALSE;
    SBackupEntry& entry = **it;
    if (canvas->Viewport().GetView()) canvas->Viewport().GetView()->KillTimer(kAutoBackupTimerId);
    WaitForWrites();  // what the last write holds, if it was written
    const CDocument& doc = canvas->Document();
    if (!doc.ChangedSinceSave())
        DropBackupFiles(entry);
    else if (doc.EditCount() != entry.backedUpEdits)
        Backup(entry);
    else if (BackupFileName(doc.GetName()) != entry.szName)
        Rename(entry);
    StartTimer(entry);
    return TRUE;
}

void CAutoBackupRegistry::DropBackupFiles(const SBackupEntry& entry) {
    WaitForWrites();  // the write may be of a file deleted here
    const std::string folder = entry.szFolder;
    if (folder.empty()) return;
    bool dropped = false;
    for (const std::string& f : vl::ListFiles(folder)) {
        if (f == kBackupOriginFile || vl::EndsWithNoCase(f, ".vlp")) {
            vl::DeleteFile(vl::JoinPath(folder, f));
            dropped = true;
        }
    }
    if (dropped) SaveAutoBackupList();
}

BOOL CAutoBackupRegistry::Backup(SBackupEntry& entry) {
    if (!settings_.bEnable || !entry.pCanvas) return FALSE;
    WaitForWrites();
    const CDocument& doc = entry.pCanvas->Document();
    SetField(entry.szName, kNameMax, BackupFileName(doc.GetName()));
    CJobForgeApi* forge = services_.Plugins().jobForge;
    // The snapshot shares the shapes (a shape the document changes meanwhile is copied first), so
    // the writer sees the document as it is now; the layer set goes as its chunk's bytes.
    std::optional<SDocumentSnapshot> snap;
    if (forge) snap = TakeDocumentSnapshot(doc, ESnapshotLayers::RecordsAndChunk);
    if (snap) {
        write_ = std::make_unique<SBackupWrite>();
        write_->entry = &entry;
        write_->edits = snap->edits;
        write_->path = entry.ProjectPath();
        // JobForge writes through a temporary file, so the previous backup survives a failed save.
        writer_.Start([forge, w = write_.get(), s = std::move(*snap)](const std::atomic<bool>&) mutable {
            w->written = forge->SaveProject(w->path.c_str(), s.shapes.get(), s.layers.get()) == 0;
            s.Release();  // the shapes let go of here, not on the window's thread
        });
    } else {
        entry.backedUpEdits = doc.EditCount();  // nothing can write it: no use trying again
    }
    // Which document this is, for a restore after a crash (its path and name, not the backup's).
    if (forge) WriteBackupOrigin(entry.szFolder, {doc.GetPath(), doc.GetName()});
    SaveAutoBackupList();
    return TRUE;
}

void CAutoBackupRegistry::Rename(SBackupEntry& entry) {
    SetField(entry.szName, kNameMax, BackupFileName(entry.pCanvas->Document().GetName()));
    if (!vl::FileExists(entry.ProjectPath())) return;
    const CDocument& doc = entry.pCanvas->Document();
    WriteBackupOrigin(entry.szFolder, {doc.GetPath(), doc.GetName()});
    SaveAutoBackupList();
}

void CAutoBackupRegistry::RemoveAutoBackup(IDocumentHost* canvas) {
    WaitForWrites();  // the write may be into a folder deleted here
    for (size_t i = live_.size(); i-- > 0;) {
        if (live_[i]->pCanvas != canvas) continue;
        vl::DeleteFolderTree(live_[i]->szFolder);
        live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A restored document closed unsaved: the user let it go (the close question was asked).
    for (size_t i = restored_.size(); i-- > 0;) {
        if (restored_[i].canvas != canvas) continue;
        const std::string folder = WithoutTrailingSlashes(vl::FolderOf(restored_[i].file));
        if (!restored_[i].file.empty() && IsOwnBackupFolder(folder)) vl::DeleteFolderTree(folder);
        restored_.erase(restored_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CAutoBackupRegistry::PrepareRestoreList(BackupEntries& out) {
    for (const auto& e : restore_)
        if (!NewestBackupProject(e->szFolder).empty()) out.push_back(std::make_unique<SBackupEntry>(*e));
    restore_.clear();
}

bool CAutoBackupRegistry::InBackupBase(const std::string& path) const {
    const std::string real = RealFolder(vl::FolderOf(path));
    if (real.empty()) return false;
    for (const std::string& base : {GetModuleFolder() + "AutoBackup", BaseFolder()}) {
        const std::string root = RealFolder(base);
        if (!root.empty() && (real == root || real.rfind(root + "/", 0) == 0)) return true;
    }
    return false;
}

bool CAutoBackupRegistry::IsOwnBackupFolder(const std::string& path) const {
    const std::string folder = WithoutTrailingSlashes(path);
    struct stat st {};
    if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!BackupFolderName(vl::FileNameOf(folder)) || !OnlyBackupFiles(folder)) return false;
    // Directly in a base folder, whatever "..", links or doubled slashes the path holds.
    const std::string parent = RealFolder(vl::FolderOf(folder));
    if (parent.empty()) return false;
    for (const std::string& base : {GetModuleFolder() + "AutoBackup", BaseFolder()})
        if (parent == RealFolder(base)) return true;
    return false;
}

SRestoredDoc CAutoBackupRegistry::RestoredDocOf(const SBackupEntry& entry) const {
    SRestoredDoc doc;
    doc.backup = NewestBackupProject(entry.szFolder);
    doc.name = entry.szName;
    if (auto origin = ReadBackupOrigin(entry.szFolder)) {
        if (!origin->name.empty()) doc.name = origin->name;
        // Saving writes there: only a project file of the user's, never one in a backup folder.
        const std::string& p = origin->path;
        if (!p.empty() && p.front() == '/' && vl::EndsWithNoCase(p, ".vlp") && !InBackupBase(p)) doc.path = p;
    }
    return doc;
}

void CAutoBackupRegistry::AutoRestore() {
    BackupEntries offer;
    PrepareRestoreList(offer);
    if (offer.empty() || !services_.Ui().AskAutoRestore(*this, offer)) return;
    std::vector<SRestoredDoc> docs;
    for (const auto& e : offer) docs.push_back(RestoredDocOf(*e));
    if (!docs.empty()) services_.NotifyHost(NOTICE_RESTORE_FILES, reinterpret_cast<LPARAM>(&docs));
}

void CAutoBackupRegistry::AdoptRestored(IDocumentHost* canvas, const std::string& backupFile) {
    const std::string folder = WithoutTrailingSlashes(vl::FolderOf(backupFile));
    const bool ours = IsOwnBackupFolder(folder);
    restored_.push_back({canvas, ours ? backupFile : std::string()});
    if (!ours || folder.size() > kFolderMax) return;
    auto it =
        std::find_if(live_.rbegin(), live_.rend(), [canvas](const auto& e) { return e->pCanvas == canvas; });
    if (it == live_.rend()) return;
    WaitForWrites();  // the write may be into the folder deleted here
    // The backup holds the document as restored.
    (*it)->backedUpEdits = canvas->Document().EditCount();
    if (folder == (*it)->szFolder) return;
    vl::DeleteFolderTree((*it)->szFolder);
    SetField((*it)->szFolder, kFolderMax, folder);
    // Listed at once: a second crash before the next backup still finds it.
    SaveAutoBackupList();
}

void CAutoBackupRegistry::DocumentSaved(IDocumentHost* canvas) {
    WaitForWrites();  // the write may be of the file deleted here
    // The project file is the document now: a backup of it would come back as a changed copy.
    for (const auto& e : live_)
        if (e->pCanvas == canvas) DropBackupFiles(*e);
    for (size_t i = restored_.size(); i-- > 0;) {
        if (restored_[i].canvas != canvas) continue;
        const std::string file = restored_[i].file;
        restored_.erase(restored_.begin() + static_cast<std::ptrdiff_t>(i));
        if (file.empty()) continue;
        const std::string folder = WithoutTrailingSlashes(vl::FolderOf(file));
        const bool live = std::any_of(live_.begin(), live_.end(), [&](const auto& e) {
            return e->pCanvas == canvas && folder == e->szFolder;
        });
        if (live) {
            // The document's own backup folder now: only the restored copy goes.
            vl::DeleteFile(file);
        } else if (IsOwnBackupFolder(folder)) {
            vl::DeleteFolderTree(folder);
        }
    }
}

// ---- entry points ----

namespace {
CAutoBackupRegistry* RegistryOf(IDocumentHost* canvas) {
    return canvas ? canvas->Services().BackupRegistry() : nullptr;
}
}  // namespace

void InitAutoBackup(IDocumentHost* canvas) {
    if (CAutoBackupRegistry* r = RegistryOf(canvas)) r->InitAutoBackup(canvas);
}

BOOL OnAutoBackupTimer(IDocumentHost* canvas, int timerId) {
    CAutoBackupRegistry* r = RegistryOf(canvas);
    return r ? r->OnTimer(canvas, timerId) : FALSE;
}

void RemoveAutoBackup(IDocumentHost* canvas) {
    if (CAutoBackupRegistry* r = RegistryOf(canvas)) r->RemoveAutoBackup(canvas);
}

void OnDocumentSaved(IDocumentHost* canvas) {
    if (CAutoBackupRegistry* r = RegistryOf(canvas)) r->DocumentSaved(canvas);
}

}  // namespace canvas
