// The ribbon offscreen over a recording owner: its elements and ids, texts from Main.ini, the
// language and recent-document lists, the caption's mouse handling, the layout, the boxes; and
// the chrome's painting probed pixel by pixel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>

#include "FakeSheetHost.h"
#include "platform/ProfileStore.h"
#include "shell/DrawHelpers.h"
#include "shell/MainFrame.h"
#include "shell/Ribbon.h"
#include "shell/RibbonBuild.h"
#include "shell/VisualManager.h"
#include "shell/core/AppState.h"
#include "shell/core/ShellIds.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// Stands in for the frame: every command id the ribbon sends is appended to commands, and
// CommandState answers from states. An id with no stored state gets {true, true, false}; the tests
// switch the second field off to disable an element and the third on to check it.
class FakeOwner final : public IRibbonOwner {
public:
    // Every id passed to RunCommand, in order and with repeats, so tests can assert both the
    // sequence and the count of sends.
    std::vector<int> commands;
    std::map<int, CommandUi> states;
    // Returned by IsMaximised; the caption test sets it to check that a press on the tab starts no
    // drag while maximised.
    bool maximised = false;
    // Counts ToggleMaximised calls, which the ribbon makes on a caption double-click.
    int toggles = 0;
    void RunCommand(int id) override { commands.push_back(id); }
    CommandUi CommandState(int id) override {
        auto it = states.find(id);
        return it == states.end() ? CommandUi{true, true, false} : it->second;
    }
    bool IsMaximised() const override { return maximised; }
    void ToggleMaximised() override { ++toggles; }
};

// Main.ini content: SOFTNAME under COMMON, and under RIBBON keys named after element ids, where a
// key ending in _DSP gives that element's tooltip (checked for IDC_BTN_OPEN).
const char* kEnglish =
    "[COMMON]\nSOFTNAME=Vorlenta\n[RIBBON]\nIDC_BTN_OPEN=Open\nIDC_BTN_OPEN_DSP=Open a drawing\n"
    "IDC_BTN_FILE=File\nID_FILE_NEW=New\nIDC_BTN_VECTOR=Shapes\nIDC_BTN_VIEW=Display\n"
    "IDC_BTN_VIEW_POPUP_UNIT=Ruler unit\nIDC_BTN_VIEW_POPUP_LANG=Language\nID_APP_EXIT=Close\n";

// Each test gets a fresh temporary program folder, an AppState whose languages come from it, and a
// FakeOwner that records what the ribbon sends.
class RibbonTest : public ::testing::Test {
protected:
    // Writes a Lang.ini with three languages, folder Chs as default 0, and puts kEnglish into
    // Chs/Main.ini. The LANG0_NAMEn keys supply the entries of the language list, such as
    // "English" at index 1.
    void SetUp() override {
        app.programFolder = tmp.path() + "/";
        tmp.Write("Lang/Lang.ini",
                  "[LANG_MGR]\nCOUNT=3\nDEFAULT=0\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\nLANG2_FOLDER=De\n"
                  "LANG0_NAME0=Chinese\nLANG0_NAME1=English\nLANG0_NAME2=German\n");
        tmp.Write("Lang/Chs/Main.ini", kEnglish);
        // Must come after both files are written, because it reads them; Build and the text
        // functions then take everything from app.
        app.LoadLanguages();
    }
    // origin is passed through to BuildRibbon and becomes the position palette's selection. A
    // width of 1600 keeps every panel at its full variant (WidthIndex 0 in the layout test), and
    // show makes the geometry and painting real.
    std::unique_ptr<CMFCRibbonBarEx> Build(int origin = 0) {
        auto bar = std::make_unique<CMFCRibbonBarEx>(owner);
        // EXPECT rather than ASSERT: gtest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(BuildRibbon(*bar, app, origin));
        // The height comes from the bar's own size hint, so the category is laid out at its
        // computed height.
        bar->resize(1600, bar->sizeHint().height());
        bar->show();
        return bar;
    }
    // One id per element in order; elements reporting id 0 keep their place, so the expected lists
    // check where those sit too.
    static std::vector<int> Ids(const std::vector<CMFCRibbonBaseElement*>& elements) {
        std::vector<int> ids;
        for (auto* e : elements) ids.push_back(e->GetID());
        return ids;
    }
    // Ids of the direct sub-items only, one level deep.
    static std::vector<int> SubIds(const CMFCRibbonBaseElement* e) {
        std::vector<int> ids;
        for (const auto& s : e->SubItems()) ids.push_back(s->GetID());
        return ids;
    }
    // Holds Lang/ and any drawings or documents a test writes; app.programFolder points here.
    vltest::TempDir tmp;
    AppState app;
    // Bars take the owner by reference, so every bar a test builds must be gone before the fixture
    // is.
    FakeOwner owner;
};

}  // namespace

