// The stand-ins' texts: every key their windows read exists, with a text, in the text file of
// each shipped language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Section and key of every text a source file reads: each string literal of capitals, digits and
// underscores followed by a second string argument (Text("KEY", "fallback") and the panel's
// button helpers), the section being the file's kSection.
std::vector<std::pair<std::string, std::string>> TextKeys(const std::string& source) {
    const std::string code = ReadAll(source);
    const std::string marker = "kSection = \"";
    const size_t at = code.find(marker);
    EXPECT_NE(at, std::string::npos) << source;
    if (at == std::string::npos) return {};
    const std::string section =
        code.substr(at + marker.size(), code.find('"', at + marker.size()) - at - marker.size());
    std::vector<std::pair<std::string, std::string>> keys;
    for (size_t end = code.find("\", \""); end != std::string::npos; end = code.find("\", \"", end + 1)) {
        size_t start = end;
        while (start > 0 &&
               (std::isupper(static_cast<unsigned char>(code[start - 1])) ||
                std::isdigit(static_cast<unsigned char>(code[start - 1])) || code[start - 1] == '_'))
            --start;
        if (start == end || start == 0 || code[start - 1] != '"') continue;
        keys.emplace_back(section, code.substr(start, end - start));
    }
    return keys;
}

TEST(StandInTexts, EveryKeyIsInBothLanguageFiles) {
    const std::string root = VL_SOURCE_DIR;
    struct Component {
        const char* textFile;
        std::vector<const char*> sources;
    } components[] = {
        {"MachineHub.ini", {"src/outside/machinehub/DevicePanel.cpp"}},
        {"AccountDesk.ini", {"src/outside/accountdesk/AccountDeskDialog.cpp"}},
    };
    for (const Component& c : components) {
        size_t used = 0;
        for (const char* source : c.sources) {
            auto keys = TextKeys(root + "/" + source);
            used += keys.size();
            for (const char* lang : {"Chs", "En"}) {
                const std::string file = root + "/data/Lang/" + lang + "/" + c.textFile;
                for (const auto& [section, key] : keys)
                    EXPECT_FALSE(vl::ini::GetString(section, key, "", file).empty())
                        << file << " " << section << "/" << key;
            }
        }
        EXPECT_GT(used, 10u) << c.textFile;  // the scan found the texts
        // Both languages carry the same keys.
        std::vector<std::vector<std::string>> all;
        for (const char* lang : {"Chs", "En"}) {
            const std::string file = root + "/data/Lang/" + lang + "/" + c.textFile;
            std::vector<std::string> k;
            for (const auto& s : vl::ini::GetSectionNames(file))
                for (const auto& n : vl::ini::GetKeyNames(s, file)) k.push_back(s + "/" + n);
            std::sort(k.begin(), k.end());
            all.push_back(k);
        }
        EXPECT_EQ(all[0], all[1]) << c.textFile;
    }
}

}  // namespace
