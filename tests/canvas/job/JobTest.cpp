// Job ordering, job building and the device operations of a document, against recording doubles
// set into the module's plug-in table.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

#include "JobDoubles.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/JobOrder.h"
#include "canvas/core/job/JobSeams.h"
#include "canvas/core/services/CanvasSettings.h"
#include "common/LangText.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/FakeCanvasUi.h"
#include "support/RecordingErrors.h"
#include "support/TestSupport.h"

using namespace canvas;
using namespace jobtest;

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Each test starts from a cleared plug-in table and default order settings, so nothing installed
// by one test is seen by the next. UseDoubles installs the four recording doubles. Tests that need
// a layer set, plant config or fault book add those pointers themselves and clear them before
// their locals die.
class JobFixture : public ::testing::Test {
protected:
    // The module is shared by every test. Its plug-ins and order settings are reset here, and
    // orderMan is set to 0, the automatic order. The start-point test shows that orderMan 1
    // suppresses start points altogether.
    void SetUp() override {
        SetLangFile(nullptr, "Canvas.ini");
        vl::EnsureFolder(folder / "Data");
        Module().ChangePlugins([](SPluginTable& p) { p = SPluginTable{}; });
        Module().ChangeSettings([](SSharedSettings& s) {
            s.order = SOrderParam{};
            s.orderMan = 0;
        });
        // Pauses are recorded rather than slept. This keeps the estimate's waiting loop instant
        // and lets EstimateFindsItsDocumentByTheCurrentIndex check the exact waits it asked for.
        ui.pause = [this](int ms) { sleeps.push_back(ms); };
    }
    // The doubles are members of the fixture and are destroyed with it, while the module lives on.
    // The table must therefore hold no pointer to them once the test ends.
    void TearDown() override {
        Module().ChangePlugins([](SPluginTable& p) { p = SPluginTable{}; });
        Module().ChangeSettings([](SSharedSettings& s) { s.order = SOrderParam{}; });
    }
    // Only the desk, chains, driver and log doubles are installed here. Tests that need a layer
    // set (passBook), plant config or fault book install those pointers themselves.
    void UseDoubles() {
        Module().ChangePlugins([this](SPluginTable& p) {
            p.accountDesk = &desk;
            p.strokeChain = &chains;
            p.ctrlBridge = &driver;
            p.log = &log;
        });
    }
    // This is a program folder with a Lang subfolder, and SetUp adds Data beside it. Job files a
    // task leaves behind would appear here, and several tests check that none do.
    vltest::ProgramFolder folder{{"Lang"}};
    vltest::MessageBoxRecorder boxes;
    StubDesk desk;
    RecordingChains chains;
    RecordingDriver driver;
    RecordingLog log;
    std::vector<int> sleeps;
    // The fake UI is bound to the shared module. Tests set its downloadName and pause hooks to
    // answer the name prompt and to record waits.
    canvastest::FakeCanvasUi ui{canvas::Module()};
};

// This builds a new list that takes each shape through ShapePtr. The caller releases it with Free,
// which deletes the shapes too.
CShapeList* ListOf(std::initializer_list<CShape*> shapes) {
    CShapeList* l = CShapeList::New();
    for (CShape* s : shapes) l->Add(ShapePtr(s));
    return l;
}

// Free accepts null. Shapes are deleted before the list itself is released.
void Free(CShapeList* l) {
    if (!l) return;
    l->DeleteAll();
    CShapeList::Release(l);
}

// ---- ordering ----

struct BandCase {
    // Each case carries a name for SCOPED_TRACE, the BLOCK_TYPE to order with (0 top down, 1
    // bottom up), the top of each shape, and the calls the algorithm double must record, in order.
    const char* name;
    int blockType;
    std::vector<float> tops;  // shapes 1 mm square at x = 0..
    // Each expected call gives its kind, the start point x and y, and the number of shapes in the
    // band.
    std::vector<SortCall> want;
};

// Shapes are 1 mm squares at x = 0, 10 and 20. With the tops given, the bounds are x 0..21 and y
// 0..12. Each band with shapes gets a "nearest" call and then an "inner" call, both from one point
// 1 mm outside the bounds. That point alternates between x = -1 and x = 22 (21 + 1). In the
// top-down case its y steps -1, 4, 9; in the bottom-up case it steps 13, 8, 3.
TEST_F(JobFixture, BandsAlternateSidesAndPlaceEveryShapeOnce) {
    // Bounds: x 0..21, y 0..12.
    const std::vector<BandCase> cases = {
        {"top down",
         0,
         {0.0f, 6.5f, 11.0f},
         {{"nearest", -1, -1, 1},
          {"inner", -1, -1, 1},
          {"nearest", 22, 4, 1},
          {"inner", 22, 4, 1},
          {"nearest", -1, 9, 1},
          {"inner", -1, 9, 1}}},
        {"bottom up",
         1,
         {0.0f, 3.0f, 11.0f},
         {{"nearest", -1, 13, 1},
          {"inner", -1, 13, 1},
          {"nearest", 22, 8, 1},
          {"inner", 22, 8, 1},
          {"nearest", -1, 3, 1},
          {"inner", -1, 3, 1}}},
        // The middle band is empty: the side flips all the same.
        {"empty band",
         0,
         {0.0f, 11.0f, 11.0f},
         {{"nearest", -1, -1, 1}, {"inner", -1, -1, 1}, {"nearest", -1, 9, 2}, {"inner", -1, 9, 2}}},
    };
    // A fresh algorithm double per case keeps each case's call list apart.
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAlgorithm algo;
        CShapeList* list = CShapeList::New();
        // Shape i has its left edge at 10 * i, so the three shapes never share x. Only their tops
        // decide their bands.
        for (size_t i = 0; i < c.tops.size(); ++i) list->Add(ShapePtr(Box(10.0f * i, c.tops[i], 1, 1, kRed)));
        SOrderParam o;
        o.CHECK_BLOCK = 1;
        o.BLOCK_TYPE = c.blockType;
        CShapeList* out = CShapeList::New();
        // OrderInBands moves the shapes: the source list must end empty, and the output list must
        // hold every shape exactly once.
        OrderInBands(list, o, out, &algo);
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_EQ(out->GetCount(), static_cast<int>(c.tops.size()));
        ASSERT_EQ(algo.calls.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(algo.calls[i].what, c.want[i].what) << i;
            EXPECT_FLOAT_EQ(algo.calls[i].x, c.want[i].x) << i;
            EXPECT_FLOAT_EQ(algo.calls[i].y, c.want[i].y) << i;
            EXPECT_EQ(algo.calls[i].count, c.want[i].count) << i;
        }
        // The source list is empty by now, so it is released without DeleteAll. The output list
        // owns the shapes and goes through Free.
        CShapeList::Release(list);
        Free(out);
    }
}

