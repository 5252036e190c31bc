// The layer list of the right pane, offscreen: its rows, the output switch, moving layers by
// button and by drag, the colour cell of a selected row, and the mouse on the rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <vector>

#include "PassBookTestUtil.h"
#include "common/qt/ListCtrlCl.h"
#include "common/qt/PngButton.h"
#include "params/passbook/DlgLibMgr.h"
#include "params/passbook/DlgPassBook.h"
#include "params/passbook/PassBookQt.h"
#include "params/passbook/core/PassBookApp.h"
#include "platform/Files.h"
#include "platform/WorkMeter.h"
#include "support/TestSupport.h"

using namespace passbook;

namespace {

// Stands in for the document and only records: changed counts LayersChanged, focused counts
// FocusView, and selected keeps every colour passed to SelectByColor in call order. The tests
// compare exact numbers, so an action that tells the document twice or not at all fails.
struct Owner : CPassBookOwner {
    int changed = 0, focused = 0;
    std::vector<COLORREF> selected;
    void LayersChanged() override { ++changed; }
    void SelectByColor(COLORREF c) override { selected.push_back(c); }
    void FocusView() override { ++focused; }
};

// Sets only the fields the list shows or that pick the block it shows: work type, image flag, cut
// speed and the first cut laser's POWER_MAX, sweep speed and the first sweep laser's POWER_MAX;
// every other field keeps what SLayerParam's constructor gives for the colour.
SLayerParam Layer(COLORREF colour, int workType, double cutSpeed, double cutPower, double sweepSpeed,
                  double sweepPower, int image = 0) {
    SLayerParam l(colour);
    l.WORK_TYPE = workType;
    l.bImageLayer = image;
    l.cut.CUT_SPEED = cutSpeed;
    l.cut.laser[0].POWER_MAX = cutPower;
    l.sweep.SWEEP_SPEED = sweepSpeed;
    l.sweep.laser[0].POWER_MAX = sweepPower;
    return l;
}

// Members are built in the order declared, each from those above it: the app from the folder's
// path, the set from the app's shared part and the owner, the panel from the app. Moving one above
// what it uses hands it an unbuilt object.
struct Panel : ::testing::Test {
    vltest::ProgramFolder folder;
    CPassBookApp app{folder.path()};
    Owner owner;
    pbtest::LayerSet set{app.Shared(), &owner};
    CDlgPassBook panel{app, nullptr};

    void SetUp() override {
        app.SetLanguage(nullptr);
        panel.resize(300, 300);
        panel.show();
    }
    void Add(const SLayerParam& l) { set.AddLayer(new SLayerParam(l)); }
    // Every layer gets work type 0, so its speed and power cells show the cut block; the one
    // Activate at the end fills the list.
    void AddColours(std::initializer_list<COLORREF> colours) {
        for (COLORREF c : colours) Add(Layer(c, 0, 10, 20, 30, 40));
        set.Activate();
    }
    CListCtrlCl& List() { return *panel.List(); }
    int GetCount() { return set.GetCount(); }
    QString Text(int row, int column) { return List().item(row, column)->text(); }
    QPoint Cell(int row, int column) {
        return QPoint(List().columnViewportPosition(column) + List().columnWidth(column) / 2,
                      List().rowViewportPosition(row) + List().rowHeight(row) / 2);
    }
    void Click(int row, int column, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseClick(List().viewport(), b, {}, Cell(row, column));
    }
    // What the window system sends for a double click: press, release, double click, release.
    void DoubleClick(int row, int column) {
        QWidget* vp = List().viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, Cell(row, column));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, Cell(row, column));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, Cell(row, column));
    }
};

