// The shell's logic over a recording host: the road of a file, the first run, the language list,
// the close question and the canvas notices.
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "ShellFixture.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"

using namespace shell;

namespace {
// An absent file reads as "<missing>", so an EXPECT_EQ against the expected content prints a
// readable value on failure.
std::string Read(const std::string& path) {
    return vl::ReadFileText(path).value_or("<missing>");
}
}  // namespace

// --- OpenDocumentFile -------------------------------------------------------------------------

struct OpenCase {
    const char* name;
    int views;           // documents open before
    bool activeTouched;  // the active canvas has an undo step
    bool noActive;       // views exist but none is active
    const char* file;
    int expectViews;   // documents afterwards
    int expectCmd;     // OPEN or IMPORT, -1 none
    int expectHandle;  // handle that receives it
};

TEST_F(ShellTest, StartupFilesEachOpenTheirOwnDocument) {
    vltest::MessageBoxRecorder boxes;
    const std::string a = tmp.Write("a.dxf", "x"), b = tmp.Write("b.jpg", "x"), p = tmp.Write("c.vlp", "x");
    const std::string missing = tmp / "missing.dxf";
    // The list holds a drawing, a missing file, a picture, a project and the first drawing again.
    // Three documents come of it, one per distinct existing file. The missing path gives one
    // message naming it, and the repeated drawing gives neither a document nor another load. The
    // return value is the last document made.
    ViewCore* last = OpenStartupFiles(app, docs, {a, missing, b, p, a});
    ASSERT_EQ(docs.views.size(), 3u);
    EXPECT_EQ(last, docs.views.back().get());
    auto opens = host.Of("Exec");
    // Only canvas open and import commands are kept, so creation and naming calls do not count.
    std::erase_if(opens,
                  [](const HostCall& k) { return k.code != CANVAS_CMD_OPEN && k.code != CANVAS_CMD_IMPORT; });
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(opens[0].text, a);
    EXPECT_EQ(opens[1].text, b);
    // The project is loaded with OPEN, and its handle differs from the picture's, so it was not
    // loaded into the previous document.
    EXPECT_EQ(opens[2].code, CANVAS_CMD_OPEN);
    EXPECT_EQ(opens[2].text, p);
    EXPECT_NE(opens[0].handle, opens[1].handle);
    EXPECT_NE(opens[1].handle, opens[2].handle);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(missing), std::string::npos);
    // Nothing that opens: null, so the caller makes an empty document.
    docs.views.clear();
    EXPECT_EQ(OpenStartupFiles(app, docs, {missing}), nullptr);
    EXPECT_TRUE(docs.views.empty());
}