// Two layers exist, blue and then red, and green has none. In layer order (mode 0) the output
// follows the layers and drops the green shape, giving blue, red. In shape order (mode 1) all
// three shapes are kept in list order.
TEST_F(JobFixture, LayerOrderDropsShapesWithoutLayerShapeOrderKeepsThem) {
    FakeLayers layers;
    layers.Add(kBlue);
    layers.Add(kRed);
    CShapeList* list = ListOf({Box(0, 0, 5, 5, kRed), Box(10, 0, 5, 5, kGreen), Box(20, 0, 5, 5, kBlue)});
    SOrderParam o;
    o.CHECK_START_POINT = 1;
    struct Row {
        int orderMode;
        std::vector<COLORREF> colours;
    };
    // The same list and order parameters serve both rows. This works because OrderForOutput leaves
    // the caller's list untouched, as the check inside the loop confirms.
    for (const Row& row : {Row{0, {kBlue, kRed}}, Row{1, {kRed, kGreen, kBlue}}}) {
        SCOPED_TRACE(row.orderMode);
        RecordingAlgorithm algo;
        SUserParam user;
        user.nOrderMode = row.orderMode;
        o.CHECK_IN_TO_OUT = 0;  // the ordering always works inner first
        ShapeListPtr out = OrderForOutput(o, &layers, list, user, &algo);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->GetCount(), static_cast<int>(row.colours.size()));
        for (int i = 0; i < out->GetCount(); ++i) EXPECT_EQ(out->GetShape(i)->GetColor(), row.colours[i]);
        // Whatever the order mode, the algorithm's first call is the inner-first pass and its last
        // is the start-point pass, because CHECK_START_POINT is set.
        EXPECT_EQ(algo.calls.front().what, "inner");
        EXPECT_EQ(algo.calls.back().what, "start");
        EXPECT_EQ(list->GetCount(), 3);  // the caller's list stays as it was
    }
    Free(list);
}

// The three scopes share one SOrderParam. CHECK_ORDER stays 0 from the second scope into the
// third, where a null layer set gives a null result anyway.
TEST_F(JobFixture, TrivialOrders) {
    FakeLayers layers;
    layers.Add(kRed);
    SOrderParam o;
    o.CHECK_START_POINT = 1;
    {
        // Even with CHECK_START_POINT set, a single shape makes no algorithm call. It comes back
        // in a new list that holds the same shape, now marked shared.
        SCOPED_TRACE("one shape: a list of its own sharing the shape, no start points");
        RecordingAlgorithm algo;
        CShapeList* one = ListOf({Box(0, 0, 5, 5, kRed)});
        ShapeListPtr out = OrderByLayer(one, &layers, o, &algo);
        ASSERT_EQ(out->GetCount(), 1);
        EXPECT_NE(out.get(), one);
        EXPECT_EQ(out->GetShape(0), one->GetShape(0));
        EXPECT_TRUE(one->GetShape(0)->IsShared());
        EXPECT_TRUE(algo.calls.empty());
        Free(one);
    }
    {
        SCOPED_TRACE("no ordering: start points only");
        RecordingAlgorithm algo;
        // With ordering off, only the start-point pass runs. The list keeps its two shapes,
        // including the green one, which has no layer.
        o.CHECK_ORDER = 0;
        CShapeList* two = ListOf({Box(0, 0, 5, 5, kRed), Box(10, 0, 5, 5, kGreen)});
        ShapeListPtr out = OrderByLayer(two, &layers, o, &algo);
        EXPECT_EQ(out->GetCount(), 2);
        ASSERT_EQ(algo.calls.size(), 1u);
        EXPECT_EQ(algo.calls[0].what, "start");
        Free(two);
    }
    {
        SCOPED_TRACE("no layer set: nothing");
        CShapeList* two = ListOf({Box(0, 0, 5, 5, kRed)});
        // Without a layer set there is nothing to order by, so the result is null and the
        // algorithm pointer is never needed.
        EXPECT_EQ(OrderForOutput(o, nullptr, two, SUserParam(), nullptr), nullptr);
        Free(two);
    }
}

// One shape holds three rectangles: 10 mm, 3 mm, and a 0.005 mm speck. Splitting gives two shapes,
// so the speck is dropped. The second piece keeps the source colour and its own bounds, starting
// at x 2.
TEST_F(JobFixture, SplitFiguresDropsSpecks) {
    ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
    GraphicsPath p;
    p.AddRectangle(RectF(0, 0, 10, 10));
    p.AddRectangle(RectF(2, 2, 3, 3));
    p.AddRectangle(RectF(20, 20, 0.005f, 0.005f));
    s->SetPath(&p);
    s->SetColor(kBlue);
    ShapeListPtr out = SplitShapeFigures(s.get());
    ASSERT_EQ(out->GetCount(), 2);
    EXPECT_EQ(out->GetShape(1)->GetColor(), kBlue);
    EXPECT_FLOAT_EQ(out->GetShape(1)->GetRect(0).X, 2.0f);
}

// ---- building ----

TEST_F(JobFixture, StartPointWalkBeginsAtTheMachineZeroCorner) {
    // The plant double supplies the machine record. Its MACHINE_ZERO decides the corner where the
    // start-point walk begins.
    UseDoubles();
    StubPlant plant;
    Module().ChangePlugins([&](SPluginTable& p) { p.plantConfig = &plant; });
    Module().ChangeSettings([](SSharedSettings& s) { s.order.CHECK_START_POINT = 1; });
    CCanvas doc(canvas::Module());
    doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 40, 30, kRed)));
    // The box spans x 0..40. With MACHINE_ZERO 1 the walk starts at its right edge, x 40; with 0
    // it starts at x 0. Either way it starts at y 0.
    for (int zero : {1, 0}) {
        plant.factory.machine.MACHINE_ZERO = zero;
        CChainSet built(&chains);
        EXPECT_EQ(BuildOutput(&doc, built.Out(), 1, 0), 0);
        EXPECT_FLOAT_EQ(chains.startX, zero ? 40.0f : 0.0f);
        EXPECT_FLOAT_EQ(chains.startY, 0.0f);
    }
    // Manual order: no start points at all.
    Module().ChangeSettings([](SSharedSettings& s) { s.orderMan = 1; });
    // The start counter is cleared so that the manual-order build below must add none of its own.
    chains.starts = 0;
    CChainSet built(&chains);
    BuildOutput(&doc, built.Out(), 1, 0);
    EXPECT_EQ(chains.starts, 0);
}

