#include "IniFile.h"

#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "Files.h"
#include "Numbers.h"
#include "Utf8.h"
#include "WorkMeter.h"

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
constexpr size_t kNone = static_cast<size_t>(-1);

}  // namespace

namespace detail {

// One line of the file as it stands, with what it means.
struct Line {
    enum Kind { kOther, kSection, kEntry } kind = kOther;
    std::string text;   // the raw line, without its line break
    std::string name;   // section name or key, trimmed
    std::string value;  // entry value, trimmed and unquoted
    bool dead = false;  // an entry removed by the edit: neither written nor found
    // Within a section's body: the next entry of the same key (see Chain).
    size_t nextSame = kNone;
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
            l.value = std::string(EntryValue(t.substr(eq + 1)));
        }
    }
    l.text = std::move(text);
    return l;
}

// The first and last of a chain of entries of one key in a section, or of sections of one name,
// linked through their nextSame. Removals only ever take a chain's first.
struct Chain {
    size_t first, last;
};
using Chains = std::unordered_map<std::string, Chain>;  // upper name -> chain

template <class Items>
void Link(Chains& chains, std::string upper, Items& items, size_t at) {
    auto [it, fresh] = chains.try_emplace(std::move(upper), Chain{at, at});
    if (fresh) return;
    items[it->second.last].nextSame = at;
    it->second.last = at;
}

// Takes the first off the chain, dropping the chain when it was the last; returns it.
template <class Items>
size_t UnlinkFirst(Chains& chains, Chains::iterator it, const Items& items) {
    const size_t first = it->second.first;
    if (first == it->second.last)
        chains.erase(it);
    else
        it->second.first = items[first].nextSame;
    return first;
}

bool Blank(const Line& l) {
    return Trim(l.text).empty();
}

// A section: its header, its body up to its last line that is neither blank nor removed (where
// new keys go), and the blank lines after that.
struct Section {
    Line header;
    std::vector<Line> body;
    std::vector<Line> trailing;         // last first
    Chains keys;                        // upper key -> its entries in the body, in order
    bool dead = false;                  // removed: not written, not found
    size_t prev = kNone, next = kNone;  // the live sections before and after it
    size_t nextSame = kNone;            // the next section of the same name
};

// The file grouped by sections, so that an edit costs in proportion to what it touches: lines are
// found through the indexes, new keys are appended to a section's body, removed ones are marked.
// Lookups find the first live section of a name and, in it, the first live entry of a key, as
// the Windows functions do; entries before the first section belong to none.
struct Doc {
    bool bom = false;                   // the file starts with a UTF-8 byte-order mark, written back once
    std::vector<Line> preamble;         // the lines before the first section
    std::vector<Section> sections;      // in file order, removed ones kept (dead) so positions stay
    Chains names;                       // upper section name -> its live sections, in order
    size_t head = kNone, tail = kNone;  // the first and last live sections

    static Doc Build(std::vector<Line> lines, bool bom) {
        Doc d;
        d.bom = bom;
        for (Line& l : lines) {
            l.nextSame = kNone;
            if (l.kind == Line::kSection)
                d.AddSection(std::move(l));
            else if (d.sections.empty())
                d.preamble.push_back(std::move(l));
            else
                d.sections.back().body.push_back(std::move(l));
        }
        for (Section& s : d.sections) {
            TrimBody(s);
            for (size_t i = 0; i < s.body.size(); ++i)
                if (s.body[i].kind == Line::kEntry) Link(s.keys, Upper(s.body[i].name), s.body, i);
        }
        work::Charge(lines.size());
        return d;
    }

    // The live lines in file order.
    std::vector<Line> Lines() const {
        std::vector<Line> out(preamble);
        ForEachLine([&](const Line& l) { out.push_back(l); });
        work::Charge(out.size());
        return out;
    }

    // Builds everything again from the lines: a written line opened a section of its own.
    void Rebuild() { *this = Build(Lines(), bom); }

    size_t FirstSection(std::string_view section) const {
        auto it = names.find(Upper(section));
        return it == names.end() ? kNone : it->second.first;
    }

    const Line* Find(std::string_view section, std::string_view key) const {
        const size_t s = FirstSection(section);
        return s == kNone ? nullptr : Find(sections[s], key);
    }

    // The first entry of the key in the section.
    static const Line* Find(const Section& sec, std::string_view key) {
        auto it = sec.keys.find(Upper(key));
        return it == sec.keys.end() ? nullptr : &sec.body[it->second.first];
    }

