// The whole road of a document with the build's own plug-ins: the canvas component loads them
// from the program folder, and a download reaches the simulated controller.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <set>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/JobSeams.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/view/Viewport.h"
#include "canvas/view/CanvasViewWidget.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/LangText.h"
#include "interfaces/BusyRunnerApi.h"
#include "interfaces/DriverApi.h"
#include "interfaces/MachineHubApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/Protocol.h"
#include "outside/motionkit/SimFixture.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "support/CanvasRoad.h"
#include "support/RoadDrawings.h"

using namespace canvas;

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;

CShape* Rectangle(RectF r, COLORREF c) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetShapeRect(r);
    s->SetColor(c);
    return s;
}

CShape* Ellipse(RectF r, COLORREF c) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetShapeEllipse(r);
    s->SetColor(c);
    return s;
}

class JobRoad : public canvastest::RoadFixture {
protected:
    JobRoad() : RoadFixture("Road1") {}
    // A cut rectangle and an engraved (filled) ellipse.
    void Fill(CCanvas& doc) {
        ShapeListPtr list = NewShapeList();
        list->Add(ShapePtr(Rectangle(RectF(10, 10, 40, 30), kRed)));
        list->Add(ShapePtr(Ellipse(RectF(70, 20, 30, 20), kBlue)));
        doc.Document().CommitShapeList(std::move(list), FALSE);
        SLayerParam* engrave = doc.Document().GetLayers()->FindByColor(kBlue);
        ASSERT_NE(engrave, nullptr);
        engrave->WORK_TYPE = EWORK_SWP_SHALLOW;
        ASSERT_NE(doc.Document().GetLayers()->FindByColor(kRed), nullptr);
    }
};

TEST_F(JobRoad, DownloadReachesTheControllerWithPensCutsAndScanRows) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().passBook, nullptr);
    ASSERT_NE(m.Plugins().strokeChain, nullptr);
    ASSERT_NE(m.Plugins().accountDesk, nullptr);
    ASSERT_NE(m.Plugins().algorithm, nullptr);
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    m.Plugins().ctrlBridge->SetNetworkLink("127.0.0.1");
    {
        CCanvas doc(canvas::Module());
        Fill(doc);
        boxes.texts.clear();  // the plug-ins this build lacks
        doc.DownloadDocument();
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_DOWNLOAD_OK", "?"));
    EXPECT_FALSE(vl::FileExists(f.folder() + "Road1.hv"));

    auto docs = f.sim.Documents();
    ASSERT_EQ(docs.size(), 1u);
    std::vector<mk::job::Record> records;
    auto result = mk::job::DecodeAll(docs[0].bytes, &records);
    ASSERT_TRUE(result.ok) << result.error;
    std::set<uint32_t> pens;
    int mode = -1, cuts = 0, scans = 0;
    for (const auto& r : records) {
        if (r.tag == mk::job::kTagPListColor) pens.insert(static_cast<uint32_t>(r.i[1]));
        if (r.tag == mk::job::kTagWorkMode) mode = r.i[0];
        if (r.tag == mk::job::kTagLineTo) (mode == 0 ? cuts : scans) += 1;
    }
    EXPECT_EQ(pens, (std::set<uint32_t>{kRed, kBlue}));
    EXPECT_GE(cuts, 4);    // the rectangle's sides
    EXPECT_GE(scans, 20);  // rows across 20 mm of ellipse
}

// The pens of the job the simulator stored last.
std::set<uint32_t> StoredPens(vltest::SimFixture& f) {
    std::set<uint32_t> pens;
    auto docs = f.sim.Documents();
    EXPECT_EQ(docs.size(), 1u);
    if (docs.empty()) return pens;
    std::vector<mk::job::Record> records;
    auto result = mk::job::DecodeAll(docs.back().bytes, &records);
    EXPECT_TRUE(result.ok) << result.error;
    for (const auto& r : records)
        if (r.tag == mk::job::kTagPListColor) pens.insert(static_cast<uint32_t>(r.i[1]));
    return pens;
}

