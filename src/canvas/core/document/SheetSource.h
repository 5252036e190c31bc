// The spreadsheet a document's shapes came from.
#pragma once

#include <string>

namespace canvas {

// The spreadsheet the last import came from and what the layout settings say about moving it
// away once a job has been written from it.
struct SSheetSource {
    bool imported = false;  // the last import came from a spreadsheet (path names it)
    std::string path;
    int backupFlag = 0;  // IF_BACKUP_FILE of the layout last read
    std::string backupFolder;
};

}  // namespace canvas
