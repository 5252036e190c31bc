// PostScript-based Illustrator files through the whole import (lines, numbers, strings, blocks),
// read in chunks whose size the input's first byte picks.
#include "FuzzSupport.h"
#include "readers/postscriptimport/AiImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = data[0] < 16 ? size_t{1} + data[0] : postscript::kChunkSize;
    SImportResult r{};
    postscript::ImportData(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), &r, chunk);
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    return 0;
}
