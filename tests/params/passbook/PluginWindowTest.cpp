// PassBook.so in a program with windows: the layer dialog it makes for the right pane shows the
// active set, is made once, and goes before the library does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>

#include "common/PluginLoader.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PassBookApi.h"
#include "support/TestSupport.h"

namespace {

// The owner's callbacks do nothing; NewPassBook needs an owner, and this test only checks the
// dialog's rows.
struct Owner : CPassBookOwner {
    void LayersChanged() override {}
    void SelectByColor(COLORREF) override {}
    void FocusView() override {}
};

}  // namespace

TEST(PassBookPluginWindow, LayerDialogLivesInThePaneUntilTheLibraryGoes) {
    vltest::ProgramFolder folder;
    QWidget pane;
    auto* module = LoadInterfaceAs<CPassBookModuleApi>("PassBook.dll", true);
    ASSERT_NE(module, nullptr);
    module->SetLanguage(nullptr);
    QPointer<QWidget> dialog = static_cast<QWidget*>(module->CreateLayerDialog(&pane, nullptr));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), &pane);
    // A second request for the same pane must return the first dialog's handle, not a new child.
    EXPECT_EQ(module->CreateLayerDialog(&pane, nullptr), static_cast<HWND>(dialog.data())) << "made once";

    Owner owner;
    CPassBookApi* book = module->NewPassBook(&owner);
    for (COLORREF c : {0x0000FFu, 0x00FF00u}) book->AddLayer(new SLayerParam(c));
    book->Activate();
    auto* list = dialog->findChild<QTableWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowCount(), 2);
    // DeletePassBook returns 1 here, and the table must empty at once instead of keeping the
    // destroyed set's two rows.
    EXPECT_EQ(module->DeletePassBook(book), 1);
    EXPECT_EQ(list->rowCount(), 0) << "a destroyed set is forgotten";

    // Unloading must also destroy the dialog that lives in a pane the test still owns.
    EXPECT_EQ(UnloadInterface(module), 1);
    EXPECT_FALSE(dialog) << "the dialog's code went with the library";
}
