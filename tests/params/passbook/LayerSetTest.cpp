// The per-document layer set: synchronisation with the shapes, moving, look-ups, the chunk
// through the set, and the remembered layers of "old.lpl".
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "PassBookTestUtil.h"
#include "RememberedReference.h"
#include "common/layerchunk/LayerChunk.h"
#include "params/passbook/core/LayerSet.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/WorkMeter.h"
#include "support/AllocMeter.h"
#include "support/TestSupport.h"

using namespace passbook;
using pbtest::ShapeColours;

namespace {

// Three distinct COLORREF values that name the layers in the tests below.
constexpr COLORREF A = 0x0000FF, B = 0x00FF00, C = 0xFF0000;

struct RecordingView : ILayerView {
    std::vector<CPassBookApi*> shown, destroyed;
    int texts = 0, units = 0;
    void ShowSet(CPassBookApi* s) override { shown.push_back(s); }
    void SetDestroyed(CPassBookApi* s) override { destroyed.push_back(s); }
    void TextsChanged() override { ++texts; }
    void UnitChanged() override { ++units; }
};

struct LayerSetFixture : ::testing::Test {
    vltest::TempDir dir;
    std::shared_ptr<SLayerShared> shared;
    RecordingView view;
    void SetUp() override { Reset(); }
    // Clears the ini cache and builds a new shared part on old.lpl in the temp folder, so a test
    // that rewrites the file and then calls Reset gets sets working from the new text.
    void Reset() {
        vl::ini::ClearCache();
        shared = std::make_shared<SLayerShared>(dir / "old.lpl");
        shared->view = &view;
    }
    // Sets made here have no owner, so only the recording view hears of their changes.
    std::unique_ptr<pbtest::LayerSet> NewSet() { return std::make_unique<pbtest::LayerSet>(shared, nullptr); }
    static std::vector<COLORREF> Colours(CLayerSet& s) {
        std::vector<COLORREF> out;
        for (int i = 0; i < s.GetCount(); ++i) out.push_back(s.GetAt(static_cast<unsigned>(i))->COLOR);
        return out;
    }
    // Clearing the cache after the write makes the next read parse the new text, not a parse kept
    // from before.
    void WriteOldLpl(const std::string& text) {
        dir.Write("old.lpl", text);
        vl::ini::ClearCache();
    }
};

using Colors = std::vector<COLORREF>;

}  // namespace

// Each step gives the shapes as (colour, image) pairs, the layers expected after SyncWith and
// whether it reports a change; a reported change must show the set exactly once. The steps run on
// one set in order, each starting from what the one before left, so the last two show that an
// empty drawing empties the set once and then reports nothing.
TEST_F(LayerSetFixture, SynchronisationTable) {
    struct Step {
        std::initializer_list<std::pair<COLORREF, bool>> shapes;
        Colors after;
        bool changed;
    };
    const Step steps[] = {
        {{{A, false}, {B, false}, {A, false}}, {A, B}, true},  // new colours in order of first use
        {{{B, false}, {A, false}}, {A, B}, false},             // same colours: nothing refreshed
        {{{C, false}, {B, false}, {C, false}}, {B, C}, true},  // A goes, C follows the kept B
        {{{B, false}}, {B}, true},
        {{}, {}, true},  // no shapes: no layers
        {{}, {}, false},
    };
    auto set = NewSet();
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        view.shown.clear();
        ShapeColours shapes(steps[i].shapes);
        EXPECT_EQ(set->SyncWith(shapes), steps[i].changed);
        EXPECT_EQ(Colours(*set), steps[i].after);
        EXPECT_EQ(view.shown.size(), steps[i].changed ? 1u : 0u);
    }
}

// Syncing from A, B to B, C keeps B's record: it moves from index 1 to 0 with its edited speed, so
// a pointer taken before a sync still points at that layer afterwards.
TEST_F(LayerSetFixture, ExistingLayersKeepTheirRecordsAndAddresses) {
    auto set = NewSet();
    ShapeColours ab({{A, false}, {B, false}});
    set->SyncWith(ab);
    SLayerParam* b = set->FindByColor(B);
    b->cut.CUT_SPEED = 7.0;
    ShapeColours bc({{B, false}, {C, false}});
    set->SyncWith(bc);
    EXPECT_EQ(set->GetAt(0), b);
    EXPECT_EQ(b->cut.CUT_SPEED, 7.0);
}

TEST_F(LayerSetFixture, FirstShapeOfANewColourDecidesTheImageLayer) {
    // The remembered colour 65793 is 0x010101 written in decimal, the colour of the first shape,
    // which is an image. A is first used by a plain shape, so its layer is no image layer,
    // although a later shape of it is one.
    WriteOldLpl(
        "[LAYER_PARAMS]\nLAYER_COUNT=1\n[LAYER0]\nCOLOR=65793\nWORK_TYPE=0\nSWEEP_TYPE=1\nCUT_SPEED=33.5\n");
    auto set = NewSet();
    ShapeColours shapes({{0x010101, true}, {0x010101, false}, {A, false}, {A, true}});
    set->SyncWith(shapes);
    const SLayerParam* image = set->FindByColor(0x010101);
    EXPECT_EQ(image->bImageLayer, 1);
    EXPECT_EQ(image->WORK_TYPE, EWORK_SWP_SHALLOW) << "the remembered cut does not apply to an image";
    EXPECT_EQ(image->sweep.SWEEP_TYPE, SWEEP_HORZ_DOUBLE);
    EXPECT_EQ(image->cut.CUT_SPEED, 33.5) << "the other remembered values do";
    EXPECT_EQ(set->FindByColor(A)->bImageLayer, 0);
    ShapeColours onlyImages({{A, true}, {0x010101, true}});
    set->SyncWith(onlyImages);
    EXPECT_EQ(set->FindByColor(A)->bImageLayer, 0) << "an existing layer is never turned into an image layer";
}

