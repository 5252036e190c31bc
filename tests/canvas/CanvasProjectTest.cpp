// Project files through the document: save and reload keep every shape attribute and every
// layer; failures leave the document and its path as they were and are reported.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <cstring>
#include <new>
#include <thread>

#include "FakeView.h"
#include "HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/dialogs/CanvasUiQt.h"
#include "common/LangText.h"
#include "interfaces/BusyRunnerApi.h"
#include "interfaces/JobForgeApi.h"
#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Notice.h"
#include "platform/image/Image.h"
#include "support/FakeCanvasUi.h"
#include "support/ListNoticeTool.h"
#include "support/ModalAnswer.h"
#include "support/NoticeTargets.h"

namespace {

using canvas::CCanvas;
using canvas::Module;
using canvastest::HostFolder;

struct Session {
    explicit Session(const std::vector<std::string>& reals) : folder({}, reals) {
        Module().Init(&host, WM_CANVAS_NOTIFY);
    }
    ~Session() { Module().Exit(); }
    HostFolder folder;
    vltest::RecordingTarget host;
    canvastest::FakeCanvasUi ui{canvas::Module()};
};

std::vector<uint8_t> Bytes(const CShape* s) {
    vl::ByteWriter w;
    s->Save(w);
    return w.Take();
}

// A document with every kind of shape and attribute the canvas makes, and tuned layers.
void Fill(CCanvas& doc) {
    ShapeListPtr list = doc.Document().GetShapes()->Clone();
    auto* rect = new CShapeVector();
    rect->SetShapeRect(RectF(10, 20, 30, 40));
    rect->SetCornerRadio(3.0);
    rect->SetColor(RGB(255, 0, 0));
    SGuideLine guide;
    guide.nSide = 0;
    guide.bLeadIn = 1;
    guide.dLeadInLen = 2.5;
    guide.bLeadOut = 1;
    guide.dLeadOutLen = 1.25;
    rect->SetGuideLine(guide);
    rect->Lock(TRUE);
    list->Add(ShapePtr(rect));

    auto* ellipse = new CShapeVector();
    ellipse->SetShapeEllipse(RectF(100, 100, 50, 25));
    ellipse->SetVectorType(VECTOR_TYPE_ELLIPSE);
    ellipse->SetColor(RGB(0, 0, 255));
    list->Add(ShapePtr(ellipse));

    auto* open = new CShapeVector();
    open->GetPath()->AddLine(PointF(0, 0), PointF(5, 7));
    open->GetPath()->AddBezier(PointF(5, 7), PointF(6, 9), PointF(8, 9), PointF(9, 7));
    open->SetColor(RGB(0, 128, 0));
    list->Add(ShapePtr(open));

    auto* group = new CShapeGroup();
    auto* a = new CShapeVector();
    a->SetShapeRect(RectF(200, 200, 10, 10));
    a->SetColor(RGB(0, 128, 0));
    auto* b = new CShapeVector();
    b->SetShapeEllipse(RectF(220, 200, 10, 10));
    b->SetColor(RGB(255, 0, 0));
    group->GetShapeList()->Add(ShapePtr(a));
    group->GetShapeList()->Add(ShapePtr(b));
    group->ResetPath();
    list->Add(ShapePtr(group));

    auto* text = new CShapeText();
    SText t;
    std::string content = "激光 Laser";
    t.pText = content.data();
    std::strcpy(t.szFaceName, "DejaVu Sans");
    t.bBold = 1;
    t.dHeight = 12.5;
    text->SetText(t);
    text->Offset(300, 50);
    text->SetColor(RGB(0, 0, 255));
    list->Add(ShapePtr(text));
    auto* picture = new vl::Image(4, 3, 24);
    picture->SetPixelColor(1, 2, vl::ImageColor::FromColorRef(RGB(10, 200, 30)));
    auto* image = new CShapeImage();
    image->SetImage(picture, RectF(400, 10, 8, 6), "dot.png");
    image->SetColor(0x010101);
    image->Rotate(30.0, PointF(404, 13));
    list->Add(ShapePtr(image));
    doc.Document().CommitShapeList(std::move(list), FALSE);

    SLayerParam* red = doc.Document().GetLayers()->FindByColor(RGB(255, 0, 0));
    red->cut.CUT_SPEED = 42.5;
    red->cut.laser[0].POWER_MAX = 61.0;
    red->OUTPUT = 0;
    SLayerParam* blue = doc.Document().GetLayers()->FindByColor(RGB(0, 0, 255));
    blue->WORK_TYPE = EWORK_SWP_SHALLOW;
    blue->sweep.SWEEP_DPI = 9;
    doc.Document().GetLayers()->MoveLayer(0, 2);
}

// One more rectangle as one undo step.
void CommitAnother(CCanvas& doc) {
    ShapeListPtr list = doc.Document().GetShapes()->Clone();
    auto* rect = new CShapeVector();
    rect->SetShapeRect(RectF(300, 300, 5, 5));
    list->Add(ShapePtr(rect));
    doc.Document().CommitShapeList(std::move(list), FALSE);
}

TEST(CanvasProject, SaveAndReloadKeepEveryShapeAttributeAndLayer) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 6);
    ASSERT_GT(doc.Document().GetShapes()->GetShape(4)->GetPath()->GetPointCount(),
              2);  // the text has an outline
    std::string path = session.folder / "drawing.vlp";
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    EXPECT_EQ(doc.Document().GetPath(), path);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 1);
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));

    CCanvas copy(canvas::Module());
    ASSERT_TRUE(copy.OpenProject(path.c_str()));
    EXPECT_EQ(copy.Document().GetPath(), path);
    EXPECT_EQ(Module().GetActiveCanvas(), &copy);
    ASSERT_EQ(copy.Document().GetShapes()->GetCount(), doc.Document().GetShapes()->GetCount());
    for (int i = 0; i < doc.Document().GetShapes()->GetCount(); ++i) {
        CShape* a = doc.Document().EditShapesInPlace()->EditShape(i);
        a->Select(FALSE);  // an opened project starts without a selection
        const CShape* b = copy.Document().GetShapes()->GetShape(i);
        EXPECT_EQ(a->GetShapeType(), b->GetShapeType()) << i;
        EXPECT_EQ(Bytes(a), Bytes(b)) << "shape " << i;
    }
    EXPECT_TRUE(copy.Document().GetShapes()->GetShape(0)->IsLock());
    EXPECT_EQ(copy.Document().GetShapes()->GetShape(0)->GetGuideLine().dLeadOutLen, 1.25);
    ASSERT_EQ(copy.Document().GetLayers()->GetCount(), doc.Document().GetLayers()->GetCount());
    for (int i = 0; i < doc.Document().GetLayers()->GetCount(); ++i) {
        SLayerParam* a = doc.Document().GetLayers()->GetAt(i);
        SLayerParam* b = copy.Document().GetLayers()->GetAt(i);
        EXPECT_EQ(a->COLOR, b->COLOR) << i;
        EXPECT_EQ(a->OUTPUT, b->OUTPUT) << i;
        EXPECT_EQ(a->WORK_TYPE, b->WORK_TYPE) << i;
        EXPECT_EQ(a->cut.CUT_SPEED, b->cut.CUT_SPEED) << i;
        EXPECT_EQ(a->cut.laser[0].POWER_MAX, b->cut.laser[0].POWER_MAX) << i;
        EXPECT_EQ(a->sweep.SWEEP_DPI, b->sweep.SWEEP_DPI) << i;
    }
}

