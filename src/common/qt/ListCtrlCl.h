// CListCtrlCl: a report list that draws its cells itself: per-cell background, text colour and
// bitmap, a fixed row height, and one "colour column" whose cells keep their own background on a
// selected row. A single selected row can be dragged onto another row; the list then reports
// (from, to) through onRowMoved and leaves moving the rows to its owner. Its header is a
// CHeaderCtrlCl (the owner adds each column to both). User-interface thread only.
#pragma once

#include <QColor>
#include <QImage>
#include <QTableWidget>
#include <functional>
#include <map>
#include <utility>

#include "common/qt/HeaderCtrlCl.h"

class CListCtrlCl : public QTableWidget {
public:
    explicit CListCtrlCl(QWidget* parent = nullptr);

    CHeaderCtrlCl* Header() const { return header_; }
    // Appends a column to the header and the list: title, CHeaderCtrlCl format, width in pixels.
    void InsertColumn(const QString& title, int format, int width);
    // Appends a row with the text of column 0; returns its index.
    int InsertRow(const QString& text = QString());
    // Removes every row and every cell colour and bitmap.
    void DeleteAllItems();
    void SetItemText(int row, int column, const QString& text);

    // 0 keeps the standard row height.
    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight_; }
    void SetTextHeight(int pixels) { textHeight_ = pixels; }
    void SetTextColor(const QColor& c) { textColour_ = c; }
    // The column whose cells keep their background on a selected row; -1 none.
    void SetSpecialColumn(int column) { colourColumn_ = column; }
    int SpecialColumn() const { return colourColumn_; }

    // Set or replace the entry of one cell.
    void SetItemBkColor(int row, int column, const QColor& colour);
    void SetItemTextColor(int row, int column, const QColor& colour);
    void SetItemImage(int row, int column, int bitmapId);
    // The cell's bitmap id, -1 when it has none.
    int ItemImage(int row, int column) const;
    // The bitmaps cells refer to by id (the owner's own images).
    void SetBitmap(int bitmapId, const QImage& image) { bitmaps_[bitmapId] = image; }

    // Called with (dragged row, row dropped on) when a drag ends on another row.
    std::function<void(int, int)> onRowMoved;
    bool Dragging() const { return dragging_; }

    // Background, text colour and bitmap the cell is drawn with.
    QColor CellBackground(int row, int column, bool selectedRow) const;
    QColor CellTextColour(int row, int column) const;
    const QImage* CellBitmap(int row, int column) const;
    // A column whose texts are drawn smaller (down to kMinTextHeight pixels) when they would not
    // fit the column at the text height; -1 none.
    static constexpr int kMinTextHeight = 10;
    void SetShrinkColumn(int column) { shrinkColumn_ = column; }
    // The font a cell is drawn in, and the narrowest column that shows its text whole in that
    // font (atTextHeight: in the font of the full text height).
    QFont CellFont(int row, int column) const;
    int CellTextSpace(int row, int column, bool atTextHeight = false) const;
    // The widest CellTextSpace of the column's rows. A cell's font and space follow from its
    // column and its text alone, so each text is measured once (the measurements are charged to
    // the work meter): a long list of few values costs a lookup a row.
    int ColumnTextSpace(int column, bool atTextHeight = false) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CListCtrlClDelegate;
    using Cell = std::pair<int, int>;

    CHeaderCtrlCl* header_;
    int rowHeight_ = 0;
    int textHeight_ = 12;
    QColor textColour_{0, 0, 0};
    int colourColumn_ = -1;
    int shrinkColumn_ = -1;
    std::map<Cell, QColor> bk_;
    std::map<Cell, QColor> text_;
    std::map<Cell, int> image_;
    std::map<int, QImage> bitmaps_;
    QPoint pressPos_;
    bool pressed_ = false;
    bool dragging_ = false;
    int dragSource_ = -1;
    int dragTarget_ = -1;
};
