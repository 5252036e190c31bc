// The generator dialog offscreen: what OK and Cancel hand back, the tab strip, the pages'
// regeneration and the preview.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "content/joinerkit/core/DialogLayout.h"
#include "content/joinerkit/core/PageModels.h"
#include "content/joinerkit/qt/JoinerKitDialog.h"
#include "content/joinerkit/qt/JoinerKitPages.h"
#include "content/joinerkit/qt/XTableCtrl.h"
#include "interfaces/InkPanelApi.h"
#include "interfaces/Language.h"
#include "outside/shape/Shape.h"
#include "platform/ProfileStore.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

using namespace joinerkit;

namespace {

// Records each drawing call and paints the drawing's bounds in black where it was asked to.
class RecordingInk : public CInkPanelApi {
public:
    int DrawShapeList(const CShapeList* list, SDrawContext* dc) override {
        ++calls;
        last = *dc;
        const RectF b = list->GetRect(0);
        auto* p = static_cast<QPainter*>(dc->pDC);
        p->fillRect(QRectF(dc->nOriginX + b.X / dc->dScale, dc->nOriginY + b.Y / dc->dScale,
                           b.Width / dc->dScale, b.Height / dc->dScale),
                    Qt::black);
        return 0;
    }
    int DrawShape(const CShape*, SDrawContext*) override { return 0; }
    int calls = 0;
    SDrawContext last{};
};

class JoinerKitDialog : public ::testing::Test {
protected:
    void SetUp() override {
        vl::profile::SetStorePath(dir_ / "profile.ini");
        SetLangFile(&lang_, "JoinerKit.ini");
    }
    void TearDown() override { vl::profile::SetStorePath(""); }
    vltest::TempDir dir_;
    vltest::ProgramFolder program_;
    SLanguage lang_{"En"};
    RecordingInk ink_;
};

void ClickOk(QDialog* d) {
    static_cast<QPushButton*>(FindControl(d, 1))->click();
}

}  // namespace

TEST_F(JoinerKitDialog, OkRightAfterOpeningReturnsTheRememberedTabsList) {
    struct SCase {
        int tab;
        int shapes;
    };
    for (SCase c : {SCase{0, 12}, SCase{1, 79}, SCase{2, 4}, SCase{3, -1}, SCase{-1, -1}}) {
        SCOPED_TRACE(c.tab);
        WriteActiveTab(c.tab);
        vltest::ModalAnswer<QDialog> answer(ClickOk);
        ShapeListPtr list(RunJoinerKitDialog(&ink_, &lang_));
        EXPECT_TRUE(answer.Answered());
        if (c.shapes < 0) {
            EXPECT_FALSE(list);  // a tab outside 0..2 selects nothing: nothing generated
        } else {
            ASSERT_TRUE(list);
            EXPECT_EQ(list->GetCount(), c.shapes);
            const RectF r = list->GetRect(0);
            EXPECT_NEAR(r.X, 0, 1e-4);
            EXPECT_NEAR(r.Y, 0, 1e-4);
        }
        EXPECT_EQ(ReadActiveTab(), c.shapes < 0 ? 0 : c.tab);  // the strip's index is written back
    }
}

TEST_F(JoinerKitDialog, CancelAfterChangesReturnsNothing) {
    vltest::ModalAnswer<QDialog> answer([](QDialog* d) {
        auto* dialog = dynamic_cast<CDlgJoinerKit*>(d);
        ASSERT_TRUE(dialog);
        CDlgPage* page = dialog->Page(0);
        page->EnterText(EField::Width, "200");
        page->EnterText(EField::Height, "120");
        EXPECT_EQ(dialog->CurrentList()->GetCount(), 12);
        d->reject();  // the generated shapes go with it (ASan reports a leak otherwise)
    });
    EXPECT_EQ(RunJoinerKitDialog(&ink_, &lang_), nullptr);
    EXPECT_TRUE(answer.Answered());
    // The pages kept their values for the next run.
    EXPECT_EQ(GetProfileInt("DLG_RECT_BOX", "dWidth", 0), 200000);
}

TEST_F(JoinerKitDialog, NullInkPanelShowsNothing) {
    vltest::ModalAnswer<QDialog> answer(ClickOk);
    EXPECT_EQ(RunJoinerKitDialog(nullptr, &lang_), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer.Answered());
}

