/*
 * Shows a frameless line edit with its own one-pixel outline and keeps its text line vertically
 * centred. The constructor sets the font and the margins. Resize and font-change events recompute
 * the margins through Margins. paintEvent fills the background, lets QLineEdit draw the text, and
 * then draws the outline over it.
 */
#include "FrameEdit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

CFrameEdit::CFrameEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    ApplyEditFont(this);
    UpdateMargins();
}

void CFrameEdit::SetFrameColor(const QColor& c) {
    frame_ = c;
    update();
}

QMargins CFrameEdit::Margins(QSize window, QSize client, int textHeight) {
    // Example: a 100 x 30 window with a 98 x 28 client area and a 24-pixel line gives 2 above and
    // 2 below, and (100 - 98) / 2 + 1 = 2 at each side.
    const int vertical = client.height() >= textHeight ? (client.height() - textHeight) / 2 : 0;
    const int horizontal = (window.width() - client.width()) / 2 + 1;
    return {horizontal, vertical, horizontal, vertical};
}

void CFrameEdit::ApplyEditFont(QWidget* w) {
    if (!w) return;
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(18);
    f.setWeight(QFont::Thin);
    f.setStyleHint(QFont::SansSerif);
    w->setFont(f);
}

void CFrameEdit::UpdateMargins() {
    // The client area is what lies inside the one-pixel frame.
    const QSize window = size();
    const QSize client(std::max(0, window.width() - 2), std::max(0, window.height() - 2));
    const QMargins m = Margins(window, client, QFontMetrics(font()).height());
    // The frame itself takes one pixel on each side.
    setTextMargins(m.left(), m.top() + 1, m.right(), m.bottom() + 1);
}

void CFrameEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    UpdateMargins();
}

void CFrameEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    // Only a font change alters the text height that the vertical margins depend on.
    if (e->type() == QEvent::FontChange) UpdateMargins();
}

void CFrameEdit::paintEvent(QPaintEvent* e) {
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Button));
    }
    QLineEdit::paintEvent(e);
    QPainter p(this);
    p.setPen(frame_);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
