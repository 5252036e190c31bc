// The user settings (SUserParam) and their file: every field under its own key of section
// [USER_PARAM] in "Data/UserParam.ini" of the program folder. Readers on any thread get copies.
#pragma once

#include <mutex>
#include <string>

#include "interfaces/ParamRecords.h"

namespace accountdesk {

class CUserStore {
public:
    // path: the settings file (empty: the program folder's "Data/UserParam.ini").
    explicit CUserStore(std::string path = {});
    // Reads the file; fields that are missing or unreadable keep their defaults.
    void Load();
    // Writes every field (to a temporary name, then renamed). False when the file could not be written.
    bool Save();
    SUserParam Get() const;
    void Set(const SUserParam& param);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    mutable std::mutex lock_;
    SUserParam param_;
};

// Field-by-field reading and writing of a record (used by the store and its tests).
SUserParam ReadUserParam(const std::string& path);
bool WriteUserParam(const SUserParam& param, const std::string& path);

}  // namespace accountdesk
