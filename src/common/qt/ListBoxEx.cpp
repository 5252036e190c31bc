/*
 * Single-selection list that keeps rows for which IsActionRow holds from being selected by clicks,
 * drags, keys or selection commands. Double-clicking such a row calls onAddRow. While actionRow_
 * is set, a right click on any other row makes it current and calls onItemMenu instead of reaching
 * the base class.
 */
#include "ListBoxEx.h"

#include <QMouseEvent>

CListBoxEx::CListBoxEx(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CListBoxEx::RowAt(const QPoint& pos) const {
    QListWidgetItem* it = itemAt(pos);
    return it ? row(it) : -1;
}

void CListBoxEx::mousePressEvent(QMouseEvent* event) {
    // Without actionRow_ every press goes straight to QListWidget.
    if (!actionRow_) return QListWidget::mousePressEvent(event);
    const int r = RowAt(event->position().toPoint());
    // Left and right presses on the action row are swallowed, and other buttons go on.
    if (IsActionRow(r) && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) return;
    if (event->button() == Qt::RightButton && r >= 0) {
        setCurrentRow(r);
        if (onItemMenu) onItemMenu(r);
        return;
    }
    QListWidget::mousePressEvent(event);
}

void CListBoxEx::mouseDoubleClickEvent(QMouseEvent* event) {
    if (IsActionRow(RowAt(event->position().toPoint()))) {
        if (onAddRow) onAddRow();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CListBoxEx::mouseMoveEvent(QMouseEvent* event) {
    // A press dragged over the items would select the action row.
    if (IsActionRow(RowAt(event->position().toPoint()))) return;
    QListWidget::mouseMoveEvent(event);
}

QModelIndex CListBoxEx::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    QModelIndex next = QListWidget::moveCursor(action, modifiers);
    if (!next.isValid() || !IsActionRow(next.row())) return next;
    // Every key stops at the last ordinary item (End and PageDown as well as the down arrow).
    if (count() < 2) return currentIndex();
    return model()->index(count() - 2, 0);
}

QItemSelectionModel::SelectionFlags CListBoxEx::selectionCommand(const QModelIndex& index,
                                                                 const QEvent* event) const {
    // NoUpdate keeps every selection path that asks this method off the action row.
    if (index.isValid() && IsActionRow(index.row())) return QItemSelectionModel::NoUpdate;
    return QListWidget::selectionCommand(index, event);
}
