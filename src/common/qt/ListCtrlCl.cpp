/*
 * Draws a report list whose cells carry their own background, text colour and bitmap, and lets a
 * single selected row be dragged onto another. The delegate paints each cell from the list's
 * per-cell maps and CellFont, so the setters only store an entry and repaint the viewport. Column
 * widths are measured with the same fonts and pads the delegate draws with. Drag state passes
 * through pressed_, dragging_, dragSource_ and dragTarget_ from press to move to release, and
 * paintEvent draws the drag marks over the finished table.
 */
#include "ListCtrlCl.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/WorkMeter.h"

namespace {
// A cell's text keeps this much from the cell's left edge (less when centred) and its right.
int LeftPad(Qt::Alignment a) {
    // Only an alignment equal to AlignHCenter counts as centred; any other value gets the 6-pixel
    // left pad.
    return a == Qt::AlignHCenter ? 2 : 6;
}
constexpr int kRightPad = 1;
// The width a cell keeps free beside its text: centred text overflows on both sides, so it needs
// the pad on both.
int Pads(Qt::Alignment a) {
    // Centred text gives 2 * 2 = 4 pixels; any other alignment gives 6 + 1 = 7.
    return a == Qt::AlignHCenter ? 2 * LeftPad(a) : LeftPad(a) + kRightPad;
}
}  // namespace

class CListCtrlClDelegate : public QStyledItemDelegate {
public:
    explicit CListCtrlClDelegate(CListCtrlCl* list) : QStyledItemDelegate(list), list_(list) {}

    // Draws every cell itself: background, then text in the cell's font and colour, then any
    // bitmap centred over the text.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row(), column = index.column();
        const bool selected = option.state & QStyle::State_Selected;
        QRect cell = option.rect;
        p->save();
        p->fillRect(cell, list_->CellBackground(row, column, selected));
        p->setFont(list_->CellFont(row, column));
        p->setPen(list_->CellTextColour(row, column));
        Qt::Alignment a = list_->header_->ColumnAlignment(column);
        // The text rectangle keeps the same pads that Pads counts when a column is measured.
        QRect t = cell.adjusted(LeftPad(a), 0, -kRightPad, 0);
        p->drawText(t, static_cast<int>(a | Qt::AlignVCenter), index.data().toString().left(255));
        if (const QImage* image = list_->CellBitmap(row, column)) {
            QPoint at(cell.left() + (cell.width() - image->width()) / 2,
                      cell.top() + (cell.height() - image->height()) / 2);
            p->drawImage(at, *image);
        }
        p->restore();
    }

private:
    CListCtrlCl* list_;
};

// The header is replaced before columns are added, so InsertColumn can add each column to header_
// and to the table together.
CListCtrlCl::CListCtrlCl(QWidget* parent) : QTableWidget(parent), header_(new CHeaderCtrlCl(this)) {
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The delegate draws every cell, so the colour, font and bitmap setters act only through it.
    setItemDelegate(new CListCtrlClDelegate(this));
    setWordWrap(false);
    header_->setHighlightSections(false);
}

namespace {
QFont TextFont(int pixels) {
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(pixels);
    return font;
}
}  // namespace

// Measures with the font the cell is drawn in, or with the full text height when atTextHeight is
// set. For example, a left-aligned text 50 pixels wide needs 50 + 7 = 57; a missing or empty cell
// needs 0.
int CListCtrlCl::CellTextSpace(int row, int column, bool atTextHeight) const {
    const QTableWidgetItem* cell = item(row, column);
    if (!cell || cell->text().isEmpty()) return 0;
    const QFont font = atTextHeight ? TextFont(textHeight_) : CellFont(row, column);
    return QFontMetrics(font).horizontalAdvance(cell->text().left(255)) +
           Pads(header_->ColumnAlignment(column));
}

// Texts already measured in this column are looked up in measured, so a column of many equal
// values measures each text once.
int CListCtrlCl::ColumnTextSpace(int column, bool atTextHeight) const {
    QHash<QString, int> measured;
    int widest = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const QTableWidgetItem* cell = item(r, column);
        if (!cell) continue;
        auto it = measured.constFind(cell->text());
        if (it == measured.cend()) it = measured.insert(cell->text(), CellTextSpace(r, column, atTextHeight));
        widest = std::max(widest, *it);
    }
    vl::work::Charge(static_cast<size_t>(measured.size()));
    return widest;
}

QFont CListCtrlCl::CellFont(int row, int column) const {
    QFont font = TextFont(textHeight_);
    const QTableWidgetItem* cell = item(row, column);
    // Only the shrink column changes size; any other column, and an empty or missing cell, gets
    // the full text height.
    if (column != shrinkColumn_ || !cell || cell->text().isEmpty()) return font;
    const QString text = cell->text().left(255);
    const int room = columnWidth(column) - Pads(header_->ColumnAlignment(column));
    // Steps down a pixel at a time until the text fits the room. With text height 12 it tries 12,
    // then 11; if neither fits it falls to 10, or to the text height when that is smaller still.
    for (int px = textHeight_; px > kMinTextHeight; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) return font;
    }
    font.setPixelSize(std::min(textHeight_, kMinTextHeight));
    return font;
}

// The header receives the full title and format, while the table's header item keeps at most
// kMaxTitle characters. A width of 0 or less hides the column.
void CListCtrlCl::InsertColumn(const QString& title, int format, int width) {
    header_->AddColumn(title, format);
    const int c = columnCount();
    setColumnCount(c + 1);
    setHorizontalHeaderItem(c, new QTableWidgetItem(title.left(CHeaderCtrlCl::kMaxTitle)));
    if (width <= 0)
        setColumnHidden(c, true);
    else
        setColumnWidth(c, width);
}

