// PassBook.so loaded the way the canvas loads it, with real shape lists.
#include <gtest/gtest.h>

#include "common/PluginLoader.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "params/passbook/core/LibraryFiles.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

namespace {

// Creates a shape of the given kind and colour; the caller hands it to ShapePtr when adding it to
// a list.
CShape* ShapeOf(int kind, COLORREF colour) {
    CShape* s = CShape::NewShape(kind);
    s->SetColor(colour);
    return s;
}

}  // namespace

// The fixtures: Data/vr.vrpl holds material A, Setup/setup.vrpl holds the same library with the
// material renamed B, and old.lpl remembers one layer with colour 255 and cut speed 42.5.
TEST(PassBookPlugin, LoadedLibrarySynchronisesShapeListsAndRemembersLayers) {
    vltest::ProgramFolder folder;
    passbook::SParamLibrary lib;
    lib.BuildDefaultTubes();
    lib.materials.push_back(std::make_unique<passbook::SLibMaterial>());
    lib.materials[0]->names[0] = "A";
    ASSERT_TRUE(vl::EnsureFolder(folder / "Data"));
    ASSERT_TRUE(passbook::WriteLibraryFile(folder / "Data/vr.vrpl", lib));
    lib.materials[0]->names[0] = "B";
    ASSERT_TRUE(vl::EnsureFolder(folder / "Setup"));
    ASSERT_TRUE(passbook::WriteLibraryFile(folder / "Setup/setup.vrpl", lib));
    const std::string old = folder / "old.lpl";
    ASSERT_TRUE(vl::ini::WriteString("LAYER_PARAMS", "LAYER_COUNT", "1", old));
    ASSERT_TRUE(vl::ini::WriteString("LAYER0", "COLOR", "255", old));
    ASSERT_TRUE(vl::ini::WriteString("LAYER0", "CUT_SPEED", "42.5", old));

    auto* module = LoadInterfaceAs<CPassBookModuleApi>("PassBook.dll", true);
    ASSERT_NE(module, nullptr);
    module->SetUnit(1);
    EXPECT_EQ(module->CreateLayerDialog(nullptr, nullptr), nullptr);
    module->SetLanguage(nullptr);
    CPassBookApi* book = module->NewPassBook(nullptr);
    ASSERT_NE(book, nullptr);

    CShapeList* shapes = CShapeList::New();
    shapes->Add(ShapePtr(ShapeOf(1, 0x00FF00)));
    shapes->Add(ShapePtr(ShapeOf(1, 0x0000FF)));
    shapes->Add(ShapePtr(ShapeOf(0, 0x010101)));
    shapes->Add(ShapePtr(ShapeOf(1, 0x00FF00)));
    // Four shapes give three layers: green, red and one image layer, with the repeated green
    // adding none. A null list leaves the layers as they were, and red (255) takes its cut speed
    // from old.lpl.
    book->SyncWithShapes(shapes);
    book->SyncWithShapes(nullptr);
    ASSERT_EQ(book->GetCount(), 3);
    EXPECT_EQ(book->GetAt(0)->COLOR, 0x00FF00u);
    EXPECT_EQ(book->GetAt(1)->cut.CUT_SPEED, 42.5) << "remembered in old.lpl";
    EXPECT_EQ(book->GetAt(2)->bImageLayer, 1);
    EXPECT_EQ(book->GetAt(2)->WORK_TYPE, EWORK_SWP_SHALLOW);

    // Removing the only red shape drops its layer, leaving green and the image layer.
    shapes->Delete(1);
    book->SyncWithShapes(shapes);
    EXPECT_EQ(book->GetCount(), 2);
    shapes->DeleteAll();
    CShapeList::Release(shapes);

    // Save returns 0 and writes 8 bytes before the layers plus 156 bytes per layer: 8 + 2 × 156 =
    // 320.
    FILE* f = std::tmpfile();
    EXPECT_EQ(book->Save(f), 0);
    EXPECT_EQ(std::ftell(f), 8 + 2 * 156);
    std::fclose(f);

    // The merge rewrites Data/vr.vrpl with A, read when the plug-in loaded, followed by B from the
    // setup file, and then removes the setup file; the default tubes are built before reading,
    // matching how the app prepares a library.
    module->MergeSetupLibrary();
    passbook::SParamLibrary saved;
    saved.BuildDefaultTubes();
    ASSERT_EQ(passbook::ReadLibraryFile(saved, folder / "Data/vr.vrpl"), passbook::ELibRead::Ok);
    ASSERT_EQ(saved.materials.size(), 2u) << "the library read at loading, with the setup library merged";
    EXPECT_EQ(saved.materials[0]->names[0], "A");
    EXPECT_EQ(saved.materials[1]->names[0], "B");
    EXPECT_FALSE(vl::FileExists(folder / "Setup/setup.vrpl"));

    // Deleting the book returns 1, and so does unloading the module.
    EXPECT_EQ(module->DeletePassBook(book), 1);
    EXPECT_EQ(UnloadInterface(module), 1);
}