TEST(CanvasProject, FailedLoadsLeaveTheDocumentAlone) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    std::string good = session.folder / "good.vlp";
    ASSERT_TRUE(doc.SaveProject(good.c_str()));
    auto bytes = vl::ReadFileBytes(good);
    ASSERT_TRUE(bytes);
    std::vector<uint8_t> cut(bytes->begin(), bytes->begin() + bytes->size() / 2);
    std::string damaged = session.folder / "damaged.vlp";
    vl::WriteFileAtomic(damaged, cut);
    std::string foreign = session.folder / "foreign.vlp";
    vl::WriteFileAtomic(foreign, std::string("not a project at all"));
    std::vector<uint8_t> tail = *bytes;
    tail.push_back(0);
    std::string trailing = session.folder / "trailing.vlp";
    vl::WriteFileAtomic(trailing, tail);
    // A layer block one byte longer than its chunk: the chunk reads well, the block is damaged.
    std::vector<uint8_t> block = *bytes;
    uint32_t shapeBytes = 0, layerBytes = 0;
    std::memcpy(&shapeBytes, block.data() + 8, 4);
    const size_t layerAt = 12 + size_t(shapeBytes);
    std::memcpy(&layerBytes, block.data() + layerAt, 4);
    ASSERT_GT(layerBytes, 0u);
    ++layerBytes;
    std::memcpy(block.data() + layerAt, &layerBytes, 4);
    block.push_back(0);
    std::string chunkTail = session.folder / "chunk-tail.vlp";
    vl::WriteFileAtomic(chunkTail, block);

    CCanvas target(canvas::Module());
    ShapeListPtr list = target.Document().GetShapes()->Clone();
    auto* keep = new CShapeVector();
    keep->SetShapeRect(RectF(1, 1, 2, 2));
    list->Add(ShapePtr(keep));
    target.Document().CommitShapeList(std::move(list), FALSE);
    std::string own = session.folder / "own.vlp";
    ASSERT_TRUE(target.SaveProject(own.c_str()));
    const int layers = target.Document().GetLayers()->GetCount();
    for (const std::string& p : {damaged, foreign, trailing, chunkTail, session.folder / "missing.vlp"}) {
        EXPECT_FALSE(target.OpenProject(p.c_str())) << p;
        EXPECT_EQ(target.Document().GetShapes()->GetCount(), 1) << p;
        EXPECT_EQ(target.Document().GetLayers()->GetCount(), layers) << p;
        EXPECT_EQ(target.Document().GetPath(), own) << p;
    }
    EXPECT_FALSE(target.OpenProject(nullptr));
}

// A save that fails keeps the old path (the document is not in the file it would name) and says
// so; a name without the extension gets ".vlp".
// Opening replaces every shape the current tool may hold: the tool is told once the opened shapes
// and their counts are in place; a failed open changes nothing and tells nothing.
TEST(CanvasProject, OpeningTellsTheCurrentTool) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    std::string path = session.folder / "told.vlp";
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    CCanvas copy(canvas::Module());
    auto owned = std::make_unique<vltest::CListNoticeTool>();
    vltest::CListNoticeTool* tool = owned.get();
    copy.SetTool(std::move(owned));
    EXPECT_FALSE(copy.OpenProject((session.folder / "absent.vlp").c_str()));
    EXPECT_TRUE(tool->notices.empty());
    ASSERT_TRUE(copy.OpenProject(path.c_str()));
    ASSERT_EQ(tool->notices.size(), 1u);
    EXPECT_EQ(tool->notices[0].list, copy.Document().GetShapes());
    EXPECT_EQ(tool->notices[0].total, doc.Document().GetShapes()->GetCount());
    EXPECT_EQ(tool->notices[0].selected, 0);
}

