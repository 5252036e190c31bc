// The per-document layer set: synchronisation with the shapes, moving, look-ups, the chunk
// through the set, and the remembered layers of "old.lpl".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "PassBookTestUtil.h"
#include "common/layerchunk/LayerChunk.h"
#include "params/passbook/core/LayerSet.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/WorkMeter.h"
#include "support/TestSupport.h"

using namespace passbook;
using pbtest::ShapeColours;

namespace {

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
    void Reset() {
        vl::ini::ClearCache();
        shared = std::make_shared<SLayerShared>(dir / "old.lpl");
        shared->view = &view;
    }
    std::unique_ptr<pbtest::LayerSet> NewSet() { return std::make_unique<pbtest::LayerSet>(shared, nullptr); }
    static std::vector<COLORREF> Colours(CLayerSet& s) {
        std::vector<COLORREF> out;
        for (int i = 0; i < s.GetCount(); ++i) out.push_back(s.GetAt(static_cast<unsigned>(i))->COLOR);
        return out;
    }
    void WriteOldLpl(const std::string& text) {
        dir.Write("old.lpl", text);
        vl::ini::ClearCache();
    }
};

using Colors = std::vector<COLORREF>;

}  // namespace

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
    const Case cases[] = {
        {0, 2, 1, {B, C, A}},  {2, 0, 1, {C, A, B}},  {1, 1, 0, {A, B, C}}, {0, 3, 0, {A, B, C}},
        {-1, 0, 0, {A, B, C}}, {0, -1, 0, {A, B, C}}, {3, 0, 0, {A, B, C}}, {1, 0, 1, {B, A, C}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        auto set = NewSet();
        ShapeColours abc({{A, false}, {B, false}, {C, false}});
        set->SyncWith(abc);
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
    EXPECT_EQ(set->GetOutputLayers(out), 3);
    EXPECT_EQ(out, (std::vector<SLayerParam*>{nullptr, set->GetAt(0), set->GetAt(2)}))
        << "appended, not cleared";
    EXPECT_EQ(set->GetAt(3), nullptr);
    EXPECT_EQ(set->IndexOf(set->GetAt(2)), 2);
    SLayerParam stranger(A);
    EXPECT_EQ(set->IndexOf(&stranger), -1);
    EXPECT_EQ(set->FindByColor(0x123456), nullptr);

    EXPECT_EQ(set->AddLayer(nullptr), nullptr);
    auto* same = new SLayerParam(B);
    EXPECT_EQ(set->AddLayer(same), set->GetAt(1)) << "the layer of that colour wins";
    delete same;  // it stayed the caller's
    auto* fresh = new SLayerParam(0x123456);
    EXPECT_EQ(set->AddLayer(fresh), fresh);
    EXPECT_EQ(set->GetCount(), 4);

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
    EXPECT_EQ(set->Read(f), 0);
    std::fclose(f);
    EXPECT_EQ(Colours(*set), (Colors{A, B, B}));
    EXPECT_EQ(set->FindByColor(B)->cut.CUT_SPEED, 1.0);
    ShapeColours ab({{A, false}, {B, false}});
    set->SyncWith(ab);
    EXPECT_EQ(Colours(*set), (Colors{A, B}));
    EXPECT_EQ(set->FindByColor(B)->cut.CUT_SPEED, 1.0) << "the first of the twins stays";

    EXPECT_EQ(set->Read(nullptr), 1);
    EXPECT_EQ(set->Save(nullptr), 1);
    FILE* bad = pbtest::StreamOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});  // version -1
    EXPECT_EQ(set->Read(bad), 2);
    std::fclose(bad);
    EXPECT_EQ(set->GetCount(), 2);

    FILE* out = std::tmpfile();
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
    auto work = [&](COLORREF n) -> size_t {
        SCOPED_TRACE(n);
        // Every other colour is remembered, with a speed of its own.
        std::string lpl = "[LAYER_PARAMS]\nLAYER_COUNT=" + std::to_string(n / 2) + "\n";
        for (COLORREF k = 0; k < n / 2; ++k)
            lpl += "[LAYER" + std::to_string(k) + "]\nCOLOR=" + std::to_string(2 * k + 1) +
                   "\nCUT_SPEED=" + std::to_string(k + 1) + "\n";
        WriteOldLpl(lpl);
        Reset();
        auto set = NewSet();
        std::vector<std::pair<COLORREF, bool>> shapes;
        for (COLORREF c = 1; c <= n; ++c) shapes.push_back({c, c % 3 == 0});
        for (COLORREF c = 1; c <= n; ++c) shapes.push_back({c, false});  // a second shape of each
        ShapeColours all(shapes);
        EXPECT_TRUE(set->SyncWith(all));
        EXPECT_FALSE(set->SyncWith(all)) << "a later step syncs again";
        for (const auto& [c, image] : shapes) {
            const SLayerParam* l = set->FindByColor(c);
            if (!l) return ADD_FAILURE() << std::hex << c, 0;
            EXPECT_EQ(l->bImageLayer, c % 3 == 0 ? 1 : 0);
            EXPECT_EQ(l->cut.CUT_SPEED, c % 2 == 1 ? (c + 1) / 2 : 100.0);
        }
        // Half the colours go, as many new ones follow.
        std::vector<std::pair<COLORREF, bool>> moved;
        for (COLORREF c = n / 2 + 1; c <= n + n / 2; ++c) moved.push_back({c, false});
        ShapeColours other(moved);
        EXPECT_TRUE(set->SyncWith(other));
        Colors expected;
        for (const auto& [c, image] : moved) expected.push_back(c);
        EXPECT_EQ(Colours(*set), expected);
        return set->LookupWork();
    };
    const size_t once = work(1500), twice = work(3000);
    EXPECT_LT(static_cast<double>(twice), 2.5 * static_cast<double>(once)) << once << " -> " << twice;
}

