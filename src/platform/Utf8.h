// Text is UTF-8 in memory and in files. Limits that the stored formats give in bytes of the old
// code page are counted as that code page would: one byte for an ASCII character, two for any
// other. Strings are always cut on character boundaries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Export.h"

namespace vl {

// The longest prefix of at most maxBytes bytes that ends on a character boundary.
VL_EXPORT std::string Utf8CutBytes(std::string_view s, size_t maxBytes);
// Bytes the text takes in the old code page (1 per ASCII character, 2 per other character).
VL_EXPORT size_t CodePageLength(std::string_view s);
// The longest prefix whose code-page length is at most maxUnits.
VL_EXPORT std::string CutToCodePageLength(std::string_view s, size_t maxUnits);
// The characters of the text, each as its bytes: a byte that does not continue a character and
// the continuation bytes after it (a stray continuation byte at the start stands alone).
VL_EXPORT std::vector<std::string> SplitUtf8Characters(std::string_view s);
// True when s is well-formed UTF-8.
VL_EXPORT bool IsValidUtf8(std::string_view s);
// Replaces ill-formed sequences by U+FFFD.
VL_EXPORT std::string SanitizeUtf8(std::string_view s);
// Code points of the text (ill-formed bytes become U+FFFD).
VL_EXPORT std::u32string Utf8ToUtf32(std::string_view s);
VL_EXPORT std::string Utf32ToUtf8(std::u32string_view s);
// Appends the character's UTF-8 bytes (U+FFFD for a surrogate or a value beyond U+10FFFF).
VL_EXPORT void AppendUtf8(std::string& out, char32_t c);

}  // namespace vl
