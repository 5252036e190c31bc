// Hostile job files, previews and simulator state: values no machine can take are refused where
// they enter (the writer, the decoder, the preview, the simulator's requests and state file), so
// nothing runs away, hangs or reaches undefined behaviour (the tests run under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "SimFixture.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/MotionKit.h"
#include "outside/motionkit/Protocol.h"
#include "outside/motionkit/sim/SimController.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using namespace mk::job;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

Record Rec(uint16_t tag, std::initializer_list<double> ds) {
    Record r;
    r.tag = tag;
    int k = 0;
    for (double v : ds) r.d[k++] = v;
    return r;
}

// Header, one or two records and the end record: 60 to 100 bytes, as the fuzzer's finds were.
std::vector<uint8_t> Job(std::vector<Record> records) {
    return Encode(records);
}

using vltest::LinkGuard;

// A 24-bit bottom-up bitmap as MK_CreatePreviewBMP writes it: is pixel (x, y) black, with y
// counted in the rows as stored?
bool Black(const std::vector<uint8_t>& bmp, int width, int x, int row) {
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    const size_t at = 54 + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * 3;
    return at + 2 < bmp.size() && bmp[at] == 0 && bmp[at + 1] == 0 && bmp[at + 2] == 0;
}

}  // namespace

TEST(HostileJob, ValuesNoMachineTakesMakeTheFileDamaged) {
    vltest::TempDir dir;
    struct Case {
        const char* what;
        Record rec;
        const char* reason;
    } cases[] = {
        {"infinite move", Rec(kTagMoveTo, {kInf, 0}), "not a number"},
        {"line to NaN", Rec(kTagLineTo, {0, kNaN}), "not a number"},
        {"line a light-year long", Rec(kTagLineTo, {9.46e18, 0}), "beyond the machine"},
        {"corner beyond the machine", Rec(kTagProcessTopLeft, {-1e6, 0}), "beyond the machine"},
        {"array step beyond the machine", Rec(kTagArrayRepeat, {1e300, 0}), "beyond the machine"},
        {"speed that is not a number", Rec(kTagPListVel, {kNaN}), "not a number"},
        {"delay that is infinite", Rec(kTagLaserOn2, {-kInf}), "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = Job({Rec(kTagMoveTo, {1, 1}), c.rec});
        EXPECT_LE(bytes.size(), 100u);
        DecodeResult res = DecodeAll(bytes, nullptr);
        EXPECT_FALSE(res.ok);
        EXPECT_NE(res.error.find(c.reason), std::string::npos) << res.error;
        const std::string job = dir.Write("bad.hv", std::string(bytes.begin(), bytes.end()));
        const std::string bmp = dir / "bad.bmp";
        EXPECT_EQ(MK_CreatePreviewBMP(job.c_str(), bmp.c_str(), 64, 64, 0), MK_ERR_FILE);
        EXPECT_FALSE(vl::FileExists(bmp));
    }
    // The edge of the machine is still on it.
    EXPECT_TRUE(DecodeAll(Job({Rec(kTagLineTo, {-kMaxCoordinateMm, kMaxCoordinateMm})}), nullptr).ok);
}

TEST(HostileJob, TheWriterRefusesWhatNoMachineTakes) {
    vltest::TempDir dir;
    const std::string path = dir / "w.hv";
    ASSERT_EQ(MK_StrtWFile(path.c_str()), MK_OK);
    EXPECT_EQ(MK_wPListVel(0, 25.0), MK_OK);
    for (double speed : {0.0, -5.0, 1e-313, kMinSpeedMmPerS / 2, kNaN, kInf}) {
        SCOPED_TRACE(speed);
        EXPECT_EQ(MK_wPListVel(0, speed), MK_ERR_ARGUMENT);
    }
    EXPECT_EQ(MK_wMoveTo(kInf, 0), MK_ERR_ARGUMENT);
    EXPECT_EQ(MK_wLineTo(0, 1e9), MK_ERR_ARGUMENT);
    EXPECT_EQ(MK_wLineTo(3, 4), MK_OK);  // the file goes on after a refusal
    ASSERT_EQ(MK_wSetFileEnd(), MK_OK);
    auto bytes = vl::ReadFileBytes(path);
    ASSERT_TRUE(bytes);
    std::vector<Record> out;
    ASSERT_TRUE(DecodeAll(*bytes, &out).ok);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].d[0], 25.0);
    EXPECT_EQ(out[1].tag, kTagLineTo);
}

