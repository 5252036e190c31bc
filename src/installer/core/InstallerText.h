// The installer's command line and texts. The language is "CHS" (Chinese) or "ENG"; the target is
// the host word "COREL", "ACAD", "ZCAD" or "AI".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct SInstallFailure;

// The installer's choice of host and language; without parameters Chinese for CorelDRAW.
struct CAddinInstallerApp {
    std::string language = "CHS";
    std::string target = "COREL";
};

// Reads each parameter in turn: every parameter sets the language ("CHS" inside it gives
// Chinese, anything else English), so the last one decides it; the first host word found inside
// it, in the order COREL, ACAD, ZCAD, AI, sets the target. Words are case-sensitive and may be
// parts of longer words ("ZCAD_CHS").
class CMyCommandLineInfo {
public:
    explicit CMyCommandLineInfo(CAddinInstallerApp& app) : app_(app) {}
    void ParseParam(std::string_view param);
    void ParseCommandLine(const std::vector<std::string>& params);

private:
    CAddinInstallerApp& app_;
};

bool IsChinese(std::string_view language);
// The window's one line; empty for a target other than the four.
std::string WindowText(std::string_view target, std::string_view language);
// The box shown when the host was not found; empty for a target other than the four.
std::string NotInstalledText(std::string_view target, std::string_view language);
std::string FailureCaption(std::string_view language);
// One line naming the file and the folder of a failure that happened after the host was found.
std::string FailureLine(const SInstallFailure& failure, std::string_view language);

}  // namespace installer
