// Auto-backup: every open document is saved as a project file into a folder of its own on a
// timer (id 1001 on its view), and the list of these backups is kept in "AutoBackup.tmp" in the
// program folder. After a crash the list and the folders remain; the next start reads the list
// once and offers the backups whose project files still exist for restoring.
//
// "AutoBackup.tmp" (unsigned 32-bit little-endian integers, no padding): "ABUP", version 0,
// entry count n, n x (name length, name bytes, folder length, folder bytes; no terminators),
// "ABUP". The name is the document's as the restore offer shows it. A backup's project file is
// "<folder>/backup.vlp" whatever the document is called (its name changes with the language of an
// untitled document, and with a save as), so a document has one backup file; beside it
// "origin.abup" says which document it is (see SBackupOrigin). A folder kept from an earlier run
// may hold project files of other names: the newest of them is the backup (NewestBackupProject).
//
// The list file is outside input: a folder it names is only ever deleted or taken over when it is
// one of ours (IsOwnBackupFolder). A restored document goes on as the document it came from
// (path and name) and takes its backup folder over, so the backup outlives a second crash; the
// restored backup is deleted once the document is saved, and its folder when the document is
// closed.
//
// Everything runs on the user-interface thread except the writing of a backup's project file:
// the timer takes a snapshot of the document (SDocumentSnapshot: its shapes shared, its layer set
// with the layer chunk's bytes) and one background job writes it, so the window does not wait for
// the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/core/services/BackgroundJob.h"
#include "canvas/core/services/BackupEntry.h"
#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/ViewTimers.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/WinTypes.h"

namespace canvas {

class IDocumentHost;

inline constexpr const char* kAutoBackupListFile = "AutoBackup.tmp";
inline constexpr const char* kBackupOriginFile = "origin.abup";
inline constexpr const char* kBackupProjectFile = "backup.vlp";

// The document a backup was made of: "ABOR", version 0, path length, path bytes, name length,
// name bytes, "ABOR" (unsigned 32-bit little-endian integers, no terminators).
struct SBackupOrigin {
    std::string path;  // the project file the document was opened from or saved as; may be empty
    std::string name;  // the document's name (what its tab shows)
};
// Writes "<folder>/origin.abup" through a temporary file. False when it cannot be written.
bool WriteBackupOrigin(const std::string& folder, const SBackupOrigin& origin);
// Reads it back; nothing for a missing or damaged record.
std::optional<SBackupOrigin> ReadBackupOrigin(const std::string& folder);

// The process-wide registry: the live entries of the open documents, the entries read from the
// list file at start-up and the settings.
class CAutoBackupRegistry {
public:
    // Settings (on, 10 minutes, default folder), then the list file is read. The backups are
    // written and the restore offered through services.
    explicit CAutoBackupRegistry(ICanvasServices& services);
    ~CAutoBackupRegistry();

    // Reads the list file into the restore list. FALSE without a file, with a foreign leading
    // magic or version (the file stays), or with a damaged body: a wrong trailing magic, an
    // entry longer than its field or than the bytes left (the file is deleted, nothing is
    // kept). A file read whole is deleted and TRUE returned.
    BOOL LoadAutoBackupList();
    // Writes the live list (through a temporary file). FALSE when it cannot be written.
    BOOL SaveAutoBackupList();

