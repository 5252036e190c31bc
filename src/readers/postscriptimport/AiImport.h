// PostScript-based Illustrator files into an import result: a line scanner over operands and
// one operator per line, building a colour table, path groups by colour and text items.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "interfaces/CadImportApi.h"

namespace postscript {

// The file is read in chunks of this many bytes; a line across two chunks stays whole.
constexpr size_t kChunkSize = 0xA00000;
// Points to millimetres.
constexpr double kPointMm = 25.4 / 72.0;
// The colour table keeps this many distinct colours; the result holds kImportColorCount.
constexpr int kMaxColours = 300;
constexpr int kMaxNumbersPerLine = 1000;
constexpr size_t kMaxTextBytes = 1023;
// Numbers beyond this (in points) or not finite make their operator line a bad one, which is
// not carried out.
constexpr double kMaxNumber = 1e9;

// Fills *out (the conventions of SImportResult). IMPORT_ERR_OPEN when the file cannot be
// opened, IMPORT_ERR_PDF_BASED when it starts with "%PDF"; on failure *out stays empty.
// IMPORT_CUT_SHORT when its texts make more than the import's output budget for its size
// (platform/ImportBudget.h): *out holds what came before the text that passed it.
int ImportFile(const std::string& path, SImportResult* out, size_t chunkSize = kChunkSize);
// The same over bytes in memory, cut into chunks of chunkSize.
int ImportData(std::string_view data, SImportResult* out, size_t chunkSize = kChunkSize);

}  // namespace postscript