TEST_F(LayerSetFixture, MoveLayerTable) {
    struct Case {
        int from, to, result;
        Colors after;
    };
    // MoveLayer takes the record out at from and puts it in at to, returning 1 for a move and 0
    // otherwise: moving A from 0 to 2 gives B, C, A. The same index twice, or either index outside
    // 0 to 2, returns 0 and leaves the order. Each case starts from a fresh set.
    const Case cases[] = {
        {0, 2, 1, {B, C, A}},  {2, 0, 1, {C, A, B}},  {1, 1, 0, {A, B, C}}, {0, 3, 0, {A, B, C}},
        {-1, 0, 0, {A, B, C}}, {0, -1, 0, {A, B, C}}, {3, 0, 0, {A, B, C}}, {1, 0, 1, {B, A, C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        auto set = NewSet();
        ShapeColours abc({{A, false}, {B, false}, {C, false}});
        set->SyncWith(abc);
        // The record is fetched only for a valid from index, so the check after a move compares
        // pointers, not colours.
        SLayerParam* moving = c.from >= 0 && c.from < 3 ? set->GetAt(static_cast<unsigned>(c.from)) : nullptr;
        EXPECT_EQ(set->MoveLayer(c.from, c.to), c.result);
        EXPECT_EQ(Colours(*set), c.after);
        if (c.result) {
            EXPECT_EQ(set->GetAt(static_cast<unsigned>(c.to)), moving) << "records move, not contents";
        }
    }
}

TEST_F(LayerSetFixture, LookUpsAndAdding) {
    auto set = NewSet();
    ShapeColours abc({{A, false}, {B, false}, {C, false}});
    set->SyncWith(abc);
    set->GetAt(1)->OUTPUT = 0;
    std::vector<SLayerParam*> out{nullptr};
    // GetOutputLayers appends the layers whose OUTPUT is not 0 and returns the vector's size, not
    // the number appended: one entry was there, two are added, and 3 comes back.
    EXPECT_EQ(set->GetOutputLayers(out), 3);
    EXPECT_EQ(out, (std::vector<SLayerParam*>{nullptr, set->GetAt(0), set->GetAt(2)}))
        << "appended, not cleared";
    // Past the end GetAt gives nullptr, and IndexOf and FindByColor give -1 and nullptr for a
    // record or colour the set does not hold; a record with A's colour that lives outside the set
    // is not found, because the look-up is by address.
    EXPECT_EQ(set->GetAt(3), nullptr);
    EXPECT_EQ(set->IndexOf(set->GetAt(2)), 2);
    SLayerParam stranger(A);
    EXPECT_EQ(set->IndexOf(&stranger), -1);
    EXPECT_EQ(set->FindByColor(0x123456), nullptr);

    // AddLayer gives nullptr for a null record. For a colour the set already has, it gives the
    // existing layer and leaves the new record with the caller. Only a new colour is taken and
    // appended.
    EXPECT_EQ(set->AddLayer(nullptr), nullptr);
    auto* same = new SLayerParam(B);
    EXPECT_EQ(set->AddLayer(same), set->GetAt(1)) << "the layer of that colour wins";
    delete same;  // it stayed the caller's
    auto* fresh = new SLayerParam(0x123456);
    EXPECT_EQ(set->AddLayer(fresh), fresh);
    EXPECT_EQ(set->GetCount(), 4);

    // The default colours are numbered 1 to 19; 0 and 20 fall outside and give 0.
    EXPECT_EQ(set->GetDefaultColor(1), 0x3C46E4u);
    EXPECT_EQ(set->GetDefaultColor(19), 0x80FFFFu);
    EXPECT_EQ(set->GetDefaultColor(0), 0u);
    EXPECT_EQ(set->GetDefaultColor(20), 0u);
    EXPECT_EQ(set->GetImageColor(), 0x010101u);
}

TEST_F(LayerSetFixture, ReadAppendsAndTwinColoursResolveOnTheNextSync) {
    auto set = NewSet();
    ShapeColours a({{A, false}});
    set->SyncWith(a);
    SLayerParam b1(B), b2(B);
    b1.cut.CUT_SPEED = 1.0;
    b2.cut.CUT_SPEED = 2.0;
    FILE* f = pbtest::StreamOf(vl::SerializeLayerChunk({&b1, &b2}));
    // Read appends the chunk's layers after those already there without merging colours, so B is
    // held twice and FindByColor gives the first; the next sync removes the later twin.
    EXPECT_EQ(set->Read(f), 0);
    std::fclose(f);
    EXPECT_EQ(Colours(*set), (Colors{A, B, B}));
    EXPECT_EQ(set->FindByColor(B)->cut.CUT_SPEED, 1.0);
    ShapeColours ab({{A, false}, {B, false}});
    set->SyncWith(ab);
    EXPECT_EQ(Colours(*set), (Colors{A, B}));
    EXPECT_EQ(set->FindByColor(B)->cut.CUT_SPEED, 1.0) << "the first of the twins stays";

    // Read and Save return 0 on success and 1 for a null stream. Read returns 2 for a refused
    // chunk and leaves the set as it was, still two layers.
    EXPECT_EQ(set->Read(nullptr), 1);
    EXPECT_EQ(set->Save(nullptr), 1);
    // Little-endian bytes of version -1 followed by a count of 0.
    FILE* bad = pbtest::StreamOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});  // version -1
    EXPECT_EQ(set->Read(bad), 2);
    std::fclose(bad);
    EXPECT_EQ(set->GetCount(), 2);

    FILE* out = std::tmpfile();
    // Save writes exactly the chunk that SerializeLayerChunk makes of the set's layers in their
    // order.
    EXPECT_EQ(set->Save(out), 0);
    std::vector<const SLayerParam*> expected{set->GetAt(0), set->GetAt(1)};
    EXPECT_EQ(pbtest::StreamBytes(out), vl::SerializeLayerChunk(expected));
    std::fclose(out);
}

