// Files and folders. Every file the suite rewrites goes through WriteFileAtomic (or, written by a
// library's own writer, WriteFileAtomicThrough): the data is written to a temporary file beside
// the target, flushed and renamed over it, so a failure or a crash never leaves a truncated file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Export.h"

namespace vl {

VL_EXPORT bool WriteFileAtomic(const std::string& path, std::string_view data);
VL_EXPORT bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data);
// The same for a writer that writes a file by its name (a library's own writer): write is handed
// the name of a fresh, empty temporary file beside path and writes it; only when it returns true
// is the file flushed and renamed over path, keeping the permissions of the file it replaces (a
// new file takes 0644 less the umask).
// Whether write fails or throws (the exception goes on), the temporary file is removed and path
// is left as it was. False with errno saying why (0 when the writer failed and the system gave
// no reason).
VL_EXPORT bool WriteFileAtomicThrough(const std::string& path,
                                      const std::function<bool(const std::string& temporary)>& write);
// Whole file; nullopt when it cannot be read or is larger than maxBytes.
VL_EXPORT std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path,
                                                            size_t maxBytes = SIZE_MAX);
VL_EXPORT std::optional<std::string> ReadFileText(const std::string& path, size_t maxBytes = SIZE_MAX);

VL_EXPORT bool FileExists(const std::string& path);  // a file or a folder
VL_EXPORT bool FolderExists(const std::string& path);
// True when the folder exists or one level could be created.
VL_EXPORT bool EnsureFolder(const std::string& path);
// Creates every missing level.
VL_EXPORT bool EnsureFolderTree(const std::string& path);
// Removes the folder and everything below it; failures are not reported.
VL_EXPORT void DeleteFolderTree(const std::string& path);
VL_EXPORT bool DeleteFile(const std::string& path);
// Through a temporary file renamed over the target, which keeps the permissions of the file it
// replaces.
VL_EXPORT bool CopyFile(const std::string& from, const std::string& to, bool overwrite);
// Plain file names in the folder (no sub-folders), sorted.
VL_EXPORT std::vector<std::string> ListFiles(const std::string& folder);
VL_EXPORT std::vector<std::string> ListFolders(const std::string& folder);

// Path pieces with '/' as separator.
VL_EXPORT std::string JoinPath(std::string_view folder, std::string_view name);
VL_EXPORT std::string FileNameOf(std::string_view path);  // after the last '/'
VL_EXPORT std::string FolderOf(std::string_view path);    // up to and including the last '/'
// The file name's extension from its last '.', the dot included; empty when the file name has no
// dot (dots in folder names do not count).
VL_EXPORT std::string FileExtOf(std::string_view path);
// Turns the '\' of paths written the Windows way into '/'.
VL_EXPORT std::string ToSlashes(std::string_view path);

// True when name is a plain file name: not empty, no separators, no "." or "..", no control
// characters, none of the characters Windows refuses (so documents stay portable).
VL_EXPORT bool IsSafeFileName(std::string_view name);

}  // namespace vl
