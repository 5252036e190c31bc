// The main window as an operator meets it, offscreen over the recording host: document tabs that
// stay maximised, the keyboard going back to the drawing after a dialog or a ribbon box, Ctrl+X,
// and the exit questions, one per modified document with its own tab shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/MessageBox.h"
#include "shell/MainFrame.h"
#include "shell/Ribbon.h"
#include "shell/TavloView.h"
#include "shell/WindowList.h"
#include "shell/core/AppState.h"
#include "shell/core/ShellIds.h"
#include "shell/core/ViewCore.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {

// The main frame over the recording host, shown with one document.
class FrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Start();
    }
    // The main window made (again, as at the program's next start) and shown with one document.
    void Start() {
        frame.reset();
        frame = std::make_unique<CMainFrame>(app, "/x/Vorlenta");
        ASSERT_TRUE(frame->Create());
        frame->resize(1100, 760);
        frame->CreateDocument();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        frame.reset();
        ShellTest::TearDown();
    }
    QMdiArea* Mdi() const { return frame->findChild<QMdiArea*>(); }
    intptr_t Handle() const { return H(frame->ActiveView()); }

    // The document in front fills the document area, without a caption of its own, and its
    // drawing is shown.
    void ExpectFrontMaximised(const char* step) {
        SCOPED_TRACE(step);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed tabs go
        QApplication::processEvents();
        CTavloView* view = frame->ActiveTavloView();
        ASSERT_NE(view, nullptr);
        QMdiSubWindow* front = CChildFrame::Of(view);
        ASSERT_NE(front, nullptr);
        EXPECT_TRUE(front->isMaximized());
        EXPECT_EQ(front->size(), Mdi()->viewport()->size());
        EXPECT_TRUE(view->isVisible());
        EXPECT_GT(view->Surface()->width(), Mdi()->viewport()->width() / 2);
        EXPECT_GT(view->Surface()->height(), Mdi()->viewport()->height() / 2);
    }

    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(FrameTest, DocumentsStayMaximisedWhateverIsClosedOpenedOrRestored) {
    ExpectFrontMaximised("first document");
    frame->RunCommand(ID_FILE_NEW);
    ExpectFrontMaximised("second document");
    Mdi()->subWindowList().back()->close();
    ExpectFrontMaximised("second closed");
    frame->RunCommand(ID_FILE_NEW);
    frame->RunCommand(ID_FILE_NEW);
    Mdi()->subWindowList(QMdiArea::CreationOrder).front()->close();
    ExpectFrontMaximised("first of three closed");
    Mdi()->subWindowList(QMdiArea::CreationOrder)[1]->close();
    ExpectFrontMaximised("middle closed");
    frame->ToggleMaximised();
    ExpectFrontMaximised("main window restored");
    frame->ToggleMaximised();
    ExpectFrontMaximised("main window maximised again");
    frame->RunCommand(ID_NEXT_PANE);
    ExpectFrontMaximised("next document");
}

// After a dialog closes or a ribbon box is done with Enter, the editing keys reach the drawing
// without a click on it first: a box keeps Ctrl+Z, Ctrl+C, Ctrl+V and Home for its own text.
TEST_F(FrameTest, KeysReachTheDrawingAfterADialogOrARibbonBox) {
    const intptr_t h = Handle();
    host.intAnswers[{h, CANVAS_CMD_GET_SELECTED_COUNT}] = 1;
    host.Enable(h, CANVAS_CMD_UNDO);
    frame->UpdateCommandUi();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QWidget* surface = frame->ActiveTavloView()->Surface();
    auto* x = dynamic_cast<CMFCRibbonEditEx*>(frame->Ribbon()->FindByID(ID_EDIT_POS_X));
    ASSERT_NE(x, nullptr);
    QLineEdit* box = x->Edit();
    ASSERT_TRUE(box->isEnabled());
    auto keysReachTheDrawing = [&](const char* step) {
        SCOPED_TRACE(step);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed tabs go
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), surface);
        host.calls.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        std::vector<int> sent;
        for (const HostCall& c : host.Of("Exec"))
            if (c.code == CANVAS_CMD_UNDO || c.code == CANVAS_CMD_FIT_CANVAS) sent.push_back(c.code);
        EXPECT_EQ(sent, (std::vector<int>{CANVAS_CMD_UNDO, CANVAS_CMD_FIT_CANVAS}));
    };

    box->setFocus();
    QTest::keyClicks(box, "12");
    QTest::keyClick(box, Qt::Key_Return);
    keysReachTheDrawing("a ribbon box done with Enter");

    // A dialog opened while a box had the keyboard (the shortcut list), closed again.
    box->setFocus();
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    frame->RunCommand(IDC_BTN_SKEY);
    keysReachTheDrawing("a dialog closed");
}

