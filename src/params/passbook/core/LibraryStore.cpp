/*
 * Keeps the in-memory library for a program folder and moves it to and from the files under Data/
 * and Setup/. LoadAtStart flags each file that exists but did not read Ok. SaveLibrary consults
 * that flag through BackupBeforeWrite before each write; a failed backup keeps the file unwritten
 * and the flag set for the next save. A merge reads another file into a fresh library with the
 * default tubes, backs up the current file, merges, and saves.
 */
#include "LibraryStore.h"

#include <cstdio>
#include <initializer_list>

#include "common/LangText.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace passbook {

std::string FillIn(const std::string& text, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%s" with no argument left is copied as it stands, and surplus arguments are dropped:
        // "%s to %s" with {"a"} gives "a to %s".
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

bool CopyWhole(const std::string& from, const std::string& to) {
    const auto bytes = vl::ReadFileBytes(from);
    return bytes && vl::WriteFileAtomic(to, *bytes);
}

}  // namespace

CLibraryStore::CLibraryStore(std::string programFolder)
    : folder_(std::move(programFolder)), clock_([] { return std::time(nullptr); }) {
    library_.version = 4;
    library_.BuildDefaultTubes();
}

std::string CLibraryStore::LibraryPath() const {
    return folder_ + "Data/vr.vrpl";
}
std::string CLibraryStore::LastChoicePath() const {
    return folder_ + "Data/vr.tmp";
}
std::string CLibraryStore::SetupPath() const {
    return folder_ + "Setup/setup.vrpl";
}
std::string CLibraryStore::BackupFolder() const {
    return folder_ + "Data/Backup/";
}

std::string CLibraryStore::BackupName(const std::string& prefix) const {
    const std::time_t now = clock_();
    std::tm tm{};
    int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
    // When the local time cannot be found, the name gets zeros for the date fields and -1 for the
    // time fields.
    if (localtime_r(&now, &tm)) {
        year = tm.tm_year + 1900;
        month = tm.tm_mon + 1;
        day = tm.tm_mday;
        hour = tm.tm_hour;
        minute = tm.tm_min;
        second = tm.tm_sec;
    }
    char name[96];
    // The year takes four digits and each other field two, directly after the prefix.
    std::snprintf(name, sizeof name, "%s%04i%02i%02i%02i%02i%02i.bck", prefix.c_str(), year, month, day, hour,
                  minute, second);
    return name;
}

void CLibraryStore::LoadAtStart() {
    const std::string lib = LibraryPath();
    // A missing file is not flagged; a Partial or Failed read is.
    if (vl::FileExists(lib) && ReadLibraryFile(library_, lib) != ELibRead::Ok) libraryNeedsBackup_ = true;
    const std::string last = LastChoicePath();
    if (vl::FileExists(last) && ReadLastChoices(library_, last) != ELibRead::Ok) lastNeedsBackup_ = true;
}

bool CLibraryStore::BackupBeforeWrite(const std::string& path, const std::string& prefix, bool& needsBackup) {
    if (!needsBackup) return true;
    if (!vl::FileExists(path)) {  // gone meanwhile: nothing left to keep
        needsBackup = false;
        return true;
    }
    vl::EnsureFolder(BackupFolder());
    const std::string backup = BackupFolder() + BackupName(prefix);
    const bool copied = CopyWhole(path, backup);
    // On a failed copy the flag stays set, so the next save tries the backup again, and the caller
    // skips the write.
    if (copied) {
        needsBackup = false;
        vl::MessageBox(
            FillIn(LangText("LIBRARY_FILE", "DAMAGED_BACKED_UP", "参数库文件 %s 无法完整读取，已备份为 %s。"),
                   {path, backup}),
            GetSoftwareName(GetLangFile()), vl::MB_OK | vl::MB_ICONWARNING);
    } else {
        vl::MessageBox(FillIn(LangText("LIBRARY_FILE", "DAMAGED_NOT_SAVED",
                                       "参数库文件 %s 无法完整读取，且无法备份到 %s，未保存修改。"),
                              {path, BackupFolder()}),
                       GetSoftwareName(GetLangFile()), vl::MB_OK | vl::MB_ICONERROR);
    }
    return copied;
}

bool CLibraryStore::SaveLibrary() {
    bool ok = true;
    if (BackupBeforeWrite(LibraryPath(), "lib", libraryNeedsBackup_)) {
        vl::EnsureFolder(folder_ + "Data/");
        // The "&& ok" keeps an earlier failure; both files are attempted even when the first was
        // not written.
        ok = WriteLibraryFile(LibraryPath(), library_) && ok;
    } else {
        ok = false;
    }
    if (BackupBeforeWrite(LastChoicePath(), "tmp", lastNeedsBackup_)) {
        ok = WriteLastChoices(LastChoicePath(), library_) && ok;
    } else {
        ok = false;
    }
    return ok;
}

SLibMerge CLibraryStore::MergeLibraryFile(const std::string& path) {
    SLibMerge result;
    SParamLibrary source;
    source.version = 4;
    source.BuildDefaultTubes();
    // A missing path returns read Failed before the current library file is backed up.
    if (!vl::FileExists(path)) return result;
    result.read = ReadLibraryFile(source, path);
    if (result.read == ELibRead::Failed) return result;
    vl::EnsureFolder(BackupFolder());
    // This backup is made on every merge, whatever the flags say, and its result is not checked.
    if (vl::FileExists(LibraryPath())) CopyWhole(LibraryPath(), BackupFolder() + BackupName("lib"));
    // A Partial source is merged as far as it was read.
    MergeLibrary(source, library_);
    result.saved = SaveLibrary();
    return result;
}

bool CLibraryStore::MergeSetupLibrary() {
    const std::string setup = SetupPath();
    // A missing file, a Partial read or a failed save keeps the setup file in place.
    if (!MergeLibraryFile(setup).Whole()) return false;
    vl::DeleteFile(setup);
    return true;
}

bool CLibraryStore::ExportLibrary(const std::string& chosen) const {
    return WriteLibraryFile(ExportLibraryPath(chosen), library_);
}

}  // namespace passbook