// SetUp left the plug-in table empty, so there is neither desk nor chains. The build then returns
// 0 and does not touch the set; the sentinel 7s are still there afterwards.
TEST_F(JobFixture, BuildWithoutDeskOrChainsLeavesTheSetAlone) {
    CCanvas doc(canvas::Module());
    doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
    SPathSet set{nullptr, 7, 7, 7, 7};
    EXPECT_EQ(BuildOutput(&doc, &set, 1, 0), 0);
    EXPECT_EQ(set.x, 7);
    EXPECT_EQ(set.width, 7);
}

// The driver fails ReadFactoryParams with code 1010 while the rotary is on. The factory parameters
// then fall back to 1 pulse per mm on motor 1. The selection build returns 0 when nothing is
// selected, passes the driver's 1010 through once shapes are selected, and returns 1005 when there
// is no controller bridge at all.
TEST_F(JobFixture, RotaryReadFailureUsesPulseOneOrStopsTheSelection) {
    UseDoubles();
    desk.user.bRotary = 1;
    driver.failing = "ReadFactoryParams";
    driver.failCode = 1010;
    SFactoryParam f = ReadBuildFactoryParam(Module(), desk.user);
    EXPECT_EQ(f.motor[1].MOTOR_PULSE_PER_MM, 1.0);
    CCanvas doc(canvas::Module());
    doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
    CChainSet built(&chains);
    EXPECT_EQ(BuildSelectionOutput(&doc, built.Out()), 0);  // nothing selected
    doc.Document().EditShapesInPlace()->Select(TRUE);
    EXPECT_EQ(BuildSelectionOutput(&doc, built.Out()), 1010);
    Module().ChangePlugins([&](SPluginTable& p) { p.ctrlBridge = nullptr; });
    EXPECT_EQ(BuildSelectionOutput(&doc, built.Out()), 1005);
    // No driver call may run while its polling is in the wrong state. The double counts any that
    // do.
    EXPECT_EQ(driver.pollingViolations, 0);
}

// ---- the selection download ----

// One document per row: a plain rectangle A (x 0) and a group G holding B (x 10) and a nested
// group N of C (x 20) and D (x 30). D's colour is on a layer whose output is off where the row
// says so. The flags are set as the row gives them, members' flags included.
struct SelectionRow {
    const char* name;
    // The fields give, in order: whether A and G are selected and locked, the flag given to every
    // member of the group, whether D's grey layer is output-off, and whether B and C sit on a dark
    // layer whose output is off.
    bool a, aLocked, g, gLocked, members, dHidden, bHidden;
    std::vector<float> sent;  // the left edges of the shapes the job holds, in order
};

// ResetPath is called only once every member has been added to the group's list.
CShape* GroupOf(std::initializer_list<CShape*> members) {
    auto* g = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    for (CShape* m : members) g->GetShapeList()->Add(ShapePtr(m));
    g->ResetPath();
    return g;
}

// Each row is checked twice. First SelectionJobShapes gives the left edges of the shapes the job
// would hold. Then the full DownloadSelection must either refuse the job before any name prompt or
// write and download it once. For example, with G selected but D's layer off, the edges are 10 and
// 20: B and C go, D stays home.
TEST_F(JobFixture, SelectionDownloadFollowsTheTopLevelShapes) {
    const std::vector<SelectionRow> rows = {
        {"members flagged by grouping stay home with their group",
         true,
         false,
         false,
         false,
         true,
         false,
         false,
         {0}},
        {"a selected group sends every member, nested ones too",
         false,
         false,
         true,
         false,
         false,
         false,
         false,
         {10, 20, 30}},
        {"a locked selected shape goes along with an unlocked one",
         true,
         true,
         true,
         false,
         false,
         false,
         false,
         {0, 10, 20, 30}},
        {"a member on a hidden layer stays home", false, false, true, false, false, true, false, {10, 20}},
        {"only locked shapes selected: nothing", true, true, true, true, true, false, false, {}},
        {"a group whose members are all hidden: nothing", false, false, true, false, false, true, true, {}},
        {"nothing selected, members flagged: nothing", false, false, false, false, true, false, false, {}},
    };
    constexpr COLORREF kGrey = 0x808080, kDark = 0x404040;
    for (const SelectionRow& row : rows) {
        SCOPED_TRACE(row.name);
        UseDoubles();
        FakeLayers layers;
        layers.Add(kRed);
        // Add returns the new layer's parameters, so each row sets that layer's OUTPUT at once.
        // The grey layer carries D, and the dark layer carries B and C only in the all-hidden row.
        layers.Add(kGrey).OUTPUT = row.dHidden ? 0 : 1;
        layers.Add(kDark).OUTPUT = row.bHidden ? 0 : 1;
        layers.Add(kGreen);
        OneLayerSetModule module(&layers);
        Module().ChangePlugins([&](SPluginTable& p) { p.passBook = &module; });
        // The driver, chains and message recorder are reset for each row. This way the calls and
        // messages checked belong to this row's download alone.
        driver = RecordingDriver();
        chains = RecordingChains();
        boxes.texts.clear();
        int names = 0;
        ui.downloadName = [&](std::string& name) {
            ++names;
            name = "Sel1";
            return true;
        };
        {
            CCanvas doc(canvas::Module());
            CShape* a = Box(0, 0, 4, 4, kRed);
            CShape* b = Box(10, 0, 4, 4, row.bHidden ? kDark : kGreen);
            CShape* c = Box(20, 0, 4, 4, row.bHidden ? kDark : kGreen);
            CShape* d = Box(30, 0, 4, 4, kGrey);
            CShape* n = GroupOf({c, d});
            CShape* g = GroupOf({b, n});
            // The members' flags are set on their own, before the group's. This lets a member be
            // selected while its group is not, the state the group command leaves behind.
            for (CShape* m : {b, c, d, n}) m->Select(row.members);
            a->Select(row.a);
            a->Lock(row.aLocked);
            g->Select(row.g);
            g->Lock(row.gLocked);
            doc.Document().EditShapesInPlace()->Add(ShapePtr(a));
            doc.Document().EditShapesInPlace()->Add(ShapePtr(g));

            ShapeListPtr job = SelectionJobShapes(&doc);
            std::vector<float> sent;
            for (int i = 0; i < job->GetCount(); ++i) sent.push_back(job->GetShape(i)->GetRect(0).X);
            EXPECT_EQ(sent, row.sent);

            doc.DownloadSelection();
            if (row.sent.empty()) {
                // Refused as an empty drawing is: no name asked, nothing written, and said.
                EXPECT_EQ(names, 0);
                EXPECT_TRUE(driver.calls.empty());
                EXPECT_EQ(boxes.texts,
                          std::vector<std::string>{LangText("MSG", "EC_DEVICE_NOTHING_TO_OUTPUT", "?")});
                // The lower-level steps agree with the refusal. The selection build makes no chain
                // and returns 0, and the download task returns kNothingToOutput without calling
                // the driver.
                CChainSet built(&chains);
                EXPECT_EQ(BuildSelectionOutput(&doc, built.Out()), 0);
                EXPECT_EQ(chains.builds, 0);
                SDownloadParam param{"Sel1", 1};
                EXPECT_EQ(DownloadSelectionTask(&doc, &param), kNothingToOutput);
                EXPECT_TRUE(driver.calls.empty());
            } else {
                EXPECT_EQ(names, 1);
                // The chains are handed exactly the shapes the job list showed, one for each left
                // edge.
                EXPECT_EQ(chains.shapesHanded, static_cast<int>(row.sent.size()));
                EXPECT_EQ(driver.calls, (std::vector<std::string>{"WriteJobFile", "DownloadJobFile"}));
                ASSERT_EQ(boxes.texts.size(), 1u);
                EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_DOWNLOAD_OK", "?"));
            }
        }
        // The layer-set module is a local of this iteration. Its pointer leaves the table before
        // the module is destroyed.
        Module().ChangePlugins([&](SPluginTable& p) { p.passBook = nullptr; });
    }
}

