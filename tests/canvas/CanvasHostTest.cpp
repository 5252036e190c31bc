// The canvas component as plug-in host: start-up and shutdown, settings, the global commands,
// with every plug-in present or any one of them missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "HostFixture.h"
#include "canvas/core/CanvasModule.h"
#include "common/LangText.h"
#include "interfaces/Language.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Notice.h"
#include "support/NoticeTargets.h"

namespace {

using canvas::Module;
using canvastest::AllBut;
using canvastest::AllPlugins;
using canvastest::HostFolder;

// rfind with a start position of 0 can only match at index 0, so this is true exactly when s
// begins with prefix; for example, "PassBook.SetUnit(1)" with "PassBook." gives 0.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Keeps a plug-in's method calls ("Name.x") and its destructor ("~Name"). The trailing dot stops a
// plug-in from also collecting calls of another whose name merely begins with its own.
std::vector<std::string> CallsOf(const std::vector<std::string>& calls, const std::string& plugin) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (StartsWith(c, plugin + ".") || c == "~" + plugin) out.push_back(c);
    return out;
}

// With an empty folder and no libraries, start-up falls back to its defaults, makes the working
// subfolders, and Exit writes those defaults out to both ini files.
TEST(CanvasHost, FirstStartWithNoFilesAndNoPlugins) {
    HostFolder folder({});
    vltest::RecordingTarget host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    auto& m = Module();
    EXPECT_EQ(m.Settings().rulerUnit, 1);
    EXPECT_EQ(m.Settings().showRuler, 1);
    EXPECT_EQ(m.Settings().orderMan, 0);
    EXPECT_EQ(m.Settings().showPath, 0);
    EXPECT_EQ(m.Settings().objectXY, 4);
    EXPECT_EQ(m.Settings().order.CHECK_ORDER, 1);
    EXPECT_EQ(m.Settings().order.CHECK_IN_TO_OUT, 1);
    EXPECT_EQ(m.Settings().order.CHECK_START_POINT, 1);
    EXPECT_EQ(m.Settings().order.START_POINT, 2);
    EXPECT_EQ(m.Settings().order.CHECK_BLOCK, 0);
    EXPECT_EQ(m.Settings().order.BLOCK_TYPE, 0);
    EXPECT_DOUBLE_EQ(m.Settings().order.BLOCK_COUNT, 5.0);
    EXPECT_DOUBLE_EQ(m.Settings().gapWidth, 1.0);
    EXPECT_EQ(m.Settings().polygonSides, 3);
    EXPECT_DOUBLE_EQ(m.Settings().cornerRadius, 5.0);
    for (const char* sub : {"Log", "Data", "PluginFile"}) EXPECT_TRUE(vl::FolderExists(folder / sub)) << sub;
    // Every missing library was reported by the loader, in load order.
    ASSERT_EQ(folder.boxes.texts.size(), AllPlugins().size());
    for (size_t i = 0; i < AllPlugins().size(); ++i)
        EXPECT_EQ(folder.boxes.texts[i], "Load " + AllPlugins()[i] + ".dll faile! 126\n");
    // Settings are written at Exit, so the ini files are read only after it.
    Module().Exit();
    std::string cfg = folder / "cfg.ini", tmp = folder / "Data/tmpParam.ini";
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_RULER_UNIT", -1, cfg), 1);
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_SHOW_RULER", -1, cfg), 1);
    // showPath is never written, just as it is never read in the next test.
    EXPECT_FALSE(vl::ini::HasKey("APP_CFG", "KEY_SHOW_PATH", cfg));
    EXPECT_EQ(vl::ini::GetInt("CANVAS", "OBJECT_XY", -1, tmp), 4);
    EXPECT_EQ(vl::ini::GetInt("DLG_ORDER", "START_POINT", -1, tmp), 2);
    // BLOCK_COUNT is stored as the value times 1000: the default 5.0 is written as 5000, and the
    // next test reads 2500 as 2.5.
    EXPECT_EQ(vl::ini::GetInt("DLG_ORDER", "BLOCK_COUNT", -1, tmp), 5000);
    EXPECT_FALSE(Module().IsStarted());
}

