// One auto-backup as the backup list and the restore offer hold it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace canvas {

class IDocumentHost;

// One backup: the document's name and its backup folder.
struct SBackupEntry {
    char szName[64] = {};              // the document's name as a file name, at most 63 bytes
    char szFolder[260] = {};           // at most 259 bytes
    IDocumentHost* pCanvas = nullptr;  // null for entries read from the list file
    int bTimerSet = 0;
    uint64_t backedUpEdits = 0;  // the document's EditCount the backup in the folder holds

    // "<folder>/backup.vlp", where the backups of the entry's document are written
    std::string ProjectPath() const;
};

using BackupEntries = std::vector<std::unique_ptr<SBackupEntry>>;

}  // namespace canvas
