// Job files written by the driver on the real library, checked by decoding them.
#include <gtest/gtest.h>

#include "Doubles.h"
#include "driver/ctrlbridge/CtrlBridgeIns.h"
#include "outside/motionkit/JobFile.h"
#include "platform/Files.h"
#include "support/FakeMotionKit.h"
#include "support/TestSupport.h"

using namespace mk::job;

namespace {

// Three distinct colours for the groups to be matched against; in the last test a fourth colour,
// 0x123456, matches no layer.
constexpr COLORREF kA = 0x0000FF, kB = 0x00FF00, kC = 0xFF0000;

// result stays -1 and decoded stays false unless the driver ran and the written bytes decoded
// completely.
struct Written {
    int result = -1;
    std::vector<Record> records;
    bool decoded = false;
};

// Writes through the real library into a fresh temporary folder, then reads the file back; a
// missing file or a failed decode leaves records empty or partial and decoded false.
Written Write(FakeLayers& layers, Chains& chains, const SUserParam& user, int repeat = 1) {
    vltest::TempDir dir;
    CCtrlBridgeIns driver(NewMotionKitLibrary(), nullptr);
    Written w;
    const std::string path = dir / "job.hv";
    w.result = driver.WriteJobFileOffline(&layers, chains.get(), repeat, &user, path.c_str());
    if (auto bytes = vl::ReadFileBytes(path)) w.decoded = DecodeAll(*bytes, &w.records).ok;
    return w;
}

// Keeps the records carrying that tag, in file order.
std::vector<Record> Tagged(const std::vector<Record>& rs, uint16_t tag) {
    std::vector<Record> out;
    for (const Record& r : rs)
        if (r.tag == tag) out.push_back(r);
    return out;
}

// Layer number of each block, with the points its moves carry.
struct Block {
    int layer;
    int workMode;
    std::vector<std::pair<double, double>> points;
};
// Walks the records in order: the last work-mode record seen applies to each later layer-number
// record, and each layer number opens a block that collects the following moves and lines. Points
// before the first layer number are dropped, and a block with no preceding work mode gets -1. For
// example, WorkMode 2, LayerNum 1, MoveTo (1,1), LineTo (2,2) gives {1, 2, {(1,1),(2,2)}}.
std::vector<Block> Blocks(const std::vector<Record>& rs) {
    std::vector<Block> out;
    int mode = -1;
    for (const Record& r : rs) {
        if (r.tag == kTagWorkMode) mode = r.i[0];
        if (r.tag == kTagLayerNum) out.push_back({r.i[0], mode, {}});
        if ((r.tag == kTagMoveTo || r.tag == kTagLineTo) && !out.empty())
            out.back().points.push_back({r.d[0], r.d[1]});
    }
    return out;
}

}  // namespace

// kB's layer has no group, so it gets no block and no pen entry, and kC's layer takes number 1
// rather than 2.
TEST(JobFileWrite, PenTableSkipsLayersWithoutChainsAndNumbersTheRest) {
    FakeLayers layers;
    layers.Add(kA);
    layers.Add(kB);  // no chains
    layers.Add(kC, EWORK_SWP_DEEP).sweep.SWEEP_TYPE = SWEEP_HORZ_SINGLE;
    layers.layers[0].cut.laser[0].FREQ = 20000;
    layers.layers[0].cut.laser[1].FREQ = 5000;
    Chains chains(0, 0, 100, 50);
    // kA's polyline makes two segments and kC's makes one.
    chains.Group(kA, {{0, 0, 10, 0, 10, 10}}).Group(kC, {{1, 1, 2, 2}});
    SUserParam user;
    Written w = Write(layers, chains, user);
    ASSERT_EQ(w.result, 0);
    ASSERT_TRUE(w.decoded);

    auto blocks = Blocks(w.records);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].layer, 0);
    EXPECT_EQ(blocks[0].workMode, 0);
    EXPECT_EQ(blocks[1].layer, 1);
    EXPECT_EQ(blocks[1].workMode, 2);  // one-way engraving
    // The highest layer number written is 1, one less than the two numbered layers.
    auto maxLayer = Tagged(w.records, kTagPListMaxLayer);
    ASSERT_EQ(maxLayer.size(), 1u);
    EXPECT_EQ(maxLayer[0].i[0], 1);
    auto colors = Tagged(w.records, kTagPListColor);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(static_cast<COLORREF>(colors[1].i[1]), kC);
    // Two layers with two lasers each give four frequency entries, the second carrying the first
    // layer's second laser value.
    auto freq = Tagged(w.records, kTagPListFreq);
    ASSERT_EQ(freq.size(), 4u);
    EXPECT_EQ(freq[0].d[0], 20000.0);
    EXPECT_EQ(freq[1].i[1], 2);
    EXPECT_EQ(freq[1].d[0], 5000.0);
    // Every segment is a move to its start and a line to its end.
    ASSERT_EQ(blocks[0].points.size(), 4u);
    EXPECT_EQ(blocks[0].points[3], std::make_pair(10.0, 10.0));
}

