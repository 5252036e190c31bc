/*
 * Paints a flat drop-down face into an off-screen image and tracks the mouse to choose the fill of
 * its arrow button. Press, release, enter and leave events move state_ through SetState, which
 * repaints only when the value changes. A change of selection also triggers a repaint. showPopup
 * widens the list view to PopupWidth before the base class opens it.
 */
#include "FrameComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <algorithm>

CFrameComboBox::CFrameComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setInsertPolicy(QComboBox::InsertAtBottom);
    setAttribute(Qt::WA_Hover);
    // currentIndexChanged sends -1 when the list empties, and that case causes no repaint.
    QObject::connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) update();
    });
}

void CFrameComboBox::SetState(int s) {
    // Repeated events with the same state, such as a second enter, cause no repaint.
    if (s == state_) return;
    state_ = s;
    update();
}

void CFrameComboBox::mousePressEvent(QMouseEvent* event) {
    SetState(kPressed);
    QComboBox::mousePressEvent(event);
}

void CFrameComboBox::mouseReleaseEvent(QMouseEvent* event) {
    SetState(kHover);
    QComboBox::mouseReleaseEvent(event);
}

void CFrameComboBox::enterEvent(QEnterEvent* event) {
    SetState(kHover);
    QComboBox::enterEvent(event);
}

void CFrameComboBox::leaveEvent(QEvent* event) {
    SetState(kNormal);
    QComboBox::leaveEvent(event);
}

int CFrameComboBox::PopupWidth() const {
    const QFontMetrics fm(font());
    int widest = 0;
    // Example: widest item 120, average character 7, frame 1 and scroll bar 16 give 120 + 7 + 2 +
    // 16 = 145. A control 100 wide gets 145, and one 200 wide keeps 200.
    for (int i = 0; i < count(); ++i) widest = std::max(widest, fm.horizontalAdvance(itemText(i)));
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return std::max(width(), widest + fm.averageCharWidth() + 2 * edge + scroll);
}

void CFrameComboBox::showPopup() {
    // The minimum width is set first, so the base showPopup sizes the popup to at least this
    // width.
    view()->setMinimumWidth(PopupWidth());
    QComboBox::showPopup();
}

void CFrameComboBox::paintEvent(QPaintEvent*) {
    QImage back(size(), QImage::Format_RGB32);
    back.fill(Qt::white);
    QPainter p(&back);
    p.setPen(QColor(0x69, 0x69, 0x69));
    p.drawRect(0, 0, width() - 1, height() - 1);
    p.setFont(font());
    p.setPen(Qt::black);
    // Example: a height of 24 gives side 20, a button at x = width - 22, y = 2, and a text
    // rectangle width - 24 wide.
    const int side = std::max(0, height() - 4);
    p.drawText(QRect(1, 0, width() - side - 4, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QLatin1Char(' ') + currentText());
    const QRect button(width() - 2 - side, 2, side, side);
    // Indexed by state_, so the entries must stay in EState order: normal white, hover light grey,
    // pressed darker grey.
    static const QColor kFill[] = {Qt::white, QColor(0xF0, 0xF0, 0xF0), QColor(0xCC, 0xCC, 0xCC)};
    p.fillRect(button, kFill[state_]);
    p.setPen(Qt::black);
    const int cx = button.left() + button.width() / 2, cy = button.top() + button.height() / 2 - 2;
    // The rows are 8, 6, 4 and 2 pixels wide, each centred on cx. With cx = 10, row 0 spans 6..13
    // and row 3 spans 9..10.
    for (int i = 0; i < 4; ++i) {
        const int w = 8 - 2 * i;
        p.drawLine(cx - w / 2, cy + i, cx - w / 2 + w - 1, cy + i);
    }
    p.end();
    QPainter(this).drawImage(0, 0, back);
}
