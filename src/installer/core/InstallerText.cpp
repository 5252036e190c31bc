/*
 * Turns command-line parameters into a language and a host target, then looks up fixed Chinese or
 * English texts for that target or for a failure kind. The texts live in static tables that are
 * searched in order. Failure texts carry %1 and %2 placeholders, which Fill replaces with the
 * failure's file and folder. A target or kind missing from its table gives an empty string rather
 * than an error.
 */
#include "InstallerText.h"

#include <array>

#include "installer/core/InstallFailure.h"

namespace installer {
namespace {

struct STargetTexts {
    const char* target;
    const char* windowChs;
    const char* windowEng;
    const char* notInstalledChs;
    const char* notInstalledEng;
};

// Each row's target must equal a word in kTargetWords character for character, or FindTarget
// misses it and WindowText and NotInstalledText return empty.
constexpr std::array<STargetTexts, 4> kTargets{{
    {"ACAD", "正在为您安装AutoCAD插件,请稍候...", "AutoCAD plug-in is installed for you, please wait ...",
     "尚未安装 AutoCAD, 请安装 AutoCAD 后再安装该插件",
     "You have not installed AutoCAD, please install AutoCAD and then install the plug-in"},
    {"ZCAD", "正在为您安装中望CAD插件,请稍候...", "WZCAD plug-in is installed for you, please wait ...",
     "尚未安装 中望CAD, 请安装 中望CAD 后再安装该插件",
     "You have not installed WZCAD, please install WZCAD and then install the plug-in"},
    {"COREL", "正在为您安装CorelDraw插件,请稍候...",
     "CorelDraw plug-in is installed for you, please wait ...",
     "尚未安装 CorelDraw, 请安装 CorelDraw 后再安装该插件",
     "You have not installed CorelDraw, please install CorelDraw and then install the plug-in"},
    {"AI", "正在为您安装Adobe Illustrator插件,请稍候...",
     "Adobe Illustrator plug-in is installed for you, please wait ...",
     "尚未安装 Adobe Illustrator, 请安装 Adobe Illustrator 后再安装该插件",
     "You have not installed Adobe Illustrator, please install Adobe Illustrator and then install the "
     "plug-in"},
}};

// Host words in the order the parser tries them.
constexpr std::array<const char*, 4> kTargetWords{"COREL", "ACAD", "ZCAD", "AI"};

// Linear search by exact, case-sensitive match; null for any other word, which both callers turn
// into an empty string.
const STargetTexts* FindTarget(std::string_view target) {
    for (const auto& t : kTargets)
        if (target == t.target) return &t;
    return nullptr;
}

// %1 is the file, %2 the folder.
struct SFailureTexts {
    EInstallFailure kind;
    const char* chs;
    const char* eng;
};

// One row per EInstallFailure value; a kind without a row here makes FailureLine return an empty
// line.
constexpr std::array<SFailureTexts, 6> kFailures{{
    {EInstallFailure::MissingSource, "安装程序所在文件夹 \"%2\" 中缺少插件文件 \"%1\"",
     "The add-in file \"%1\" is missing in the installer's folder \"%2\""},
    {EInstallFailure::Mismatch, "插件文件 \"%1\" 与 \"%2\" 中的程序不匹配(32/64 位或处理器不同)",
     "The add-in file \"%1\" does not match the program in \"%2\" (32/64-bit or processor)"},
    {EInstallFailure::CopyFailed, "无法将插件文件 \"%1\" 复制到 \"%2\"",
     "The add-in file \"%1\" could not be copied into \"%2\""},
    {EInstallFailure::NoFolder, "为该程序登记的文件夹 \"%2\" 不存在, 未向其中复制任何文件",
     "The folder \"%2\" registered for the program does not exist; nothing was copied into it"},
    {EInstallFailure::UnknownVersion,
     "\"%2\" 中的 Adobe Illustrator 不是 CS6、CC 2014 或 CC 2015, 未复制插件",
     "The Adobe Illustrator in \"%2\" is none of CS6, CC 2014 and CC 2015; no add-in was copied"},
    {EInstallFailure::UnknownHost, "无法识别 \"%2\" 中的程序 \"%1\" 是 32 位还是 64 位, 未复制插件",
     "The program \"%1\" in \"%2\" could not be read as a 32- or 64-bit program; no add-in was copied"},
}};

// Single left-to-right pass, so a "%1" inside the inserted file or folder is never expanded again;
// "%" followed by anything else, or at the end, is copied as is. Example: "a %1 b %2 %3" with file
// "x", folder "y" gives "a x b y %3".
std::string Fill(std::string_view pattern, const std::string& file, const std::string& folder) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            // The pre-increment moves past the digit, so the digit itself is not copied by the
            // next iteration.
            out += pattern[++i] == '1' ? file : folder;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

// Example: parameters "AI_CHS" then "ENG" leave target "AI" and language "ENG", because the
// language is overwritten by every parameter while the target changes only when a word is found.
void CMyCommandLineInfo::ParseParam(std::string_view param) {
    app_.language = param.find("CHS") != std::string_view::npos ? "CHS" : "ENG";
    for (const char* word : kTargetWords) {
        if (param.find(word) != std::string_view::npos) {
            app_.target = word;
            break;
        }
    }
}

void CMyCommandLineInfo::ParseCommandLine(const std::vector<std::string>& params) {
    for (const auto& p : params) ParseParam(p);
}

// Exact comparison: "chs" or "CHS " counts as English.
bool IsChinese(std::string_view language) {
    return language == "CHS";
}

std::string WindowText(std::string_view target, std::string_view language) {
    const STargetTexts* t = FindTarget(target);
    if (!t) return {};
    return IsChinese(language) ? t->windowChs : t->windowEng;
}

std::string NotInstalledText(std::string_view target, std::string_view language) {
    const STargetTexts* t = FindTarget(target);
    if (!t) return {};
    return IsChinese(language) ? t->notInstalledChs : t->notInstalledEng;
}

std::string FailureCaption(std::string_view language) {
    return IsChinese(language) ? "安装失败" : "Installation failed";
}

// The first row whose kind matches supplies the pattern in the chosen language.
std::string FailureLine(const SInstallFailure& failure, std::string_view language) {
    for (const auto& f : kFailures)
        if (f.kind == failure.kind)
            return Fill(IsChinese(language) ? f.chs : f.eng, failure.file, failure.folder);
    return {};
}

}  // namespace installer
