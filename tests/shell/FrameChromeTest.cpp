// The main frame's chrome offscreen over the recording host: the status bar's images, the
// document menu and the window list, the child frame's border, the tool bars' minimum size, the
// extra-tools bar's place and the commands no element sends (help menu, printing).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include "ShellFixture.h"
#include "platform/MessageBox.h"
#include "shell/MainFrame.h"
#include "shell/Ribbon.h"
#include "shell/StatusPane.h"
#include "shell/TavloView.h"
#include "shell/ToolBarEx.h"
#include "shell/WindowList.h"
#include "shell/core/ShellIds.h"
#include "support/ModalAnswer.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

const char* kTexts =
    "[MAINFRAME]\nCONNECT_YES=On\nCONNECT_YES_USB=USB\nCONNECT_YES_TCP=TCP\nCONNECT_NO=Off\n"
    "ID_WINDOW_MANAGER=Windows...\nPRINT_FAILED=No printer\n"
    "[RIBBON]\nIDC_HELP_DOC=Guide\nIDC_HELP_ONLINE=Site\nIDC_HELP_CONTRACT=Contact\nIDC_HELP_ABOUT=About\n"
    "[DLG_WINDOWS]\nIDC_BTN_ACTIVATE=Activate\n";

// The main frame over the recording host, shown with three documents: plate, gear and box.
class ChromeTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app.textFile = tmp.Write("Main.ini", kTexts);
        frame = std::make_unique<CMainFrame>(app, "/x/Vorlenta");
        ASSERT_TRUE(frame->Create());
        frame->resize(1100, 760);
        for (const char* name : {"plate", "gear", "box"}) {
            host.name = name;
            frame->CreateDocument();
        }
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        frame.reset();
        ShellTest::TearDown();
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (ViewCore* v : frame->Views())
            out.push_back(QString::fromStdString(v->Title()).trimmed().toStdString());
        return out;
    }
    ViewCore* Named(const std::string& name) {
        for (ViewCore* v : frame->Views())
            if (QString::fromStdString(v->Title()).trimmed().toStdString() == name) return v;
        return nullptr;
    }
    QMdiArea* Mdi() const { return frame->findChild<QMdiArea*>(); }
    std::unique_ptr<CMainFrame> frame;
};

// Every opaque pixel of image 'index' of the status strip shows where the pane draws it.
void ExpectIconShown(CStatusPane* pane, int index) {
    const QImage strip = QImage(":/ribbon/status16.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(strip.isNull());
    const QImage shot = pane->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const int top = (pane->height() - CStatusPane::kImage) / 2;
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb want = strip.pixel(index * 16 + x, y);
            if (qAlpha(want) != 255) continue;
            ++opaque;
            EXPECT_EQ(shot.pixel(4 + x, top + y), want) << "image " << index << " at " << x << "," << y;
        }
    EXPECT_GT(opaque, 8) << "image " << index << " has a picture";
}

}  // namespace

