/*
 * Paints a horizontal header itself from per-column titles and formats kept in columns_, which is
 * indexed by logical section. ColumnAt maps an x position to a visible section. The mouse handlers
 * use it to record hover_ and pressed_ and then repaint the viewport. paintEvent composes every
 * section in an image filled with the separator colour, and leaves one pixel of it showing between
 * sections. sizeHint scales the standard height by factor_.
 */
#include "HeaderCtrlCl.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

CHeaderCtrlCl::CHeaderCtrlCl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

void CHeaderCtrlCl::AddColumn(const QString& text, int format) {
    // Columns are matched to sections by the order of AddColumn calls. Titles are cut to 63
    // characters.
    columns_.push_back({format, text.left(kMaxTitle)});
}

void CHeaderCtrlCl::SetColumnTitle(int column, const QString& text) {
    // Out-of-range columns are ignored without a repaint.
    if (column < 0 || column >= static_cast<int>(columns_.size())) return;
    columns_[column].title = text.left(kMaxTitle);
    viewport()->update();
}

Qt::Alignment CHeaderCtrlCl::ColumnAlignment(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size())) return Qt::AlignLeft;
    switch (columns_[column].format) {
        case kCentre:
            return Qt::AlignHCenter;
        case kRight:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

void CHeaderCtrlCl::SetHeightFactor(double factor) {
    factor_ = factor;
    updateGeometry();
}

QSize CHeaderCtrlCl::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    // Example: a standard height of 23 with factor 1.25 gives 28.75, truncated to 28.
    s.setHeight(static_cast<int>(s.height() * factor_));
    return s;
}

int CHeaderCtrlCl::ColumnAt(int x) const {
    // Hidden and zero-width sections are skipped. An x outside every section gives -1, which
    // clears hover or press.
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i) || sectionSize(i) <= 0) continue;
        int left = sectionViewportPosition(i);
        if (x >= left && x < left + sectionSize(i)) return i;
    }
    return -1;
}

QFont CHeaderCtrlCl::TitleFont() const {
    QFont font(QStringLiteral("SimSun"));
    font.setPixelSize(textHeight_);
    return font;
}

int CHeaderCtrlCl::TitleSpace(int column) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()) || columns_[column].title.isEmpty())
        return 0;
    // The title is drawn 2 pixels right of its section, 3 more inside a side it is aligned to;
    // one pixel is the separator; and a pixel of air at each end.
    return QFontMetrics(TitleFont()).horizontalAdvance(columns_[column].title) + 2 + 3 + 1 + 2;
}

void CHeaderCtrlCl::paintEvent(QPaintEvent*) {
    QWidget* vp = viewport();
    QImage back(vp->size(), QImage::Format_RGB32);
    back.fill(sepColour_);
    QPainter p(&back);
    p.setFont(TitleFont());
    p.setPen(textColour_);
    int right = 0;
    bool first = true;
    // Loops over visual positions and maps each one to its logical index, so moved sections paint
    // where they are shown.
    for (int v = 0; v < count(); ++v) {
        int i = logicalIndex(v);
        if (isSectionHidden(i) || sectionSize(i) <= 0) continue;
        QRect r(sectionViewportPosition(i), 0, sectionSize(i), vp->height());
        right = r.right() + 1;
        // Grows the rectangle one pixel upwards, which also shifts its vertically centred title.
        if (i == hover_ || i == pressed_) r.setTop(r.top() - 1);
        if (!first) r.setLeft(r.left() + 1);  // the separator stays visible
        first = false;
        p.fillRect(r, bkColour_);
        QRect t = r.translated(2, 0);
        Qt::Alignment a = ColumnAlignment(i);
        if (a == Qt::AlignLeft) t.setLeft(t.left() + 3);
        if (a == Qt::AlignRight) t.setRight(t.right() - 3);
        // Added columns use their own title, later sections use the model's header data, and an
        // empty title is used without a model.
        QString title = i < static_cast<int>(columns_.size()) ? columns_[i].title
                        : model() ? model()->headerData(i, orientation()).toString()
                                  : QString();
        p.drawText(t, static_cast<int>(a | Qt::AlignVCenter), title);
    }
    // The area past the last section gets the column background, not the separator colour.
    if (right < vp->width()) p.fillRect(QRect(right, 0, vp->width() - right, vp->height()), bkColour_);
    p.end();
    QPainter screen(vp);
    screen.drawImage(0, 0, back);
}

void CHeaderCtrlCl::mousePressEvent(QMouseEvent* event) {
    // The pressed column is recorded before the base handler runs, so the next repaint shows it.
    pressed_ = ColumnAt(event->position().toPoint().x());
    viewport()->update();
    QHeaderView::mousePressEvent(event);
}

void CHeaderCtrlCl::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = -1;
    viewport()->update();
    QHeaderView::mouseReleaseEvent(event);
}

void CHeaderCtrlCl::mouseMoveEvent(QMouseEvent* event) {
    int h = ColumnAt(event->position().toPoint().x());
    // The viewport is repainted only when the hovered column actually changes.
    if (h != hover_) {
        hover_ = h;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void CHeaderCtrlCl::leaveEvent(QEvent* event) {
    hover_ = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}