TEST_F(ShellTest, OpenDocumentFileTable) {
    // An untouched canvas has no undo step and no shapes. A project replaces such an active canvas
    // (handle 1, still one document) and is recognised in capitals too, while a touched canvas
    // gets a new document beside it (handle 2). A drawing imports into the active document even
    // when touched, so with two documents it lands in handle 2, the active one. With views but
    // none active, or with a missing file, nothing is loaded and null is returned.
    const OpenCase cases[] = {
        {"project into untouched active", 1, false, false, "a.vlp", 1, CANVAS_CMD_OPEN, 1},
        {"project in capitals", 1, false, false, "B.VLP", 1, CANVAS_CMD_OPEN, 1},
        {"project beside a touched canvas", 1, true, false, "a.vlp", 2, CANVAS_CMD_OPEN, 2},
        {"project with no document", 0, false, false, "a.vlp", 1, CANVAS_CMD_OPEN, 1},
        {"drawing into the active document", 2, true, false, "c.dxf", 2, CANVAS_CMD_IMPORT, 2},
        {"drawing with no document", 0, false, false, "c.dxf", 1, CANVAS_CMD_IMPORT, 1},
        {"drawing without an active view", 1, false, true, "c.dxf", 1, -1, 0},
        {"missing file", 1, false, false, "missing.dxf", 1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docs.views.clear();
        host.calls.clear();
        host.enabled.clear();
        // The fake host numbers canvases from 1 in creation order; resetting created makes the
        // table's handles hold for every case.
        host.created = 0;
        for (int i = 0; i < c.views; ++i) docs.CreateDocument();
        // An enabled undo marks the active canvas as touched.
        if (c.activeTouched) host.Enable(H(docs.active), CANVAS_CMD_UNDO);
        if (c.noActive) docs.active = nullptr;
        // missing.dxf is never written, so that case sees a path that does not exist.
        if (std::string(c.file) != "missing.dxf") tmp.Write(c.file, "x");
        const std::string path = tmp / c.file;

        ViewCore* v = OpenDocumentFile(app, docs, path);

        EXPECT_EQ(static_cast<int>(docs.views.size()), c.expectViews);
        auto opens = host.Of("Exec");
        std::erase_if(opens, [](const HostCall& k) {
            return k.code != CANVAS_CMD_OPEN && k.code != CANVAS_CMD_IMPORT;
        });
        if (c.expectCmd < 0) {
            EXPECT_EQ(v, nullptr);
            EXPECT_TRUE(opens.empty());
            continue;
        }
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_EQ(opens[0].code, c.expectCmd);
        EXPECT_EQ(opens[0].handle, c.expectHandle);
        EXPECT_EQ(opens[0].text, path);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(H(v), c.expectHandle);
    }
}

TEST_F(ShellTest, ProjectAlreadyOpenIsActivatedAndLoadedAgain) {
    tmp.Write("plate.vlp", "x");
    ViewCore* first = OpenDocumentFile(app, docs, tmp / "plate.vlp");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Title(), "plate.vlp");
    // The open puts the project's path at the front of the recent list.
    EXPECT_EQ(app.recent.Paths().front(), tmp / "plate.vlp");
    docs.CreateDocument();
    // With a touched active canvas, a new open would create a document. Getting the first view
    // back therefore shows the already-open project is matched by its path; that view is made
    // active and OPEN is sent to it again.
    host.Enable(H(docs.active), CANVAS_CMD_UNDO);  // the active canvas is touched
    host.calls.clear();

    ViewCore* again = OpenDocumentFile(app, docs, tmp / "plate.vlp");
    EXPECT_EQ(again, first);
    EXPECT_EQ(docs.views.size(), 2u);
    EXPECT_EQ(docs.active, first);
    EXPECT_TRUE(host.Has("Exec", H(first), CANVAS_CMD_OPEN));
}

TEST_F(ShellTest, CanvasWithShapesIsNotUntouched) {
    docs.CreateDocument();
    // One shape on the canvas counts as touched even without an undo step, so the project gets a
    // second document.
    host.intAnswers[{H(docs.active), CANVAS_CMD_GET_COUNT}] = 1;
    tmp.Write("p.vlp", "x");
    OpenDocumentFile(app, docs, tmp / "p.vlp");
    EXPECT_EQ(docs.views.size(), 2u);
}

TEST_F(ShellTest, ImportDialogKeepsTheCaseOfThePath) {
    docs.CreateDocument();
    ViewCore& view = *docs.active;
    host.Enable(H(&view), CANVAS_CMD_UNDO);
    tmp.Write("Plate.DXF", "x");
    tmp.Write("Box.VLP", "x");
    // The paths reach the canvas exactly as chosen, capitals included; the project's document ends
    // active, titled with its file name as given.
    OpenChosenImport(app, docs, view, tmp / "Plate.DXF");
    OpenChosenImport(app, docs, view, tmp / "Box.VLP");
    auto execs = host.Of("Exec");
    std::vector<std::string> texts;
    for (auto& c : execs)
        if (c.code == CANVAS_CMD_IMPORT || c.code == CANVAS_CMD_OPEN) texts.push_back(c.text);
    EXPECT_EQ(texts, (std::vector<std::string>{tmp / "Plate.DXF", tmp / "Box.VLP"}));
    EXPECT_EQ(docs.active->Title(), "Box.VLP");
}

