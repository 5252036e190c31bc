/*
 * Tests the add-in installer dialog and the built installer program against a temporary
 * CInstallerTree. Each dialog takes {language, target}, the tree's environment and two delays:
 * zero makes the install run as soon as the window shows, and 3600000 holds it off. The dialog
 * tests check the message for each target, the wait cursor, closing without a box on an unknown
 * target, and the single box shown on failure. The last two tests spawn the real program to check
 * what it copies, and check that the message is never clipped.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTest>
#include <filesystem>

#include "InstallerTree.h"
#include "installer/AddinInstallerDlg.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

// Read by the spawning lambda below, which forwards a few variables of this process to the child.
extern char** environ;

using namespace installer;
using installertest::CInstallerTree;
namespace fs = std::filesystem;

// Each known target has its own message in both languages, and an unknown target gets an empty
// one.
TEST(AddinInstallerDlg, TextPerTargetAndLanguage) {
    CInstallerTree t;
    const struct {
        const char* target;
        const char* language;
        const char* text;
    } cases[] = {
        {"ACAD", "CHS", "正在为您安装AutoCAD插件,请稍候..."},
        {"ACAD", "ENG", "AutoCAD plug-in is installed for you, please wait ..."},
        {"ZCAD", "CHS", "正在为您安装中望CAD插件,请稍候..."},
        {"ZCAD", "ENG", "WZCAD plug-in is installed for you, please wait ..."},
        {"COREL", "CHS", "正在为您安装CorelDraw插件,请稍候..."},
        {"COREL", "ENG", "CorelDraw plug-in is installed for you, please wait ..."},
        {"AI", "CHS", "正在为您安装Adobe Illustrator插件,请稍候..."},
        {"AI", "ENG", "Adobe Illustrator plug-in is installed for you, please wait ..."},
        {"OTHER", "CHS", ""},
    };
    for (const auto& c : cases) {
        CAddinInstallerDlg dlg({c.language, c.target}, t.Env());
        EXPECT_EQ(dlg.Text().toStdString(), c.text) << c.target << " " << c.language;
        EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_FALSE(dlg.Installed());  // nothing runs before the window shows
    }
}

// An unknown target installs nothing, shows no box and reports Installed but not Succeeded. It
// also removes the wait cursor it set.
TEST(AddinInstallerDlg, UnknownTargetClosesByItself) {
    CInstallerTree t;
    vltest::MessageBoxRecorder boxes;
    CAddinInstallerDlg dlg({"ENG", "OTHER"}, t.Env(), nullptr, 0, 0);
    dlg.show();
    // A missing override cursor counts as the arrow, so the comparison fails instead of
    // dereferencing null.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
              Qt::WaitCursor);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, vltest::kEventWaitMs));
    EXPECT_TRUE(dlg.Installed());
    EXPECT_FALSE(dlg.Succeeded());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ZCAD has no host under the tree's empty roots, so the install fails with exactly one box.
TEST(AddinInstallerDlg, FailureShowsItsBoxThenCloses) {
    CInstallerTree t;
    std::vector<std::pair<std::string, std::string>> boxes;
    // Answers every box with OK, as a user would, so the dialog carries on and closes.
    vl::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned) {
        boxes.emplace_back(text, caption);
        return vl::IDOK;
    });
    CAddinInstallerDlg dlg({"ENG", "ZCAD"}, t.Env(), nullptr, 0, 0);
    dlg.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, vltest::kEventWaitMs));
    // Cleared before the ASSERT below can return early, so no handler is left pointing at this
    // test's vector.
    vl::SetMessageBoxHandler(nullptr);
    EXPECT_FALSE(dlg.Succeeded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first,
              "You have not installed WZCAD, please install WZCAD and then install the plug-in");
    EXPECT_EQ(boxes[0].second, "Installation failed");
}

// The built program, with its real delays, copies the add-ins lying beside it into a CorelDRAW
// found in a temporary configuration folder, and exits 0.
TEST(AddinInstallerProgram, InstallsAndExitsZero) {
    CInstallerTree t;
    const std::string prog = t.Folder("program");
    // The program is placed beside the add-ins because it copies the files found next to it.
    fs::copy_file(vltest::BinDir() + "AddinInstaller", prog + "AddinInstaller");
    for (const auto& f : CInstallerTree::AddinFiles()) fs::copy_file(t.sourceFolder + f, prog + f);
    const std::string x7 = t.Folder("corel/X7");
    t.Folder("corel/X7/Programs64");
    t.Folder("corel/X7/Draw/GMS");
    // The Destination value points at the X7 folder. The child reads it because XDG_CONFIG_HOME
    // sends it to the config folder where this tree keeps its profile store.
    vl::profile::WriteString("SOFTWARE\\Corel\\Setup\\CorelDRAW Graphics Suite 17", "Destination", x7);

    // Returns the child's exit code, or -1 if spawning fails, waiting fails, or the child ends by
    // a signal.
    auto run = [&](const std::vector<std::string>& words) {
        // The offscreen platform lets Qt run without a display. LD_LIBRARY_PATH lets the child
        // find the built shared libraries.
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + t.path() + "config",
                                     "HOME=" + t.path(), "LD_LIBRARY_PATH=" + vltest::BinDir()};
        // Only sanitizer options and PATH come from this process, so nothing else in the test's
        // environment reaches the child.
        for (char** e = environ; *e; ++e) {
            std::string_view v(*e);
            if (v.starts_with("ASAN_OPTIONS=") || v.starts_with("UBSAN_OPTIONS=") || v.starts_with("PATH="))
                env.emplace_back(v);
        }
        // argv[0] is a full path because posix_spawn, unlike posix_spawnp, does no PATH search.
        std::vector<std::string> args{prog + "AddinInstaller"};
        args.insert(args.end(), words.begin(), words.end());
        // The pointers point into args and env, which must stay alive until posix_spawn returns.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        for (auto& e : env) envp.push_back(e.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    };
    // The program takes the target before the language, the reverse of the dialog's pair.
    EXPECT_EQ(run({"COREL", "ENG"}), 0);
    for (const char* f : {"VorlentaPlugin64.so", "VorlentaPlugin32.so", "Vorlenta.bmp"})
        EXPECT_EQ(CInstallerTree::Read(x7 + "Programs64/" + f), t.Source(f)) << f;
    EXPECT_EQ(CInstallerTree::Read(x7 + "Draw/GMS/Vorlenta_CorelX7.gms"), t.Source("Vorlenta_CorelX7.gms"));
}

// The one line fits the window for every target in both languages (the install waits an hour, so
// nothing runs while the window is looked at).
TEST(AddinInstallerDlg, TextFitsTheWindow) {
    CInstallerTree t;
    for (const char* language : {"CHS", "ENG"}) {
        for (const char* target : {"ACAD", "ZCAD", "COREL", "AI"}) {
            CAddinInstallerDlg dlg({language, target}, t.Env(), nullptr, 3600000, 3600000);
            dlg.show();
            // Flushes pending layout requests so the widget geometry is final before clipping is
            // measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const std::vector<std::string> clipped = vltest::ClippedTexts(&dlg);
            std::string lines;
            for (const std::string& l : clipped) lines += "\n  " + l;
            EXPECT_TRUE(clipped.empty()) << language << " " << target << lines;
            dlg.hide();
        }
    }
}
