// The gallery pane offscreen, through the plug-in as the canvas loads it: the galleries of the
// list file, the designs with thumbnails the owner makes, renaming, deleting, the thumbnail list's
// fitting and dragging onto the canvas.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "common/qt/DialogText.h"
#include "content/gallery/core/GalleryModel.h"
#include "content/gallery/qt/DlgGallery.h"
#include "content/gallery/qt/ListCtrlThumb.h"
#include "interfaces/GalleryApi.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

using namespace gallery;

namespace {

// Makes plain grey thumbnails and records the drag calls.
class FakeOwner : public CGalleryOwner {
public:
    // Records the design's file name, the requested size and the background. It fails for any name
    // containing "broken", which lets the pane's handling of a failed thumbnail be tested.
    // Otherwise it saves a grey BMP at the given path.
    BOOL MakeThumbnail(const char* design, const char* bmp, int w, int h, COLORREF bg) override {
        made.push_back(vl::FileNameOf(design));
        size = QSize(w, h);
        background = bg;
        if (vl::FileNameOf(design).find("broken") != std::string::npos) return FALSE;
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(0x80, 0x80, 0x80));
        return image.save(QString::fromStdString(bmp), "BMP") ? TRUE : FALSE;
    }
    BOOL BeginDrag(const char* design) override {
        calls.push_back("begin " + vl::FileNameOf(design));
        return TRUE;
    }
    int DragMove(int x, int y) override {
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    int Drop() override {
        calls.push_back("drop");
        return 0;
    }
    int CancelDrag() override {
        calls.push_back("cancel");
        return 0;
    }
    // The drag tests treat (50, 50) and (600, 130) as outside this rectangle, and (120, 130) and
    // (499, 399) as inside.
    RECT GetCanvasRect() override { return RECT{100, 100, 500, 400}; }
    std::vector<std::string> made, calls;
    QSize size;
    COLORREF background = 0;
};

class GalleryPane : public ::testing::Test {
protected:
    void SetUp() override {
        // dir_ is joined directly with relative names in Write, so it ends in a separator.
        program_ = std::make_unique<vltest::ProgramFolder>(std::vector<std::string>{"Lang"});
        dir_ = program_->path();
        // The second gallery has only a Chinese name, so it shows empty under English.
        Write("Gallery/Gallery.ini",
              "[GALLERY_CONFIG]\nCOUNT=2\nGALLERY1_FOLDER=Custom\nGALLERY1_NAME_EN=8.Custom designs\n"
              "GALLERY1_NAME_CHS=8.自定义图库\nGALLERY2_FOLDER=Boxes\nGALLERY2_NAME_CHS=盒子\n");
        Write("Gallery/Custom/a.b.vlp", "a");
        Write("Gallery/Custom/star.dxf", "star");
        // A thumbnail with an uppercase extension and no design beside it; it must never be
        // listed.
        Write("Gallery/Custom/x.vlp~.BMP", "not a design");
        api_ = LoadInterfaceAs<CGalleryApi>("Gallery.dll", true);
        ASSERT_TRUE(api_);
        parent_ = std::make_unique<QWidget>();
        pane_ = static_cast<CDlgGallery*>(api_->CreateGalleryDialog(&owner_, parent_.get()));
        ASSERT_TRUE(pane_);
        api_->SetLanguage(&en_);
        SetLangFile(&en_, "Gallery.ini");  // the texts of calls made from here, not through the plug-in
        pane_->resize(270, 500);
    }
    void TearDown() override {
        UnloadInterface(api_);
        parent_.reset();
    }
    // Creates the folder tree first, because WriteFileAtomic is given paths in folders that do not
    // exist yet. Returns the full path.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + name;
        vl::EnsureFolderTree(vl::FolderOf(path));
        vl::WriteFileAtomic(path, text);
        return path;
    }
    // The list's row texts in display order, which follows the path order ListDesigns gives.
    std::vector<std::string> Titles() const {
        std::vector<std::string> out;
        for (int i = 0; i < pane_->List()->count(); ++i)
            out.push_back(pane_->List()->item(i)->text().toStdString());
        return out;
    }
    void Select(int row) { pane_->List()->setCurrentRow(row); }

