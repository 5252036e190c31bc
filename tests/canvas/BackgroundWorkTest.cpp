// The background job every worker of the canvas runs on, and the document snapshot the workers
// are handed: results handed back once the work is finished, cooperative stop, the end of a job's
// life, and a snapshot that stays as taken while the document changes (also read on a job's
// thread while the user-interface thread edits, for ThreadSanitizer).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "canvas/core/document/Document.h"
#include "canvas/core/document/DocumentSnapshot.h"
#include "canvas/core/services/BackgroundJob.h"
#include "outside/shape/Shape.h"
#include "support/FakeLayers.h"

namespace {

using canvas::CBackgroundJob;

int OwnNice() {
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

TEST(BackgroundJob, RunsOnALowerThreadAndHandsItsResultsBackOnceFinished) {
    CBackgroundJob job;
    EXPECT_TRUE(job.Finished());  // nothing under way
    EXPECT_FALSE(job.Started());
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::vector<int> results;  // the work's own, read here only once it is finished
    std::thread::id ranOn;
    int niceThere = 0;
    const int niceHere = OwnNice();
    job.Start([&, open](const std::atomic<bool>&) {
        open.wait();
        ranOn = std::this_thread::get_id();
        niceThere = OwnNice();
        for (int i = 0; i < 1000; ++i) results.push_back(i);
    });
    EXPECT_TRUE(job.Started());
    EXPECT_FALSE(job.Finished());
    gate.set_value();
    // As an owner's timer polls: no join before the results are read.
    while (!job.Finished()) std::this_thread::yield();
    ASSERT_EQ(results.size(), 1000u);
    EXPECT_EQ(results.back(), 999);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(niceThere, std::min(niceHere + 10, 19));  // 19 is as low as a thread goes
    job.Wait();
    EXPECT_FALSE(job.Started());
}

// The worker goes ten steps below the thread that starts it, also when that thread already runs
// under a nice (the program started with one, or the tests under `nice -n 10`).
TEST(BackgroundJob, RunsTenStepsOfNiceBelowTheThreadThatStartsIt) {
    const int own = OwnNice();
    // Raising one's own nice needs no right; each row's starter raises its own to the row's.
    for (const int starter : {own, std::max(own, 5), std::max(own, 12), 19}) {
        int niceThere = -100, niceOfStarter = -100;
        std::thread([&] {
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), starter);
            niceOfStarter = OwnNice();
            CBackgroundJob job;
            job.Start([&](const std::atomic<bool>&) { niceThere = OwnNice(); });
            job.Wait();
        }).join();
        ASSERT_EQ(niceOfStarter, starter);
        EXPECT_EQ(niceThere, std::min(starter + 10, 19)) << "started at a nice of " << starter;
    }
}

// A long wait goes behind the busy window, whose worker waits for the end and reads the
// results; the owner's thread alone joins the job's thread afterwards.
TEST(BackgroundJob, AnotherThreadAwaitsItsEndAndTheOwnerJoinsIt) {
    CBackgroundJob job;
    job.AwaitFinished();  // nothing under way: at once
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::vector<int> results;
    job.Start([&, open](const std::atomic<bool>&) {
        open.wait();
        results.assign(100, 1);
    });
    size_t seen = 0;
    std::thread busyWorker([&] {
        job.AwaitFinished();
        seen = results.size();
    });
    gate.set_value();
    busyWorker.join();
    EXPECT_EQ(seen, 100u);
    EXPECT_TRUE(job.Finished());
    EXPECT_TRUE(job.Started()) << "the waiting thread left the join to the owner";
    job.Wait();
    EXPECT_FALSE(job.Started());
}

