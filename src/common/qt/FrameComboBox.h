// CFrameComboBox: a flat drop-down list: white face, a 1-pixel grey frame, the current text after
// one space, and a square button at the right whose fill follows the mouse (normal, hover,
// pressed) under a black downward triangle. Its popup is widened to the widest item. Never
// sorted. User-interface thread only.
#pragma once

#include <QComboBox>

class CFrameComboBox : public QComboBox {
public:
    enum EState { kNormal = 0, kHover = 1, kPressed = 2 };
    explicit CFrameComboBox(QWidget* parent = nullptr);

    int ButtonState() const { return state_; }
    // Width the popup gets: the widest item with a character's room, the frame and a scroll bar,
    // when that exceeds the control's own width.
    int PopupWidth() const;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetState(int s);
    int state_ = kNormal;
};
