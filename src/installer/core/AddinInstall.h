// Installs the suite's add-ins into one kind of host application: AutoCAD ("ACAD"), ZWCAD
// ("ZCAD"), CorelDRAW ("COREL") or Adobe Illustrator ("AI"). The add-in files lie in the
// installer's own folder. The first three hosts are found through their keys in the profile store
// (the host's folder is a value there); Illustrator by searching the folders where add-on software
// is installed.
//
// Every copy goes to a temporary name in the target folder and is renamed over the old file,
// keeping its mode. Files are written only under the host folders found, with the add-in's own
// names; the search never follows symbolic links, and the folders it installs into must be real
// folders below the installation it found. Every failure is collected and reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "installer/core/HostBitness.h"
#include "installer/core/InstallFailure.h"

namespace installer {

struct CAddinInstallerApp;

struct SInstallResult {
    bool found = false;  // at least one installation of the host was found
    std::vector<SInstallFailure> failures;
    bool Succeeded() const { return found && failures.empty(); }
};

struct SInstallEnv {
    std::string sourceFolder;              // the installer's folder, where the add-in files lie
    std::vector<std::string> searchRoots;  // searched for Illustrator, in order
    bool machine64 = true;                 // picks ZWCAD's key form

    // The program folder, /opt and /usr/local, and this machine.
    static SInstallEnv Default();
};

// True when the machine (uname) is a 64-bit one.
bool Is64BitMachine();

class CAddinInstaller {
public:
    explicit CAddinInstaller(SInstallEnv env);

    // Installs for the target word; any other word installs nothing and finds nothing.
    SInstallResult RunInstall(std::string_view target);

    // Each returns whether the host was found; failures are collected for RunInstall.
    bool InstallAutoCad();
    bool InstallZwcad();
    bool InstallCorel(bool wow);
    bool InstallIllustrator();

    // Examines a folder `level` levels below `root` (both ending in '/'): skipped when its path
    // below the root holds one of the skip words in any case; installed into when it holds
    // Illustrator's two folders; otherwise its sub-folders are searched while level < 3.
    void SearchFolder(const std::string& root, const std::string& path, int level);
    void InstallIllustratorAt(const std::string& path);

    const std::vector<SInstallFailure>& Failures() const { return failures_; }
    // Illustrator installations found by the search, in search order.
    const std::vector<std::string>& Installations() const { return installations_; }

private:
    void Fail(SInstallFailure failure);
    void SearchSubfolders(const std::string& root, const std::string& path, int level);
    // Copies each file of the set from the installer's folder into folder; false (and a NoFolder
    // failure) when folder is not an existing absolute folder.
    bool CopySet(const std::string& folder, const std::vector<std::string>& files);
    void CopyOne(const std::string& sourceName, const std::string& folder, const std::string& targetName);

    SInstallEnv env_;
    std::vector<SInstallFailure> failures_;
    std::vector<std::string> installations_;
};

// Runs the install for the app's target and, when it failed, shows the failure box in the app's
// language: the host's "not installed" text when it was not found, else one line per failure.
// True on success.
bool RunInstallAndReport(const CAddinInstallerApp& app, const SInstallEnv& env);
// The box's text for a result (empty when there is nothing to show).
std::string FailureText(const SInstallResult& result, const CAddinInstallerApp& app);

}  // namespace installer
