// The module interface over the process-wide state: language, unit, the layer dialog's place,
// layer sets, the library at start and the setup merge.
#include <gtest/gtest.h>

#include "PassBookTestUtil.h"
#include "common/LangText.h"
#include "interfaces/Language.h"
#include "params/passbook/ShapeListColours.h"
#include "params/passbook/core/LibraryFiles.h"
#include "params/passbook/core/PassBookApp.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

using namespace passbook;

namespace {

// View counts the two notifications the app sends to its view, so the test can check that a
// language change raises only TextsChanged and a unit change only UnitChanged, once each.
struct View : ILayerView {
    int texts = 0, units = 0;
    void ShowSet(CPassBookApi*) override {}
    void SetDestroyed(CPassBookApi*) override {}
    void TextsChanged() override { ++texts; }
    void UnitChanged() override { ++units; }
};

// The module builds its layer sets through this factory, so every set it makes here is a
// pbtest::LayerSet, whose shape-list sync fails the test and leaves SyncWith as the only way in.
CPassBookModuleIns::NewSetFn TestSets() {
    return [](std::shared_ptr<SLayerShared> shared, CPassBookOwner* owner) {
        return new pbtest::LayerSet(std::move(shared), owner);
    };
}

// A shape list as the adapter sees one: the list may grow while it is walked.
struct FakeShape {
    COLORREF colour;
    int kind;
    int GetShapeType() const { return kind; }
    COLORREF GetColor() const { return colour; }
};
// FakeList counts GetCount calls in asked; with three shapes the walk is expected to make four
// calls, which matches re-reading the count before each shape and once more to stop, rather than
// reading it once up front.
struct FakeList {
    std::vector<FakeShape> shapes;
    int asked = 0;
    int GetCount() {
        ++asked;
        return static_cast<int>(shapes.size());
    }
    const FakeShape* GetShape(int i) const { return &shapes[static_cast<size_t>(i)]; }
};

}  // namespace

// A fresh app over an empty program folder starts with the three default tubes, no materials and
// unit 1.
TEST(PassBookModule, StartsWithTheDefaultTubesAndKeepsStateForTheDialogs) {
    vltest::ProgramFolder folder;
    CPassBookApp app(folder.path());
    CPassBookModuleIns module(app, TestSets());
    EXPECT_EQ(app.Store().Library().tubes.size(), 3u);
    EXPECT_TRUE(app.Store().Library().materials.empty());
    EXPECT_EQ(app.Unit(), 1);

    // A null language falls back to the Chs folder when the language file path is built.
    module.SetLanguage(nullptr);
    EXPECT_EQ(GetLangFile(), folder.path() + "Lang/Chs/PassBook.ini");
    SLanguage en("En");
    View view;
    // The view is attached before the language and unit change, so each change is counted exactly
    // once.
    app.SetView(&view);
    module.SetLanguage(&en);
    EXPECT_EQ(GetLangFile(), folder.path() + "Lang/En/PassBook.ini");
    EXPECT_EQ(app.Language(), &en);
    module.SetUnit(0);
    EXPECT_EQ(app.Unit(), 0);
    EXPECT_EQ(view.texts, 1);
    EXPECT_EQ(view.units, 1);
    // The view is detached here because it is destroyed before app at the end of the test.
    app.SetView(nullptr);

    // These pointers are only stored and compared, never dereferenced; both dialog calls return
    // null, and the app keeps the last plant config it was given.
    auto* first = reinterpret_cast<CPlantConfigApi*>(0x10);
    auto* second = reinterpret_cast<CPlantConfigApi*>(0x20);
    EXPECT_EQ(module.CreateLayerDialog(nullptr, first), nullptr);
    EXPECT_EQ(module.CreateLayerDialog(nullptr, second), nullptr);
    EXPECT_EQ(app.PlantConfig(), second);

    // DeletePassBook returns 0 for null and 1 for a set made by NewPassBook.
    EXPECT_EQ(module.DeletePassBook(nullptr), 0);
    CPassBookApi* set = module.NewPassBook(nullptr);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(module.DeletePassBook(set), 1);
}

// The setup library is written to Setup/setup.vrpl; the first merge adds its material and removes
// the file, the second finds no file, and a new app over the same folder proves the merge was
// written to disk.
TEST(PassBookModule, SetupLibraryIsMergedOnceThroughTheModule) {
    vltest::ProgramFolder folder;
    SParamLibrary setup;
    setup.BuildDefaultTubes();
    setup.materials.push_back(std::make_unique<SLibMaterial>());
    setup.materials[0]->names[0] = "Acrylic";
    ASSERT_TRUE(vl::EnsureFolder(folder / "Setup"));
    ASSERT_TRUE(WriteLibraryFile(folder / "Setup/setup.vrpl", setup));
    CPassBookApp app(folder.path());
    CPassBookModuleIns module(app, TestSets());
    module.MergeSetupLibrary();
    EXPECT_EQ(app.Store().Library().FindMaterial("Acrylic"), 0);
    EXPECT_FALSE(vl::FileExists(folder / "Setup/setup.vrpl"));
    module.MergeSetupLibrary();  // no file: nothing changes
    EXPECT_EQ(app.Store().Library().materials.size(), 1u);

    CPassBookApp restarted(folder.path());
    EXPECT_EQ(restarted.Store().Library().FindMaterial("Acrylic"), 0) << "the merge was saved";
}

// Of the three shapes, one kind-1 red shape gives a colour layer, and the two kind-0 shapes,
// though of different colours, give a single image layer placed second with shallow engraving.
TEST(PassBookModule, ShapeListWalkAsksForTheCountAtEveryStep) {
    FakeList list{{{0x0000FF, 1}, {0x010101, 0}, {0x0000FF, 0}}};
    CShapeListColours<FakeList> colours(list);
    vltest::TempDir dir;
    // The set's shared state points at old.lpl in an empty temporary folder and has no owner, so
    // no remembered layers exist.
    pbtest::LayerSet set(std::make_shared<SLayerShared>(dir / "old.lpl"), nullptr);
    EXPECT_TRUE(set.SyncWith(colours));
    EXPECT_EQ(list.asked, 4);
    ASSERT_EQ(set.GetCount(), 2);
    EXPECT_EQ(set.GetAt(0)->bImageLayer, 0);
    EXPECT_EQ(set.GetAt(1)->bImageLayer, 1);
    EXPECT_EQ(set.GetAt(1)->WORK_TYPE, EWORK_SWP_SHALLOW);
}
