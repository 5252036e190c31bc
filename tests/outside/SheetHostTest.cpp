// SheetHost passes the shell's calls to the canvas component one to one.
#include <gtest/gtest.h>

#include <cstdio>

#include "canvas/FakeView.h"
#include "common/PluginLoader.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"
#include "platform/IniFile.h"
#include "platform/Notice.h"
#include "support/TestSupport.h"

namespace {

// Main-window target that swallows every notice: Send answers 0 and Post does nothing.
class MainWindow : public vl::INoticeTarget {
public:
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    void Post(UINT, WPARAM, LPARAM) override {}
};

TEST(SheetHostStandIn, PassesEveryCallToTheCanvas) {
    vltest::ProgramFolder pf({"Lang"});
    // The other libraries are deleted from the program folder, yet Init still answers 0 with only
    // the canvas component present.
    for (const char* lib : {"CtrlBridge.so", "PassBook.so", "JobForge.so", "Log.so", "FaultBook.so"})
        std::remove((pf / lib).c_str());
    vltest::MessageBoxRecorder boxes;
    auto* host = LoadInterfaceAs<CSheetHostApi>("SheetHost.dll", true);
    ASSERT_NE(host, nullptr);
    MainWindow main;
    EXPECT_EQ(host->Init(&main, WM_CANVAS_NOTIFY), 0);
    // Seeded with 5, so a 0 afterwards shows the call reached the canvas.
    int zero = 5;
    host->StaticCommand(STATIC_CMD_GET_ZERO, &zero);
    EXPECT_EQ(zero, 0);
    int unit = 0;
    host->StaticCommand(STATIC_CMD_SET_RULER_UNIT, &unit);
    // The ruler unit is written through to cfg.ini at once, not held until Exit.
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_RULER_UNIT", -1, pf / "cfg.ini"), 0);

    host->SetDefaultName("Drawing");
    canvastest::FakeView view;
    CanvasHandle doc = host->CreateCanvas(&view);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(host->GetName(doc), "Drawing");
    host->SetName(doc, "Sign");
    EXPECT_EQ(host->GetName(doc), "Sign");
    int count = -1;
    host->ExecCommand(doc, CANVAS_CMD_GET_COUNT, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(host->IsCommandEnabled(doc, CANVAS_CMD_REDRAW));
    EXPECT_FALSE(host->IsCommandEnabled(doc, CANVAS_CMD_UNDO));
    // One mouse move gives exactly one cursor-position notice on the view.
    host->OnMouse(doc, MOUSE_MOVE, 0, 49550, 49700);
    EXPECT_EQ(view.Count(NOTICE_CURSOR_POS, false), 1);
    int tool = TOOL_TYPE_RECT;
    host->ExecCommand(doc, CANVAS_CMD_SET_TOOL, &tool);
    // Key 27 (Escape) drops the rectangle tool back to select.
    host->OnKeyDown(doc, 27, 1, 0);
    host->ExecCommand(doc, CANVAS_CMD_GET_TOOL, &tool);
    EXPECT_EQ(tool, TOOL_TYPE_SELECT);
    EXPECT_FALSE(host->PreTranslateMessage(nullptr));

    // A handle the host did not make is not called through.
    int bogus = 0;
    // None of these calls may reach the canvas: GetName answers empty and the destroy does
    // nothing.
    host->ExecCommand(&bogus, CANVAS_CMD_GET_COUNT, &count);
    EXPECT_EQ(host->GetName(&bogus), "");
    host->DestroyCanvas(&bogus);

    host->DestroyCanvas(doc);
    host->ExecCommand(doc, CANVAS_CMD_GET_COUNT, &count);  // gone: ignored
    host->Exit();
    UnloadInterface(host);
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_SHOW_RULER", -1, pf / "cfg.ini"), 1);  // written by Exit
}

TEST(SheetHostStandIn, WithoutTheCanvasEverySlotDoesNothing) {
    vltest::ProgramFolder pf(std::vector<std::string>{});
    std::string folder = pf.path();
    auto* host = LoadInterfaceAs<CSheetHostApi>("SheetHost.dll", true);
    ASSERT_NE(host, nullptr);
    // Removed after the host library loads but before Init, so Init finds the component missing
    // and answers 1.
    std::remove((folder + "Canvas.so").c_str());  // the component is missing
    MainWindow main;
    EXPECT_EQ(host->Init(&main, WM_CANVAS_NOTIFY), 1);
    canvastest::FakeView view;
    EXPECT_EQ(host->CreateCanvas(&view), nullptr);
    int v = 5;
    host->StaticCommand(STATIC_CMD_GET_ZERO, &v);
    // v stays 5 because the static command reached no canvas.
    EXPECT_EQ(v, 5);
    // Exit still answers 0 when there is no canvas to close.
    EXPECT_EQ(host->Exit(), 0);
    UnloadInterface(host);
}

}  // namespace