// A bitmap of 4 pixels or less still shows the moves: the diagonal fills it corner to corner.
TEST(HostileJob, PreviewScalesIntoNarrowBitmaps) {
    vltest::TempDir dir;
    const std::vector<uint8_t> job = Job({Rec(kTagMoveTo, {0, 0}), Rec(kTagLineTo, {100, 100})});
    const std::string path = dir.Write("d.hv", std::string(job.begin(), job.end()));
    for (int size = 1; size <= 6; ++size) {
        SCOPED_TRACE(size);
        const std::string bmp = dir / "d.bmp";
        ASSERT_EQ(MK_CreatePreviewBMP(path.c_str(), bmp.c_str(), size, size, 0), MK_OK);
        auto bytes = vl::ReadFileBytes(bmp);
        ASSERT_TRUE(bytes);
        int black = 0;
        for (int row = 0; row < size; ++row)
            for (int x = 0; x < size; ++x) black += Black(*bytes, size, x, row);
        // Wider bitmaps keep a margin of 2 pixels on the low side.
        const int lo = size > 4 ? 2 : 0, hi = size > 4 ? size - 2 : size - 1;
        EXPECT_EQ(black, hi - lo + 1);
        EXPECT_TRUE(Black(*bytes, size, lo, size - 1 - lo));
        EXPECT_TRUE(Black(*bytes, size, hi, size - 1 - hi));
    }
}

// A pen speed so small that a step advances nothing (1e-313 came through a job once) is refused
// when the job starts; the controller stays idle and answers.
TEST(HostileJob, SimulatorRefusesJobsTooSlowToEnd) {
    vltest::SimFixture f;
    LinkGuard g;
    ASSERT_TRUE(f.ok());
    ASSERT_EQ(MK_Open(1, 0, "127.0.0.1"), MK_OK);
    const std::vector<uint8_t> job =
        Job({Rec(kTagPListVel, {1e-313}), Rec(kTagMoveTo, {0, 0}), Rec(kTagLineTo, {10, 0})});
    ASSERT_EQ(MK_StrtDownFile("slow"), MK_OK);
    ASSERT_EQ(MK_WritePort(job.data(), static_cast<int>(job.size())), MK_OK);
    EXPECT_EQ(MK_StrtSelDocument(1), MK_ERR_FAILED);
    EXPECT_FALSE(f.sim.Running());
    f.sim.Advance(1e6);
    // Requests with values no machine takes are refused too.
    EXPECT_EQ(MK_SetEngVel(1e-313), MK_ERR_ARGUMENT);
    EXPECT_EQ(MK_AxisMove(1, kInf, 0, 2), MK_ERR_ARGUMENT);
    // Counters beyond their 32 bits stop at the end instead of wrapping.
    f.sim.Advance(1e16);
    EXPECT_EQ(f.sim.Counter(mk::proto::kCounterOpenTime), INT32_MAX);
    ASSERT_EQ(MK_SetTotalWorkLength(1, 7), MK_OK);
    EXPECT_EQ(MK_SetTotalWorkLength(1, -7), MK_ERR_ARGUMENT);
    int v = 0;
    ASSERT_EQ(MK_GetTotalWorkLength(1, &v), MK_OK);
    EXPECT_EQ(v, 7);
}

namespace {

// A state file as the simulator writes it, field by field, for one document.
struct State {
    std::string name = "a";
    std::vector<uint8_t> doc = Job({Rec(kTagLineTo, {1, 1})});
    int32_t timeMs = 10;
    int32_t current = 1;
    double travel = 300;
    double counters[7] = {1000, 2000, 3000, 4, 5, 6, 7};
    std::string version = "MKSim 1.0.0";
    bool trailing = false;

    std::vector<uint8_t> Bytes() const {
        vl::ByteWriter w;
        w.WriteBytes("MKSS", 4);
        w.WriteU32(1);
        w.WriteU32(1);
        w.WriteU32(static_cast<uint32_t>(name.size()));
        w.WriteString(name);
        w.WriteU32(static_cast<uint32_t>(doc.size()));
        w.WriteBytes(doc.data(), doc.size());
        w.WriteI32(timeMs);
        w.WriteI32(current);
        w.WriteU32(1);
        w.WriteI32(0x1000);
        w.WriteF64(travel);
        w.WriteU32(0);
        for (double c : counters) w.WriteF64(c);
        w.WriteU32(static_cast<uint32_t>(version.size()));
        w.WriteString(version);
        if (trailing) w.Write<uint8_t>(0);
        return w.Take();
    }
};

}  // namespace

