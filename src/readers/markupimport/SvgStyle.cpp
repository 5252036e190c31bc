/*
 * Reads CSS style sheets and declaration lists and finds the rules that apply to an element,
 * keeping only properties that affect drawing. Parse strips comments and splits the text into
 * brace-matched blocks. It stores each block's drawing declarations once in blocks_ and turns
 * every comma-separated selector into a Rule with a specificity and a source order. Index files
 * each rule in one bucket by its last compound. Match takes from these buckets the rules an
 * element could meet and checks the subject compound, then the ancestors through MatchesBefore
 * under a step limit. It returns the matching blocks by rising specificity. An ElementKey's
 * classes must be sorted and unique, as SplitClasses leaves them, because they are searched with
 * binary_search.
 */
#include "SvgStyle.h"

#include <algorithm>

#include "SvgSyntax.h"

namespace markup::detail {
namespace {

// Parse keeps declarations only for these names; every other property is dropped before a rule is
// made.
constexpr const char* kDrawingProperties[] = {"fill",           "stroke",    "color",
                                              "opacity",        "display",   "fill-opacity",
                                              "stroke-opacity", "font-size", "visibility"};

// Bytes from 0x80 up count as identifier characters, so UTF-8 names are read whole.
bool IdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

// The result counts every semicolon-separated piece, including pieces with no colon or an empty
// name: "fill:red;;x" returns 3 and adds one pair. Names are lower-cased, values stay as written,
// and pairs are appended to out, which is not cleared.
size_t ParseDeclarations(std::string_view s, Decls& out) {
    size_t n = 0;
    size_t i = 0;
    while (i < s.size()) {
        size_t semi = s.find(';', i);
        if (semi == std::string_view::npos) semi = s.size();
        std::string_view d = s.substr(i, semi - i);
        i = semi + 1;
        ++n;
        const size_t colon = d.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = Lower(Trim(d.substr(0, colon)));
        std::string_view value = Trim(d.substr(colon + 1));
        const size_t bang = value.find("!important");
        // Only the lower-case spelling is found, and it is simply cut off the value, so it gives
        // the declaration no extra weight here.
        if (bang != std::string_view::npos) value = Trim(value.substr(0, bang));
        if (!name.empty()) out.emplace_back(std::move(name), std::string(value));
    }
    return n;
}

bool IsDrawingProperty(std::string_view name) {
    for (const char* p : kDrawingProperties)
        if (name == p) return true;
    return false;
}

// The result is the word count before duplicates are removed: "b a b" returns 3 and leaves {a, b}.
// The views point into s, which must outlive out.
size_t SplitClasses(std::string_view s, std::vector<std::string_view>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        size_t j = i;
        while (j < s.size() && !IsSpace(s[j])) ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    const size_t n = out.size();
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return n;
}

// Reads one compound from s[i], which must exist, up to a space, a '>' or the end. Weights: a tag
// adds 1, a class or attribute test 100, an id 10000. On failure i may already have moved; the
// caller throws the rule away.
bool StyleSheet::ParseCompound(std::string_view s, size_t& i, Compound& c, int& specificity) {
    auto ident = [&] {
        size_t j = i;
        while (j < s.size() && IdentChar(s[j])) ++j;
        std::string v(s.substr(i, j - i));
        i = j;
        return v;
    };
    auto skipSpaces = [&] {
        while (i < s.size() && IsSpace(s[i])) ++i;
    };
    const size_t start = i;
    // The universal selector adds no specificity and leaves the tag empty, so any element name
    // passes.
    if (s[i] == '*') {
        ++i;
    } else if (s[i] != '.' && s[i] != '#' && s[i] != '[') {
        c.tag = ident();
        if (c.tag.empty()) return false;
        specificity += 1;
    }
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '>') {
        const char k = s[i++];
        if (k == '.' || k == '#') {
            std::string v = ident();
            if (v.empty()) return false;
            if (k == '.') {
                c.classes.push_back(std::move(v));
                specificity += 100;
            } else {
                c.id = std::move(v);
                specificity += 10000;
            }
        } else if (k == '[') {
            AttrTest a;
            skipSpaces();
            a.name = ident();
            skipSpaces();
            if (a.name.empty() || i >= s.size()) return false;
            if (s[i] != ']') {
                if (s[i] == '=') {
                    a.op = '=';
                    ++i;
                } else if (std::string_view("~|^$*").find(s[i]) != std::string_view::npos &&
                           i + 1 < s.size() && s[i + 1] == '=') {
                    a.op = s[i];
                    i += 2;
                } else {
                    return false;
                }
                skipSpaces();
                // A quoted value runs to the next matching quote with no escapes; an unquoted
                // value must be a non-empty identifier.
                if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
                    const char q = s[i++];
                    const size_t end = s.find(q, i);
                    if (end == std::string_view::npos) return false;
                    a.value = std::string(s.substr(i, end - i));
                    i = end + 1;
                } else {
                    a.value = ident();
                    if (a.value.empty()) return false;
                }
                skipSpaces();
            }
            if (i >= s.size() || s[i] != ']') return false;  // flags and the like are not understood
            ++i;
            c.attrs.push_back(std::move(a));
            specificity += 100;
        } else {
            return false;  // pseudo-classes, sibling combinators and the like are not understood
        }
    }
    return i > start;
}