TEST_F(LayerSetFixture, ViewIsToldWhenTheSetIsActivatedOrDestroyed) {
    auto set = NewSet();
    CPassBookApi* raw = set.get();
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
    EXPECT_TRUE(LoadRememberedFile(dir / "missing.lpl").empty());

    dir.Write("old.lpl",
              "[LAYER_PARAMS]\nLAYER_COUNT=1\n[LAYER0]\nCOLOR=-16777216\nWORK_TYPE=3\nSWEEP_LASER2_POWER_MAX="
              "55.5\n");
    vl::ini::ClearCache();
    const auto r = LoadRememberedFile(dir / "old.lpl");
    ASSERT_EQ(r.size(), 1u);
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

// Writing n and 2n records, into a new file and over the file it wrote: the ini lines visited,
// moved and indexed double. Each key written re-indexed the whole file and moved the lines after
// it, so a list of 1,000 colours held the window for minutes.
TEST_F(LayerSetFixture, WritingTheRememberedListCostsInProportionToItsRecords) {
    auto work = [&](size_t n) -> std::pair<size_t, size_t> {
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
        const auto back = LoadRememberedFile(path);
        EXPECT_EQ(back.size(), n);
        if (!back.empty()) {
            EXPECT_EQ(back.back().cut.CUT_SPEED, static_cast<double>(n) - 0.5);
        }
        return {fresh, over};
    };
    const auto once = work(40), twice = work(80);
    EXPECT_GT(once.first, 0u);
    EXPECT_LT(static_cast<double>(twice.first), 2.5 * static_cast<double>(once.first))
        << "new file: " << once.first << " -> " << twice.first;
    EXPECT_LT(static_cast<double>(twice.second), 2.5 * static_cast<double>(once.second))
        << "over its own file: " << once.second << " -> " << twice.second;
}

// The list is one per process: a document built on a worker (the calibration cut) restores its
// layers from it while the window's thread syncs new colours from it. Lookups only read an index
// built when the list was read; they built it and counted their work, and two threads doing so
// at once raced on both.
TEST_F(LayerSetFixture, RememberedLookUpsOnlyReadSoTwoThreadsMayLookUpAtOnce) {
    constexpr COLORREF kRemembered = 300;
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
    const size_t workAfterReading = list.LookupWork();

    // Every colour from 0 to kRemembered + 1: the ends are not remembered.
    std::vector<std::pair<COLORREF, bool>> colours;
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
        return set.GetCount() == static_cast<int>(colours.size()) ? wrong : -1;
    };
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
    EXPECT_EQ(seven, &list.Records()[6]);
    EXPECT_EQ(list.Find(kRemembered + 1), nullptr);
    EXPECT_EQ(list.LookupWork(), workAfterReading) << "lookups read the list's index, never build it";
}

TEST_F(LayerSetFixture, RestoreRememberedKeepsTheImageFlagAndEngraveType) {
    WriteOldLpl(
        "[LAYER_PARAMS]\nLAYER_COUNT=2\n[LAYER0]\nCOLOR=255\nWORK_TYPE=0\nCUT_SPEED=12\n"
        "[LAYER1]\nCOLOR=65280\nWORK_TYPE=1\nCUT_SPEED=13\n");
    auto set = NewSet();
    SLayerParam img(A), vec(B), other(C);
    img.bImageLayer = 1;
    img.WORK_TYPE = EWORK_SWP_DEEP;
    FILE* f = pbtest::StreamOf(vl::SerializeLayerChunk({&img, &vec, &other}));
    ASSERT_EQ(set->Read(f), 0);
    std::fclose(f);
    EXPECT_EQ(set->RestoreRemembered(), 3);
    EXPECT_EQ(set->GetAt(0)->bImageLayer, 1);
    EXPECT_EQ(set->GetAt(0)->WORK_TYPE, EWORK_SWP_DEEP) << "an image cannot become a cut layer";
    EXPECT_EQ(set->GetAt(0)->cut.CUT_SPEED, 12.0);
    EXPECT_EQ(set->GetAt(1)->WORK_TYPE, EWORK_CUT_TRC);
    EXPECT_EQ(set->GetAt(1)->cut.CUT_SPEED, 13.0);
    EXPECT_EQ(set->GetAt(2)->cut.CUT_SPEED, 100.0) << "no remembered record: unchanged";
}
