// Small file, folder and time utilities compiled into every deliverable.
#pragma once

#include <string>

// Folder (ending in '/') of the module that holds this code: the library or program file,
// found with dladdr; the program folder override of the tests wins when it is set.
std::string GetModuleFolder();
// Deletes the folder and everything below it; failures are not reported. Returns 1.
int DeleteFolderTree(const char* path);
// True when the path exists or one folder level could be created.
bool EnsureFolder(const char* path);
// The file name's extension from its last '.', the dot included; the whole path when the file
// name has none. Dots in folder names do not count.
std::string GetFileExt(const char* path);
// "%02d:%02d:%02d" of hours, minutes and seconds; hours are not limited to 24 or 99.
std::string FormatSeconds(int seconds);
