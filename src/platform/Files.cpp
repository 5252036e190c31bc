#include "Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace vl {
namespace {

bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A temporary name beside the target that nobody can guess: random letters from the kernel
// (a mix of the clock, the process and a counter if it has none to give), after the target's
// name, or alone (hidden) where that would make a name longer than a folder holds.
std::string TemporaryName(const std::string& path) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<uint64_t> counter{0};
    unsigned char bytes[12];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                     (static_cast<uint64_t>(::getpid()) << 40) ^ (counter++ * 0x9E3779B97F4A7C15ull);
        for (unsigned char& b : bytes) {
            x ^= x >> 29;
            x *= 0xBF58476D1CE4E5B9ull;
            b = static_cast<unsigned char>(x >> 56);
        }
    }
    constexpr size_t kAdded = 1 + sizeof bytes + 4;  // ".", the letters, ".tmp"
    std::string name = path;
    const size_t slash = path.rfind('/');
    if (path.size() - (slash == std::string::npos ? 0 : slash + 1) + kAdded > NAME_MAX)
        name.resize(slash == std::string::npos ? 0 : slash + 1);
    name += '.';
    for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
    return name + ".tmp";
}

// Creates a fresh file of a unique name in the target's folder, exclusively (never through a
// link or over a file someone placed there), with the permissions create less the umask. Its
// descriptor, tmp its name; -1 with errno when none could be made.
int CreateTemporary(const std::string& path, mode_t create, std::string& tmp) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        tmp = TemporaryName(path);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, create);
        if (fd >= 0) return fd;
        if (errno != EEXIST && errno != EINTR) return -1;
    }
    return -1;
}

// Removes the temporary file of a failed write, keeping errno (why it failed, for the caller's
// message).
void RemoveTemporary(const std::string& tmp) {
    const int error = errno;
    ::unlink(tmp.c_str());
    errno = error;
}

// Ends the write of the temporary file tmp, open as fd: when written, gives it mode (mode >= 0),
// flushes and closes it and renames it over path; the temporary file is removed on every failure.
bool FinishTemporary(int fd, const std::string& tmp, const std::string& path, int mode, bool written) {
    bool ok = written && (mode < 0 || ::fchmod(fd, static_cast<mode_t>(mode)) == 0) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) RemoveTemporary(tmp);
    return ok;
}

// Writes to a fresh temporary file beside the target and renames it over the target; the
// temporary file is removed on every failure. mode < 0: the new file's permissions are 0644 less
// the umask; otherwise exactly mode.
bool WriteAtomic(const std::string& path, const void* data, size_t size, int mode = -1) {
    std::string tmp;
    const int fd = CreateTemporary(path, mode < 0 ? 0644 : static_cast<mode_t>(mode), tmp);
    if (fd < 0) return false;
    return FinishTemporary(fd, tmp, path, mode, WriteAll(fd, data, size));
}

// The permissions a file written over path keeps: those of the regular file there; -1 when there
// is none (a symbolic link in its place is replaced, never written through).
int ModeToKeep(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int>(st.st_mode & 0777) : -1;
}

template <typename C>
std::optional<C> ReadAll(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    C out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view data) {
    return WriteAtomic(path, data.data(), data.size());
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data) {
    return WriteAtomic(path, data.data(), data.size());
}

bool WriteFileAtomicThrough(const std::string& path,
                            const std::function<bool(const std::string& temporary)>& write) {
    const int mode = ModeToKeep(path);
    // The writer opens the file by its name: it is its owner's to write until it is whole, and
    // takes the replaced file's permissions then.
    std::string tmp;
    int fd = CreateTemporary(path, (mode < 0 ? 0644 : static_cast<mode_t>(mode)) | S_IRUSR | S_IWUSR, tmp);
    if (fd < 0) return false;
    ::close(fd);
    bool written = false;
    try {
        errno = 0;
        written = write(tmp);
    } catch (...) {
        ::unlink(tmp.c_str());
        throw;
    }
    if (!written) {
        RemoveTemporary(tmp);
        return false;
    }
    // The writer has closed the file: opened again, never through a link, to be flushed.
    fd = ::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        RemoveTemporary(tmp);
        return false;
    }
    return FinishTemporary(fd, tmp, path, mode, true);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path, size_t maxBytes) {
    return ReadAll<std::vector<uint8_t>>(path, maxBytes);
}

std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes) {
    return ReadAll<std::string>(path, maxBytes);
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FolderExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EnsureFolder(const std::string& path) {
    return FileExists(path) || ::mkdir(path.c_str(), 0755) == 0;
}

bool EnsureFolderTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return FolderExists(path);
}

void DeleteFolderTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

bool DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& from, const std::string& to, bool overwrite) {
    if (!overwrite && FileExists(to)) return false;
    auto bytes = ReadFileBytes(from);
    if (!bytes) return false;
    // A replaced file keeps its permissions (an add-in made executable or read-only by its host
    // stays so); a symbolic link in its place is replaced, never written through.
    return WriteAtomic(to, bytes->data(), bytes->size(), ModeToKeep(to));
}

static std::vector<std::string> List(const std::string& folder, bool wantDirs) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (FolderExists(JoinPath(folder, n)) == wantDirs) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ListFiles(const std::string& folder) {
    return List(folder, false);
}
std::vector<std::string> ListFolders(const std::string& folder) {
    return List(folder, true);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string FileNameOf(std::string_view path) {
    size_t p = path.find_last_of('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string FolderOf(std::string_view path) {
    size_t p = path.find_last_of('/');
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string FileExtOf(std::string_view path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ToSlashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::strchr("/\\:*?\"<>|", c)) return false;
    }
    // Windows drops trailing dots and blanks; such a name would not survive a copy there.
    return name.back() != '.' && name.back() != ' ';
}

}  // namespace vl
