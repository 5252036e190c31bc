/*
 * Reads the language list from the LANG_MGR section of an INI file into records it owns, and
 * tracks which one is current. Load must run first, because it stores the list file that
 * SelectLang and GetLangName later use. Pointers handed out by At and Current stay valid until the
 * next Load, which clears the vector and destroys the records. The chosen index is persisted under
 * DEFAULT through the settings table.
 */
#include "LangMgr.h"

#include <cstdio>
#include <cstring>

#include "platform/IniFile.h"
#include "platform/SettingsTable.h"

namespace shell {
namespace {
constexpr const char* kSection = "LANG_MGR";
// The current language, kept as it is chosen.
struct SLangChoice {
    int current = 0;
};
// A single key table that both Read and Write take, so DEFAULT is declared only once.
constexpr vl::settings::SKey<SLangChoice> kChoiceKeys[] = {
    vl::settings::Int<&SLangChoice::current>("DEFAULT")};
vl::settings::CPlace ChoicePlace(const std::string& listFile) {
    return vl::settings::CPlace::IniSection(listFile, kSection);
}
// The second number is ignored by formats with one %d, and snprintf cuts the result at 63
// characters; for example Key("LANG%d_NAME%d", 2, 5) gives "LANG2_NAME5".
std::string Key(const char* fmt, int a, int b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}
}  // namespace

void CLangMgr::Load(const std::string& listFile) {
    listFile_ = listFile;
    // A missing or negative COUNT leaves the loop empty, so the list has no records and Current
    // returns null.
    int count = vl::ini::GetInt(kSection, "COUNT", 0, listFile);
    SLangChoice choice;
    vl::settings::Read(ChoicePlace(listFile), choice, kChoiceKeys);
    current_ = choice.current;
    langs_.clear();
    for (int i = 0; i < count; ++i) {
        auto rec = std::make_unique<SLanguage>();
        // The length cap passed to GetString keeps the copied folder name within szFolder.
        std::string folder = vl::ini::GetString(kSection, Key("LANG%d_FOLDER", i), "", listFile,
                                                static_cast<int>(sizeof rec->szFolder));
        std::memcpy(rec->szFolder, folder.data(), folder.size());
        langs_.push_back(std::move(rec));
    }
    // This check must come after the records are built, since Count reads langs_; for example
    // DEFAULT 3 with COUNT 2 gives 0, and only in memory.
    if (current_ < 0 || current_ >= Count()) current_ = 0;
}

void CLangMgr::SelectLang(int i) {
    if (i >= 0 && i < Count()) {
        current_ = i;
        vl::settings::Write(ChoicePlace(listFile_), SLangChoice{i}, kChoiceKeys);
    }
}

std::string CLangMgr::GetLangName(int i) const {
    // Every language's name is stored once per viewing language: with current 1 and i 0 the key is
    // "LANG1_NAME0".
    return vl::ini::GetString(kSection, Key("LANG%d_NAME%d", current_, i), "", listFile_, 64);
}

const SLanguage* CLangMgr::At(int i) const {
    return i >= 0 && i < Count() ? langs_[i].get() : nullptr;
}

const SLanguage* CLangMgr::Current() const {
    return At(current_);
}

std::string CLangMgr::TextFile(const std::string& programFolder) const {
    const SLanguage* cur = Current();
    if (!cur) return {};
    // For example, program folder "/opt/app/" and folder "en" give "/opt/app/Lang/en/Main.ini".
    return programFolder + "Lang/" + cur->szFolder + "/Main.ini";
}

}  // namespace shell