TEST_F(Panel, RowsShowModeSpeedAndPowerOfTheLayersWorkingBlock) {
    struct Row {
        SLayerParam layer;
        const char* mode;
        const char* speed;
        const char* power;
    };
    // Work types 0 and 1 show the cut speed and the first cut laser's power, while 2, 3 and the
    // unknown 7 show the sweep block, each with one decimal, so 12.34 reads 12.3. The image flag
    // marks only a sweep mode: the image layer of type 0 shows a plain cut row with its cut
    // values.
    const Row rows[] = {
        {Layer(0x0000FF, 0, 12.34, 55, 300, 15), "切割", "12.3", "55.0"},
        {Layer(0x00FF00, 1, 20, 30, 300, 15), "描线", "20.0", "30.0"},
        {Layer(0xFF0000, 2, 20, 30, 300, 15), "浅雕", "300.0", "15.0"},
        {Layer(0x00FFFF, 3, 20, 30, 250, 12.5), "深雕", "250.0", "12.5"},
        {Layer(0xFF00FF, 7, 20, 30, 111, 9), "Unknow", "111.0", "9.0"},
        {Layer(0x010101, 2, 20, 30, 400, 7, 1), "浅雕(位图)", "400.0", "7.0"},
        {Layer(0x808080, 0, 20, 30, 400, 7, 1), "切割", "20.0", "30.0"},
    };
    for (const Row& r : rows) Add(r.layer);
    set.Activate();
    ASSERT_EQ(List().rowCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(i, 1), QString::fromUtf8(rows[i].mode));
        EXPECT_EQ(Text(i, 2), rows[i].speed);
        EXPECT_EQ(Text(i, 3), rows[i].power);
        EXPECT_EQ(List().CellBackground(i, 1, false), FromColorRef(rows[i].layer.COLOR));
        EXPECT_EQ(List().ItemImage(i, 4), kBitmapOutputOn);
    }
    EXPECT_EQ(panel.CurrentRow(), 0);
    EXPECT_TRUE(List().selectionModel()->isRowSelected(0));
}

TEST_F(Panel, OutputSwitchTogglesAndTellsTheDocumentEachTime) {
    AddColours({0x0000FF, 0x00FF00});
    // Each click on column 4 flips OUTPUT between 1 and 0, changes the icon and tells the document
    // once.
    Click(1, 4);
    EXPECT_EQ(set.GetAt(1)->OUTPUT, 0);
    EXPECT_EQ(List().ItemImage(1, 4), kBitmapOutputOff);
    Click(1, 4);
    EXPECT_EQ(set.GetAt(1)->OUTPUT, 1);
    EXPECT_EQ(List().ItemImage(1, 4), kBitmapOutputOn);
    EXPECT_EQ(owner.changed, 2);

    // A double click is a click and a double click: the output ends as it was.
    DoubleClick(0, 4);
    EXPECT_EQ(set.GetAt(0)->OUTPUT, 1);
    // The click and the double click each flip the output and each tell the document, so changed
    // goes from 2 to 4.
    EXPECT_EQ(owner.changed, 4);
    EXPECT_TRUE(List().selectionModel()->isRowSelected(0));
}

TEST_F(Panel, MoveButtonsExchangeLayersAndStopAtTheEnds) {
    Add(Layer(0x0000FF, 0, 11, 21, 0, 0));
    Add(Layer(0x00FF00, 2, 0, 0, 33, 44));
    set.Activate();
    // The move buttons follow the current row: up is off on the first row, down is off on the
    // last.
    EXPECT_FALSE(panel.MoveUpButton()->isEnabled());
    EXPECT_TRUE(panel.MoveDownButton()->isEnabled());
    SLayerParam* first = set.GetAt(0);
    panel.MoveUp();  // row 0: nothing
    EXPECT_EQ(owner.changed, 0);

    ASSERT_TRUE(panel.OnCommand(CDlgPassBook::kCmdMoveDown));
    // OnCommand returns true for a command it handles. The move exchanges the two records'
    // contents: GetAt(0) is the same record, now holding the green layer, whereas the set's
    // MoveLayer moves the records themselves.
    EXPECT_EQ(set.GetAt(0), first) << "records keep their addresses";
    EXPECT_EQ(set.GetAt(0)->COLOR, 0x00FF00u);
    EXPECT_EQ(set.GetAt(0)->sweep.SWEEP_SPEED, 33);
    EXPECT_EQ(set.GetAt(1)->COLOR, 0x0000FFu);
    EXPECT_EQ(set.GetAt(1)->cut.CUT_SPEED, 11);
    // The green layer's work type 2 shows its sweep speed, 33.0; the red one's type 0 shows its
    // cut speed, 11.0.
    EXPECT_EQ(Text(0, 2), "33.0");
    EXPECT_EQ(Text(1, 2), "11.0");
    EXPECT_EQ(panel.CurrentRow(), 1);
    EXPECT_TRUE(panel.MoveUpButton()->isEnabled());
    EXPECT_FALSE(panel.MoveDownButton()->isEnabled());
    EXPECT_EQ(owner.changed, 1) << "the order of the layers belongs to the document";
    panel.MoveDown();  // last row: nothing
    EXPECT_EQ(owner.changed, 1);
}

