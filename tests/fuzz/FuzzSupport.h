// Shared by the fuzz targets: a scratch folder of the process for parsers that read files.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Files.h"

namespace vlfuzz {

// A folder of this process, made on first use and left for the system's cleaning of /tmp.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string f = "/tmp/vl-fuzz-" + std::to_string(::getpid()) + "/";
        vl::EnsureFolderTree(f);
        return f;
    }();
    return folder;
}

// Writes the input to a file of the scratch folder and returns its path.
inline std::string InputFile(const uint8_t* data, size_t size, const std::string& name) {
    const std::string path = ScratchFolder() + name;
    vl::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size));
    return path;
}

}  // namespace vlfuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
