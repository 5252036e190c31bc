/*
 * Turns the bytes of a drawing's strings into UTF-8 and decodes the escapes that TEXT and MTEXT
 * share. TextDecoder keeps one iconv handle, chosen by Setup from the version and the code page,
 * and Decode uses it for each string. Calling Setup again closes the earlier handle; without any
 * Setup, Decode keeps valid UTF-8 as it is and sanitizes the rest. The escape decoders work on
 * text that is already UTF-8: DecodeTextCodes runs the "\U+" escapes first, then the "%%" codes.
 */
#include "TextDecode.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/Utf8.h"

namespace cadimport {

namespace {
void AppendUtf8(std::string& out, char32_t c) {
    out += vl::Utf32ToUtf8(std::u32string_view(&c, 1));
}
}  // namespace

TextDecoder::~TextDecoder() {
    // A null handle (no Setup, or a UTF-8 drawing) and the (void*)-1 failure mark both hold
    // nothing to close.
    if (cd_ && cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
}

std::string IconvNameOfCodePage(const std::string& codePage) {
    std::string cp;
    // Case is ignored because the name is upper-cased first, so "ansi_1252" gives "CP1252".
    for (char c : codePage) cp += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (cp.rfind("ANSI_", 0) == 0) {
        std::string n = cp.substr(5);
        // Only digits may follow the prefix: "ANSI_" alone or "ANSI_12a" gives "".
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return "";
        return "CP" + n;
    }
    if (cp.rfind("DOS", 0) == 0) {
        std::string n = cp.substr(3);
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return "";
        return "CP" + n;
    }
    if (cp == "BIG5") return "BIG5";
    // GB2312 text is read with code page 936, which covers it.
    if (cp == "GB2312") return "CP936";
    if (cp == "UTF8" || cp == "UTF-8") return "UTF-8";
    return "";
}

void TextDecoder::Setup(const std::string& version, const std::string& codePage) {
    // Closing any earlier handle first lets one decoder be set up again for another drawing.
    if (cd_ && cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
    cd_ = nullptr;
    // AC1021 (2007) and later store UTF-8.
    utf8_ = version.size() == 6 && version.rfind("AC", 0) == 0 && version >= "AC1021";
    if (utf8_) return;
    std::string name = IconvNameOfCodePage(codePage);
    // An unknown or empty code page falls back to 936.
    if (name.empty()) name = "CP936";
    if (name == "UTF-8") {
        utf8_ = true;
        return;
    }
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    // A failed iconv_open is kept as (void*)-1, so Decode can tell a failed open from no Setup; in
    // both cases Decode sanitizes instead of converting.
    cd_ = cd == reinterpret_cast<iconv_t>(-1) ? reinterpret_cast<void*>(-1) : static_cast<void*>(cd);
}

std::string TextDecoder::Decode(std::string_view raw) {
    // Valid UTF-8 is kept unchanged even in a code-page drawing; in a UTF-8 drawing every string
    // goes through vl::SanitizeUtf8, valid or not.
    if (utf8_ || vl::IsValidUtf8(raw)) return utf8_ ? vl::SanitizeUtf8(raw) : std::string(raw);
    if (!cd_ || cd_ == reinterpret_cast<void*>(-1)) return vl::SanitizeUtf8(raw);
    iconv_t cd = static_cast<iconv_t>(cd_);
    // Resets the conversion state, so a shift state left by the previous string does not carry
    // over.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // The bytes are copied because iconv advances a non-const char pointer through its input.
    std::string in(raw);
    char* src = in.data();
    size_t srcLeft = in.size();
    char buf[256];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, dst - buf);
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means buf is full; what was converted has already been appended, so the
            // loop goes on with an empty buffer.
            if (errno == E2BIG) continue;
            // An invalid or incomplete sequence: one byte becomes U+FFFD.
            AppendUtf8(out, U'\uFFFD');
            ++src;
            --srcLeft;
            // The state is reset after the skipped byte, so conversion restarts cleanly on the
            // next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::string DecodeUnicodeEscapes(std::string_view s) {
    if (s.find("\\U+") == std::string_view::npos) return std::string(s);
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        size_t k = s.find("\\U+", i);
        if (k == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, k - i));
        size_t j = k + 3;
        char32_t v = 0;
        int digits = 0;
        // At most four hex digits are read: "\U+41Z" gives 'A' followed by "Z".
        while (digits < 4 && j < s.size() && std::isxdigit(static_cast<unsigned char>(s[j]))) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[j])));
            v = v * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
            ++digits;
            ++j;
        }
        if (digits == 0) {
            out.append("\\U+");
        } else {
            // A high surrogate followed by an escaped low surrogate is one character.
            if (v >= 0xD800 && v < 0xDC00 && s.substr(j, 3) == "\\U+" && j + 7 <= s.size()) {
                char32_t lo = 0;
                bool ok = true;
                for (size_t t = j + 3; t < j + 7; ++t) {
                    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[t])));
                    if (!std::isxdigit(static_cast<unsigned char>(c))) ok = false;
                    lo = lo * 16 + (c <= '9' ? c - '0' : c - 'a' + 10);
                }
                if (ok && lo >= 0xDC00 && lo < 0xE000) {
                    v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                    j += 7;
                }
            }
            // A lone surrogate is not a character, and a zero such as "\U+0" would put a NUL into
            // the string, so both become U+FFFD.
            if ((v >= 0xD800 && v < 0xE000) || v == 0) v = 0xFFFD;
            AppendUtf8(out, v);
        }
        i = j;
    }
    return out;
}

std::string DecodeSpecialCodes(std::string_view s) {
    if (s.find("%%") == std::string_view::npos) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // A "%%" needs a third character after it, so a trailing "%%" is copied as it is.
        if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i + 2])));
            const char* sign = c == 'd'   ? "\u00B0"
                               : c == 'p' ? "\u00B1"
                               : c == 'c' ? "\u2300"
                               : c == '%' ? "%"
                                          : nullptr;
            if (sign) {
                out += sign;
                i += 3;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

std::string DecodeTextCodes(std::string_view s) {
    return DecodeSpecialCodes(DecodeUnicodeEscapes(s));
}

}  // namespace cadimport