// The filter keeps the tags whose values lie from kTagPListVel to kTagPListColor. The expected
// list is the cut pen followed by the engrave pen: the cut pen lists minimum before maximum power,
// and the engrave pen lists maximum first.
TEST(JobFileWrite, PowerOrderDiffersForCutAndEngraveLayers) {
    FakeLayers layers;
    layers.Add(kA);
    layers.Add(kB, EWORK_SWP_SHALLOW);
    Chains chains(0, 0, 10, 10);
    chains.Group(kA, {{0, 0, 1, 1}}).Group(kB, {{0, 0, 1, 1}});
    Written w = Write(layers, chains, SUserParam());
    ASSERT_EQ(w.result, 0);
    std::vector<uint16_t> order;
    for (const Record& r : w.records) {
        if (r.tag >= kTagPListVel && r.tag <= kTagPListColor) order.push_back(r.tag);
    }
    const std::vector<uint16_t> cutPen = {kTagPListVel,  kTagPListFreq, kTagPListMinP, kTagPListMaxP,
                                          kTagPListFreq, kTagPListMinP, kTagPListMaxP, kTagPListColor};
    const std::vector<uint16_t> sweepPen = {kTagPListVel,  kTagPListFreq, kTagPListMaxP, kTagPListMinP,
                                            kTagPListFreq, kTagPListMaxP, kTagPListMinP, kTagPListColor};
    std::vector<uint16_t> want = cutPen;
    want.insert(want.end(), sweepPen.begin(), sweepPen.end());
    EXPECT_EQ(order, want);
    // Engrave layers carry no laser delays; cut layers do.
    EXPECT_EQ(Tagged(w.records, kTagLaserOn2).size(), 1u);
}

// With nOrderMode 1 the groups are written one block each, in their own order. The third group,
// coloured kA again, reuses layer 0 instead of opening a third pen entry.
TEST(JobFileWrite, GroupsOfOneColourShareTheirLayerNumber) {
    FakeLayers layers;
    layers.Add(kA);
    layers.Add(kB);
    Chains chains(0, 0, 10, 10);  // one group per shape, as the per-shape order builds them
    chains.Group(kA, {{0, 0, 1, 0}}).Group(kB, {{0, 0, 0, 1}}).Group(kA, {{2, 2, 3, 3}});
    SUserParam user;
    user.nOrderMode = 1;
    Written w = Write(layers, chains, user);
    ASSERT_EQ(w.result, 0);
    auto blocks = Blocks(w.records);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].layer, 0);
    EXPECT_EQ(blocks[1].layer, 1);
    EXPECT_EQ(blocks[2].layer, 0);
    EXPECT_EQ(Tagged(w.records, kTagPListColor).size(), 2u);
}

// Each case maps the user's mode to the file's mode, whether the absolute-process mark is written,
// and how far points move. Mode 2 adds the header origin: the segment end (4,5) becomes (16.5,35).
// Mode 7 is read like mode 1.
TEST(JobFileWrite, ReferencePointModes) {
    FakeLayers layers;
    layers.Add(kA);
    Chains chains(12.5, 30, 10, 10);
    chains.Group(kA, {{0, 0, 4, 5}});
    struct Case {
        int userMode;
        int fileMode;
        bool abs;
        double shiftX, shiftY;
    };
    // The same chains are reused by every case, so a shift applied to them would build up and be
    // caught by the final check.
    for (Case c : {Case{0, 2, true, 0, 0}, Case{1, 1, false, 0, 0}, Case{2, 2, true, 12.5, 30},
                   Case{7, 1, false, 0, 0}}) {
        SUserParam user;
        user.nRefPointMode = c.userMode;
        Written w = Write(layers, chains, user);
        ASSERT_EQ(w.result, 0) << c.userMode;
        auto mode = Tagged(w.records, kTagRefPointMode);
        ASSERT_EQ(mode.size(), 1u);
        EXPECT_EQ(mode[0].i[0], c.fileMode) << c.userMode;
        EXPECT_EQ(Tagged(w.records, kTagAbsProcess).size(), c.abs ? 1u : 0u) << c.userMode;
        auto blocks = Blocks(w.records);
        ASSERT_EQ(blocks.size(), 1u);
        // points[1] is the line-to end of the only segment.
        EXPECT_EQ(blocks[0].points[1], std::make_pair(4 + c.shiftX, 5 + c.shiftY)) << c.userMode;
        // The array block always carries the header's origin.
        auto minPoint = Tagged(w.records, kTagArrayMinPoint);
        EXPECT_EQ(minPoint[0].d[0], 12.5);
    }
    // The caller's chains are never moved.
    SSegment* s = chains.get()->groups->paths->segments;
    EXPECT_EQ(s->x1, 4.0);
    EXPECT_EQ(s->y1, 5.0);
}