TEST(CanvasHost, SettingsReadAtStartAndWrittenAtExit) {
    HostFolder folder({});
    folder.dir_.Write("cfg.ini",
                      "[APP_CFG]\nKEY_SHOW_PATH=1\nKEY_ORDER_MAN=1\nKEY_RULER_UNIT=0\nKEY_SHOW_RULER=0\n");
    folder.dir_.Write(
        "Data/tmpParam.ini",
        "[CANVAS]\nOBJECT_XY=7\n[DLG_ORDER]\nCHECK_ORDER=0\nCHECK_IN_TO_OUT=0\nCHECK_START_POINT=0\n"
        "START_POINT=1\nCHECK_BLOCK=1\nBLOCK_TYPE=1\nBLOCK_COUNT=2500\n");
    vltest::RecordingTarget host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    auto& m = Module();
    // The file says KEY_SHOW_PATH=1, yet the setting keeps its default of 0.
    EXPECT_EQ(m.Settings().showPath, 0);  // never read
    EXPECT_EQ(m.Settings().orderMan, 1);
    EXPECT_EQ(m.Settings().rulerUnit, 0);
    EXPECT_EQ(m.Settings().showRuler, 0);
    EXPECT_EQ(m.Settings().objectXY, 7);
    EXPECT_EQ(m.Settings().order.CHECK_ORDER, 1);
    EXPECT_EQ(m.Settings().order.CHECK_IN_TO_OUT, 1);
    EXPECT_EQ(m.Settings().order.CHECK_START_POINT, 1);
    EXPECT_EQ(m.Settings().order.START_POINT, 1);
    EXPECT_EQ(m.Settings().order.CHECK_BLOCK, 1);
    EXPECT_EQ(m.Settings().order.BLOCK_TYPE, 1);
    EXPECT_DOUBLE_EQ(m.Settings().order.BLOCK_COUNT, 2.5);
    Module().Exit();
    std::string tmp = folder / "Data/tmpParam.ini";
    for (const char* key : {"CHECK_ORDER", "CHECK_IN_TO_OUT", "CHECK_START_POINT"})
        EXPECT_EQ(vl::ini::GetInt("DLG_ORDER", key, -1, tmp), 1) << key;
    EXPECT_EQ(vl::ini::GetInt("DLG_ORDER", "BLOCK_COUNT", -1, tmp), 2500);
    EXPECT_EQ(vl::ini::GetInt("CANVAS", "OBJECT_XY", -1, tmp), 7);
}

// The start-up sequence with every library present, checked call by call in order. Each call shows
// the arguments the module passes along.
TEST(CanvasHost, LoadsAndWiresThePluginsInOrder) {
    HostFolder folder(AllPlugins());
    vltest::RecordingTarget host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    // No message box is shown when every library loads.
    EXPECT_TRUE(folder.boxes.texts.empty());
    std::vector<std::string> expected = {
        "Log.Init(2,1)",
        "Algorithm.Init(1,1324)",
        "MachineHub.SetUnit(1)",
        "PassBook.SetUnit(1)",
        "StrokeChain.Init(1,1324)",
        "CtrlBridge.Init(1,1324,1)",
        "PlantConfig.SetDevice(1,1,1)",
        "AccountDesk.SetDevice(1,1,1)",
        "MachineHub.Init(1,1,1,1)",
        "AccountDesk.GetUserParam(1)",
    };
    EXPECT_EQ(ProbeTake(), expected);
    Module().Exit();
}

// Every library goes before the ones it holds pointers to; Log is closed and unloaded last.
TEST(CanvasHost, UnloadsEveryHolderBeforeWhatItHolds) {
    HostFolder folder(AllPlugins());
    vltest::RecordingTarget host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    // This take only drops the start-up calls, so the next take holds just what Exit did.
    ProbeTake();
    Module().Exit();
    std::vector<std::string> calls = ProbeTake();
    // Gives the index of a call in the exit sequence. If the call is absent it records a failure
    // and gives calls.size(), which sorts after every found call.
    auto at = [&](const std::string& c) {
        auto it = std::find(calls.begin(), calls.end(), c);
        EXPECT_NE(it, calls.end()) << c;
        return it - calls.begin();
    };
    // Each holder maps to the libraries it holds pointers to; the holder's destructor must come
    // before each held one's.
    const std::map<std::string, std::vector<std::string>> holds = {
        {"MachineHub", {"FaultBook", "CtrlBridge", "PlantConfig", "AccountDesk"}},
        {"PassBook", {"PlantConfig"}},
        {"PlantConfig", {"CtrlBridge", "FaultBook", "Log"}},
        {"AccountDesk", {"CtrlBridge", "FaultBook", "Log"}},
        {"CtrlBridge", {"Log"}},
    };
    for (const auto& [holder, held] : holds)
        for (const std::string& h : held)
            EXPECT_LT(at("~" + holder), at("~" + h)) << holder << " holds " << h;
    // Log is closed and unloaded last of all; MachineHub is the first library destroyed.
    EXPECT_EQ(calls.back(), "~Log");
    EXPECT_EQ(calls[calls.size() - 2], "Log.Close()");
    EXPECT_EQ(calls.front(), "~MachineHub");
}

