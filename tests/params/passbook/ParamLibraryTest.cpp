// The parameter library model: defaults, look-ups with their tolerances, and the merge.
#include <gtest/gtest.h>

#include "params/passbook/core/ParamLibrary.h"

using namespace passbook;

namespace {

// Flattens the tubes into (type, watts) pairs so a whole tube table can be compared in one
// expectation.
std::vector<std::pair<int, std::vector<int>>> TubeTable(const SParamLibrary& lib) {
    std::vector<std::pair<int, std::vector<int>>> out;
    for (const auto& t : lib.tubes) {
        std::vector<int> watts;
        for (const auto& p : t->powers) watts.push_back(p->watts);
        out.emplace_back(t->type, watts);
    }
    return out;
}

// The three name slots get name, name-t and name-e, and the crafts are added in the order given,
// each thickness copied into its own owned entry.
std::unique_ptr<SLibMaterial> Material(const std::string& name,
                                       std::vector<std::pair<int, std::vector<SLibThickness>>> crafts) {
    auto m = std::make_unique<SLibMaterial>();
    m->names = {name, name + "-t", name + "-e"};
    for (auto& [craft, thicknesses] : crafts) {
        auto c = std::make_unique<SLibCraft>();
        c->craft = craft;
        for (const SLibThickness& t : thicknesses)
            c->thicknesses.push_back(std::make_unique<SLibThickness>(t));
        m->crafts.push_back(std::move(c));
    }
    return m;
}

// Every key built here is for tube type 0 at 80 W, with only the first of the three names filled.
SLibKey Key(double thickness, const std::string& material, int craft = 0) {
    SLibKey k;
    k.tubeType = 0;
    k.tubePower = 80;
    k.thickness = thickness;
    k.craft = craft;
    k.names = {material, "", ""};
    return k;
}

}  // namespace

// Type 0 gets five powers and types 1 and 2 two each, none of them removable; version is 4 and
// every other list is empty.
TEST(ParamLibrary, FreshLibraryHoldsTheDefaultTubesOnly) {
    SParamLibrary lib;
    lib.BuildDefaultTubes();
    using T = std::vector<std::pair<int, std::vector<int>>>;
    EXPECT_EQ(TubeTable(lib), (T{{0, {40, 60, 80, 100, 130}}, {1, {30, 50}}, {2, {30, 50}}}));
    for (const auto& t : lib.tubes)
        for (const auto& p : t->powers) EXPECT_EQ(p->removable, 0);
    EXPECT_EQ(lib.version, 4);
    EXPECT_TRUE(lib.materials.empty() && lib.cutRecords.empty() && lib.sweepRecords.empty() &&
                lib.lastChoices.empty());
}

// 3.0000005 differs from 3.0 by 5e-7, under the millionth, so it matches; 3.00001 differs by 1e-5
// and does not. The craft must match as well.
TEST(ParamLibrary, RecordLookUpsMatchThicknessWithinAMillionth) {
    SParamLibrary lib;
    auto rec = std::make_unique<SLibCutRecord>();
    rec->key = Key(3.0000005, "Wood");
    lib.cutRecords.push_back(std::move(rec));
    EXPECT_EQ(lib.FindCutRecord(Key(3.0, "Wood")), 0);
    EXPECT_EQ(lib.FindCutRecord(Key(3.00001, "Wood")), -1);
    EXPECT_EQ(lib.FindCutRecord(Key(3.0, "wood")), -1) << "material names are compared byte for byte";
    SLibKey otherCraft = Key(3.0, "Wood", 1);
    EXPECT_EQ(lib.FindCutRecord(otherCraft), -1);
    EXPECT_EQ(lib.FindSweepRecord(Key(3.0, "Wood")), -1) << "the two record lists are separate";

    // FindMaterial returns the index of the exact name, so with both spellings present "acrylic"
    // finds index 1 and "ACRYLIC" finds nothing.
    lib.materials.push_back(Material("Acrylic", {}));
    lib.materials.push_back(Material("acrylic", {}));
    EXPECT_EQ(lib.FindMaterial("acrylic"), 1);
    EXPECT_EQ(lib.FindMaterial("ACRYLIC"), -1);
}

