// The small outside stand-ins: Log, NoticeBox and FaultBook.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/Language.h"
#include "interfaces/LogApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/TestSupport.h"

namespace {

// Splits every file of the folder into lines, in listing order. The folder must end in a slash,
// because file names are appended directly. Text after a file's last newline is not returned.
std::vector<std::string> LogLines(const std::string& folder) {
    std::vector<std::string> lines;
    for (const std::string& f : vl::ListFiles(folder)) {
        auto text = vl::ReadFileText(folder + f);
        if (!text) continue;
        size_t start = 0;
        for (size_t i = 0; i < text->size(); ++i)
            if ((*text)[i] == '\n') {
                lines.push_back(text->substr(start, i - start));
                start = i + 1;
            }
    }
    return lines;
}

TEST(LogStandIn, WritesWholeLinesFromManyThreads) {
    vltest::ProgramFolder pf;
    auto* log = LoadInterfaceAs<CLogApi>("Log.dll", true);
    ASSERT_NE(log, nullptr);
    // Writing is on with 1 as the second argument; the DisabledSession test passes 0.
    log->Init(2, 1);
    std::vector<std::thread> threads;
    // Four threads times 50 writes give the 200 driver lines counted below. Each line must land
    // whole, not interleaved with another thread's line.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([log, t] {
            for (int i = 0; i < 50; ++i)
                log->Write(LOG_INFO, ("[Driver]line " + std::to_string(t)).c_str(), "src\\CtrlBridgeIns", i);
        });
    for (auto& th : threads) th.join();
    log->Write(LOG_WARNING, "图像不能设置为图形图层！", "src\\Canvas.cpp", 7);
    // The embedded newline must come out as a space, so the error stays on one line of the file.
    log->WriteError("two\nlines", "src\\Canvas_Device.cpp", 9);
    log->Close();
    UnloadInterface(log);

    std::vector<std::string> lines = LogLines(pf / "Log/");
    // 1 session line + 200 driver lines + the warning and the error makes 203. The last two are
    // written after the joins, so they sit at indexes 201 and 202.
    ASSERT_EQ(lines.size(), 1u + 200u + 2u);  // session line, driver lines, two more
    int driver = 0;
    for (const std::string& l : lines)
        if (l.find("[I] [Driver]line ") != std::string::npos &&
            l.find("(src\\CtrlBridgeIns:") != std::string::npos)
            ++driver;
    EXPECT_EQ(driver, 200);
    // Levels appear as a bracketed letter (I, W, E), and the source and line follow the text in
    // parentheses.
    EXPECT_NE(lines[201].find("[W] 图像不能设置为图形图层！ (src\\Canvas.cpp:7)"), std::string::npos);
    // A text with a line break stays one line in the file.
    EXPECT_NE(lines[202].find("[E] two lines (src\\Canvas_Device.cpp:9)"), std::string::npos);
}

TEST(LogStandIn, DisabledSessionWritesNothing) {
    vltest::ProgramFolder pf;
    auto* log = LoadInterfaceAs<CLogApi>("Log.dll", true);
    ASSERT_NE(log, nullptr);
    log->Init(2, 0);
    // With writing off, Write still returns 1, yet no line reaches the folder.
    EXPECT_EQ(log->Write(LOG_ERROR, "x", "y", 1), 1);
    log->Close();
    UnloadInterface(log);
    EXPECT_TRUE(LogLines(pf / "Log/").empty());
}

TEST(NoticeBoxStandIn, ShowsTheTextWithTheLanguageCaption) {
    vltest::ProgramFolder pf;
    std::vector<std::pair<std::string, std::string>> shown;
    // The handler records every box. It answers No only to a yes/no question box and OK to
    // anything else.
    vl::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned flags) {
        shown.emplace_back(text, caption);
        return flags == (vl::MB_YESNO | vl::MB_ICONQUESTION) ? vl::IDNO : vl::IDOK;
    });
    SLanguage en("En");
    NoticeBoxSetLang(&en);
    EXPECT_EQ(NoticeBoxRun("Saved.", 0), vl::IDOK);
    // The IDNO answer shows that style 2 becomes a yes/no question box.
    EXPECT_EQ(NoticeBoxRun("Replace?", 2), vl::IDNO);
    // With no language set, the caption falls back to the Chinese one, as shown[2] checks.
    NoticeBoxSetLang(nullptr);
    NoticeBoxRun("已保存", 0);
    // The handler is cleared before the asserts, so no later box reaches the captured reference to
    // shown.
    vl::SetMessageBoxHandler(nullptr);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], std::make_pair(std::string("Saved."), std::string("Notice")));
    EXPECT_EQ(shown[2], std::make_pair(std::string("已保存"), std::string("提示")));
}

TEST(FaultBookStandIn, ShowsTheTextOfEachCode) {
    vltest::ProgramFolder pf;
    vltest::MessageBoxRecorder boxes;
    auto* faults = LoadInterfaceAs<CFaultBookApi>("FaultBook.dll", true);
    ASSERT_NE(faults, nullptr);
    // No language has been set yet, so the text comes out in Chinese.
    faults->ShowError(1001);
    SLanguage en("En");
    faults->SetLanguage(&en);
    faults->ShowError(1006);
    // A code with no text is reported with its number.
    faults->ShowError(4242);
    faults->ShowError(0);  // a success handed over like the errors
    UnloadInterface(faults);
    ASSERT_EQ(boxes.texts.size(), 4u);
    EXPECT_EQ(boxes.texts[0], "连接设备失败！");
    EXPECT_EQ(boxes.texts[1], "The frame lies outside the machine's work area.");
    EXPECT_EQ(boxes.texts[2], "Unknown error 4242");
    EXPECT_EQ(boxes.texts[3], "Done");
    // 0xF0 masks the icon bits of the flags: the three errors carry the error icon, and the
    // success carries the information icon.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes.flags[i] & 0xF0, unsigned(vl::MB_ICONERROR)) << i;
    EXPECT_EQ(boxes.flags[3] & 0xF0, unsigned(vl::MB_ICONINFORMATION)) << "a success carries no error icon";
}

}  // namespace
