// DXF drawings through the whole import (parse, convert within the output budget).
#include "FuzzSupport.h"
#include "readers/cadimport/DxfImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A small output budget keeps every input quick: the drawing's own (2^25 points and up) lets a
    // few KB of block arrays take seconds under the sanitizers, which the engine's time-out
    // reports as a hang; the budget's rule is the same at any size.
    constexpr long long kOutputBudget = 1 << 18;
    SImportResult r{};
    cadimport::ImportData(std::string_view(reinterpret_cast<const char*>(data), size), 0, &r, nullptr,
                          nullptr, kOutputBudget);
    FreePathGroupRing(&r.groups);
    FreeTextItems(r.texts);
    return 0;
}