// Both sides hold material A with a 3.0 thickness for any tube (-1, -1) and a cut record keyed A
// at 2.0; the source adds a 70 W power, two thicknesses for A, a craft 0, material B, a sweep
// record and a last choice.
TEST(ParamLibrary, MergeAddsWhatTheTargetLacksAndKeepsItsEntries) {
    SParamLibrary target;
    target.BuildDefaultTubes();
    target.materials.push_back(Material("A", {{2, {{3.0, -1, -1}}}}));
    auto kept = std::make_unique<SLibCutRecord>();
    kept->key = Key(2.0, "A");
    kept->speed = 42.0;
    target.cutRecords.push_back(std::move(kept));

    SParamLibrary source;
    source.BuildDefaultTubes();
    source.tubes[0]->powers.push_back(std::make_unique<STubePower>(STubePower{70, 1}));
    source.materials.push_back(
        Material("A", {{2, {{3.0, -1, -1}, {1.5, -1, -1}, {3.0, 0, 80}}}, {0, {{5.0, 0, 80}}}}));
    source.materials.push_back(Material("B", {{1, {{2.0, -1, -1}}}}));
    auto same = std::make_unique<SLibCutRecord>();
    same->key = Key(2.0, "A");
    same->speed = 7.0;
    source.cutRecords.push_back(std::move(same));
    auto fresh = std::make_unique<SLibSweepRecord>();
    fresh->key = Key(4.0, "B", 2);
    source.sweepRecords.push_back(std::move(fresh));
    source.lastChoices.push_back(std::make_unique<SLibLastChoice>());

    MergeLibrary(source, target);

    // The new 70 W entry is inserted in order between 60 and 80, not appended.
    EXPECT_EQ(TubeTable(target)[0].second, (std::vector<int>{40, 60, 70, 80, 100, 130}));
    ASSERT_EQ(target.materials.size(), 2u);
    const SLibMaterial& a = *target.materials[0];
    // Crafts come out ordered by number: the source's craft 0 goes before the target's craft 2.
    ASSERT_EQ(a.crafts.size(), 2u);
    EXPECT_EQ(a.crafts[0]->craft, 0);
    EXPECT_EQ(a.crafts[1]->craft, 2);
    const auto& craft2 = a.crafts[1]->thicknesses;
    ASSERT_EQ(craft2.size(), 3u) << "the target's 3.0 for any tube stays, 1.5 and 3.0 for 0/80 W join it";
    // Thicknesses come out ordered by value, and the 3.0 for any tube comes before the 3.0 for
    // tube 0 at 80 W; the source's duplicate 3.0 for any tube is not added again.
    EXPECT_EQ(craft2[0]->thickness, 1.5);
    EXPECT_EQ(craft2[1]->thickness, 3.0);
    EXPECT_EQ(craft2[1]->tubeType, -1);
    EXPECT_EQ(craft2[2]->thickness, 3.0);
    EXPECT_EQ(craft2[2]->tubeType, 0);
    EXPECT_EQ(target.materials[1]->names[0], "B");
    ASSERT_EQ(target.cutRecords.size(), 1u);
    EXPECT_EQ(target.cutRecords[0]->speed, 42.0) << "a record of the same key keeps the target's values";
    EXPECT_EQ(target.sweepRecords.size(), 1u);
    EXPECT_TRUE(target.lastChoices.empty()) << "last choices are not merged";
}

// The index picks the name slot: null and Chs give the first slot, tws the second and En the
// third.
TEST(ParamLibrary, NameShownFollowsTheLanguageFolder) {
    EXPECT_EQ(NameIndexForLanguage(nullptr), 0);
    EXPECT_EQ(NameIndexForLanguage("Chs"), 0);
    EXPECT_EQ(NameIndexForLanguage("tws"), 1);
    EXPECT_EQ(NameIndexForLanguage("En"), 2);
}

// ---- giving a layer its library parameters --------------------------------------------------

#include "params/passbook/core/LibraryChoice.h"