// Descendant links come from white space and child links from '>'; combinators[k - 1] joins
// parts[k - 1] to parts[k]. A leading, doubled or trailing '>' rejects the selector.
bool StyleSheet::ParseSelector(std::string_view s, Rule& r) {
    s = Trim(s);
    size_t i = 0;
    char pending = 0;  // the combinator before the next compound
    while (i < s.size()) {
        bool blank = false;
        while (i < s.size() && IsSpace(s[i])) {
            ++i;
            blank = true;
        }
        if (i >= s.size()) break;
        if (s[i] == '>') {
            if (r.parts.empty() || pending == '>') return false;
            pending = '>';
            ++i;
            continue;
        }
        if (!r.parts.empty()) {
            if (!pending && !blank) return false;
            r.combinators += pending ? pending : ' ';
        }
        Compound c;
        if (!ParseCompound(s, i, c, r.specificity)) return false;
        r.parts.push_back(std::move(c));
        pending = 0;
    }
    return !r.parts.empty() && !pending;
}

void StyleSheet::Parse(const std::string& sheet) {
    std::string text;
    text.reserve(sheet.size());
    // An unterminated comment swallows the rest of the sheet.
    for (size_t c = 0; c < sheet.size();) {
        const size_t open = sheet.find("/*", c);
        text.append(sheet, c, open == std::string::npos ? std::string::npos : open - c);
        if (open == std::string::npos) break;
        const size_t end = sheet.find("*/", open + 2);
        c = end == std::string::npos ? sheet.size() : end + 2;
    }
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('{', i);
        if (open == std::string::npos) break;
        std::string_view prelude = Trim(std::string_view(text).substr(i, open - i));
        // The block ends at its matching brace.
        int depth = 1;
        size_t j = open + 1;
        while (j < text.size() && depth > 0) {
            if (text[j] == '{') ++depth;
            if (text[j] == '}') --depth;
            ++j;
        }
        // A block with no closing brace takes the rest of the text as its body.
        std::string_view body = std::string_view(text).substr(open + 1, (depth == 0 ? j - 1 : j) - open - 1);
        i = j;
        // At-rules and empty preludes are skipped together with their whole block, nested braces
        // included.
        if (prelude.empty() || prelude[0] == '@' || rules_.size() >= kMaxRules) continue;
        Decls all, decls;
        ParseDeclarations(body, all);
        for (auto& kv : all)
            if (IsDrawingProperty(kv.first)) decls.push_back(std::move(kv));
        if (decls.empty()) continue;
        // Every selector of the block points at one copy of its declarations.
        const size_t block = blocks_.size();
        bool used = false;
        size_t k = 0;
        // Each comma-separated selector is parsed on its own: one that fails, including an empty
        // one from "a,,b", is dropped while its siblings keep the block.
        while (k <= prelude.size() && rules_.size() < kMaxRules) {
            size_t comma = prelude.find(',', k);
            if (comma == std::string_view::npos) comma = prelude.size();
            Rule r;
            if (ParseSelector(prelude.substr(k, comma - k), r)) {
                r.order = rules_.size();
                r.block = block;
                rules_.push_back(std::move(r));
                used = true;
            }
            k = comma + 1;
        }
        if (used) blocks_.push_back(std::move(decls));
    }
    Index();
}

// Each rule goes into exactly one bucket, chosen by the first of these its subject has: id, then
// first class, then tag, otherwise anyTag_. With an element's classes unique, Match never tries a
// rule twice.
void StyleSheet::Index() {
    byId_.clear();
    byClass_.clear();
    byTag_.clear();
    anyTag_.clear();
    for (size_t k = 0; k < rules_.size(); ++k) {
        const Compound& r = rules_[k].parts.back();  // filed by the subject's part
        if (!r.id.empty())
            byId_[r.id].push_back(k);
        else if (!r.classes.empty())
            byClass_[r.classes.front()].push_back(k);
        else if (!r.tag.empty())
            byTag_[r.tag].push_back(k);
        else
            anyTag_.push_back(k);
    }
}

namespace {

// Compares whole white-space-separated words exactly, with case kept.
bool HasWord(std::string_view list, std::string_view word) {
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && IsSpace(list[i])) ++i;
        size_t j = i;
        while (j < list.size() && !IsSpace(list[j])) ++j;
        if (j > i && list.substr(i, j - i) == word) return true;
        i = j;
    }
    return false;
}

}  // namespace

