/*
 * Checks how CStrokeChainIns frees the rings given to FreeChains, using a freeing thread that Init
 * starts. Rings reach the release callback in the order queued, and null is skipped. BuildChains
 * first waits until the rings queued before it are freed, and destruction drains the queue and
 * joins the thread. Rings queued without Init are released at destruction. Recorder's callback
 * logs each ring's color under a mutex, so tests can compare order and count. The last test drives
 * the same calls through the loaded plugin interface.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "ChainHelpers.h"
#include "common/PluginLoader.h"
#include "outside/shape/Shape.h"
#include "paths/strokechain/StrokeChainIns.h"
#include "platform/DynLib.h"
#include "support/TestSupport.h"

using namespace chaintest;

namespace {

// Records the rings the freeing thread hands over (and frees them).
struct Recorder {
    // Guards freed, because the callback runs on the freeing thread while the test thread reads
    // the vector.
    std::mutex mutex;
    std::vector<COLORREF> freed;
    // The callback captures this, so each Recorder is declared before, and outlives, the
    // CStrokeChainIns that holds its callback.
    strokechain::FreeQueue::Release Release() {
        return [this](SPathGroup* head) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Only the color is kept, since the ring is gone once the callback returns.
                freed.push_back(head->color);
            }
            // Freeing here keeps every test free of leaks, whichever thread ends up calling the
            // callback.
            FreePathGroupRing(&head);
        };
    }
};

// A one-group ring holding a single two-point chain; the color is the tag that the Recorder logs.
SPathGroup* Ring(COLORREF color) {
    return Group(color, {Chain({{0, 0}, {1, 1}})});
}

TEST(FreeQueue, RingsAreFreedInTheOrderQueuedNullSkipped) {
    vltest::ProgramFolder folder;
    Recorder rec;
    {
        CStrokeChainIns ins(rec.Release());
        EXPECT_EQ(ins.Init(nullptr, 0), 0);
        EXPECT_NE(ins.Scan(), nullptr);
        EXPECT_EQ(ins.FreeChains(Ring(0xA)), 0);
        // A null ring is accepted and returns 0, but it never reaches the callback, as the
        // expected list shows.
        EXPECT_EQ(ins.FreeChains(nullptr), 0);
        EXPECT_EQ(ins.FreeChains(Ring(0xB)), 0);
        EXPECT_EQ(ins.FreeChains(Ring(0xC)), 0);
    }  // the destructor lets the thread drain the queue and joins it
    // Checked only after the scope ends, because the destructor is what guarantees the queue is
    // empty.
    EXPECT_EQ(rec.freed, (std::vector<COLORREF>{0xA, 0xB, 0xC}));
}

// A build first lets the thread free every ring handed back before it; without the thread it
// waits for nothing (the rings wait for the destruction).
TEST(FreeQueue, ABuildStartsOnceTheRingsHandedBackAreFreed) {
    vltest::ProgramFolder folder;
    Recorder rec;
    const auto freedCount = [&rec] {
        std::lock_guard<std::mutex> lock(rec.mutex);
        return rec.freed.size();
    };
    CShapeList* empty = CShapeList::New();
    std::vector<SLayerParam*> layers;
    {
        CStrokeChainIns ins(rec.Release());
        ins.FreeChains(Ring(0x1));
        SPathSet out{};
        // An empty shape list makes BuildChains return 4. Before Init there is no thread, so ring
        // 0x1 stays queued and the build does not wait for it.
        EXPECT_EQ(ins.BuildChains(empty, 0, 0, 0, 0, layers, nullptr, nullptr, FALSE, &out), 4);
        EXPECT_EQ(freedCount(), 0u);
        // From here on the thread runs, so ring 0x1 and every later ring are freed by it.
        ins.Init(nullptr, 0);
        for (int round = 0; round < 10; ++round) {
            // Long chains, so that a build not waiting would find them still being freed.
            std::vector<std::pair<double, double>> points;
            for (int i = 0; i < 20000; ++i) points.push_back({i * 0.1, (i % 7) * 0.3});
            ins.FreeChains(Group(0x10 + round, {Chain(points), Chain(points)}));
            ins.FreeChains(Ring(0x20 + round));
            EXPECT_EQ(ins.BuildChains(empty, 0, 0, 0, 0, layers, nullptr, nullptr, FALSE, &out), 4);
            EXPECT_EQ(freedCount(), 3u + 2u * round) << round;
        }
    }
    CShapeList::Release(empty);
    EXPECT_EQ(freedCount(), 21u);
}

TEST(FreeQueue, DestructionRightAfterInitWaitsForTheThread) {
    vltest::ProgramFolder folder;
    for (int i = 0; i < 20; ++i) {
        // Heap-allocated so that delete runs at a chosen moment right after Init, while the new
        // thread may still be starting.
        auto* ins = new CStrokeChainIns();
        ins->Init(nullptr, 0);
        EXPECT_TRUE(ins->FreeThreadRunning());
        // Odd rounds leave one ring queued, so destruction is tried both with and without pending
        // work.
        if (i % 2) ins->FreeChains(Ring(0x1));
        delete ins;  // leaks or a use after free show under the sanitizers
    }
}

TEST(FreeQueue, RingsQueuedWithoutInitAreFreedAtDestruction) {
    Recorder rec;
    {
        CStrokeChainIns ins(rec.Release());
        // No Init means no thread, yet the ring queued next must still reach the callback when ins
        // is destroyed.
        EXPECT_FALSE(ins.FreeThreadRunning());
        ins.FreeChains(Ring(0x7));
    }
    EXPECT_EQ(rec.freed, (std::vector<COLORREF>{0x7}));
}

TEST(FreeQueue, InitWithoutTheScanPluginStillRunsTheThread) {
    vltest::TempDir empty;
    // An empty program folder holds no scan plugin. Init still returns 0 and still starts the
    // freeing thread, and Scan stays null.
    vl::SetProgramFolder(empty.path());
    vltest::MessageBoxRecorder boxes;
    Recorder rec;
    {
        CStrokeChainIns ins(rec.Release());
        EXPECT_EQ(ins.Init(nullptr, 0), 0);
        EXPECT_EQ(ins.Scan(), nullptr);
        EXPECT_TRUE(ins.FreeThreadRunning());
        ins.FreeChains(Ring(0x5));
    }
    vl::SetProgramFolder("");
    // Exactly one message box, carrying the load-failure text, is the whole report of the missing
    // plugin.
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Load StrokeChainScan.dll faile!"), std::string::npos);
    EXPECT_EQ(rec.freed, (std::vector<COLORREF>{0x5}));
}

TEST(Plugin, LoadsBuildsAndFreesThroughItsInterface) {
    vltest::ProgramFolder folder;
    auto* api = LoadInterfaceAs<CStrokeChainApi>("StrokeChain.dll", false);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->Init(nullptr, 0), 0);
    CShapeList* list = CShapeList::New();
    SUserParam user;
    SFactoryParam factory;
    SPathSet out{};
    // A marker value: the empty-list call that returns 4 must not write into out.
    out.x = 42;
    EXPECT_EQ(api->BuildChains(list, 0, 0, 0, 0, {}, &user, &factory, TRUE, &out), 4);
    EXPECT_EQ(out.x, 42);  // untouched
    EXPECT_EQ(out.groups, nullptr);

    auto* rect = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    rect->SetShapeRect(RectF(5, 5, 10, 10));
    rect->SetColor(0xFF);
    list->Add(ShapePtr(rect));
    // The layer's color 0xFF matches the rectangle's color, so the build yields one path group.
    SLayerParam layer(0xFF);
    EXPECT_EQ(api->BuildChains(list, 0, 0, 0, 0, {&layer}, &user, &factory, TRUE, &out), 0);
    EXPECT_EQ(CountPathGroups(out.groups), 1);
    EXPECT_EQ(api->FreeChains(out.groups), 0);
    // Missing records are taken as defaulted ones instead of being read through null.
    out = SPathSet{};
    EXPECT_EQ(api->BuildChains(list, 0, 0, 0, 0, {&layer}, nullptr, nullptr, FALSE, &out), 0);
    EXPECT_EQ(CountPathGroups(out.groups), 1);
    EXPECT_EQ(api->FreeChains(out.groups), 0);
    // Calling Init again on the loaded interface still returns 0.
    EXPECT_EQ(api->Init(nullptr, 0), 0);  // a second Init starts nothing more
    list->DeleteAll();
    CShapeList::Release(list);
    UnloadInterface(api);
}

}  // namespace
