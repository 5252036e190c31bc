#include <gtest/gtest.h>

#include "canvas/core/document/NameRules.h"
#include "common/LangText.h"

using canvas::CheckName;
using canvas::ENameCheck;

TEST(NameRules, DocumentNameLimits) {
    // Download names: at most 16 bytes of the old code page and 4 Chinese characters.
    struct Case {
        const char* name;
        ENameCheck result;
    } cases[] = {
        {"", ENameCheck::kEmpty},
        {"abcdefghijklmnop", ENameCheck::kOk},        // 16 letters
        {"abcdefghijklmnopq", ENameCheck::kTooLong},  // 17 letters
        {"四个汉字", ENameCheck::kOk},                // 8 bytes
        {"五个汉字了", ENameCheck::kTooManyChinese},  // 10 bytes, within 16
        {"job四个汉字12345", ENameCheck::kOk},        // 16 bytes exactly
        {"job四个汉字123456", ENameCheck::kTooLong},
        // Names that are not plain file names, whatever their length.
        {"a/b", ENameCheck::kNotFileName},
        {"..", ENameCheck::kNotFileName},
        {".", ENameCheck::kNotFileName},
        {"a\\b", ENameCheck::kNotFileName},
        {"c:x", ENameCheck::kNotFileName},
        {"*?", ENameCheck::kNotFileName},
        {"<a|b>", ENameCheck::kNotFileName},
        {"say\"hi\"", ENameCheck::kNotFileName},
        {"a.b", ENameCheck::kOk},
        {"..a", ENameCheck::kOk},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckName(c.name, 16, 4), c.result) << c.name;
    SetLangFile(nullptr, "Canvas.ini");  // no such file here: the built-in texts
    EXPECT_EQ(canvas::NameCheckMessage(ENameCheck::kTooLong, 16, 4), "名称长度不能超过16!");
    EXPECT_EQ(canvas::NameCheckMessage(ENameCheck::kTooManyChinese, 16, 4), "中文字符不能超过4个!");
    EXPECT_EQ(canvas::NameCheckMessage(ENameCheck::kEmpty, 16, 4), "");
    EXPECT_EQ(canvas::NameCheckMessage(ENameCheck::kNotFileName, 16, 4), "名称不能用作文件名!");
}
