/*
 * A CPlace sends a table's reads and writes either to one section of an ini file or to one key of
 * the profile store, and which one is fixed by the factory that built it.
 */
#include "SettingsTable.h"

#include "ProfileStore.h"

namespace vl::settings {

CPlace CPlace::IniSection(std::string path, std::string section, int bufSize) {
    return CPlace(false, std::move(path), std::move(section), bufSize);
}

CPlace CPlace::ProfileKey(std::string keyPath) {
    // No section is needed and the buffer size goes unused, because profile reads use the store's
    // own buffer.
    return CPlace(true, std::move(keyPath), std::string(), ini::kDefaultBufSize);
}

int CPlace::GetInt(std::string_view key, int def) const {
    return profile_ ? profile::GetInt(where_, key, def) : ini::GetInt(section_, key, def, where_);
}

std::string CPlace::GetString(std::string_view key, std::string_view def) const {
    // Only ini reads use bufSize_.
    return profile_ ? profile::GetString(where_, key, def)
                    : ini::GetString(section_, key, def, where_, bufSize_);
}

bool CPlace::WriteAll(const std::vector<std::pair<std::string_view, Value>>& values) const {
    // On the profile side, texts are escaped by WriteTypedValues; on the ini side they are written
    // as they stand.
    if (profile_) return profile::WriteTypedValues(where_, values);
    return ini::Edit(where_, [&](ini::Editor& e) {
        for (const auto& [key, value] : values) {
            if (const int* i = std::get_if<int>(&value))
                e.SetInt(section_, key, *i);
            else
                e.Set(section_, key, std::get<std::string>(value));
        }
    });
}

}  // namespace vl::settings
