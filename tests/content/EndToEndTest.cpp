// The content plug-ins as the canvas uses them, headless: the box command with the generator
// dialog answered by the test, and a document saved into the custom gallery showing up in the
// open gallery pane.
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "canvas/CommandFixture.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/qt/DialogText.h"
#include "interfaces/CanvasApi.h"
#include "platform/Files.h"
#include "platform/ProfileStore.h"
#include "support/FakeCanvasUi.h"
#include "support/ModalAnswer.h"

namespace {

using canvastest::CommandFixture;
using canvastest::SShapeRecipe;

// The profile store in a temporary file for the fixture's life.
struct TempProfile {
    vltest::TempDir dir;
    vltest::ProfileStoreAt store{dir / "profile.ini"};
};

class BoxCommand : public CommandFixture {
protected:
    BoxCommand() : CommandFixture(std::vector<std::string>{"JoinerKit", "InkPanel"}) {}
    TempProfile profile_;
};

// The gallery list shipped with the program, and the canvas painting thumbnails as Canvas.so does.
class GallerySave : public CommandFixture {
protected:
    GallerySave() : CommandFixture(std::vector<std::string>{"Gallery", "InkPanel", "JobForge", "PassBook"}) {
        std::error_code ec;
        std::filesystem::copy(vltest::BinDir() + "/Gallery", folder_ / "Gallery",
                              std::filesystem::copy_options::recursive, ec);
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
    }
    ~GallerySave() override { canvas::SetCanvasPainter(nullptr); }
    TempProfile profile_;
};

}  // namespace

TEST_F(BoxCommand, AcceptedBoxIsOneSelectedStepThatUndoRemoves) {
    Load({SShapeRecipe{0, 0, 10, 10, true, false}});
    folder_.boxes.texts.clear();  // the plug-ins this folder leaves out
    vltest::ModalAnswer<QDialog> answer(
        [](QDialog* d) { static_cast<QPushButton*>(FindControl(d, 1))->click(); });
    Exec(CANVAS_CMD_MAKE_BOX);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(folder_.boxes.texts, std::vector<std::string>{});
    ASSERT_EQ(Shapes()->GetCount(), 1 + 12);  // six faces and six labels
    EXPECT_EQ(Steps(), 2);
    EXPECT_FALSE(At(0)->IsSelect());
    for (int i = 1; i < 13; ++i) EXPECT_TRUE(At(i)->IsSelect()) << i;
    EXPECT_EQ(At(12)->GetShapeType(), SHAPE_TYPE_TEXT);
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_EQ(Shapes()->GetCount(), 1);
    EXPECT_TRUE(At(0)->IsSelect());

    // Cancelled: nothing changes.
    vltest::ModalAnswer<QDialog> cancel([](QDialog* d) { d->reject(); });
    Exec(CANVAS_CMD_MAKE_BOX);
    ASSERT_TRUE(cancel.Answered());
    EXPECT_EQ(Shapes()->GetCount(), 1);
}

TEST_F(GallerySave, SavedDesignAppearsInTheOpenPane) {
    QWidget parent;
    SPanelCreate create{static_cast<HWND>(&parent), nullptr, 0};
    canvas::Module().StaticCommand(STATIC_CMD_CREATE_GALLERY_PANEL, &create);
    auto* pane = static_cast<QWidget*>(create.pWnd);
    ASSERT_TRUE(pane);
    SLanguage en("En");
    canvas::Module().StaticCommand(STATIC_CMD_SET_LANGUAGE, &en);
    auto* list = pane->findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 0);

    Load({SShapeRecipe{0, 0, 40, 20, false, false}});
    canvastest::FakeCanvasUi ui{canvas::Module()};
    ui.galleryName = [](std::string& name) {
        name = "plate";
        return true;
    };
    folder_.boxes.texts.clear();
    Exec(CANVAS_CMD_EXPORT_TO_GALLERY);
    EXPECT_EQ(folder_.boxes.texts, std::vector<std::string>{});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "plate");
    const QImage thumb(QString::fromStdString(folder_ / "Gallery/Custom/plate.vlp~.bmp"));
    EXPECT_EQ(thumb.size(), QSize(76, 76));
}