TEST(HostileJob, DamagedSimulatorStateStartsFreshAndIsKeptBeside) {
    struct Case {
        const char* what;
        void (*change)(State&);
    } cases[] = {
        {"empty document", [](State& s) { s.doc.clear(); }},
        {"current document beyond the list", [](State& s) { s.current = 2; }},
        {"negative work time of a document", [](State& s) { s.timeMs = -1; }},
        {"work time beyond its counter", [](State& s) { s.counters[0] = 1e300; }},
        {"length that is not a number", [](State& s) { s.counters[3] = std::nan(""); }},
        {"negative length", [](State& s) { s.counters[4] = -1; }},
        {"origin off the machine", [](State& s) { s.counters[5] = kInf; }},
        {"zero travel speed", [](State& s) { s.travel = 0; }},
        {"tiny travel speed", [](State& s) { s.travel = 1e-313; }},
        {"version with a control character", [](State& s) { s.version = "MK\x01"; }},
        {"a byte after the state", [](State& s) { s.trailing = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vltest::TempDir dir;
        State st;
        c.change(st);
        const std::vector<uint8_t> bytes = st.Bytes();
        ASSERT_TRUE(vl::WriteFileAtomic(dir / "controller.bin", bytes));
        {
            mksim::SimController sim(dir.path());
            EXPECT_TRUE(sim.Documents().empty());
            EXPECT_EQ(sim.Counter(mk::proto::kCounterWorkTime), 0);
            EXPECT_EQ(sim.Version(), "MKSim 1.0.0");
            EXPECT_FALSE(vl::FileExists(dir / "controller.bin"));
        }
        EXPECT_EQ(vl::ReadFileBytes(dir / "controller.bin.damaged"), bytes);
    }
    // The state as it was written loads whole.
    vltest::TempDir dir;
    ASSERT_TRUE(vl::WriteFileAtomic(dir / "controller.bin", State().Bytes()));
    mksim::SimController sim(dir.path());
    ASSERT_EQ(sim.Documents().size(), 1u);
    EXPECT_EQ(sim.CurrentDocument(), 1);
    EXPECT_EQ(sim.Counter(mk::proto::kCounterOpenTime), 2);
    EXPECT_FALSE(vl::FileExists(dir / "controller.bin.damaged"));
}

// What the simulator saves loads back, also after a download that never brought data and with
// counters past their fields.
TEST(HostileJob, SavedSimulatorStateAlwaysLoads) {
    vltest::TempDir dir;
    uint16_t seq = 0;
    auto request = [&](mksim::SimController& sim, uint16_t command, const std::vector<uint8_t>& payload) {
        mk::proto::Frame f;
        f.seq = ++seq;
        f.command = command;
        f.payload = payload;
        auto reply = sim.HandleFrame(f);
        uint16_t rc = 0xFFFF;
        if (reply && reply->payload.size() >= 2) std::memcpy(&rc, reply->payload.data(), 2);
        return rc;
    };
    auto name = [](const std::string& n) {
        vl::ByteWriter w;
        w.Write<uint16_t>(static_cast<uint16_t>(n.size()));
        w.WriteString(n);
        return w.Take();
    };
    auto i32 = [](int32_t v) {
        vl::ByteWriter w;
        w.WriteI32(v);
        return w.Take();
    };
    {
        mksim::SimController sim(dir.path());
        ASSERT_EQ(request(sim, mk::proto::kStartDownload, name("never written")), MK_OK);
        ASSERT_EQ(request(sim, mk::proto::kStartDownload, name("kept")), MK_OK);
        ASSERT_EQ(request(sim, mk::proto::kWriteData, Job({Rec(kTagLineTo, {1, 1})})), MK_OK);
        ASSERT_EQ(request(sim, mk::proto::kSetCurrentDoc, i32(2)), MK_OK);
        vl::ByteWriter counter;
        counter.WriteI32(mk::proto::kCounterLengthX);
        counter.WriteI32(-5);
        EXPECT_EQ(request(sim, mk::proto::kSetCounter, counter.Take()), MK_ERR_ARGUMENT);
        sim.Advance(1e16);  // the open time runs past its field
        sim.SaveIfChanged();
    }
    mksim::SimController sim(dir.path());
    EXPECT_FALSE(vl::FileExists(dir / "controller.bin.damaged"));
    ASSERT_EQ(sim.Documents().size(), 1u);
    EXPECT_EQ(sim.Documents()[0].name, "kept");
    EXPECT_EQ(sim.CurrentDocument(), 1);
    EXPECT_EQ(sim.Counter(mk::proto::kCounterOpenTime), INT32_MAX);
}

// A key-up may name any number: the one that ends the range releases nothing else and reaches no
// overflow (its press code would lie 16 beyond the range).
TEST(HostileJob, KeyUpOfTheLastNumberReleasesOnlyItsKey) {
    mksim::SimController sim;
    uint16_t seq = 0;
    auto key = [&](uint16_t command, int32_t k) {
        vl::ByteWriter w;
        w.WriteI32(k);
        mk::proto::Frame f;
        f.seq = ++seq;
        f.command = command;
        f.payload = w.Take();
        sim.HandleFrame(f);
    };
    key(mk::proto::kKeyDown, 21);
    key(mk::proto::kKeyDown, INT32_MAX);
    key(mk::proto::kKeyUp, INT32_MAX);
    EXPECT_EQ(sim.KeysDown(), std::vector<int>{21});
    key(mk::proto::kKeyUp, 5);  // the number 16 below a press code releases it
    EXPECT_TRUE(sim.KeysDown().empty());
}