// "All Files" lists every kind the other filters offer (spreadsheets too), each in both cases;
// the names are the language's.
TEST(ImportDialog, AllFilesListsEveryKindTheOtherFiltersOffer) {
    AppState app;
    app.textFile = std::string(VL_SOURCE_DIR) + "/data/Lang/Chs/Main.ini";
    std::vector<std::set<std::string>> groups;
    const std::string filters = ImportDialogFilters(app);
    EXPECT_EQ(filters.rfind("所有文件 (", 0), 0u) << filters;
    EXPECT_NE(filters.find(";;工程文件 (*.vlp *.VLP);;"), std::string::npos) << filters;
    EXPECT_EQ(ProjectDialogFilter(app), "工程文件 (*.vlp *.VLP)");
    // Splits the filter string on ";;" into entries of the form "name (pattern pattern ...)" and
    // collects each entry's patterns; the first entry is the all-files one.
    for (size_t at = 0; at < filters.size();) {
        size_t end = filters.find(";;", at);
        if (end == std::string::npos) end = filters.size();
        const std::string f = filters.substr(at, end - at);
        at = end + 2;
        const size_t open = f.find('('), close = f.find(')');
        ASSERT_TRUE(open != std::string::npos && close != std::string::npos) << f;
        std::set<std::string> patterns;
        std::istringstream words(f.substr(open + 1, close - open - 1));
        for (std::string w; words >> w;) patterns.insert(w);
        groups.push_back(patterns);
    }
    // There are five entries, all files plus four kinds, and every pattern of the other entries
    // must appear in the first.
    ASSERT_EQ(groups.size(), 5u);
    for (size_t g = 1; g < groups.size(); ++g)
        for (const std::string& p : groups[g]) EXPECT_TRUE(groups[0].count(p)) << p;
    for (const char* p : {"*.xls", "*.XLS", "*.xlsx", "*.XLSX", "*.plt", "*.DST"})
        EXPECT_TRUE(groups[0].count(p)) << p;
    // Each pattern has its letters case-swapped one by one, so "*.xls" needs "*.XLS" and a
    // mixed-case pattern would need its exact inverse; dots and stars stay as they are.
    for (const std::string& p : groups[0]) {
        std::string other = p;
        for (char& c : other)
            c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                              : std::tolower(c));
        EXPECT_TRUE(groups[0].count(other)) << p;
    }
}

// --- First run -------------------------------------------------------------------------------

TEST_F(ShellTest, FirstRunCopiesSetupIntoDataOnce) {
    tmp.Write("Setup/setup.ini", "[SETUP]\nINIT=1\n");
    tmp.Write("Setup/lib.ini", "new");
    tmp.Write("Setup/keep.ini", "setup copy");
    tmp.Write("Setup/Param/p.ini", "new p");
    tmp.Write("Setup/Fonts.v2/f.shx", "font");
    tmp.Write("Data/keep.ini", "user copy");
    tmp.Write("Data/Param/p.ini", "old p");

    // The last argument is written into tmpParam.ini as TIME_SYSTEM_TICKCOUNT, and the program
    // path becomes the unnamed value of the Plugin\Default key.
    RunFirstStartSetup(app, "/opt/vorlenta/Vorlenta", 1700000000);

    EXPECT_EQ(app.firstRun, 1);
    EXPECT_TRUE(host.Has("Static", 0, STATIC_CMD_MERGE_SETUP_LIBRARY));
    EXPECT_EQ(Read(tmp / "Data/lib.ini"), "new");
    EXPECT_EQ(Read(tmp / "Data/keep.ini"), "user copy");  // top level: only what Data lacks
    EXPECT_EQ(Read(tmp / "Data/Param/p.ini"), "new p");   // sub-folders: overwritten
    EXPECT_EQ(Read(tmp / "Data/Fonts/f.shx"), "font");    // folder title without extension
    EXPECT_FALSE(vl::FileExists(tmp / "Setup/setup.ini"));
    EXPECT_EQ(vl::ini::GetInt("SETUP", "INIT", -1, tmp / "Data/setup.ini"), 0);
    EXPECT_EQ(vl::ini::GetString("DEVICE_INFO", "TIME_SYSTEM_TICKCOUNT", "", tmp / "Data/tmpParam.ini"),
              "1700000000");
    EXPECT_EQ(vl::profile::GetString("SOFTWARE\\Vorlenta\\Plugin\\Default", "", ""),
              "/opt/vorlenta/Vorlenta");

    // Setup's setup.ini is gone and Data's copy has INIT at 0. The second call therefore finds
    // nothing to do: firstRun is 0, no host call is made, and the edited lib.ini survives.
    host.calls.clear();
    tmp.Write("Data/lib.ini", "edited");
    RunFirstStartSetup(app, "/opt/vorlenta/Vorlenta", 1700000100);
    EXPECT_EQ(app.firstRun, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Read(tmp / "Data/lib.ini"), "edited");
}