// A job source is the document when the job was asked for: another selection, a shape deleted
// and a layer's output switched off afterwards reach no build from it, whichever thread builds.
TEST_F(JobFixture, JobSourceKeepsTheDocumentAsItWasAskedFor) {
    // Two sources are taken while A and G are selected. After that the document is changed: the
    // selection is cleared, A is deleted and green's output is switched off. Both sources must
    // still give the shapes as they were. The whole document gives 0, 10, 20, 30; the selection, A
    // and G's two members, gives 0, 20, 30. Chains built from them on another thread are handed 4
    // and 3 shapes.
    UseDoubles();
    FakeLayers layers;
    layers.Add(kRed);
    layers.Add(kGreen);
    OneLayerSetModule module(&layers);
    Module().ChangePlugins([&](SPluginTable& p) { p.passBook = &module; });
    {
        CCanvas doc(canvas::Module());
        CShape* a = Box(0, 0, 4, 4, kRed);
        CShape* b = Box(10, 0, 4, 4, kGreen);
        CShape* g = GroupOf({Box(20, 0, 4, 4, kGreen), Box(30, 0, 4, 4, kRed)});
        a->Select(TRUE);
        g->Select(TRUE);
        for (CShape* s : {a, b, g}) doc.Document().EditShapesInPlace()->Add(ShapePtr(s));
        const SJobSource whole = TakeJobSourceAndResetSweepMinPower(&doc);
        const SJobSource selection = TakeJobSourceAndResetSweepMinPower(&doc, true);

        CShapeList* list = doc.Document().EditShapesInPlace();
        list->Select(FALSE);
        list->Delete(0);
        doc.Document().LayerOf(kGreen)->OUTPUT = 0;
        doc.LayersChanged();
        // The live document has nothing selected now. Anything the selection source still yields
        // must therefore come from the moment it was taken.
        ASSERT_EQ(SelectionJobShapes(&doc)->GetCount(), 0);

        auto xs = [](const SJobSource& source) {
            std::vector<float> out;
            ShapeListPtr shapes = JobShapes(source);
            for (int i = 0; i < shapes->GetCount(); ++i) out.push_back(shapes->GetShape(i)->GetRect(0).X);
            return out;
        };
        EXPECT_EQ(xs(whole), (std::vector<float>{0, 10, 20, 30}));
        EXPECT_EQ(xs(selection), (std::vector<float>{0, 20, 30}));
        std::vector<int> handed;
        for (const SJobSource* source : {&whole, &selection}) {
            CChainSet built(&chains);
            // Each build runs on its own thread and is joined before its count is read. The source
            // is read off the thread that took it.
            std::thread worker([&] {
                if (source->selection)
                    BuildSelectionOutput(*source, built.Out());
                else
                    BuildOutput(*source, built.Out(), 1, 0);
            });
            worker.join();
            handed.push_back(chains.shapesHanded);
        }
        EXPECT_EQ(handed, (std::vector<int>{4, 3}));
    }
    Module().ChangePlugins([&](SPluginTable& p) { p.passBook = nullptr; });
}

// ---- device operations ----

struct EstimateRow {
    // Each row gives the driver method that fails (empty for none), the driver calls expected, the
    // values log.ErrorLines() must give, and the work time in ms reported back.
    const char* failing;
    std::vector<std::string> calls;
    std::vector<int> logLines;
    int ms;
};

// On success the estimate gets 3723500 ms, that is 3723.5 s, or 1 h 2 min 3.5 s. A failure while
// writing, counting or downloading stops at that call. A failure once the document is on the
// controller still deletes document 3 and makes document 1 current again. Every row returns 1005
// on failure, leaves no CalcTime.hv, and frees every chain it built.
TEST_F(JobFixture, EstimateStepsFailuresAndCleanUp) {
    const std::vector<std::string> head = {"WriteJobFile", "GetDocumentCount", "DownloadJobFile",
                                           "GetDocumentCount"};
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> v = head;
        v.insert(v.end(), tail.begin(), tail.end());
        return v;
    };
    const std::vector<EstimateRow> rows = {
        {"",
         with(
             {"EstimateDocumentTime(3)", "GetDocumentTime(3)", "DeleteDocument(3)", "SetCurrentDocument(1)"}),
         {},
         3723500},
        {"WriteJobFile", {"WriteJobFile"}, {85}, 0},
        {"GetDocumentCount", {"WriteJobFile", "GetDocumentCount"}, {81}, 0},
        {"DownloadJobFile", {"WriteJobFile", "GetDocumentCount", "DownloadJobFile"}, {77}, 0},
        {"EstimateDocumentTime",
         with({"EstimateDocumentTime(3)", "DeleteDocument(3)", "SetCurrentDocument(1)"}),
         {70},
         0},
        {"GetDocumentTime",
         with(
             {"EstimateDocumentTime(3)", "GetDocumentTime(3)", "DeleteDocument(3)", "SetCurrentDocument(1)"}),
         {65},
         0},
    };
    for (const EstimateRow& row : rows) {
        SCOPED_TRACE(row.failing);
        UseDoubles();
        driver = RecordingDriver();
        log = RecordingLog();
        driver.failing = row.failing;
        CCanvas doc(canvas::Module());
        doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
        int ms = 0;
        int rc = EstimateWorkTimeTask(&doc, &ms);
        // Any named failing method turns the task's result into 1005. That is the code the task
        // returns whichever driver call failed.
        EXPECT_EQ(rc, *row.failing ? 1005 : 0);
        EXPECT_EQ(driver.calls, row.calls);
        EXPECT_EQ(log.ErrorLines(), row.logLines);
        EXPECT_EQ(ms, row.ms);
        EXPECT_EQ(driver.pollingViolations, 0);
        EXPECT_EQ(driver.pollingDepth, 0);
        EXPECT_FALSE(vl::FileExists(folder / "CalcTime.hv"));
        EXPECT_EQ(chains.builds, chains.frees);
        chains = RecordingChains();
    }
}

