// A temporary program folder holding only the chosen fake plug-ins (and the language files),
// with every message box recorded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "canvas/fakes/Probe.h"
#include "platform/DynLib.h"
#include "support/TestSupport.h"

namespace canvastest {

// Built once on first call and returned by reference; AllBut walks it in this order.
inline const std::vector<std::string>& AllPlugins() {
    static const std::vector<std::string> names = {
        "Log",        "JobForge", "InkPanel", "Reader",    "Algorithm",   "PlantConfig", "AccountDesk",
        "MachineHub", "Gallery",  "PassBook", "FaultBook", "StrokeChain", "CtrlBridge"};
    return names;
}

// The members are built before the constructor body, so dir_.path() already names the temporary
// folder there; the destructor body runs before boxes and dir_ are destroyed.
class HostFolder {
public:
    // fakes: recording fakes by library name; reals: the build's own libraries by name.
    explicit HostFolder(const std::vector<std::string>& fakes, const std::vector<std::string>& reals = {}) {
        namespace fs = std::filesystem;
        // The shared error code keeps every failed link or copy from throwing, and the constructor
        // never inspects it.
        std::error_code ec;
        for (const std::string& p : fakes)
            fs::create_symlink(fs::path(VL_CANVAS_FAKE_DIR) / (p + ".so"),
                               fs::path(dir_.path()) / (p + ".so"), ec);
        // A name given as both fake and real is linked as the fake, because create_symlink fails
        // when the link already exists.
        for (const std::string& p : reals)
            fs::create_symlink(fs::path(vltest::BinDir()) / (p + ".so"), fs::path(dir_.path()) / (p + ".so"),
                               ec);
        fs::copy(fs::path(vltest::BinDir()) / "Lang", fs::path(dir_.path()) / "Lang",
                 fs::copy_options::recursive, ec);
        // The program folder is switched only after the links and the Lang folder are in place.
        vl::SetProgramFolder(dir_.path());
        ProbeTake();
    }
    // Clears the program folder before dir_ is destroyed with the folder.
    ~HostFolder() { vl::SetProgramFolder(""); }
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    vltest::TempDir dir_;
    vltest::MessageBoxRecorder boxes;
};

// Returns all 13 names in AllPlugins order minus the one given; a name not in the list returns all
// 13.
inline std::vector<std::string> AllBut(const std::string& missing) {
    std::vector<std::string> out;
    for (const std::string& p : AllPlugins())
        if (p != missing) out.push_back(p);
    return out;
}

}  // namespace canvastest