TEST(BackgroundJob, CancelAndTheEndOfItsLifeStopAWorkThatLooksAtTheFlag) {
    // Cancel: the work sees the flag and ends early; the job may be started again.
    std::atomic<bool> running{false};
    bool sawStop = false;
    CBackgroundJob job([&](const std::atomic<bool>& stop) {
        running = true;
        while (!stop.load(std::memory_order_relaxed)) std::this_thread::yield();
        sawStop = true;
    });
    while (!running) std::this_thread::yield();
    EXPECT_FALSE(job.Cancelled());
    job.Cancel();
    EXPECT_TRUE(job.Cancelled());
    job.Wait();
    EXPECT_TRUE(sawStop);
    EXPECT_TRUE(job.Finished());
    int second = 0;
    job.Start([&](const std::atomic<bool>& stop) { second = stop ? -1 : 2; });
    EXPECT_FALSE(job.Cancelled());  // a new start clears the stop
    job.Wait();
    EXPECT_EQ(second, 2);

    // The end of its life: the work it runs is stopped and waited for before the job goes.
    bool stopped = false;
    {
        std::atomic<bool> started{false};
        CBackgroundJob dropped([&](const std::atomic<bool>& stop) {
            started = true;
            while (!stop.load(std::memory_order_relaxed)) std::this_thread::yield();
            stopped = true;
        });
        while (!started) std::this_thread::yield();
    }
    EXPECT_TRUE(stopped);
}

TEST(BackgroundJob, AStartWaitsForTheWorkBeforeAndAThrowingWorkStillFinishes) {
    CBackgroundJob job;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::vector<int> order;
    job.Start([&order, open](const std::atomic<bool>&) {
        open.wait();
        order.push_back(1);
    });
    std::thread opener([&gate] { gate.set_value(); });
    job.Start([&order](const std::atomic<bool>&) { order.push_back(2); });  // after the first
    job.Wait();
    opener.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    int before = 7;
    job.Start([&before](const std::atomic<bool>&) {
        before = 8;
        throw std::runtime_error("disk full");
    });
    job.Wait();
    EXPECT_TRUE(job.Finished());
    EXPECT_EQ(before, 8);  // what the work did before it threw stays
}

// A shape told apart by its colour.
CShape* Shape(COLORREF colour, bool selected) {
    auto* s = new CShapeVector();
    s->SetColor(colour);
    s->Select(selected ? TRUE : FALSE);
    return s;
}

class NoListener : public canvas::IDocumentListener {
public:
    void OnDocumentCounting() override {}
    void OnDocumentCounted() override {}
    void OnDocumentListReplaced() override {}
    void OnDocumentStepped(bool) override {}
    void OnDocumentRepaint(bool) override {}
};

class Snapshot : public ::testing::Test {
protected:
    Snapshot() {
        ShapeListPtr list = NewShapeList();
        for (int i = 0; i < kShapes; ++i) list->Add(ShapePtr(Shape(static_cast<COLORREF>(i), i % 2 == 0)));
        doc.CommitShapeList(std::move(list), FALSE);
        canvas::PushAttachLine(doc.GuideLines(), 0, 15.0);
    }
    static constexpr int kShapes = 50;
    NoListener listener;
    canvas::CDocument doc{listener, nullptr};
};

// Taken, then the document changes every way it can: in place (a shape moved, the selection),
// by a commit, by its guides. The snapshot keeps what it had; its shapes were shared, not copied.
TEST_F(Snapshot, KeepsTheDocumentAsTakenWhileTheDocumentChanges) {
    const uint64_t copiesBefore = CShape::CopiesMade();
    auto snap = canvas::TakeDocumentSnapshot(doc, canvas::ESnapshotLayers::RecordsAndChunk);
    ASSERT_TRUE(snap);
    EXPECT_EQ(CShape::CopiesMade(), copiesBefore);  // shared: a pointer each
    ASSERT_EQ(snap->shapes->GetCount(), kShapes);
    for (int i = 0; i < kShapes; ++i) EXPECT_EQ(snap->shapes->At(i), doc.GetShapes()->At(i));
    EXPECT_EQ(snap->layers, nullptr);  // the document has no layer set
    EXPECT_EQ(snap->revision, doc.Revision());
    EXPECT_EQ(snap->changes, doc.ChangeCount());
    EXPECT_EQ(snap->edits, doc.EditCount());

    CShapeList* live = doc.EditShapesInPlace();
    live->EditShape(0)->SetColor(500);
    live->EditShape(1)->Select(TRUE);
    ShapeListPtr more = doc.GetShapes()->Clone();
    more->Add(ShapePtr(Shape(600, true)));
    doc.CommitShapeList(std::move(more), FALSE);
    canvas::PushAttachLine(doc.GuideLines(), 1, 30.0);
    doc.GuideLines()[0]->pos = 99.0;

    EXPECT_EQ(snap->shapes->GetCount(), kShapes);
    EXPECT_EQ(snap->shapes->At(0)->GetColor(), 0u);
    EXPECT_FALSE(snap->shapes->At(1)->IsSelect());
    ASSERT_EQ(snap->guides->size(), 1u);
    EXPECT_DOUBLE_EQ((*snap->guides)[0]->pos, 15.0);
    EXPECT_NE(snap->revision, doc.Revision());
    EXPECT_NE(snap->edits, doc.EditCount());

    // Released, it lets go of the shapes and keeps its counts.
    const uint64_t revision = snap->revision;
    snap->Release();
    EXPECT_EQ(snap->shapes, nullptr);
    EXPECT_EQ(snap->guides, nullptr);
    EXPECT_EQ(snap->revision, revision);
}

