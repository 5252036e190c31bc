/*
 * Maps registry-style key paths and value names onto the sections and keys of one ini file, and
 * leaves all file access to the ini layer. The file's path is a lock-guarded override, or else one
 * built from environment variables. Writers go through File(), which creates the folder first.
 * Readers use StorePath() and create nothing. Texts are escaped and quoted when written and
 * unescaped when read; integers are stored as the ini layer writes them.
 */
#include "ProfileStore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "Files.h"
#include "IniFile.h"

namespace vl::profile {
namespace {

// Function-local statics are built on first use, so no other file's static initializers depend on
// their order.
std::mutex& PathLock() {
    static std::mutex m;
    return m;
}
std::string& PathOverride() {
    static std::string s;
    return s;
}

// SubKeys splits section names on '/', so every key path passes through ToSlashes here before it
// is used as a section.
std::string Section(std::string_view keyPath) {
    return ToSlashes(keyPath);
}
std::string Name(std::string_view name) {
    // The empty name and "@" reach the same key, the key's default value.
    return name.empty() ? std::string("@") : std::string(name);
}

// Values keep blanks, line breaks and backslashes: they are stored quoted and escaped.
std::string Escape(std::string_view v) {
    // Example: the text x\y, a line break and then z is stored as "x\\y\nz" with the quotes; other
    // characters, quotes among them, pass unchanged.
    std::string out = "\"";
    for (char c : v) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

// Reverses Escape one pair at a time, left to right: \n and \r become line breaks, and any other
// escaped character stands for itself. So a\\n gives a, a backslash and n. A backslash at the very
// end is kept.
std::string Unescape(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Writes go through here so that the first write on a fresh account finds its folder.
std::string File() {
    std::string p = StorePath();
    EnsureFolderTree(FolderOf(p));
    return p;
}

}  // namespace

// The override is read under the lock, but the lock is released before the environment is read.
std::string StorePath() {
    {
        std::lock_guard g(PathLock());
        // The copy returned is made while the guard still holds, so a SetStorePath running at the
        // same time cannot change it halfway.
        if (!PathOverride().empty()) return PathOverride();
    }
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; a relative one such as "cfg" falls back to
    // $HOME/.config, or to /tmp/.config when HOME is unset or empty.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : "/tmp") + "/.config";
    }
    return JoinPath(JoinPath(base, "Vorlenta"), "profile.ini");
}

void SetStorePath(const std::string& path) {
    std::lock_guard g(PathLock());
    PathOverride() = path;
}

std::string GetString(std::string_view keyPath, std::string_view name, std::string_view def) {
    // A missing value returns def as it stands. Passed as the ini default, def would also go
    // through Unescape, and any backslashes in it would change.
    if (!HasValue(keyPath, name)) return std::string(def);
    // Texts are read through a buffer of 1 << 20 = 1048576 bytes.
    return Unescape(ini::GetString(Section(keyPath), Name(name), "", StorePath(), 1 << 20));
}

int GetInt(std::string_view keyPath, std::string_view name, int def) {
    // Integers are written unquoted by WriteInt, so they are read back without Unescape.
    return ini::GetInt(Section(keyPath), Name(name), def, StorePath());
}

bool HasValue(std::string_view keyPath, std::string_view name) {
    return ini::HasKey(Section(keyPath), Name(name), StorePath());
}

bool WriteString(std::string_view keyPath, std::string_view name, std::string_view value) {
    return ini::WriteString(Section(keyPath), Name(name), Escape(value), File());
}

bool WriteInt(std::string_view keyPath, std::string_view name, int value) {
    return ini::WriteInt(Section(keyPath), Name(name), value, File());
}

bool DeleteValue(std::string_view keyPath, std::string_view name) {
    return ini::DeleteKey(Section(keyPath), Name(name), File());
}

// Writes to the storePath given rather than to StorePath(), so it creates that file's folder
// itself instead of calling File().
bool WriteValues(std::string_view keyPath, const NamedValues& values, const std::string& storePath) {
    const std::string section = Section(keyPath);
    EnsureFolderTree(FolderOf(storePath));
    return ini::Edit(storePath, [&](ini::Editor& e) {
        for (const auto& [name, value] : values) {
            if (value)
                e.Set(section, Name(name), Escape(*value));
            else
                e.RemoveKey(section, Name(name));
        }
    });
}

// Integers use SetInt and texts are escaped, the same as WriteInt and WriteString, so GetInt and
// GetString read the values back.
bool WriteTypedValues(std::string_view keyPath, const TypedValues& values) {
    const std::string section = Section(keyPath);
    return ini::Edit(File(), [&](ini::Editor& e) {
        for (const auto& [name, value] : values) {
            if (const int* i = std::get_if<int>(&value))
                e.SetInt(section, Name(name), *i);
            else
                e.Set(section, Name(name), Escape(std::get<std::string>(value)));
        }
    });
}

std::vector<std::string> SubKeys(std::string_view keyPath) {
    // Trailing slashes are trimmed and a single one is added, so "A/B" matches "a/b/X" but not
    // "A/BC". An empty keyPath gives an empty prefix, which matches every section and yields the
    // top-level names.
    std::string prefix = Section(keyPath);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    if (!prefix.empty()) prefix += '/';
    auto sameText = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    std::vector<std::string> names;
    for (const std::string& section : ini::GetSectionNames(StorePath())) {
        // A section no longer than the prefix is the key itself or a shorter one, so it names no
        // key below.
        if (section.size() <= prefix.size() ||
            !sameText(std::string_view(section).substr(0, prefix.size()), prefix))
            continue;
        std::string_view rest = std::string_view(section).substr(prefix.size());
        std::string_view name = rest.substr(0, rest.find('/'));
        // A section such as "a/b//x" has an empty name after the prefix, and it is skipped.
        if (name.empty()) continue;
        // For keyPath "Soft/Plug" and the sections "soft/plug/Default", "SOFT/PLUG/default/X" and
        // "Soft/Plug/Other", this gives Default and Other, each spelled as it first appears.
        bool seen =
            std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameText(n, name); });
        if (!seen) names.emplace_back(name);
    }
    return names;
}

}  // namespace vl::profile