// Every change a set goes through, its own and those made in place through the records it hands
// out (the layer dialog exchanges two records' contents): a lookup finds what a walk of the
// layers finds, the first layer of the colour.
TEST_F(LayerSetFixture, LookUpsFollowEveryChangeOfTheSet) {
    static constexpr COLORREF D = 0x123456, E = 0x654321;
    auto set = NewSet();
    struct Step {
        const char* what;
        std::function<void(CLayerSet&)> change;
    };
    // The steps act on one set one after another. Traced: after the sync the order is A, B, C; the
    // swap gives C, B, A; the recolourings give C, D, A and then C, D, C, with C held twice, so
    // FindByColor(C) must give index 0 and not index 2.
    const Step steps[] = {
        {"synced",
         [](CLayerSet& s) {
             ShapeColours abc({{A, false}, {B, false}, {C, false}});
             s.SyncWith(abc);
         }},
        {"two records exchanged", [](CLayerSet& s) { std::swap(*s.GetAt(0), *s.GetAt(2)); }},
        {"a record recoloured", [](CLayerSet& s) { s.GetAt(1)->COLOR = D; }},
        {"a record made the twin of an earlier one", [](CLayerSet& s) { s.GetAt(2)->COLOR = C; }},
        {"a record found by its colour recoloured", [](CLayerSet& s) { s.FindByColor(D)->COLOR = E; }},
        {"moved", [](CLayerSet& s) { s.MoveLayer(2, 0); }},
        {"added", [](CLayerSet& s) { s.AddLayer(new SLayerParam(B)); }},
        {"twins read",
         [](CLayerSet& s) {
             SLayerParam a(A), d(D);
             FILE* f = pbtest::StreamOf(vl::SerializeLayerChunk({&a, &d, &d}));
             s.Read(f);
             std::fclose(f);
         }},
        {"synced again",
         [](CLayerSet& s) {
             ShapeColours some({{D, false}, {E, false}, {B, false}, {A, false}});
             s.SyncWith(some);
         }},
    };
    // After each step, each of the five colours is looked up and compared with a walk in index
    // order; nullptr on both sides passes for a colour the set does not hold.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*set);
        std::vector<SLayerParam*> found;
        for (COLORREF c : {A, B, C, D, E}) found.push_back(set->FindByColor(c));
        size_t k = 0;
        for (COLORREF c : {A, B, C, D, E}) {
            SLayerParam* first = nullptr;
            for (int i = 0; i < set->GetCount() && !first; ++i)
                if (set->GetAt(static_cast<unsigned>(i))->COLOR == c)
                    first = set->GetAt(static_cast<unsigned>(i));
            EXPECT_EQ(found[k++], first) << std::hex << c;
        }
    }
}

// A drawing of many colours (each line a true colour of its own): a sync and every lookup after it
// cost the same whatever the number of layers, so their work doubles with the colours. Without
// the index it grew four times, and 100,000 colours held the window for a minute.
TEST_F(LayerSetFixture, SyncsAndLookUpsGrowLinearlyWithTheColours) {
    // Every odd colour 2k+1 is remembered with speed k+1, so an odd colour c gets (c+1)/2 and an
    // even one keeps the default 100: colour 5 is k = 2 and gets 3.
    auto work = [&](COLORREF n) -> size_t {
        SCOPED_TRACE(n);
        // Every other colour is remembered, with a speed of its own.
        std::string lpl = "[LAYER_PARAMS]\nLAYER_COUNT=" + std::to_string(n / 2) + "\n";
        for (COLORREF k = 0; k < n / 2; ++k)
            lpl += "[LAYER" + std::to_string(k) + "]\nCOLOR=" + std::to_string(2 * k + 1) +
                   "\nCUT_SPEED=" + std::to_string(k + 1) + "\n";
        WriteOldLpl(lpl);
        // Reset after the write so that the new shared part reads this size's list.
        Reset();
        auto set = NewSet();
        std::vector<std::pair<COLORREF, bool>> shapes;
        // Colours that are multiples of 3 get an image shape first, then every colour gets a plain
        // one, 2n shapes in all; the first shape of a colour decides its flag.
        for (COLORREF c = 1; c <= n; ++c) shapes.push_back({c, c % 3 == 0});
        for (COLORREF c = 1; c <= n; ++c) shapes.push_back({c, false});  // a second shape of each
        ShapeColours all(shapes);
        EXPECT_TRUE(set->SyncWith(all));
        EXPECT_FALSE(set->SyncWith(all)) << "a later step syncs again";
        for (const auto& [c, image] : shapes) {
            const SLayerParam* l = set->FindByColor(c);
            // The comma expression records the failure and returns 0 from the lambda, ending this
            // size's checks at the first missing colour.
            if (!l) return ADD_FAILURE() << std::hex << c, 0;
            EXPECT_EQ(l->bImageLayer, c % 3 == 0 ? 1 : 0);
            EXPECT_EQ(l->cut.CUT_SPEED, c % 2 == 1 ? (c + 1) / 2 : 100.0);
        }
        // Half the colours go, as many new ones follow.
        std::vector<std::pair<COLORREF, bool>> moved;
        // The new shapes run from n/2 + 1 to n + n/2: the kept colours n/2 + 1 to n stay in their
        // order and n + 1 onwards follow them, so the expected order is the shapes' order; for n =
        // 1500 that is 751 to 2250.
        for (COLORREF c = n / 2 + 1; c <= n + n / 2; ++c) moved.push_back({c, false});
        ShapeColours other(moved);
        EXPECT_TRUE(set->SyncWith(other));
        Colors expected;
        for (const auto& [c, image] : moved) expected.push_back(c);
        EXPECT_EQ(Colours(*set), expected);
        // The lookup work of the whole run is what is compared between 1500 and 3000 colours, and
        // it may grow at most 2.5 times.
        return set->LookupWork();
    };
    const size_t once = work(1500), twice = work(3000);
    EXPECT_LT(static_cast<double>(twice), 2.5 * static_cast<double>(once)) << once << " -> " << twice;
}

TEST_F(LayerSetFixture, ViewIsToldWhenTheSetIsActivatedOrDestroyed) {
    auto set = NewSet();
    CPassBookApi* raw = set.get();
    // Activate shows the set in the view, and destroying it tells the view with the same pointer.
    set->Activate();
    EXPECT_EQ(view.shown, (std::vector<CPassBookApi*>{raw}));
    set.reset();
    EXPECT_EQ(view.destroyed, (std::vector<CPassBookApi*>{raw}));
}

// ---- remembered layers ------------------------------------------------------------------