// Rules without attribute tests match even when no element is given. '|' accepts the value itself
// or the value followed by '-', so [lang|=en] matches "en-GB" but not "english". '^', '$' and '*'
// never match an empty wanted value.
bool StyleSheet::MatchesAttrs(const Compound& c, const StyleElement* e) {
    if (c.attrs.empty()) return true;
    if (!e) return false;
    for (const AttrTest& a : c.attrs) {
        const std::string* v = e->Attr(a.name);
        if (!v) return false;
        const std::string_view have = *v, want = a.value;
        bool ok = true;
        switch (a.op) {
            case '=':
                ok = have == want;
                break;
            case '~':
                ok = HasWord(have, want);
                break;
            case '|':
                ok = have == want ||
                     (have.size() > want.size() && have.starts_with(want) && have[want.size()] == '-');
                break;
            case '^':
                ok = !want.empty() && have.starts_with(want);
                break;
            case '$':
                ok = !want.empty() && have.ends_with(want);
                break;
            case '*':
                ok = !want.empty() && have.find(want) != std::string_view::npos;
                break;
            default:
                break;
        }
        if (!ok) return false;
    }
    return true;
}

bool StyleSheet::MatchesSubject(const Compound& c, const ElementKey& e) {
    if (!c.tag.empty() && c.tag != e.name) return false;
    if (!c.id.empty() && (!e.id || *e.id != c.id)) return false;
    for (const std::string& k : c.classes)
        if (!std::binary_search(e.classes.begin(), e.classes.end(), std::string_view(k))) return false;
    return MatchesAttrs(c, e.element);
}

// Used for ancestors, which have no precomputed key, so id and classes are read from attributes.
// Each class word test is added to steps.
bool StyleSheet::MatchesElement(const Compound& c, const StyleElement& e, size_t& steps) {
    if (!c.tag.empty() && c.tag != e.ElementName()) return false;
    if (!c.id.empty()) {
        const std::string* id = e.Attr("id");
        if (!id || *id != c.id) return false;
    }
    if (!c.classes.empty()) {
        const std::string* cls = e.Attr("class");
        if (!cls) return false;
        for (const std::string& k : c.classes) {
            ++steps;
            if (!HasWord(*cls, k)) return false;
        }
    }
    return MatchesAttrs(c, &e);
}

// Descendant links try every ancestor and backtrack through the recursion; a child link tries the
// parent only. steps counts each ancestor visited over all branches, and passing kMaxSteps counts
// as no match, which bounds selectors like "a a a b" on deep trees.
bool StyleSheet::MatchesBefore(const Rule& r, size_t k, const StyleElement& e, size_t& steps) {
    if (k == 0) return true;
    const Compound& part = r.parts[k - 1];
    const bool child = r.combinators[k - 1] == '>';
    for (const StyleElement* a = e.ParentElement(); a; a = a->ParentElement()) {
        if (++steps > kMaxSteps) return false;
        if (MatchesElement(part, *a, steps) && MatchesBefore(r, k - 1, *a, steps)) return true;
        if (child) return false;
    }
    return false;
}

// tried grows by every candidate rule looked at plus the ancestor steps spent, which gives the
// caller a measure of the work done.
std::vector<const Decls*> StyleSheet::Match(const ElementKey& e, size_t& tried) const {
    std::vector<const Rule*> hit;
    auto tryAll = [&](const std::vector<size_t>* list) {
        if (!list) return;
        tried += list->size();
        for (size_t k : *list) {
            const Rule& r = rules_[k];
            if (!MatchesSubject(r.parts.back(), e)) continue;
            if (r.parts.size() > 1) {
                size_t steps = 0;
                // A rule with ancestor parts cannot match a key that carries no element.
                const bool ok = e.element && MatchesBefore(r, r.parts.size() - 1, *e.element, steps);
                tried += steps;
                if (!ok) continue;
            }
            hit.push_back(&r);
        }
    };
    auto find = [](const auto& map, std::string_view key) -> const std::vector<size_t>* {
        auto it = map.find(std::string(key));
        return it == map.end() ? nullptr : &it->second;
    };
    if (e.id) tryAll(find(byId_, *e.id));
    // Each class of the element once: a rule is filed under its first class only.
    for (std::string_view c : e.classes) tryAll(find(byClass_, c));
    tryAll(find(byTag_, e.name));
    tryAll(&anyTag_);
    // Later entries have higher specificity or, at equal specificity, appear later in the sheet.
    std::sort(hit.begin(), hit.end(), [](const Rule* a, const Rule* b) {
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
    std::vector<const Decls*> out;
    out.reserve(hit.size());
    for (const Rule* r : hit) out.push_back(&blocks_[r->block]);
    return out;
}

}  // namespace markup::detail