TEST_F(RibbonTest, PanelsHoldTheirElementsInOrder) {
    auto bar = Build();
    const auto& panels = bar->Category()->Panels();
    // ASSERT so that the loop below never indexes expected past its six entries.
    ASSERT_EQ(panels.size(), 6u);
    const std::vector<std::vector<int>> expected = {
        {IDC_BTN_FILE, IDC_BTN_OPEN},
        {IDC_BTN_UNDO, IDC_BTN_REDO},
        {IDC_BTN_OBJECT_XY, ID_EDIT_POS_X, 0, ID_EDIT_POS_Y, 0, ID_EDIT_WIDTH, 0, ID_EDIT_HEIGHT,
         ID_EDIT_SCALE_WIDTH, 0, ID_EDIT_SCALE_HEIGHT, IDC_BTN_LOCK_WH, 0, 0, ID_EDIT_ANGLE, 0,
         IDC_BTN_ROTATE},
        {IDC_BTN_MIRROR_HORZ, IDC_BTN_MIRROR_VERT, 0, IDC_BTN_CLONE, IDC_BTN_IMAGE, IDC_BTN_ADV},
        {IDC_BTN_JOINER_KIT, 0, IDC_BTN_LINK1, IDC_BTN_GALLERY, 0, IDC_BTN_LINK3},
        {IDC_BTN_HELP},
    };
    // Compares each panel's ids in order; the message numbers panels from 1.
    for (size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(Ids(panels[i]->Elements()), expected[i]) << "panel " << i + 1;
    // The third panel, holding the position and size boxes, is named with three spaces.
    EXPECT_EQ(panels[2]->Name(), "   ");
    EXPECT_EQ(SubIds(bar->FindByID(IDC_BTN_FILE)),
              (std::vector<int>{ID_FILE_NEW, ID_FILE_SAVE, ID_FILE_SAVE_AS, IDC_BTN_EXPORT_TO_GALLERY,
                                IDC_BTN_DEVICE_UFILE, IDC_BTN_EXPORT_PLT, IDC_BTN_PRINT, IDC_BTN_USER,
                                IDC_BTN_FACTORY, ID_FILE_RECENT}));
    EXPECT_EQ(SubIds(bar->FindByID(IDC_BTN_IMAGE)),
              (std::vector<int>{IDC_BTN_IMAGE_REVERSE, IDC_BTN_IMAGE_DOTS, IDC_BTN_IMAGE_CROP}));
    EXPECT_EQ(SubIds(bar->FindByID(IDC_BTN_HELP)),
              (std::vector<int>{IDC_BTN_SKEY, IDC_HELP_DOC, IDC_HELP_ONLINE, IDC_HELP_CONTRACT}));
    // Indices 0 and 2 carry no id; the texts test finds them as the Shapes and Display entries,
    // with Display holding its own list.
    EXPECT_EQ(SubIds(bar->FindByID(IDC_BTN_ADV)), (std::vector<int>{0, IDC_BTN_PATH, 0, IDC_BTN_DEVICE_DOC}));
    // The window buttons at the right of the tab row, with their icons.
    std::vector<std::pair<int, int>> tabs;
    // Pairs each window button at the right of the tab row with its icon number.
    for (auto* b : bar->TabElements()) tabs.push_back({b->GetID(), b->WindowIcon()});
    EXPECT_EQ(tabs, (std::vector<std::pair<int, int>>{{ID_APP_HIDE, 5}, {ID_APP_MAX, 3}, {ID_APP_EXIT, 6}}));
    // QRect::right is inclusive, so right() == width() - 1 means the close button ends on the
    // bar's last pixel column.
    EXPECT_EQ(bar->TabElements().back()->geometry().right(), bar->width() - 1);
    // "Vorlenta" is the SOFTNAME from Main.ini; the version text is appended after it.
    EXPECT_EQ(bar->ApplicationText(), "Vorlenta V1.5.79");
    // The application button's image: 16 x 16, 16 colours at most, a picture on it.
    const QImage appImage = bar->Images().application.toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(appImage.size(), QSize(16, 16));
    std::set<QRgb> colours;
    // At least 3 distinct colours rules out a blank or flat image; at most 16 keeps it within a
    // 16-colour palette.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) colours.insert(appImage.pixel(x, y));
    EXPECT_GE(colours.size(), 3u);
    EXPECT_LE(colours.size(), 16u);
    // The application button is 180 pixels wide and one pixel shorter than the tab row.
    EXPECT_EQ(bar->ApplicationButtonRect().size(), QSize(180, bar->TabRowHeight() - 1));

    // Buttons send their ids; drop-downs open their lists instead.
    auto* undo = static_cast<CMFCRibbonButton*>(bar->FindByID(IDC_BTN_UNDO));
    // A full click (press and release) on a plain button sends its id to the owner.
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(owner.commands, std::vector<int>{IDC_BTN_UNDO});
    auto* file = static_cast<CMFCRibbonButton*>(bar->FindByID(IDC_BTN_FILE));
    // A press alone opens a drop-down's list; the command count staying at 1 shows no id was sent
    // for the button itself.
    QTest::mousePress(file, Qt::LeftButton);
    ASSERT_NE(file->OpenMenu(), nullptr);
    EXPECT_EQ(owner.commands.size(), 1u);
    // The list's first action is ID_FILE_NEW, matching the SubIds order; triggering it routes to
    // RunCommand.
    file->OpenMenu()->actions()[0]->trigger();
    EXPECT_EQ(owner.commands.back(), ID_FILE_NEW);
    // Closed so the open list does not linger over the rest of the test.
    file->OpenMenu()->close();

    // States come from the owner; keep-ratio's closed or open lock is the frame's business.
    owner.states[IDC_BTN_REDO] = CommandUi{true, false, false};
    owner.states[IDC_BTN_LOCK_WH] = CommandUi{true, true, true};
    // UpdateStates queries CommandState for the elements' ids and applies the enabled and checked
    // fields.
    bar->UpdateStates();
    EXPECT_FALSE(bar->FindByID(IDC_BTN_REDO)->isEnabled());
    EXPECT_TRUE(bar->FindByID(IDC_BTN_LOCK_WH)->IsChecked());
}

// A button is highlighted while the pointer is on it, and only then: neither a drop-down whose
// list closed with the pointer elsewhere nor a button disabled while hovered (Undo after its
// last step) and enabled again keeps the highlight it had.
TEST_F(RibbonTest, ButtonsLoseTheirHighlightOnceThePointerHasGone) {
    auto bar = Build();
    // 300 pixels below the bar's bottom and 200 left of its right edge, a point over no button.
    const QPoint away = bar->mapToGlobal(QPoint(bar->width() - 200, bar->height() + 300));
    QCursor::setPos(away);
    QApplication::processEvents();
    // grab renders the widget as it currently paints, so a highlight shows up as a different
    // image.
    auto face = [](QWidget* w) { return w->grab().toImage(); };
    for (int id : {IDC_BTN_FILE, IDC_BTN_ADV, IDC_BTN_HELP, IDC_BTN_UNDO}) {
        SCOPED_TRACE(id);
        auto* button = static_cast<CMFCRibbonButton*>(bar->FindByID(id));
        ASSERT_NE(button, nullptr);
        const QImage plain = face(button);
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        // The enter event is sent by hand: moving the cursor with setPos does not reliably produce
        // enter or leave events.
        QEnterEvent enter(button->rect().center(), button->rect().center(), QCursor::pos());
        QApplication::sendEvent(button, &enter);
        // ASSERT: if hovering changed nothing, the final equality would prove nothing.
        ASSERT_NE(face(button), plain) << "highlighted under the pointer";
        // Drop-downs lose the pointer to their list; plain buttons are disabled while hovered and
        // re-enabled after the pointer has left.
        if (button->IsDropDown()) {
            button->Click();
            ASSERT_NE(button->OpenMenu(), nullptr);
            QCursor::setPos(away);  // the pointer goes to the list and on
            button->OpenMenu()->close();
        } else {
            // Disables the hovered button, as when Undo has no steps left.
            owner.states[id] = CommandUi{true, false, false};
            bar->UpdateStates();
            QCursor::setPos(away);  // a disabled button hears no leave
            // Removing the entry returns the id to the default enabled state.
            owner.states.erase(id);
            bar->UpdateStates();
            ASSERT_TRUE(button->isEnabled());
        }
        // Lets pending repaints and hover updates run before the face is compared.
        QApplication::processEvents();
        EXPECT_EQ(face(button), plain);
    }
}

TEST_F(RibbonTest, TextsComeFromMainIniOrAreEmpty) {
    auto bar = Build();
    // Reads Main.ini at call time; the test rewrites the file below and calls it again to see the
    // change.
    ApplyRibbonElementTexts(*bar, app);
    auto* open = bar->FindByID(IDC_BTN_OPEN);
    EXPECT_EQ(open->GetText(), "Open");
    EXPECT_EQ(open->GetToolTipText(), "Open a drawing");
    EXPECT_EQ(bar->FindByID(ID_FILE_NEW)->GetText(), "New");
    // With no ID_FILE_NEW_DSP key, the tooltip takes the same text as the label.
    EXPECT_EQ(bar->FindByID(ID_FILE_NEW)->GetToolTipText(), "New");  // text and tooltip share the key
    EXPECT_EQ(bar->FindByID(ID_APP_EXIT)->GetToolTipText(), "Close");
    EXPECT_EQ(bar->FindByID(IDC_BTN_UNDO)->GetText(), "");  // missing key: empty, not the built-in text
    auto* adv = bar->FindByID(IDC_BTN_ADV);
    // Sub-items are addressed by position: the list's index 2 (Display) holds Ruler unit at 3 and
    // Language at 4.
    EXPECT_EQ(adv->SubItems()[0]->GetText(), "Shapes");
    EXPECT_EQ(adv->SubItems()[2]->GetText(), "Display");
    EXPECT_EQ(adv->SubItems()[2]->SubItems()[3]->GetText(), "Ruler unit");
    EXPECT_EQ(adv->SubItems()[2]->SubItems()[4]->GetText(), "Language");

    // A Main.ini without RIBBON: every text goes; the language items keep their names.
    tmp.Write("Lang/Chs/Main.ini", "[COMMON]\nSOFTNAME=Vorlenta\n");
    ApplyRibbonElementTexts(*bar, app);
    EXPECT_EQ(open->GetText(), "");
    EXPECT_EQ(open->GetToolTipText(), "");
    EXPECT_EQ(adv->SubItems()[0]->GetText(), "");
    EXPECT_EQ(adv->SubItems()[2]->SubItems()[4]->GetText(), "");
    // Language entries take their names from Lang.ini, not Main.ini, so rewriting Main.ini leaves
    // "German" in place.
    EXPECT_EQ(bar->FindByID(ID_LANGUAGE_FIRST + 2)->GetText(), "German");
}

TEST_F(RibbonTest, LanguageListRecentDocumentsAndEdition) {
    auto bar = Build();
    auto* adv = bar->FindByID(IDC_BTN_ADV);
    const auto& lang = adv->SubItems()[2]->SubItems()[4];
    EXPECT_EQ(SubIds(lang.get()), (std::vector<int>{33119, 33120, 33121}));
    EXPECT_EQ(lang->SubItems()[1]->GetText(), "English");
    EXPECT_EQ(bar->FindByID(33122), nullptr);

    // Twelve languages: the list stops at nine, before the ids of other commands.
    std::string many = "[LANG_MGR]\nCOUNT=12\n";
    // Only folders are given, twelve of them; the list is capped at nine, ending at
    // ID_LANGUAGE_LAST, even though more languages load.
    for (int i = 0; i < 12; ++i) many += "LANG" + std::to_string(i) + "_FOLDER=L" + std::to_string(i) + "\n";
    tmp.Write("Lang/Lang.ini", many);
    app.LoadLanguages();
    // Refills the language list of the already built bar, which lang still refers to.
    FillLanguageMenu(*bar, app);
    EXPECT_EQ(lang->SubItems().size(), 9u);
    EXPECT_EQ(lang->SubItems().back()->GetID(), ID_LANGUAGE_LAST);

    // Write returns the full path of the file it creates.
    const std::string a = tmp.Write("a.vlp", "x"), c = tmp.Write("dir/c.dxf", "x");
    std::vector<std::string> paths;
    // gone.vlp does not exist and is dropped; the kept paths come back in paths in their original
    // order.
    RefillRecentList(*bar, {a, tmp.path() + "/gone.vlp", c}, paths);
    EXPECT_EQ(paths, (std::vector<std::string>{a, c}));
    auto* recent = bar->FindByID(ID_FILE_RECENT);
    // The kept documents get consecutive ids from 2270 in list order.
    EXPECT_EQ(SubIds(recent), (std::vector<int>{2270, 2271}));
    // Each entry shows the file's name alone, with the full path as its tooltip and image 24.
    EXPECT_EQ(recent->SubItems()[1]->GetText(), "c.dxf");
    EXPECT_EQ(recent->SubItems()[1]->GetToolTipText(), QString::fromStdString(c));
    EXPECT_EQ(recent->SubItems()[1]->SmallImage(), 24);
    // Every entry of the file list shows its image, the recent documents' own list as well.
    auto* file = static_cast<CMFCRibbonButton*>(bar->FindByID(IDC_BTN_FILE));
    QTest::mousePress(file, Qt::LeftButton);
    ASSERT_NE(file->OpenMenu(), nullptr);
    const QList<QAction*> entries = file->OpenMenu()->actions();
    // The ten entries of the File list, in SubIds order; the last, the recent documents, opens its
    // own sub-menu.
    ASSERT_EQ(entries.size(), 10);
    for (QAction* entry : entries) EXPECT_FALSE(entry->icon().isNull()) << entry->text().toStdString();
    ASSERT_NE(entries.back()->menu(), nullptr);
    const QList<QAction*> documents = entries.back()->menu()->actions();
    ASSERT_EQ(documents.size(), 2);
    for (QAction* doc : documents) EXPECT_FALSE(doc->icon().isNull()) << doc->text().toStdString();
    file->OpenMenu()->close();

    // With variant 1 the fifth panel loses IDC_BTN_GALLERY and one of its two id-0 entries.
    app.variant = 1;
    // An unshown bar on the stack is enough for checking contents.
    CMFCRibbonBarEx plain(owner);
    // Origin 5 here; the palette below reports it as its selection.
    ASSERT_TRUE(BuildRibbon(plain, app, 5));
    EXPECT_EQ(Ids(plain.Category()->Panels()[4]->Elements()),
              (std::vector<int>{IDC_BTN_JOINER_KIT, 0, IDC_BTN_LINK1, 0, IDC_BTN_LINK3}));
    // The id is not on this bar, so the call must neither add the element nor fail.
    SetElementTexts(plain, app, IDC_BTN_GALLERY, "IDC_BTN_OPEN", "", "");  // finds nothing, changes nothing
    EXPECT_EQ(plain.FindByID(IDC_BTN_GALLERY), nullptr);
    auto* palette = static_cast<CMFCRibbonGallery*>(plain.FindByID(IDC_BTN_OBJECT_XY));
    EXPECT_EQ(palette->GetSelectedItem(), 5);
    // The palette's large image is 13 with origin 5 selected.
    EXPECT_EQ(palette->LargeImage(), 13);
}

TEST_F(RibbonTest, CaptionMovesAndMaximisesTheWindow) {
    QWidget window;
    // Parented to window, which owns and deletes it; a drag on the bar moves this window.
    auto* bar = new CMFCRibbonBarEx(owner, &window);
    ASSERT_TRUE(BuildRibbon(*bar, app, 0));
    bar->resize(1200, bar->sizeHint().height());
    window.resize(1200, 600);
    window.move(100, 100);
    window.show();
    QApplication::processEvents();

    // A double-click at y 25 toggles maximising, while y 26 falls outside the caption and does
    // nothing, so the count stays 1.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(600, 25));
    EXPECT_EQ(owner.toggles, 1);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(600, 26));
    EXPECT_EQ(owner.toggles, 1);

    const QRect tab = bar->TabRect();
    // The single tab's natural width is 28 pixels.
    EXPECT_EQ(tab.width(), 28);
    EXPECT_EQ(bar->HitTestEx(tab.center()), bar->Category());
    // The empty part of the tab row and the application button both hit nothing, yet only the tab
    // itself starts a drag.
    EXPECT_EQ(bar->HitTestEx(QPoint(tab.right() + 40, 5)), nullptr);  // the empty tab row
    EXPECT_EQ(bar->HitTestEx(QPoint(20, 5)), nullptr);                // the application button is never hit
    // Pressing on the empty tab row starts no drag.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(tab.right() + 40, 5));
    EXPECT_FALSE(bar->IsDragging());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(tab.right() + 40, 5));
    // While maximised, a press on the tab starts no drag either.
    owner.maximised = true;
    QTest::mousePress(bar, Qt::LeftButton, {}, tab.center());
    EXPECT_FALSE(bar->IsDragging());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, tab.center());
    owner.maximised = false;
    QTest::mousePress(bar, Qt::LeftButton, {}, tab.center());
    EXPECT_TRUE(bar->IsDragging());
    const QPoint before = window.pos();
    // Built by hand so it carries a global position; the window must move by exactly the pointer's
    // offset, 30 right and 20 down.
    QMouseEvent move(QEvent::MouseMove, QPointF(tab.center() + QPoint(30, 20)),
                     QPointF(bar->mapToGlobal(tab.center() + QPoint(30, 20))), Qt::LeftButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(window.pos(), before + QPoint(30, 20));
    // Releasing the button ends the drag.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, tab.center());
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(RibbonTest, PanelsLayOutWithMarginsAndHeightsWithoutCaptions) {
    auto bar = Build();
    CMFCRibbonCategoryEx* cat = bar->Category();
    const auto& panels = cat->Panels();
    // A row is the font's line height, at least 16 pixels.
    EXPECT_EQ(bar->RowHeight(), std::max(bar->fontMetrics().height(), 16));
    int tallest = 0;
    for (auto* p : panels) tallest = std::max(tallest, p->MeasurePanelHeight(bar->RowHeight()));
    // The tallest panel holds at least three rows.
    EXPECT_GE(tallest, 3 * bar->RowHeight());
    // Panels start at y 3 and fill the rest, so the category adds only the 3-pixel top margin and
    // no caption row.
    EXPECT_EQ(cat->CalcCategoryHeight(), tallest + 3);
    EXPECT_EQ(cat->geometry().top(), bar->TabRowHeight());
    EXPECT_EQ(bar->height(), bar->TabRowHeight() + cat->CalcCategoryHeight());
    for (auto* p : panels) EXPECT_EQ(p->WidthIndex(), 0);
    // A 4-pixel left margin; panels are 2 pixels apart, since right() + 1 is the first column
    // after a panel.
    EXPECT_EQ(panels[0]->x(), 4);
    EXPECT_EQ(panels[0]->y(), 3);
    EXPECT_EQ(panels[0]->height(), tallest);
    EXPECT_EQ(panels[1]->x(), panels[0]->geometry().right() + 1 + 2);

    // Too narrow even for every panel collapsed: all are collapsed, those within 8 pixels of
    // the right edge are hidden, and a collapsed panel's button drops the panel down.
    bar->resize(300, bar->height());
    EXPECT_EQ(cat->width(), 300);
    EXPECT_EQ(cat->AvailableWidth(), 292);
    ASSERT_GE(cat->MinWidth(), 292);
    for (auto* p : panels) {
        // Every panel is at its last, collapsed variant.
        EXPECT_EQ(p->WidthIndex(), p->WidthCount() - 1);
        if (p->isVisible()) {
            // A panel still shown starts left of 292; the ones that would start within 8 pixels of
            // the edge are hidden.
            EXPECT_LT(p->x(), 300 - 8);
        }
    }
    auto* file = panels[0];
    ASSERT_TRUE(file->IsCollapsed());
    // The collapsed panel's button shows its content in a window of its own; closing that window
    // puts the content back under the panel.
    file->DefaultButton()->Click();
    EXPECT_NE(file->Content()->window(), bar->window());
    file->Content()->window()->close();
    QApplication::processEvents();
    EXPECT_EQ(file->Content()->parentWidget(), file);
    // Widening again restores every panel to a non-collapsed variant.
    bar->resize(1600, bar->height());
    for (auto* p : panels) EXPECT_FALSE(p->IsCollapsed());
}

// Three panels of three large buttons each: full, intermediate (the buttons small, in one
// column) and collapsed. As the category narrows, the panel with the most narrower variants left
// steps first, the last one on a tie; the intermediate panel shows its buttons small.
TEST_F(RibbonTest, PanelsStepToNarrowerVariantsMostLeftFirstLastOnATie) {
    CMFCRibbonBarEx bar(owner);
    // A bare category without BuildRibbon, so only the three test panels compete for width.
    CMFCRibbonCategoryEx* cat = bar.AddCategoryEx(QString());
    for (int p = 0; p < 3; ++p) {
        CMFCRibbonPanelEx* panel = cat->AddPanelEx(QString());
        // Ids 100 + 10p + b stay unique across panels; b is the image index.
        for (int b = 0; b < 3; ++b)
            panel->Add(std::make_unique<CMFCRibbonButton>(&bar, 100 + 10 * p + b, QString("Button %1").arg(b),
                                                          -1, b, CMFCRibbonButton::Look::Large));
    }
    // 2000 pixels leave room for all three at full width.
    bar.resize(2000, bar.sizeHint().height());
    bar.show();
    const auto& panels = cat->Panels();
    std::vector<std::vector<int>> widths(3);
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(panels[p]->WidthCount(), 3);
        for (int i = 0; i < 3; ++i) {
            // Sets each variant in turn only to measure it; the resizes below lay the panels out
            // again.
            panels[p]->SetWidthIndex(i);
            widths[p].push_back(panels[p]->CurrentWidth());
        }
        EXPECT_GT(widths[p][0], widths[p][1]);
        EXPECT_GT(widths[p][1], widths[p][2]);
    }
    auto fit = [&](std::vector<int> index) {  // the category width that these variants just fill
        // Panel widths plus two 2-pixel gaps plus the 8-pixel margin. If each full width were 150,
        // fit({0, 0, 0}) = 450 + 4 + 8 = 462.
        return widths[0][index[0]] + widths[1][index[1]] + widths[2][index[2]] + 2 * 2 + 8;
    };
    auto indexes = [&] {
        return std::vector<int>{panels[0]->WidthIndex(), panels[1]->WidthIndex(), panels[2]->WidthIndex()};
    };
    struct Step {
        std::vector<int> fits;      // variants that fit exactly
        std::vector<int> expected;  // after one pixel less
    };
    // Narrower variants left per panel: 2,2,2 → panel 2 steps; 2,2,1 → panel 1; 2,1,1 → panel 0;
    // 1,1,1 → panel 2; 1,1,0 → panel 1.
    const Step steps[] = {
        {{0, 0, 0}, {0, 0, 1}},  // a tie of three: the last panel
        {{0, 0, 1}, {0, 1, 1}},  // 2, 2, 1 left: the last of the two with most
        {{0, 1, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1, 2}}, {{1, 1, 2}, {1, 2, 2}},
    };
    for (const Step& st : steps) {
        // At the exact fit nothing steps; one pixel less must step exactly one panel.
        bar.resize(fit(st.fits), bar.height());
        EXPECT_EQ(indexes(), st.fits) << "at " << bar.width();
        bar.resize(fit(st.fits) - 1, bar.height());
        EXPECT_EQ(indexes(), st.expected) << "at " << bar.width();
    }
    // The intermediate panel shows its large buttons small, one column of three.
    bar.resize(fit({1, 1, 1}), bar.height());
    auto* b0 = panels[0]->Elements()[0];
    auto* b1 = panels[0]->Elements()[1];
    EXPECT_TRUE(b0->IsIntermediate());
    EXPECT_FALSE(b0->IsLarge());
    // Same column, stacked downwards, each one row high.
    EXPECT_EQ(b0->x(), b1->x());
    EXPECT_GT(b1->y(), b0->y());
    EXPECT_EQ(b0->height(), bar.RowHeight());
    // Narrower than all collapsed: everything collapsed.
    bar.resize(cat->MinWidth() + 8, bar.height());
    EXPECT_EQ(indexes(), (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(panels[1]->IsCollapsed());
}

// A box sends its id once the user has typed into it: at Enter and at every loss of the focus,
// until the program shows a new text in it.
TEST_F(RibbonTest, BoxesSendOnceTypedIntoUntilShownAgain) {
    QWidget window;
    auto* bar = new CMFCRibbonBarEx(owner, &window);
    ASSERT_TRUE(BuildRibbon(*bar, app, 0));
    bar->resize(1600, bar->sizeHint().height());
    window.show();
    window.activateWindow();
    // The window must be active for focus changes to deliver the focus-out events the boxes send
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* x = static_cast<CMFCRibbonEditEx*>(bar->FindByID(ID_EDIT_POS_X));
    // A fresh box shows 0.00 with the unit mm.
    EXPECT_EQ(x->GetEditText(), "0.00");
    EXPECT_EQ(x->Unit(), "mm");
    auto* scale = static_cast<CMFCRibbonEditEx*>(bar->FindByID(ID_EDIT_SCALE_WIDTH));
    EXPECT_EQ(scale->Inset(), 2);
    EXPECT_EQ(scale->Unit(), "%");
    // The edit window leaves the unit's 18 pixels free.
    EXPECT_LE(x->EditRect().right(), x->width() - 18);
    EXPECT_GE(x->EditRect().left(), 16 + 4);

    auto* y = static_cast<CMFCRibbonEditEx*>(bar->FindByID(ID_EDIT_POS_Y));
    x->Edit()->setFocus();
    // Return and focus loss send nothing while the box has not been typed into.
    QTest::keyClick(x->Edit(), Qt::Key_Return);  // not typed into
    y->Edit()->setFocus();                       // left untouched
    EXPECT_TRUE(owner.commands.empty());
    x->Edit()->setFocus();
    x->Edit()->selectAll();
    QTest::keyClicks(x->Edit(), "10+5");
    // Typing switches the box into its sending state.
    EXPECT_TRUE(x->IsNotifying());
    QTest::keyClick(x->Edit(), Qt::Key_Return);
    EXPECT_EQ(owner.commands, std::vector<int>{ID_EDIT_POS_X});
    y->Edit()->setFocus();  // leaving x sends it again: typed into, not shown anew
    EXPECT_EQ(owner.commands, (std::vector<int>{ID_EDIT_POS_X, ID_EDIT_POS_X}));
    QTest::keyClicks(y->Edit(), "7");
    // Showing a text from the program clears that state, so leaving x later sends nothing.
    x->SetEditText("15");  // the program shows the result: x is quiet again
    EXPECT_FALSE(x->IsNotifying());
    x->Edit()->setFocus();  // leaving y sends it
    // y was typed into, so losing the focus sends ID_EDIT_POS_Y.
    EXPECT_EQ(owner.commands, (std::vector<int>{ID_EDIT_POS_X, ID_EDIT_POS_X, ID_EDIT_POS_Y}));
    y->Edit()->setFocus();  // leaving x shown anew sends nothing
    EXPECT_EQ(owner.commands.size(), 3u);
    EXPECT_EQ(x->GetEditText(), "15");

    // Picking an origin sends the palette's id with the item selected.
    auto* palette = static_cast<CMFCRibbonGallery*>(bar->FindByID(IDC_BTN_OBJECT_XY));
    palette->Click();
    ASSERT_NE(palette->Popup(), nullptr);
    // The palette's items are tool buttons named origin0, origin1 and so on.
    auto* item = palette->Popup()->findChild<QToolButton*>("origin4");
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(item, Qt::LeftButton);
    // The click both selects item 4 and sends the palette's id.
    EXPECT_EQ(palette->GetSelectedItem(), 4);
    EXPECT_EQ(owner.commands.back(), IDC_BTN_OBJECT_XY);
}

// --- Painting ---------------------------------------------------------------------------------

namespace {
// White RGB32, so any pixel left unpainted reads exactly white.
QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
}  // namespace

TEST(ChromePaint, ImagesCentreAndStretch) {
    vltest::TempDir tmp;
    // Saved to a file because the drawing helpers take a path.
    QImage red(24, 24, QImage::Format_RGB32);
    red.fill(Qt::red);
    const std::string path = tmp.path() + "/red.png";
    ASSERT_TRUE(red.save(QString::fromStdString(path)));
    struct Case {
        int side;
        QPoint firstRed;
    };
    // The 24-pixel image is not scaled: a 22 box gives offset (22 - 24) / 2 = -1, so red starts at
    // 9; a 25 box gives 1 / 2 = 0 in integer division, so red starts at 10.
    for (const Case& c : {Case{22, {9, 9}}, Case{25, {10, 10}}}) {
        QImage img = Canvas(50, 50);
        {
            QPainter p(&img);
            DrawImageCentered(p, QString::fromStdString(path), 10, 10, 10 + c.side, 10 + c.side);
        }
        EXPECT_EQ(img.pixelColor(c.firstRed), QColor(Qt::red)) << c.side;
        // The pixel diagonally before the first red one stays white, pinning the image's corner.
        EXPECT_EQ(img.pixelColor(c.firstRed - QPoint(1, 1)), QColor(Qt::white)) << c.side;
    }
    QImage img = Canvas(50, 50);
    {
        QPainter p(&img);
        // A missing file draws nothing, leaving the centre white.
        DrawImageCentered(p, QString::fromStdString(tmp.path() + "/missing.png"), 0, 0, 50, 50);
        // The box 5,5 to 45,15 is filled with its right and bottom edges excluded: (44, 14) is
        // red, (44, 15) white.
        DrawImageStretched(p, QString::fromStdString(path), 5, 5, 45, 15);
    }
    EXPECT_EQ(img.pixelColor(25, 25), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(44, 14), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(44, 15), QColor(Qt::white));
}

TEST(ChromePaint, ProgressGripperButtonsAndTabs) {
    QImage img = Canvas(220, 20);
    {
        QPainter p(&img);
        // At zero progress only column 10 takes the progress colour; the rest is the light fill,
        // and the border lies on column 9, left of the bar.
        CMFCVisualManagerEx::DrawProgress(p, QRect(10, 5, 200, 10), 0, 100, 0);
    }
    EXPECT_EQ(img.pixelColor(10, 10), palette::kProgress);  // 0 %: one column
    EXPECT_EQ(img.pixelColor(11, 10), palette::kLight);
    EXPECT_EQ(img.pixelColor(9, 10), palette::kBorder);

    img = Canvas(10, 40);
    {
        QPainter p(&img);
        CMFCVisualManagerEx::DrawGripper(p, QRect(0, 0, 10, 40), false);
    }
    std::vector<int> starts;
    // Records each row where a run of gripper colour begins in column 4.
    for (int y = 0; y < 40; ++y)
        if (img.pixelColor(4, y) == palette::kGripper &&
            (y == 0 || img.pixelColor(4, y - 1) != palette::kGripper))
            starts.push_back(y);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], 13);  // segments of 12 and a gap of 1
    EXPECT_EQ(starts[2] - starts[1], 13);
    // A second line of dots 3 pixels right, at column 7, starts on the same row.
    EXPECT_EQ(img.pixelColor(7, starts[0]), palette::kGripper);  // the second line, 3 pixels on

    CMFCVisualManagerEx style;
    QToolBar bar;
    auto* button = new QToolButton(&bar);
    struct Case {
        QStyle::State state;
        QColor fill;
    };
    // Hover with On, and Sunken, both paint pressed; hover alone paints hot; a plain enabled
    // button paints nothing, so the canvas white shows.
    const Case cases[] = {
        {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_On, palette::kPressed},
        {QStyle::State_Enabled | QStyle::State_MouseOver, palette::kHot},
        {QStyle::State_Enabled | QStyle::State_Sunken, palette::kPressed},
        {QStyle::State_Enabled, QColor(Qt::white)},
    };
    for (const Case& c : cases) {
        img = Canvas(30, 30);
        QStyleOptionToolButton opt;
        opt.rect = QRect(0, 0, 30, 30);
        opt.state = c.state;
        {
            QPainter p(&img);
            style.drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, button);
        }
        EXPECT_EQ(img.pixelColor(15, 15), c.fill) << int(c.state);
    }

    for (bool active : {true, false}) {
        img = Canvas(100, 30);
        QStyleOptionTab tab;
        tab.rect = QRect(0, 0, 100, 30);
        // Selected tabs fill with the accent colour, others with the light fill.
        tab.state = QStyle::State_Enabled | (active ? QStyle::State_Selected : QStyle::State_None);
        {
            QPainter p(&img);
            style.drawControl(QStyle::CE_TabBarTabShape, &tab, &p, nullptr);
        }
        EXPECT_EQ(img.pixelColor(50, 15), active ? palette::kAccent : palette::kLight);
    }
}

