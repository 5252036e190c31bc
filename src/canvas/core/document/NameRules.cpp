#include "canvas/core/document/NameRules.h"

#include "common/LangText.h"
#include "platform/Utf8.h"

namespace canvas {

ENameCheck CheckName(const std::string& name, unsigned maxBytes, unsigned maxChinese) {
    if (name.empty()) return ENameCheck::kEmpty;
    if (name == "." || name == ".." || name.find_first_of("/\\:*?\"<>|") != std::string::npos)
        return ENameCheck::kNotFileName;
    const size_t bytes = vl::CodePageLength(name);
    if (bytes > maxBytes) return ENameCheck::kTooLong;
    const size_t ascii = [&] {
        size_t n = 0;
        for (unsigned char c : name) n += c < 0x80;
        return n;
    }();
    // Every character outside ASCII takes two bytes of the old code page, both with the top bit.
    if ((bytes - ascii) / 2.0 > maxChinese) return ENameCheck::kTooManyChinese;
    return ENameCheck::kOk;
}

namespace {
// The texts come from language files: the number goes in by replacing "%d", never through printf.
std::string WithNumber(std::string text, unsigned n) {
    size_t p = text.find("%d");
    if (p != std::string::npos) text.replace(p, 2, std::to_string(n));
    return text;
}
}  // namespace

std::string NameCheckMessage(ENameCheck check, unsigned maxBytes, unsigned maxChinese) {
    switch (check) {
        case ENameCheck::kTooLong:
            return WithNumber(LangText("DLG_NAME", "MSG_TOO_LONG", "名称长度不能超过%d!"), maxBytes);
        case ENameCheck::kTooManyChinese:
            return WithNumber(LangText("DLG_NAME", "MSG_TOO_MANY_CHINESE", "中文字符不能超过%d个!"),
                              maxChinese);
        case ENameCheck::kNotFileName:
            return LangText("DLG_NAME", "MSG_BAD_NAME", "名称不能用作文件名!");
        default:
            return std::string();
    }
}

}  // namespace canvas
