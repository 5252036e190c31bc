/*
 * Byte-level string helpers: replacement without searching again, and comparison with ASCII case
 * folding.
 */
#include "Strings.h"

namespace vl {

std::string ReplaceAll(std::string s, std::string_view what, std::string_view with) {
    if (what.empty()) return s;
    std::string out;
    size_t from = 0;
    // Each search begins after the previous match, so ReplaceAll("aaa", "aa", "b") gives "ba".
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, from)) {
        out.append(s, from, at - from);
        out.append(with);
        from = at + what.size();
    }
    // With no match at all, s is returned as it came in, and the empty out is dropped.
    if (from == 0) return s;
    out.append(s, from, std::string::npos);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
    // The size check comes first so that the start of substr cannot wrap below zero.
    return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace vl