// A project opened into a document whose view was shown and zoomed starts fitted to the canvas
// width, as a new document does at its first paint.
TEST(CanvasProject, OpeningFitsTheViewToTheCanvasWidth) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    std::string path = session.folder / "fit.vlp";
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    canvastest::FakeView freshView(1240, 720), usedView(1240, 720);
    CCanvas fresh(canvas::Module());
    fresh.SetWnd(&freshView);
    fresh.ExecCommand(CANVAS_CMD_FIT_CANVAS_WIDTH, nullptr);
    CCanvas used(canvas::Module());
    used.SetWnd(&usedView);
    used.ExecCommand(CANVAS_CMD_FIT_CANVAS_WIDTH, nullptr);
    used.ExecCommand(CANVAS_CMD_ZOOM_IN, nullptr);
    used.ExecCommand(CANVAS_CMD_ZOOM_IN, nullptr);
    used.Viewport().SetScrollX(used.Viewport().GetViewState().scrollX + 300);
    ASSERT_NE(used.Viewport().GetZoom(), fresh.Viewport().GetZoom());
    ASSERT_TRUE(used.OpenProject(path.c_str()));
    EXPECT_DOUBLE_EQ(used.Viewport().GetZoom(), fresh.Viewport().GetZoom());
    auto a = used.Viewport().GetPageRect(), b = fresh.Viewport().GetPageRect();
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height}),
              std::vector<int>({b.x, b.y, b.width, b.height}));
}

TEST(CanvasProject, SaveAsNamesAndFailures) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    std::string chosen = session.folder / "plain";
    std::string proposed;
    session.ui.saveProjectAs = [&](std::string& p) {
        proposed = p;
        p = chosen;
        return true;
    };
    // A drawing never saved is proposed under its own name, in the folder projects went to last.
    canvas::RememberProjectFolder(session.folder / "earlier.vlp");
    doc.SetName("铭牌 2");
    int result = -1;
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
    EXPECT_EQ(result, SAVE_RESULT_SAVED);
    EXPECT_EQ(proposed, session.folder / "铭牌 2.vlp");
    EXPECT_EQ(doc.Document().GetPath(), chosen + ".vlp");
    EXPECT_TRUE(vl::FileExists(chosen + ".vlp"));
    // The suffix counts at the end of the name only; any case there will do.
    chosen = session.folder / "my.vlp.backup";
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, nullptr);
    EXPECT_EQ(doc.Document().GetPath(), chosen + ".vlp");
    chosen = session.folder / "LOUD.VLP";
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, nullptr);
    EXPECT_EQ(doc.Document().GetPath(), chosen);

    session.folder.boxes.texts.clear();
    std::string before = doc.Document().GetPath();
    chosen = session.folder / "no/such/folder/x.vlp";
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
    EXPECT_EQ(result, SAVE_RESULT_FAILED);
    EXPECT_EQ(doc.Document().GetPath(), before);
    ASSERT_EQ(session.folder.boxes.texts.size(), 1u);
    // The failure names the file and why, with the error sign.
    EXPECT_EQ(session.folder.boxes.texts[0], "保存文件失败！\n" + chosen + "\n文件夹不存在。");
    EXPECT_EQ(session.folder.boxes.flags.back() & 0xF0u, static_cast<unsigned>(vl::MB_ICONERROR));

    // Cancel changes nothing; CANVAS_CMD_SAVE of a document whose file exists saves in place.
    session.ui.saveProjectAs = [](std::string&) { return false; };
    CCanvas fresh(canvas::Module());
    fresh.ExecCommand(CANVAS_CMD_SAVE, &result);
    EXPECT_EQ(result, SAVE_RESULT_CANCELLED);
    EXPECT_EQ(fresh.Document().GetPath(), "");
    vl::DeleteFile(before);
    doc.ExecCommand(CANVAS_CMD_SAVE, nullptr);  // file gone: acts as save-as, which is cancelled
    EXPECT_FALSE(vl::FileExists(before));
    session.ui.saveProjectAs = nullptr;
    ASSERT_TRUE(doc.SaveProject(before.c_str()));
    doc.ExecCommand(CANVAS_CMD_SAVE, &result);
    EXPECT_EQ(result, SAVE_RESULT_SAVED);
    EXPECT_TRUE(vl::FileExists(before));
}

// What a save or an export proposes for a drawing without a project file, and why a file could
// not be written.
TEST(CanvasProject, ProposedFilesAndWriteFailureReasons) {
    vltest::TempDir tmp;
    const std::string drawings = tmp.path() + "drawings/";
    vl::EnsureFolder(drawings);
    canvas::RememberProjectFolder(tmp / "last/x.vlp");
    vl::EnsureFolder(tmp / "last");
    struct Case {
        std::string name, from, ext, proposed;
    };
    const Case cases[] = {
        {"part.dxf", drawings + "part.dxf", ".vlp", drawings + "part.vlp"},
        {"Untitled", "", ".vlp", tmp / "last/Untitled.vlp"},
        {"plate.vlp", tmp / "last/plate.vlp", ".plt", tmp / "last/plate.plt"},
        {"a/b:c*", "", ".vlp", tmp / "last/a_b_c_.vlp"},
        {"v1.2 final", "", ".vlp", tmp / "last/v1.2 final.vlp"},
        {"", "", ".dxf", tmp / "last/_.dxf"},
        {"old.svg", tmp / "gone/old.svg", ".vlp", tmp / "last/old.vlp"},  // that folder is gone
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas::ProposedFilePath(c.name, c.from, c.ext), c.proposed) << c.name;

    tmp.Write("ro.vlp", "x");
    ::chmod((tmp / "ro.vlp").c_str(), 0444);
    vl::EnsureFolder(tmp / "locked");
    ::chmod((tmp / "locked").c_str(), 0555);
    const bool root = ::geteuid() == 0;  // root writes anywhere
    EXPECT_STREQ(canvas::WriteFailureReasonKey(tmp / "no/x.vlp"), "SAVE_WHY_NO_FOLDER");
    EXPECT_STREQ(canvas::WriteFailureReasonKey(tmp / "last"), "SAVE_WHY_IS_FOLDER");
    EXPECT_STREQ(canvas::WriteFailureReasonKey(tmp / "ro.vlp"),
                 root ? "SAVE_WHY_WRITE" : "SAVE_WHY_READ_ONLY");
    EXPECT_STREQ(canvas::WriteFailureReasonKey(tmp / "locked/x.vlp"),
                 root ? "SAVE_WHY_WRITE" : "SAVE_WHY_NO_ACCESS");
    EXPECT_STREQ(canvas::WriteFailureReasonKey(tmp / "fine.vlp"), "SAVE_WHY_WRITE");
    ::chmod((tmp / "locked").c_str(), 0755);
}

