// CHeaderCtrlCl: the header of CListCtrlCl. It paints its columns itself: a background colour per
// column with 1-pixel separators between them, the titles in the text colour with their margins,
// the hovered or pressed column raised by one pixel, and a height scaled by a factor. The owner
// calls AddColumn with the title and alignment of each column it inserts into the list.
// User-interface thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QString>
#include <vector>

class CHeaderCtrlCl : public QHeaderView {
public:
    // Text formats of a column.
    enum EFormat { kLeft = 0, kCentre = 1, kRight = 2 };
    struct SColumn {
        int format = kLeft;
        QString title;  // at most kMaxTitle characters
    };
    static constexpr int kMaxTitle = 63;

    explicit CHeaderCtrlCl(QWidget* parent = nullptr);

    void AddColumn(const QString& text, int format);
    // Replaces the title of an added column (cut as AddColumn cuts it).
    void SetColumnTitle(int column, const QString& text);
    const std::vector<SColumn>& Columns() const { return columns_; }
    // Alignment of a column's text (left when the column has no item).
    Qt::Alignment ColumnAlignment(int column) const;
    // The narrowest section that shows the column's title whole (0 without a title).
    int TitleSpace(int column) const;

    // Factor applied to the standard header height (fractions of a pixel dropped).
    void SetHeightFactor(double factor);
    void SetTextHeight(int pixels) { textHeight_ = pixels; }
    void SetTextColor(const QColor& c) { textColour_ = c; }
    void SetBkColor(const QColor& c) { bkColour_ = c; }
    void SetSeparatorColor(const QColor& c) { sepColour_ = c; }
    int HoverColumn() const { return hover_; }
    int PressedColumn() const { return pressed_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int ColumnAt(int x) const;
    QFont TitleFont() const;

    std::vector<SColumn> columns_;
    double factor_ = 1.0;
    int textHeight_ = 12;
    QColor textColour_{0, 0, 0};
    QColor bkColour_{0xD0, 0xD1, 0xD5};
    QColor sepColour_{0xF0, 0xF0, 0xF0};
    int hover_ = -1;
    int pressed_ = -1;
};
