/*
 * Maps library names to files beside the program, wraps dlopen, dlsym and dlclose, and records the
 * calling thread's error code and dlerror text after a failed load or lookup. The program folder
 * is a process-wide override, guarded by one mutex, or else the folder of /proc/self/exe.
 */
#include "DynLib.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "Files.h"

namespace vl {
namespace {

// Per thread, so one thread's failure never shows in another. A successful GetProcAddress leaves
// the code of an earlier failure in place.
thread_local int t_lastError = 0;
thread_local std::string t_lastMessage;

std::mutex& FolderLock() {
    static std::mutex m;
    return m;
}
std::string& FolderOverride() {
    static std::string s;
    return s;
}

// Case-insensitive: "Lib.DLL" matches too.
bool EndsWithDll(const std::string& n) {
    if (n.size() < 4) return false;
    std::string e = n.substr(n.size() - 4);
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ".dll";
}

}  // namespace

std::string LibraryPath(const std::string& name) {
    std::string n = ToSlashes(name);
    // "sub\\A.DLL" becomes "sub/A.so" and is returned as it stands; "A.dll" becomes
    // ProgramFolder() + "A.so".
    if (EndsWithDll(n)) n = n.substr(0, n.size() - 4) + ".so";
    if (n.find('/') != std::string::npos) return n;
    return ProgramFolder() + n;
}

void* LoadLibrary(const std::string& name) {
    std::string path = LibraryPath(name);
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* m = ::dlerror();
        t_lastMessage = m ? m : "";
        t_lastError = FileExists(path) ? 193 /* present but not loadable */ : kErrorModuleNotFound;
        return nullptr;
    }
    t_lastError = 0;
    return h;
}

void* GetProcAddress(void* module, const char* symbol) {
    if (!module) return nullptr;
    ::dlerror();
    void* p = ::dlsym(module, symbol);
    if (!p) {
        const char* m = ::dlerror();
        t_lastMessage = m ? m : "";
        t_lastError = kErrorProcNotFound;
    }
    return p;
}

bool FreeLibrary(void* module) {
    return module && ::dlclose(module) == 0;
}

int LastDynLibError() {
    return t_lastError;
}
std::string LastDynLibMessage() {
    return t_lastMessage;
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    if (::dladdr(address, &info) && info.dli_fname && info.dli_fname[0]) {
        std::string p = info.dli_fname;
        // A relative name is resolved against the current directory; when realpath fails, it is
        // returned unchanged.
        if (p.find('/') == std::string::npos || p[0] != '/') {
            char buf[PATH_MAX];
            if (::realpath(p.c_str(), buf)) p = buf;
        }
        return p;
    }
    return std::string();
}

std::string ModuleFolderOf(const void* address) {
    return FolderOf(ModulePathOf(address));
}

std::string ProgramFolder() {
    {
        std::lock_guard g(FolderLock());
        if (!FolderOverride().empty()) return FolderOverride();
    }
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // Keeps the trailing '/' that LibraryPath concatenates onto.
    if (n <= 0) return "./";
    // readlink does not terminate the string; the size passed leaves room for the terminator.
    buf[n] = 0;
    return FolderOf(buf);
}

std::string ProgramFolderOverride() {
    std::lock_guard g(FolderLock());
    return FolderOverride();
}

void SetProgramFolder(const std::string& folder) {
    std::lock_guard g(FolderLock());
    FolderOverride() = folder;
    // An empty folder clears the override.
    if (!folder.empty() && folder.back() != '/') FolderOverride() += '/';
}

}  // namespace vl