TEST_F(Panel, DraggingARowMovesTheLayer) {
    AddColours({0x0000FF, 0x00FF00, 0xFF0000});
    QWidget* vp = List().viewport();
    const QPoint a = Cell(0, 2), b = Cell(2, 2);
    auto send = [vp](QEvent::Type t, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(t, QPointF(at), vp->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, a + QPoint(0, 5), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    // The layer dropped on row 2 lands there and green moves up to row 0; the drop tells the
    // document once.
    EXPECT_EQ(set.GetAt(0)->COLOR, 0x00FF00u);
    EXPECT_EQ(set.GetAt(2)->COLOR, 0x0000FFu);
    EXPECT_EQ(List().CellBackground(2, 1, false), FromColorRef(0x0000FF));
    EXPECT_EQ(panel.CurrentRow(), 2);
    EXPECT_EQ(owner.changed, 1);
}

TEST_F(Panel, SelectedRowKeepsTheLayerColourInItsColourCell) {
    AddColours({0x0000FF, 0x00FF00});
    QApplication::processEvents();
    // processEvents lets the list lay out and paint before the grab. COLORREF keeps red in its low
    // byte, so layer 0x0000FF paints as QColor(0xFF, 0, 0) in its colour cell even on the selected
    // row, where the speed cell takes the highlight.
    const QImage shot = List().viewport()->grab().toImage();
    const QPoint colour = Cell(0, 1), speed = Cell(0, 2);
    EXPECT_EQ(QColor(shot.pixel(colour.x() - 40, colour.y())), QColor(0xFF, 0, 0));
    EXPECT_EQ(QColor(shot.pixel(speed.x() - 20, speed.y())),
              List().palette().color(QPalette::Active, QPalette::Highlight));
    const QPoint other = Cell(1, 1);
    EXPECT_EQ(QColor(shot.pixel(other.x() - 40, other.y())), QColor(0, 0xFF, 0));
}

TEST_F(Panel, RightClickSelectsTheShapesAndDoubleClickOpensTheLibrary) {
    AddColours({0x0000FF, 0x00FF00});
    // A right click asks the owner to select the shapes of the row's colour, focuses the view once
    // and makes that row current.
    Click(1, 2, Qt::RightButton);
    EXPECT_EQ(owner.selected, std::vector<COLORREF>{0x00FF00});
    EXPECT_EQ(owner.focused, 1);
    EXPECT_EQ(panel.CurrentRow(), 1);

    // Outside every row the selection stays.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, List().viewport()->height() - 5));
    EXPECT_TRUE(List().selectionModel()->isRowSelected(1));

    std::vector<COLORREF> opened;
    double speed = 77;
    panel.runLibraryDialog = [&](SLayerParam& l) {
        opened.push_back(l.COLOR);
        l.cut.CUT_SPEED = speed;
    };
    // The hook gets the row's layer by reference and writes its speed; the green layer has work
    // type 0, so the speed column shows 77.0, and the change tells the document once.
    DoubleClick(1, 2);
    EXPECT_EQ(opened, std::vector<COLORREF>{0x00FF00});
    EXPECT_EQ(Text(1, 2), "77.0");
    EXPECT_TRUE(List().selectionModel()->isRowSelected(1));
    EXPECT_EQ(owner.changed, 1);
    EXPECT_TRUE(vl::FileExists(folder / "old.lpl")) << "the layers are remembered";

    // A dialog that changed nothing leaves the document unchanged; the layers are remembered.
    vl::DeleteFile(folder / "old.lpl");
    panel.OnCommand(CDlgPassBook::kCmdProperties);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(owner.changed, 1);
    EXPECT_TRUE(vl::FileExists(folder / "old.lpl"));
    EXPECT_EQ(panel.CurrentRow(), 0);
}

TEST_F(Panel, DoubleClickRunsTheLibraryDialogForTheLayer) {
    SParamLibrary& lib = app.Store().Library();
    // One material with one craft and one default thickness gives the dialog a choice to accept as
    // it opens.
    lib.materials.push_back(std::make_unique<SLibMaterial>());
    lib.materials[0]->names[0] = "Acrylic";
    lib.materials[0]->crafts.push_back(std::make_unique<SLibCraft>());
    lib.materials[0]->crafts[0]->thicknesses.push_back(std::make_unique<SLibThickness>());
    AddColours({0x0000FF, 0x00FF00});
    set.GetAt(1)->cut.CUT_SPEED = 7;
    int shown = 0;
    // runModal takes the place of showing a modal dialog; any dialog but the library's is rejected
    // and not counted.
    WindowHooks().runModal = [&](QDialog* d) {
        auto* dialog = dynamic_cast<CDlgLibMgr*>(d);
        if (!dialog) return int(QDialog::Rejected);
        ++shown;
        dialog->accept();  // material, craft and thickness as the dialog opened
        return dialog->result();
    };
    DoubleClick(1, 1);
    // The hook captures this test's locals by reference, so it is put back right after the double
    // click, before they go out of scope.
    WindowHooks() = SWindowHooks{};
    EXPECT_EQ(shown, 1);
    // Accepting that choice sets the cut speed to 100 over the 7 set above, and the choice is kept
    // for the layer's colour.
    EXPECT_EQ(set.GetAt(1)->cut.CUT_SPEED, 100);
    EXPECT_EQ(Text(1, 2), "100.0");
    EXPECT_EQ(owner.changed, 1);
    EXPECT_EQ(lib.FindLastChoice(0x00FF00)->key.names[0], "Acrylic");
}

// The right pane is 270 or 280 pixels wide: the columns fill the visible width of the list, with
// or without a vertical scroll bar, the number columns equal and wide enough for their titles;
// with short titles the given proportions hold (the mode column twice as wide), and a list wide
// enough keeps the given widths.
TEST_F(Panel, ColumnsFitThePaneWithoutAHorizontalScrollBar) {
    CHeaderCtrlCl* header = List().Header();
    const char* const titles[] = {"Process", "Speed", "Power", "Output"};
    for (int c = 1; c <= 4; ++c) header->SetColumnTitle(c, titles[c - 1]);
    auto widths = [&] {
        std::vector<int> w;
        for (int c = 0; c < 5; ++c) w.push_back(List().columnWidth(c));
        return w;
    };
    auto sum = [](const std::vector<int>& w) {
        int s = 0;
        for (int x : w) s += x;
        return s;
    };
    AddColours({0x0000FF, 0x00FF00});
    for (int paneWidth : {270, 280}) {
        for (int rows : {2, 30}) {
            SCOPED_TRACE(testing::Message() << paneWidth << " wide, " << rows << " rows");
            while (List().rowCount() < rows) {
                Add(Layer(static_cast<COLORREF>(0x010000 * (List().rowCount() + 1)), 0, 1, 2, 3, 4));
                set.Activate();
            }
            panel.resize(paneWidth, 300);
            QApplication::processEvents();
            const std::vector<int> w = widths();
            EXPECT_EQ(sum(w), List().viewport()->width());
            EXPECT_EQ(w[0], 0);
            EXPECT_EQ(w[2], w[3]);
            EXPECT_EQ(w[3], w[4]);
            for (int c = 2; c <= 4; ++c) EXPECT_GE(w[c], header->TitleSpace(c)) << titles[c - 1];
            EXPECT_FALSE(List().horizontalScrollBar()->isVisible());
            EXPECT_EQ(List().columnViewportPosition(4) + w[4], List().viewport()->width())
                << "the output column ends at the right edge";
        }
    }
    for (int c = 1; c <= 4; ++c) header->SetColumnTitle(c, "ab");
    panel.resize(270, 300);
    QApplication::processEvents();
    const int visible = List().viewport()->width();
    ASSERT_LT(visible, 275);
    // The given widths are 0, 110, 55, 55 and 55, 275 in all; when the list is narrower, each is
    // scaled by the visible width over 275, so a viewport of 250 gives the speed column 250 * 55 /
    // 275 = 50.
    EXPECT_EQ(widths()[2], visible * 55 / 275);
    EXPECT_GE(widths()[1], 2 * widths()[2]);
    // Room enough: the given widths.
    panel.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(widths(), (std::vector<int>{0, 110, 55, 55, 55}));
    EXPECT_EQ(header->TitleSpace(0), 0);
}

// The list filled again with n and 2n layers of a few kinds, as after every close of the library
// dialog: the cells' texts are measured once each, not once a row, and the widths are those of
// the widest texts. Every row measured its four texts, so a drawing of 100,000 colours held the
// window for seconds at each close.
TEST_F(Panel, RefillingMeasuresEachTextOnceWhateverTheRows) {
    panel.resize(400, 300);
    // Rows alternate two work types and three cut speeds, so the cells hold a handful of texts
    // whatever the number of rows. Only the second Activate over the same rows is charged, so the
    // first fill and the layout the scroll bar brings are left out.
    auto refill = [&](int rows) {
        while (GetCount() < rows) {
            const int i = GetCount();
            Add(Layer(static_cast<COLORREF>(0x000100 * (i + 1)), i % 2 ? EWORK_SWP_SHALLOW : EWORK_CUT_CUT,
                      10 + i % 3, 20, 30, 40));
        }
        set.Activate();  // fills the list in full, the scroll bar comes
        QApplication::processEvents();
        const size_t start = vl::work::Charged();
        set.Activate();
        QApplication::processEvents();
        return vl::work::Charged() - start;
    };
    const size_t once = refill(200), twice = refill(400);
    EXPECT_GT(once, 0u);
    EXPECT_LT(static_cast<double>(twice), 1.2 * static_cast<double>(once)) << once << " -> " << twice;
    // A wider text in the last row: the number columns take the width of the widest text.
    Add(Layer(0x00ABCD, 7, 10, 20, 30, 40));  // "Unknow", not a vector way of working
    set.GetAt(static_cast<unsigned>(GetCount() - 1))->sweep.SWEEP_SPEED = 123456789.0;
    set.Activate();
    ASSERT_EQ(Text(GetCount() - 1, 2), "123456789.0");
    int widest = 0;
    for (int r = 0; r < GetCount(); ++r) widest = std::max(widest, List().CellTextSpace(r, 2));
    EXPECT_GT(widest, 55);
    EXPECT_EQ(List().columnWidth(2), widest);
    EXPECT_EQ(List().columnWidth(3), widest);
}

TEST_F(Panel, ForgetsADestroyedSetAndWorksWithoutOne) {
    AddColours({0x0000FF});
    // After SetDestroyed the panel holds no set: moving does nothing, kCmdSelect is still reported
    // handled but selects nothing, and an unknown command id returns false.
    panel.SetDestroyed(&set);
    EXPECT_EQ(List().rowCount(), 0);
    EXPECT_EQ(panel.CurrentRow(), -1);
    panel.MoveDown();
    EXPECT_TRUE(panel.OnCommand(CDlgPassBook::kCmdSelect));
    EXPECT_TRUE(owner.selected.empty());
    EXPECT_FALSE(panel.OnCommand(1));
}

}  // namespace