// A leftover "CalcTime" document is dropped by the download: the estimate works on the document
// the download made current, not on the one after the old count.
TEST_F(JobFixture, EstimateFindsItsDocumentByTheCurrentIndex) {
    // Before the download the controller holds 3 documents with index 2 current. Afterwards it
    // still holds 3, but index 0 is current. The estimate must work on 0, delete 0, and give index
    // 2 back as current, not guess the new document from the old count.
    UseDoubles();
    driver.count = 3;
    driver.current = 2;
    driver.afterCount = 3;
    driver.afterCurrent = 0;
    CCanvas doc(canvas::Module());
    doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
    int ms = 0;
    EXPECT_EQ(EstimateWorkTimeTask(&doc, &ms), 0);
    std::vector<std::string> tail(driver.calls.end() - 4, driver.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"EstimateDocumentTime(0)", "GetDocumentTime(0)",
                                              "DeleteDocument(0)", "SetCurrentDocument(2)"}));
    // These are the waits the task asked the UI to pause for, in order, recorded by the fixture's
    // pause hook.
    EXPECT_EQ(sleeps, (std::vector<int>{500, 500, 1000, 1000, 100}));
}

// On an empty document, the download and the frame each say there is nothing to output, while the
// estimate is silent. None of them asks for a name or calls the driver. With one shape, the
// download asks once, stores the typed title and leaves no Part7.hv in the folder. Names that are
// not plain file names call nothing.
TEST_F(JobFixture, PanelRequests) {
    UseDoubles();
    int names = 0;
    std::string typed = "Part7";
    ui.downloadName = [&](std::string& name) {
        ++names;
        name = typed;
        return true;
    };
    CCanvas doc(canvas::Module());
    doc.DownloadDocument();
    doc.RunBox();
    doc.EstimateWorkTime();
    EXPECT_EQ(names, 0);
    EXPECT_TRUE(driver.calls.empty());
    // An empty drawing sends nothing and says so, for the download and for the frame alike.
    const std::string nothing = LangText("MSG", "EC_DEVICE_NOTHING_TO_OUTPUT", "?");
    EXPECT_NE(nothing, "?");
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{nothing, nothing}));
    boxes.texts.clear();

    doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
    doc.DownloadDocument();
    EXPECT_EQ(names, 1);
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"WriteJobFile", "DownloadJobFile"}));
    EXPECT_FALSE(vl::FileExists(folder / "Part7.hv"));
    EXPECT_EQ(ReadTmpParamString("CANVAS", "DOC_TITLE"), "Part7");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], LangText("MSG", "EC_DEVICE_DOWNLOAD_OK", "?"));

    // A name that is no plain file name never reaches the file system.
    driver.calls.clear();
    // Each of these names is refused before the driver is called, and the stored title stays
    // "Part7". The names are a path with parent steps, one with a slash, an empty one, and a long
    // one of multi-byte characters.
    for (const char* bad : {"../../etc/x", "a/b", "", "这是一个很长的名字啊"}) {
        typed = bad;
        doc.DownloadDocument();
    }
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(ReadTmpParamString("CANVAS", "DOC_TITLE"), "Part7");

    boxes.texts.clear();
    doc.EstimateWorkTime();
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The double's 3723500 ms is shown as 01:02:03; the half second is dropped. The label comes
    // first.
    EXPECT_EQ(boxes.texts[0], LangText("DLG_SIMULATE", "IDC_STATIC_WORKTIME", "?") + " 01:02:03");
    EXPECT_NE(boxes.texts[0], "01:02:03") << "the time comes with its label";

    driver.calls.clear();
    // Saving a job file uses the offline write only. No controller document is made or downloaded.
    doc.SaveJobFile((folder / "saved.hv").c_str());
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"WriteJobFileOffline"}));
    EXPECT_EQ(driver.pollingViolations, 0);
}

// A download or a job file that would hold nothing (every layer's output off) says so before a
// name is asked for or a file written; a download larger than the work area is downloaded and the
// operator is told the machine will not run it.
TEST_F(JobFixture, DownloadSaysWhatItCannotDo) {
    // The only layer is red with its output off, so the drawing yields nothing for either a
    // download or a saved job file. Once output is on, a box 50 mm wider than the canvas is still
    // downloaded. The message then starts with the too-large text, includes the box's size, and
    // carries the warning icon.
    UseDoubles();
    FakeLayers layers;
    layers.Add(kRed).OUTPUT = 0;
    OneLayerSetModule module(&layers);
    Module().ChangePlugins([&](SPluginTable& p) { p.passBook = &module; });
    int names = 0;
    ui.downloadName = [&](std::string& name) {
        ++names;
        name = "Big";
        return true;
    };
    {
        CCanvas doc(canvas::Module());
        doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
        doc.DownloadDocument();
        EXPECT_EQ(names, 0);
        EXPECT_TRUE(driver.calls.empty());
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{LangText("MSG", "EC_DEVICE_NOTHING_TO_OUTPUT", "?")}));
        // A job file of it likewise: the file chosen to be replaced stays, and the operator is
        // told why, not that the disk may be full.
        boxes.texts.clear();
        const std::string saved = folder / "saved.hv";
        ASSERT_TRUE(vl::WriteFileAtomic(saved, std::string("the job saved before")));
        // Here nothing reaches the driver. The file the user chose keeps its old text, and the
        // only message is the nothing-to-output one.
        doc.SaveJobFile(saved.c_str());
        EXPECT_TRUE(driver.calls.empty());
        EXPECT_EQ(vl::ReadFileText(saved), "the job saved before");
        EXPECT_EQ(boxes.texts,
                  (std::vector<std::string>{LangText("MSG", "EC_DEVICE_NOTHING_TO_OUTPUT", "?")}));
        vl::DeleteFile(saved);

        boxes.texts.clear();
        layers.GetAt(0)->OUTPUT = 1;
        const SSizeF area = doc.Viewport().GetCanvasSize();
        doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, area.width + 50, 3, kRed)));
        doc.DownloadDocument();
        EXPECT_EQ(names, 1);
        EXPECT_EQ(driver.calls, (std::vector<std::string>{"WriteJobFile", "DownloadJobFile"}));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0].rfind(LangText("MSG", "EC_DEVICE_DOWNLOAD_TOO_LARGE", "?"), 0), 0u)
            << boxes.texts[0];
        EXPECT_NE(boxes.texts[0].find(SizeText(area.width + 50, 3)), std::string::npos) << boxes.texts[0];
        // The 0xF0 mask keeps only the icon bits of the message box flags.
        EXPECT_EQ(boxes.flags.back() & 0xF0u, static_cast<unsigned>(vl::MB_ICONWARNING));
    }
    Module().ChangePlugins([&](SPluginTable& p) { p.passBook = nullptr; });
}