// Saving writes a snapshot of the document behind the progress window, on its worker: a change
// committed while the file is written is not in the file and leaves the document changed (its
// steps kept). A write that fails says so and leaves the path, every step of the history and
// the layer mark as they were.
TEST(CanvasProject, SaveWritesASnapshotOnTheWorker) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    const std::string first = session.folder / "first.vlp";
    doc.ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    // The document as the save finds it (a clone keeps its shapes when the document's move).
    ShapeListPtr before = doc.Document().GetShapes()->Clone();
    const int steps = doc.Document().GetHistory()->Length();
    float by[2] = {5, 0};
    int task = -1;
    bool writtenByTask = false;
    session.ui.runTask = [&](CBusyRunnerOwner* owner, int t) {
        task = t;
        int rc = 0;
        std::thread worker([&] { rc = owner->Run(t, nullptr); });
        // The user-interface thread goes on meanwhile, and something commits a change.
        doc.ExecCommand(CANVAS_CMD_MOVE_BY, by);
        worker.join();
        writtenByTask = vl::FileExists(first);
        return rc;
    };
    ASSERT_FALSE(vl::FileExists(first));
    int result = -1;
    session.ui.saveProjectAs = [&](std::string& p) {
        p = first;
        return true;
    };
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
    EXPECT_EQ(result, SAVE_RESULT_SAVED);
    EXPECT_EQ(task, BUSY_TASK_SAVE_PROJECT);
    EXPECT_TRUE(writtenByTask);
    EXPECT_EQ(doc.Document().GetPath(), first);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps + 1);
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));
    CCanvas saved(canvas::Module());
    ASSERT_TRUE(saved.OpenProject(first.c_str()));
    ASSERT_EQ(saved.Document().GetShapes()->GetCount(), before->GetCount());
    int movedSince = 0;
    for (int i = 0; i < before->GetCount(); ++i) {
        movedSince += Bytes(before->GetShape(i)) != Bytes(doc.Document().GetShapes()->GetShape(i));
        CShape* was = before->EditShape(i);
        was->Select(FALSE);  // an opened project starts without a selection
        EXPECT_EQ(Bytes(was), Bytes(saved.Document().GetShapes()->GetShape(i))) << "shape " << i;
    }
    EXPECT_GT(movedSince, 0);

    // A save with nothing committed meanwhile leaves one step.
    session.ui.runTask = nullptr;
    ASSERT_TRUE(doc.SaveProject(first.c_str()));
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 1);
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));

    // A failed write.
    doc.ExecCommand(CANVAS_CMD_MOVE_BY, by);
    doc.ExecCommand(CANVAS_CMD_MOVE_BY, by);
    doc.ExecCommand(CANVAS_CMD_UNDO, nullptr);
    doc.Document().SetLayersChanged(true);
    const canvas::CUndoHistory* history = doc.Document().GetHistory();
    std::vector<const CShapeList*> lists;
    for (int i = 0; i < history->Length(); ++i) lists.push_back(history->At(i));
    const int position = history->Position();
    session.folder.boxes.texts.clear();
    session.ui.saveProjectAs = [&](std::string& p) {
        p = session.folder / "no/such/folder/x.vlp";
        return true;
    };
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
    EXPECT_EQ(result, SAVE_RESULT_FAILED);
    ASSERT_EQ(session.folder.boxes.texts.size(), 1u);
    EXPECT_EQ(doc.Document().GetPath(), first);
    EXPECT_TRUE(doc.Document().LayersChangedSinceSave());
    ASSERT_EQ(history->Length(), static_cast<int>(lists.size()));
    for (int i = 0; i < history->Length(); ++i) EXPECT_EQ(history->At(i), lists[i]) << i;
    EXPECT_EQ(history->Position(), position);
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));
    EXPECT_TRUE(doc.IsCommandEnabled(CANVAS_CMD_REDO));
}

// A save whose write throws on the progress window's worker (out of memory) ends as failed: the
// file keeps what it held, the user is told the save failed, and the document stays changed with
// its path and history; the next save goes on.
TEST(CanvasProject, ASaveWhoseWriteThrowsKeepsTheFileAndSaysSo) {
    Session session({"JobForge", "PassBook"});
    session.ui.runTask = [](CBusyRunnerOwner* owner, int t) {
        int rc = 0;
        std::thread worker([&] { rc = owner->Run(t, nullptr); });
        worker.join();
        return rc;
    };
    CCanvas doc(canvas::Module());
    Fill(doc);
    const std::string path = session.folder / "kept.vlp";
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    const auto held = vl::ReadFileBytes(path);
    ASSERT_TRUE(held);
    float by[2] = {5, 0};
    doc.ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    doc.ExecCommand(CANVAS_CMD_MOVE_BY, by);
    ASSERT_TRUE(doc.Document().ChangedSinceSave());
    const int steps = doc.Document().GetHistory()->Length();
    struct COutOfMemoryForge final : CJobForgeApi {
        int LoadProject(const char*, CShapeList*, CPassBookApi*) override { return 1; }
        int SaveProject(const char*, const CShapeList*, CPassBookApi*) override { throw std::bad_alloc(); }
    } outOfMemory;
    CJobForgeApi* forge = canvas::Module().Plugins().jobForge;
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.jobForge = &outOfMemory; });
    session.folder.boxes.texts.clear();
    EXPECT_FALSE(doc.SaveProject(path.c_str()));
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.jobForge = forge; });
    EXPECT_EQ(vl::ReadFileBytes(path), held);
    ASSERT_EQ(session.folder.boxes.texts.size(), 1u);
    EXPECT_EQ(session.folder.boxes.texts[0].rfind(LangText("MSG", "MSG_SAVE_FAILED", "?") + "\n" + path, 0),
              0u)
        << session.folder.boxes.texts[0];
    EXPECT_TRUE(doc.Document().ChangedSinceSave());
    EXPECT_EQ(doc.Document().GetPath(), path);
    EXPECT_EQ(doc.Document().GetHistory()->Length(), steps);
    EXPECT_TRUE(doc.SaveProject(path.c_str()));
    EXPECT_FALSE(doc.Document().ChangedSinceSave());
}

