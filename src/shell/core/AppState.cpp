/*
 * Reads and writes the shell's profile-backed settings, and keeps the recent-file list. The list
 * is written to the profile by a private writer thread that always holds at most the newest list,
 * and Load and the destructor wait for that thread first. AppState's methods read the version
 * file, the language list and text file, and the tool choices, then pass the gap width to the
 * host. RunFirstStartSetup writes the add-in key on every start, and only when setup.ini's INIT
 * flag is set does it merge the library, copy Setup into Data and remove the flag file.
 */
#include "AppState.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "ProfileSettings.h"
#include "common/LangText.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ProfileStore.h"
#include "platform/SettingsTable.h"

namespace shell {

double ReadDistributeGap(bool horizontal) {
    // Reads the distribution section of the profile and returns the gap for one direction, in mm.
    const SShellSettings s = LoadProfile(sections::kDistribute);
    return horizontal ? s.distributeHorz : s.distributeVert;
}
void RememberDistributeGap(bool horizontal, double mm) {
    // Read, change one field, write back: the other direction's gap is written again with its
    // loaded value, so it stays as it was.
    SShellSettings s = LoadProfile(sections::kDistribute);
    (horizontal ? s.distributeHorz : s.distributeVert) = mm;
    SaveProfile(sections::kDistribute, s);
}

int ReadImportFilterIndex() {
    return LoadProfile(sections::kImport).importFilterIndex;
}
void RememberImportFilterIndex(int index) {
    SaveProfile(sections::kImport, {.importFilterIndex = index});
}

namespace {
constexpr const char* kRecentSection = "Recent File List";
// Keys are 1-based: slot 0 is File1, and slot 9 is File10.
std::string RecentKey(int i) {
    return "File" + std::to_string(i + 1);
}
}  // namespace

// Holds at most one pending list. A Put during a write replaces any list not yet taken, so only
// the newest list reaches the profile after the current write.
class RecentFiles::Writer {
public:
    ~Writer() {
        {
            std::lock_guard g(mutex_);
            // Stop is set under the lock so Run sees it at its next wait. Run writes any pending
            // list before returning, so the join waits for that write; with no thread ever started
            // there is nothing to join.
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Put(vl::profile::NamedValues values, std::string storePath) {
        std::lock_guard g(mutex_);
        pending_ = SJob{std::move(values), std::move(storePath)};
        // The thread starts on the first Put, under the lock, so Run cannot take the lock before
        // this job is stored.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }
    void Flush() {
        std::unique_lock l(mutex_);
        // Returns once nothing is pending and no write is under way. With no thread ever started
        // pending_ is empty, so it returns at once.
        idle_.wait(l, [this] { return !pending_ && !busy_; });
    }

private:
    struct SJob {
        vl::profile::NamedValues values;
        std::string storePath;
    };
    // Writes until stopped; a list still pending at the stop is written first.
    void Run() {
        std::unique_lock l(mutex_);
        for (;;) {
            wake_.wait(l, [this] { return pending_ || stop_; });
            // Woken by the stop with nothing pending, it leaves. A stop with a job pending falls
            // through and writes the job first.
            if (!pending_) return;
            SJob job = std::move(*pending_);
            pending_.reset();
            // busy_ keeps Flush waiting while the job is out of pending_ but not yet written. The
            // lock is dropped for the disk write so Put and Flush do not wait on it.
            busy_ = true;
            l.unlock();
            vl::profile::WriteValues(AppProfileKey(kRecentSection), job.values, job.storePath);
            l.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<SJob> pending_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

RecentFiles::RecentFiles() : writer_(std::make_unique<Writer>()) {}
RecentFiles::~RecentFiles() = default;

void RecentFiles::Load() {
    // Pending writes go out first, so the read sees the last Add.
    Flush();
    paths_.clear();
    for (int i = 0; i < kMax; ++i) {
        std::string p = GetProfileString(kRecentSection, RecentKey(i), "");
        // Empty keys are skipped, so a blank File3 moves File4's path to the third place.
        if (!p.empty()) paths_.push_back(p);
    }
}

void RecentFiles::Add(const std::string& path) {
    // With [a, b, c], Add(b) gives [b, a, c]. An eleventh distinct path drops the last one, and an
    // empty path changes and writes nothing.
    if (path.empty()) return;
    paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > static_cast<size_t>(kMax)) paths_.resize(kMax);
    // The whole list in one write of the profile.
    vl::profile::NamedValues values;
    // All ten keys are sent: three paths give values for File1 to File3 and empty optionals for
    // File4 to File10.
    for (int i = 0; i < kMax; ++i) {
        std::optional<std::string> value;
        if (i < static_cast<int>(paths_.size())) value = paths_[i];
        values.emplace_back(RecentKey(i), std::move(value));
    }
    writer_->Put(std::move(values), vl::profile::StorePath());
}

void RecentFiles::Flush() {
    writer_->Flush();
}

std::string AppState::Text(std::string_view section, std::string_view key, std::string_view def) const {
    return ReadIniString(section, key, def, textFile);
}

void AppState::ReadVersionConfig() {
    std::string file = programFolder + "vercfg.ini";
    variant = vl::ini::GetInt("VER_CFG", "VER", 0, file);
    // Each value reads as 0 when the file or key is missing.
    autoCheckVer = vl::ini::GetInt("VER_CFG", "AUTO_CHECK_VER", 0, file);
}

void AppState::LoadLanguages() {
    langs.Load(programFolder + "Lang/Lang.ini");
    SelectLanguage(langs.CurrentIndex());
}

void AppState::SelectLanguage(int i) {
    langs.SelectLang(i);
    // With no current language, textFile keeps its previous value.
    if (langs.Current()) textFile = langs.TextFile(programFolder);
}

void AppState::LoadToolChoices() {
    const SShellSettings eraser = LoadProfile(sections::kEraser);
    // Any stored choice other than 1 gives 0. A gap width outside 0.1 to 10 mm, such as 0.05 or
    // 12, gives 1.0.
    eraserChoice = eraser.eraserChoice == 1 ? 1 : 0;
    gapWidth = eraser.gapWidth >= 0.1 && eraser.gapWidth <= 10 ? eraser.gapWidth : 1.0;
    lineChoice = LoadProfile(sections::kLine).lineChoice == 1 ? 1 : 0;
    if (host) host->StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &gapWidth);
}

int RegisterForAddins(const std::string& programPath) {
    // The second key is tried only when writing the first fails; 1 is returned at the first
    // success.
    for (const char* key : {kAddinKey, kAddinKeyWow}) {
        vl::profile::DeleteValue(key, "Default");
        if (vl::profile::WriteString(std::string(key) + "\\Default", "", programPath)) return 1;
    }
    return 0;
}

namespace {
// INIT of Setup/setup.ini: set by the installer, cleared at the first start.
struct SSetupFlag {
    int init = 0;
};
constexpr vl::settings::SKey<SSetupFlag> kSetupKeys[] = {vl::settings::Int<&SSetupFlag::init>("INIT")};

std::string WithSlash(std::string s) {
    // An empty string becomes "/".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
// A folder's name without its extension; a name that is all extension (".x") keeps its name.
std::string FolderTitle(const std::string& name) {
    // "Icons.lib" gives "Icons", "a.b.c" gives "a.b", and ".x" stays ".x".
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}
}  // namespace

int CopyFolder(const std::string& source, const std::string& target, bool overwrite) {
    const std::string src = WithSlash(source), dst = WithSlash(target);
    // Sub-folders are always copied with overwrite, whatever this call's flag; only the files
    // directly in source follow it.
    for (const std::string& name : vl::ListFolders(src)) {
        std::string sub = dst + FolderTitle(name) + "/";
        vl::EnsureFolder(sub);
        CopyFolder(src + name, sub, true);
    }
    for (const std::string& name : vl::ListFiles(src)) {
        if (overwrite || !vl::FileExists(dst + name)) vl::CopyFile(src + name, dst + name, true);
    }
    return 1;
}

void RunFirstStartSetup(AppState& app, const std::string& programPath, int64_t nowSeconds) {
    // Written on every start, before the INIT check.
    RegisterForAddins(programPath);
    const std::string setup = app.programFolder + "Setup/setup.ini";
    const auto place = vl::settings::CPlace::IniSection(setup, "SETUP");
    SSetupFlag flag;
    vl::settings::Read(place, flag, kSetupKeys);
    app.firstRun = flag.init;
    if (app.firstRun == 0) return;
    // INIT is cleared before the copy, so a start interrupted after this point does not run the
    // setup again.
    vl::settings::Write(place, SSetupFlag{}, kSetupKeys);
    if (app.host) app.host->StaticCommand(STATIC_CMD_MERGE_SETUP_LIBRARY, nullptr);
    vl::EnsureFolder(app.programFolder + "Data/");
    // With overwrite off, files already at Data's top level stay as they are.
    CopyFolder(app.programFolder + "Setup/", app.programFolder + "Data/", false);
    vl::DeleteFile(setup);
    // nowSeconds is cut to its low 32 bits and read as signed: 3000000000 is written as
    // -1294967296.
    vl::ini::WriteString("DEVICE_INFO", "TIME_SYSTEM_TICKCOUNT",
                         std::to_string(static_cast<int32_t>(static_cast<uint32_t>(nowSeconds))),
                         app.programFolder + "Data/tmpParam.ini");
}

}  // namespace shell