// The global commands with every plug-in present, and with each one missing: nothing crashes,
// the missing one is never reached, the others do what they do with everything present.
struct SCommandCase {
    // A STATIC_CMD_ code, or a number outside them (22, -1) that must do nothing.
    int code;
    // Compared with EXPECT_EQ, so both the order and the arguments of the calls matter.
    std::vector<std::string> calls;  // with every plug-in present
};

TEST(CanvasHost, GlobalCommandsWithAnyPluginMissing) {
    const std::vector<SCommandCase> cases = {
        {STATIC_CMD_SET_LANGUAGE,
         {"PassBook.SetLanguage(1)", "MachineHub.SetLanguage(1)", "Gallery.SetLanguage(1)",
          "FaultBook.SetLanguage(1)", "Reader.SetLanguage(1)"}},
        {STATIC_CMD_CREATE_LAYER_PANEL, {"PassBook.CreateLayerDialog(1,1)"}},
        {STATIC_CMD_CREATE_DEVICE_PANEL, {"MachineHub.CreateDeviceDialog(1,3)"}},
        {STATIC_CMD_CREATE_GALLERY_PANEL, {"Gallery.CreateGalleryDialog(1,1)"}},
        {STATIC_CMD_FACTORY_DIALOG, {"PlantConfig.ShowFactoryDialog(1,1)"}},
        {STATIC_CMD_USER_DIALOG, {"AccountDesk.ShowUserDialog(1,1)", "AccountDesk.GetUserParam(1)"}},
        {STATIC_CMD_GET_ZERO, {}},
        {STATIC_CMD_RESERVED, {}},
        {STATIC_CMD_CONNECTION_DIALOG, {"MachineHub.ShowLinkDialog()"}},
        {STATIC_CMD_GET_RULER_UNIT, {}},
        {STATIC_CMD_SET_RULER_UNIT, {"PassBook.SetUnit(0)", "MachineHub.SetUnit(0)"}},
        {STATIC_CMD_GET_SHOW_RULER, {}},
        {STATIC_CMD_SET_SHOW_RULER, {}},
        {STATIC_CMD_DEVICE_STARTUP, {"MachineHub.Start()"}},
        {STATIC_CMD_INIT_MAINTENANCE, {}},
        {STATIC_CMD_SET_OBJECT_XY, {}},
        {STATIC_CMD_GET_OBJECT_XY, {}},
        {STATIC_CMD_SET_GAP_WIDTH, {}},
        {STATIC_CMD_DEVICE_UFILE, {"MachineHub.ShowUFileDialog()"}},
        {STATIC_CMD_DEVICE_DOC, {"MachineHub.ShowDocumentDialog()"}},
        {STATIC_CMD_MERGE_SETUP_LIBRARY, {"PassBook.MergeSetupLibrary()"}},
        {STATIC_CMD_AUTO_RESTORE, {}},
        {22, {}},
        {-1, {}},
    };
    // One pass per library left out, plus an empty name for the pass with everything present.
    std::vector<std::string> variants = AllPlugins();
    variants.push_back("");  // nothing missing
    for (const std::string& missing : variants) {
        SCOPED_TRACE("missing: " + (missing.empty() ? std::string("none") : missing));
        HostFolder folder(AllBut(missing));
        vltest::RecordingTarget host;
        SLanguage lang("En");
        // Each pass starts the module afresh and ends with Exit at the bottom of the loop, so
        // passes do not share plug-in state.
        Module().Init(&host, WM_CANVAS_NOTIFY);
        ProbeTake();
        for (const SCommandCase& c : cases) {
            SCOPED_TRACE("code " + std::to_string(c.code));
            SPanelCreate panel{reinterpret_cast<HWND>(0x1234), nullptr, 3};
            int value = 0;
            double gap = 2.5;
            void* data = nullptr;
            // Gives each command the data it reads: the language object, the panel request, a
            // double for the gap width, and an int for every other code.
            switch (c.code) {
                case STATIC_CMD_SET_LANGUAGE:
                    data = &lang;
                    break;
                case STATIC_CMD_CREATE_LAYER_PANEL:
                case STATIC_CMD_CREATE_DEVICE_PANEL:
                case STATIC_CMD_CREATE_GALLERY_PANEL:
                    data = &panel;
                    break;
                case STATIC_CMD_SET_GAP_WIDTH:
                    data = &gap;
                    break;
                case STATIC_CMD_GET_ZERO:
                    value = 5;
                    data = &value;
                    break;
                default:
                    data = &value;
            }
            Module().StaticCommand(c.code, data);
            std::vector<std::string> expected;
            // Drops the calls that would go to the missing library; for example, with Gallery
            // missing, SET_LANGUAGE expects four calls instead of five.
            for (const std::string& call : c.calls)
                if (missing.empty() || !StartsWith(call, missing + ".")) expected.push_back(call);
            // The layer panel gets the PlantConfig pointer, null when that one is missing.
            if (c.code == STATIC_CMD_CREATE_LAYER_PANEL && missing == "PlantConfig")
                expected = {"PassBook.CreateLayerDialog(1,0)"};
            EXPECT_EQ(ProbeTake(), expected);
            if (c.code >= STATIC_CMD_CREATE_LAYER_PANEL && c.code <= STATIC_CMD_CREATE_GALLERY_PANEL) {
                const char* owner = c.code == 1 ? "PassBook" : c.code == 2 ? "MachineHub" : "Gallery";
                // A panel window is made exactly when its owner library is loaded.
                EXPECT_EQ(panel.pWnd != nullptr, missing != owner);
            }
            if (c.code == STATIC_CMD_GET_ZERO) {
                EXPECT_EQ(value, 0);
            }
            // Setting the ruler unit writes cfg.ini at once rather than waiting for Exit.
            if (c.code == STATIC_CMD_SET_RULER_UNIT) {
                EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_RULER_UNIT", -1, folder / "cfg.ini"), 0);
            }
        }
        // Panels are not made from null data.
        for (int code : {1, 2, 3}) Module().StaticCommand(code, nullptr);
        EXPECT_TRUE(ProbeTake().empty());
        Module().Exit();
        std::vector<std::string> exitCalls = ProbeTake();
        // A library that never loaded gets no calls at exit, not even a destructor.
        if (!missing.empty()) {
            EXPECT_TRUE(CallsOf(exitCalls, missing).empty());
        }
        EXPECT_FALSE(Module().IsStarted());
    }
}