// The cursor position carries its image; the link state shows the connected image with the link's
// text, the disconnected one otherwise, from the canvas's notices; a language switch keeps the state.
TEST_F(ChromeTest, StatusBarShowsTheCursorAndTheLinkWithTheirImages) {
    auto* xy = frame->findChild<CStatusPane*>("StatusXY");
    auto* link = frame->findChild<CStatusPane*>("StatusLink");
    ASSERT_NE(xy, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(frame->StatusIcon(ID_STATUS_XY), 1);
    ExpectIconShown(xy, 1);
    EXPECT_EQ(frame->StatusIcon(ID_STATUS_CONNECTION), 4);
    EXPECT_EQ(link->Text(), "Off");
    ExpectIconShown(link, 4);

    ASSERT_NE(host.frame, nullptr);
    struct Case {
        LPARAM notice;
        int icon;
        const char* text;
    };
    for (const Case& c : {Case{11, 3, "TCP"}, Case{10, 3, "USB"}, Case{1, 4, "Off"}, Case{0, 4, "Off"}}) {
        host.frame->Send(WM_CANVAS_NOTIFY, NOTICE_CONNECTION, c.notice);
        EXPECT_EQ(frame->StatusIcon(ID_STATUS_CONNECTION), c.icon) << c.notice;
        EXPECT_EQ(frame->StatusText(ID_STATUS_CONNECTION), c.text) << c.notice;
    }
    // A language switch shows the connected state's own text, with the connected image.
    host.frame->Send(WM_CANVAS_NOTIFY, NOTICE_CONNECTION, 11);
    frame->RefreshConnectionTexts();
    EXPECT_EQ(frame->StatusText(ID_STATUS_CONNECTION), "On");
    EXPECT_EQ(frame->StatusIcon(ID_STATUS_CONNECTION), 3);
    ExpectIconShown(link, 3);
    host.frame->Send(WM_CANVAS_NOTIFY, NOTICE_CONNECTION, 1);
    frame->RefreshConnectionTexts();
    EXPECT_EQ(frame->StatusText(ID_STATUS_CONNECTION), "Off");
    EXPECT_EQ(frame->StatusIcon(ID_STATUS_CONNECTION), 4);
    // Each pane is wide enough for its longest text beside its image.
    EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance("Disconnect") + 16);
}

// The tab row ends in the document menu: the documents (the one in front checked) and the window
// list; choosing a document brings it to the front.
TEST_F(ChromeTest, DocumentMenuListsTheDocumentsAndOpensTheWindowList) {
    CDocumentMenuButton* button = frame->DocumentMenu();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    auto* tabs = Mdi()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(button->geometry().right(), Mdi()->viewport()->geometry().right());
    EXPECT_LE(tabs->geometry().right(), button->geometry().left() - 1) << "the tabs keep clear of it";

    std::unique_ptr<QMenu> menu(button->BuildMenu(nullptr));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), "plate");
    EXPECT_EQ(items[1]->text(), "gear");
    EXPECT_EQ(items[2]->text(), "box");
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4]->text(), "Windows...");
    items[0]->trigger();
    EXPECT_EQ(frame->ActiveView(), Named("plate"));

    // The last item is command 131: the window list, with the document in front chosen.
    bool listed = false;
    vltest::ModalAnswer<QDialog> answer([&](QDialog* dialog) {
        auto* list = dynamic_cast<CMFCWindowsManagerDialog*>(dialog);
        ASSERT_NE(list, nullptr);
        listed = list->List()->count() == 3 && list->List()->item(0)->isSelected();
        list->List()->clearSelection();
        list->List()->item(1)->setSelected(true);
        list->Button(CMFCWindowsManagerDialog::kActivate)->click();
    });
    items[4]->trigger();
    EXPECT_TRUE(answer.Answered());
    EXPECT_TRUE(listed);
    EXPECT_EQ(frame->ActiveView(), Named("gear"));
}

// The window list works on several documents at once: activating takes exactly one; saving and
// closing take every chosen one, and a close question answered with Cancel stops the round.
TEST_F(ChromeTest, WindowListSavesAndClosesTheChosenDocuments) {
    CMFCWindowsManagerDialog dlg(app, *frame, frame.get());
    QListWidget* list = dlg.List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "box");
    EXPECT_TRUE(list->item(2)->isSelected());  // the document in front
    EXPECT_TRUE(dlg.Button(CMFCWindowsManagerDialog::kActivate)->isEnabled());
    list->item(0)->setSelected(true);
    EXPECT_FALSE(dlg.Button(CMFCWindowsManagerDialog::kActivate)->isEnabled());
    EXPECT_TRUE(dlg.Button(CMFCWindowsManagerDialog::kSave)->isEnabled());

    host.calls.clear();
    dlg.OnSave();
    auto saves = host.Of("Exec");
    std::vector<intptr_t> saved;
    for (const HostCall& c : saves)
        if (c.code == CANVAS_CMD_SAVE) saved.push_back(c.handle);
    EXPECT_EQ(saved, (std::vector<intptr_t>{H(Named("plate")), H(Named("box"))}));
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_TRUE(list->item(2)->isSelected());

    // plate is modified: its question is answered with Cancel, so plate and box both stay.
    host.Enable(H(Named("plate")), CANVAS_CMD_UNDO);
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDCANCEL; });
    dlg.OnCloseWindows();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"plate", "gear", "box"}));
    vl::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return vl::IDNO; });
    list->clearSelection();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    dlg.OnCloseWindows();
    vl::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"gear"}));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "gear");
}

