#include "SvgStyle.h"

#include <algorithm>

#include "SvgSyntax.h"

namespace markup::detail {
namespace {

constexpr const char* kDrawingProperties[] = {"fill",           "stroke",    "color",
                                              "opacity",        "display",   "fill-opacity",
                                              "stroke-opacity", "font-size", "visibility"};

bool IdentChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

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

bool StyleSheet::ParseSelector(std::string_view s, Rule& r) {
    s = Trim(s);
    if (s.empty()) return false;
    size_t i = 0;
    auto ident = [&] {
        size_t j = i;
        while (j < s.size() && IdentChar(s[j])) ++j;
        std::string v(s.substr(i, j - i));
        i = j;
        return v;
    };
    if (s[0] == '*') {
        i = 1;
    } else if (s[0] != '.' && s[0] != '#') {
        r.tag = ident();
        if (r.tag.empty()) return false;
        r.specificity += 1;
    }
    while (i < s.size()) {
        const char c = s[i++];
        std::string v = ident();
        if (v.empty()) return false;
        if (c == '.') {
            r.classes.push_back(std::move(v));
            r.specificity += 100;
        } else if (c == '#') {
            r.id = std::move(v);
            r.specificity += 10000;
        } else {
            return false;  // combinators, attributes and pseudo-classes are not understood
        }
    }
    return true;
}

void StyleSheet::Parse(const std::string& sheet) {
    std::string text;
    text.reserve(sheet.size());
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
        std::string_view body = std::string_view(text).substr(open + 1, (depth == 0 ? j - 1 : j) - open - 1);
        i = j;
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

void StyleSheet::Index() {
    byId_.clear();
    byClass_.clear();
    byTag_.clear();
    anyTag_.clear();
    for (size_t k = 0; k < rules_.size(); ++k) {
        const Rule& r = rules_[k];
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

bool StyleSheet::Matches(const Rule& r, const ElementKey& e) {
    if (!r.tag.empty() && r.tag != e.name) return false;
    if (!r.id.empty() && (!e.id || *e.id != r.id)) return false;
    for (const std::string& c : r.classes)
        if (!std::binary_search(e.classes.begin(), e.classes.end(), std::string_view(c))) return false;
    return true;
}

std::vector<const Decls*> StyleSheet::Match(const ElementKey& e, size_t& tried) const {
    std::vector<const Rule*> hit;
    auto tryAll = [&](const std::vector<size_t>* list) {
        if (!list) return;
        tried += list->size();
        for (size_t k : *list)
            if (Matches(rules_[k], e)) hit.push_back(&rules_[k]);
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
    std::sort(hit.begin(), hit.end(), [](const Rule* a, const Rule* b) {
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
    std::vector<const Decls*> out;
    out.reserve(hit.size());
    for (const Rule* r : hit) out.push_back(&blocks_[r->block]);
    return out;
}

}  // namespace markup::detail