// The road the workers take: the snapshot read and dropped on a job's thread while this thread
// changes the document's shapes in place and commits.
TEST_F(Snapshot, IsReadAndDroppedOnAJobWhileTheDocumentIsEdited) {
    auto snap = canvas::TakeDocumentSnapshot(doc, canvas::ESnapshotLayers::Records);
    ASSERT_TRUE(snap);
    std::atomic<bool> reading{false};
    COLORREF sum = 0;
    int selected = 0;
    CBackgroundJob job([&sum, &selected, &reading, s = *snap](const std::atomic<bool>&) mutable {
        reading = true;
        for (int round = 0; round < 20; ++round) {
            sum = 0;
            selected = 0;
            for (int i = 0; i < s.shapes->GetCount(); ++i) {
                sum += s.shapes->At(i)->GetColor();
                selected += s.shapes->At(i)->IsSelect() ? 1 : 0;
            }
        }
        s.Release();  // the last holder frees on this thread
    });
    snap.reset();
    while (!reading) std::this_thread::yield();
    for (int round = 0; round < 20; ++round) {
        CShapeList* live = doc.EditShapesInPlace();
        for (int i = 0; i < live->GetCount(); ++i) {
            CShape* s = live->EditShape(i);
            s->SetColor(s->GetColor() + 1000);
            s->Select(TRUE);
        }
        doc.CommitShapeList(doc.GetShapes()->Clone(), FALSE);
    }
    job.Wait();
    EXPECT_EQ(sum, static_cast<COLORREF>(kShapes * (kShapes - 1) / 2));
    EXPECT_EQ(selected, kShapes / 2);
}

}  // namespace

// A copy of the layer set finds each colour's first layer as the set did when it was taken, also
// among twins, and keeps to the copy when the set changes; two threads may look up at once.
TEST(LayerSetCopy, FindsTheFirstLayerOfEachColourAsTaken) {
    vltest::FakeLayers set;
    double speed = 0;
    for (COLORREF c : {0x10u, 0x20u, 0x10u, 0x30u}) set.Add(c).cut.CUT_SPEED = ++speed;
    auto copy = canvas::CLayerSetCopy::Take(&set, false);
    ASSERT_TRUE(copy);
    set.layers[0].COLOR = 0x40;  // the set changes after the copy was taken
    for (int round = 0; round < 2; ++round) {
        std::thread other([&] { (void)copy->FindByColor(0x30); });
        EXPECT_EQ(copy->FindByColor(0x10), copy->GetAt(0));
        EXPECT_EQ(copy->FindByColor(0x20), copy->GetAt(1));
        EXPECT_EQ(copy->FindByColor(0x30), copy->GetAt(3));
        EXPECT_EQ(copy->FindByColor(0x40), nullptr);
        EXPECT_EQ(copy->FindByColor(0x10)->cut.CUT_SPEED, 1.0);
        other.join();
    }
}
