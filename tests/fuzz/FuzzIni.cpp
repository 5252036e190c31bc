// Ini files (settings, languages, state): every section, key and value read back.
#include "FuzzSupport.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The cache is emptied so that a file read for an earlier input under the same name is not
    // reused.
    vl::ini::ClearCache();
    const std::string path = vlfuzz::InputFile(data, size, "in.ini");
    int keys = 0;
    for (const std::string& section : vl::ini::GetSectionNames(path)) {
        for (const std::string& key : vl::ini::GetKeyNames(section, path)) {
            vl::ini::GetString(section, key, "", path);
            vl::ini::GetInt(section, key, 0, path);
            // Reading stops after 4096 keys, which bounds the time one input can take.
            if (++keys > 4096) return 0;
        }
    }
    return 0;
}
