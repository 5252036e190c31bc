/*
 * Tests the add-in installer on throwaway trees made by CInstallerTree: its command-line parsing,
 * its failure texts, and installs for the target words ACAD, ZCAD, COREL and AI. Most tests write
 * profile entries or folders, build a CAddinInstaller on the tree's Env(), and call RunInstall
 * with the target word. They then check the result's found flag and failure list, and compare each
 * copied file byte for byte with the tree's source file. For AI, installations are found by
 * searching folders, and the program header made by ElfHeader or PeHeader decides what is copied.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "BinaryHeaders.h"
#include "InstallerTree.h"
#include "installer/core/AddinInstall.h"
#include "installer/core/InstallerText.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ProfileStore.h"

using namespace installer;
using installertest::CInstallerTree;
using installertest::ElfHeader;
using installertest::PeHeader;
namespace fs = std::filesystem;

namespace {

// What ACAD must leave in each product folder. ZCAD's list differs only in the two script files.
const std::vector<std::string> kAutoCadFiles{"VorlentaPlugin64.so", "VorlentaPlugin32.so", "acad.dvb",
                                             "Vorlenta.bmp", "acad.lsp"};
const std::vector<std::string> kZwcadFiles{"VorlentaPlugin64.so", "VorlentaPlugin32.so", "zcad.zpvb",
                                           "Vorlenta.bmp", "zcad.lsp"};
// COREL copies these into each existing 32- and 64-bit program folder; the macro file is checked
// separately.
const std::vector<std::string> kCorelFiles{"VorlentaPlugin64.so", "VorlentaPlugin32.so", "Vorlenta.bmp"};

// Every name copied into folder holds what the installer's folder holds under that name.
void ExpectCopies(const CInstallerTree& t, const std::string& folder, const std::vector<std::string>& names) {
    // The folder and name are streamed, so a failure shows which copy differs.
    for (const auto& n : names) EXPECT_EQ(CInstallerTree::Read(folder + n), t.Source(n)) << folder << n;
}

// vl::ListFiles names files only: the tests expect an empty list for folders that hold nothing but
// subfolders.
std::vector<std::string> FilesIn(const std::string& folder) {
    return vl::ListFiles(folder);
}

}  // namespace

// As the table reads, each parameter resets the language (CHS if it contains CHS, else ENG), while
// only a parameter containing a target word changes the target. So {CHS, COREL} ends in ENG,
// {acad, chs} keeps the default COREL with ENG, and only an empty list keeps CHS.
TEST(InstallerArgs, ParametersReadInTurn) {
    const struct {
        std::vector<std::string> params;
        const char* language;
        const char* target;
    } cases[] = {
        {{}, "CHS", "COREL"},
        {{"COREL", "CHS"}, "CHS", "COREL"},
        {{"CHS", "COREL"}, "ENG", "COREL"},
        {{"ZCAD_CHS"}, "CHS", "ZCAD"},
        {{"ACAD"}, "ENG", "ACAD"},
        {{"AI", "ACAD"}, "ENG", "ACAD"},
        {{"MAIL"}, "ENG", "AI"},  // the letters of a target inside a longer word
        {{"ZCAD", "CHSX"}, "CHS", "ZCAD"},
        {{"acad", "chs"}, "ENG", "COREL"},  // case-sensitive
        {{"ACAD_COREL"}, "ENG", "COREL"},   // COREL is tried first
        {{"XACADX"}, "ENG", "ACAD"},
    };
    for (const auto& c : cases) {
        // A fresh app per case, so each case starts from the defaults and not from the previous
        // result.
        CAddinInstallerApp app;
        CMyCommandLineInfo(app).ParseCommandLine(c.params);
        std::string shown;
        for (const auto& p : c.params) shown += p + " ";
        EXPECT_EQ(app.language, c.language) << shown;
        EXPECT_EQ(app.target, c.target) << shown;
    }
}

TEST(InstallerTexts, FailureBoxTexts) {
    EXPECT_EQ(NotInstalledText("ZCAD", "ENG"),
              "You have not installed WZCAD, please install WZCAD and then install the plug-in");
    EXPECT_EQ(NotInstalledText("AI", "CHS"),
              "尚未安装 Adobe Illustrator, 请安装 Adobe Illustrator 后再安装该插件");
    // A target word with no known text gives an empty string.
    EXPECT_EQ(NotInstalledText("OTHER", "CHS"), "");
    EXPECT_EQ(FailureCaption("CHS"), "安装失败");
    EXPECT_EQ(FailureCaption("ENG"), "Installation failed");
    // Fields in order: kind, file, folder.
    const SInstallFailure copy{EInstallFailure::CopyFailed, "acad.lsp", "/opt/acad/"};
    EXPECT_EQ(FailureLine(copy, "ENG"),
              "The add-in file \"acad.lsp\" could not be copied into \"/opt/acad/\"");
    EXPECT_EQ(FailureLine(copy, "CHS"), "无法将插件文件 \"acad.lsp\" 复制到 \"/opt/acad/\"");
    // Every kind has a line in both languages naming its folder.
    for (auto kind :
         {EInstallFailure::MissingSource, EInstallFailure::Mismatch, EInstallFailure::CopyFailed,
          EInstallFailure::NoFolder, EInstallFailure::UnknownVersion, EInstallFailure::UnknownHost})
        for (const char* lang : {"CHS", "ENG"})
            EXPECT_NE(FailureLine({kind, "f.so", "/x/y/"}, lang).find("\"/x/y/\""), std::string::npos)
                << static_cast<int>(kind) << lang;
}

// Each product key with an AcadLocation value receives every file. A key with only another value
// is passed over without a failure.
TEST(InstallAutoCad, EveryProductWithALocationReceivesTheFiles) {
    CInstallerTree t;
    const std::string a = t.Folder("acad/R23"), b = t.Folder("acad/R24");
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R23.0\\ACAD-1001:409", "AcadLocation", a);
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-2001:804", "AcadLocation", b);
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-2002:804", "Other", "x");
    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("ACAD");
    EXPECT_TRUE(r.Succeeded());
    EXPECT_TRUE(r.failures.empty());
    ExpectCopies(t, a, kAutoCadFiles);
    ExpectCopies(t, b, kAutoCadFiles);
}

// The key without any product location is reported as AutoCAD not installed, not as success.
TEST(InstallAutoCad, NoProductLocationIsAFailure) {
    CInstallerTree t;
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-2001:804", "ProductName", "AutoCAD");
    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("ACAD");
    // found is false because no key holds a location, so the text is the not-installed one.
    EXPECT_FALSE(r.found);
    CAddinInstallerApp app{"ENG", "ACAD"};
    EXPECT_EQ(FailureText(r, app),
              "You have not installed AutoCAD, please install AutoCAD and then install the plug-in");
}

TEST(InstallZwcad, LocationWithoutTrailingSeparatorInTheMachinesKeyForm) {
    // The right key form depends on machine64: with it the Wow6432Node form is read, without it
    // the plain form. A location under the other form must be ignored.
    for (bool machine64 : {true, false}) {
        CInstallerTree t;
        const std::string wrong = t.Folder("zw/other"), right = t.Folder("zw/2015");
        const std::string rightKey = machine64 ? "SOFTWARE\\Wow6432Node\\ZWSOFT\\ZWCAD\\2015\\zh-CN"
                                               : "SOFTWARE\\ZWSOFT\\ZWCAD\\2015\\zh-CN";
        const std::string wrongKey = machine64 ? "SOFTWARE\\ZWSOFT\\ZWCAD\\2014\\zh-CN"
                                               : "SOFTWARE\\Wow6432Node\\ZWSOFT\\ZWCAD\\2014\\zh-CN";
        // The location lacks its trailing '/', so the installer must add the separator before the
        // file names.
        vl::profile::WriteString(rightKey, "Location", right.substr(0, right.size() - 1));
        vl::profile::WriteString(wrongKey, "Location", wrong);
        CAddinInstaller installer(t.Env(machine64));
        const SInstallResult r = installer.RunInstall("ZCAD");
        EXPECT_TRUE(r.Succeeded()) << machine64;
        ExpectCopies(t, right, kZwcadFiles);
        EXPECT_TRUE(FilesIn(wrong).empty());
        EXPECT_EQ(FilesIn(t.path() + "zw").size(), 0u);  // nothing beside the folder ("2015acad.lsp")
    }
}

TEST(InstallCorel, ProgramFoldersThatExistAndTheVersionsMacro) {
    CInstallerTree t;
    // Version 16 under the plain key with both program folders; 13 under the other form with only
    // the 32-bit one and no macro file; a destination without its trailing separator.
    const std::string x6 = t.Folder("corel/X6"), x3 = t.Folder("corel/X3");
    t.Folder("corel/X6/Programs");
    t.Folder("corel/X6/Programs64");
    t.Folder("corel/X6/Draw/GMS");
    t.Folder("corel/X3/Programs");
    t.Folder("corel/X3/Draw/GMS");
    vl::profile::WriteString("SOFTWARE\\Corel\\Setup\\CorelDRAW Graphics Suite 16", "Destination", x6);
    vl::profile::WriteString("SOFTWARE\\Wow6432Node\\Corel\\Setup\\CorelDRAW Graphics Suite 13",
                             "Destination", x3.substr(0, x3.size() - 1));
    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("COREL");
    EXPECT_TRUE(r.Succeeded());
    ExpectCopies(t, x6 + "Programs/", kCorelFiles);
    ExpectCopies(t, x6 + "Programs64/", kCorelFiles);
    // Only the macro named for version 16 lands in its GMS folder.
    EXPECT_EQ(FilesIn(x6 + "Draw/GMS/"), std::vector<std::string>{"Vorlenta_CorelX6.gms"});
    ExpectCopies(t, x6 + "Draw/GMS/", {"Vorlenta_CorelX6.gms"});
    ExpectCopies(t, x3 + "Programs/", kCorelFiles);
    // A missing program folder is not created.
    EXPECT_FALSE(vl::FileExists(x3 + "Programs64"));
    // The version 13 install receives no macro file.
    EXPECT_TRUE(FilesIn(x3 + "Draw/GMS/").empty());
}

// An existing destination is not enough: with only version 18's key, found is false.
TEST(InstallCorel, NoVersionFound) {
    CInstallerTree t;
    vl::profile::WriteString("SOFTWARE\\Corel\\Setup\\CorelDRAW Graphics Suite 18", "Destination", t.path());
    CAddinInstaller installer(t.Env());
    EXPECT_FALSE(installer.RunInstall("COREL").found);
}

// What went wrong after the host was found is named file by file, and what could be copied is.
TEST(InstallFailures, AreReportedWithFileAndFolder) {
    CInstallerTree t;
    const std::string acad = t.Folder("acad");
    t.Folder("acad/acad.lsp");  // a folder where a file must go: the copy fails
    // Removing a source file gives MissingSource, reported with the installer's own source folder.
    ASSERT_TRUE(vl::DeleteFile(t.sourceFolder + "acad.dvb"));
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-1:409", "AcadLocation", acad);
    // A relative location and one that does not exist both give NoFolder, with an empty file name
    // and the location as written.
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-2:409", "AcadLocation",
                             "relative/acad");
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-3:409", "AcadLocation",
                             t.path() + "gone");
    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("ACAD");
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.Succeeded());
    const std::vector<SInstallFailure> expected{
        {EInstallFailure::MissingSource, "acad.dvb", t.sourceFolder},
        {EInstallFailure::CopyFailed, "acad.lsp", acad},
        {EInstallFailure::NoFolder, "", "relative/acad"},
        {EInstallFailure::NoFolder, "", t.path() + "gone"},
    };
    // The whole vector is compared, so order matters: the source failure, then the copy failure,
    // then the unusable locations in the order of their keys.
    EXPECT_EQ(r.failures, expected);
    // The other files still reach the folder despite the failures.
    ExpectCopies(t, acad, {"VorlentaPlugin64.so", "VorlentaPlugin32.so", "Vorlenta.bmp"});
    // The relative location is not created against the working folder.
    EXPECT_FALSE(vl::FileExists("relative"));
    EXPECT_EQ(FilesIn(t.path()), std::vector<std::string>{});  // nothing written beside "gone"

    CAddinInstallerApp app{"ENG", "ACAD"};
    const std::string text = FailureText(r, app);
    EXPECT_NE(text.find("\"acad.dvb\" is missing in the installer's folder \"" + t.sourceFolder + "\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"acad.lsp\" could not be copied into \"" + acad + "\""), std::string::npos) << text;
    // Once the host is found, the text names the failures and never says it is not installed.
    EXPECT_EQ(text.find("You have not installed"), std::string::npos);
}

TEST(InstallFailures, ReplacedFilesKeepTheirModeAndNoTemporaryIsLeft) {
    CInstallerTree t;
    const std::string acad = t.Folder("acad");
    vl::WriteFileAtomic(acad + "acad.lsp", std::string("old"));
    ASSERT_EQ(::chmod((acad + "acad.lsp").c_str(), 0640), 0);
    vl::profile::WriteString("SOFTWARE\\Autodesk\\AutoCAD\\R24.0\\ACAD-1:409", "AcadLocation", acad);
    CAddinInstaller installer(t.Env());
    EXPECT_TRUE(installer.RunInstall("ACAD").Succeeded());
    struct stat st {};
    ASSERT_EQ(::stat((acad + "acad.lsp").c_str(), &st), 0);
    // Only the permission bits are compared; the file-type bits are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ExpectCopies(t, acad, kAutoCadFiles);
    EXPECT_EQ(FilesIn(acad).size(), kAutoCadFiles.size());  // no temporary left behind
}

TEST(RunInstallAndReport, ShowsTheBoxInTheChosenLanguage) {
    CInstallerTree t;
    std::vector<std::pair<std::string, std::string>> boxes;
    // Each box is recorded and answered with IDOK, so no real box appears.
    vl::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned) {
        boxes.emplace_back(text, caption);
        return vl::IDOK;
    });
    // With no COREL key yet, the install fails and shows the one box.
    EXPECT_FALSE(RunInstallAndReport({"CHS", "COREL"}, t.Env()));
    EXPECT_FALSE(RunInstallAndReport({"ENG", "NONE"}, t.Env()));  // no host word: nothing, no box
    const std::string x7 = t.Folder("corel/X7");
    t.Folder("corel/X7/Draw/GMS");
    vl::profile::WriteString("SOFTWARE\\Corel\\Setup\\CorelDRAW Graphics Suite 17", "Destination", x7);
    // With the version 17 key and only a GMS folder, the install succeeds and shows no box, so
    // exactly one box is recorded.
    EXPECT_TRUE(RunInstallAndReport({"CHS", "COREL"}, t.Env()));
    // Reset before the ASSERT, which would return early and leave the handler holding a reference
    // to this test's boxes.
    vl::SetMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "尚未安装 CorelDraw, 请安装 CorelDraw 后再安装该插件");
    EXPECT_EQ(boxes[0].second, "安装失败");
    ExpectCopies(t, x7 + "Draw/GMS/", {"Vorlenta_CorelX7.gms"});
}

// --- Illustrator: the folder search ---

TEST(InstallIllustrator, SearchDepthSkipWordsDotsAndLinks) {
    // No profile entry is written: installations are found only by searching the tree.
    CInstallerTree t;
    const std::string program = ElfHeader(true, kMachineX86_64);
    const std::string found = t.Illustrator("opt/Adobe/Suite/Adobe Illustrator CS6", program);
    // Not among Installations() below, because the search does not reach this depth.
    t.Illustrator("opt/Adobe/Suite/Deeper/Adobe Illustrator CC 2014", program);  // four levels
    // Each of these holds a folder the search skips, so none is counted or written to.
    for (const char* skipped :
         {"opt/MicroSoft/Adobe Illustrator CS6", "opt/x/users/Adobe Illustrator CS6",
          "usr/local/Programdata/Adobe Illustrator CS6", "opt/corel CS6", "opt/app360/Adobe Illustrator CS6",
          "opt/tools.d/Adobe Illustrator CS6", "opt/.hidden/Adobe Illustrator CS6"})
        t.Illustrator(skipped, program);
    const std::string elsewhere = t.Illustrator("elsewhere/Adobe Illustrator CS6", program);
    // The search does not follow this link, so the folder it points to receives nothing.
    fs::create_directory_symlink(elsewhere, t.path() + "opt/link CS6");
    t.Folder("usr/local/loop");
    // Two links that form loops; the search must still end.
    fs::create_directory_symlink(t.path() + "usr/local/loop", t.path() + "usr/local/loop/again");
    fs::create_directory_symlink(t.path() + "usr/local", t.path() + "usr/local/loop/up");
    const std::string second = t.Illustrator("usr/local/Adobe Illustrator CC 2015", program);

    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("AI");
    EXPECT_TRUE(r.Succeeded());
    // Only these two, in this order.
    EXPECT_EQ(installer.Installations(), (std::vector<std::string>{found, second}));
    // The plug-in name joins the version word and the program's bitness: CS6 with a 64-bit program
    // gives the file ending CS664.aip, and CC 2015 the one ending CC201564.aip.
    ExpectCopies(t, found + "Plug-ins/Tools/", {"Vorlenta_CS664.aip"});
    // The 64-bit companion is copied under the 32-bit name.
    EXPECT_EQ(CInstallerTree::Read(found + "Support Files/Contents/Windows/VorlentaPlugin32.so"),
              t.Source("VorlentaPlugin64.so"));
    ExpectCopies(t, second + "Plug-ins/Tools/", {"Vorlenta_CC201564.aip"});
    EXPECT_TRUE(FilesIn(elsewhere + "Plug-ins/Tools/").empty());
}

// The program's header class and machine pick the plug-in's 32 or 64 suffix and the companion
// file. A 64-bit program for another machine gives Mismatch, and a missing program file gives
// UnknownHost.
TEST(InstallIllustrator, ProgramClassPicksThePlugInAndTheCompanion) {
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> tools;  // what Plug-ins/Tools receives
        const char* companion;           // copied as VorlentaPlugin32.so; empty: none
        std::vector<SInstallFailure> failures;
    } cases[] = {
        {"elf64 x86-64",
         ElfHeader(true, kMachineX86_64),
         {"Vorlenta_CC201464.aip"},
         "VorlentaPlugin64.so",
         {}},
        {"elf32 i386", ElfHeader(false, kMachineI386), {"Vorlenta_CC201432.aip"}, "VorlentaPlugin32.so", {}},
        {"pe32+ x86-64", PeHeader(true, 0x8664), {"Vorlenta_CC201464.aip"}, "VorlentaPlugin64.so", {}},
        {"elf64 aarch64",
         ElfHeader(true, kMachineAArch64),
         {},
         "",
         {{EInstallFailure::Mismatch, "VorlentaPlugin64.so", ""}}},
        {"no program", "", {}, "", {{EInstallFailure::UnknownHost, "Illustrator.exe", ""}}},
    };
    for (const auto& c : cases) {
        CInstallerTree t;
        const std::string at = t.Illustrator("opt/Adobe/Adobe Illustrator CC 2014", c.program);
        const std::string support = at + "Support Files/Contents/Windows/";
        CAddinInstaller installer(t.Env());
        const SInstallResult r = installer.RunInstall("AI");
        EXPECT_TRUE(r.found) << c.name;
        auto expected = c.failures;
        // The table cannot know the tree's path, so each expected failure's folder is set to the
        // support folder here.
        for (auto& f : expected) f.folder = support;
        EXPECT_EQ(r.failures, expected) << c.name;
        EXPECT_EQ(FilesIn(at + "Plug-ins/Tools/"), c.tools) << c.name;
        ExpectCopies(t, at + "Plug-ins/Tools/", c.tools);
        // An empty companion means nothing may be written under the 32-bit name.
        if (*c.companion)
            EXPECT_EQ(CInstallerTree::Read(support + "VorlentaPlugin32.so"), t.Source(c.companion)) << c.name;
        else
            EXPECT_FALSE(vl::FileExists(support + "VorlentaPlugin32.so")) << c.name;
    }
}

// An installation whose path names none of the versions was counted as found and silently got
// nothing; now it is reported.
TEST(InstallIllustrator, UnmatchedVersionIsReported) {
    CInstallerTree t;
    const std::string at = t.Illustrator("opt/Adobe/Adobe Illustrator 2020", ElfHeader(true, kMachineX86_64));
    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("AI");
    EXPECT_TRUE(r.found);
    // UnknownVersion carries no file name, only the installation's folder.
    EXPECT_EQ(r.failures, (std::vector<SInstallFailure>{{EInstallFailure::UnknownVersion, "", at}}));
    // Nothing is copied for an unmatched version.
    EXPECT_TRUE(FilesIn(at + "Plug-ins/Tools/").empty());
    EXPECT_NE(FailureText(r, {"ENG", "AI"}).find("none of CS6, CC 2014 and CC 2015"), std::string::npos);
}

// Folders of a found installation that are links elsewhere do not make it an installation, so
// nothing is written through them.
TEST(InstallIllustrator, LinkedInstallFoldersAreNotWrittenThrough) {
    CInstallerTree t;
    const std::string outside = t.Folder("outside/Tools");
    const std::string at = t.Folder("opt/Adobe/Adobe Illustrator CS6");
    t.Folder("opt/Adobe/Adobe Illustrator CS6/Support Files/Contents/Windows");
    vl::WriteFileAtomic(at + "Support Files/Contents/Windows/Illustrator.exe",
                        ElfHeader(true, kMachineX86_64));
    t.Folder("opt/Adobe/Adobe Illustrator CS6/Plug-ins");
    // Only the Tools folder is a link, and that alone makes found false.
    fs::create_directory_symlink(outside, at + "Plug-ins/Tools");
    CAddinInstaller installer(t.Env());
    const SInstallResult r = installer.RunInstall("AI");
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(FilesIn(outside).empty());
}
