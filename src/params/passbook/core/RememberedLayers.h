// The parameters last given to each layer colour, kept in the ini file "old.lpl" of the program
// folder: [LAYER_PARAMS] LAYER_COUNT and one section "LAYER<i>" per record. The image-layer flag
// is not kept in the file.
//
// One list serves every document of the process, so a document opened earlier cannot write an
// older copy of the list over what another document remembered since. Its colour index is built
// whenever the list changes (read, remembered into), so that a lookup only reads: a document built
// on a worker looks the list up while the window's thread does.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/LayerColourIndex.h"
#include "interfaces/ParamRecords.h"

namespace passbook {

// Reads the records of the file: none when the file is missing or LAYER_COUNT is missing, 0 or
// not a number; reading stops at the first record section that is missing. Keys that are missing
// keep the defaults of a new record (COLOR 0). Values are read as the ini functions read them
// (any case, first match, 32-byte buffers). A file in the layout SaveRememberedFile writes is read
// in one walk over its lines, any other through one snapshot of its parse.
std::vector<SLayerParam> LoadRememberedFile(const std::string& path);
// Writes LAYER_COUNT and one section per record in one go; false when the file was not written.
// Sections of higher numbers left from a longer list stay; LAYER_COUNT makes readers ignore them.
// A new or empty file, or one in the layout written here, is written in one pass; any other
// through the ini editor. Either way the bytes are the editor's.
bool SaveRememberedFile(const std::string& path, const std::vector<SLayerParam>& records);

class CRememberedLayers {
public:
    explicit CRememberedLayers(std::string path) : path_(std::move(path)) {}

    // Reads the file the first time it is asked, from whichever thread; later calls keep the list
    // in memory.
    void LoadOnce();
    const std::vector<SLayerParam>& Records() const { return records_; }
    // First record of that colour, null when none (found through the index; reads only, so
    // threads may look up at once while nobody remembers into the list).
    const SLayerParam* Find(COLORREF color) const;
    // Every layer overwrites the first record of its colour (image flag included) or is
    // appended; then the file is written. False when the file was not written.
    bool RememberAll(const std::vector<const SLayerParam*>& layers);
    const std::string& Path() const { return path_; }
    // Records read by the index's builds so far, for tests that count the work (a lookup reads
    // none: the index is built when the list changes).
    size_t LookupWork() const { return index_.Work(); }

private:
    size_t FirstOf(COLORREF color) const;

    std::string path_;
    std::once_flag loaded_;
    std::vector<SLayerParam> records_;
    vl::CLayerColourIndex index_;
};

}  // namespace passbook
