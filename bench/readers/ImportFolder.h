// What the import benchmarks share: a program folder of the plug-ins an import reaches, and the
// process's resident sizes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vlbench {

// A field of /proc/self/status in kB: "VmRSS" now, "VmHWM" the peak so far.
inline long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            kb = std::atol(line + n + 1);
            break;
        }
    std::fclose(f);
    return kb;
}

// The named plug-ins of the build ("Reader" for Reader.so) and its language files, linked into a
// temporary program folder of the given name (and the process id), removed afterwards.
class PluginFolder {
public:
    PluginFolder(const std::string& name, const std::vector<std::string>& plugins) {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / (name + std::to_string(::getpid()));
        fs::create_directories(dir_);
        for (const std::string& plugin : plugins)
            fs::create_symlink(fs::path(VL_BIN_DIR) / (plugin + ".so"), dir_ / (plugin + ".so"));
        fs::create_directory_symlink(fs::path(VL_BIN_DIR) / "Lang", dir_ / "Lang");
    }
    PluginFolder(const PluginFolder&) = delete;
    PluginFolder& operator=(const PluginFolder&) = delete;
    ~PluginFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string() + "/"; }

private:
    std::filesystem::path dir_;
};

}  // namespace vlbench