// The main window's icon is the application button's image.
TEST_F(ChromeTest, MainWindowShowsTheApplicationImage) {
    const QImage image =
        frame->Ribbon()->Images().application.toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(frame->windowIcon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32), image);
}

// Two pixels of border at the left and top, one at the right and bottom, around the view.
TEST_F(ChromeTest, ChildFrameDrawsItsBorderAroundTheView) {
    CTavloView* view = frame->ActiveTavloView();
    CChildFrame* child = CChildFrame::Of(view);
    ASSERT_NE(child, nullptr);
    QWidget* client = child->Client();
    const int w = client->width(), h = client->height();
    ASSERT_GT(w, 20);
    EXPECT_EQ(view->geometry(), QRect(2, 2, w - 3, h - 3));
    const QImage shot = client->grab().toImage();
    const QRgb grey = CChildFrame::kBorderGrey, blue = CChildFrame::kBorderBlue;
    struct Px {
        int x, y;
        QRgb colour;
    };
    for (const Px& p :
         {Px{0, 0, grey}, Px{0, h / 2, grey}, Px{0, h - 1, grey}, Px{1, 0, blue}, Px{w / 2, 0, blue},
          Px{1, h / 2, blue}, Px{w / 2, 1, grey}, Px{1, 1, blue}, Px{w - 1, 1, blue}, Px{w - 1, h / 2, blue},
          Px{w / 2, h - 1, blue}, Px{1, h - 1, blue}})
        EXPECT_EQ(shot.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// The bars never shrink below 16 x 40 (vertical) or 40 x 16 (horizontal).
TEST_F(ChromeTest, ToolBarsKeepTheirMinimumSize) {
    CMFCToolBarEx vertical, horizontal;
    vertical.setOrientation(Qt::Vertical);
    EXPECT_EQ(vertical.GetMinSize(), QSize(16, 40));
    EXPECT_EQ(horizontal.GetMinSize(), QSize(40, 16));
    EXPECT_GE(vertical.minimumSizeHint().width(), 16);
    EXPECT_GE(vertical.minimumSizeHint().height(), 40);
    EXPECT_GE(horizontal.minimumSizeHint().width(), 40);
    EXPECT_GE(horizontal.minimumSizeHint().height(), 16);

    auto* tools = dynamic_cast<CMFCToolBarEx*>(frame->findChild<QToolBar*>("ToolBar"));
    auto* colours = dynamic_cast<CMFCToolBarEx*>(frame->findChild<QToolBar*>("ColorBar"));
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(tools->GetMinSize(), QSize(16, 40));
    EXPECT_EQ(colours->GetMinSize(), QSize(40, 16));
    frame->resize(300, 120);  // far too small for the tools
    QApplication::processEvents();
    EXPECT_GE(tools->height(), 40);
    EXPECT_GE(tools->width(), 16);
    EXPECT_GE(colours->width(), 40);
    EXPECT_GE(colours->height(), 16);
}

// The extra-tools bar floats with its left at the document view's left, level with the tool
// bar's button that opens it; without a document at the tool bar's right.
TEST_F(ChromeTest, ExtraToolsBarOpensAtTheViewLevelWithItsButton) {
    host.staticAnswers[STATIC_CMD_GET_SHOW_RULER] = 1;
    QToolBar* tools = frame->findChild<QToolBar*>("ToolBar");
    QWidget* opener = tools->widgetForAction(frame->ActionFor(IDC_BTN_TOOLBAR_EX));
    ASSERT_NE(opener, nullptr);
    frame->RunCommand(IDC_BTN_TOOLBAR_EX);
    QWidget* bar = frame->findChild<QToolBar*>("ExtraBar")->window();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos().y(), opener->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_EQ(bar->pos().x(), frame->ActiveTavloView()->mapToGlobal(QPoint(0, 0)).x());
    frame->RunCommand(IDC_BTN_TOOLBAR_EX);
    ASSERT_FALSE(bar->isVisible());

    for (ViewCore* v : frame->Views()) frame->CloseView(v);
    QApplication::processEvents();
    ASSERT_EQ(frame->ActiveView(), nullptr);
    frame->RunCommand(IDC_BTN_TOOLBAR_EX);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->pos().x(), tools->mapToGlobal(QPoint(tools->width(), 0)).x());
    EXPECT_EQ(bar->pos().y(), opener->mapToGlobal(QPoint(0, 0)).y());
}

// Command 57664, which no element sends: the help menu with the course, the web site, contact
// and about, each item its command.
TEST_F(ChromeTest, HelpMenuOffersItsFourCommands) {
    std::unique_ptr<QMenu> menu(frame->BuildHelpMenu(nullptr));
    std::vector<std::pair<int, QString>> items;
    for (QAction* a : menu->actions()) items.push_back({a->data().toInt(), a->text()});
    const std::vector<std::pair<int, QString>> expected = {{IDC_HELP_DOC, "Guide"},
                                                           {IDC_HELP_ONLINE, "Site"},
                                                           {IDC_HELP_CONTRACT, "Contact"},
                                                           {IDC_HELP_ABOUT, "About"}};
    EXPECT_EQ(items, expected);
    frame->RunCommand(ID_HELP_MENU);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->actions().size(), 4);
    shown->close();
}

