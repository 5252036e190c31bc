/*
 * Implements the test helpers that change process-wide state for a scope. TempDir makes a unique
 * folder and deletes it with everything inside on destruction. ProgramFolder fills one such folder
 * with links to the build's libraries and copies of its data, and points the program folder there.
 * ProfileStoreAt, MessageBoxRecorder and FileSizeLimit each set a global (store path, message-box
 * handler, file-size limit and signal) in the constructor and reset it in the destructor, so each
 * reset follows from the object leaving scope.
 */
#include "TestSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/DynLib.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"

namespace fs = std::filesystem;

namespace vltest {

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, which is why the buffer is a writable std::string
    // rather than a literal.
    std::string tmpl = (fs::temp_directory_path() / "vltest-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    // The trailing '/' lets callers join a name by plain concatenation, as Write and operator/ do.
    path_ = std::string(p ? p : "/tmp") + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    std::string full = path_ + name;
    fs::create_directories(fs::path(full).parent_path());
    // Binary mode writes the content byte for byte, with no newline translation.
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

bool ThreadBlocked(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "tid (name) S ...": the state follows the last parenthesis, as the name may hold one.
    const size_t close = stat.rfind(')');
    // For "42 (a) b) S 1" the last ')' is at index 9, so index 11 holds 'S'; an unreadable or
    // empty stat line gives npos and false.
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

std::string BinDir() {
#ifdef VL_BIN_DIR
    return std::string(VL_BIN_DIR) + "/";
#else
    return "./";
#endif
}

ProgramFolder::ProgramFolder(const std::vector<std::string>& dataFolders) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(BinDir(), ec)) {
        // Plain libraries such as libx.so match here; versioned ones such as libx.so.1 have
        // extension ".1" and are caught by the next test.
        if (e.is_regular_file() && e.path().extension() == ".so")
            fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename(), ec);
        if (e.is_regular_file() && e.path().string().find(".so.") != std::string::npos)
            fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename(), ec);
    }
    for (const auto& d : dataFolders) {
        fs::path src = fs::path(BinDir()) / d;
        // A data folder absent from the build is skipped, not reported.
        if (fs::exists(src)) fs::copy(src, fs::path(dir_.path()) / d, fs::copy_options::recursive, ec);
    }
    // Set only after the links and copies exist, so code reading the program folder sees a
    // complete one.
    vl::SetProgramFolder(dir_.path());
}

ProgramFolder::~ProgramFolder() {
    vl::SetProgramFolder("");
}

ProfileStoreAt::ProfileStoreAt(const std::string& path) {
    vl::profile::SetStorePath(path);
}

ProfileStoreAt::~ProfileStoreAt() {
    vl::profile::SetStorePath("");
}

MessageBoxRecorder::MessageBoxRecorder(int a) : answer(a) {
    // The answer is read on each call, so a test may change it between boxes.
    vl::SetMessageBoxHandler([this](const std::string& text, const std::string&, unsigned f) {
        texts.push_back(text);
        flags.push_back(f);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    vl::SetMessageBoxHandler(nullptr);
}

// SIGXFSZ is ignored before the limit is lowered; without this a write past the limit would end
// the process instead of failing with EFBIG.
FileSizeLimit::FileSizeLimit(rlim_t limit) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    rlimit now = before_;
    // The soft limit may not exceed the hard one, so a request above rlim_max is clamped to it.
    now.rlim_cur = std::min(limit, before_.rlim_max);
    set_ = ::setrlimit(RLIMIT_FSIZE, &now) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, handler_);
}

}  // namespace vltest
