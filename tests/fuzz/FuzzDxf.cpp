// DXF drawings through the whole import (parse, convert within the output budget).
#include "FuzzSupport.h"
#include "readers/cadimport/DxfImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SImportResult r{};
    cadimport::ImportData(std::string_view(reinterpret_cast<const char*>(data), size), 0, &r, nullptr);
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    return 0;
}