TEST_F(LayerSetFixture, RememberedFileReading) {
    struct Case {
        const char* text;
        size_t records;
    };
    // A LAYER_COUNT that is missing, 0 or not a number gives no records, even when sections are
    // there. A colour twice gives two records. A count of 1000000 over sections 0, 1 and 3 gives
    // two: reading stops at LAYER2, the first section missing, so neither the count nor LAYER3
    // adds records.
    const Case cases[] = {
        {"[LAYER0]\nCOLOR=5\n", 0},  // no LAYER_COUNT
        {"[LAYER_PARAMS]\nLAYER_COUNT=0\n[LAYER0]\nCOLOR=5\n", 0},
        {"[LAYER_PARAMS]\nLAYER_COUNT=abc\n[LAYER0]\nCOLOR=5\n", 0},
        {"[LAYER_PARAMS]\nLAYER_COUNT=2\n[LAYER0]\nCOLOR=5\n[LAYER1]\nCOLOR=5\n",
         2},  // a colour twice: two records
        {"[LAYER_PARAMS]\nLAYER_COUNT=1000000\n[LAYER0]\nCOLOR=5\n[LAYER1]\nCOLOR=6\n[LAYER3]\nCOLOR=8\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("old.lpl", c.text);
        vl::ini::ClearCache();
        EXPECT_EQ(LoadRememberedFile(dir / "old.lpl").size(), c.records);
    }
    // A missing file gives an empty list.
    EXPECT_TRUE(LoadRememberedFile(dir / "missing.lpl").empty());

    dir.Write("old.lpl",
              "[LAYER_PARAMS]\nLAYER_COUNT=1\n[LAYER0]\nCOLOR=-16777216\nWORK_TYPE=3\nSWEEP_LASER2_POWER_MAX="
              "55.5\n");
    vl::ini::ClearCache();
    const auto r = LoadRememberedFile(dir / "old.lpl");
    ASSERT_EQ(r.size(), 1u);
    // -16777216 ends as its 32-bit two's complement, 0xFF000000. bImageLayer has no key in the
    // file and reads as 0.
    EXPECT_EQ(r[0].COLOR, 0xFF000000u);
    EXPECT_EQ(r[0].WORK_TYPE, 3);
    EXPECT_EQ(r[0].sweep.laser[1].POWER_MAX, 55.5);
    EXPECT_EQ(r[0].cut.CUT_SPEED, 100.0) << "a missing key keeps the default";
    EXPECT_EQ(r[0].bImageLayer, 0);
}

TEST_F(LayerSetFixture, RememberedFileWritesEveryKeyInOrderWithSixDecimals) {
    SLayerParam p(A);
    p.cut.CUT_SPEED = 0.1234567;
    p.sweep.laser[1].FREQ = 1234;
    ASSERT_TRUE(SaveRememberedFile(dir / "old.lpl", {p}));
    const std::vector<std::string> keys = vl::ini::GetKeyNames("LAYER0", dir / "old.lpl");
    // The record is written as these 26 keys, with no key for the image flag. Reals are written
    // with six decimals, so 0.1234567 goes out as 0.123457 and reads back rounded; COLOR is
    // written in decimal, 255 for A.
    const std::vector<std::string> expected = {"COLOR",
                                               "WORK_TYPE",
                                               "OUTPUT",
                                               "BLOW",
                                               "CUT_SPEED",
                                               "CUT_JOINT_LEN",
                                               "CUT_LASER1_ENABLE",
                                               "CUT_LASER1_FREQ",
                                               "CUT_LASER1_POWER_MIN",
                                               "CUT_LASER1_POWER_MAX",
                                               "CUT_LASER2_ENABLE",
                                               "CUT_LASER2_FREQ",
                                               "CUT_LASER2_POWER_MIN",
                                               "CUT_LASER2_POWER_MAX",
                                               "SWEEP_SPEED",
                                               "SWEEP_TYPE",
                                               "SWEEP_INCLINE_LEN",
                                               "SWEEP_DPI",
                                               "SWEEP_LASER1_ENABLE",
                                               "SWEEP_LASER1_FREQ",
                                               "SWEEP_LASER1_POWER_MIN",
                                               "SWEEP_LASER1_POWER_MAX",
                                               "SWEEP_LASER2_ENABLE",
                                               "SWEEP_LASER2_FREQ",
                                               "SWEEP_LASER2_POWER_MIN",
                                               "SWEEP_LASER2_POWER_MAX"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(vl::ini::GetString("LAYER0", "CUT_SPEED", "", dir / "old.lpl"), "0.123457");
    EXPECT_EQ(vl::ini::GetString("LAYER0", "COLOR", "", dir / "old.lpl"), "255");
    vl::ini::ClearCache();
    const auto back = LoadRememberedFile(dir / "old.lpl");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].cut.CUT_SPEED, 0.123457);
    EXPECT_EQ(back[0].sweep.laser[1].FREQ, 1234);
}

TEST_F(LayerSetFixture, RememberAllOverwritesAndAppends) {
    WriteOldLpl(
        "[LAYER_PARAMS]\nLAYER_COUNT=2\n[LAYER0]\nCOLOR=65280\nCUT_SPEED=1\n[LAYER1]\nCOLOR=16711680\n");
    auto set = NewSet();
    ShapeColours ab({{A, true}, {B, false}});
    set->SyncWith(ab);
    set->FindByColor(B)->cut.CUT_SPEED = 9.0;
    // Before the call the list holds B with speed 1, then C. Afterwards B's record is overwritten
    // in place with the set's speed 9, C stays, A, which is new to the list, is appended, and
    // LAYER_COUNT on disk becomes 3.
    ASSERT_TRUE(set->RememberAll());
    const auto& list = set->Remembered().Records();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].COLOR, B);
    EXPECT_EQ(list[0].cut.CUT_SPEED, 9.0);
    EXPECT_EQ(list[1].COLOR, C);
    EXPECT_EQ(list[2].COLOR, A);
    EXPECT_EQ(list[2].bImageLayer, 1) << "kept in memory for this run";
    EXPECT_EQ(vl::ini::GetInt("LAYER_PARAMS", "LAYER_COUNT", 0, dir / "old.lpl"), 3);
}

TEST_F(LayerSetFixture, RememberedListIsOneForEveryDocument) {
    // Both sets share one SLayerShared and so one remembered list. The newer set remembers A with
    // speed 55, then the older one remembers B, and the file must hold A then B. Syncing A into
    // the older set then takes 55 from that same list.
    auto older = NewSet();  // opened first, holds the list of the start
    auto newer = NewSet();
    ShapeColours a({{A, false}});
    newer->SyncWith(a);
    newer->GetAt(0)->cut.CUT_SPEED = 55.0;
    ASSERT_TRUE(newer->RememberAll());
    ShapeColours b({{B, false}});
    older->SyncWith(b);
    ASSERT_TRUE(older->RememberAll());  // must not bring back its stale copy without A
    vl::ini::ClearCache();
    const auto file = LoadRememberedFile(dir / "old.lpl");
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].COLOR, A);
    EXPECT_EQ(file[0].cut.CUT_SPEED, 55.0);
    EXPECT_EQ(file[1].COLOR, B);
    ShapeColours newColour({{B, false}, {A, false}});
    older->SyncWith(newColour);
    EXPECT_EQ(older->FindByColor(A)->cut.CUT_SPEED, 55.0) << "the other document's values apply at once";
}

