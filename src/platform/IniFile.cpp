#include "IniFile.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Files.h"
#include "Numbers.h"
#include "Utf8.h"

namespace vl::ini {
namespace {

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// One line of the file as it stands, with what it means.
struct Line {
    enum Kind { kOther, kSection, kEntry } kind = kOther;
    std::string text;   // the raw line, without its line break
    std::string name;   // section name or key, trimmed
    std::string value;  // entry value, trimmed and unquoted
};

Line ParseLine(std::string text) {
    Line l;
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '[') {
        size_t close = t.find(']');
        l.kind = Line::kSection;
        l.name = std::string(Trim(t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
        size_t eq = t.find('=');
        if (eq != std::string_view::npos) {
            l.kind = Line::kEntry;
            l.name = std::string(Trim(t.substr(0, eq)));
            std::string_view v = Trim(t.substr(eq + 1));
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            l.value = std::string(v);
        }
    }
    l.text = std::move(text);
    return l;
}

struct Doc {
    std::vector<Line> lines;
    bool bom = false;  // the file starts with a UTF-8 byte-order mark, written back once
    // Section upper name -> index of its header line (first occurrence).
    std::unordered_map<std::string, size_t> sections;
    // (section upper, key upper) -> line index of the first entry.
    std::map<std::pair<std::string, std::string>, size_t> entries;
    std::vector<std::string> sectionOrder;

    void Reindex() {
        sections.clear();
        entries.clear();
        sectionOrder.clear();
        std::string cur;
        bool inSection = false;
        bool firstOfItsName = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            if (l.kind == Line::kSection) {
                cur = Upper(l.name);
                inSection = true;
                firstOfItsName = sections.emplace(cur, i).second;
                if (firstOfItsName) sectionOrder.push_back(l.name);
            } else if (l.kind == Line::kEntry && inSection && firstOfItsName) {
                // Lookups stop at the first section of a name, as the Windows functions do.
                entries.emplace(std::make_pair(cur, Upper(l.name)), i);
            }
        }
    }

    const Line* Find(std::string_view section, std::string_view key) const {
        auto it = entries.find({Upper(section), Upper(key)});
        return it == entries.end() ? nullptr : &lines[it->second];
    }

    // End of the section starting at header line h: the next section header or the end.
    size_t SectionEnd(size_t h) const {
        size_t i = h + 1;
        while (i < lines.size() && lines[i].kind != Line::kSection) ++i;
        // Keep blank lines that separate sections after the new entries.
        while (i > h + 1 && Trim(lines[i - 1].text).empty()) --i;
        return i;
    }

    void Set(std::string_view section, std::string_view key, std::string_view value) {
        std::string text = std::string(key) + "=" + std::string(value);
        auto e = entries.find({Upper(section), Upper(key)});
        if (e != entries.end()) {
            lines[e->second] = ParseLine(text);
        } else {
            auto s = sections.find(Upper(section));
            if (s == sections.end()) {
                if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back(ParseLine(""));
                lines.push_back(ParseLine("[" + std::string(section) + "]"));
                lines.push_back(ParseLine(text));
            } else {
                lines.insert(lines.begin() + static_cast<long>(SectionEnd(s->second)), ParseLine(text));
            }
        }
        Reindex();
    }

    void RemoveKey(std::string_view section, std::string_view key) {
        auto e = entries.find({Upper(section), Upper(key)});
        if (e == entries.end()) return;
        lines.erase(lines.begin() + static_cast<long>(e->second));
        Reindex();
    }

    void RemoveSection(std::string_view section) {
        auto s = sections.find(Upper(section));
        if (s == sections.end()) return;
        size_t h = s->second, end = h + 1;
        while (end < lines.size() && lines[end].kind != Line::kSection) ++end;
        lines.erase(lines.begin() + static_cast<long>(h), lines.begin() + static_cast<long>(end));
        Reindex();
    }

    std::string Serialize() const {
        std::string out(bom ? kBom : std::string_view());
        for (const Line& l : lines) {
            out += l.text;
            out += "\n";
        }
        return out;
    }
};

Doc Parse(const std::string& data) {
    Doc d;
    std::string_view v(data);
    // Every leading mark is skipped (a file saved twice by an editor that adds one may carry two):
    // a mark left in the first line would hide the first section from reads while writes into it
    // land in a second section of that name.
    while (v.starts_with(kBom)) {
        v.remove_prefix(kBom.size());
        d.bom = true;
    }
    while (!v.empty()) {
        size_t nl = v.find('\n');
        std::string_view line = v.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        d.lines.push_back(ParseLine(std::string(line)));
        if (nl == std::string_view::npos) break;
        v.remove_prefix(nl + 1);
    }
    d.Reindex();
    return d;
}

struct Stamp {
    bool exists = false;
    long long size = 0, sec = 0, nsec = 0, ino = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const std::string& path) {
    struct stat st {};
    Stamp s;
    if (::stat(path.c_str(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    s.sec = st.st_mtim.tv_sec;
    s.nsec = st.st_mtim.tv_nsec;
    s.ino = static_cast<long long>(st.st_ino);
    return s;
}

struct Cached {
    Stamp stamp;
    std::shared_ptr<Doc> doc;
};

std::recursive_mutex& Lock() {
    static std::recursive_mutex m;
    return m;
}

std::unordered_map<std::string, Cached>& Cache() {
    static std::unordered_map<std::string, Cached> c;
    return c;
}

// The parsed file; an empty document for a missing or unreadable file. Caller holds Lock().
std::shared_ptr<Doc> Load(const std::string& path) {
    Stamp st = StampOf(path);
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end() && it->second.stamp == st) return it->second.doc;
    auto doc = std::make_shared<Doc>();
    if (st.exists) {
        if (auto bytes = ReadFileText(path)) *doc = Parse(*bytes);
    }
    if (cache.size() > 256) cache.clear();
    cache[path] = {st, doc};
    return doc;
}

// Writers one at a time, each from its read to its cache update; readers only wait for Lock(),
// which is not held while the file is written (a write waits for the disk).
std::recursive_mutex& WriteLock() {
    static std::recursive_mutex m;
    return m;
}

// Caller holds WriteLock() but not Lock().
bool Store(const std::string& path, const Doc& doc) {
    const bool written = WriteFileAtomic(path, doc.Serialize());
    std::lock_guard g(Lock());
    if (!written) {
        Cache().erase(path);
        return false;
    }
    Cache()[path] = {StampOf(path), std::make_shared<Doc>(doc)};
    return true;
}

class DocEditor : public Editor {
public:
    explicit DocEditor(Doc& d) : d_(d) {}
    void Set(std::string_view s, std::string_view k, std::string_view v) override { d_.Set(s, k, v); }
    void SetInt(std::string_view s, std::string_view k, int v) override { d_.Set(s, k, FormatInt(v)); }
    void RemoveKey(std::string_view s, std::string_view k) override { d_.RemoveKey(s, k); }
    void RemoveSection(std::string_view s) override { d_.RemoveSection(s); }

private:
    Doc& d_;
};

}  // namespace

std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                      const std::string& path, int bufSize) {
    std::lock_guard g(Lock());
    auto doc = Load(path);
    const Line* l = doc->Find(section, key);
    std::string v = l ? l->value : std::string(Trim(def));
    if (bufSize <= 0) return std::string();
    return Utf8CutBytes(v, static_cast<size_t>(bufSize - 1));
}

int GetInt(std::string_view section, std::string_view key, int def, const std::string& path) {
    std::lock_guard g(Lock());
    auto doc = Load(path);
    const Line* l = doc->Find(section, key);
    return l ? AtoI(l->value) : def;
}

bool HasKey(std::string_view section, std::string_view key, const std::string& path) {
    std::lock_guard g(Lock());
    return Load(path)->Find(section, key) != nullptr;
}

bool HasSection(std::string_view section, const std::string& path) {
    std::lock_guard g(Lock());
    auto doc = Load(path);
    return doc->sections.count(Upper(section)) != 0;
}

std::vector<std::string> GetSectionNames(const std::string& path) {
    std::lock_guard g(Lock());
    return Load(path)->sectionOrder;
}

std::vector<std::string> GetKeyNames(std::string_view section, const std::string& path) {
    std::lock_guard g(Lock());
    auto doc = Load(path);
    std::vector<std::string> keys;
    auto s = doc->sections.find(Upper(section));
    if (s == doc->sections.end()) return keys;
    std::string up = Upper(section);
    for (size_t i = s->second + 1; i < doc->lines.size() && doc->lines[i].kind != Line::kSection; ++i) {
        const Line& l = doc->lines[i];
        if (l.kind != Line::kEntry) continue;
        auto e = doc->entries.find({up, Upper(l.name)});
        if (e != doc->entries.end() && e->second == i) keys.push_back(l.name);
    }
    return keys;
}

bool Edit(const std::string& path, const std::function<void(Editor&)>& edits) {
    std::lock_guard writing(WriteLock());
    Doc copy;
    {
        std::lock_guard g(Lock());
        copy = *Load(path);
    }
    DocEditor ed(copy);
    edits(ed);
    return Store(path, copy);
}

bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                 const std::string& path) {
    return Edit(path, [&](Editor& e) { e.Set(section, key, value); });
}

bool WriteInt(std::string_view section, std::string_view key, int value, const std::string& path) {
    return WriteString(section, key, FormatInt(value), path);
}

bool DeleteKey(std::string_view section, std::string_view key, const std::string& path) {
    return Edit(path, [&](Editor& e) { e.RemoveKey(section, key); });
}

bool DeleteSection(std::string_view section, const std::string& path) {
    return Edit(path, [&](Editor& e) { e.RemoveSection(section); });
}

void ClearCache() {
    std::lock_guard g(Lock());
    Cache().clear();
}

}  // namespace vl::ini
