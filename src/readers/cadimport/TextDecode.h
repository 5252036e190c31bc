// Text of a drawing as UTF-8: files up to AC1018 store text in the drawing's code page
// ($DWGCODEPAGE), later ones in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace cadimport {

class TextDecoder {
public:
    TextDecoder() = default;
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // version: $ACADVER; codePage: $DWGCODEPAGE ("ANSI_1252"...). Without a code page the
    // Chinese code page 936 is assumed.
    void Setup(const std::string& version, const std::string& codePage);
    // Text that is already valid UTF-8 is kept (so pure ASCII and files written in UTF-8
    // whatever their version); anything else is converted from the code page. Bytes that do
    // not convert become U+FFFD.
    std::string Decode(std::string_view raw);

private:
    void* cd_ = nullptr;  // iconv handle; (void*)-1 when the code page is unknown
    bool utf8_ = false;
};

// The iconv name of a $DWGCODEPAGE value ("ANSI_936" -> "CP936"); "" when unknown.
std::string IconvNameOfCodePage(const std::string& codePage);

// Replaces every "\U+XXXX" escape (up to four hex digits) by the character.
std::string DecodeUnicodeEscapes(std::string_view s);

// Replaces the special codes of TEXT and MTEXT: "%%d" degree, "%%p" plus-minus, "%%c" diameter
// (either case) and "%%%" a percent sign. Other "%%" sequences are kept as they stand.
std::string DecodeSpecialCodes(std::string_view s);

// What TEXT and MTEXT strings share: the "\U+XXXX" escapes, then the special codes.
std::string DecodeTextCodes(std::string_view s);

}  // namespace cadimport
