// Dynamic libraries and the program folder.
// Libraries are named the Windows way by their callers ("PassBook.dll"); such a name maps to
// "<program folder>/PassBook.so". A name with a '/' is taken as a path as it stands.
#pragma once

#include <string>

#include "interfaces/Export.h"

namespace vl {

// Error codes as the callers report them: 126 for a missing module, 127 for a missing symbol.
constexpr int kErrorModuleNotFound = 126;
constexpr int kErrorProcNotFound = 127;

// dlopen(RTLD_NOW | RTLD_LOCAL); null on failure with LastDynLibError() set.
VL_EXPORT void* LoadLibrary(const std::string& name);
VL_EXPORT void* GetProcAddress(void* module, const char* symbol);
VL_EXPORT bool FreeLibrary(void* module);
VL_EXPORT int LastDynLibError();            // of the calling thread
VL_EXPORT std::string LastDynLibMessage();  // dlerror text of the calling thread
// The file a library name resolves to.
VL_EXPORT std::string LibraryPath(const std::string& name);

// Folder (with a trailing '/') of the module holding the given address, found with dladdr.
VL_EXPORT std::string ModuleFolderOf(const void* address);
// Full path of the module holding the given address.
VL_EXPORT std::string ModulePathOf(const void* address);

// The program folder: where programs, libraries and data live. It is the folder of the main
// program unless overridden (tests point it at a temporary copy); the override applies to every
// module of the process.
VL_EXPORT std::string ProgramFolder();
VL_EXPORT void SetProgramFolder(const std::string& folder);  // empty: back to the default
// The override alone (empty when none is set).
VL_EXPORT std::string ProgramFolderOverride();

}  // namespace vl
