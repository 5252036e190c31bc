// Saving and crash recovery in the main window over the build's plug-ins: a save as that cannot
// write its file says so and leaves the document as it was (path, title, undo steps, changed
// state); a name in a folder whose name ends in ".vlp" still gets the suffix; documents restored
// after a crash go on as the ones they were (path, title, changed until saved) and their backups
// go once they are saved or let go; "delete all" in the restore offer deletes backup folders of
// our own only, whatever the list file names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>

#include "interfaces/CanvasApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "shell/core/ShellIds.h"
#include "support/MainWindowRig.h"
#include "support/ModalAnswer.h"

using namespace shell;

namespace {

// A 20 x 10 mm rectangle outline.
const char* kSquare =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n40\n20\n30\n11\n60\n21\n30\n"
    "0\nLINE\n8\n0\n10\n60\n20\n30\n11\n60\n21\n40\n"
    "0\nLINE\n8\n0\n10\n60\n20\n40\n11\n40\n21\n40\n"
    "0\nLINE\n8\n0\n10\n40\n20\n40\n11\n40\n21\n30\n"
    "0\nENDSEC\n0\nEOF\n";

// Save as through the ribbon's command, the file dialog answered with path; the file is written
// in the background, so the window's events run until the document is saved or a message came.
void SaveAs(vltest::MainWindowRig& rig, const std::string& path) {
    vltest::ModalAnswer<QFileDialog> answer([path](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
    const size_t boxes = rig.boxes.texts.size();
    rig.frame->RunCommand(ID_FILE_SAVE_AS);
    EXPECT_TRUE(answer.Answered());
    ViewCore* view = rig.frame->ActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->IsModified() || rig.boxes.texts.size() > boxes; },
                                vltest::kEventWaitMs));
}

// The drawing imported into a new document and saved as project, then moved: one undo step
// after the save.
ViewCore* ChangedProject(vltest::MainWindowRig& rig, const std::string& project) {
    const std::string drawing = rig.pf / "square.dxf";
    vl::WriteFileAtomic(drawing, kSquare);
    ViewCore* view = rig.frame->CreateDocument();
    if (!view) return nullptr;
    view->ImportFile(drawing);
    SaveAs(rig, project);
    float by[2] = {5, 0};
    view->Exec(CANVAS_CMD_MOVE_BY, by);
    return view;
}

std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// "AutoBackup.tmp" naming the folders (each entry named "Plate").
std::string BackupList(const std::vector<std::string>& folders) {
    std::string list = "ABUP" + U32(0) + U32(static_cast<uint32_t>(folders.size()));
    for (const std::string& f : folders) list += U32(5) + "Plate" + U32(static_cast<uint32_t>(f.size())) + f;
    return list + "ABUP";
}

std::string CanvasPath(ViewCore* view) {
    char path[260] = {};
    view->Exec(CANVAS_CMD_GET_PATH, path);
    return path;
}

// The main window made and shown.
bool Start(vltest::MainWindowRig& rig) {
    if (!rig.Create()) return false;
    rig.frame->resize(1000, 760);
    rig.frame->show();
    return QTest::qWaitForWindowExposed(rig.frame.get());
}

void FireBackup(ViewCore* view) {
    int id = 1001;
    view->Exec(CANVAS_CMD_ON_TIMER, &id);
}

// The program dies with its documents open: their backup folders and the list stay behind.
void Crash(vltest::MainWindowRig& rig) {
    namespace fs = std::filesystem;
    const fs::path backups = rig.pf / "AutoBackup", kept = rig.pf / "kept";
    // The project files are written on the backup's writer thread: the crash comes once every
    // backup folder holds its project file.
    auto written = [&backups] {
        for (const std::string& f : vl::ListFolders(backups.string())) {
            const auto files = vl::ListFiles((backups / f).string());
            if (std::none_of(files.begin(), files.end(), [](const std::string& n) {
                    return n.size() > 4 && n.compare(n.size() - 4, 4, ".vlp") == 0;
                }))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(written, 10000));
    fs::copy(backups, kept, fs::copy_options::recursive);
    rig.frame.reset();
    fs::remove_all(backups);
    fs::rename(kept, backups);
}

// Starts the restore offer of the new run and answers it with the button of the control id (1
// "open all", 4379 "delete all"). False when no offer was made.
bool AnswerRestoreOffer(vltest::MainWindowRig& rig, int button) {
    vltest::ModalAnswer<QDialog> answer([button](QDialog* dialog) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->property("vlControlId").toInt() == button) b->click();
    });
    rig.app.host->StaticCommand(STATIC_CMD_AUTO_RESTORE, nullptr);
    return answer.Answered();
}