// ---- the file read and written as the key-by-key reading and writing did ------------------

namespace {

// The file as the list writes it: n records of colours 1 to n with values of their own.
// count: LAYER_COUNT's text when not n.
std::string OwnLpl(size_t n, const std::string& count = {}) {
    // Each record's values follow its index i: colour i + 1, WORK_TYPE i % 4, CUT_SPEED 10.25 + i
    // and sweep laser 2's FREQ 100 + i. Every key is written as RememberedText gives it, after a
    // blank line and the section header.
    std::string t = "[LAYER_PARAMS]\nLAYER_COUNT=" + (count.empty() ? std::to_string(n) : count) + "\n";
    for (size_t i = 0; i < n; ++i) {
        SLayerParam p(static_cast<COLORREF>(i + 1));
        p.WORK_TYPE = static_cast<int>(i % 4);
        p.cut.CUT_SPEED = 10.25 + static_cast<double>(i);
        p.sweep.laser[1].FREQ = 100 + static_cast<int>(i);
        t += "\n[LAYER" + std::to_string(i) + "]\n";
        for (const pbtest::SRememberedKey& k : pbtest::kRememberedKeys)
            t += std::string(k.key) + "=" + pbtest::RememberedText(k, p) + "\n";
    }
    return t;
}

// Only the first match is replaced. A text that does not hold from fails the test, so a case
// cannot quietly read the unchanged file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string EveryReplaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that holds from, such as "\n"
    // to "\r\n", is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every key of both lists' records holds the same bits (NaN included).
void ExpectSameRecords(const std::vector<SLayerParam>& got, const std::vector<SLayerParam>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SLayerParam a = got[i], b = want[i];
        for (const pbtest::SRememberedKey& k : pbtest::kRememberedKeys) {
            // Comparing bytes also tells 0.0 from -0.0; whole-number keys are compared by value.
            const bool same = k.real ? std::memcmp(k.realOf(a), k.realOf(b), sizeof(double)) == 0
                                     : *k.intOf(a) == *k.intOf(b);
            EXPECT_TRUE(same) << "record " << i << " " << k.key << ": " << pbtest::RememberedText(k, a)
                              << " for " << pbtest::RememberedText(k, b);
        }
    }
}

// Files as the list writes them and as hands, editors and damage leave them.
std::vector<std::pair<std::string, std::string>> ReadingCases() {
    const std::string own = OwnLpl(3);
    // The whole LAYER0 section, header and keys, through its last key's line end, without the
    // blank line before LAYER1. It is used to empty record 0 and to move that record to the end.
    const std::string layer0 =
        own.substr(own.find("[LAYER0]"), own.find("\n[LAYER1]") - own.find("[LAYER0]"));
    // In the file as written, COLOR=2 and CUT_SPEED=11.250000 belong to record 1 and
    // CUT_SPEED=10.250000 to record 0. Each case is compared with pbtest::ReferenceLoadRemembered
    // below, not with fixed results.
    return {
        {"as written", own},
        {"no records", OwnLpl(0)},
        {"count 0", OwnLpl(3, "0")},
        {"count negative", OwnLpl(3, "-2")},
        {"count not a number", OwnLpl(3, "abc")},
        {"count empty", OwnLpl(3, " ")},
        {"count larger than the sections", OwnLpl(3, "99")},
        {"count smaller than the sections", OwnLpl(3, "2")},
        {"count with blanks, zeros and quotes", OwnLpl(3, " \"002\" ")},
        {"count with a tail", OwnLpl(3, "2x")},
        {"count longer than the buffer", OwnLpl(3, "2" + std::string(40, ' ') + "0")},
        {"no count key", Replaced(own, "LAYER_COUNT=3\n", "")},
        {"no count section", Replaced(own, "[LAYER_PARAMS]\n", "")},
        {"count section in another case", Replaced(own, "[LAYER_PARAMS]", "[layer_params]")},
        {"count key in another case", Replaced(own, "LAYER_COUNT=", "Layer_Count=")},
        {"a gap", Replaced(own, "[LAYER1]", "[LAYER7]")},
        {"a missing key", Replaced(own, "CUT_SPEED=10.250000\n", "")},
        {"every key of a record missing", Replaced(own, layer0, "[LAYER0]\n")},
        {"keys in another case", EveryReplaced(own, "CUT_", "cut_")},
        {"a section in another case", Replaced(own, "[LAYER1]", "[Layer1]")},
        {"a twin section", own + "\n[LAYER0]\nCOLOR=999\n"},
        {"a twin section first", "[LAYER1]\nCOLOR=999\n" + own},
        {"a key twice", Replaced(own, "COLOR=2\n", "COLOR=2\nCOLOR=777\n")},
        {"a key twice in another case", Replaced(own, "COLOR=2\n", "color=777\nCOLOR=2\n")},
        {"a value longer than the buffer",
         Replaced(own, "CUT_SPEED=10.250000", "CUT_SPEED=1" + std::string(40, '0'))},
        {"a value cut inside a character",
         Replaced(own, "COLOR=1\n", "COLOR=" + std::string(30, '1') + "\xC3\xA9\n")},
        {"CRLF", EveryReplaced(own, "\n", "\r\n")},
        {"a byte-order mark", "\xEF\xBB\xBF" + own},
        {"blanks", Replaced(Replaced(own, "COLOR=2", "  COLOR =  2  "), "[LAYER1]", "  [ LAYER1 ]  ")},
        {"blanks after a value only", Replaced(own, "COLOR=2", "COLOR=2 \t")},
        {"quotes", Replaced(Replaced(own, "COLOR=2", "COLOR=\"42\""), "COLOR=3", "COLOR='43")},
        {"sections out of order", Replaced(own, "[LAYER0]", "[LAYER9]") + "\n" + layer0 + "\n"},
        {"blank lines at the end", own + "\n\n"},
        {"no line end at the end", own.substr(0, own.size() - 1)},
        {"a comment", Replaced(own, "COLOR=2\n", "; kept by hand\nCOLOR=2\n")},
        {"entries before every section", "COLOR=5\nLAYER_COUNT=1\n" + own},
        {"another section between", Replaced(own, "\n[LAYER1]", "\n[OTHER]\nCOLOR=5\n\n[LAYER1]")},
        {"a section number with a zero", Replaced(own, "[LAYER1]", "[LAYER01]")},
        {"a value with an equals sign", Replaced(own, "COLOR=2\n", "COLOR=5=6\n")},
        {"a longer key of the same start", Replaced(own, "COLOR=2\n", "COLORS=9\nCOLOR=2\n")},
        {"a line without an equals sign", Replaced(own, "COLOR=2\n", "COLOR\nCOLOR=2\n")},
        {"an empty value", Replaced(own, "CUT_SPEED=11.250000", "CUT_SPEED=")},
        {"not a number", Replaced(own, "CUT_SPEED=11.250000", "CUT_SPEED=fast")},
        {"an empty file", ""},
        {"blank lines only", "\n\n"},
    };
}