TEST_F(ShellTest, AddinRegistrationReplacesAValueNamedDefault) {
    vl::profile::WriteString(kAddinKey, "Default", "stale");
    // A value named "Default" left in the add-in key is deleted, and the path is written instead
    // as the unnamed value of a "Default" subkey; the call returns 1.
    EXPECT_EQ(RegisterForAddins("/x/Vorlenta"), 1);
    EXPECT_FALSE(vl::profile::HasValue(kAddinKey, "Default"));
    EXPECT_EQ(vl::profile::GetString(std::string(kAddinKey) + "\\Default", "", ""), "/x/Vorlenta");
}

TEST_F(ShellTest, RecentFilesAreWrittenAndReadBack) {
    // A stale entry past the end of the list is dropped by the next write.
    WriteProfileString("Recent File List", "File3", "/stale.dxf");
    RecentFiles recent;
    recent.Add("/a b/one.dxf");
    recent.Add("/x\\y/two.dxf");
    // Re-adding moves "/a b/one.dxf" back to the front, so the list reads one, two; spaces and
    // backslashes are kept verbatim.
    recent.Add("/a b/one.dxf");  // an equal entry moves up
    const std::vector<std::string> two = {"/a b/one.dxf", "/x\\y/two.dxf"};
    recent.Flush();
    RecentFiles read;
    read.Load();
    EXPECT_EQ(read.Paths(), two);
    EXPECT_FALSE(vl::profile::HasValue(AppProfileKey("Recent File List"), "File3"));
    // Eleven paths keep the newest ten, newest first.
    std::vector<std::string> newest;
    for (int i = 0; i < 11; ++i) {
        recent.Add("/p" + std::to_string(i) + ".dxf");
        // Each path goes to the front of the expected list, which is then cut to kMax, matching
        // the newest-first order.
        newest.insert(newest.begin(), "/p" + std::to_string(i) + ".dxf");
    }
    newest.resize(RecentFiles::kMax);
    recent.Flush();
    read.Load();
    EXPECT_EQ(read.Paths(), newest);
}

// --- Languages -------------------------------------------------------------------------------