// A group made with the group command keeps its members' flags; once the group is no longer
// selected, none of them goes to the machine. A selected group sends its members even when their
// flags are clear (as an import leaves them).
TEST_F(JobRoad, SelectionDownloadWithGroupsSendsWhatIsSelectedOnTop) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    m.Plugins().ctrlBridge->SetNetworkLink("127.0.0.1");
    constexpr COLORREF kGreen = 0x00FF00, kYellow = 0x00FFFF, kPink = 0xFF00FF;
    {
        CCanvas doc(canvas::Module());
        ShapeListPtr list = NewShapeList();
        list->Add(ShapePtr(Rectangle(RectF(10, 10, 20, 20), kRed)));
        list->Add(ShapePtr(Rectangle(RectF(40, 10, 20, 20), kBlue)));
        list->Add(ShapePtr(Ellipse(RectF(70, 10, 20, 20), kGreen)));
        list->Add(ShapePtr(Rectangle(RectF(10, 40, 20, 20), kYellow)));
        list->Add(ShapePtr(Ellipse(RectF(40, 40, 20, 20), kPink)));
        doc.Document().CommitShapeList(std::move(list), FALSE);
        auto selectOnly = [&](std::initializer_list<COLORREF> colours) {
            CShapeList* shapes = doc.Document().EditShapesInPlace();
            for (int i = 0; i < shapes->GetCount(); ++i) {
                CShape* s = shapes->EditShape(i);
                s->Select(std::find(colours.begin(), colours.end(), s->GetColor()) != colours.end());
            }
        };
        selectOnly({kYellow, kPink});
        doc.ExecCommand(CANVAS_CMD_GROUP, nullptr);
        selectOnly({kBlue, kGreen});
        doc.ExecCommand(CANVAS_CMD_GROUP, nullptr);
        CShapeList* shapes = doc.Document().EditShapesInPlace();
        ASSERT_EQ(shapes->GetCount(), 3);
        auto* flagged = static_cast<CShapeGroup*>(shapes->EditShape(1));
        auto* bare = static_cast<CShapeGroup*>(shapes->EditShape(2));
        ASSERT_EQ(flagged->GetShapeType(), SHAPE_TYPE_GROUP);
        ASSERT_EQ(bare->GetShapeType(), SHAPE_TYPE_GROUP);
        ASSERT_EQ(flagged->GetShapeList()->GetSelectedCount(0), 2);
        bare->GetShapeList()->Select(FALSE);
        shapes->EditShape(0)->Select(TRUE);
        flagged->Select(FALSE);
        bare->Select(TRUE);
        boxes.texts.clear();
        doc.DownloadSelection();
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_DOWNLOAD_OK", "?"));
    EXPECT_EQ(StoredPens(f), (std::set<uint32_t>{kRed, kBlue, kGreen}));
}

// The calibration figure goes through the canvas's open step: with remembered layers on, the
// black layer goes last, and the job, ordered by layer, cuts the black outline last.
TEST_F(JobRoad, CalibrationCutJobCutsTheBlackLayerLast) {
    ASSERT_TRUE(vl::WriteFileAtomic(f.folder() + "Data/UserParam.ini",
                                    std::string("[USER_PARAM]\nRESTORE_LAYERS=1\n")));
    Module().Exit();
    Module().Init(nullptr, 0);
    ASSERT_NE(Module().Plugins().jobForge, nullptr);
    const std::string project = f.folder() + "figure.vlp", job = f.folder() + "figure.hv";
    {
        CCanvas doc(canvas::Module());
        ShapeListPtr list = NewShapeList();
        list->Add(ShapePtr(Rectangle(RectF(0, 0, 100, 100), 0x000000)));
        list->Add(ShapePtr(Rectangle(RectF(10, 10, 20, 20), kRed)));
        list->Add(ShapePtr(Ellipse(RectF(50, 50, 20, 20), kBlue)));
        doc.Document().CommitShapeList(std::move(list), FALSE);
        CPassBookApi* layers = doc.Document().GetLayers();
        layers->MoveLayer(layers->IndexOf(layers->FindByColor(0x000000)), 0);
        ASSERT_EQ(layers->GetAt(0)->COLOR, 0x000000u);
        ASSERT_TRUE(doc.SaveProject(project.c_str()));
    }
    ASSERT_EQ(MakeCutJob(canvas::Module(), project.c_str(), job.c_str(), 42.0), 0);
    auto bytes = vl::ReadFileBytes(job);
    ASSERT_TRUE(bytes.has_value());
    std::vector<mk::job::Record> records;
    auto result = mk::job::DecodeAll(*bytes, &records);
    ASSERT_TRUE(result.ok) << result.error;
    std::map<int, uint32_t> colourOfPen;
    std::vector<uint32_t> cutOrder;
    for (const auto& r : records) {
        if (r.tag == mk::job::kTagPListColor) colourOfPen[r.i[0]] = static_cast<uint32_t>(r.i[1]);
        if (r.tag == mk::job::kTagLayerNum) cutOrder.push_back(colourOfPen[r.i[0]]);
    }
    ASSERT_EQ(cutOrder.size(), 3u);
    EXPECT_EQ(cutOrder.back(), 0x000000u);
}

