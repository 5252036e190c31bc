/*
 * Resolves and reads this deliverable's language texts. SetLangFile stores the chosen language
 * record and builds the text file path once, and LangText then reads every key from that path
 * through ReadIniString. The path and the record live in one function-local state that all calls
 * share, so LangText reads from an empty path until SetLangFile has run.
 */
#include "LangText.h"

#include "Utils.h"
#include "interfaces/Language.h"
#include "platform/IniFile.h"

namespace {
struct LangState {
    std::string file;
    const SLanguage* lang = nullptr;
};
LangState& State() {
    static LangState s;
    return s;
}
}  // namespace

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultText,
                          const std::string& iniPath) {
    std::string v = vl::ini::GetString(section, key, defaultText, iniPath, 1024);
    std::string out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // A backslash that is not followed by n, or that is the last character, is copied as it
        // is.
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += v[i];
        }
    }
    return out;
}

void SetLangFile(const SLanguage* lang, std::string_view fileName) {
    LangState& s = State();
    s.lang = lang;
    std::string folder = (lang && lang->szFolder[0])
                             ? std::string(lang->szFolder, strnlen(lang->szFolder, 64))
                             : std::string("Chs");
    s.file = GetModuleFolder() + "Lang/" + folder + "/" + std::string(fileName);
}

const std::string& GetLangFile() {
    return State().file;
}
const SLanguage* GetLanguage() {
    return State().lang;
}

std::string LangText(std::string_view section, std::string_view key, std::string_view defaultText) {
    return ReadIniString(section, key, defaultText, State().file);
}

std::string GetSoftwareName(const std::string& iniPath) {
    return ReadIniString("COMMON", "SOFTNAME", "Vorlenta", iniPath);
}