TEST_F(ShellTest, LanguageListTable) {
    const std::string list = tmp / "Lang/Lang.ini";
    struct Case {
        const char* name;
        std::string ini;
        int select;  // -1: none
        int expectCurrent;
        std::string expectDefault;
        std::string expectFolder;  // "" : no current language
    };
    const std::string longFolder(70, 'f');
    const Case cases[] = {
        {"default out of range", "COUNT=3\nDEFAULT=5\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\nLANG2_FOLDER=De\n",
         -1, 0, "0", "Chs"},
        {"negative default", "COUNT=2\nDEFAULT=-1\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\n", -1, 0, "0", "Chs"},
        {"select writes default", "COUNT=3\nDEFAULT=0\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\nLANG2_FOLDER=De\n",
         2, 2, "2", "De"},
        {"select outside", "COUNT=2\nDEFAULT=1\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\n", 7, 1, "1", "En"},
        {"long folder", "COUNT=1\nLANG0_FOLDER=" + longFolder + "\n", -1, 0, "0", std::string(63, 'f')},
        {"empty list", "DEFAULT=0\n", -1, 0, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tmp.Write("Lang/Lang.ini", "[LANG_MGR]\n" + c.ini);
        // Every case rewrites the same Lang.ini; clearing the ini cache makes the load read this
        // case's text.
        vl::ini::ClearCache();
        AppState a;
        a.programFolder = tmp.path();
        a.LoadLanguages();
        if (c.select >= 0) a.SelectLanguage(c.select);
        EXPECT_EQ(a.langs.CurrentIndex(), c.expectCurrent);
        if (c.expectFolder.empty()) {
            EXPECT_EQ(a.langs.Current(), nullptr);
            EXPECT_EQ(a.textFile, "");
            continue;
        }
        EXPECT_EQ(vl::ini::GetString("LANG_MGR", "DEFAULT", "", list), c.expectDefault);
        ASSERT_NE(a.langs.Current(), nullptr);
        EXPECT_EQ(std::string(a.langs.Current()->szFolder), c.expectFolder);
        // programFolder is tmp.path() as it stands, so the expected text file is that string
        // followed directly by "Lang/", the folder and "/Main.ini".
        EXPECT_EQ(a.textFile, tmp.path() + "Lang/" + c.expectFolder + "/Main.ini");
    }
}

TEST_F(ShellTest, LanguageNamesComeFromTheCurrentLanguage) {
    // LANGi_NAMEj is language j's name as written in language i. With DEFAULT=1 current, index 0
    // reads LANG1_NAME0, "Chinese"; after selecting 0, index 1 reads LANG0_NAME1.
    tmp.Write("Lang/Lang.ini",
              "[LANG_MGR]\nCOUNT=2\nDEFAULT=1\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\nLANG0_NAME0=简体中文\n"
              "LANG0_NAME1=英文\nLANG1_NAME0=Chinese\nLANG1_NAME1=English\n");
    app.LoadLanguages();
    EXPECT_EQ(app.langs.GetLangName(0), "Chinese");
    app.SelectLanguage(0);
    EXPECT_EQ(app.langs.GetLangName(1), "英文");
}

TEST(ShippedLanguages, ListAndTextFilesAgree) {
    const std::string data = std::string(VL_SOURCE_DIR) + "/data/Lang/";
    AppState a;
    a.programFolder = std::string(VL_SOURCE_DIR) + "/data/";
    a.langs.Load(data + "Lang.ini");
    // The shipped list has exactly two languages, and each must have its Main.ini.
    ASSERT_EQ(a.langs.Count(), 2);
    std::vector<std::vector<std::string>> keys;
    for (int i = 0; i < a.langs.Count(); ++i) {
        const std::string main = data + a.langs.At(i)->szFolder + "/Main.ini";
        ASSERT_TRUE(vl::FileExists(main)) << main;
        std::vector<std::string> all;
        for (const auto& s : vl::ini::GetSectionNames(main))
            for (const auto& k : vl::ini::GetKeyNames(s, main)) all.push_back(s + "/" + k);
        std::sort(all.begin(), all.end());
        keys.push_back(all);
    }
    // The sorted "section/key" lists are compared whole, so a key present in one language and not
    // the other fails.
    EXPECT_EQ(keys[0], keys[1]);  // every key in both languages
    // These MAINFRAME keys must exist in the shipped text.
    for (const char* k :
         {"CLOSE_TIP", "CONNECT_YES", "CONNECT_YES_USB", "CONNECT_YES_TCP", "CONNECT_NO", "CONNECT_MGR"})
        EXPECT_TRUE(std::find(keys[0].begin(), keys[0].end(), std::string("MAINFRAME/") + k) != keys[0].end())
            << k;
}

// --- Close flow and the document ---------------------------------------------------------------

TEST_F(ShellTest, CloseFlowWithScriptedAnswers) {
    tmp.Write("Lang/Chs/Main.ini", "[MAINFRAME]\nCLOSE_TIP=保存修改?\n");
    app.textFile = tmp / "Lang/Chs/Main.ini";
    docs.CreateDocument();
    docs.CreateDocument();
    docs.CreateDocument();  // untouched: never asked
    docs.views[0]->SetTitle("plate.vlp*");
    // Handle 1 has an undo step and handle 2 a redo step; both count as changed and are asked
    // about in order, while handle 3 never is.
    host.Enable(1, CANVAS_CMD_UNDO);
    host.Enable(2, CANVAS_CMD_REDO);
    const std::string saved = tmp / "saved.vlp";
    bool saveWrites = false;
    // Every save attempt sets the canvas path, but it writes the file and reports saved only when
    // the current step allows; otherwise it reports cancelled. saveWrites is captured by
    // reference, so each step can flip it.
    host.onSave = [&](intptr_t h, int) {
        host.paths[h] = saved;
        if (!saveWrites) return SAVE_RESULT_CANCELLED;
        vl::WriteFileAtomic(saved, "project " + std::to_string(h));
        return SAVE_RESULT_SAVED;
    };

    struct Step {
        const char* name;
        std::vector<int> answers;
        bool saveWrites;
        bool expect;
        size_t boxes;
    };
    // In "No then Cancel" the second document's Cancel stops the close after two questions, and
    // "Yes" with a cancelled save stops after one. A written save followed by No, or No twice,
    // lets everything close after both questions.
    const Step steps[] = {
        {"No then Cancel", {vl::IDNO, vl::IDCANCEL}, false, false, 2},
        {"Yes but the save is cancelled", {vl::IDYES}, false, false, 1},
        {"Yes and the save writes, then No", {vl::IDYES, vl::IDNO}, true, true, 2},
        {"No twice", {vl::IDNO, vl::IDNO}, false, true, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        saveWrites = s.saveWrites;
        // The title, the file and the paths are reset on each step, because a save may rename the
        // document.
        docs.views[0]->SetTitle("plate.vlp*");
        vl::DeleteFile(saved);
        host.paths.clear();
        std::vector<std::string> texts;
        size_t next = 0;
        auto old = vl::SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
            texts.push_back(text);
            // Any answer past the scripted ones is Cancel.
            return next < s.answers.size() ? s.answers[next++] : vl::IDCANCEL;
        });
        EXPECT_EQ(ConfirmCloseAll(docs), s.expect);
        vl::SetMessageBoxHandler(old);
        EXPECT_EQ(texts.size(), s.boxes);
        ASSERT_FALSE(texts.empty());
        // The question is CLOSE_TIP, a newline, and the title without its trailing "*".
        EXPECT_EQ(texts[0], "保存修改?\nplate.vlp");
    }
}