    std::unique_ptr<vltest::ProgramFolder> program_;
    std::string dir_;
    CGalleryApi* api_ = nullptr;
    std::unique_ptr<QWidget> parent_;
    CDlgGallery* pane_ = nullptr;
    FakeOwner owner_;
    SLanguage en_{"En"};
};

}  // namespace

TEST_F(GalleryPane, GalleriesAndDesigns) {
    QComboBox* combo = pane_->Galleries();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "8.Custom designs");               // each name as the list file gives it
    EXPECT_EQ(combo->itemText(1), "");                               // no English name
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a.b", "star"}));  // x.vlp~.BMP never listed
    // The pane asks its owner for 76x76 thumbnails on a 0xF0F0F0 background. Its grid cells are
    // 84x112.
    EXPECT_EQ(owner_.size, QSize(76, 76));
    EXPECT_EQ(owner_.background, 0xF0F0F0u);
    EXPECT_EQ(pane_->List()->gridSize(), QSize(84, 112));
    EXPECT_EQ(static_cast<QLabel*>(FindControl(pane_, 6044))->text(), "Gallery:");
    // The same pane for a second call, with the first owner.
    FakeOwner other;
    // A second call returns the same pane and keeps the first owner.
    EXPECT_EQ(api_->CreateGalleryDialog(&other, nullptr), static_cast<QWidget*>(pane_));

    // Fresh thumbnails are not made again; a design that changed gets a new one.
    owner_.made.clear();
    // The thumbnails made in SetUp are newer than their designs, so no new ones are requested.
    pane_->LoadItems();
    EXPECT_TRUE(owner_.made.empty());
    namespace fs = std::filesystem;
    // Dating a.b's thumbnail 10 seconds before its design makes it stale, so only a.b.vlp is
    // remade.
    fs::last_write_time(dir_ + "Gallery/Custom/a.b.vlp~.bmp",
                        fs::last_write_time(dir_ + "Gallery/Custom/a.b.vlp") - std::chrono::seconds(10));
    pane_->LoadItems();
    EXPECT_EQ(owner_.made, std::vector<std::string>{"a.b.vlp"});

    // A design without a thumbnail is not listed.
    Write("Gallery/Custom/broken.vlp", "?");
    pane_->LoadItems();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a.b", "star"}));
    EXPECT_EQ(pane_->Paths().size(), 2u);

    // Chinese names under the Chinese language.
    SLanguage chs("Chs");
    // Switching the language re-reads both the gallery names and the control texts.
    api_->SetLanguage(&chs);
    SetLangFile(&chs, "Gallery.ini");
    EXPECT_EQ(combo->itemText(0), "8.自定义图库");
    EXPECT_EQ(combo->itemText(1), "盒子");
    EXPECT_EQ(static_cast<QLabel*>(FindControl(pane_, 6044))->text(), "图库:");
}

TEST_F(GalleryPane, RefreshOnlyWhileTheCustomGalleryShows) {
    // Index 1 is the Boxes gallery, whose folder has no designs, so the list is empty.
    pane_->Galleries()->setCurrentIndex(1);
    EXPECT_TRUE(Titles().empty());
    Write("Gallery/Custom/new.vlp", "n");
    owner_.made.clear();
    // RefreshCustomGallery reloads only while the Custom gallery is showing. Here it must neither
    // list new.vlp nor request its thumbnail.
    api_->RefreshCustomGallery();
    EXPECT_TRUE(Titles().empty());
    EXPECT_TRUE(owner_.made.empty());
    pane_->Galleries()->setCurrentIndex(0);
    Write("Gallery/Custom/newer.vlp", "n");
    api_->RefreshCustomGallery();
    // Selecting Custom again loads new.vlp, and the refresh then adds newer.vlp, both in path
    // order.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a.b", "new", "newer", "star"}));
}