// The job file the panel saves is the one the build's driver writes. On a disk that fills up part
// way through, the panel's save and the calibration job leave the files they were to replace as
// they were and no torn or temporary file beside them; the panel's save says which file and why,
// the calibration job gives the driver's code to its dialog.
TEST_F(JobRoad, SavedJobFilesOnAFullDiskKeepTheFilesTheyWereToReplace) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    ASSERT_NE(m.Plugins().strokeChain, nullptr);
    ASSERT_NE(m.Plugins().jobForge, nullptr);
    vltest::TempDir dir;
    const std::string project = dir / "plate.vlp", whole = dir / "whole.hv", direct = dir / "direct.hv";
    CCanvas doc(canvas::Module());
    ShapeListPtr list = NewShapeList();
    for (int i = 0; i < 200; ++i)
        list->Add(ShapePtr(Rectangle(
            RectF(5.0f * static_cast<float>(i % 20), 5.0f * static_cast<float>(i / 20), 3, 3), kRed)));
    doc.Document().CommitShapeList(std::move(list), FALSE);
    ASSERT_TRUE(doc.SaveProject(project.c_str()));

    boxes.texts.clear();
    ASSERT_EQ(doc.SaveJobFile(whole.c_str()), 0);
    EXPECT_TRUE(boxes.texts.empty());
    {
        const SJobSource source = TakeJobSourceAndResetSweepMinPower(&doc);
        CChainSet chains(m.Plugins().strokeChain);
        ASSERT_EQ(BuildOutput(source, chains.Out(), 1, 0), 0);
        SUserParam user = source.user;
        ASSERT_EQ(m.Plugins().ctrlBridge->WriteJobFileOffline(source.LayerSet(), &chains.Set(), 0, &user,
                                                              direct.c_str()),
                  0);
    }
    const auto bytes = vl::ReadFileBytes(whole);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes, vl::ReadFileBytes(direct));

    const std::string before = "the job saved before";
    const std::string saved = dir / "saved.hv", calibration = dir / "calibration.hv";
    ASSERT_TRUE(vl::WriteFileAtomic(saved, before));
    ASSERT_TRUE(vl::WriteFileAtomic(calibration, before));
    boxes.texts.clear();
    int made = 0;
    {
        vltest::FileSizeLimit full(bytes->size() / 2);
        ASSERT_TRUE(full.Set());
        doc.SaveJobFile(saved.c_str());
        made = MakeCutJob(canvas::Module(), project.c_str(), calibration.c_str(), 42.0);
    }
    // A torn job in its place is told by its size: its bytes say nothing to the reader.
    for (const std::string& path : {saved, calibration}) {
        const auto now = vl::ReadFileText(path);
        EXPECT_TRUE(now == before) << path << " holds " << (now ? now->size() : 0) << " bytes";
    }
    EXPECT_EQ(made, DRIVER_ERR_JOB_FILE);
    EXPECT_EQ(vl::ListFiles(dir.path()),
              (std::vector<std::string>{"calibration.hv", "direct.hv", "plate.vlp", "saved.hv", "whole.hv"}));
    ASSERT_EQ(boxes.texts.size(), 1u);
    const std::string said = LangText("MSG", "MSG_SAVE_FAILED", "?") + "\n" + saved + "\n" +
                             LangText("MSG", "SAVE_WHY_WRITE", "?");
    EXPECT_EQ(boxes.texts[0].rfind(said, 0), 0u) << boxes.texts[0];
}