// The window's save goes on in the background: the command answers at once, the document is
// as it was (history, path) until the view's save timer finds the file written. Then the path
// is the file and the view hears so; the history is cleared only when nothing was committed
// meanwhile. A second save meanwhile is made after the first, from the document as it is then;
// a failed write names the file and why and keeps everything; a closing document waits.
TEST(CanvasProject, BackgroundSaveEndsOnTheViewsTimer) {
    Session session({"JobForge", "PassBook"});
    canvastest::FakeView view;
    auto doc = std::make_unique<CCanvas>(canvas::Module());
    doc->SetWnd(&view);
    Fill(*doc);
    const std::string a = session.folder / "a.vlp", b = session.folder / "b.vlp";
    std::string chosen = a;
    session.ui.saveProjectAs = [&](std::string& p) {
        p = chosen;
        return true;
    };
    doc->ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    ShapeListPtr saved = doc->Document().GetShapes()->Clone();
    const canvas::CUndoHistory* history = doc->Document().GetHistory();
    const int steps = history->Length();
    ASSERT_GT(steps, 1);
    auto saveAs = [&] {
        int result = SAVE_RESULT_WRITING;
        doc->ExecCommand(CANVAS_CMD_SAVE_AS, &result);
        return result;
    };
    auto timer = [&] {
        int id = static_cast<int>(canvas::kSaveTimerId);
        doc->ExecCommand(CANVAS_CMD_ON_TIMER, &id);
    };

    // Written while a change is committed: the file has the snapshot, the history stays whole.
    ASSERT_EQ(saveAs(), SAVE_RESULT_WRITING);
    EXPECT_TRUE(doc->Saver().IsSaving());
    EXPECT_TRUE(view.IsTimerRunning(canvas::kSaveTimerId));
    EXPECT_EQ(doc->Document().GetPath(), "");
    float by[2] = {5, 0};
    doc->ExecCommand(CANVAS_CMD_MOVE_BY, by);
    EXPECT_EQ(history->Length(), steps + 1);
    EXPECT_EQ(doc->Saver().Finish(), SAVE_RESULT_SAVED);
    EXPECT_FALSE(view.IsTimerRunning(canvas::kSaveTimerId));
    EXPECT_EQ(doc->Document().GetPath(), a);
    EXPECT_EQ(view.Count(NOTICE_SAVED, false), 1);
    EXPECT_EQ(history->Length(), steps + 1);
    {
        CCanvas read(canvas::Module());
        ASSERT_TRUE(read.OpenProject(a.c_str()));
        ASSERT_EQ(read.Document().GetShapes()->GetCount(), saved->GetCount());
        for (int i = 0; i < saved->GetCount(); ++i) {
            saved->EditShape(i)->Select(FALSE);
            EXPECT_EQ(Bytes(saved->GetShape(i)), Bytes(read.Document().GetShapes()->GetShape(i))) << i;
        }
    }

    // Two saves asked for while the first writes: the last one is made after it; nothing
    // committed meanwhile, so the history ends at one step.
    chosen = b;
    ASSERT_EQ(saveAs(), SAVE_RESULT_WRITING);
    chosen = session.folder / "c.vlp";
    ASSERT_EQ(saveAs(), SAVE_RESULT_WRITING);
    chosen = a;
    ASSERT_EQ(saveAs(), SAVE_RESULT_WRITING);
    EXPECT_EQ(doc->Saver().Finish(), SAVE_RESULT_SAVED);
    EXPECT_EQ(doc->Document().GetPath(), b);
    ASSERT_TRUE(doc->Saver().IsSaving());
    EXPECT_TRUE(view.IsTimerRunning(canvas::kSaveTimerId));
    doc->Saver().WaitForAll();
    EXPECT_EQ(doc->Document().GetPath(), a);
    EXPECT_FALSE(vl::FileExists(session.folder / "c.vlp"));
    EXPECT_EQ(history->Length(), 1);
    EXPECT_EQ(view.Count(NOTICE_SAVED, false), 3);
    // The timer after the end does nothing and stops.
    view.SetTimer(canvas::kSaveTimerId, canvas::kSavePollMs);
    timer();
    EXPECT_FALSE(view.IsTimerRunning(canvas::kSaveTimerId));

    // A failed write.
    doc->ExecCommand(CANVAS_CMD_MOVE_BY, by);
    doc->ExecCommand(CANVAS_CMD_MOVE_BY, by);
    doc->ExecCommand(CANVAS_CMD_UNDO, nullptr);
    doc->Document().SetLayersChanged(true);
    std::vector<const CShapeList*> lists;
    for (int i = 0; i < history->Length(); ++i) lists.push_back(history->At(i));
    const int position = history->Position();
    session.folder.boxes.texts.clear();
    chosen = session.folder / "no/such/folder/x.vlp";
    ASSERT_EQ(saveAs(), SAVE_RESULT_WRITING);
    EXPECT_EQ(doc->Saver().Finish(), SAVE_RESULT_FAILED);
    ASSERT_EQ(session.folder.boxes.texts.size(), 1u);
    EXPECT_EQ(session.folder.boxes.texts[0], "保存文件失败！\n" + chosen + "\n文件夹不存在。");
    EXPECT_EQ(doc->Document().GetPath(), a);
    EXPECT_TRUE(doc->Document().LayersChangedSinceSave());
    ASSERT_EQ(history->Length(), static_cast<int>(lists.size()));
    for (int i = 0; i < history->Length(); ++i) EXPECT_EQ(history->At(i), lists[i]) << i;
    EXPECT_EQ(history->Position(), position);
    EXPECT_EQ(view.Count(NOTICE_SAVED, false), 3);

    // Closing waits for the file.
    chosen = b;
    vl::DeleteFile(b);
    ASSERT_EQ(saveAs(), SAVE_RESULT_WRITING);
    doc.reset();
    EXPECT_TRUE(vl::FileExists(b));
}