// A squeezed tab row: the tab takes the room there is and shows the tab separator at its right
// edge, as opaque as the share it lost.
TEST_F(RibbonTest, SqueezedTabShowsItsSeparator) {
    auto bar = Build();
    EXPECT_EQ(bar->TabTruncation(), 0);
    // Three window buttons of 34 pixels; with the 180-pixel application button, 14 pixels remain
    // for the tab.
    const int buttons = 3 * 34;
    bar->resize(180 + buttons + 14, bar->height());
    const QRect tab = bar->TabRect();
    EXPECT_EQ(tab.width(), 14);
    // 14 of the tab's natural 28 pixels is half, so it lost 50 percent.
    EXPECT_EQ(bar->TabTruncation(), 50);
    const QImage shot = bar->grab().toImage();
    const QColor sep = palette::kTabSeparator, back = palette::kBackground;
    // a = 50 * 255 / 100 = 127 in integer arithmetic; blend mixes separator and background by that
    // alpha.
    const int a = 50 * 255 / 100;
    auto blend = [&](int s, int b) { return (s * a + b * (255 - a)) / 255; };
    const QColor got = shot.pixelColor(tab.right(), tab.center().y());
    EXPECT_NEAR(got.red(), blend(sep.red(), back.red()), 2);
    EXPECT_NEAR(got.blue(), blend(sep.blue(), back.blue()), 2);
    // The separator is only one pixel wide: the column before it is plain background.
    EXPECT_EQ(shot.pixelColor(tab.right() - 1, tab.center().y()), back);
}