// Switching a layer's output off leaves the other layers' chains where they were.
TEST_F(JobRoad, LayerSwitchedOffKeepsTheOthersInPlace) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().strokeChain, nullptr);
    CCanvas doc(canvas::Module());
    Fill(doc);
    doc.Document().GetLayers()->FindByColor(kBlue)->WORK_TYPE = EWORK_CUT_CUT;
    auto firstPoint = [&](const SPathSet& set, double& x, double& y) {
        ASSERT_NE(set.groups, nullptr);
        bool found = false;
        for (SPathGroup* g : RingRange(set.groups)) {
            if (g->color != kBlue || !g->paths || !g->paths->segments || found) continue;
            x = g->paths->segments->x0;
            y = g->paths->segments->y0;
            found = true;
        }
        ASSERT_TRUE(found);
    };
    CChainSet both(m.Plugins().strokeChain);
    ASSERT_EQ(BuildOutput(&doc, both.Out(), 1, 0), 0);
    double x1 = 0, y1 = 0;
    firstPoint(both.Set(), x1, y1);
    // The rectangle lies above and left of the ellipse: the bounds shrink when it goes.
    doc.Document().GetLayers()->FindByColor(kRed)->OUTPUT = 0;
    CChainSet one(m.Plugins().strokeChain);
    ASSERT_EQ(BuildOutput(&doc, one.Out(), 1, 0), 0);
    double x2 = 0, y2 = 0;
    firstPoint(one.Set(), x2, y2);
    EXPECT_NEAR(x1, x2, 1e-6);
    EXPECT_NEAR(y1, y2, 1e-6);
}

}  // namespace

// The device panel's Frame: the drawing's outline run by the machine from where the head stands,
// at the jog speed with the laser off; a frame the work area cannot hold is refused with the
// message, and the head stays.
TEST_F(JobRoad, FrameRunsTheDrawingsOutlineOnTheMachine) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    m.Plugins().ctrlBridge->SetNetworkLink("127.0.0.1");
    f.sim.SetPanelSpeed(80);
    f.sim.SetPosition(200, 100);
    CCanvas doc(canvas::Module());
    Fill(doc);  // 10..100 mm across, 10..40 mm down
    boxes.texts.clear();
    ASSERT_EQ(doc.RunBox(), 0);
    EXPECT_TRUE(boxes.texts.empty());
    const std::vector<mksim::HeadMove> moves = f.sim.HeadMoves();
    ASSERT_EQ(moves.size(), 4u);
    const double corners[5][2] = {{200, 100}, {290, 100}, {290, 130}, {200, 130}, {200, 100}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(moves[i].x1, corners[i + 1][0], 1e-3) << i;
        EXPECT_NEAR(moves[i].y1, corners[i + 1][1], 1e-3) << i;
        EXPECT_EQ(moves[i].speed, 80) << i;
        EXPECT_EQ(moves[i].power, 0) << i;
    }

    f.sim.SetMachineParam(4, 250);  // X travel of the machine record: 250 mm
    ASSERT_EQ(doc.RunBox(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_RUN_BOX_OUT_OF_PLATFORM", "?"));
    EXPECT_EQ(f.sim.HeadMoves().size(), 4u);
    double x = 0, y = 0;
    f.sim.GetPosition(&x, &y);
    EXPECT_NEAR(x, 200, 1e-9);
    EXPECT_NEAR(y, 100, 1e-9);
}

// The maintenance reminders through the whole road: the device panel starts, the active canvas
// checks, the controller tells its work time, and five hours of it make the lens reminder due
// (one per four hours).
TEST_F(JobRoad, DevicePanelStartShowsTheMaintenanceTipTheMachineHasEarned) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().machineHub, nullptr);
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    InitMaintenance();  // the counters of a first run
    f.sim.SetCounter(mk::proto::kCounterWorkTime, 5 * 3600);
    std::vector<SMaintenanceDue> tips;
    ui.maintenanceTip = [&](const SMaintenanceDue& due) { tips.push_back(due); };
    CCanvas doc(canvas::Module());
    doc.Activate();
    m.Plugins().machineHub->Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.empty(); }, vltest::kEventWaitMs));
    EXPECT_TRUE(tips[0].lens);
    EXPECT_FALSE(tips[0].dust || tips[0].oil || tips[0].water);  // not a week yet
    EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_CLEAN_LENS", -1), 1);
}

