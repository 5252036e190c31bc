/*
 * Builds a temporary installer world: a source folder with every add-in file, two empty search
 * roots, and the profile store redirected into the temporary folder for the object's lifetime.
 * Folder creates each path and returns it with a trailing slash. Env, Source and Illustrator build
 * on those folders.
 */
#include "InstallerTree.h"

#include <filesystem>

#include "BinaryHeaders.h"
#include "installer/core/HostBitness.h"
#include "platform/Files.h"
#include "platform/ProfileStore.h"

namespace installertest {

const std::vector<std::string>& CInstallerTree::AddinFiles() {
    // A function-local static, built once on first use and shared by every tree.
    static const std::vector<std::string> files{"VorlentaPlugin64.so",
                                                "VorlentaPlugin32.so",
                                                "acad.dvb",
                                                "acad.lsp",
                                                "zcad.zpvb",
                                                "zcad.lsp",
                                                "Vorlenta.bmp",
                                                "Vorlenta_CorelX5.gms",
                                                "Vorlenta_CorelX6.gms",
                                                "Vorlenta_CorelX7.gms",
                                                "Vorlenta_CS664.aip",
                                                "Vorlenta_CS632.aip",
                                                "Vorlenta_CC201464.aip",
                                                "Vorlenta_CC201432.aip",
                                                "Vorlenta_CC201564.aip",
                                                "Vorlenta_CC201532.aip"};
    return files;
}

CInstallerTree::CInstallerTree() {
    sourceFolder = Folder("installer");
    root1 = Folder("opt");
    root2 = Folder("usr/local");
    for (const std::string& f : AddinFiles()) {
        std::string content = "add-in " + f;
        // Both libraries get real ELF headers so a bitness check sees x86-64 and i386. Every other
        // file holds "add-in " plus its name, so no two files share contents.
        if (f == "VorlentaPlugin64.so") content = ElfHeader(true, installer::kMachineX86_64) + "64";
        if (f == "VorlentaPlugin32.so") content = ElfHeader(false, installer::kMachineI386) + "32";
        dir.Write("installer/" + f, content);
    }
    // Set only after the files exist. The destructor undoes it so the store no longer points into
    // this tree's folder once it is gone.
    vl::profile::SetStorePath(dir / "config/Vorlenta/profile.ini");
}

CInstallerTree::~CInstallerTree() {
    vl::profile::SetStorePath("");
}

installer::SInstallEnv CInstallerTree::Env(bool machine64) const {
    return {sourceFolder, {root1, root2}, machine64};
}

// create_directories does nothing for existing folders, so repeated calls are harmless. For
// example, Folder("corel/X7") returns ".../corel/X7/" with the slash added.
std::string CInstallerTree::Folder(const std::string& relative) const {
    std::filesystem::create_directories(dir / relative);
    std::string p = dir / relative;
    return p.back() == '/' ? p : p + "/";
}

// Creates the plug-in and support folders. An empty program string leaves the host without
// Illustrator.exe.
std::string CInstallerTree::Illustrator(const std::string& relative, const std::string& program) const {
    std::string at = Folder(relative);
    Folder(relative + "/Plug-ins/Tools");
    Folder(relative + "/Support Files/Contents/Windows");
    if (!program.empty()) vl::WriteFileAtomic(at + "Support Files/Contents/Windows/Illustrator.exe", program);
    return at;
}

std::string CInstallerTree::Source(const std::string& name) const {
    return Read(sourceFolder + name);
}

std::string CInstallerTree::Read(const std::string& path) {
    auto t = vl::ReadFileText(path);
    return t ? *t : "<none>";
}

}  // namespace installertest
