// A temporary world for the installer's tests: the installer's folder holding every add-in file,
// the profile store pointed at a temporary file, two search roots, and helpers to make hosts.
#pragma once

#include <string>
#include <vector>

#include "installer/core/AddinInstall.h"
#include "support/TestSupport.h"

namespace installertest {

class CInstallerTree {
public:
    CInstallerTree();
    ~CInstallerTree();

    // Every add-in file the installer may copy; the libraries are ELF headers (the 64-bit one
    // x86-64, the 32-bit one i386), the others short texts.
    static const std::vector<std::string>& AddinFiles();

    installer::SInstallEnv Env(bool machine64 = true) const;
    // Creates the folder (and its parents) below the temporary folder; returns it with a '/'.
    std::string Folder(const std::string& relative) const;
    // An Illustrator installation: its two folders and, unless empty, its program.
    std::string Illustrator(const std::string& relative, const std::string& program) const;
    // What the installer's folder holds under that name.
    std::string Source(const std::string& name) const;
    static std::string Read(const std::string& path);  // "<none>" when missing

    const std::string& path() const { return dir.path(); }
    std::string sourceFolder, root1, root2;
    vltest::TempDir dir;
};

}  // namespace installertest
