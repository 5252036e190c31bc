// The store that stands in for the registry: values under key paths such as
// "SOFTWARE\Vorlenta\Plugin\Default", kept in one ini file in the user's configuration folder
// ($XDG_CONFIG_HOME/Vorlenta/profile.ini, else ~/.config/Vorlenta/profile.ini). The key path is
// the section (found without regard to case, as registry keys are); the value name is the key,
// and the default value of a key has the name "@".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "interfaces/Export.h"

namespace vl::profile {

VL_EXPORT std::string GetString(std::string_view keyPath, std::string_view name, std::string_view def);
VL_EXPORT int GetInt(std::string_view keyPath, std::string_view name, int def);
VL_EXPORT bool HasValue(std::string_view keyPath, std::string_view name);
VL_EXPORT bool WriteString(std::string_view keyPath, std::string_view name, std::string_view value);
VL_EXPORT bool WriteInt(std::string_view keyPath, std::string_view name, int value);
VL_EXPORT bool DeleteValue(std::string_view keyPath, std::string_view name);
// Several values of one key in one write of the file (all or nothing); a name without a value is
// deleted. storePath is the store's file (StorePath() when the values were decided: a write made
// later, off the caller's thread, still goes to that file).
using NamedValues = std::vector<std::pair<std::string, std::optional<std::string>>>;
VL_EXPORT bool WriteValues(std::string_view keyPath, const NamedValues& values, const std::string& storePath);
// Integers and texts of one key in one write of the store (all or nothing), each stored as
// WriteInt or WriteString stores it.
using TypedValues = std::vector<std::pair<std::string_view, std::variant<int, std::string>>>;
VL_EXPORT bool WriteTypedValues(std::string_view keyPath, const TypedValues& values);
// Names of the keys one level below keyPath, in file order, each once (a key exists when it or a
// key below it holds a value, as the store keeps no empty keys).
VL_EXPORT std::vector<std::string> SubKeys(std::string_view keyPath);

// The file behind the store; tests point it at a temporary file (empty: back to the default).
VL_EXPORT std::string StorePath();
VL_EXPORT void SetStorePath(const std::string& path);

}  // namespace vl::profile