// The layer with OUTPUT 0 and the group whose colour has no layer are both left out, so kB's layer
// becomes number 0 and its first point is (5,5).
TEST(JobFileWrite, LayersWithoutOutputAndJobsWithoutAnyOutput) {
    FakeLayers layers;
    layers.Add(kA).OUTPUT = 0;
    layers.Add(kB);
    Chains chains(0, 0, 10, 10);
    chains.Group(kA, {{0, 0, 1, 1}}).Group(kB, {{5, 5, 6, 6}}).Group(0x123456, {{9, 9, 8, 8}});  // no layer
    Written w = Write(layers, chains, SUserParam());
    ASSERT_EQ(w.result, 0);
    auto blocks = Blocks(w.records);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].layer, 0);
    EXPECT_EQ(blocks[0].points[0], std::make_pair(5.0, 5.0));
    ASSERT_EQ(Tagged(w.records, kTagPListColor).size(), 1u);

    // When every layer is off, nothing is left to write and the job fails.
    FakeLayers none;
    none.Add(kA).OUTPUT = 0;
    Chains only(0, 0, 10, 10);
    only.Group(kA, {{0, 0, 1, 1}});
    Written f = Write(none, only, SUserParam());
    EXPECT_EQ(f.result, DRIVER_ERR_JOB_FILE);
    EXPECT_FALSE(f.decoded);  // left incomplete, as the caller finds it
}

// The fake kit records each call as text and fails the scripted call with the given code.
TEST(JobFileWrite, OnlineWritingConnectsAndReportsFailures) {
    FakeLayers layers;
    layers.Add(kA);
    Chains chains(0, 0, 10, 10);
    chains.Group(kA, {{0, 0, 1, 1}});
    SUserParam user;
    user.dRotaryDiameter = 33.5;
    auto kit = std::make_unique<FakeMotionKit>();
    FakeMotionKit& k = *kit;
    CCtrlBridgeIns driver(std::move(kit), nullptr);

    // The scripted Open failure is used up by this attempt, which is why the next write connects.
    k.Fail("Open", {MK_ERR_OPEN});
    EXPECT_EQ(driver.WriteJobFile(&layers, chains.get(), 1, &user, "/tmp/x.hv"), DRIVER_ERR_CONNECT);
    EXPECT_EQ(k.Count("StrtWFile"), 0);

    k.calls.clear();
    EXPECT_EQ(driver.WriteJobFile(&layers, chains.get(), 1, &user, "/tmp/x.hv"), 0);
    EXPECT_EQ(k.calls.front(), "Open(0,0,)");
    // The rotary diameter reaches the machine as the second call, right after Open.
    EXPECT_EQ(k.calls[1], "SetMachinePara(5382,33.5)");
    EXPECT_EQ(k.calls[3], "DownloadUserPara()");
    EXPECT_EQ(k.calls.back(), "Close()");
    EXPECT_FALSE(driver.Connected());

    // A failing call from the file start on gives 1007 and closes the link and the file.
    for (const char* failing : {"StrtWFile", "wSetRefPointMode", "wSetFeedRepeat", "wArrayRepeat",
                                "wEnLaserTube", "wArrayEnd", "wSetFileEnd"}) {
        // Each failing call ends with StrtWFile(null) and then Close(), whatever step failed.
        k.calls.clear();
        k.Fail(failing, {MK_ERR_FILE});
        EXPECT_EQ(driver.WriteJobFile(&layers, chains.get(), 1, &user, "/tmp/x.hv"), DRIVER_ERR_JOB_FILE)
            << failing;
        EXPECT_EQ(k.calls.back(), "Close()") << failing;
        EXPECT_EQ(k.calls[k.calls.size() - 2], "StrtWFile((null))") << failing;
    }
    // Moves, pen entries and the absolute-process mark are not checked.
    k.calls.clear();
    // Both failures are scripted before a single write, which still returns 0.
    k.Fail("wLineTo", {MK_ERR_FILE});
    k.Fail("wPListVel", {MK_ERR_FILE});
    EXPECT_EQ(driver.WriteJobFile(&layers, chains.get(), 1, &user, "/tmp/x.hv"), 0);
}