// A device task whose work throws on BusyRunner's worker (the job file ran out of memory) ends as
// failed: its caller says so as it says any failure of that task (a job file's as a file that
// could not be saved), the driver's polling comes back, the chains go back to StrokeChain, no job
// file is left in the program folder (a download's or an estimate's written before the throw, a
// saved one's temporary file), and the next request goes on.
TEST_F(JobFixture, DeviceTasksThatThrowEndAsFailed) {
    // Failures of the device tasks are reported through the fault book, recorded here as codes.
    // Failures of the job-file save are reported through the message box. Each row runs its
    // request twice: first with the named driver method throwing, then with nothing throwing. The
    // second run must add no fault code and must call that method again.
    UseDoubles();
    vltest::RecordingErrors errors;
    Module().ChangePlugins([&](SPluginTable& p) { p.faultBook = &errors; });
    // The lambda assigns "Part7" and then, through the comma operator, returns true.
    ui.downloadName = [](std::string& name) { return name = "Part7", true; };
    const std::string jobFile = folder / "saved.hv";
    const std::vector<std::string> jobFileNotSaved = {LangText("MSG", "MSG_SAVE_FAILED", "?") + "\n" +
                                                      jobFile + "\n" +
                                                      LangText("MSG", "SAVE_WHY_WRITE", "?")};
    // The job files and temporary files of the program folder.
    const auto leftJobFiles = [&] {
        // Only names ending in .hv or .tmp count. Any job file or temporary file a failed task
        // leaves in the program folder shows up here.
        std::vector<std::string> left;
        for (const std::string& name : vl::ListFiles(folder.path()))
            if (vl::FileExtOf(name) == ".hv" || vl::FileExtOf(name) == ".tmp") left.push_back(name);
        return left;
    };
    const struct {
        const char* name;
        const char* throwing;
        std::function<void(CCanvas&)> request;
        std::vector<int> shown;
        std::vector<std::string> said;
    } rows[] = {
        {"download", "WriteJobFile", [](CCanvas& d) { d.DownloadDocument(); }, {1005}, {}},
        {"download of the selection", "WriteJobFile", [](CCanvas& d) { d.DownloadSelection(); }, {1005}, {}},
        {"work time", "WriteJobFile", [](CCanvas& d) { d.EstimateWorkTime(); }, {1005}, {}},
        {"job file",
         "WriteJobFileOffline",
         [&](CCanvas& d) { d.SaveJobFile(jobFile.c_str()); },
         {},
         jobFileNotSaved},
        {"download, once its job file is written",
         "DownloadJobFile",
         [](CCanvas& d) { d.DownloadDocument(); },
         {1005},
         {}},
        {"download of the selection, once its job file is written",
         "DownloadJobFile",
         [](CCanvas& d) { d.DownloadSelection(); },
         {1005},
         {}},
        {"work time, once its job file is written",
         "DownloadJobFile",
         [](CCanvas& d) { d.EstimateWorkTime(); },
         {1005},
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        driver = RecordingDriver();
        driver.throwing = row.throwing;
        driver.jobBytes = "a job";
        errors.codes.clear();
        boxes.texts.clear();
        CCanvas doc(canvas::Module());
        // The one box is selected, so the selection download has something to send and reaches the
        // throwing call like the others.
        CShape* box = Box(0, 0, 4, 3, kRed);
        box->Select(TRUE);
        doc.Document().EditShapesInPlace()->Add(ShapePtr(box));
        row.request(doc);
        EXPECT_EQ(errors.codes, row.shown);
        EXPECT_EQ(boxes.texts, row.said);
        EXPECT_EQ(leftJobFiles(), std::vector<std::string>{});
        EXPECT_EQ(driver.pollingDepth, 0);
        EXPECT_EQ(driver.pollingViolations, 0);
        EXPECT_EQ(chains.builds, chains.frees);
        // With throwing cleared, the same request runs again. This checks that the failure left
        // nothing behind that would stop the next request.
        driver.throwing.clear();
        row.request(doc);
        EXPECT_EQ(errors.codes, row.shown);
        EXPECT_EQ(std::count(driver.calls.begin(), driver.calls.end(), row.throwing), 2);
        // The job file saved by the second run is removed, so the next row starts without one.
        vl::DeleteFile(jobFile);
    }
    // The recording fault book is a local of this test. Its pointer leaves the shared module
    // before the test returns.
    Module().ChangePlugins([](SPluginTable& p) { p.faultBook = nullptr; });
}

// A folder below dir whose path, its last '/' included, is length bytes long: a file in it has a
// path longer than length by its name.
std::string FolderOfLength(const vltest::TempDir& dir, size_t length) {
    // Suppose the temporary folder's path is 20 bytes and length is 230. Then 209 'd's and a slash
    // are added, and the result is 230 bytes long.
    EXPECT_LT(dir.path().size() + 1, length) << "the temporary folder lies too deep for the test";
    const std::string folder = dir.path() + std::string(length - dir.path().size() - 1, 'd') + "/";
    EXPECT_TRUE(vl::EnsureFolder(folder));
    return folder;
}

// A job file name whose path in a folder of 230 bytes is longer than 260 bytes, and whose first
// 259 bytes name another file in the same folder.
const std::string kLongJobName = "job " + std::string(60, 'n') + ".hv";

// A saved job file that cannot be written leaves the file the user chose to replace as it was and
// no other file beside it (no torn job, no temporary file, none under a shortened name), and says
// so as a project that cannot be saved says it: which file, why, and the system's reason when the
// place shows none.
TEST_F(JobFixture, SavedJobFileThatFailsKeepsTheOldFileAndSaysSo) {
    // Each row is a save that cannot succeed. After it, the target must hold its old text or not
    // exist, the folder listing must be unchanged, and the one message must name the file and the
    // reason. Rows whose write fails on a full disk also add the system's text for ENOSPC.
    UseDoubles();
    vltest::TempDir dir;
    const std::string plain = dir.Write("plain.txt", "not a folder");
    const std::string old = "the job saved before";
    struct Row {
        const char* name;
        std::string path;
        bool replaces;    // a job file is at path already
        bool failsWrite;  // the driver writes half the job and fails as on a full disk
        const char* why;
    };
    // The first row puts the job in a "folder" that is a plain file. The second fails half way
    // into the write. The third uses a 297-byte path: a 230-byte folder plus the 67-byte name.
    std::vector<Row> rows = {
        {"a folder that is a file", plain + "/job.hv", false, false, "SAVE_WHY_NO_FOLDER"},
        {"a write that fails part way", dir / "over/job.hv", true, true, "SAVE_WHY_WRITE"},
        {"a long path", FolderOfLength(dir, 230) + kLongJobName, true, true, "SAVE_WHY_WRITE"},
    };
    vl::EnsureFolder(dir / "locked");
    ::chmod((dir / "locked").c_str(), 0555);
    if (::access((dir / "locked").c_str(), W_OK) != 0)  // root writes anywhere
        rows.push_back(
            {"a folder that takes no new file", dir / "locked/job.hv", false, false, "SAVE_WHY_NO_ACCESS"});
    // Each row gets a fresh driver, so failing and failErrno are set only where the row asks for
    // them.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        driver = RecordingDriver();
        driver.jobBytes = "the whole job, of which a full disk takes half";
        if (row.failsWrite) {
            driver.failing = "WriteJobFileOffline";
            driver.failCode = DRIVER_ERR_JOB_FILE;
            driver.failErrno = ENOSPC;
        }
        if (row.replaces) {
            ASSERT_TRUE(vl::EnsureFolder(vl::FolderOf(row.path)));
            ASSERT_TRUE(vl::WriteFileAtomic(row.path, old));
        }
        const std::vector<std::string> before = vl::ListFiles(vl::FolderOf(row.path));
        boxes.texts.clear();
        boxes.flags.clear();
        CCanvas doc(canvas::Module());
        doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
        // SaveJobFile returns 0 even when the save fails. The failure reaches the user only
        // through the message checked below.
        EXPECT_EQ(doc.SaveJobFile(row.path.c_str()), 0);

        if (row.replaces)
            EXPECT_EQ(vl::ReadFileText(row.path), old);
        else
            EXPECT_FALSE(vl::FileExists(row.path));
        // The listing is the same before and after. So no torn job, temporary file or file under a
        // cut-short name is left behind.
        EXPECT_EQ(vl::ListFiles(vl::FolderOf(row.path)), before);
        std::string said =
            LangText("MSG", "MSG_SAVE_FAILED", "?") + "\n" + row.path + "\n" + LangText("MSG", row.why, "?");
        if (row.failsWrite) said += "\n" + std::generic_category().message(ENOSPC);
        EXPECT_EQ(boxes.texts, std::vector<std::string>{said});
        for (unsigned flags : boxes.flags) EXPECT_EQ(flags & 0xF0u, static_cast<unsigned>(vl::MB_ICONERROR));
        EXPECT_EQ(driver.pollingViolations, 0);
        EXPECT_EQ(chains.builds, chains.frees);
    }
    ::chmod((dir / "locked").c_str(), 0755);
}