// Ctrl+X cuts: the selection goes to the clipboard and then out of the drawing.
TEST_F(FrameTest, CtrlXCopiesAndDeletesTheSelection) {
    const intptr_t h = Handle();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QWidget* surface = frame->ActiveTavloView()->Surface();
    surface->setFocus();
    auto sent = [&] {
        std::vector<int> out;
        for (const HostCall& c : host.Of("Exec"))
            if (c.code == CANVAS_CMD_COPY || c.code == CANVAS_CMD_DELETE) out.push_back(c.code);
        return out;
    };
    host.calls.clear();
    QTest::keyClick(surface, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(sent().empty()) << "nothing selected";
    host.Enable(h, CANVAS_CMD_COPY);
    host.Enable(h, CANVAS_CMD_DELETE);
    QTest::keyClick(surface, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(sent(), (std::vector<int>{CANVAS_CMD_COPY, CANVAS_CMD_DELETE}));
}

// Closing the window asks about each modified document once, naming it so that two untitled
// drawings are told apart, with that document's tab in front while it asks.
TEST_F(FrameTest, ExitAsksForEachModifiedDocumentWithItsTabShown) {
    app.textFile = tmp.Write("Main.ini", "[MAINFRAME]\nCLOSE_TIP=Save it?\n");
    for (int i = 0; i < 3; ++i) frame->RunCommand(ID_FILE_NEW);
    const std::vector<ViewCore*> views = frame->Views();
    ASSERT_EQ(views.size(), 4u);
    views[2]->SetTitle("plate.vlp");
    for (ViewCore* v : {views[0], views[1], views[2]})  // the fourth is untouched
        host.Enable(reinterpret_cast<intptr_t>(v->Handle()), CANVAS_CMD_UNDO);
    frame->Activate(views[3]);
    // The tabs name the documents as the questions do.
    std::vector<std::string> tabs;
    for (QMdiSubWindow* sub : Mdi()->subWindowList(QMdiArea::CreationOrder))
        tabs.push_back(sub->windowTitle().trimmed().toStdString());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Untitled (1)", "Untitled (2)", "plate.vlp", "Untitled (3)"}));

    struct Asked {
        std::string text;
        ViewCore* shown;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    vl::SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        QMdiSubWindow* front = Mdi()->currentSubWindow();
        const bool tabInFront = front && front == CChildFrame::Of(frame->ActiveTavloView());
        asked.push_back({text, tabInFront ? frame->ActiveView() : nullptr});
        return vl::IDNO;
    });
    EXPECT_TRUE(frame->close());
    vl::SetMessageBoxHandler(nullptr);
    const std::vector<Asked> expected = {{"Save it?\nUntitled (1)", views[0]},
                                         {"Save it?\nUntitled (2)", views[1]},
                                         {"Save it?\nplate.vlp", views[2]}};
    EXPECT_EQ(asked, expected);
}

// Closing one document from the window list asks about it by the name its tab shows, as the
// exit does.
TEST_F(FrameTest, WindowListCloseNamesTheDocumentAsItsTab) {
    app.textFile = tmp.Write("Main.ini", "[MAINFRAME]\nCLOSE_TIP=Save it?\n");
    for (int i = 0; i < 2; ++i) frame->RunCommand(ID_FILE_NEW);
    const std::vector<ViewCore*> views = frame->Views();
    ASSERT_EQ(views.size(), 3u);
    host.Enable(H(views[1]), CANVAS_CMD_UNDO);
    CMFCWindowsManagerDialog dlg(app, *frame, frame.get());
    ASSERT_EQ(dlg.List()->count(), 3);
    EXPECT_EQ(dlg.List()->item(1)->text(), "Untitled (2)");
    dlg.List()->clearSelection();
    dlg.List()->item(1)->setSelected(true);
    std::vector<std::string> asked;
    vl::SetMessageBoxHandler([&](const std::string& text, const std::string&, unsigned) {
        asked.push_back(text);
        return vl::IDNO;
    });
    dlg.OnCloseWindows();
    vl::SetMessageBoxHandler(nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"Save it?\nUntitled (2)"});
    EXPECT_EQ(frame->Views(), (std::vector<ViewCore*>{views[0], views[2]}));
}