// No cut record exists for the key, so a default one is appended and applied to the cut block:
// speed 100, both lasers enabled at 8 max and 5 min, 20000 Hz. The choice is also kept as the
// layer colour's last choice.
TEST(LibraryChoice, KeyWithoutRecordAppendsADefaultCutRecordAndAppliesIt) {
    SParamLibrary lib;
    lib.BuildDefaultTubes();
    SLayerParam layer(0x0000FF);
    layer.sweep.SWEEP_SPEED = 123.0;
    const SLibKey key = Key(3.0, "Wood", EWORK_CUT_TRC);
    ApplyLibraryChoice(lib, layer, key);
    ASSERT_EQ(lib.cutRecords.size(), 1u);
    EXPECT_EQ(lib.FindCutRecord(key), 0);
    EXPECT_EQ(layer.WORK_TYPE, EWORK_CUT_TRC);
    EXPECT_EQ(layer.cut.CUT_SPEED, 100.0);
    for (const SLayerLaser& l : layer.cut.laser) {
        EXPECT_EQ(l.ENABLE, 1);
        EXPECT_EQ(l.POWER_MAX, 8.0);
        EXPECT_EQ(l.POWER_MIN, 5.0);
        EXPECT_EQ(l.FREQ, 20000);
    }
    EXPECT_EQ(layer.sweep.SWEEP_SPEED, 123.0) << "the engrave block stays";
    ASSERT_EQ(lib.lastChoices.size(), 1u);
    EXPECT_EQ(lib.lastChoices[0]->color, 0x0000FFu);

    // A second choice for the same colour replaces the key of the existing last choice instead of
    // adding one.
    ApplyLibraryChoice(lib, layer, Key(4.0, "Wood", EWORK_CUT_CUT));
    EXPECT_EQ(lib.lastChoices.size(), 1u) << "the colour's last choice takes the new key";
    EXPECT_EQ(lib.lastChoices[0]->key.thickness, 4.0);
}

// The key's 1.0000001 matches the stored 1.0 within the millionth, so the existing record is used
// and none is appended. Its power 15 becomes both min and max of both engrave lasers.
TEST(LibraryChoice, SweepRecordSetsBothEngraveLasers) {
    SParamLibrary lib;
    auto rec = std::make_unique<SLibSweepRecord>();
    rec->key = Key(1.0, "Glass", EWORK_SWP_DEEP);
    rec->power = 15.0;
    rec->dpiIndex = 12;
    rec->blow = 0;
    lib.sweepRecords.push_back(std::move(rec));
    SLayerParam layer(0x00FF00);
    layer.cut.CUT_SPEED = 77.0;
    ApplyLibraryChoice(lib, layer, Key(1.0000001, "Glass", EWORK_SWP_DEEP));
    EXPECT_EQ(lib.sweepRecords.size(), 1u);
    EXPECT_EQ(layer.WORK_TYPE, EWORK_SWP_DEEP);
    for (const SLayerLaser& l : layer.sweep.laser) {
        EXPECT_EQ(l.ENABLE, 1);
        EXPECT_EQ(l.POWER_MAX, 15.0);
        EXPECT_EQ(l.POWER_MIN, 15.0);
    }
    EXPECT_EQ(layer.sweep.SWEEP_DPI, 12);
    // 200 comes from the record itself, since the test never sets its speed.
    EXPECT_EQ(layer.sweep.SWEEP_SPEED, 200.0);
    EXPECT_EQ(layer.BLOW, 0);
    EXPECT_EQ(layer.cut.CUT_SPEED, 77.0);
}

// A thickness stored for any tube (-1, -1) is offered to every tube; one stored for type 0 at 80 W
// is offered only when both type and power match.
TEST(LibraryChoice, ThicknessesListedForATube) {
    EXPECT_TRUE(ThicknessOffered({3.0, -1, -1}, 2, 30));
    EXPECT_TRUE(ThicknessOffered({3.0, 0, 80}, 0, 80));
    EXPECT_FALSE(ThicknessOffered({3.0, 0, 80}, 2, 30));
    EXPECT_FALSE(ThicknessOffered({3.0, 0, 80}, 0, 60));
}
