// The main window with the build's plug-ins, driven through the ribbon's own elements: import a
// drawing with the open button, type a calculation into the X box, switch the language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <string>

#include "shell/Ribbon.h"
#include "shell/ToolPanels.h"
#include "shell/core/SelectionEdits.h"
#include "shell/core/ShellIds.h"
#include "support/MainWindowRig.h"

using namespace shell;
using vltest::SelectedRect;

namespace {

// A small drawing: one 20 x 10 mm rectangle outline starting at (40, 30).
const char* kDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n40\n20\n30\n11\n60\n21\n30\n"
    "0\nLINE\n8\n0\n10\n60\n20\n30\n11\n60\n21\n40\n"
    "0\nLINE\n8\n0\n10\n60\n20\n40\n11\n40\n21\n40\n"
    "0\nLINE\n8\n0\n10\n40\n20\n40\n11\n40\n21\n30\n"
    "0\nENDSEC\n0\nEOF\n";

// Picks file in the next file dialog that opens.
void AnswerFileDialog(const QString& file) {
    QTimer::singleShot(0, [file] {
        for (int i = 0; i < 200; ++i) {
            if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dlg->selectFile(file);
                static_cast<QDialog*>(dlg)->accept();
                return;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    });
}

// The action with the id somewhere in the menu or its sub-menus.
QAction* FindAction(QMenu* menu, int id) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            if (QAction* found = FindAction(a->menu(), id)) return found;
        if (!a->menu() && a->data().toInt() == id) return a;
    }
    return nullptr;
}

// The drawing written into the rig's program folder; its path.
std::string WriteDrawing(const vltest::MainWindowRig& w) {
    const std::string path = w.pf / "square.dxf";
    std::ofstream(path) << kDrawing;
    return path;
}

}  // namespace

TEST(RibbonEndToEnd, ImportTypeAPositionAndSwitchTheLanguage) {
    vltest::MainWindowRig w;
    const std::string drawing = WriteDrawing(w);
    ASSERT_TRUE(w.Create());
    CMainFrame& frame = *w.frame;
    AppState& app = w.app;
    frame.show();
    frame.CreateDocument();
    ViewCore* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    CMFCRibbonBarEx* ribbon = frame.Ribbon();
    ASSERT_NE(ribbon, nullptr);

    AnswerFileDialog(QString::fromStdString(drawing));
    static_cast<CMFCRibbonButton*>(ribbon->FindByID(IDC_BTN_OPEN))->Click();
    QApplication::processEvents();
    auto r = SelectedRect(view);
    ASSERT_GT(r[2], 0.0f) << "the imported drawing is selected";

    // X refers to the left edge: origin 0 on the palette.
    auto* palette = static_cast<CMFCRibbonGallery*>(ribbon->FindByID(IDC_BTN_OBJECT_XY));
    palette->Click();
    ASSERT_NE(palette->Popup(), nullptr);
    QTest::mouseClick(palette->Popup()->findChild<QToolButton*>("origin0"), Qt::LeftButton);
    QApplication::processEvents();
    int origin = -1;
    app.host->StaticCommand(STATIC_CMD_GET_OBJECT_XY, &origin);
    EXPECT_EQ(origin, 0);
    auto* x = static_cast<CMFCRibbonEditEx*>(ribbon->FindByID(ID_EDIT_POS_X));
    EXPECT_EQ(x->GetEditText().toStdString(), FormatBoxValue(r[0]));

    frame.UpdateCommandUi();
    ASSERT_TRUE(x->isEnabled());
    x->Edit()->setFocus();
    x->Edit()->selectAll();
    QTest::keyClicks(x->Edit(), "10+5");
    QTest::keyClick(x->Edit(), Qt::Key_Return);
    QApplication::processEvents();
    auto moved = SelectedRect(view);
    EXPECT_NEAR(moved[0], 15.0f, 1e-3);
    EXPECT_NEAR(moved[2], r[2], 1e-3);
    EXPECT_EQ(x->GetEditText(), "15");

    // English through the advanced list: display, language, English.
    auto* adv = static_cast<CMFCRibbonButton*>(ribbon->FindByID(IDC_BTN_ADV));
    adv->Click();
    ASSERT_NE(adv->OpenMenu(), nullptr);
    QAction* english = FindAction(adv->OpenMenu(), ID_LANGUAGE_FIRST + 1);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->text(), "英文");
    english->trigger();
    adv->OpenMenu()->close();
    EXPECT_EQ(app.langs.CurrentIndex(), 1);
    EXPECT_EQ(ribbon->FindByID(IDC_BTN_OPEN)->GetText(), "Open");
    EXPECT_EQ(ribbon->FindByID(ID_LANGUAGE_FIRST)->GetText(), "Chinese (Simplified)");
    // The canvas names the next document in the new language.
    frame.CreateDocument();
    EXPECT_EQ(frame.ActiveView()->Title().rfind("Untitled", 0), 0u) << frame.ActiveView()->Title();
}

TEST(RibbonEndToEnd, PolygonPanelShowsOverTheViewAndEscHidesIt) {
    vltest::MainWindowRig w;
    const std::string drawing = WriteDrawing(w);
    ASSERT_TRUE(w.Create());
    CMainFrame& frame = *w.frame;
    frame.show();
    ViewCore* view = frame.OpenDocumentFile(drawing);
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    CTavloView* tavlo = frame.ActiveTavloView();
    ASSERT_NE(tavlo, nullptr);

    frame.RunCommand(ID_MODE_ISOGON);
    CToolPanel* polygon = frame.ToolPanel(PanelKind::Polygon);
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->isVisible());
    EXPECT_EQ(polygon->pos(), tavlo->mapTo(&frame, QPoint(0, 0)));
    EXPECT_EQ(frame.ActiveView()->QueryInt(CANVAS_CMD_GET_TOOL), TOOL_TYPE_ISOGON);

    QTest::keyClick(tavlo->Surface(), Qt::Key_Escape);
    EXPECT_FALSE(polygon->isVisible());
    EXPECT_EQ(frame.ActiveView()->QueryInt(CANVAS_CMD_GET_TOOL), TOOL_TYPE_SELECT);
}