TEST_F(JoinerKitDialog, TabsAndPages) {
    CDlgJoinerKit dialog(&ink_);
    dialog.InitDialog();
    CXTableCtrl* strip = dialog.TabStrip();
    ASSERT_EQ(strip->ItemCount(), 3);
    EXPECT_EQ(strip->TabRect(2), QRect(0, 81, 130, 40));
    EXPECT_EQ(strip->BandRect(), QRect(0, 0, 130, strip->height()));
    EXPECT_EQ(strip->Page(0)->geometry().x(), 131);
    ASSERT_EQ(dialog.CurrentList()->GetCount(), 12);

    EXPECT_FALSE(strip->SelectPage(3));  // the item count: nothing changes
    EXPECT_EQ(strip->CurrentIndex(), 0);
    EXPECT_FALSE(strip->Page(0)->isHidden());

    CShapeList* before = dialog.CurrentList();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(60, 140));  // the band below the last tab
    EXPECT_EQ(strip->CurrentIndex(), 0);
    EXPECT_EQ(dialog.CurrentList(), before);

    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->TabRect(2).center());
    EXPECT_EQ(strip->CurrentIndex(), 2);
    EXPECT_TRUE(strip->Page(0)->isHidden());
    EXPECT_FALSE(strip->Page(2)->isHidden());
    ASSERT_EQ(dialog.CurrentList()->GetCount(), 4);  // regenerated from the gear page

    // A refused entry puts the old value back and keeps the drawing; a good one regenerates.
    CDlgPage* gear = dialog.Page(2);
    before = dialog.CurrentList();
    gear->EnterText(EField::Count1, "0");
    EXPECT_EQ(gear->Edit(EField::Count1)->text(), "12");
    EXPECT_EQ(dialog.CurrentList(), before);
    gear->EnterText(EField::Modulus, "abc");
    EXPECT_EQ(gear->Edit(EField::Modulus)->text(), "3");
    gear->EnterText(EField::Count1, "20");
    EXPECT_NE(dialog.CurrentList(), before);
    // A hidden page does not regenerate.
    before = dialog.CurrentList();
    dialog.Page(0)->EnterText(EField::Width, "300");
    EXPECT_EQ(dialog.CurrentList(), before);
    EXPECT_EQ(dialog.Page(0)->Edit(EField::Width)->text(), "300");
    ShapeListPtr taken(dialog.TakeList());
    EXPECT_EQ(dialog.CurrentList(), nullptr);
}

TEST_F(JoinerKitDialog, ArrowsAndSlider) {
    CDlgJoinerKit dialog(&ink_);
    WriteActiveTab(1);
    dialog.InitDialog();
    CDlgPage* page = dialog.Page(0);
    // The rounded-box page is not shown: take the box page in hand through the strip.
    dialog.TabStrip()->SelectPage(0);
    auto* up = FindControl(page, 6115)->findChild<QWidget*>("up");
    ASSERT_TRUE(up);
    CShapeList* before = dialog.CurrentList();
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(page->Edit(EField::Width)->text(), "101");
    EXPECT_NE(dialog.CurrentList(), before);
    auto* slider = dynamic_cast<QSlider*>(FindControl(page, 6086));
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->maximum(), 250);
    slider->setValue(100);
    EXPECT_EQ(static_cast<QLineEdit*>(FindControl(page, 6076))->text(), "10");
}

TEST_F(JoinerKitDialog, PreviewPaintsTheDrawingCentred) {
    WriteActiveTab(2);
    CDlgJoinerKit dialog(&ink_);
    dialog.InitDialog();
    CDlgPreview* preview = dialog.Preview();
    preview->resize(420, 300);
    const QImage shot = preview->grab().toImage();
    ASSERT_GE(ink_.calls, 1);
    const RectF b = dialog.CurrentList()->GetRect(0);
    const auto place = PlacePreview(b, Rect(10, 40, 400, 250));
    ASSERT_TRUE(place);
    EXPECT_EQ(ink_.last.nOriginX, place->originX);
    EXPECT_EQ(ink_.last.nOriginY, place->originY);
    EXPECT_DOUBLE_EQ(ink_.last.dScale, place->scale);
    EXPECT_EQ(ink_.last.nLeft, 10);
    EXPECT_EQ(ink_.last.nTop, 40);
    EXPECT_EQ(ink_.last.nWidth, 400);
    EXPECT_EQ(ink_.last.nHeight, 250);
    EXPECT_EQ(ink_.last.bPlain, 0);
    EXPECT_EQ(ink_.last.pLayers, nullptr);
    // The black box the fake drew: as wide as the area, centred vertically within it.
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = 40; y < 290; ++y)
        for (int x = 0; x < 420; ++x)
            if (shot.pixelColor(x, y) == Qt::black) {
                if (top < 0) top = y;
                bottom = y;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x);
            }
    // The gears are the taller for this area: full height, centred across.
    EXPECT_EQ(top, 40);
    EXPECT_EQ(bottom, 289);
    EXPECT_NEAR((left - 10) - (409 - right), 0, 2);
    EXPECT_GT(left, 20);

    // Nothing to draw: no call.
    ShapeListPtr taken(dialog.TakeList());
    const int calls = ink_.calls;
    preview->grab();
    EXPECT_EQ(ink_.calls, calls);
}

// Every page's texts fit their controls in both languages at the default font.
TEST_F(JoinerKitDialog, EveryPageShowsItsTextsWhole) {
    for (const char* language : {"Chs", "En"}) {
        SCOPED_TRACE(language);
        SLanguage lang{language};
        SetLangFile(&lang, "JoinerKit.ini");
        CDlgJoinerKit dialog(&ink_);
        dialog.InitDialog();
        dialog.show();
        CXTableCtrl* strip = dialog.TabStrip();
        for (int i = 0; i < strip->ItemCount(); ++i) {
            SCOPED_TRACE(i);
            strip->SelectPage(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const std::vector<std::string> clipped = vltest::ClippedTexts(&dialog);
            std::string lines;
            for (const std::string& l : clipped) lines += "\n  " + l;
            EXPECT_TRUE(clipped.empty()) << lines;
        }
        dialog.reject();
    }
    SetLangFile(&lang_, "JoinerKit.ini");
}
