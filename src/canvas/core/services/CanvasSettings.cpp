/*
 * Helpers over two ini files in the program folder: each call rebuilds its path from
 * GetModuleFolder, so every read or write goes to the file as it stands at that moment. Millimetre
 * values pass through whole thousandths stored as ints. Texts from Data/tmpParam.ini share one
 * buffer limit, whether they are read directly or through a table place.
 */
#include "canvas/core/services/CanvasSettings.h"

#include "common/Utils.h"
#include "platform/IniFile.h"
#include "platform/Numbers.h"

namespace canvas {

namespace {
// One byte of the buffer goes to the terminator, so a text holds at most 255 bytes.
// ReadTmpParamString and TmpParamSection both use this size, so the two read texts alike.
constexpr int kTmpParamBufSize = 256;
constexpr const char* kAppCfg = "APP_CFG";
}  // namespace

std::string GetCfgIniPath() {
    return GetModuleFolder() + "cfg.ini";
}
std::string GetTmpParamPath() {
    return GetModuleFolder() + "Data/tmpParam.ini";
}

vl::settings::CPlace CfgSection() {
    return vl::settings::CPlace::IniSection(GetCfgIniPath(), kAppCfg);
}

// The default of 1 applies when cfg.ini or the key is missing.
int ReadRotateSweepSetting() {
    return vl::ini::GetInt(kAppCfg, "KEY_ENABLE_ROTATE_SWP", 1, GetCfgIniPath());
}

SDocumentSettings ReadDocumentSettings() {
    SDocumentSettings s;
    vl::settings::Read(CfgSection(), s, cfg::kDocumentKeys);
    return s;
}

std::string ReadTmpParamString(std::string_view section, std::string_view key) {
    return vl::ini::GetString(section, key, "", GetTmpParamPath(), kTmpParamBufSize);
}

int ReadTmpParamInt(std::string_view section, std::string_view key, int def) {
    return vl::ini::GetInt(section, key, def, GetTmpParamPath());
}

void WriteTmpParamString(std::string_view section, std::string_view key, std::string_view value) {
    vl::ini::WriteString(section, key, value, GetTmpParamPath());
}

void WriteTmpParamInt(std::string_view section, std::string_view key, int value) {
    vl::ini::WriteInt(section, key, value, GetTmpParamPath());
}

// The default is turned into thousandths before the lookup, so a missing key and a stored one come
// back through the same conversion: a 2.5 mm default goes in as 2500 and comes out as 2.5.
double ReadTmpParamMm(std::string_view section, std::string_view key, double defMm) {
    return vl::FromThousandths(ReadTmpParamInt(section, key, vl::ToThousandths(defMm)));
}

void WriteTmpParamMm(std::string_view section, std::string_view key, double mm) {
    WriteTmpParamInt(section, key, vl::ToThousandths(mm));
}

vl::settings::CPlace TmpParamSection(std::string_view section) {
    return vl::settings::CPlace::IniSection(GetTmpParamPath(), std::string(section), kTmpParamBufSize);
}

}  // namespace canvas
