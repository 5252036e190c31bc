// Helpers for the tests: a temporary folder that cleans up after itself, a program folder
// pointed at a temporary copy, a profile store in a file of the test's, a message-box recorder,
// and a disk that fills up.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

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

// Points the profile store (platform/ProfileStore.h) at the given file and back at its default
// when destroyed, however the test leaves its scope.
class ProfileStoreAt {
public:
    explicit ProfileStoreAt(const std::string& path);
    ~ProfileStoreAt();
    ProfileStoreAt(const ProfileStoreAt&) = delete;
    ProfileStoreAt& operator=(const ProfileStoreAt&) = delete;
};

// The cap on a wait for an event that comes within milliseconds on an idle machine: far beyond
// any run, however loaded. A wait only ends early on the event, and the test then asserts it.
constexpr int kEventWaitMs = 120000;

// True while the thread (an id from gettid) sleeps in the kernel: it waits on a lock, a
// condition or a read. Lets a test hold one side of a race until the other side has blocked,
// without guessing a time.
bool ThreadBlocked(pid_t tid);

// Records every message box and answers with the given answer while alive.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = 1);
    ~MessageBoxRecorder();
    std::vector<std::string> texts;
    std::vector<unsigned> flags;  // the buttons and icon of each box, as texts
    int answer;
};

// While it lives, no file of the process grows beyond limit bytes, as on a disk that fills up: a
// write past it fails (EFBIG) instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Set() const { return set_; }

private:
    void (*handler_)(int);
    rlimit before_{};
    bool set_ = false;
};

}  // namespace vltest
