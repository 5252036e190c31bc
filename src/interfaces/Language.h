// The language record the shell makes once and hands to the canvas and every plug-in with
// texts. Plug-ins keep only the pointer.
#pragma once

#include <cstring>

struct SLanguage {
    char reserved[64];  // left zero; not read by the plug-ins
    char szFolder[64];  // language folder under "Lang", such as "Chs"; zero-terminated

    SLanguage() { std::memset(this, 0, sizeof(*this)); }
    explicit SLanguage(const char* folder) : SLanguage() {
        std::strncpy(szFolder, folder, sizeof szFolder - 1);
    }
};
static_assert(sizeof(SLanguage) == 128);