TEST_F(GalleryPane, RenameAndDelete) {
    const std::string custom = dir_ + "Gallery/Custom/";
    Select(0);
    {
        std::unique_ptr<QMenu> menu(pane_->MakeContextMenu());
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->actions()[0]->text(), "Delete");
        EXPECT_EQ(menu->actions()[1]->text(), "Rename");
    }
    {
        // ModalAnswer runs the lambda once the rename dialog is open. The edit has id 2047 and OK
        // has id 1.
        vltest::ModalAnswer<QDialog> answer([](QDialog* d) {
            auto* edit = static_cast<QLineEdit*>(FindControl(d, 2047));
            EXPECT_EQ(edit->text(), "a");  // the title up to the first dot
            edit->setText("c");
            static_cast<QPushButton*>(FindControl(d, 1))->click();
        });
        pane_->RenameItem();
        EXPECT_TRUE(answer.Answered());
    }
    // The rename keeps the ".b.vlp" suffix and moves the thumbnail along with the design.
    EXPECT_TRUE(vl::FileExists(custom + "c.b.vlp"));
    EXPECT_TRUE(vl::FileExists(custom + "c.b.vlp~.bmp"));
    EXPECT_FALSE(vl::FileExists(custom + "a.b.vlp"));
    EXPECT_FALSE(vl::FileExists(custom + "a.b.vlp~.bmp"));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c.b", "star"}));

    // Onto an existing name: reported, nothing changes.
    Write("Gallery/Custom/c.dxf", "other");
    Select(1);
    {
        vltest::MessageBoxRecorder boxes;
        vltest::ModalAnswer<QDialog> answer([](QDialog* d) {
            static_cast<QLineEdit*>(FindControl(d, 2047))->setText("c");
            static_cast<QPushButton*>(FindControl(d, 1))->click();
        });
        // Renaming star.dxf to "c" would give c.dxf, which exists. One message names the taken
        // path, and neither file changes.
        pane_->RenameItem();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Failed: the file already exists!\r\n" + custom + "c.dxf");
        EXPECT_EQ(*vl::ReadFileText(custom + "c.dxf"), "other");
        EXPECT_EQ(*vl::ReadFileText(custom + "star.dxf"), "star");
    }

    // A name with a separator: the name dialog says so and stays open.
    Select(0);
    {
        vltest::MessageBoxRecorder boxes;
        bool stayed = false;
        // A name with a slash is refused inside the dialog, which shows one message and stays
        // open. The lambda then rejects it so RenameItem can return.
        vltest::ModalAnswer<QDialog> answer([&stayed](QDialog* d) {
            static_cast<QLineEdit*>(FindControl(d, 2047))->setText("a/b");
            static_cast<QPushButton*>(FindControl(d, 1))->click();
            stayed = d->isVisible();
            d->reject();
        });
        pane_->RenameItem();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(boxes.texts.size(), 1u);
    }
    EXPECT_TRUE(vl::FileExists(custom + "c.b.vlp"));
    EXPECT_FALSE(vl::FolderExists(custom + "a"));

    // Delete: No keeps the design, Yes removes it with its thumbnail.
    Select(0);
    {
        // The recorder answers No. The question shows the title up to the first dot, "c" for
        // c.b.vlp.
        vltest::MessageBoxRecorder no(vl::IDNO);
        pane_->DeleteItem();
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0], "Delete this design?\r\nc");
    }
    EXPECT_TRUE(vl::FileExists(custom + "c.b.vlp"));
    {
        vltest::MessageBoxRecorder yes(vl::IDYES);
        pane_->DeleteItem();
    }
    EXPECT_FALSE(vl::FileExists(custom + "c.b.vlp"));
    EXPECT_FALSE(vl::FileExists(custom + "c.b.vlp~.bmp"));
    // With c.b.vlp gone, the list holds c.dxf from the earlier case and star.dxf.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"c", "star"}));
    pane_->List()->clearSelection();
    // Without a selected item, no context menu is made.
    EXPECT_EQ(pane_->MakeContextMenu(), nullptr);
}

