// The plug-in loader every deliverable compiles in; each deliverable keeps its own registry.
// A plug-in library exports, with C linkage, "NewInterface" (no arguments, returns a new
// interface object) and "ReleaseInterface" (takes that object and destroys it).
#pragma once

#include <string>

using NewInterfaceFn = void* (*)();
using ReleaseInterfaceFn = void (*)(void*);

// Loads the library (a "X.dll" name is "<program folder>/X.so"), calls its NewInterface and
// registers {module, entry points, object}; returns the object, or null. With reportErrors a
// failure shows "Load %s faile! %d\n" (name, system error; 126 for a missing file),
// "Load %s ::NewInterface faile!\n" or "Load %s ::ReleaseInterface faile!\n".
// A NewInterface that returns null leaves nothing loaded.
void* LoadInterface(const std::string& fileName, bool reportErrors);

// Releases an object made by LoadInterface and unloads its library instance. An object the
// registry does not hold (null included) changes nothing. Always returns 1.
int UnloadInterface(void* iface);

// Typed form: LoadInterfaceAs<CPassBookModuleApi>("PassBook.dll", true).
template <typename T>
T* LoadInterfaceAs(const std::string& fileName, bool reportErrors) {
    return static_cast<T*>(LoadInterface(fileName, reportErrors));
}

// Number of libraries this deliverable's registry holds (tests).
int LoadedInterfaceCount();

// Exports of a plug-in: VL_PLUGIN_EXPORTS(CPassBookIns, CPassBookModuleApi) in one source file.
#define VL_PLUGIN_EXPORTS(Impl, Api)                                                   \
    extern "C" __attribute__((visibility("default"))) void* NewInterface() {           \
        try {                                                                          \
            return static_cast<Api*>(new Impl());                                      \
        } catch (...) {                                                                \
            return nullptr;                                                            \
        }                                                                              \
    }                                                                                  \
    extern "C" __attribute__((visibility("default"))) void ReleaseInterface(void* p) { \
        delete static_cast<Api*>(p);                                                   \
    }