TEST(ChromePaint, MenuLabelsAndSliderZoomButtons) {
    QImage img = Canvas(60, 20);
    QColor text;
    {
        QPainter p(&img);
        // Returns the colour for the label's text, dark grey here.
        text = CMFCVisualManagerEx::DrawMenuLabel(p, QRect(0, 0, 60, 20));
    }
    EXPECT_EQ(img.pixelColor(30, 5), palette::kBackground);
    EXPECT_EQ(img.pixelColor(30, 18), palette::kBorder);  // the row bottom - 2
    EXPECT_EQ(img.pixelColor(30, 19), palette::kBackground);
    EXPECT_EQ(text, QColor(0x20, 0x20, 0x20));

    struct Case {
        bool zoomOut, hot, pressed;
        QColor fill;
    };
    for (const Case& c : {Case{true, false, false, palette::kLight}, Case{true, true, false, palette::kHot},
                          Case{false, true, true, palette::kPressed}}) {
        img = Canvas(40, 40);
        {
            QPainter p(&img);
            CMFCVisualManagerEx::DrawSliderZoomButton(p, QRect(10, 10, 16, 16), c.zoomOut, c.hot, c.pressed,
                                                      false);
        }
        const int left = c.zoomOut ? 10 : 9;  // zooming in, the button sits one pixel further left
        // The minus bar lies on row 17, centred in the 16-pixel button, five pixels right of its
        // left edge.
        EXPECT_EQ(img.pixelColor(left + 5, 10 + 8 - 1), QColor(Qt::black)) << "the minus bar";
        EXPECT_EQ(img.pixelColor(left + 5, 10 + 5), c.fill);
        // Column left + 7 carries the plus bar's vertical line only when zooming in.
        EXPECT_EQ(img.pixelColor(left + 8 - 1, 10 + 5), c.zoomOut ? c.fill : QColor(Qt::black))
            << "the plus bar";
        // The button's corner lies outside the drawn circle.
        EXPECT_EQ(img.pixelColor(left + 1, 10 + 1), QColor(Qt::white)) << "outside the circle";
    }
}

// A label in an element's list heads the entries after it.
TEST_F(RibbonTest, LabelsOfAListBecomeMenuLabels) {
    CMFCRibbonBarEx bar(owner);
    CMFCRibbonButton list(&bar, 1, "List", -1, 0);
    list.AddSubItem(std::make_unique<CMFCRibbonLabel>(&bar, "Heading"));
    list.AddSubItem(
        std::make_unique<CMFCRibbonButton>(&bar, 2, "Entry", -1, -1, CMFCRibbonButton::Look::Small));
    // BuildElementMenu returns a menu the caller owns; unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<QMenu> menu(BuildElementMenu(bar, list, nullptr));
    ASSERT_EQ(menu->actions().size(), 2);
    // The label becomes a separator that carries its text, placed above the entries it heads.
    EXPECT_TRUE(menu->actions()[0]->isSeparator());
    EXPECT_EQ(menu->actions()[0]->text(), "Heading");
    CMFCVisualManagerEx style;
    // The style must report menu sections, or a separator's text would not be shown.
    EXPECT_TRUE(style.styleHint(QStyle::SH_Menu_SupportsSections));
}