namespace {

// A task of the busy window that returns only after the window's timers have fired, so that
// their handlers run on the window's thread beside the task on its worker, ordered with it by
// nothing but what the program itself hands over.
class TaskBesideTimers final : public CBusyRunnerOwner {
public:
    TaskBesideTimers(CBusyRunnerOwner* task, std::shared_future<void> fired) : task_(task), fired_(fired) {}
    int Run(int task, void* data) override {
        const int result = task_->Run(task, data);
        fired_.wait();
        return result;
    }
    int Stop(void* data) override { return task_->Stop(data); }
    int GetTexts(int task, char* text, char* button) override { return task_->GetTexts(task, text, button); }

private:
    CBusyRunnerOwner* task_;
    std::shared_future<void> fired_;
};

}  // namespace

// A drawing imported into a document shown in a view and downloaded, every long task on the busy
// window's worker while the view's timers (its frame, its backup) fire and the view is painted
// again on the window's thread.
TEST_F(JobRoad, ImportAndDownloadInAViewRunBesideItsTimers) {
    CanvasModule& m = Module();
    ASSERT_NE(m.Plugins().ctrlBridge, nullptr);
    m.Plugins().ctrlBridge->SetNetworkLink("127.0.0.1");
    const std::string dxf = f.folder() + "plate.dxf";
    ASSERT_TRUE(vl::WriteFileAtomic(dxf, vltest::DxfRectangle(100, 50)));
    canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    struct PainterReset {
        ~PainterReset() { canvas::SetCanvasPainter(nullptr); }
    } painterReset;
    {
        CCanvas doc(canvas::Module());
        CCanvasViewWidget view;
        view.resize(640, 480);
        view.SetCanvas(&doc);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        doc.ExecCommand(CANVAS_CMD_INIT_AUTO_BACKUP, nullptr);
        int tasks = 0;
        ui.runTask = [&](CBusyRunnerOwner* owner, int task) {
            ++tasks;
            for (UINT id : {kFrameTimerId, kAutoBackupTimerId}) view.SetTimer(id, 0);
            // Started after the view's timers and due with them, it fires after them: it paints
            // the document again and lets the task end.
            std::promise<void> fired;
            QTimer last;
            last.setSingleShot(true);
            QObject::connect(&last, &QTimer::timeout, [&] {
                doc.Viewport().Redraw();
                fired.set_value();
            });
            last.start(0);
            TaskBesideTimers beside(owner, fired.get_future().share());
            return BusyRunnerRun(&beside, task, nullptr, 0);
        };
        doc.ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(dxf.c_str()));
        ASSERT_EQ(doc.Document().GetShapes()->GetCount(), 1);
        EXPECT_NEAR(doc.Document().GetShapes()->GetRect(0).Width, 100.0, 1e-3);
        boxes.texts.clear();
        const int imported = tasks;
        doc.DownloadDocument();
        EXPECT_GT(imported, 0);
        EXPECT_GT(tasks, imported);
        ui.runTask = nullptr;
        view.SetCanvas(nullptr);
    }
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_DOWNLOAD_OK", "?"));
    EXPECT_EQ(f.sim.Documents().size(), 1u);
}