    // Takes the settings (under 1 minute counts as 1). Off: every live entry is dropped with its
    // folder and the list file rewritten empty; on: every document with a view (re)starts its
    // timer.
    void ApplySettings(const SAutoBackup& settings);
    // The services the backups are written and the restore offered through.
    ICanvasServices& Services() const { return services_; }
    // A new document: its own new folder "<base>/<yyyymmddhhmmss><ms tick>" (a suffix when that
    // name is taken), its entry, and its timer when backups are on and it has a view.
    void InitAutoBackup(IDocumentHost* canvas);
    // The timer: backs up a document whose drawing changed since it was saved and that changed in
    // any way since its last backup (a document that is its project file keeps no backup: a crash
    // would bring it back as changed; a selection alone is no change from the saved file)
    // and restarts the timer. A document only renamed since its last backup (an untitled one
    // after a language switch) keeps its file; its new name goes into the origin record and the
    // list. FALSE for another timer, with backups off or for a document without entry.
    BOOL OnTimer(IDocumentHost* canvas, int timerId);
    // Takes a snapshot of the entry's document for its folder and rewrites the list file; the
    // project file is written on the writer job (WaitForWrites waits for it). The previous
    // backup stays until the new one is written. FALSE with backups off.
    BOOL Backup(SBackupEntry& entry);
    // Returns once the backup being written (if any) ended: written whole, it is the entry's
    // backup of the edits it holds; failed, the next tick tries again.
    void WaitForWrites();
    // A closing document: its folders are deleted and its entries dropped.
    void RemoveAutoBackup(IDocumentHost* canvas);
    // Copies of the restore-list entries whose project files exist; the restore list is emptied
    // (the offer is made once per process).
    void PrepareRestoreList(BackupEntries& out);
    // The restore offer: on OK the entries left are sent to the host as NOTICE_RESTORE_FILES (a
    // std::vector<SRestoredDoc>): the backup's project file with the path and name of the
    // document it was made of. A path that is not a project file, or lies in a backup folder,
    // is not taken (such a document is saved through the save-as dialog).
    void AutoRestore();
    // The document of the entry, as AutoRestore hands it over.
    SRestoredDoc RestoredDocOf(const SBackupEntry& entry) const;

    // A document restored from backupFile: when the backup's folder is one of ours it becomes
    // the document's backup folder in place of the fresh one (the list file is rewritten).
    void AdoptRestored(IDocumentHost* canvas, const std::string& backupFile);
    // A document was saved: its backup is deleted, and a backup it was restored from (its folder
    // too, unless the document backs up into it).
    void DocumentSaved(IDocumentHost* canvas);
    // True for a folder we may delete or take over: a real folder (no link) directly in the
    // program's "AutoBackup" folder or in the folder the settings name, with a name of the form
    // the backups give their folders, holding project files and the origin record only.
    bool IsOwnBackupFolder(const std::string& folder) const;

    const SAutoBackup& Settings() const { return settings_; }
    // The folder the backup folders are made in: the settings' folder, or "AutoBackup" in the
    // program folder when it is empty.
    std::string BaseFolder() const;
    const BackupEntries& Live() const { return live_; }
    const BackupEntries& RestoreList() const { return restore_; }

private:
    void StartTimer(SBackupEntry& entry);
    // The entry's document was renamed since its last backup: the name goes into the list and,
    // when the backup's file is there, into the origin record (the file stays as it is).
    void Rename(SBackupEntry& entry);
    // The backup's project files and origin record go; the folder stays the entry's.
    void DropBackupFiles(const SBackupEntry& entry);
    UINT IntervalMs() const;

    // True when path lies in a folder the backups are made in.
    bool InBackupBase(const std::string& path) const;

    ICanvasServices& services_;
    BackupEntries live_;
    BackupEntries restore_;
    SAutoBackup settings_;
    // Documents restored and not yet saved: the backup file each came from (empty when its
    // folder is not one of ours: then nothing is deleted).
    struct SRestored {
        IDocumentHost* canvas;
        std::string file;
    };
    std::vector<SRestored> restored_;
    // The backup being written: its entry (kept until the write is waited for), the document's
    // edit count it holds, and whether the file was written whole (the job's to set).
    struct SBackupWrite {
        SBackupEntry* entry = nullptr;
        uint64_t edits = 0;
        std::string path;
        bool written = false;
    };
    std::unique_ptr<SBackupWrite> write_;
    // A failed write was logged; the next is logged only after a write succeeded.
    bool failureLogged_ = false;
    CBackgroundJob writer_;  // the write of the last snapshot, waited for before the next
};

// Entry points of the document's commands, on the registry of the services the document was lent
// (nothing without one).
void InitAutoBackup(IDocumentHost* canvas);
BOOL OnAutoBackupTimer(IDocumentHost* canvas, int timerId);
void RemoveAutoBackup(IDocumentHost* canvas);
// The document was saved (its restored backup, if any, is no longer needed).
void OnDocumentSaved(IDocumentHost* canvas);

// The backup project file of a folder: the newest ".vlp" file in it (backup.vlp when times are
// equal); empty when it holds none.
std::string NewestBackupProject(const std::string& folder);

// The file-name form of a document name: characters a file name cannot hold become '_', "."
// and ".." and an empty name become "_", and the result is cut to 63 bytes on a character
// boundary.
std::string BackupFileName(const std::string& documentName);

}  // namespace canvas
