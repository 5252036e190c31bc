// The auto-backup registry: the list file, the folders, the timer and the restore offer after a
// crash, with the build's JobForge writing the project files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "DocFixture.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/commands/EditDialogs.h"
#include "canvas/fakes/Probe.h"
#include "interfaces/JobForgeApi.h"
#include "platform/Files.h"
#include "support/FakeCanvasUi.h"

namespace {

using canvas::CAutoBackupRegistry;
using canvas::CCanvas;
using canvas::Module;
using canvastest::FakeView;
using canvastest::HostFolder;
using canvastest::RecordingHost;
using canvastest::Rect;

std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string Entry(const std::string& name, const std::string& folder) {
    return U32(static_cast<uint32_t>(name.size())) + name + U32(static_cast<uint32_t>(folder.size())) +
           folder;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

SAutoBackup Settings(int enable, int minutes, const std::string& folder = "") {
    SAutoBackup s{};
    s.bEnable = enable;
    s.nMinutes = minutes;
    std::strncpy(s.szFolder, folder.c_str(), sizeof s.szFolder - 1);
    return s;
}

TEST(AutoBackup, ListFileCases) {
    struct Case {
        const char* name;
        std::string content;
        bool loaded;
        size_t entries;
        bool fileStays;
    };
    const std::string magic = "ABUP";
    const std::string one = Entry("Drawing", "/tmp/b/1");
    std::vector<Case> cases = {
        {"empty list", magic + U32(0) + U32(0) + magic, true, 0, false},
        {"two entries", magic + U32(0) + U32(2) + one + Entry("图纸", "/x/2") + magic, true, 2, false},
        {"bad trailing magic", magic + U32(0) + U32(1) + one + "ABUQ", false, 0, false},
        {"no trailing magic", magic + U32(0) + U32(1) + one, false, 0, false},
        {"foreign leading magic", "ABUX" + U32(0) + U32(0) + magic, false, 0, true},
        {"other version", magic + U32(1) + U32(0) + magic, false, 0, true},
        {"empty file", "", false, 0, true},
        {"name of 64 bytes", magic + U32(0) + U32(1) + Entry(std::string(64, 'n'), "/f") + magic, false, 0,
         false},
        {"name of 63 bytes", magic + U32(0) + U32(1) + Entry(std::string(63, 'n'), "/f") + magic, true, 1,
         false},
        {"folder of 260 bytes", magic + U32(0) + U32(1) + Entry("n", std::string(260, 'f')) + magic, false, 0,
         false},
        {"length past the end", magic + U32(0) + U32(1) + U32(40) + "abc", false, 0, false},
        {"count past the end", magic + U32(0) + U32(1000000) + one + magic, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostFolder folder({});
        const std::string file = folder / "AutoBackup.tmp";
        CAutoBackupRegistry registry(canvas::Module());  // no file yet
        folder.dir_.Write("AutoBackup.tmp", c.content);
        EXPECT_EQ(registry.LoadAutoBackupList(), c.loaded ? TRUE : FALSE);
        EXPECT_EQ(registry.RestoreList().size(), c.entries);
        EXPECT_EQ(vl::FileExists(file), c.fileStays);
        if (std::string(c.name) == "two entries") {
            EXPECT_STREQ(registry.RestoreList()[0]->szName, "Drawing");
            EXPECT_STREQ(registry.RestoreList()[0]->szFolder, "/tmp/b/1");
            EXPECT_STREQ(registry.RestoreList()[1]->szName, "图纸");
            EXPECT_EQ(registry.RestoreList()[1]->pCanvas, nullptr);
        }
        // Written back, the live list reads again (here: empty).
        EXPECT_TRUE(registry.SaveAutoBackupList());
        EXPECT_EQ(*vl::ReadFileText(file), magic + U32(0) + U32(0) + magic);
    }
}

TEST(AutoBackup, DocumentNamesBecomeSafeFileNames) {
    struct Case {
        std::string in, out;
    };
    std::vector<Case> cases = {
        {"Drawing 1", "Drawing 1"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"", "_"},
        {".", "_"},
        {"..", "_"},
        {"..\\..", ".._.."},
        {std::string(70, 'x'), std::string(63, 'x')},
        // 21 characters of three bytes fit 63 bytes; the 22nd is left out whole.
        {Repeat("图", 22), Repeat("图", 21)},
        {"x" + Repeat("图", 21), "x" + Repeat("图", 20)},
    };
    for (const Case& c : cases) EXPECT_EQ(canvas::BackupFileName(c.in), c.out) << c.in;
}

// A started component with JobForge only; backups on every 5 minutes unless a test changes it.
struct BackupSession {
    explicit BackupSession(const std::vector<std::string>& fakes = {}) : folder(fakes, {"JobForge"}) {
        Module().Init(&host, WM_CANVAS_NOTIFY);
        SAutoBackup on = Settings(1, 5);
        canvas::Module().BackupRegistry()->ApplySettings(on);
    }
    ~BackupSession() {
        if (Module().IsStarted()) Module().Exit();
    }
    std::unique_ptr<CCanvas> NewDoc(FakeView& view, const std::string& name) {
        auto doc = std::make_unique<CCanvas>(canvas::Module());
        doc->SetWnd(&view);
        doc->SetName(name);
        doc->ExecCommand(CANVAS_CMD_INIT_AUTO_BACKUP, nullptr);
        return doc;
    }
    // The timer, and the wait for the writer thread's file.
    static void Fire(CCanvas& doc, int id = 1001) {
        doc.ExecCommand(CANVAS_CMD_ON_TIMER, &id);
        canvas::Module().BackupRegistry()->WaitForWrites();
    }
    static void AddShape(CCanvas& doc, float x) {
        ShapeListPtr clone = doc.Document().GetShapes()->Clone();
        clone->Add(ShapePtr(Rect(x, 0, 10, 10)));
        doc.Document().CommitShapeList(std::move(clone), FALSE);
    }
    HostFolder folder;
    RecordingHost host;
};

// A text an open dialog edits stays in the document and is saved with the backup; the folder the
// backup made has the form the restore offer's delete-all accepts.
TEST(AutoBackup, TextEditedInAnOpenDialogIsBackedUp) {
    BackupSession s;
    FakeView v;
    auto d = s.NewDoc(v, "Held");
    BackupSession::AddShape(*d, 0);
    auto* t = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText rec;
    rec.pText = const_cast<char*>("Kept");
    rec.dHeight = 5;
    t->SetText(rec);
    t->Select(TRUE);
    ShapeListPtr clone = d->Document().GetShapes()->Clone();
    clone->Add(ShapePtr(t));
    d->Document().CommitShapeList(std::move(clone), FALSE);
    {
        canvas::CTextModel dialog(d.get());
        ASSERT_TRUE(dialog.Valid());
        BackupSession::Fire(*d);
        EXPECT_EQ(d->Document().GetShapes()->GetCount(), 2);
    }
    const std::string folder = canvas::Module().BackupRegistry()->Live()[0]->szFolder;
    CCanvas reopened(canvas::Module());
    ASSERT_TRUE(reopened.OpenProject(vl::JoinPath(folder, canvas::kBackupProjectFile).c_str()));
    ASSERT_EQ(reopened.Document().GetShapes()->GetCount(), 2);
    EXPECT_EQ(reopened.Document().GetShapes()->GetShape(1)->GetShapeType(), SHAPE_TYPE_TEXT);

    canvas::BackupEntries entries;
    entries.push_back(std::make_unique<canvas::SBackupEntry>(*canvas::Module().BackupRegistry()->Live()[0]));
    EXPECT_EQ(canvas::DeleteRestoreFolders(*canvas::Module().BackupRegistry(), entries), 1);
    EXPECT_FALSE(vl::FolderExists(folder));
}

TEST(AutoBackup, TwoDocumentsInOneSecondGetTwoFoldersAndCloseOnlyTheirOwn) {
    BackupSession s;
    FakeView v1, v2;
    auto d1 = s.NewDoc(v1, "First");
    auto d2 = s.NewDoc(v2, "Second");
    const auto& live = canvas::Module().BackupRegistry()->Live();
    ASSERT_EQ(live.size(), 2u);
    std::string f1 = live[0]->szFolder, f2 = live[1]->szFolder;
    EXPECT_NE(f1, f2);
    EXPECT_EQ(vl::FolderOf(f1), s.folder / "AutoBackup/");  // the empty setting: in the program folder
    EXPECT_TRUE(vl::FolderExists(f1));
    EXPECT_TRUE(vl::FolderExists(f2));
    EXPECT_EQ(v1.timers[1001], 300000u);
    EXPECT_EQ(v2.timers[1001], 300000u);

    BackupSession::AddShape(*d1, 0);
    BackupSession::AddShape(*d2, 0);
    BackupSession::Fire(*d1);
    BackupSession::Fire(*d2);
    EXPECT_TRUE(vl::FileExists(vl::JoinPath(f1, canvas::kBackupProjectFile)));
    EXPECT_TRUE(vl::FileExists(vl::JoinPath(f2, canvas::kBackupProjectFile)));
    std::string list = *vl::ReadFileText(s.folder / "AutoBackup.tmp");
    EXPECT_NE(list.find("First"), std::string::npos);
    EXPECT_NE(list.find("Second"), std::string::npos);

    d1.reset();  // closing the first deletes its folder only
    EXPECT_FALSE(vl::FolderExists(f1));
    EXPECT_TRUE(vl::FileExists(vl::JoinPath(f2, canvas::kBackupProjectFile)));
    ASSERT_EQ(live.size(), 1u);
    BackupSession::AddShape(*d2, 20);  // the next backup (of a change) rewrites the list
    BackupSession::Fire(*d2);
    list = *vl::ReadFileText(s.folder / "AutoBackup.tmp");
    EXPECT_EQ(list.find("First"), std::string::npos);
    EXPECT_NE(list.find("Second"), std::string::npos);
}

TEST(AutoBackup, TimerRulesAndSwitchingOff) {
    BackupSession s;
    SAutoBackup quick = Settings(1, 0, s.folder / "mine/");
    vl::EnsureFolder(s.folder / "mine");
    canvas::Module().BackupRegistry()->ApplySettings(quick);
    FakeView view;
    auto doc = s.NewDoc(view, "Doc");
    EXPECT_EQ(view.timers[1001], 60000u);  // under one minute counts as one
    std::string folder = canvas::Module().BackupRegistry()->Live()[0]->szFolder;
    EXPECT_EQ(vl::FolderOf(folder), s.folder / "mine/");

    BackupSession::AddShape(*doc, 0);
    int other = 1002;
    doc->ExecCommand(CANVAS_CMD_ON_TIMER, &other);
    EXPECT_FALSE(vl::FileExists(s.folder / "AutoBackup.tmp"));
    EXPECT_FALSE(canvas::OnAutoBackupTimer(doc.get(), 1002));
    EXPECT_TRUE(canvas::OnAutoBackupTimer(doc.get(), 1001));
    canvas::Module().BackupRegistry()->WaitForWrites();
    EXPECT_TRUE(vl::FileExists(vl::JoinPath(folder, canvas::kBackupProjectFile)));

    // A renamed document keeps its one file; the list takes the new (safe) name.
    doc->SetName("a/b");
    BackupSession::Fire(*doc);
    EXPECT_EQ(vl::ListFiles(folder).size(), 2u);  // the project file and the origin record
    EXPECT_STREQ(canvas::Module().BackupRegistry()->Live()[0]->szName, "a_b");
    EXPECT_NE(vl::ReadFileText(s.folder / "AutoBackup.tmp")->find("a_b"), std::string::npos);

    // Off: the entry and its folder go, the list is written empty, timers do nothing.
    SAutoBackup off = Settings(0, 5);
    canvas::Module().BackupRegistry()->ApplySettings(off);
    EXPECT_TRUE(canvas::Module().BackupRegistry()->Live().empty());
    EXPECT_FALSE(vl::FolderExists(folder));
    EXPECT_EQ(vl::ReadFileText(s.folder / "AutoBackup.tmp")->size(), 16u);
    EXPECT_FALSE(canvas::OnAutoBackupTimer(doc.get(), 1001));

    // Without a view there is no timer, but the entry is there.
    CCanvas headless(canvas::Module());
    headless.ExecCommand(CANVAS_CMD_INIT_AUTO_BACKUP, nullptr);
    EXPECT_EQ(canvas::Module().BackupRegistry()->Live().size(), 1u);
    EXPECT_EQ(canvas::Module().BackupRegistry()->Live()[0]->bTimerSet, 0);
}

// Only a document changed since it was saved (or made) is backed up, and once per change: a
// saved document keeps no backup, so a crash never brings it back as a changed copy.
TEST(AutoBackup, SavedDocumentsKeepNoBackup) {
    BackupSession s;
    FakeView v;
    auto d = s.NewDoc(v, "Plate");
    const std::string folder = canvas::Module().BackupRegistry()->Live()[0]->szFolder;
    const std::string backup = vl::JoinPath(folder, canvas::kBackupProjectFile);
    BackupSession::Fire(*d);
    EXPECT_FALSE(vl::FileExists(backup)) << "a new untouched document";

    BackupSession::AddShape(*d, 0);
    BackupSession::Fire(*d);
    ASSERT_TRUE(vl::FileExists(backup));
    // Unchanged since that backup: the file is not written again.
    vl::DeleteFile(backup);
    BackupSession::Fire(*d);
    EXPECT_FALSE(vl::FileExists(backup));
    BackupSession::AddShape(*d, 20);
    BackupSession::Fire(*d);
    ASSERT_TRUE(vl::FileExists(backup));

    // Saved: the backup goes at once, and the timer makes none while nothing changes.
    const std::string own = s.folder / "Plate.vlp";
    ASSERT_TRUE(d->SaveProject(own.c_str()));
    EXPECT_FALSE(vl::FileExists(backup));
    BackupSession::Fire(*d);
    EXPECT_FALSE(vl::FileExists(backup));
    EXPECT_FALSE(vl::FileExists(vl::JoinPath(folder, canvas::kBackupOriginFile)));
    // A selection alone is no change from the saved file.
    d->Document().EditShapesInPlace()->Select(TRUE);
    BackupSession::Fire(*d);
    EXPECT_FALSE(vl::FileExists(backup));

    // A change after the save, undone again: back to the saved content, still no backup.
    BackupSession::AddShape(*d, 40);
    BackupSession::Fire(*d);
    EXPECT_TRUE(vl::FileExists(backup));
    d->Document().Undo();
    BackupSession::Fire(*d);
    EXPECT_TRUE(vl::FileExists(backup)) << "undo after a save leaves the document changed";

    // A crash now offers only what changed since the save.
    Module().Exit();
    Module().Init(&s.host, WM_CANVAS_NOTIFY);
    ASSERT_EQ(canvas::Module().BackupRegistry()->RestoreList().size(), 1u);

    // Opened from its file, a document is unchanged until edited.
    CCanvas opened(canvas::Module());
    FakeView v2;
    opened.SetWnd(&v2);
    ASSERT_TRUE(opened.OpenProject(own.c_str()));
    opened.ExecCommand(CANVAS_CMD_INIT_AUTO_BACKUP, nullptr);
    BackupSession::Fire(opened);
    const std::string openedFolder = canvas::Module().BackupRegistry()->Live().back()->szFolder;
    EXPECT_TRUE(vl::ListFiles(openedFolder).empty());
}

// A backup that could not be written (here its folder cannot be written, whoever runs the test:
// a file stands in its place) is not taken for done: every tick tries again, the failure said
// once in the log; once the folder can be written, the next tick backs the document up with no
// change needed. A later failure is said again.
TEST(AutoBackup, AFailedWriteIsTriedAgainAtTheNextTick) {
    BackupSession s({"Log"});
    FakeView v;
    auto d = s.NewDoc(v, "Plate");
    const std::string folder = canvas::Module().BackupRegistry()->Live()[0]->szFolder;
    const std::string backup = vl::JoinPath(folder, canvas::kBackupProjectFile);
    auto unwritable = [&] {
        vl::DeleteFolderTree(folder);
        ASSERT_TRUE(vl::WriteFileAtomic(folder, std::string("in the way")));
    };
    auto writable = [&] {
        vl::DeleteFile(folder);
        ASSERT_TRUE(vl::EnsureFolder(folder));
    };
    auto failuresLogged = [] {
        int n = 0;
        for (const std::string& call : ProbeTake())
            n += call.rfind("Log.Write(", 0) == 0 && call.find("自动备份") != std::string::npos;
        return n;
    };
    BackupSession::AddShape(*d, 0);
    unwritable();
    ProbeTake();
    for (int tick = 0; tick < 3; ++tick) BackupSession::Fire(*d);
    EXPECT_EQ(failuresLogged(), 1);
    writable();
    BackupSession::Fire(*d);
    ASSERT_TRUE(vl::FileExists(backup));
    {
        CCanvas read(canvas::Module());
        ASSERT_TRUE(read.OpenProject(backup.c_str()));
        EXPECT_EQ(read.Document().GetShapes()->GetCount(), 1);
    }
    // Written whole: unchanged since, it is not written again.
    vl::DeleteFile(backup);
    BackupSession::Fire(*d);
    EXPECT_FALSE(vl::FileExists(backup));

    BackupSession::AddShape(*d, 20);
    unwritable();
    BackupSession::Fire(*d);
    EXPECT_EQ(failuresLogged(), 1);
    writable();
    BackupSession::Fire(*d);
    EXPECT_TRUE(vl::FileExists(backup));
    EXPECT_EQ(failuresLogged(), 0);
}

TEST(AutoBackup, CrashAndRestoreEndToEnd) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    BackupSession s;
    FakeView v1, v2;
    auto d1 = s.NewDoc(v1, "Plate.vlp");
    auto d2 = s.NewDoc(v2, "铭牌");
    BackupSession::AddShape(*d1, 0);
    const std::string own = s.folder / "Plate.vlp";
    ASSERT_TRUE(d1->SaveProject(own.c_str()));
    BackupSession::AddShape(*d1, 10);
    BackupSession::AddShape(*d2, 20);
    BackupSession::AddShape(*d2, 40);
    BackupSession::Fire(*d1);
    BackupSession::Fire(*d2);

    // The crash: the component goes without the documents being closed.
    Module().Exit();
    Module().Init(&s.host, WM_CANVAS_NOTIFY);
    ASSERT_EQ(canvas::Module().BackupRegistry()->RestoreList().size(), 2u);
    EXPECT_FALSE(vl::FileExists(s.folder / "AutoBackup.tmp"));  // read once, then gone

    std::vector<std::string> offered;
    ui.autoRestore = [&](canvas::BackupEntries& entries) {
        for (const auto& e : entries) offered.push_back(e->szName);
        return true;
    };
    Module().StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
    EXPECT_EQ(offered, (std::vector<std::string>{"Plate.vlp", "铭牌"}));
    EXPECT_TRUE(s.host.opened.empty());
    ASSERT_EQ(s.host.restored.size(), 2u);
    // Each goes on as the document it was made of: its own path (none for the unsaved one) and
    // name.
    EXPECT_EQ(s.host.restored[0].path, own);
    EXPECT_EQ(s.host.restored[0].name, "Plate.vlp");
    EXPECT_EQ(s.host.restored[1].path, "");
    EXPECT_EQ(s.host.restored[1].name, "铭牌");
    std::vector<CCanvas*> before = {d1.get(), d2.get()};
    for (size_t i = 0; i < 2; ++i) {
        CCanvas reopened(canvas::Module());
        SRestoredDoc doc = s.host.restored[i];
        reopened.ExecCommand(CANVAS_CMD_RESTORE, &doc);
        ASSERT_EQ(doc.result, 1) << doc.backup;
        EXPECT_EQ(reopened.Document().GetPath(), doc.path);
        EXPECT_EQ(reopened.GetName(), doc.name);
        const CShapeList* got = reopened.Document().GetShapes();
        const CShapeList* was = before[i]->Document().GetShapes();
        ASSERT_EQ(got->GetCount(), was->GetCount());
        for (int k = 0; k < got->GetCount(); ++k) {
            EXPECT_FLOAT_EQ(got->GetShape(k)->GetRect(0).X, was->GetShape(k)->GetRect(0).X);
            EXPECT_FLOAT_EQ(got->GetShape(k)->GetRect(0).Width, was->GetShape(k)->GetRect(0).Width);
        }
    }
    // The offer is made once per process.
    offered.clear();
    Module().StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
    EXPECT_TRUE(offered.empty());
}

// An untitled document renamed by a language switch keeps one backup file, is not written again
// while unchanged (whatever its name and however often the timer fires), and comes back after a
// crash under the name it had last.
TEST(AutoBackup, OneBackupFileAcrossALanguageSwitch) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    BackupSession s;
    FakeView v;
    auto d = s.NewDoc(v, "Untitled");
    BackupSession::AddShape(*d, 0);
    BackupSession::Fire(*d);
    const std::string folder = canvas::Module().BackupRegistry()->Live()[0]->szFolder;
    const std::string file = canvas::Module().BackupRegistry()->Live()[0]->ProjectPath();
    ASSERT_TRUE(vl::FileExists(file));
    // Marked: a rewrite would replace the mark.
    ASSERT_TRUE(vl::WriteFileAtomic(file, std::string("mark")));
    for (const char* name : {"未命名", "未命名", "Untitled", "未命名"}) {
        d->SetName(name);
        BackupSession::Fire(*d);
        EXPECT_EQ(*vl::ReadFileText(file), "mark") << "written again as " << name;
        EXPECT_EQ(vl::ListFiles(folder).size(), 2u) << name;  // the project file and the origin record
    }
    BackupSession::AddShape(*d, 20);
    BackupSession::Fire(*d);
    EXPECT_NE(*vl::ReadFileText(file), "mark");
    EXPECT_EQ(vl::ListFiles(folder).size(), 2u);

    Module().Exit();
    Module().Init(&s.host, WM_CANVAS_NOTIFY);
    std::vector<std::string> offered;
    ui.autoRestore = [&](canvas::BackupEntries& entries) {
        for (const auto& e : entries) offered.push_back(e->szName);
        return true;
    };
    Module().StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
    EXPECT_EQ(offered, (std::vector<std::string>{"未命名"}));
    ASSERT_EQ(s.host.restored.size(), 1u);
    EXPECT_EQ(s.host.restored[0].name, "未命名");
    CCanvas back(canvas::Module());
    SRestoredDoc doc = s.host.restored[0];
    back.ExecCommand(CANVAS_CMD_RESTORE, &doc);
    ASSERT_EQ(doc.result, 1);
    EXPECT_EQ(back.Document().GetShapes()->GetCount(), 2);
}

// A folder kept by an earlier run may hold a backup under each name the document had ("Untitled"
// and "未命名" across a language switch): the newest is restored, whichever the list names.
TEST(AutoBackup, TheNewestBackupOfAFolderIsRestored) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    for (const bool listedIsNewer : {true, false}) {
        BackupSession s;
        const std::string folder = s.folder / "AutoBackup/20261214093000123";
        ASSERT_TRUE(vl::EnsureFolder(s.folder / "AutoBackup") && vl::EnsureFolder(folder));
        // One shape in the older file, two in the newer.
        const std::string listed = vl::JoinPath(folder, "Untitled.vlp");
        const std::string other = vl::JoinPath(folder, "未命名.vlp");
        CCanvas d(canvas::Module());
        for (const std::string& path : {listedIsNewer ? other : listed, listedIsNewer ? listed : other}) {
            BackupSession::AddShape(d, 10.0f * d.Document().GetShapes()->GetCount());
            ASSERT_EQ(Module().Plugins().jobForge->SaveProject(path.c_str(), d.Document().GetShapes(),
                                                               d.Document().GetLayers()),
                      0);
        }
        const auto now = std::filesystem::last_write_time(listedIsNewer ? listed : other);
        std::filesystem::last_write_time(listedIsNewer ? other : listed, now - std::chrono::hours(1));
        Module().Exit();
        s.folder.dir_.Write("AutoBackup.tmp", "ABUP" + U32(0) + U32(1) + Entry("Untitled", folder) + "ABUP");
        Module().Init(&s.host, WM_CANVAS_NOTIFY);
        ui.autoRestore = [](canvas::BackupEntries&) { return true; };
        Module().StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
        ASSERT_EQ(s.host.restored.size(), 1u) << listedIsNewer;
        EXPECT_EQ(s.host.restored[0].backup, listedIsNewer ? listed : other);
        CCanvas back(canvas::Module());
        SRestoredDoc doc = s.host.restored[0];
        back.ExecCommand(CANVAS_CMD_RESTORE, &doc);
        ASSERT_EQ(doc.result, 1);
        EXPECT_EQ(back.Document().GetShapes()->GetCount(), 2) << listedIsNewer;
    }
}

