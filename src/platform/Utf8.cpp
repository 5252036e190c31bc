/*
 * Checks, decodes and encodes UTF-8, and cuts it to byte or code-page limits. SeqLen is the one
 * strict decoder: it returns a sequence's length, or 0 for ill-formed bytes. The callers that use
 * it step over a bad byte one at a time, and it counts as two code-page units or becomes U+FFFD.
 * Utf8CutBytes and SplitUtf8Characters look only at continuation bits and do not check sequences.
 */
#include "Utf8.h"

namespace vl {
namespace {

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at s[i], or 0 when it is ill-formed.
size_t SeqLen(std::string_view s, size_t i, char32_t* cp) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t n;
    char32_t v, min;
    if ((c & 0xE0) == 0xC0) {
        n = 2, v = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, v = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, v = c & 0x07, min = 0x10000;
    } else {
        // A continuation byte in lead position, or a lead of F8 or above, is ill-formed.
        return 0;
    }
    // A sequence cut short by the end of the text is ill-formed.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return 0;
        v = (v << 6) | (t & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates. For example, C0 80 decodes to
    // 0, which is below 0x80, so it is refused.
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return n;
}

}  // namespace

std::string Utf8CutBytes(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    // s[end] exists because maxBytes < s.size(). For "aé" (61 C3 A9) and maxBytes 2, s[2] is a
    // continuation byte, so end becomes 1 and the result is "a".
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && IsContinuation(s[end])) --end;
    return std::string(s.substr(0, end));
}

std::vector<std::string> SplitUtf8Characters(std::string_view s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // Only continuation bits are looked at, so ill-formed text is still grouped by its lead
        // bytes.
        size_t j = i + 1;
        while (j < s.size() && IsContinuation(s[j])) ++j;
        out.emplace_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

size_t CodePageLength(std::string_view s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = SeqLen(s, i, &cp);
        // An ill-formed byte counts as 2 units and moves on by 1 byte, so "aé" counts 1 + 2 = 3.
        units += (n == 1) ? 1 : 2;
        i += n ? n : 1;
    }
    return units;
}

std::string CutToCodePageLength(std::string_view s, size_t maxUnits) {
    size_t units = 0, i = 0;
    while (i < s.size()) {
        char32_t cp;
        size_t n = SeqLen(s, i, &cp);
        size_t u = (n == 1) ? 1 : 2;
        // Stops before the first character that would go past the limit: "aé" with maxUnits 2
        // gives "a". Bad bytes count the same way as in CodePageLength.
        if (units + u > maxUnits) break;
        units += u;
        i += n ? n : 1;
    }
    return std::string(s.substr(0, i));
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = SeqLen(s, i, &cp);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view s) {
    // The round trip through UTF-32 turns each ill-formed byte into one U+FFFD.
    return Utf32ToUtf8(Utf8ToUtf32(s));
}

std::u32string Utf8ToUtf32(std::string_view s) {
    std::u32string out;
    // Each code point takes at least one byte, so s.size() is an upper bound.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = SeqLen(s, i, &cp);
        // The truncated pair E2 82 gives two U+FFFD, one for each byte.
        out.push_back(n ? cp : U'\uFFFD');
        i += n ? n : 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Below 0x80 one byte is written, below 0x800 two, below 0x10000 three, and otherwise four.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf32ToUtf8(std::u32string_view s) {
    std::string out;
    // Each code point gives at least one byte, so this is a lower bound.
    out.reserve(s.size());
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

}  // namespace vl
