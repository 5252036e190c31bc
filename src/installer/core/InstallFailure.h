// What went wrong with one file or folder of an installation (the installer reports these, its
// texts describe them).
#pragma once

#include <string>

namespace installer {

enum class EInstallFailure {
    MissingSource,   // file: add-in file name, folder: the installer's folder
    Mismatch,        // file: library, folder: target folder; class or processor differs from the host's
    CopyFailed,      // file: add-in file name, folder: target folder
    NoFolder,        // folder: a host folder that is not an existing absolute folder
    UnknownVersion,  // folder: an Illustrator installation whose path names none of the versions
    UnknownHost,     // file: the host program, folder: its installation; class not readable
};

struct SInstallFailure {
    EInstallFailure kind;
    std::string file;
    std::string folder;
    bool operator==(const SInstallFailure&) const = default;
};

}  // namespace installer