// Commands 57606, 57608 and 57609: the printer set-up, the direct print and the preview of the
// view; while the preview is open 57608 prints from it and 57609 closes it.
TEST_F(ChromeTest, PrintCommandsPrintTheViewAndDriveThePreview) {
    QPrinter& printer = frame->ViewPrinter().Printer();
    const QString pdf = QString::fromStdString(tmp.path() + "/direct.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    vltest::ModalAnswer<QDialog> setup([](QDialog* dialog) { dialog->reject(); });
    frame->RunCommand(ID_FILE_PRINT_SETUP);
    EXPECT_TRUE(setup.Answered());

    frame->RunCommand(ID_FILE_PRINT_DIRECT);
    ASSERT_TRUE(QFile::exists(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();
    QFile::remove(pdf);

    EXPECT_FALSE(frame->CommandState(ID_FILE_PRINT_PREVIEW).checked);
    frame->RunCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->IsPreviewShown());
    EXPECT_TRUE(frame->CommandState(ID_FILE_PRINT_PREVIEW).checked);
    frame->RunCommand(ID_FILE_PRINT_PREVIEW);  // closes it, posted
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsPreviewShown());

    int dialogs = 0;
    frame->ViewPrinter().printDialog = [&](QPrinter&) { return ++dialogs > 0; };
    frame->RunCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame->IsPreviewShown());
    frame->RunCommand(ID_FILE_PRINT_DIRECT);  // the preview's print
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(frame->IsPreviewShown());
    EXPECT_TRUE(QFile::exists(pdf));

    // A printer that cannot be opened is said, nothing else happens.
    std::vector<std::string> said;
    frame->ViewPrinter().message = [&](const std::string& text) { said.push_back(text); };
    printer.setOutputFileName(QString::fromStdString(tmp.path() + "/no/such/folder/x.pdf"));
    frame->RunCommand(ID_FILE_PRINT_DIRECT);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("No printer", 0), 0u) << said[0];
}