// A file as the list writes it with random damage: lines dropped, doubled, swapped, cut, put in
// another case, blanks, carriage returns and marks put in.
std::string Damaged(std::mt19937& rng) {
    std::vector<std::string> lines;
    const std::string own = OwnLpl(4);
    for (size_t at = 0, nl; (nl = own.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(own.substr(at, nl - at));
    for (int hits = 1 + static_cast<int>(rng() % 4); hits > 0; --hits) {
        // Both indices are drawn before the switch. The check after the switch keeps at least one
        // line, so the next draw never takes a remainder by zero.
        const size_t i = rng() % lines.size(), j = rng() % lines.size();
        std::string& l = lines[i];
        switch (rng() % 8) {
            case 0:
                lines.erase(lines.begin() + static_cast<long>(i));
                break;
            case 1:
                lines.insert(lines.begin() + static_cast<long>(i), lines[j]);
                break;
            case 2:
                std::swap(l, lines[j]);
                break;
            case 3:
                // A cut keeps a random prefix of the line, from empty to the whole line.
                l = l.substr(0, rng() % (l.size() + 1));
                break;
            case 4:
                for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                break;
            case 5:
                l.insert(rng() % (l.size() + 1), rng() % 2 ? " " : "\t");
                break;
            case 6:
                l += "\r";
                break;
            default:
                l.insert(rng() % (l.size() + 1), rng() % 2 ? "\"" : "9");
                break;
        }
        if (lines.empty()) lines.push_back("");
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    // Two draws in three keep the final line end; the third drops it.
    return rng() % 3 ? text : text.substr(0, text.size() - 1);
}

}  // namespace

TEST_F(LayerSetFixture, RememberedFileReadsAsTheKeyByKeyReading) {
    const std::string path = dir / "old.lpl";
    // Each text is read by the reference first, the cache is cleared, and then LoadRememberedFile
    // reads it twice: the first read parses the file, and the second must give the same from the
    // cached parse.
    auto expectAsReference = [&](const std::string& what, const std::string& text) {
        SCOPED_TRACE(what);
        dir.Write("old.lpl", text);
        vl::ini::ClearCache();
        const std::vector<SLayerParam> want = pbtest::ReferenceLoadRemembered(path);
        vl::ini::ClearCache();
        ExpectSameRecords(LoadRememberedFile(path), want);
        ExpectSameRecords(LoadRememberedFile(path), want);  // the parse in the cache
    };
    for (const auto& [what, text] : ReadingCases()) expectAsReference(what, text);
    // A fixed seed gives the same 150 damaged files on each run, so a failure can be seen again.
    std::mt19937 rng(20240611);
    for (int i = 0; i < 150; ++i) expectAsReference("damaged " + std::to_string(i), Damaged(rng));
    // What the reads give for the file as written: not only what the reference gives.
    dir.Write("old.lpl", OwnLpl(3));
    const auto r = LoadRememberedFile(path);
    ASSERT_EQ(r.size(), 3u);
    // Record 2 of the file as written: colour 3, speed 10.25 + 2, FREQ 100 + 2 and work type 2 %
    // 4.
    EXPECT_EQ(r[2].COLOR, 3u);
    EXPECT_EQ(r[2].cut.CUT_SPEED, 12.25);
    EXPECT_EQ(r[2].sweep.laser[1].FREQ, 102);
    EXPECT_EQ(r[2].WORK_TYPE, 2);
}

TEST_F(LayerSetFixture, RememberedFileWritesTheBytesOfTheKeyByKeyWriting) {
    const std::string own = OwnLpl(3);
    const std::vector<std::pair<std::string, std::string>> starts = {
        {"as written", own},
        {"longer", OwnLpl(5)},
        {"shorter", OwnLpl(1)},
        {"no records", OwnLpl(0)},
        {"a count of its own", OwnLpl(3, "9")},
        {"an empty file", ""},
        {"CRLF", EveryReplaced(own, "\n", "\r\n")},
        {"a byte-order mark", "\xEF\xBB\xBF" + own},
        {"keys in another case", EveryReplaced(own, "CUT_", "cut_")},
        {"a section in another case", Replaced(own, "[LAYER1]", "[layer1]")},
        {"a comment", Replaced(own, "COLOR=2\n", "; kept by hand\nCOLOR=2\n")},
        {"another section", own + "\n[OTHER]\nKEY=1\n"},
        {"blank lines at the end", own + "\n\n"},
        {"no line end at the end", own.substr(0, own.size() - 1)},
        {"a twin section", own + "\n[LAYER0]\nCOLOR=999\n"},
        {"a missing key", Replaced(own, "CUT_SPEED=10.250000\n", "")},
        {"other sections only", "; settings\n[OTHER]\nKEY=1\n"},
        {"entries before every section", "COLOR=5\n\n" + own},
    };
    // Three records of colours 7 to 9. CUT_SPEED 1/3 + c has no end in decimals, so the
    // six-decimal rounding shows. POWER_MIN of -0.0000004 rounds to zero at six decimals, so how
    // its sign is written must match too.
    std::vector<SLayerParam> three;
    for (COLORREF c = 7; c < 10; ++c) {
        SLayerParam p(c);
        p.cut.CUT_SPEED = 1.0 / 3.0 + c;
        p.sweep.SWEEP_TYPE = static_cast<int>(c);
        p.cut.laser[1].POWER_MIN = -0.0000004;
        three.push_back(p);
    }
    // Both writers start from the same text in two files, for 0, 2 and 3 records, so what each
    // keeps, drops or changes of the old text must agree byte for byte.
    for (const auto& [what, start] : starts) {
        for (size_t n : {size_t{0}, size_t{2}, size_t{3}}) {
            SCOPED_TRACE(what + ", " + std::to_string(n) + " records");
            const std::vector<SLayerParam> records(three.begin(), three.begin() + static_cast<long>(n));
            dir.Write("ours.lpl", start);
            dir.Write("reference.lpl", start);
            vl::ini::ClearCache();
            EXPECT_TRUE(SaveRememberedFile(dir / "ours.lpl", records));
            EXPECT_TRUE(pbtest::ReferenceSaveRemembered(dir / "reference.lpl", records));
            EXPECT_EQ(vl::ReadFileText(dir / "ours.lpl"), vl::ReadFileText(dir / "reference.lpl"));
        }
    }
    SCOPED_TRACE("a new file");
    vl::ini::ClearCache();
    EXPECT_TRUE(SaveRememberedFile(dir / "new.lpl", three));
    EXPECT_TRUE(pbtest::ReferenceSaveRemembered(dir / "new-reference.lpl", three));
    EXPECT_EQ(vl::ReadFileText(dir / "new.lpl"), vl::ReadFileText(dir / "new-reference.lpl"));
    // A folder that does not exist makes SaveRememberedFile return false.
    EXPECT_FALSE(SaveRememberedFile(dir / "no folder/old.lpl", three)) << "not written: false";
}

// Reading and writing n and 2n records: each line of the file is walked once, and a record costs
// a few steps whatever the list's length. Each key read went through the ini engine by path
// (the lock, the file's time stamp, the cache, the section and the key looked up by name), and
// a list of 100,000 colours held the program's start and every close of the library dialog for
// seconds (the engine counts each lookup by path as a step, besides the lines it parses).
TEST_F(LayerSetFixture, ReadingAndWritingTheRememberedListWalkEachLineOnce) {
    struct Work {
        size_t fresh, over, read;
    };
    // For each size the file is written, written again with every speed raised by 0.5, and read
    // with the cache cleared; vl::work::Charged before and after gives each step's work. The files
    // are named by n, so the first write of each size makes a new file.
    auto work = [&](size_t n) -> Work {
        SCOPED_TRACE(n);
        std::vector<SLayerParam> records;
        for (size_t i = 0; i < n; ++i) {
            SLayerParam p(static_cast<COLORREF>(i + 1));
            p.cut.CUT_SPEED = static_cast<double>(i);
            records.push_back(p);
        }
        const std::string path = dir / ("list" + std::to_string(n) + ".lpl");
        size_t start = vl::work::Charged();
        EXPECT_TRUE(SaveRememberedFile(path, records));
        const size_t fresh = vl::work::Charged() - start;
        for (SLayerParam& p : records) p.cut.CUT_SPEED += 0.5;
        start = vl::work::Charged();
        EXPECT_TRUE(SaveRememberedFile(path, records));
        const size_t over = vl::work::Charged() - start;
        vl::ini::ClearCache();
        start = vl::work::Charged();
        const auto back = LoadRememberedFile(path);
        const size_t read = vl::work::Charged() - start;
        EXPECT_EQ(back.size(), n);
        if (!back.empty()) {
            // After the second write the last record's speed is (n - 1) + 0.5.
            EXPECT_EQ(back.back().cut.CUT_SPEED, static_cast<double>(n) - 0.5);
        }
        return {fresh, over, read};
    };
    const size_t n = 200;
    const Work once = work(n), twice = work(2 * n);
    // A record is a blank line, its header and a line a key: 28 lines.
    const double lines = 28.0 * static_cast<double>(2 * n);
    // For 400 records that is 11,200 lines, so reading and the new file may be charged at most
    // 12,320 steps each, and writing over the file at most 24,640.
    EXPECT_GT(once.fresh, 0u);
    EXPECT_LT(static_cast<double>(twice.fresh), 2.5 * static_cast<double>(once.fresh))
        << "new file: " << once.fresh << " -> " << twice.fresh;
    EXPECT_LT(static_cast<double>(twice.over), 2.5 * static_cast<double>(once.over))
        << "over its own file: " << once.over << " -> " << twice.over;
    EXPECT_LT(static_cast<double>(twice.read), 2.5 * static_cast<double>(once.read))
        << "reading: " << once.read << " -> " << twice.read;
    EXPECT_LE(static_cast<double>(twice.read), 1.1 * lines) << "reading walks each line once";
    EXPECT_LE(static_cast<double>(twice.fresh), 1.1 * lines) << "a new file: each line made once";
    EXPECT_LE(static_cast<double>(twice.over), 2.2 * lines)
        << "over its own file: each line read and made once";
}

// A damaged file of brackets holds no record: it reads as any damaged file does, and the read takes
// room for what the file can hold, not a record for every '[' (a file of 40,000,000 of them asked
// for 7.7 GB before it was looked at and ended the program at its start).
TEST_F(LayerSetFixture, AFileOfBracketsReadsWithNoRecordAndRoomForWhatItHolds) {
    const std::string ownRecord = OwnLpl(1);
    // Each case puts 200,000 or 400,000 '[' after a head: nothing, a header alone, or one record
    // as written. AllocMeter gives the most bytes held above its start during the read; for
    // 400,000 brackets after no head the bound is 8 * 400,000 + 65,536 bytes.
    const struct {
        const char* what;
        std::string head;
        size_t records;
    } cases[] = {
        {"brackets only", "", 0},
        {"the list's header, then brackets", "[LAYER_PARAMS]\nLAYER_COUNT=2\n", 0},
        {"a record as written, then brackets", ownRecord, 1},
    };
    const std::string path = dir / "old.lpl";
    for (const auto& c : cases) {
        for (const size_t brackets : {size_t{200'000}, size_t{400'000}}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(brackets) + " brackets");
            const std::string text = c.head + std::string(brackets, '[');
            dir.Write("old.lpl", text);
            vl::ini::ClearCache();
            vltest::AllocMeter meter;
            const auto read = LoadRememberedFile(path);
            const size_t peak = meter.PeakAbove();
            // The cache is cleared so that the reference parses the file itself.
            vl::ini::ClearCache();
            ExpectSameRecords(read, pbtest::ReferenceLoadRemembered(path));
            EXPECT_EQ(read.size(), c.records);
            // The file's text and its parse: a few bytes a byte, where a record is 192.
            EXPECT_LE(peak, 8 * text.size() + (64 << 10)) << "bytes held at the peak";
        }
    }
}

// The list is one per process: a document built on a worker (the calibration cut) restores its
// layers from it while the window's thread syncs new colours from it. Lookups only read an index
// built when the list was read; they built it and counted their work, and two threads doing so
// at once raced on both.
TEST_F(LayerSetFixture, RememberedLookUpsOnlyReadSoTwoThreadsMayLookUpAtOnce) {
    constexpr COLORREF kRemembered = 300;
    // Colours 1 to 300 are remembered with a speed equal to the colour; LAYER_COUNT is 301, so the
    // record after them, a second 7, is read too.
    std::string lpl = "[LAYER_PARAMS]\nLAYER_COUNT=" + std::to_string(kRemembered + 1) + "\n";
    for (COLORREF k = 0; k < kRemembered; ++k)
        lpl += "[LAYER" + std::to_string(k) + "]\nCOLOR=" + std::to_string(k + 1) +
               "\nCUT_SPEED=" + std::to_string(k + 1) + "\n";
    // A colour remembered twice: the first record is the one found.
    lpl += "[LAYER" + std::to_string(kRemembered) + "]\nCOLOR=7\nCUT_SPEED=999\n";
    WriteOldLpl(lpl);
    Reset();
    shared->view = nullptr;     // no dialog: the sets on both threads tell nobody
    auto windowSet = NewSet();  // reads the list
    CRememberedLayers& list = shared->remembered;
    ASSERT_EQ(list.Records().size(), kRemembered + 1);
    // The list's work count just after reading; the lookups on both threads must leave it
    // unchanged.
    const size_t workAfterReading = list.LookupWork();

    // Every colour from 0 to kRemembered + 1: the ends are not remembered.
    std::vector<std::pair<COLORREF, bool>> colours;
    // Colours 0 and 301 lie outside the list and keep the default speed 100.
    for (COLORREF c = 0; c <= kRemembered + 1; ++c) colours.push_back({c, false});
    // Syncs the set with every colour, then restores it from the list three times; returns the
    // layers whose speed is not the remembered one.
    auto lookUps = [&](CLayerSet& set) {
        ShapeColours shapes(colours);
        set.SyncWith(shapes);
        for (int round = 0; round < 3; ++round) set.RestoreRemembered();
        int wrong = 0;
        for (int i = 0; i < set.GetCount(); ++i) {
            const SLayerParam* l = set.GetAt(static_cast<unsigned>(i));
            const bool remembered = l->COLOR >= 1 && l->COLOR <= kRemembered;
            wrong += l->cut.CUT_SPEED != (remembered ? static_cast<double>(l->COLOR) : 100.0);
        }
        // A set of the wrong size returns -1, so it cannot pass as having no wrong layers.
        return set.GetCount() == static_cast<int>(colours.size()) ? wrong : -1;
    };
    // Starts at -2, so a worker that never stores a result fails as well.
    int workerWrong = -2;
    std::thread worker([&] {
        pbtest::LayerSet workerSet(shared, nullptr);  // a document made on the worker
        workerWrong = lookUps(workerSet);
    });
    const int windowWrong = lookUps(*windowSet);
    worker.join();
    EXPECT_EQ(workerWrong, 0);
    EXPECT_EQ(windowWrong, 0);
    const SLayerParam* seven = list.Find(7);
    ASSERT_NE(seven, nullptr);
    // The first record of colour 7 is the seventh, index 6, not the later one with speed 999.
    EXPECT_EQ(seven, &list.Records()[6]);
    EXPECT_EQ(list.Find(kRemembered + 1), nullptr);
    EXPECT_EQ(list.LookupWork(), workAfterReading) << "lookups read the list's index, never build it";
}

TEST_F(LayerSetFixture, RestoreRememberedKeepsTheImageFlagAndEngraveType) {
    // old.lpl remembers 255, which is A, as work type 0 with speed 12, and 65280, which is B, as
    // work type 1 with speed 13.
    WriteOldLpl(
        "[LAYER_PARAMS]\nLAYER_COUNT=2\n[LAYER0]\nCOLOR=255\nWORK_TYPE=0\nCUT_SPEED=12\n"
        "[LAYER1]\nCOLOR=65280\nWORK_TYPE=1\nCUT_SPEED=13\n");
    auto set = NewSet();
    SLayerParam img(A), vec(B), other(C);
    img.bImageLayer = 1;
    img.WORK_TYPE = EWORK_SWP_DEEP;
    FILE* f = pbtest::StreamOf(vl::SerializeLayerChunk({&img, &vec, &other}));
    // The layers come from a chunk, so no remembered values apply until RestoreRemembered is
    // called.
    ASSERT_EQ(set->Read(f), 0);
    std::fclose(f);
    // The call returns 3 although only two of the three layers have remembered records.
    EXPECT_EQ(set->RestoreRemembered(), 3);
    EXPECT_EQ(set->GetAt(0)->bImageLayer, 1);
    EXPECT_EQ(set->GetAt(0)->WORK_TYPE, EWORK_SWP_DEEP) << "an image cannot become a cut layer";
    EXPECT_EQ(set->GetAt(0)->cut.CUT_SPEED, 12.0);
    // B takes the remembered work type 1, EWORK_CUT_TRC, and the remembered speed 13.
    EXPECT_EQ(set->GetAt(1)->WORK_TYPE, EWORK_CUT_TRC);
    EXPECT_EQ(set->GetAt(1)->cut.CUT_SPEED, 13.0);
    EXPECT_EQ(set->GetAt(2)->cut.CUT_SPEED, 100.0) << "no remembered record: unchanged";
}