ViewCore* ViewTitled(vltest::MainWindowRig& rig, const std::string& title) {
    for (ViewCore* v : rig.frame->Views())
        if (v->Title() == title) return v;
    return nullptr;
}

// Every file below the folder, by name.
std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file()) names.push_back(e.path().filename().string());
    return names;
}

}  // namespace

TEST(SaveEndToEnd, SaveAsThatCannotWriteSaysSoAndKeepsTheDocument) {
    vltest::MainWindowRig rig;
    ASSERT_TRUE(Start(rig));
    const std::string project = rig.pf / "plate.vlp";
    ViewCore* view = ChangedProject(rig, project);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Title(), "plate.vlp");
    ASSERT_TRUE(view->IsEnabled(CANVAS_CMD_UNDO));
    const auto saved = vl::ReadFileText(project);
    ASSERT_TRUE(saved);

    const std::string plain = rig.pf / "plain.txt";
    vl::WriteFileAtomic(plain, "not a folder");
    const std::string locked = rig.pf / "locked";
    vl::EnsureFolder(locked);
    ::chmod(locked.c_str(), 0555);
    struct Case {
        const char* name;
        std::string target;
        bool skip;
    };
    const Case cases[] = {
        // Permissions do not stop the superuser.
        {"a folder without write permission", locked + "/other.vlp", ::geteuid() == 0},
        {"a path under a regular file", plain + "/other.vlp", false},
    };
    for (const Case& c : cases) {
        if (c.skip) continue;
        SCOPED_TRACE(c.name);
        rig.boxes.texts.clear();
        SaveAs(rig, c.target);
        // The failure names the file and why.
        ASSERT_EQ(rig.boxes.texts.size(), 1u);
        EXPECT_EQ(rig.boxes.texts[0].rfind("保存文件失败！\n" + c.target + "\n", 0), 0u)
            << rig.boxes.texts[0];
        EXPECT_FALSE(vl::FileExists(c.target));
        EXPECT_EQ(view->Title(), "plate.vlp");
        EXPECT_EQ(view->PathName(), project);
        EXPECT_EQ(CanvasPath(view), project);
        EXPECT_TRUE(view->IsEnabled(CANVAS_CMD_UNDO)) << "the undo history is kept";
        EXPECT_TRUE(view->IsModified());
        EXPECT_EQ(vl::ReadFileText(project), saved);
    }
    ::chmod(locked.c_str(), 0755);
}

// ".vlp" is appended unless the name ends with it, whatever the folders are called.
TEST(SaveEndToEnd, SuffixFollowsTheNameNotItsFolders) {
    vltest::MainWindowRig rig;
    ASSERT_TRUE(Start(rig));
    const std::string folder = rig.pf / "jobs.vlp";
    vl::EnsureFolder(folder);
    ViewCore* view = ChangedProject(rig, rig.pf / "plate.vlp");
    ASSERT_NE(view, nullptr);
    SaveAs(rig, folder + "/sign");
    EXPECT_TRUE(vl::FileExists(folder + "/sign.vlp"));
    EXPECT_FALSE(vl::FileExists(folder + "/sign"));
    EXPECT_EQ(view->Title(), "sign.vlp");
    EXPECT_EQ(view->PathName(), folder + "/sign.vlp");
    EXPECT_FALSE(view->IsModified());
    EXPECT_TRUE(rig.boxes.texts.empty()) << (rig.boxes.texts.empty() ? "" : rig.boxes.texts[0]);
}

