/*
 * Copies add-in files from the installer's folder into every copy of the chosen host that can be
 * found, collecting each problem as an SInstallFailure instead of stopping. RunInstall clears the
 * collected failures and found installations, dispatches on the target word to one Install method,
 * and returns whether any host was found together with the failures. The hosts kept in the profile
 * store yield a folder value that goes to CopySet and then CopyOne for each file. The "AI" path
 * walks the search roots through SearchSubfolders and SearchFolder, calling InstallIllustratorAt
 * for each match. RunInstallAndReport wraps one run and turns a failed result into a message box
 * through FailureText.
 */
#include "AddinInstall.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "installer/core/InstallerText.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"

namespace installer {
namespace {

constexpr const char* kLib64 = "VorlentaPlugin64.so";
constexpr const char* kLib32 = "VorlentaPlugin32.so";

// Each set is copied under the same names into every folder found, so both library builds land
// there whatever the host's own bitness.
const std::vector<std::string> kAutoCadFiles{kLib64, kLib32, "acad.dvb", "Vorlenta.bmp", "acad.lsp"};
const std::vector<std::string> kZwcadFiles{kLib64, kLib32, "zcad.zpvb", "Vorlenta.bmp", "zcad.lsp"};
const std::vector<std::string> kCorelFiles{kLib64, kLib32, "Vorlenta.bmp"};

// Root key whose sub-keys are releases, each holding product sub-keys; InstallAutoCad walks both
// levels below it.
constexpr const char* kAutoCadKey = "SOFTWARE\\Autodesk\\AutoCAD";

struct SCorelMacro {
    int version;
    const char* file;
};
// InstallCorel copies only the entry whose version equals the loop's current version. Versions 15
// to 17 each get one macro, and versions 12 to 14 get none.
constexpr std::array<SCorelMacro, 3> kCorelMacros{{
    {15, "Vorlenta_CorelX5.gms"},
    {16, "Vorlenta_CorelX6.gms"},
    {17, "Vorlenta_CorelX7.gms"},
}};

// Illustrator versions in the order they are tested against the installation's path.
struct SIllustratorPlugin {
    const char* version;
    const char* file64;
    const char* file32;
};
// InstallIllustratorAt takes the first entry whose version text occurs in the path at index 1 or
// later. Because "CC 2014" is tested before "CC 2015", a path containing both picks the 2014
// files.
constexpr std::array<SIllustratorPlugin, 3> kIllustratorPlugins{{
    {"CS6", "Vorlenta_CS664.aip", "Vorlenta_CS632.aip"},
    {"CC 2014", "Vorlenta_CC201464.aip", "Vorlenta_CC201432.aip"},
    {"CC 2015", "Vorlenta_CC201564.aip", "Vorlenta_CC201532.aip"},
}};

// Both folder constants are relative to an installation folder and end in '/', so they are
// appended directly to a path that already ends in '/'.
constexpr const char* kIllustratorSupport = "Support Files/Contents/Windows/";
constexpr const char* kIllustratorTools = "Plug-ins/Tools/";
constexpr const char* kIllustratorProgram = "Illustrator.exe";
// The companion library is always stored under this name, whichever class was copied.
constexpr const char* kIllustratorCompanion = kLib32;

// Folders that never hold an Illustrator installation worth searching.
constexpr std::array<const char*, 17> kSkipWords{
    "WINDOWS",  "DOCUMENT", "文档",  "RECYCLER", "BOOT", "AUTODESK", "MICROSOFT", "COMMON FILES", "COREL",
    "INTERNET", "TENCENT",  "ZWCAD", "KINGSOFT", "360",  "INTEL",    "USERS",     "PROGRAMDATA"};

// Folders nested no deeper than this below a search root are examined; those at it are not entered.
constexpr int kSearchDepth = 3;

// Adds a slash only when one is missing: "/opt" becomes "/opt/", "/opt/" stays, and "" becomes
// "/".
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// A value that is empty or not starting with '/' is refused before the file system is consulted,
// so a relative profile value always yields NoFolder.
bool IsAbsoluteFolder(const std::string& path) {
    return !path.empty() && path[0] == '/' && vl::FolderExists(path);
}

// stat follows links, so a link to a regular file passes; folders, devices and missing paths fail.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// True when every level of `relative` below base is a folder and none is a symbolic link, so a
// write there stays below base.
bool IsRealFolderBelow(const std::string& base, std::string_view relative) {
    std::string path = base;
    size_t start = 0;
    // Walks one component at a time. For "Plug-ins/Tools/" it checks base/Plug-ins, then
    // base/Plug-ins/Tools, after which start is 15, equal to the size, so the trailing slash adds
    // no empty component. An empty relative path returns true.
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        path = vl::JoinPath(path, relative.substr(start, end - start));
        struct stat st {};
        // lstat does not follow links, so a link at any level fails even when it points to a real
        // folder.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        start = end + 1;
    }
    return true;
}

std::string Upper(std::string_view s) {
    std::string out(s);
    // toupper works per byte, so non-ASCII bytes pass unchanged and a non-ASCII skip word matches
    // only its exact bytes.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// The machine string counts as 64-bit when it contains "64" (for example x86_64 or aarch64) or is
// "s390x"; a failing uname gives false.
bool Is64BitMachine() {
    struct utsname u {};
    if (::uname(&u) != 0) return false;
    std::string_view m = u.machine;
    return m.find("64") != std::string_view::npos || m == "s390x";
}

SInstallEnv SInstallEnv::Default() {
    return {vl::ProgramFolder(), {"/opt/", "/usr/local/"}, Is64BitMachine()};
}

CAddinInstaller::CAddinInstaller(SInstallEnv env) : env_(std::move(env)) {}

SInstallResult CAddinInstaller::RunInstall(std::string_view target) {
    // Both lists are cleared first so one installer object can run again without carrying over
    // earlier failures or finds.
    failures_.clear();
    installations_.clear();
    SInstallResult r;
    // An unknown target leaves found false and no failures, so Succeeded() is false and
    // FailureText shows only the not-installed text.
    if (target == "ACAD") {
        r.found = InstallAutoCad();
    } else if (target == "ZCAD") {
        r.found = InstallZwcad();
    } else if (target == "COREL") {
        // Both key forms are always tried: both calls run before the ||, so a find under the plain
        // key does not skip the Wow6432Node one.
        const bool plain = InstallCorel(false);
        const bool wow = InstallCorel(true);
        r.found = plain || wow;
    } else if (target == "AI") {
        r.found = InstallIllustrator();
    }
    r.failures = failures_;
    return r;
}

bool CAddinInstaller::InstallAutoCad() {
    // Releases, then products of each release; a product's AcadLocation names its folder.
    bool found = false;
    for (const std::string& release : vl::profile::SubKeys(kAutoCadKey)) {
        const std::string releaseKey = std::string(kAutoCadKey) + "\\" + release;
        for (const std::string& product : vl::profile::SubKeys(releaseKey)) {
            const std::string productKey = releaseKey + "\\" + product;
            if (!vl::profile::HasValue(productKey, "AcadLocation")) continue;
            // found becomes true as soon as a product carries AcadLocation, even if CopySet then
            // rejects that folder. A bad location therefore shows as a NoFolder failure rather
            // than as the host not being installed.
            found = true;
            CopySet(vl::profile::GetString(productKey, "AcadLocation", ""), kAutoCadFiles);
        }
    }
    return found;
}

bool CAddinInstaller::InstallZwcad() {
    bool found = false;
    for (int version : {2014, 2015}) {
        // The Wow6432Node form is used only when env_.machine64 is true; each of the two versions
        // is looked up under the one chosen form.
        const std::string key = std::string(env_.machine64 ? "SOFTWARE\\Wow6432Node\\ZWSOFT\\ZWCAD\\"
                                                           : "SOFTWARE\\ZWSOFT\\ZWCAD\\") +
                                std::to_string(version) + "\\zh-CN";
        if (!vl::profile::HasValue(key, "Location")) continue;
        found = true;
        CopySet(vl::profile::GetString(key, "Location", ""), kZwcadFiles);
    }
    return found;
}

bool CAddinInstaller::InstallCorel(bool wow) {
    bool found = false;
    for (int version = 12; version <= 17; ++version) {
        const std::string key =
            std::string(wow ? "SOFTWARE\\Wow6432Node\\Corel\\Setup\\CorelDRAW Graphics Suite "
                            : "SOFTWARE\\Corel\\Setup\\CorelDRAW Graphics Suite ") +
            std::to_string(version);
        if (!vl::profile::HasValue(key, "Destination")) continue;
        found = true;
        const std::string destination = vl::profile::GetString(key, "Destination", "");
        // A relative or missing destination records NoFolder, and continue skips both program
        // folders and the macro for that version.
        if (!IsAbsoluteFolder(destination)) {
            Fail({EInstallFailure::NoFolder, "", destination});
            continue;
        }
        // Programs and Programs64 each get the full set when present; an absent one is skipped
        // silently, with no failure.
        for (const char* programs : {"Programs", "Programs64"}) {
            const std::string folder = vl::JoinPath(destination, programs);
            if (vl::FolderExists(folder)) CopySet(folder, kCorelFiles);
        }
        // No folder check is made for Draw/GMS; if vl::CopyFile returns false there, the result
        // becomes a CopyFailed entry.
        for (const auto& macro : kCorelMacros)
            if (macro.version == version)
                CopyOne(macro.file, vl::JoinPath(destination, "Draw/GMS"), macro.file);
    }
    return found;
}

bool CAddinInstaller::InstallIllustrator() {
    for (const std::string& r : env_.searchRoots) {
        // Normalizing to a trailing slash keeps every path built below ending in '/', which
        // SearchFolder's prefix cut and the folder constants rely on.
        const std::string root = WithSlash(r);
        SearchSubfolders(root, root, 0);
    }
    // True when at least one installation was located, even if every copy into it failed.
    return !installations_.empty();
}

// Child names are collected and the directory is closed before any recursion, so only one
// directory handle is open at a time. Sorting makes the visiting order, and so installations_,
// independent of readdir order. A failed opendir yields no children and no failure.
void CAddinInstaller::SearchSubfolders(const std::string& root, const std::string& path, int level) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            // Any name containing a dot is dropped, not only "." and "..", so hidden folders and
            // names like "v1.2" are never searched.
            if (name.find('.') != std::string::npos) continue;  // also "." and ".."
            bool isDir = e->d_type == DT_DIR;
            if (e->d_type == DT_UNKNOWN) {
                struct stat st {};
                isDir = ::lstat((path + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            }
            if (isDir) names.push_back(std::move(name));  // DT_LNK: links are never followed
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    // Children of the root enter SearchFolder at level 1.
    for (const std::string& name : names) SearchFolder(root, path + name + "/", level + 1);
}

void CAddinInstaller::SearchFolder(const std::string& root, const std::string& path, int level) {
    // The root's own name is not tested, as a drive letter is not.
    const std::string below = Upper(std::string_view(path).substr(std::min(root.size(), path.size())));
    for (const char* word : kSkipWords)
        if (below.find(word) != std::string::npos) return;
    // The install test comes before the depth test, so a folder at level 3 is still installed
    // into. A matched folder's own children are never searched.
    if (IsRealFolderBelow(path, kIllustratorSupport) && IsRealFolderBelow(path, kIllustratorTools)) {
        InstallIllustratorAt(path);
        return;
    }
    // Levels 1 and 2 descend; level 3 is examined but not entered. This reaches the root's
    // great-grandchildren and no deeper.
    if (level >= kSearchDepth) return;
    SearchSubfolders(root, path, level);
}

void CAddinInstaller::InstallIllustratorAt(const std::string& path) {
    // The path is recorded before any check, so an installation whose copies all fail still counts
    // as found.
    installations_.push_back(path);
    const SIllustratorPlugin* plugin = nullptr;
    for (const auto& p : kIllustratorPlugins) {
        const size_t at = path.find(p.version);
        // The index must be at least 1, so version text at the very start of the path does not
        // count.
        if (at != std::string::npos && at >= 1) {
            plugin = &p;
            break;
        }
    }
    if (!plugin) {
        Fail({EInstallFailure::UnknownVersion, "", path});
        return;
    }
    const std::string supportFolder = path + kIllustratorSupport;
    const std::string toolsFolder = path + kIllustratorTools;
    // Reads the host executable's header; an unreadable or unrecognized file gives an unknown kind
    // and stops this installation with UnknownHost.
    const SBinaryKind host = HostBitness(supportFolder + kIllustratorProgram);
    if (!host.Known()) {
        Fail({EInstallFailure::UnknownHost, kIllustratorProgram, supportFolder});
        return;
    }
    // The plug-in is useless without a companion the host can load: check it before copying either.
    const std::string companion = host.is64 ? kLib64 : kLib32;
    const std::string companionSource = vl::JoinPath(env_.sourceFolder, companion);
    if (!IsRegularFile(companionSource)) {
        Fail({EInstallFailure::MissingSource, companion, env_.sourceFolder});
        return;
    }
    // The companion must be the same kind of binary as the host, as SBinaryKind::Matches judges,
    // before either file is copied.
    if (!HostBitness(companionSource).Matches(host)) {
        Fail({EInstallFailure::Mismatch, companion, supportFolder});
        return;
    }
    // The plug-in build follows the host's bitness, not the installer machine's.
    const char* pluginFile = host.is64 ? plugin->file64 : plugin->file32;
    CopyOne(pluginFile, toolsFolder, pluginFile);
    // The companion is saved under kLib32's name even when the 64-bit build was copied.
    CopyOne(companion, supportFolder, kIllustratorCompanion);
}

void CAddinInstaller::Fail(SInstallFailure failure) {
    // A file missing beside the installer is named once, however many folders wanted it.
    if (std::find(failures_.begin(), failures_.end(), failure) == failures_.end())
        failures_.push_back(std::move(failure));
}

bool CAddinInstaller::CopySet(const std::string& folder, const std::vector<std::string>& files) {
    if (!IsAbsoluteFolder(folder)) {
        Fail({EInstallFailure::NoFolder, "", folder});
        return false;
    }
    // CopySet returns true here even when individual copies fail; those failures are only
    // collected.
    for (const std::string& f : files) CopyOne(f, folder, f);
    return true;
}

void CAddinInstaller::CopyOne(const std::string& sourceName, const std::string& folder,
                              const std::string& targetName) {
    const std::string source = vl::JoinPath(env_.sourceFolder, sourceName);
    // A missing or non-regular source is reported once per name through Fail's de-duplication, and
    // no copy is attempted.
    if (!IsRegularFile(source)) {
        Fail({EInstallFailure::MissingSource, sourceName, env_.sourceFolder});
        return;
    }
    if (!vl::CopyFile(source, vl::JoinPath(folder, targetName), true))
        Fail({EInstallFailure::CopyFailed, targetName, WithSlash(folder)});
}

std::string FailureText(const SInstallResult& result, const CAddinInstallerApp& app) {
    // A successful result yields an empty string, which RunInstallAndReport takes as "show
    // nothing".
    if (result.Succeeded()) return {};
    // When the host was not found, the not-installed text comes first; each failure then adds one
    // line joined by '\n'. For example, a found host with two failures gives exactly two lines.
    std::string text = result.found ? std::string() : NotInstalledText(app.target, app.language);
    for (const SInstallFailure& f : result.failures) {
        if (!text.empty()) text += '\n';
        text += FailureLine(f, app.language);
    }
    return text;
}

bool RunInstallAndReport(const CAddinInstallerApp& app, const SInstallEnv& env) {
    CAddinInstaller installer(env);
    const SInstallResult result = installer.RunInstall(app.target);
    const std::string text = FailureText(result, app);
    // The box appears only when there is text; the return value still comes from Succeeded(), not
    // from the box.
    if (!text.empty()) vl::MessageBox(text, FailureCaption(app.language), vl::MB_OK);
    return result.Succeeded();
}

}  // namespace installer
