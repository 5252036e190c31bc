// CListBoxEx: a list box whose last item can be an action row ("add ..."). While the flag is set
// the action row is never selected, by mouse or by key; a double click on it calls onAddRow, and
// a right click on any other item selects that item and calls onItemMenu with its index. Without
// the flag it is a plain list box. User-interface thread only.
#pragma once

#include <QListWidget>
#include <functional>

class CListBoxEx : public QListWidget {
public:
    explicit CListBoxEx(QWidget* parent = nullptr);

    void SetActionRow(bool on) { actionRow_ = on; }
    bool ActionRow() const { return actionRow_; }

    std::function<void()> onAddRow;
    std::function<void(int)> onItemMenu;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    bool IsActionRow(int row) const { return actionRow_ && row >= 0 && row == count() - 1; }
    int RowAt(const QPoint& pos) const;

    bool actionRow_ = false;
};
