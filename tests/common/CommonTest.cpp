/*
 * Tests the shared helpers. LoadInterface and UnloadInterface load plug-in libraries, count the
 * objects in a registry and report failures in message boxes. Language texts are read from ini
 * files under the program folder, with the Chs folder used when no language is given. A set of
 * file, folder and time-format utilities is also covered. Each test builds its own recorder or
 * temporary folder, and the language test puts the program folder back when it ends.
 */
#include <gtest/gtest.h>

#include "TestPluginApi.h"
#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "interfaces/Language.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

// Joins the build-supplied plug-in folder with a library file name.
std::string PluginPath(const char* name) {
    return std::string(VL_TEST_PLUGIN_DIR) + "/" + name;
}

TEST(PluginLoader, LoadsUnloadsAndReportsFailures) {
    // Records the text of every message box shown while it exists.
    vltest::MessageBoxRecorder boxes;
    // A missing file: the first message, with the missing-module code, and nothing kept.
    EXPECT_EQ(LoadInterface("NoSuchPlugin.dll", true), nullptr);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Load NoSuchPlugin.dll faile! 126\n");
    EXPECT_EQ(LoadInterface("NoSuchPlugin.dll", false), nullptr);
    EXPECT_EQ(boxes.texts.size(), 1u);  // silent without the report flag

    // A library without ReleaseInterface is refused, and the message names that missing function.
    const std::string noRelease = PluginPath("TestPluginNoRelease.so");
    EXPECT_EQ(LoadInterface(noRelease, true), nullptr);
    EXPECT_EQ(boxes.texts.back(), "Load " + noRelease + " ::ReleaseInterface faile!\n");

    // A plug-in whose NewInterface returns null is not kept.
    EXPECT_EQ(LoadInterface(PluginPath("TestPluginNull.so"), true), nullptr);
    EXPECT_EQ(LoadedInterfaceCount(), 0);

    // Twice loaded: two objects, two registry items; unloading one leaves the other working.
    auto* a = LoadInterfaceAs<CTestPluginApi>(PluginPath("TestPlugin.so"), true);
    auto* b = LoadInterfaceAs<CTestPluginApi>(PluginPath("TestPlugin.so"), true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(LoadedInterfaceCount(), 2);
    // LiveCount reports the objects alive in the library: 2 after two loads, 1 once a is unloaded.
    EXPECT_EQ(b->LiveCount(), 2);
    EXPECT_EQ(UnloadInterface(a), 1);
    EXPECT_EQ(LoadedInterfaceCount(), 1);
    EXPECT_EQ(b->LiveCount(), 1);  // the library stays mapped while b lives
    // Unloading null or a pointer that was never loaded still returns 1 and leaves the registry
    // count unchanged.
    EXPECT_EQ(UnloadInterface(nullptr), 1);
    int stranger = 0;
    EXPECT_EQ(UnloadInterface(&stranger), 1);
    EXPECT_EQ(LoadedInterfaceCount(), 1);
    EXPECT_EQ(UnloadInterface(b), 1);
    EXPECT_EQ(LoadedInterfaceCount(), 0);
}

TEST(LangText, ReadsTextsWithLineBreaksAndFallsBackToChs) {
    vltest::TempDir dir;
    vl::SetProgramFolder(dir.path());
    // The Chs file uses CRLF line ends and an escaped \n inside a value, which LangText turns into
    // a real line break.
    dir.Write("Lang/Chs/Canvas.ini", "[COMMON]\r\nSOFTNAME=激光\r\n[MSG]\r\nTWO=first\\nsecond\r\n");
    dir.Write("Lang/En/Canvas.ini", "[MSG]\nTWO=one\n");
    SetLangFile(nullptr, "Canvas.ini");
    EXPECT_EQ(GetLangFile(), dir / "Lang/Chs/Canvas.ini");
    EXPECT_EQ(LangText("MSG", "TWO"), "first\nsecond");
    EXPECT_EQ(GetSoftwareName(GetLangFile()), "激光");
    SLanguage en("En");
    SetLangFile(&en, "Canvas.ini");
    EXPECT_EQ(GetLanguage(), &en);
    EXPECT_EQ(LangText("MSG", "TWO"), "one");
    EXPECT_EQ(LangText("MSG", "NONE", "dflt"), "dflt");
    // The En file has no COMMON section, so the name falls back to the default instead of the Chs
    // file's.
    EXPECT_EQ(GetSoftwareName(GetLangFile()), "Vorlenta");
    // Resets the program folder so later tests do not read from the deleted temporary folder.
    vl::SetProgramFolder("");
}

TEST(Utils, FileExtFolderTreeAndSeconds) {
    EXPECT_EQ(GetFileExt("/home/a.b/drawing.DXF"), ".DXF");
    // With no extension the whole path comes back, not an empty string, and a dot in a folder name
    // is not taken as one.
    EXPECT_EQ(GetFileExt("/home/a.b/noext"), "/home/a.b/noext");
    EXPECT_EQ(GetFileExt("C:\\a.b\\noext"), "C:\\a.b\\noext");
    EXPECT_EQ(GetFileExt("x.tar.xls"), ".xls");
    // 3725 seconds is 1 h, 2 min, 5 s, giving 01:02:05. Hours do not wrap at 24 (90061 gives
    // 25:01:01) and may grow past two digits.
    EXPECT_EQ(FormatSeconds(3725), "01:02:05");
    EXPECT_EQ(FormatSeconds(90061), "25:01:01");
    EXPECT_EQ(FormatSeconds(360000), "100:00:00");
    EXPECT_EQ(FormatSeconds(0), "00:00:00");

    vltest::TempDir dir;
    dir.Write("tree/a/b/c.txt", "x");
    dir.Write("tree/d.txt", "y");
    EXPECT_EQ(DeleteFolderTree((dir / "tree").c_str()), 1);
    EXPECT_FALSE(vl::FileExists(dir / "tree"));
    EXPECT_TRUE(EnsureFolder((dir / "new").c_str()));
    EXPECT_TRUE(EnsureFolder((dir / "new").c_str()));
    EXPECT_FALSE(EnsureFolder((dir / "x/y/z").c_str()));  // one level only
    EXPECT_EQ(GetModuleFolder(), vl::ProgramFolder());    // this code is compiled into the test program
}

}  // namespace
