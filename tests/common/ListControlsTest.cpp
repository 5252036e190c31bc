// The owner-drawn list controls: the header's titles and height, the report list's row drag and
// cell colours, the list box's action row, the flat drop-down's popup width and button states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <optional>
#include <utility>

#include "common/qt/FrameComboBox.h"
#include "common/qt/ListBoxEx.h"
#include "common/qt/ListCtrlCl.h"

namespace {

// Builds the event with both local and global positions and delivers it with sendEvent, so the
// widget handles it before this returns.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

// Uses column 1 because the fixture's column 0 is zero pixels wide. The point is in viewport
// coordinates, as the viewport's mouse handlers expect.
QPoint RowCentre(QTableWidget& list, int row) {
    return QPoint(list.columnViewportPosition(1) + list.columnWidth(1) / 2,
                  list.rowViewportPosition(row) + list.rowHeight(row) / 2);
}

// A shown report list with three rows, 24 pixels high, whose column A holds "0", "1" and "2".
// moved keeps the last from/to pair passed to onRowMoved, and stays empty if it is never called.
struct ListFixture {
    CListCtrlCl list;
    std::optional<std::pair<int, int>> moved;
    ListFixture() {
        list.resize(300, 200);
        list.InsertColumn("", CHeaderCtrlCl::kCentre, 0);
        list.InsertColumn("A", CHeaderCtrlCl::kLeft, 100);
        list.InsertColumn("B", CHeaderCtrlCl::kRight, 100);
        list.SetRowHeight(24);
        for (int i = 0; i < 3; ++i) list.SetItemText(list.InsertRow(), 1, QString::number(i));
        // The lambda holds this, so the fixture must stay where it was built while the list can
        // still call it.
        list.onRowMoved = [this](int from, int to) { moved = std::make_pair(from, to); };
        list.show();
        // Lets the show and layout finish, so row and column positions are real when RowCentre
        // reads them.
        QApplication::processEvents();
    }
    // Press on row from (shift: extending the selection), move over toY, release there.
    void Drag(int from, int toY, bool shift) {
        QWidget* vp = list.viewport();
        QPoint a = RowCentre(list, from);
        SendMouse(vp, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton,
                  shift ? Qt::ShiftModifier : Qt::NoModifier);
        // A 3-pixel step toward the target comes first, so the list sees a move from the pressed
        // row before the jump to toY.
        SendMouse(vp, QEvent::MouseMove, a + QPoint(0, toY > a.y() ? 3 : -3), Qt::NoButton, Qt::LeftButton);
        QPoint b(a.x(), toY);
        SendMouse(vp, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        SendMouse(vp, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
    }
};

TEST(ListCtrlCl, DragReportsOnlyADropOnAnotherRowOfASingleSelection) {
    struct Case {
        const char* name;
        int from;
        int toRow;  // -1: below every row
        bool twoSelected;
        std::optional<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {"down onto row 2", 0, 2, false, std::make_pair(0, 2)},
        {"up onto row 0", 2, 0, false, std::make_pair(2, 0)},
        {"onto itself", 1, 1, false, std::nullopt},
        {"outside every row", 1, -1, false, std::nullopt},
        {"two rows selected", 1, 2, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListFixture f;
        // With twoSelected, row 0 is selected first and the shift-press on row 1 extends the
        // selection to rows 0 and 1.
        f.list.selectRow(c.twoSelected ? 0 : c.from);
        // Below every row: with rows at 0, 24 and 48, this gives 48 + 72 = 120. That is well past
        // the last row, which ends at 72.
        const int y = c.toRow < 0 ? f.list.rowViewportPosition(2) + 24 * 3 : RowCentre(f.list, c.toRow).y();
        f.Drag(c.from, y, c.twoSelected);
        EXPECT_EQ(f.moved, c.expected);
        // Every case, including those with no reported move, must leave the list out of its
        // dragging state after the release.
        EXPECT_FALSE(f.list.Dragging());
    }
}

TEST(ListCtrlCl, CellsKeepTheirColoursAndTheColourColumnSurvivesSelection) {
    ListFixture f;
    // Column 1 is made special: its cell colour shows even when the row is selected. Column 2's
    // cell gives way to the highlight.
    f.list.SetSpecialColumn(1);
    f.list.SetItemBkColor(1, 1, QColor(0x20, 0x80, 0x40));
    f.list.SetItemBkColor(1, 2, QColor(0x90, 0x10, 0x10));
    f.list.SetItemTextColor(1, 1, Qt::white);
    f.list.SetItemImage(1, 2, 7);
    const QColor highlight = f.list.palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(f.list.CellBackground(1, 1, true), QColor(0x20, 0x80, 0x40));
    EXPECT_EQ(f.list.CellBackground(1, 2, true), highlight);
    EXPECT_EQ(f.list.CellBackground(1, 2, false), QColor(0x90, 0x10, 0x10));
    // A cell with no colour of its own falls back to the palette's Base colour.
    EXPECT_EQ(f.list.CellBackground(0, 1, false), f.list.palette().color(QPalette::Base));
    EXPECT_EQ(f.list.CellTextColour(1, 1), QColor(Qt::white));
    // The image index is resolved only when read, so index 7 gives no bitmap until one is
    // registered under it.
    EXPECT_EQ(f.list.CellBitmap(1, 2), nullptr) << "no bitmap registered under 7";
    f.list.SetBitmap(7, QImage(8, 8, QImage::Format_ARGB32));
    EXPECT_NE(f.list.CellBitmap(1, 2), nullptr);
    EXPECT_EQ(f.list.rowHeight(0), 24);
    f.list.DeleteAllItems();
    // DeleteAllItems also drops the per-cell image entries, so the index reads back as the -1
    // default.
    EXPECT_EQ(f.list.ItemImage(1, 2), -1) << "cell entries go with the rows";
}

TEST(HeaderCtrlCl, TitlesAreCutAndTheHeightFactorScalesTheHeader) {
    CListCtrlCl list;
    // A 70-character title is cut to 63 characters, and kRight maps to Qt::AlignRight.
    list.InsertColumn(QString(70, QChar('x')), CHeaderCtrlCl::kRight, 80);
    CHeaderCtrlCl* h = list.Header();
    EXPECT_EQ(h->Columns()[0].title.size(), 63);
    EXPECT_EQ(h->ColumnAlignment(0), Qt::AlignRight);
    const int base = h->sizeHint().height();
    h->SetHeightFactor(1.4);
    // The factor's product is truncated by the int cast. For example, a base of 23 gives 32.2, so
    // the header is 32 pixels high.
    EXPECT_EQ(h->sizeHint().height(), static_cast<int>(base * 1.4));
    list.resize(200, 120);
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(h->height(), static_cast<int>(base * 1.4)) << "the list lays its header out at that height";
}

// The last item, "add", is the action row. Down, End and PageDown from either row stop at row 1
// just above it, and Right moves nothing.
TEST(ListBoxEx, NoKeyReachesTheActionRow) {
    struct Case {
        int from;
        Qt::Key key;
        int expected;
    };
    const Case cases[] = {
        {1, Qt::Key_Down, 1}, {0, Qt::Key_Down, 1}, {0, Qt::Key_End, 1},   {0, Qt::Key_PageDown, 1},
        {1, Qt::Key_Up, 0},   {1, Qt::Key_Home, 0}, {1, Qt::Key_Right, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " key " << c.key);
        CListBoxEx box;
        box.SetActionRow(true);
        box.addItems({"a", "b", "add"});
        box.show();
        box.setCurrentRow(c.from);
        QTest::keyClick(&box, c.key);
        EXPECT_EQ(box.currentRow(), c.expected);
    }
}

// The action row cannot be selected and offers no item menu. A double-click on it calls onAddRow
// once. A right-click on an ordinary row selects it and passes its index to onItemMenu.
TEST(ListBoxEx, MouseOnTheActionRowAddsAndARightClickSelectsAndAsksForTheMenu) {
    CListBoxEx box;
    box.SetActionRow(true);
    box.addItems({"a", "b", "add"});
    box.resize(150, 200);
    box.show();
    QApplication::processEvents();
    int adds = 0, menu = -1;
    box.onAddRow = [&] { ++adds; };
    box.onItemMenu = [&](int i) { menu = i; };
    box.setCurrentRow(1);
    QWidget* vp = box.viewport();
    const QPoint addRow = box.visualItemRect(box.item(2)).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, addRow);
    EXPECT_EQ(box.currentRow(), 1) << "the action row cannot be selected";
    QTest::mouseClick(vp, Qt::RightButton, {}, addRow);
    EXPECT_EQ(menu, -1);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, addRow);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(box.currentRow(), 1);
    QTest::mouseClick(vp, Qt::RightButton, {}, box.visualItemRect(box.item(0)).center());
    EXPECT_EQ(menu, 0);
    EXPECT_EQ(box.currentRow(), 0);

    // With the action row off, "add" is an ordinary row and a click selects it.
    box.SetActionRow(false);  // a plain list box again
    QTest::mouseClick(vp, Qt::LeftButton, {}, addRow);
    EXPECT_EQ(box.currentRow(), 2);
}

TEST(FrameComboBox, PopupIsWidenedToTheWidestItemAndTheButtonFollowsTheMouse) {
    CFrameComboBox box;
    box.resize(60, 22);
    box.addItems({"a", QString(40, QChar('W'))});
    // The popup width must exceed the text advance of the widest item, so there is room beyond the
    // bare text.
    const int wide = box.PopupWidth();
    EXPECT_GT(wide, box.fontMetrics().horizontalAdvance(QString(40, QChar('W'))));
    box.clear();
    box.addItems({"a"});
    // With only "a", the text is narrower than the 60-pixel control, so the control's width is
    // used.
    EXPECT_EQ(box.PopupWidth(), 60) << "never narrower than the control";
    box.show();
    EXPECT_EQ(box.ButtonState(), CFrameComboBox::kNormal);
    QTest::mousePress(&box, Qt::LeftButton);
    EXPECT_EQ(box.ButtonState(), CFrameComboBox::kPressed);
    // Closes the popup the press may have opened before the box is destroyed.
    box.hidePopup();
}

}  // namespace
