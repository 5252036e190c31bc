// Parameter library files and the last-choice file: what loads saves back to bytes that load to
// the same library.
#include <vector>

#include "FuzzSupport.h"
#include "params/passbook/core/LibraryFiles.h"
#include "params/passbook/core/ParamLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    passbook::SParamLibrary lib;
    lib.BuildDefaultTubes();
    if (passbook::ParseLibraryFile(bytes, lib) == passbook::ELibRead::Ok) {
        const std::vector<uint8_t> saved = passbook::SerializeLibraryFile(lib);
        passbook::SParamLibrary again;
        again.BuildDefaultTubes();
        if (passbook::ParseLibraryFile(saved, again) != passbook::ELibRead::Ok) __builtin_trap();
        if (passbook::SerializeLibraryFile(again) != saved) __builtin_trap();
    }
    passbook::SParamLibrary choices;
    choices.BuildDefaultTubes();
    passbook::ParseLastChoices(bytes, choices);
    return 0;
}
