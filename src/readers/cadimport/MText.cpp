#include "MText.h"

#include <vector>

#include "TextDecode.h"
#include "platform/Strings.h"

namespace cadimport {
namespace {

constexpr size_t npos = std::string_view::npos;

// Positions precomputed once per scan so that every match attempt is O(1) or close to it.
struct Scan {
    std::string_view s;
    std::vector<size_t> nextSemi;  // first ';' at or after k (npos when none)
    std::vector<size_t> lastSep;   // last '#' or '\\' at or before k (npos when none)
    explicit Scan(std::string_view text)
        : s(text), nextSemi(text.size() + 1, npos), lastSep(text.size(), npos) {
        for (size_t k = s.size(); k-- > 0;) nextSemi[k] = s[k] == ';' ? k : nextSemi[k + 1];
        size_t last = npos;
        for (size_t k = 0; k < s.size(); ++k) {
            if (s[k] == '#' || s[k] == '\\') last = k;
            lastSep[k] = last;
        }
    }
    // The end (one past the ';') of "<c><not ;>*;" starting at i, or npos.
    size_t Argument(size_t i) const {
        if (i >= s.size() || s[i] == '\n') return npos;
        size_t semi = nextSemi[i + 1];
        return semi == npos ? npos : semi + 1;
    }
    // Pattern 3 after the "\S" at i (greedy: the last separator first).
    size_t Stacked(size_t i) const {
        if (i >= s.size() || s[i] == '\n') return npos;
        const size_t j1 = i + 1;
        if (j1 >= s.size()) return npos;
        size_t e1 = nextSemi[j1];
        if (e1 == npos) e1 = s.size();
        if (e1 == j1) return npos;
        size_t x = lastSep[e1 - 1];
        // The last separator right before the ';' makes that ';' the second argument's first
        // character; when that fails the separators before it are tried.
        while (x != npos && x >= j1) {
            size_t end = Argument(x + 1);
            if (end != npos) return end;
            x = x == 0 ? npos : lastSep[x - 1];
        }
        return npos;
    }
    // The end of a match of pattern n at position i, or npos.
    size_t MatchAt(size_t i, int n) const {
        auto at = [&](std::string_view lit) { return s.substr(i, lit.size()) == lit; };
        switch (n) {
            case 1:
                return at("\\pi") ? Argument(i + 3) : npos;
            case 2:
                return at("\\pt") ? Argument(i + 3) : npos;
            case 3:
                return at("\\S") ? Stacked(i + 2) : npos;
            case 4:
                if (s[i] == '\\' && i + 1 < s.size() && std::string_view("fFCHTQWA").find(s[i + 1]) != npos)
                    return Argument(i + 2);
                return npos;
            case 5:
                if (s[i] == '\\' && i + 1 < s.size() && std::string_view("LOlo").find(s[i + 1]) != npos)
                    return i + 2;
                return npos;
            case 6:
                return at("\\~") ? i + 2 : npos;
            case 7:
                return at("\\r\\n") ? i + 4 : npos;
            case 8:
                return (s[i] == '{' || s[i] == '}') ? i + 1 : npos;
            default:
                return npos;
        }
    }
};

}  // namespace

std::string RemoveMTextCodes(std::string_view s, int pattern) {
    // Every match, left to right, each search going on after the previous match.
    std::vector<std::string_view> matches;
    const Scan scan(s);
    for (size_t i = 0; i < s.size();) {
        size_t end = scan.MatchAt(i, pattern);
        if (end == std::string_view::npos) {
            ++i;
            continue;
        }
        matches.push_back(s.substr(i, end - i));
        i = end;
    }
    std::string w(s);
    if (matches.empty()) return w;
    // The matched texts are removed wherever they occur. Most strings repeat few codes, so the
    // distinct texts are removed once each.
    std::vector<std::string> seen;
    for (std::string_view m : matches) {
        bool dup = false;
        for (const std::string& x : seen)
            if (x == m) dup = true;
        if (dup) continue;
        seen.emplace_back(m);
        w = vl::ReplaceAll(std::move(w), m, "");
    }
    return w;
}

CleanedMText CleanMText(std::string_view s) {
    CleanedMText out;
    std::string w = DecodeTextCodes(s);
    // A font code "{\fName|b0|i0|...;" names the text's font.
    size_t b = w.find("{\\f");
    if (b != std::string::npos) {
        size_t e = w.find_first_of("|;}", b + 3);
        if (e == std::string::npos) e = w.size();
        out.font = w.substr(b + 3, e - (b + 3));
    }
    for (int p = 1; p <= 8; ++p) {
        // A non-breaking space is a space in the plain text.
        if (p == 6)
            w = vl::ReplaceAll(std::move(w), "\\~", " ");
        else
            w = RemoveMTextCodes(w, p);
    }
    w = vl::ReplaceAll(std::move(w), "\\P", "\n");
    out.text = std::move(w);
    return out;
}

}  // namespace cadimport