// A Save asked for while a Save As is written on the worker, the Save itself on the worker or at
// once: it goes to the file the Save As named, which the document keeps. When the Save As fails,
// the Save writes nothing: the file the user saved away from stays as it was, the document stays
// changed, and the Save As's failure message says that the changes were not saved.
TEST(CanvasProject, ASaveDuringASaveAsGoesToTheFileTheSaveAsNamed) {
    Session session({"JobForge", "PassBook"});
    const std::string a = session.folder / "a.vlp", b = session.folder / "b.vlp";
    const std::string bad = session.folder / "no/such/folder/b.vlp";
    const struct {
        const char* what;
        bool saveSoon;
        bool saveAsFails;
    } cases[] = {
        {"both on the worker", true, false},
        {"the save at once", false, false},
        {"a failing save-as, the save on the worker", true, true},
        {"a failing save-as, the save at once", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vl::DeleteFile(a);
        vl::DeleteFile(b);
        canvastest::FakeView view;
        CCanvas doc(canvas::Module());
        doc.SetWnd(&view);
        Fill(doc);
        std::string chosen = a;
        session.ui.saveProjectAs = [&](std::string& p) {
            p = chosen;
            return true;
        };
        int result = SAVE_RESULT_CANCELLED;
        doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
        ASSERT_EQ(result, SAVE_RESULT_SAVED);
        session.folder.boxes.texts.clear();

        chosen = c.saveAsFails ? bad : b;
        result = SAVE_RESULT_WRITING;
        doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
        ASSERT_EQ(result, SAVE_RESULT_WRITING);
        chosen.clear();  // a second dialog would save nowhere
        doc.ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
        float by[2] = {5, 0};
        doc.ExecCommand(CANVAS_CMD_MOVE_BY, by);
        const float moved = doc.Document().GetShapes()->GetRect(0).X;
        result = c.saveSoon ? SAVE_RESULT_WRITING : SAVE_RESULT_CANCELLED;
        doc.ExecCommand(CANVAS_CMD_SAVE, &result);
        EXPECT_EQ(result, c.saveSoon      ? SAVE_RESULT_WRITING
                          : c.saveAsFails ? SAVE_RESULT_FAILED
                                          : SAVE_RESULT_SAVED);
        doc.Saver().WaitForAll();

        {
            CCanvas read(canvas::Module());
            ASSERT_TRUE(read.OpenProject(a.c_str()));
            EXPECT_NEAR(read.Document().GetShapes()->GetRect(0).X, moved - 5, 1e-4) << "a.vlp as it was";
        }
        EXPECT_EQ(doc.Document().GetPath(), c.saveAsFails ? a : b);
        if (c.saveAsFails) {
            EXPECT_TRUE(doc.Document().ChangedSinceSave()) << "closing still asks";
            EXPECT_EQ(view.Count(NOTICE_SAVED, false), 0);
            EXPECT_FALSE(vl::FileExists(b));
            // One message: the Save As's failure, which says the changes were not saved either.
            ASSERT_EQ(session.folder.boxes.texts.size(), 1u);
            const std::string& text = session.folder.boxes.texts[0];
            EXPECT_EQ(text.rfind("保存文件失败！\n" + bad + "\n", 0), 0u) << text;
            EXPECT_TRUE(text.ends_with("\n所做的更改未保存。")) << text;
            continue;
        }
        EXPECT_FALSE(doc.Document().ChangedSinceSave());
        EXPECT_EQ(view.Count(NOTICE_SAVED, false), 1 + (c.saveSoon ? 1 : 0));
        {
            CCanvas read(canvas::Module());
            ASSERT_TRUE(read.OpenProject(b.c_str()));
            EXPECT_NEAR(read.Document().GetShapes()->GetRect(0).X, moved, 1e-4);
        }
        EXPECT_TRUE(session.folder.boxes.texts.empty());
    }
}

// Arrow keys across a save written on the worker. A held key's repeat that comes while the file
// is written is not in the file: the document stays changed (a close asks to save it). The save
// clears the history, which ends the run of moves the presses made: the next press moves the
// shapes again (it was lost) and changes the document.
TEST(CanvasProject, ArrowKeysAcrossABackgroundSave) {
    Session session({"JobForge", "PassBook"});
    canvastest::FakeView view;
    CCanvas doc(canvas::Module());
    doc.SetWnd(&view);
    Fill(doc);
    const std::string path = session.folder / "held.vlp";
    session.ui.saveProjectAs = [&](std::string& p) {
        p = path;
        return true;
    };
    doc.ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);
    auto nudge = [&](UINT flags) {
        doc.OnKeyDown(39, 1, flags);  // the right arrow
        int id = static_cast<int>(canvas::kNudgeTimerId);
        doc.ExecCommand(CANVAS_CMD_ON_TIMER, &id);
    };
    nudge(0);  // the key goes down: a step of its own
    const RectF pressed = doc.Document().GetShapes()->GetSelectedRect();
    int result = SAVE_RESULT_WRITING;
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
    ASSERT_EQ(result, SAVE_RESULT_WRITING);
    nudge(canvas::kKeyRepeatFlag);  // a repeat while the file is written
    doc.OnKeyUp(39, 1, 0);
    ASSERT_GT(doc.Document().GetShapes()->GetSelectedRect().X, pressed.X + 1e-3);
    EXPECT_EQ(doc.Saver().Finish(), SAVE_RESULT_SAVED);
    EXPECT_EQ(doc.Document().GetPath(), path);
    EXPECT_TRUE(doc.Document().ChangedSinceSave());
    {
        CCanvas read(canvas::Module());
        ASSERT_TRUE(read.OpenProject(path.c_str()));
        EXPECT_NEAR(read.Document().GetShapes()->GetRect(0).X, pressed.X, 1e-4);
    }
    // Saved again with nothing moving, the file has the repeat's place and the document is saved.
    doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
    EXPECT_EQ(doc.Saver().Finish(), SAVE_RESULT_SAVED);
    EXPECT_FALSE(doc.Document().ChangedSinceSave());
    ASSERT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));
    const RectF saved = doc.Document().GetShapes()->GetSelectedRect();
    nudge(0);
    doc.OnKeyUp(39, 1, 0);
    EXPECT_GT(doc.Document().GetShapes()->GetSelectedRect().X, saved.X + 1e-3);
    EXPECT_TRUE(doc.Document().ChangedSinceSave());
}