// After a crash, "open all": the project saved in the user's folder comes back under its own
// path and title, counts as changed, and Ctrl+S writes the user's file (not into the backups,
// not as "plate.vlp.vlp"); a drawing imported into a new document comes back under its name.
// The backups live on until the document is saved or let go, and are not offered again.
TEST(RestoreEndToEnd, RestoredDocumentsGoOnAsTheOnesTheyWere) {
    vltest::MainWindowRig rig;
    ASSERT_TRUE(Start(rig));
    const std::string drawing = rig.pf / "square.dxf";
    vl::WriteFileAtomic(drawing, kSquare);
    ViewCore* imported = rig.frame->OpenDocumentFile(drawing);
    ASSERT_NE(imported, nullptr);
    vl::EnsureFolder(rig.pf / "designs");
    const std::string own = rig.pf / "designs/plate.vlp";
    ViewCore* project = ChangedProject(rig, own);
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->Title(), "plate.vlp");
    const auto ownBefore = vl::ReadFileText(own);
    ASSERT_TRUE(ownBefore);
    FireBackup(imported);
    FireBackup(project);
    Crash(rig);

    ASSERT_TRUE(Start(rig));
    ASSERT_TRUE(AnswerRestoreOffer(rig, 1));
    ViewCore* plate = ViewTitled(rig, "plate.vlp");
    ViewCore* square = ViewTitled(rig, "square.dxf");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(plate->PathName(), own);
    EXPECT_EQ(CanvasPath(plate), own);
    EXPECT_EQ(square->PathName(), "");
    EXPECT_EQ(CanvasPath(square), "");
    for (ViewCore* v : {plate, square}) {
        EXPECT_TRUE(v->IsModified()) << v->Title();
        EXPECT_EQ(v->QueryInt(CANVAS_CMD_GET_COUNT), 1) << v->Title();
    }
    // The two backups are the restored documents' own now: nothing else in the backup folder.
    const std::string backups = rig.pf / "AutoBackup";
    EXPECT_EQ(vl::ListFolders(backups).size(), 2u);
    EXPECT_EQ(vl::ReadFileText(own), ownBefore) << "untouched until saved";

    rig.frame->Activate(plate);
    QApplication::processEvents();
    {
        vltest::ModalAnswer<QFileDialog> noDialog([](QFileDialog* d) { d->reject(); });
        QTest::keyClick(rig.frame->ActiveTavloView()->Surface(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(noDialog.Answered()) << "the document has its path";
    }
    // The file is written in the background.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !plate->IsModified(); }, vltest::kEventWaitMs));
    EXPECT_NE(vl::ReadFileText(own), ownBefore) << "the user's file is written";
    EXPECT_EQ(plate->Title(), "plate.vlp");
    EXPECT_FALSE(plate->IsModified());
    const auto left = FilesBelow(backups);
    // Each document's backup is its folder's one project file: the restored plate's is gone, the
    // square's is kept until let go.
    EXPECT_EQ(std::count(left.begin(), left.end(), "backup.vlp"), 1) << "the restored backup is gone";
    EXPECT_EQ(left.size(), 2u) << "the square's backup and its origin record";

    // Closing asks for the unsaved one only; "No" lets it go, and its backup with it.
    rig.boxes.texts.clear();
    rig.boxes.answer = vl::IDNO;
    EXPECT_TRUE(rig.frame->close());
    EXPECT_EQ(rig.boxes.texts.size(), 1u);
    EXPECT_TRUE(vl::ListFolders(backups).empty());
    rig.frame.reset();
    ASSERT_TRUE(Start(rig));
    EXPECT_FALSE(AnswerRestoreOffer(rig, 1)) << "nothing to offer";
}

// "Delete all" deletes the backup folders of our own and nothing a hostile list points at: a
// folder of the backup form elsewhere, a way out through "..", a link in the backup folder.
TEST(RestoreEndToEnd, DeleteAllKeepsWhatIsNotOurs) {
    namespace fs = std::filesystem;
    vltest::MainWindowRig rig;
    const std::string base = rig.pf / "AutoBackup", designs = rig.pf / "designs";
    const std::string ours = base + "/2026121221000012345", elsewhere = designs + "/2026121221000054321",
                      climbed = designs + "/2026121221000077777", target = designs + "/2026121221000088888",
                      link = base + "/2026121221000088888";
    for (const std::string& f : {ours, elsewhere, climbed, target}) {
        fs::create_directories(f);
        vl::WriteFileAtomic(f + "/Plate.vlp", "x");
    }
    fs::create_directory_symlink(target, link);
    vl::WriteFileAtomic(rig.pf / "AutoBackup.tmp",
                        BackupList({ours, elsewhere, base + "/../designs/2026121221000077777", link}));

    ASSERT_TRUE(Start(rig));
    ASSERT_TRUE(AnswerRestoreOffer(rig, 4379));
    EXPECT_TRUE(rig.frame->Views().empty()) << "nothing opened";
    EXPECT_FALSE(vl::FolderExists(ours));
    for (const std::string& f : {elsewhere, climbed, target})
        EXPECT_TRUE(vl::FileExists(f + "/Plate.vlp")) << f;
}
