// Helpers for the tests: a temporary folder that cleans up after itself, a program folder
// pointed at a temporary copy, and a message-box recorder.
#pragma once

#include <string>
#include <vector>

namespace vltest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }  // ends with '/'
    std::string operator/(const std::string& name) const { return path_ + name; }
    // Writes a file (folders created as needed) and returns its path.
    std::string Write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

// The build's program folder (binaries, plug-ins and data).
std::string BinDir();

// Points the program folder at a fresh temporary folder holding links to every library of the
// build's program folder and copies of the given data folders; restores it when destroyed.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::vector<std::string>& dataFolders = {"Lang"});
    ~ProgramFolder();
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }

private:
    TempDir dir_;
};

// Records every message box and answers with the given answer while alive.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = 1);
    ~MessageBoxRecorder();
    std::vector<std::string> texts;
    int answer;
};

}  // namespace vltest