// The first save of a document that has no file (made new, or imported) is written on the worker
// as a later save is: the name is asked first, and until the file is whole the document is as it
// was (no path, its name, changed, every undo step). A failure names the file and why and leaves
// it so; a success makes the file the document's.
TEST(CanvasProject, UntitledSaveAsWritesOnTheWorkerAndKeepsTheDocumentUntilTheFileIsWhole) {
    Session session({"JobForge", "PassBook"});
    const std::string plain = session.folder / "plain.txt";
    ASSERT_TRUE(vl::WriteFileAtomic(plain, std::string("not a folder")));
    struct Case {
        const char* what;
        std::string chosen;
        int result;
        std::string message;  // after the file's line; empty for a success
    };
    const Case cases[] = {
        {"a folder that does not exist", session.folder / "no/such/folder/x.vlp", SAVE_RESULT_FAILED,
         "文件夹不存在。"},
        {"a path under a regular file", plain + "/x.vlp", SAVE_RESULT_FAILED, ""},
        {"a new file", session.folder / "first.vlp", SAVE_RESULT_SAVED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canvastest::FakeView view;
        CCanvas doc(canvas::Module());
        doc.SetWnd(&view);
        doc.SetName("铭牌 3");
        Fill(doc);
        CommitAnother(doc);
        const canvas::CUndoHistory* history = doc.Document().GetHistory();
        std::vector<const CShapeList*> lists;
        for (int i = 0; i < history->Length(); ++i) lists.push_back(history->At(i));
        ASSERT_GT(lists.size(), 1u);
        const int position = history->Position();
        std::string proposed;
        session.ui.saveProjectAs = [&](std::string& p) {
            proposed = p;
            p = c.chosen;
            return true;
        };
        session.folder.boxes.texts.clear();

        int result = SAVE_RESULT_WRITING;
        doc.ExecCommand(CANVAS_CMD_SAVE_AS, &result);
        EXPECT_EQ(result, SAVE_RESULT_WRITING) << "the window goes on at once";
        EXPECT_EQ(vl::FileNameOf(proposed), "铭牌 3.vlp") << "the name is asked first";
        ASSERT_TRUE(doc.Saver().IsSaving());
        // Being written: the document is as it was.
        EXPECT_EQ(doc.Document().GetPath(), "");
        EXPECT_EQ(doc.GetName(), "铭牌 3");
        EXPECT_TRUE(doc.Document().ChangedSinceSave());
        EXPECT_EQ(history->Length(), static_cast<int>(lists.size()));
        EXPECT_TRUE(session.folder.boxes.texts.empty());

        EXPECT_EQ(doc.Saver().Finish(), c.result);
        EXPECT_EQ(doc.GetName(), "铭牌 3");
        if (c.result == SAVE_RESULT_SAVED) {
            EXPECT_TRUE(session.folder.boxes.texts.empty());
            EXPECT_EQ(doc.Document().GetPath(), c.chosen);
            EXPECT_FALSE(doc.Document().ChangedSinceSave());
            EXPECT_EQ(history->Length(), 1);
            EXPECT_EQ(view.Count(NOTICE_SAVED, false), 1);
            continue;
        }
        ASSERT_EQ(session.folder.boxes.texts.size(), 1u);
        const std::string& text = session.folder.boxes.texts[0];
        EXPECT_EQ(text.rfind("保存文件失败！\n" + c.chosen + "\n", 0), 0u) << text;
        if (!c.message.empty()) {
            EXPECT_EQ(text, "保存文件失败！\n" + c.chosen + "\n" + c.message);
        }
        EXPECT_FALSE(vl::FileExists(c.chosen));
        EXPECT_EQ(doc.Document().GetPath(), "");
        EXPECT_TRUE(doc.Document().ChangedSinceSave());
        ASSERT_EQ(history->Length(), static_cast<int>(lists.size()));
        for (int i = 0; i < history->Length(); ++i) EXPECT_EQ(history->At(i), lists[i]) << i;
        EXPECT_EQ(history->Position(), position);
        EXPECT_EQ(view.Count(NOTICE_SAVED, false), 0);
    }
}

// A change made in the layer panel leaves no undo step: the document keeps a mark of it, which a
// save or an open clears and a failed save or open keeps. Undo and redo leave it alone.
TEST(CanvasProject, LayerPanelChangesMarkTheDocumentUntilSavedOrOpened) {
    Session session({"JobForge", "PassBook"});
    auto changed = [](CCanvas& d) {
        int v = -1;
        d.ExecCommand(CANVAS_CMD_GET_LAYERS_CHANGED, &v);
        return v;
    };
    CCanvas doc(canvas::Module());
    EXPECT_EQ(changed(doc), 0);
    Fill(doc);
    EXPECT_EQ(changed(doc), 0) << "shape edits are told by the history";
    const std::string path = session.folder / "layers.vlp";
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    doc.Document().GetLayers()->GetAt(0)->OUTPUT = 1;
    doc.LayersChanged();
    EXPECT_EQ(changed(doc), 1);
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));
    doc.ExecCommand(CANVAS_CMD_GET_LAYERS_CHANGED, nullptr);  // no buffer: nothing written
    EXPECT_FALSE(doc.SaveProject((session.folder / "no/such/folder/x.vlp").c_str()));
    EXPECT_EQ(changed(doc), 1);
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    EXPECT_EQ(changed(doc), 0);

    doc.LayersChanged();
    EXPECT_FALSE(doc.OpenProject((session.folder / "missing.vlp").c_str()));
    EXPECT_EQ(changed(doc), 1);
    CommitAnother(doc);
    doc.ExecCommand(CANVAS_CMD_UNDO, nullptr);
    EXPECT_EQ(changed(doc), 1);
    ASSERT_TRUE(doc.OpenProject(path.c_str()));
    EXPECT_EQ(changed(doc), 0);
}

