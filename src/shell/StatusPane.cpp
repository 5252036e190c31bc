#include "StatusPane.h"

#include <QPainter>

namespace shell {
namespace {
constexpr int kMargin = 4;  // left of the image, between image and text, right of the text
}

CStatusPane::CStatusPane(const QPixmap& strip, const QString& text, const QString& width, QWidget* parent)
    : QWidget(parent), strip_(strip), text_(text), width_(width) {}

void CStatusPane::SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

void CStatusPane::SetIcon(int index) {
    if (index == icon_) return;
    icon_ = index;
    updateGeometry();
    update();
}

void CStatusPane::SetTextColor(const QColor& c) {
    textColor_ = c;
    update();
}

int CStatusPane::TextLeft() const {
    return icon_ >= 0 ? kMargin + kImage + kMargin : kMargin;
}

QSize CStatusPane::sizeHint() const {
    // Room for the reserved text and for the text shown, whichever is wider, in either language.
    const QFontMetrics fm = fontMetrics();
    const int text = std::max(fm.horizontalAdvance(width_), fm.horizontalAdvance(text_));
    return {TextLeft() + text + kMargin, std::max(kImage + 4, fm.height() + 4)};
}

void CStatusPane::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (icon_ >= 0 && (icon_ + 1) * kImage <= strip_.width())
        p.drawPixmap(kMargin, (height() - kImage) / 2, strip_, icon_ * kImage, 0, kImage, kImage);
    p.setPen(textColor_.isValid() ? textColor_ : palette().color(QPalette::WindowText));
    p.drawText(QRect(TextLeft(), 0, width() - TextLeft(), height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

}  // namespace shell
