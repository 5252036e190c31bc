// The rules the name dialog applies on OK, without windows.
#pragma once

#include <string>

namespace canvas {

enum class ENameCheck { kOk, kEmpty, kTooLong, kTooManyChinese, kNotFileName };

// The name becomes a file name on the controller and in the gallery: path separators, the
// characters : * ? " < > | and the names "." and ".." are refused.
// maxBytes counts as the old code page does (1 per ASCII character, 2 per other character);
// maxChinese limits the characters outside ASCII.
ENameCheck CheckName(const std::string& name, unsigned maxBytes, unsigned maxChinese);
// The message for a refused name ("" for kOk and kEmpty, which only keep the focus).
std::string NameCheckMessage(ENameCheck check, unsigned maxBytes, unsigned maxChinese);

}  // namespace canvas
