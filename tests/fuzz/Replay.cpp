// Runs a fuzz target's entry over files and folders of inputs, as the test build's regression
// replay (no fuzzing engine): every input that ever crashed, hung or ran away stays fixed.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (vl::FolderExists(arg)) {
            for (const std::string& f : vl::ListFiles(arg)) files.push_back(vl::JoinPath(arg, f));
        } else {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        auto bytes = vl::ReadFileBytes(f);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay %s (%zu bytes)\n", f.c_str(), bytes->size());
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    std::fprintf(stderr, "%zu inputs replayed\n", files.size());
    return files.empty() ? 1 : 0;
}