// The colour bar shows the one colour new shapes take, in every document: a new document and
// the document brought to the front show the colour chosen last, wherever it was chosen.
TEST_F(FrameTest, ColourBarShowsTheColourChosenLastInEveryDocument) {
    auto checkedColour = [&](const char* step) {
        SCOPED_TRACE(step);
        frame->UpdateCommandUi();
        std::vector<int> checked;
        for (int i = 0; i < 4; ++i)
            if (frame->ActionFor(ID_COLOR_FIRST + i)->isChecked()) checked.push_back(i);
        if (frame->ActionFor(ID_COLOR_MORE)->isChecked()) checked.push_back(-1);
        return checked;
    };
    ASSERT_EQ(checkedColour("start"), std::vector<int>{0});
    ViewCore* first = frame->ActiveView();
    frame->RunCommand(ID_COLOR_FIRST + 2);
    frame->RunCommand(ID_FILE_NEW);
    ViewCore* second = frame->ActiveView();
    ASSERT_NE(second, first);
    EXPECT_EQ(checkedColour("after New"), std::vector<int>{2});
    frame->RunCommand(ID_COLOR_FIRST + 1);
    frame->Activate(first);
    EXPECT_EQ(checkedColour("first document in front"), std::vector<int>{1});
    frame->RunCommand(ID_COLOR_FIRST + 3);
    frame->Activate(second);
    EXPECT_EQ(checkedColour("second document in front"), std::vector<int>{3});
    // Each choice went to the canvas of the document in front when it was made.
    std::vector<std::pair<intptr_t, int>> layers;
    for (const HostCall& c : host.Of("Exec"))
        if (c.code == CANVAS_CMD_SET_LAYER) layers.push_back({c.handle, c.value});
    EXPECT_EQ(layers, (std::vector<std::pair<intptr_t, int>>{{H(first), 2}, {H(second), 1}, {H(first), 3}}));
}

// The list of recent documents is the one of the start: a file opened while the program runs
// enters the profile's list and shows at the next start; a file that did not open (a project the
// canvas could not read, an import that brought nothing) is said and never enters the list.
TEST_F(FrameTest, RecentDocumentsListTheFilesOfTheStart) {
    vltest::MessageBoxRecorder boxes;
    const std::string a = tmp.Write("a.vlp", "x"), b = tmp.Write("b.dxf", "x");
    const std::string bad = tmp.Write("bad.vlp", "x"), empty = tmp.Write("empty.dxf", "x");
    host.unreadable = {bad, empty};
    auto listed = [&] {
        std::vector<std::string> names;
        CMFCRibbonBaseElement* recent = frame->Ribbon()->FindByID(ID_FILE_RECENT);
        EXPECT_NE(recent, nullptr);
        if (recent)
            for (const auto& item : recent->SubItems()) names.push_back(item->GetText().toStdString());
        return names;
    };
    ASSERT_TRUE(listed().empty());
    frame->OpenDocumentFile(a);
    frame->OpenDocumentFile(b);
    EXPECT_TRUE(listed().empty()) << "opened while the program runs";
    EXPECT_TRUE(boxes.texts.empty());
    frame->OpenDocumentFile(bad);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(bad), std::string::npos) << boxes.texts[0];
    frame->OpenDocumentFile(empty);
    EXPECT_EQ(app.recent.Paths(), (std::vector<std::string>{b, a}));

    // The profile keeps the list for the next start, which shows it.
    app.recent.Flush();
    shell::RecentFiles stored;
    stored.Load();
    EXPECT_EQ(stored.Paths(), (std::vector<std::string>{b, a}));
    Start();
    EXPECT_EQ(listed(), (std::vector<std::string>{"b.dxf", "a.vlp"}));
}

// A document opened from the list takes the name of the file opened; opening moves that file to
// the top of the next start's list.
TEST_F(FrameTest, RecentDocumentOpensUnderItsOwnName) {
    const std::string plate = tmp.Write("plate.vlp", "x"), part = tmp.Write("part.dxf", "x");
    app.recent.Add(plate);
    app.recent.Add(part);
    Start();
    ASSERT_EQ(frame->RecentPaths(), (std::vector<std::string>{part, plate}));
    frame->OpenRecent(1);
    ASSERT_NE(frame->ActiveView(), nullptr);
    EXPECT_EQ(frame->ActiveView()->PathName(), plate);
    EXPECT_EQ(frame->ActiveView()->Title(), "plate.vlp");
    CChildFrame* sub = CChildFrame::Of(frame->ActiveTavloView());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle().toStdString(), "plate.vlp");
    EXPECT_EQ(frame->RecentPaths(), (std::vector<std::string>{part, plate})) << "the list of the start";
    EXPECT_EQ(app.recent.Paths(), (std::vector<std::string>{plate, part}));
}
