/*
 * Thin wrappers over the platform file helpers that add handling of null and empty paths, plus a
 * seconds-to-clock formatter.
 */
#include "Utils.h"

#include <cstdio>
#include <cstring>

#include "platform/DynLib.h"
#include "platform/Files.h"

std::string GetModuleFolder() {
    std::string o = vl::ProgramFolderOverride();
    if (!o.empty()) return o;
    // The address of this function lies in this deliverable's own copy of the code.
    return vl::ModuleFolderOf(reinterpret_cast<const void*>(&GetModuleFolder));
}

int DeleteFolderTree(const char* path) {
    if (path && *path) vl::DeleteFolderTree(path);
    return 1;
}

bool EnsureFolder(const char* path) {
    return path && *path && vl::EnsureFolder(path);
}

std::string GetFileExt(const char* path) {
    if (!path) return std::string();
    const std::string ext = vl::FileExtOf(vl::ToSlashes(path));
    // With no extension the caller gets the input path back unchanged.
    return ext.empty() ? std::string(path) : ext;
}

std::string FormatSeconds(int seconds) {
    // Minutes are what remains after whole hours: 3725 seconds gives h 1, m 62 - 60 = 2 and s 5,
    // printed 01:02:05.
    int h = seconds / 3600;
    int m = seconds / 60 - h * 60;
    int s = seconds % 60;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}