    std::vector<std::string> SectionNames() const {
        std::vector<std::string> out;
        for (size_t s = head; s != kNone; s = sections[s].next)
            if (names.at(Upper(sections[s].header.name)).first == s) out.push_back(sections[s].header.name);
        return out;
    }

    std::vector<std::string> KeyNames(std::string_view section) const {
        std::vector<std::string> out;
        const size_t s = FirstSection(section);
        if (s == kNone) return out;
        const Section& sec = sections[s];
        for (size_t i = 0; i < sec.body.size(); ++i) {
            const Line& l = sec.body[i];
            if (l.dead || l.kind != Line::kEntry) continue;
            auto it = sec.keys.find(Upper(l.name));
            if (it != sec.keys.end() && it->second.first == i) out.push_back(l.name);
        }
        return out;
    }

    void Set(std::string_view section, std::string_view key, std::string_view value) {
        work::Charge(1);
        Line line = ParseLine(std::string(key) + "=" + std::string(value));
        size_t s = FirstSection(section);
        if (s != kNone) {
            Section& sec = sections[s];
            auto e = sec.keys.find(Upper(key));
            if (e != sec.keys.end()) {
                // The key is its entry's name but for case (trimmed, no '=', not opening a section
                // or a comment), so the new line is an entry of the same key in the same chain.
                Line& old = sec.body[e->second.first];
                line.nextSame = old.nextSame;
                old = std::move(line);
                return;
            }
        } else {
            // A blank line before a new section, unless the file ends with one. A section's last
            // line is blank only when it has trailing blanks (its header and body never end blank).
            const bool lastFilled = tail != kNone ? sections[tail].trailing.empty()
                                                  : !preamble.empty() && !Blank(preamble.back());
            if (lastFilled) (tail != kNone ? sections[tail].trailing : preamble).push_back(ParseLine(""));
            s = AddSection(ParseLine("[" + std::string(section) + "]"));
        }
        // After the body's last line, before the section's trailing blank lines.
        Section& sec = sections[s];
        const size_t at = sec.body.size();
        const Line::Kind kind = line.kind;
        std::string upper = Upper(line.name);
        sec.body.push_back(std::move(line));
        if (kind == Line::kSection) return Rebuild();  // a key starting with '['
        if (kind == Line::kEntry) Link(sec.keys, std::move(upper), sec.body, at);
    }

    void RemoveKey(std::string_view section, std::string_view key) {
        work::Charge(1);
        const size_t s = FirstSection(section);
        if (s == kNone) return;
        Section& sec = sections[s];
        auto e = sec.keys.find(Upper(key));
        if (e == sec.keys.end()) return;
        sec.body[UnlinkFirst(sec.keys, e, sec.body)].dead = true;
        work::Charge(TrimBody(sec));
    }

    void RemoveSection(std::string_view section) {
        work::Charge(1);
        auto it = names.find(Upper(section));
        if (it == names.end()) return;
        const size_t s = UnlinkFirst(names, it, sections);
        Section& sec = sections[s];
        sec.dead = true;
        (sec.prev != kNone ? sections[sec.prev].next : head) = sec.next;
        (sec.next != kNone ? sections[sec.next].prev : tail) = sec.prev;
        work::Charge(sec.body.size() + sec.trailing.size());
        sec.body = {};
        sec.trailing = {};
        sec.keys = {};
    }

    std::string Serialize() const {
        std::string out(bom ? kBom : std::string_view());
        size_t n = 0;
        auto put = [&](const Line& l) {
            out += l.text;
            out += "\n";
            ++n;
        };
        for (const Line& l : preamble) put(l);
        ForEachLine(put);
        work::Charge(n);
        return out;
    }

private:
    // Every live line of the live sections, in file order.
    template <class Fn>
    void ForEachLine(const Fn& fn) const {
        for (size_t s = head; s != kNone; s = sections[s].next) {
            const Section& sec = sections[s];
            fn(sec.header);
            for (const Line& l : sec.body)
                if (!l.dead) fn(l);
            for (auto l = sec.trailing.rbegin(); l != sec.trailing.rend(); ++l) fn(*l);
        }
    }

    size_t AddSection(Line header) {
        const size_t at = sections.size();
        std::string upper = Upper(header.name);
        sections.emplace_back();
        Section& s = sections.back();
        s.header = std::move(header);
        s.prev = tail;
        (tail != kNone ? sections[tail].next : head) = at;
        tail = at;
        Link(names, std::move(upper), sections, at);
        return at;
    }