// A saved job file replaces the chosen file with what the driver wrote, under the whole path
// however long it is, keeping the replaced file's permissions; its success is not told.
TEST_F(JobFixture, SavedJobFileReplacesTheChosenFileWhole) {
    // The target lies at a 297-byte path and carries mode 0640. After the save it holds exactly
    // the driver's bytes, keeps 0640, is the only file in its folder, and no message is shown.
    UseDoubles();
    vltest::TempDir dir;
    const std::string folderOfJob = FolderOfLength(dir, 230);
    const std::string path = folderOfJob + kLongJobName;
    ASSERT_TRUE(vl::WriteFileAtomic(path, std::string("the job saved before")));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    driver.jobBytes = "the whole job";
    boxes.texts.clear();
    CCanvas doc(canvas::Module());
    doc.Document().EditShapesInPlace()->Add(ShapePtr(Box(0, 0, 4, 3, kRed)));
    EXPECT_EQ(doc.SaveJobFile(path.c_str()), 0);
    EXPECT_EQ(vl::ReadFileText(path), driver.jobBytes);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(vl::ListFiles(folderOfJob), std::vector<std::string>{kLongJobName});
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(driver.calls, std::vector<std::string>{"WriteJobFileOffline"});
}

// The task wraps a lambda that counts its runs. GetTexts gives text by task number, while Run
// ignores the number and returns the lambda's result.
TEST_F(JobFixture, TaskTextsAndTaskNumbers) {
    int ran = 0;
    CCanvasTask owner([&ran] { return ++ran; });
    char text[256], button[32];
    // A number that names no task (6 is the first past the common ones) has no progress text,
    // and the stop caption all the same.
    for (int task : {6, 7, 8, 99, -1}) {
        // Both buffers are filled with 'x' first. The checks then prove that GetTexts writes an
        // empty text rather than leaving the buffer as it was.
        std::memset(text, 'x', sizeof text);
        std::memset(button, 'x', sizeof button);
        owner.GetTexts(task, text, button);
        EXPECT_STREQ(text, "") << task;
        EXPECT_STREQ(button, LangText("DLG_THREAD", "IDC_BTN_STOP", "?").c_str()) << task;
    }
    owner.GetTexts(1, text, button);
    EXPECT_STREQ(text, LangText("DLG_THREAD", "THREAD_DOWNLOAD", "?").c_str());
    owner.GetTexts(BUSY_TASK_SIMULATION, text, button);
    EXPECT_STREQ(text, LangText("DLG_THREAD", "THREAD_TRANSFER_DATA", "?").c_str());
    owner.GetTexts(BUSY_TASK_SAVE_PROJECT, text, button);
    EXPECT_STREQ(text, LangText("DLG_THREAD", "THREAD_SAVE_PROJECT", "?").c_str());
    // The work runs whatever the task number: it is the task's own.
    EXPECT_EQ(owner.Run(5, nullptr), 1);
    EXPECT_EQ(owner.Run(42, nullptr), 2);
    EXPECT_EQ(owner.Stop(nullptr), 0);
}

// ---- maintenance ----

struct MaintRow {
    const char* name;
    // Counters hold how many periods of each kind have already been answered. The "after" fields
    // are what the check must store back.
    long long startAgo;          // seconds before now; -1: no start time yet
    int lens, dust, oil, water;  // stored counters before
    int workTime;
    bool readFails;
    SMaintenanceDue want;
    int lensAfter, dustAfter, oilAfter, waterAfter;
};