// A change made in the layer panel leaves no undo step; the canvas's mark alone brings the
// question, and such a document is not reused by an open.
TEST_F(ShellTest, LayerPanelChangeAloneAsksBeforeClosing) {
    docs.CreateDocument();
    ViewCore& v = *docs.active;
    int boxes = 0;
    auto old = vl::SetMessageBoxHandler([&](const std::string&, const std::string&, unsigned) {
        ++boxes;
        return vl::IDCANCEL;
    });
    EXPECT_FALSE(v.IsModified());
    EXPECT_TRUE(IsCanvasUntouched(v));
    EXPECT_TRUE(v.ConfirmClose());
    EXPECT_EQ(boxes, 0);
    // The canvas's layer-changed flag alone makes the document modified and not untouched, so
    // closing asks; the Cancel answer makes ConfirmClose return false.
    host.intAnswers[{1, CANVAS_CMD_GET_LAYERS_CHANGED}] = 1;
    EXPECT_TRUE(v.IsModified());
    EXPECT_FALSE(IsCanvasUntouched(v));
    EXPECT_FALSE(v.ConfirmClose());
    EXPECT_EQ(boxes, 1);
    vl::SetMessageBoxHandler(old);
}

// The canvas's answer decides, never the file: a good save over a file whose time stamp did not
// move (coarse stamps) is a save; a failed one into another folder leaves the document as it was.
TEST_F(ShellTest, SaveFollowsTheCanvasAnswerNotTheFile) {
    const std::string old = tmp.Write("old.vlp", "old");
    const std::string other = tmp / "elsewhere/new.vlp";
    struct Case {
        const char* name;
        int result;
        std::string pathAfter;  // the canvas's path once the save returned
        bool saved;
    };
    // Order matters here. app.recent carries over from case to case, and the failing cases check
    // that old is absent, so the case that saves to old comes last.
    const Case cases[] = {
        {"cancelled", SAVE_RESULT_CANCELLED, old, false},
        {"failed", SAVE_RESULT_FAILED, old, false},
        {"saved elsewhere", SAVE_RESULT_SAVED, other, true},
        {"saved, the file's stamp unchanged", SAVE_RESULT_SAVED, old, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        docs.CreateDocument();
        ViewCore& v = *docs.active;
        v.SetPathName(old, false);
        const intptr_t h = H(&v);
        host.paths[h] = old;
        // The callback moves the canvas to the case's path; c is captured by reference and is
        // still the current case when the callback runs.
        host.onSave = [&](intptr_t, int) {
            host.paths[h] = c.pathAfter;
            return c.result;
        };
        const size_t names = host.Of("SetName").size();
        // After a save the view takes its path and title from the canvas, sends one SetName and
        // adds the path to the recent list; otherwise it keeps old and sends nothing.
        EXPECT_EQ(v.SaveDocument(true), c.saved);
        EXPECT_EQ(v.PathName(), c.saved ? c.pathAfter : old);
        EXPECT_EQ(v.Title(), vl::FileNameOf(c.saved ? c.pathAfter : old));
        EXPECT_EQ(host.Of("SetName").size(), names + (c.saved ? 1 : 0));
        const auto& recent = app.recent.Paths();
        EXPECT_EQ(std::count(recent.begin(), recent.end(), c.pathAfter), c.saved ? 1 : 0);
    }
    // In the background the document follows the file once the canvas says it is written.
    docs.CreateDocument();
    ViewCore& v = *docs.active;
    v.SetPathName(old, false);
    const intptr_t h = H(&v);
    host.paths[h] = old;
    // WRITING means the save goes on in the background. SaveDocument returns true, but the path
    // stays old until NOTICE_SAVED makes the view read the canvas's path.
    host.onSave = [&](intptr_t, int) { return SAVE_RESULT_WRITING; };
    EXPECT_TRUE(v.SaveDocument(true, true));
    EXPECT_EQ(v.PathName(), old);
    host.paths[h] = other;
    v.OnCanvasNotify(NOTICE_SAVED, 0);
    EXPECT_EQ(v.PathName(), other);
    EXPECT_EQ(v.Title(), vl::FileNameOf(other));
}

TEST_F(ShellTest, CanvasNotices) {
    docs.CreateDocument();
    ViewCore& v = *docs.active;
    // A new document's title is "Untitled" padded with eight spaces.
    EXPECT_EQ(v.Title(), "Untitled        ");

    char buf[64];
    // Filled with 'x' so that a missing terminator would show in the comparison.
    std::memset(buf, 'x', sizeof buf);
    v.SetTitle("plate.vlp");
    v.OnCanvasNotify(NOTICE_GET_DOC_NAME, reinterpret_cast<LPARAM>(buf));
    // The name is the title without ".vlp".
    EXPECT_STREQ(buf, "plate");

    // A long title never runs past the 64-byte buffer and is cut on a character boundary.
    std::string longTitle;
    for (int i = 0; i < 30; ++i) longTitle += "图";  // 90 bytes
    v.SetTitle(longTitle + ".vlp");
    char guarded[80];
    std::memset(guarded, 'G', sizeof guarded);
    v.OnCanvasNotify(NOTICE_GET_DOC_NAME, reinterpret_cast<LPARAM>(guarded));
    // The 63 bytes are 21 whole three-byte characters, with the terminator at index 63; the 'G'
    // bytes from index 64 on show that nothing was written past 64 bytes.
    EXPECT_EQ(std::strlen(guarded), 63u);
    EXPECT_EQ(std::string(guarded), longTitle.substr(0, 63));
    for (int i = 64; i < 80; ++i) EXPECT_EQ(guarded[i], 'G');

    host.name = "gear";
    // The title is taken from the canvas's name.
    v.OnCanvasNotify(NOTICE_NAME_CHANGED, 0);
    EXPECT_EQ(v.Title(), "gear");

    v.OnDraw();
    v.OnDraw();
    // After two draws, the last two Exec calls are a fit to the canvas width and then a redraw.
    auto execs = host.Of("Exec");
    EXPECT_EQ(execs[execs.size() - 2].code, CANVAS_CMD_FIT_CANVAS_WIDTH);
    EXPECT_EQ(execs.back().code, CANVAS_CMD_REDRAW);
}

TEST_F(ShellTest, ViewWithoutHostCallsNothing) {
    app.host = nullptr;
    {
        // Without a host the view has no canvas handle, still counts in ViewCount, closes without
        // asking and draws nothing; the count drops back once the view is destroyed.
        ViewCore v(app, nullptr, nullptr);
        EXPECT_EQ(v.Handle(), nullptr);
        EXPECT_EQ(ViewCore::ViewCount(), 1);
        EXPECT_TRUE(v.ConfirmClose());
        v.OnDraw();
    }
    EXPECT_EQ(ViewCore::ViewCount(), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ShellTest, ViewCreationPassesTheLanguageAndDestroysItsCanvas) {
    tmp.Write("Lang/Lang.ini", "[LANG_MGR]\nCOUNT=2\nDEFAULT=1\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\n");
    app.LoadLanguages();
    {
        ViewCore v(app, nullptr, nullptr);
        // Creating a canvas records two calls, the second setting the current language's folder,
        // "En" from DEFAULT=1; destroying the view ends with Destroy.
        ASSERT_EQ(host.calls.size(), 2u);
        EXPECT_EQ(host.calls[1].code, CANVAS_CMD_SET_LANGUAGE);
        EXPECT_EQ(host.calls[1].text, "En");
    }
    EXPECT_EQ(host.calls.back().op, "Destroy");
}

// A language switch gives the new default name to documents that still carry the old one, and
// to no other: not to one opened from or saved to a file, nor to one the canvas renamed.
TEST_F(ShellTest, LanguageSwitchRenamesOnlyUntitledDocuments) {
    host.name = "未命名";
    // All three start with the canvas name "未命名"; one then gets a file path.
    ViewCore fresh(app, nullptr, nullptr), saved(app, nullptr, nullptr), renamed(app, nullptr, nullptr);
    for (ViewCore* v : {&fresh, &saved, &renamed}) v->InitNewDocument();
    saved.SetPathName("/tmp/gear.vlp", false);
    host.calls.clear();

    // Only the document whose canvas still has its first name and which has no path is renamed. It
    // gets one SetName to its canvas, and its title is padded like a new document's.
    fresh.RenameUntitled("Untitled");
    ASSERT_EQ(host.Of("SetName").size(), 1u);
    EXPECT_EQ(host.Of("SetName")[0].handle, FakeSheetHost::H(fresh.Handle()));
    EXPECT_EQ(host.Of("SetName")[0].text, "Untitled");
    EXPECT_EQ(fresh.Title(), "Untitled        ");
    saved.RenameUntitled("Untitled");
    EXPECT_EQ(saved.Title(), "gear.vlp");
    // With the canvas now reporting "box", the document keeps its title and no SetName is sent.
    host.name = "box";  // the canvas took another name
    renamed.RenameUntitled("Untitled");
    EXPECT_EQ(renamed.Title(), "未命名        ");
    EXPECT_EQ(host.Of("SetName").size(), 1u);
}