    // Moves the blank lines ending the body to the front of its trailing ones and drops the
    // removed lines there; returns the lines taken off. No chain refers to a removed line (it was
    // its chain's first when removed), so a position freed here may be taken by a new line.
    static size_t TrimBody(Section& sec) {
        size_t taken = 0;
        while (!sec.body.empty() && (sec.body.back().dead || Blank(sec.body.back()))) {
            if (!sec.body.back().dead) sec.trailing.push_back(std::move(sec.body.back()));
            sec.body.pop_back();
            ++taken;
        }
        return taken;
    }
};

}  // namespace detail

namespace {

using namespace detail;

Doc Parse(const std::string& data) {
    std::vector<Line> lines;
    bool bom = false;
    std::string_view v(data);
    // Every leading mark is skipped (a file saved twice by an editor that adds one may carry two):
    // a mark left in the first line would hide the first section from reads while writes into it
    // land in a second section of that name.
    while (v.starts_with(kBom)) {
        v.remove_prefix(kBom.size());
        bom = true;
    }
    while (!v.empty()) {
        size_t nl = v.find('\n');
        std::string_view line = v.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(ParseLine(std::string(line)));
        if (nl == std::string_view::npos) break;
        v.remove_prefix(nl + 1);
    }
    return Doc::Build(std::move(lines), bom);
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
// Finding it is a step of work (the file's time stamp, the cache), parsed or not.
std::shared_ptr<Doc> Load(const std::string& path) {
    work::Charge(1);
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
bool Store(const std::string& path, Doc doc) {
    const bool written = WriteFileAtomic(path, doc.Serialize());
    std::lock_guard g(Lock());
    if (!written) {
        Cache().erase(path);
        return false;
    }
    Cache()[path] = {StampOf(path), std::make_shared<Doc>(std::move(doc))};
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

// A section's value of the key as GetString gives it.
std::string ValueOf(const Section* section, std::string_view key, std::string_view def, int bufSize) {
    const Line* l = section ? Doc::Find(*section, key) : nullptr;
    std::string v = l ? l->value : std::string(Trim(def));
    if (bufSize <= 0) return std::string();
    return Utf8CutBytes(v, static_cast<size_t>(bufSize - 1));
}

}  // namespace

std::string_view EntryValue(std::string_view text) {
    std::string_view v = Trim(text);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                      const std::string& path, int bufSize) {
    std::lock_guard g(Lock());
    auto doc = Load(path);
    const size_t s = doc->FirstSection(section);
    return ValueOf(s == kNone ? nullptr : &doc->sections[s], key, def, bufSize);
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
    return Load(path)->FirstSection(section) != kNone;
}

std::vector<std::string> GetSectionNames(const std::string& path) {
    std::lock_guard g(Lock());
    return Load(path)->SectionNames();
}

std::vector<std::string> GetKeyNames(std::string_view section, const std::string& path) {
    std::lock_guard g(Lock());
    return Load(path)->KeyNames(section);
}

bool Edit(const std::string& path, const std::function<void(Editor&)>& edits) {
    std::lock_guard writing(WriteLock());
    Doc copy;
    {
        std::lock_guard g(Lock());
        std::shared_ptr<Doc> cached = Load(path);
        if (cached.use_count() == 2) {
            // Only the cache holds it (readers let go before they return): the edit takes it
            // over instead of copying it, and a read meanwhile parses the file as it still is.
            Cache().erase(path);
            copy = std::move(*cached);
        } else {
            copy = *cached;
        }
    }
    DocEditor ed(copy);
    edits(ed);
    return Store(path, std::move(copy));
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

bool WriteWhole(const std::string& path, const std::string& text) {
    std::lock_guard writing(WriteLock());
    const bool written = WriteFileAtomic(path, text);
    std::lock_guard g(Lock());
    // The next read parses what was written: a parse cached before could pass for it when the
    // file came back with its size, and its time stamp within the clock's step.
    Cache().erase(path);
    return written;
}

Snapshot::Snapshot(const std::string& path) {
    std::lock_guard g(Lock());
    // Held here, the document is never taken over by an edit (which then copies it).
    doc_ = Load(path);
}

Snapshot::~Snapshot() = default;

Snapshot::SectionView Snapshot::Section(std::string_view name) const {
    const size_t s = doc_->FirstSection(name);
    return SectionView(s == kNone ? nullptr : &doc_->sections[s]);
}

std::string Snapshot::SectionView::GetString(std::string_view key, std::string_view def, int bufSize) const {
    return ValueOf(section_, key, def, bufSize);
}

void ClearCache() {
    std::lock_guard g(Lock());
    Cache().clear();
}

}  // namespace vl::ini