// Now is fixed, so every elapsed time is exact. Some rows: 15 days set dust to 2 and make it due;
// a second check at the same count is not due. 14400 s of work, that is 4 h, makes the lens due
// with counter 1, while 14399 s does not. 56 days set dust 8, oil 2 and water 1. With no start
// time stored, the check records now, zeroes all four counters and logs one error line.
TEST_F(JobFixture, MaintenanceCounters) {
    const long long now = 1765000000;
    const long long day = 24 * 3600;
    const std::vector<MaintRow> rows = {
        {"15 days: dust", 15 * day, 0, 0, 0, 0, 0, false, {false, true, false, false}, 0, 2, 0, 0},
        {"same week again", 15 * day, 0, 2, 0, 0, 0, false, {}, 0, 2, 0, 0},
        {"lens just short", day, 0, 0, 0, 0, 14399, false, {}, 0, 0, 0, 0},
        {"lens block done", day, 0, 0, 0, 0, 14400, false, {true, false, false, false}, 1, 0, 0, 0},
        {"lens skipped when the read fails", day, 0, 0, 0, 0, 99999, true, {}, 0, 0, 0, 0},
        {"eight weeks", 8 * 7 * day, 0, 0, 0, 0, 0, false, {false, true, true, true}, 0, 8, 2, 1},
        {"first check", -1, 5, 5, 5, 5, 0, false, {}, 0, 0, 0, 0},
    };
    for (const MaintRow& r : rows) {
        SCOPED_TRACE(r.name);
        UseDoubles();
        driver = RecordingDriver();
        log = RecordingLog();
        driver.workTime = r.workTime;
        if (r.readFails) driver.failing = "ReadMachineInfo";
        // The start time is stored as now minus startAgo. A row with no start time stores 0.
        WriteTmpParamInt("DEVICE_INFO", "TIME_SYSTEM_TICKCOUNT",
                         r.startAgo < 0 ? 0 : static_cast<int>(now - r.startAgo));
        WriteTmpParamInt("DEVICE_INFO", "TIME_CLEAN_LENS", r.lens);
        WriteTmpParamInt("DEVICE_INFO", "TIME_CLEAN_DUST", r.dust);
        WriteTmpParamInt("DEVICE_INFO", "TIME_ADD_OIL", r.oil);
        WriteTmpParamInt("DEVICE_INFO", "TIME_CHANGE_WATER", r.water);
        // Passing now keeps the result independent of the real clock.
        SMaintenanceDue due = CheckMaintenanceAt(canvas::Module(), now);
        EXPECT_EQ(due.lens, r.want.lens);
        EXPECT_EQ(due.dust, r.want.dust);
        EXPECT_EQ(due.oil, r.want.oil);
        EXPECT_EQ(due.water, r.want.water);
        EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_CLEAN_LENS", -9), r.lensAfter);
        EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_CLEAN_DUST", -9), r.dustAfter);
        EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_ADD_OIL", -9), r.oilAfter);
        EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_CHANGE_WATER", -9), r.waterAfter);
        if (r.startAgo < 0) {
            EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_SYSTEM_TICKCOUNT", 0), static_cast<int>(now));
            EXPECT_EQ(log.ErrorLines(), std::vector<int>{382});
        }
    }
}

// The first call stores a start time and zeroed counters. A second call must leave a counter that
// has since changed to 3 as it is.
TEST_F(JobFixture, InitMaintenanceWritesOnlyOnce) {
    InitMaintenance();
    int start = ReadTmpParamInt("DEVICE_INFO", "TIME_SYSTEM_TICKCOUNT", 0);
    EXPECT_NE(start, 0);
    EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_ADD_OIL", -1), 0);
    WriteTmpParamInt("DEVICE_INFO", "TIME_ADD_OIL", 3);
    InitMaintenance();
    EXPECT_EQ(ReadTmpParamInt("DEVICE_INFO", "TIME_ADD_OIL", -1), 3);
}

// A missing project gives 2 from both job makers. An unreadable one gives a non-zero result, since
// no JobForge is installed. Neither leaves j.hv behind.
TEST_F(JobFixture, JobMakersRefuseMissingOrUnreadableProjects) {
    EXPECT_EQ(
        MakeSweepJob(canvas::Module(), (folder / "none.vlp").c_str(), (folder / "j.hv").c_str(), 100, 20), 2);
    EXPECT_EQ(MakeCutJob(canvas::Module(), (folder / "none.vlp").c_str(), (folder / "j.hv").c_str(), 20), 2);
    std::string junk = folder.path() + "junk.vlp";
    vl::WriteFileAtomic(junk, std::string("not a project"));
    EXPECT_NE(MakeCutJob(canvas::Module(), junk.c_str(), (folder / "j.hv").c_str(), 20),
              0);  // no JobForge here
    EXPECT_FALSE(vl::FileExists(folder / "j.hv"));
}

}  // namespace

namespace {

// A job write moves an imported spreadsheet into its backup folder once; a folder of three
// characters or less moves nothing, and neither does a failed write.
TEST_F(JobFixture, SpreadsheetMovesToItsBackupFolderAfterAWrite) {
    // The rows cover a normal move, a three-character folder that moves nothing, and a failed
    // write that moves nothing. Each row writes a fresh list.csv and imports it as the document's
    // sheet, along with its backup folder.
    UseDoubles();
    struct Row {
        const char* name;
        std::string folder;
        bool writeFails;
        bool moved;
    };
    const std::vector<Row> rows = {
        {"moves", folder / "bk01", false, true},
        {"short folder", "ab/", false, false},
        {"write fails", folder / "bk02", true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        driver = RecordingDriver();
        if (r.writeFails) driver.failing = "WriteJobFile";
        // The sheet is written again for every row, because the earlier row may have moved it
        // away.
        std::string sheet = folder.path() + "list.csv";
        vl::WriteFileAtomic(sheet, std::string("a,b\n"));
        CCanvas doc(canvas::Module());
        doc.Import().SetSheet({true, sheet, 1, r.folder});
        SPathSet set = EmptyPathSet();
        SUserParam user;
        // The job is written from a source taken just before the write, with an empty path set.
        WriteJobFileChecked(TakeJobSourceAndResetSweepMinPower(&doc), &set, 1, &user,
                            (folder / "j.hv").c_str());
        EXPECT_EQ(vl::FileExists(r.folder + "/list.csv"), r.moved);
        EXPECT_EQ(vl::FileExists(sheet), !r.moved);
        // The flags stay: a second write finds nothing to move and changes nothing.
        WriteJobFileChecked(TakeJobSourceAndResetSweepMinPower(&doc), &set, 1, &user,
                            (folder / "j.hv").c_str());
        EXPECT_EQ(vl::FileExists(r.folder + "/list.csv"), r.moved);
        // The sheet is removed when it stayed in place, so the next row starts from its own copy.
        std::filesystem::remove(sheet);
    }
}

}  // namespace