TEST(AutoBackup, RestoreOfferSkipsMissingFilesAndDeleteAllOpensNothing) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    HostFolder folder({});
    vltest::TempDir kept;
    kept.Write("Kept.vlp", "x");
    folder.dir_.Write("AutoBackup.tmp", "ABUP" + U32(0) + U32(2) +
                                            Entry("Kept", kept.path().substr(0, kept.path().size() - 1)) +
                                            Entry("Gone", folder / "nowhere") + "ABUP");
    RecordingHost host;
    Module().Init(&host, WM_CANVAS_NOTIFY);
    size_t offered = 0;
    ui.autoRestore = [&](canvas::BackupEntries& entries) {
        offered = entries.size();
        entries.clear();  // "delete all"
        return false;
    };
    Module().StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
    EXPECT_EQ(offered, 1u);
    EXPECT_EQ(host.sends, 0);
    Module().Exit();
}

}  // namespace

namespace {

// Texts whose outlines wait to be built are copied on the user-interface thread (an edit of the
// selection) while the writer thread builds the same outlines to save them: the copy reads the
// placement the build settles under the build lock (ThreadSanitizer, make tsan, sees any race).
TEST(AutoBackup, TextsCopiedWhileTheWriterBuildsThem) {
    BackupSession s;
    FakeView v;
    auto d = s.NewDoc(v, "Texts");
    ShapeListPtr list = NewShapeList();
    std::string content = "Backup";
    for (int i = 0; i < 100; ++i) {
        auto* t = new CShapeText();
        SText record;
        record.pText = content.data();
        std::strcpy(record.szFaceName, "DejaVu Sans");
        record.dHeight = 5;
        t->SetTextAt(record, i % 3);  // placed by its box: the build settles the placement
        t->Offset(i * 10.0, 20.0);
        t->Select(TRUE);
        list->Add(ShapePtr(t));
    }
    d->Document().CommitShapeList(std::move(list), FALSE);
    ASSERT_TRUE(d->Document().GetShapes()->At(0)->IsOutlinePending());
    ASSERT_TRUE(canvas::OnAutoBackupTimer(d.get(), 1001));
    EXPECT_EQ(d->SetSelectionColor(RGB(0, 0, 255)), 1);
    canvas::Module().BackupRegistry()->WaitForWrites();
    // The copies and the saved texts lie where the texts were put.
    CCanvas back(canvas::Module());
    ASSERT_TRUE(back.OpenProject(canvas::Module().BackupRegistry()->Live()[0]->ProjectPath().c_str()));
    ASSERT_EQ(back.Document().GetShapes()->GetCount(), 100);
    for (int i = 0; i < 100; i += 33) {
        const RectF want = d->Document().GetShapes()->At(i)->GetRect(0);
        const RectF got = back.Document().GetShapes()->At(i)->GetRect(0);
        EXPECT_NEAR(got.X, want.X, 1e-3) << i;
        EXPECT_NEAR(got.Y, want.Y, 1e-3) << i;
        EXPECT_EQ(back.Document().GetShapes()->At(i)->GetColor(), 0u);
    }
}

// The timer's snapshot is what the backup holds: edits made while the writer thread saves it (a
// new undo step, a change in place of the current list, the layers) do not reach the file, which
// is byte for byte the project file of the document at the timer.
TEST(AutoBackup, TheBackupHoldsTheDocumentAsItWasAtTheTimer) {
    BackupSession s;
    FakeView v;
    auto d = s.NewDoc(v, "Snap");
    for (int i = 0; i < 50; ++i) BackupSession::AddShape(*d, i * 20.0f);
    d->Document().EditShapesInPlace()->EditShape(3)->Select(TRUE);
    const std::string expected = s.folder / "expected.vlp";
    ASSERT_EQ(Module().Plugins().jobForge->SaveProject(expected.c_str(), d->Document().GetShapes(),
                                                       d->Document().GetLayers()),
              0);

    ASSERT_TRUE(canvas::OnAutoBackupTimer(d.get(), 1001));
    d->NudgeSelection(TRUE, 5, 5);
    d->NudgeSelection(FALSE, 5, 5);
    d->Document().EditShapesInPlace()->Select(TRUE);
    d->SetSelectionColor(RGB(0, 200, 0));
    canvas::Module().BackupRegistry()->WaitForWrites();

    auto backup = vl::ReadFileBytes(canvas::Module().BackupRegistry()->Live()[0]->ProjectPath(), 1u << 24);
    ASSERT_TRUE(backup);
    EXPECT_EQ(*backup, *vl::ReadFileBytes(expected, 1u << 24));
}

}  // namespace