// Runs with no libraries, so only the module's own settings can change.
TEST(CanvasHost, ValueCommandsAndUnknownCodes) {
    HostFolder folder({});
    vltest::RecordingTarget host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    int v = 0;
    Module().StaticCommand(STATIC_CMD_SET_SHOW_RULER, &v);
    EXPECT_EQ(vl::ini::GetInt("APP_CFG", "KEY_SHOW_RULER", -1, folder / "cfg.ini"), 0);  // at once
    v = -1;
    // Preset to -1 so the get must overwrite it.
    Module().StaticCommand(STATIC_CMD_GET_SHOW_RULER, &v);
    EXPECT_EQ(v, 0);
    v = 8;
    Module().StaticCommand(STATIC_CMD_SET_OBJECT_XY, &v);
    v = -1;
    Module().StaticCommand(STATIC_CMD_GET_OBJECT_XY, &v);
    EXPECT_EQ(v, 8);
    double gap = 0.75;
    Module().StaticCommand(STATIC_CMD_SET_GAP_WIDTH, &gap);
    EXPECT_DOUBLE_EQ(Module().Settings().gapWidth, 0.75);
    // Snapshot of the settings, to check that unknown codes leave them alone.
    int before[] = {Module().Settings().rulerUnit, Module().Settings().showRuler,
                    Module().Settings().objectXY};
    // Neither the int argument nor any setting may change for these codes.
    for (int code : {7, 22, 23, 100}) {
        int x = 3;
        Module().StaticCommand(code, &x);
        EXPECT_EQ(x, 3);
    }
    int after[] = {Module().Settings().rulerUnit, Module().Settings().showRuler,
                   Module().Settings().objectXY};
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    Module().Exit();
}

TEST(CanvasHost, LanguageReachesTheComponentAndNoticeBox) {
    // Only PassBook and FaultBook are loaded, so only they hear the language change.
    HostFolder folder({"PassBook", "FaultBook"});
    vltest::RecordingTarget host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    ProbeTake();
    SLanguage en("En");
    Module().StaticCommand(STATIC_CMD_SET_LANGUAGE, &en);
    EXPECT_EQ(ProbeTake(), (std::vector<std::string>{"PassBook.SetLanguage(1)", "FaultBook.SetLanguage(1)"}));
    // The language name picks the component's text file under Lang/<name>/Canvas.ini.
    EXPECT_EQ(GetLangFile(), folder / "Lang/En/Canvas.ini");
    std::string caption;
    // Captures the caption of the next message box and answers 1 instead of showing it.
    vl::SetMessageBoxHandler([&](const std::string&, const std::string& c, unsigned) {
        caption = c;
        return 1;
    });
    Module().ShowMessageText("EC_DEVICE_DOWNLOAD_OK");
    // Restores the default handler so that later tests show boxes as usual.
    vl::SetMessageBoxHandler(nullptr);
    // The caption comes from the language just set.
    EXPECT_EQ(caption, "Notice");
    Module().Exit();
}

}  // namespace