// The shell's path buffer holds 260 bytes: a longer path is cut on a character boundary, never
// written past the buffer.
// Save on an untitled document opens the save-as window Canvas.so installs; the project goes to
// the path typed there and opens again with every shape. A cancelled window saves nothing.
TEST(CanvasProject, UntitledDocumentSavedThroughTheSaveAsWindow) {
    Session session({"JobForge", "PassBook"});
    canvas::CQtCanvasUi windows;
    canvas::ICanvasUi* before = Module().SetUi(&windows);
    CCanvas doc(canvas::Module());
    Fill(doc);
    ASSERT_EQ(doc.Document().GetPath(), "");
    const std::string typed = session.folder / "untitled";
    {
        vltest::ModalAnswer<QFileDialog> answer([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_TRUE(dialog->nameFilters().join(";").contains("*.vlp"));
            dialog->selectFile(QString::fromStdString(typed));
            static_cast<QDialog*>(dialog)->accept();
        });
        doc.ExecCommand(CANVAS_CMD_SAVE, nullptr);
        EXPECT_TRUE(answer.Answered());
    }
    ASSERT_EQ(doc.Document().GetPath(), typed + ".vlp");
    EXPECT_FALSE(doc.IsCommandEnabled(CANVAS_CMD_UNDO));

    CCanvas copy(canvas::Module());
    ASSERT_TRUE(copy.OpenProject(doc.Document().GetPath().c_str()));
    ASSERT_EQ(copy.Document().GetShapes()->GetCount(), doc.Document().GetShapes()->GetCount());
    for (int i = 0; i < doc.Document().GetShapes()->GetCount(); ++i) {
        CShape* a = doc.Document().EditShapesInPlace()->EditShape(i);
        a->Select(FALSE);
        EXPECT_EQ(Bytes(a), Bytes(copy.Document().GetShapes()->GetShape(i))) << "shape " << i;
    }

    CCanvas fresh(canvas::Module());
    {
        vltest::ModalAnswer<QFileDialog> answer([](QFileDialog* dialog) { dialog->reject(); });
        fresh.ExecCommand(CANVAS_CMD_SAVE, nullptr);
        EXPECT_TRUE(answer.Answered());
    }
    EXPECT_EQ(fresh.Document().GetPath(), "");
    Module().SetUi(before);
}

TEST(CanvasProject, LongPathsAreCutForTheShellsBuffer) {
    Session session({"JobForge", "PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    std::string folder = session.folder / (std::string(120, 'a') + "/" + std::string(60, 'b') + "/");
    ASSERT_TRUE(vl::EnsureFolderTree(folder));
    ASSERT_LT(folder.size(), 250u);
    // A three-byte character starts at byte 258: it does not fit and goes whole.
    std::string path = folder + std::string(258 - folder.size(), 'c') + "图纸.vlp";
    ASSERT_GT(path.size(), 260u);
    ASSERT_TRUE(doc.SaveProject(path.c_str()));
    char out[262];
    std::memset(out, 0x7F, sizeof out);
    doc.ExecCommand(CANVAS_CMD_GET_PATH, out);
    size_t n = std::strlen(out);
    EXPECT_EQ(n, 258u);
    EXPECT_EQ(std::string(out), path.substr(0, n));
    EXPECT_EQ(out[260], 0x7F);  // nothing past the buffer
    EXPECT_EQ(out[261], 0x7F);
}

TEST(CanvasProject, WithoutJobForgeNothingIsSavedOrOpened) {
    Session session({"PassBook"});
    CCanvas doc(canvas::Module());
    Fill(doc);
    std::string path = session.folder / "x.vlp";
    EXPECT_FALSE(doc.SaveProject(path.c_str()));
    EXPECT_FALSE(vl::FileExists(path));
    EXPECT_EQ(doc.Document().GetPath(), "");
    EXPECT_EQ(doc.Document().GetHistory()->Length(), 2);
    EXPECT_FALSE(doc.OpenProject(path.c_str()));
}

}  // namespace
