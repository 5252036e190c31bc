/*
 * Prefixes each section with the application's fixed profile path and forwards to vl::profile, so
 * these functions and the templates in the header address the same store.
 */
#include "ProfileSettings.h"

#include "platform/ProfileStore.h"

namespace shell {

std::string AppProfileKey(std::string_view section) {
    // The section follows the final backslash, so "RIBBON" becomes the last part of the key.
    return std::string("Software\\应用程序向导生成的本地应用程序\\Vorlenta\\") + std::string(section);
}
int GetProfileInt(std::string_view section, std::string_view key, int def) {
    return vl::profile::GetInt(AppProfileKey(section), key, def);
}
bool WriteProfileInt(std::string_view section, std::string_view key, int value) {
    return vl::profile::WriteInt(AppProfileKey(section), key, value);
}
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view def) {
    return vl::profile::GetString(AppProfileKey(section), key, def);
}
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value) {
    return vl::profile::WriteString(AppProfileKey(section), key, value);
}

}  // namespace shell
