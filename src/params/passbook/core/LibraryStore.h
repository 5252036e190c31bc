// The installation's parameter library with its files in the program folder: "Data/vr.vrpl"
// (the library), "Data/vr.tmp" (the last choices), "Setup/setup.vrpl" (merged once), dated
// backups in "Data/Backup/".
//
// A file that exists but could not be read whole is never written over silently: the first save
// after such a load copies it to the backup folder and tells the operator; when that copy fails
// the file is left alone.
#pragma once

#include <ctime>
#include <functional>
#include <initializer_list>
#include <string>

#include "LibraryFiles.h"
#include "ParamLibrary.h"

namespace passbook {

// Puts the arguments in place of the text's "%s" marks, in order. Texts come from language files,
// so they never reach a printf format.
std::string FillIn(const std::string& text, std::initializer_list<std::string> args);

// What merging a library file did.
struct SLibMerge {
    ELibRead read = ELibRead::Failed;  // Failed: missing or not a library; nothing changed
    bool saved = false;                // the merged library reached its file
    bool Changed() const { return read != ELibRead::Failed; }
    bool Whole() const { return read == ELibRead::Ok && saved; }
};

class CLibraryStore {
public:
    // programFolder ends with '/'. The library starts at version 4 with the default tube table.
    explicit CLibraryStore(std::string programFolder);

    SParamLibrary& Library() { return library_; }
    const std::string& ProgramFolder() const { return folder_; }
    std::string LibraryPath() const;     // Data/vr.vrpl
    std::string LastChoicePath() const;  // Data/vr.tmp
    std::string SetupPath() const;       // Setup/setup.vrpl
    std::string BackupFolder() const;    // Data/Backup/

    // Reads the library, then the last choices; silent. A file that exists and was not taken
    // whole is marked for a backup before it is next written.
    void LoadAtStart();
    // Writes both files. Returns false when either was not written.
    bool SaveLibrary();
    // Backs up the library file, merges the library file at path into the library and saves.
    // Nothing is backed up or changed when path is missing or not a library; a library file read
    // only in part is merged as far as it was read (read Partial).
    SLibMerge MergeLibraryFile(const std::string& path);
    // Merges "Setup/setup.vrpl"; the file is deleted only when the merge and the save succeeded.
    bool MergeSetupLibrary();
    // Writes the library to ExportLibraryPath(chosen); false when it could not be written.
    bool ExportLibrary(const std::string& chosen) const;

    bool LibraryNeedsBackup() const { return libraryNeedsBackup_; }
    bool LastChoicesNeedBackup() const { return lastNeedsBackup_; }

    // The clock used for backup names (tests fix it).
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    // "lib" + year, month, day, hour, minute, second of the local time + ".bck".
    std::string BackupName(const std::string& prefix) const;

private:
    bool BackupBeforeWrite(const std::string& path, const std::string& prefix, bool& needsBackup);

    std::string folder_;
    SParamLibrary library_;
    bool libraryNeedsBackup_ = false;
    bool lastNeedsBackup_ = false;
    std::function<std::time_t()> clock_;
};

}  // namespace passbook
