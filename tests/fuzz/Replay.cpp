// Runs a fuzz target's entry over files and folders of inputs, as the test build's regression
// replay (no fuzzing engine): every input that ever crashed, hung or ran away stays fixed.
// Inputs run in name order; with --shuffle in a shuffled order, as a fuzzing engine runs them in
// one process, so that state one input leaves behind shows in the next. The seed is printed;
// GTEST_RANDOM_SEED=N (as for the test programs) replays that order.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::string> files;
    bool shuffle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shuffle") {
            shuffle = true;
        } else if (vl::FolderExists(arg)) {
            for (const std::string& f : vl::ListFiles(arg)) files.push_back(vl::JoinPath(arg, f));
        } else {
            files.push_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    if (shuffle) {
        const char* given = std::getenv("GTEST_RANDOM_SEED");
        unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 0;
        if (seed == 0) seed = std::random_device{}() % 99999 + 1;
        std::fprintf(stderr, "inputs shuffled with seed %u (GTEST_RANDOM_SEED=%u replays this order)\n", seed,
                     seed);
        std::shuffle(files.begin(), files.end(), std::mt19937(seed));
    }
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