int CListCtrlCl::InsertRow(const QString& text) {
    const int r = rowCount();
    insertRow(r);
    // Every column gets an item, so SetItemText and the measuring code find a cell in each column
    // of the new row.
    for (int c = 0; c < columnCount(); ++c) setItem(r, c, new QTableWidgetItem(c == 0 ? text : QString()));
    if (rowHeight_ > 0) setRowHeight(r, rowHeight_);
    return r;
}

// The colour and image maps are keyed by (row, column), so they must be cleared too, or new rows
// would take on old cells' entries. Bitmaps stay registered.
void CListCtrlCl::DeleteAllItems() {
    setRowCount(0);
    bk_.clear();
    text_.clear();
    image_.clear();
}

// Reuses the cell's item, or creates one only inside the table; positions outside it are ignored.
void CListCtrlCl::SetItemText(int row, int column, const QString& text) {
    if (QTableWidgetItem* it = item(row, column))
        it->setText(text);
    else if (row >= 0 && row < rowCount() && column >= 0 && column < columnCount())
        setItem(row, column, new QTableWidgetItem(text));
}

void CListCtrlCl::SetRowHeight(int height) {
    rowHeight_ = height;
    if (height <= 0) return;
    // The minimum section size is lowered first so that small heights are not raised to the
    // style's minimum.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    // A height of 0 or less is stored, but rows already in the list keep their current heights.
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, height);
}

void CListCtrlCl::SetItemBkColor(int row, int column, const QColor& colour) {
    // The entry belongs to the (row, column) position and does not follow the item when rows are
    // inserted or moved.
    bk_[{row, column}] = colour;
    viewport()->update();
}

void CListCtrlCl::SetItemTextColor(int row, int column, const QColor& colour) {
    text_[{row, column}] = colour;
    viewport()->update();
}

void CListCtrlCl::SetItemImage(int row, int column, int bitmapId) {
    image_[{row, column}] = bitmapId;
    viewport()->update();
}

int CListCtrlCl::ItemImage(int row, int column) const {
    auto it = image_.find({row, column});
    return it == image_.end() ? -1 : it->second;
}

QColor CListCtrlCl::CellBackground(int row, int column, bool selectedRow) const {
    // On a selected row every column except the colour column shows the highlight; everywhere else
    // the stored background or the palette's base colour is used.
    if (selectedRow && column != colourColumn_) return palette().color(QPalette::Active, QPalette::Highlight);
    auto it = bk_.find({row, column});
    return it == bk_.end() ? palette().color(QPalette::Base) : it->second;
}

QColor CListCtrlCl::CellTextColour(int row, int column) const {
    auto it = text_.find({row, column});
    return it == text_.end() ? textColour_ : it->second;
}

const QImage* CListCtrlCl::CellBitmap(int row, int column) const {
    auto it = image_.find({row, column});
    if (it == image_.end()) return nullptr;
    auto b = bitmaps_.find(it->second);
    // Null when the cell has no id, the id was never registered, or the registered image is null.
    return b == bitmaps_.end() || b->second.isNull() ? nullptr : &b->second;
}

void CListCtrlCl::mousePressEvent(QMouseEvent* event) {
    // Only a left press can start a drag; the position is kept for the drag-distance test.
    pressed_ = event->button() == Qt::LeftButton;
    pressPos_ = event->position().toPoint();
    QTableWidget::mousePressEvent(event);
}

void CListCtrlCl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // During a drag, moves only track the target row, which is -1 below the last row, and never
    // reach the table.
    if (dragging_) {
        int target = rowAt(pos.y());
        if (target != dragTarget_) {
            dragTarget_ = target;
            viewport()->update();
        }
        return;
    }
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
        // Once the drag distance is passed the press is used up, even when a drag does not start.
        pressed_ = false;
        // A drag starts only when exactly one row is selected.
        if (rows.size() == 1) {
            dragging_ = true;
            dragSource_ = rows.front().row();
            dragTarget_ = rowAt(pos.y());
            viewport()->update();
            return;
        }
    }
    // A left-button move after a used-up press is dropped, so the table never extends the
    // selection by dragging.
    if (!pressed_ && (event->buttons() & Qt::LeftButton)) return;  // no rubber-band selection
    QTableWidget::mouseMoveEvent(event);
}

void CListCtrlCl::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    if (!dragging_) {
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    const int from = dragSource_, to = dragTarget_;
    // State is cleared before onRowMoved runs, so the owner can reorder rows and repaint without
    // meeting a drag in progress.
    dragging_ = false;
    dragSource_ = dragTarget_ = -1;
    viewport()->update();
    // A drop outside the rows (-1) or on the dragged row itself reports nothing.
    if (to >= 0 && to != from && onRowMoved) onRowMoved(from, to);
}

void CListCtrlCl::paintEvent(QPaintEvent* event) {
    // Runs after the table's own painting, so the drag marks lie on top of the cells.
    QTableWidget::paintEvent(event);
    if (!dragging_ || dragSource_ < 0) return;
    QPainter p(viewport());
    auto rowRect = [this](int r) {
        return QRect(0, rowViewportPosition(r), viewport()->width(), rowHeight(r));
    };
    QRect s = rowRect(dragSource_);
    p.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
    p.drawRect(s.adjusted(0, 0, -1, -1));
    if (dragTarget_ >= 0 && dragTarget_ != dragSource_) {
        QRect t = rowRect(dragTarget_);
        // The marker goes on the side the row moves towards: dragging row 2 onto row 5 draws it
        // along row 5's bottom, dragging 5 onto 2 along row 2's top.
        int y = dragSource_ < dragTarget_ ? t.bottom() - 1 : t.top();
        p.fillRect(QRect(t.left(), y, t.width(), 2), QColor(0, 0, 0xFF));
    }
}