TEST_F(GalleryPane, DragOntoTheCanvas) {
    // Row 1 is star.dxf, since the list is in path order.
    pane_->BeginItemDrag(1);
    EXPECT_EQ(pane_->DragIndex(), 1);
    pane_->DragMoveTo(QPoint(50, 50));    // outside the canvas: not passed on
    pane_->DragMoveTo(QPoint(120, 130));  // inside
    pane_->DragRelease(QPoint(600, 130));
    // The move outside the canvas rectangle is not passed on, and a release outside it cancels the
    // drag and resets DragIndex to -1.
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"begin star.dxf", "move 120,130", "cancel"}));
    EXPECT_EQ(pane_->DragIndex(), -1);
    owner_.calls.clear();
    pane_->BeginItemDrag(0);
    // A release inside the rectangle drops without any move having been passed on.
    pane_->DragRelease(QPoint(499, 399));
    EXPECT_EQ(owner_.calls, (std::vector<std::string>{"begin a.b.vlp", "drop"}));
    owner_.calls.clear();
    pane_->DragRelease(QPoint(200, 200));  // no drag running
    pane_->BeginItemDrag(7);               // no such item
    // A release with no drag running and a begin on a missing row both leave the owner uncalled.
    EXPECT_TRUE(owner_.calls.empty());

    // By mouse: a press on an item and a move past the drag distance start the drag.
    pane_->show();
    QWidget* viewport = pane_->List()->viewport();
    const QPoint at = pane_->List()->visualItemRect(pane_->List()->item(1)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseMove(viewport, at + QPoint(30, 0));
    EXPECT_EQ(owner_.calls, std::vector<std::string>{"begin star.dxf"});
    EXPECT_EQ(pane_->DragIndex(), 1);
    // Ends the drag with a release outside the canvas before the mouse release, so that release
    // finds no drag running.
    pane_->DragRelease(QPoint(0, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(30, 0));
}

// AddThumb fits each picture into a 76x76 white cell the same way FitInside does. Every pixel is
// checked against the expected rectangle.
TEST(ThumbList, FitTable) {
    vltest::TempDir dir;
    struct SCase {
        int w, h;
        QRect drawn;  // where the picture lands in the 76 x 76 cell
    };
    const SCase cases[] = {
        {76, 76, QRect(0, 0, 76, 76)}, {152, 76, QRect(0, 19, 76, 38)}, {40, 30, QRect(18, 23, 40, 30)}};
    CListCtrlThumb list;
    list.InitThumbs();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.w);
        QImage picture(c.w, c.h, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = QString::fromStdString(dir / ("p" + std::to_string(c.w) + ".png"));
        ASSERT_TRUE(picture.save(path));
        const int before = list.ThumbCount();
        ASSERT_TRUE(list.AddThumb(path, "t"));
        ASSERT_EQ(list.ThumbCount(), before + 1);
        const QImage& cell = list.Thumb(before);
        ASSERT_EQ(cell.size(), QSize(76, 76));
        for (int y = 0; y < 76; ++y)
            for (int x = 0; x < 76; ++x)
                ASSERT_EQ(cell.pixelColor(x, y), c.drawn.contains(x, y) ? QColor(Qt::red) : QColor(Qt::white))
                    << x << "," << y;
    }
    // The file starts with "BM" but cannot be decoded. Neither it nor the missing file adds a
    // thumbnail or a list item.
    const std::string junk = dir.Write("junk.bmp", "BMnot really");
    EXPECT_FALSE(list.AddThumb(QString::fromStdString(junk), "junk"));
    EXPECT_FALSE(list.AddThumb(QString::fromStdString(dir / "missing.png"), "m"));
    EXPECT_EQ(list.ThumbCount(), 3);
    EXPECT_EQ(list.count(), 3);
}

// Every text of the pane as the right pane holds it (270 pixels wide), and of the rename window,
// fits its control in both languages at the default font.
TEST_F(GalleryPane, TextsFitInBothLanguages) {
    // The parent is sized to the 270-pixel right pane and shown, so layouts run at that width.
    parent_->resize(270, 500);
    parent_->show();
    for (const char* language : {"Chs", "En"}) {
        SCOPED_TRACE(language);
        SLanguage lang(language);
        api_->SetLanguage(&lang);
        SetLangFile(&lang, "Gallery.ini");
        // Applies the pending layouts for the new texts before the clipped texts are measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(vltest::ClippedTexts(pane_), std::vector<std::string>{})
            << vltest::Lines(vltest::ClippedTexts(pane_));
        CDlgOne rename("star", pane_);
        rename.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(vltest::ClippedTexts(&rename), std::vector<std::string>{})
            << vltest::Lines(vltest::ClippedTexts(&rename));
    }
    // Puts back the English language file that SetUp chose.
    SetLangFile(&en_, "Gallery.ini");
}
