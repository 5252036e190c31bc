/*
 * Paints CDrawSlider. Layout turns the style's groove and handle rectangles and the value into a
 * fill width and a thumb rectangle, RoundRectPath outlines the thumb, and paintEvent draws it all
 * into an off-screen image that is copied to the widget in one step.
 */
#include "DrawSlider.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

CDrawSlider::CDrawSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setCursor(Qt::PointingHandCursor);
    // The paint covers every pixel itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CDrawSlider::CornerRadius(int width, int height) {
    return std::max(0, std::min({5, width / 2, height / 2}));
}

CDrawSlider::SLayout CDrawSlider::Layout(const QRect& channel, const QRect& thumb, int minimum, int maximum,
                                         int position) {
    SLayout out;
    // An empty range shows an empty channel instead of dividing by zero.
    out.ratio = maximum > minimum ? double(position - minimum) / double(maximum - minimum) : 0.0;
    out.ratio = std::clamp(out.ratio, 0.0, 1.0);
    out.fill = QRect(channel.left(), channel.top(), int(channel.width() * out.ratio), channel.height());
    // Example: channel left 10, width 200, range 0 to 100, value 25 gives ratio 0.25 and fill
    // width 50, and an 11-pixel handle starts at 50 + 10 - 5 = 55, so its middle sits on the end
    // of the fill.
    const int x = int(channel.width() * out.ratio + channel.left() - thumb.width() / 2);
    out.thumb = QRect(x, thumb.top(), thumb.width() - 1, thumb.height() - 1);
    out.radius = CornerRadius(out.thumb.width(), out.thumb.height());
    return out;
}

QPainterPath CDrawSlider::RoundRectPath(const QRect& box) {
    QPainterPath path;
    const int r = CornerRadius(box.width(), box.height());
    const double x = box.x(), y = box.y(), w = box.width(), h = box.height();
    if (r == 0) {
        path.addRect(x, y, w, h);
        return path;
    }
    // The corners are quarter arcs in 2r squares, drawn clockwise (negative sweeps), starting from
    // the left end of the top edge.
    const double d = 2.0 * r;
    path.moveTo(x + r, y);
    path.lineTo(x + w - r, y);
    path.arcTo(x + w - d, y, d, d, 90, -90);
    path.lineTo(x + w, y + h - r);
    path.arcTo(x + w - d, y + h - d, d, d, 0, -90);
    path.lineTo(x + r, y + h);
    path.arcTo(x, y + h - d, d, d, 270, -90);
    path.lineTo(x, y + r);
    path.arcTo(x, y, d, d, 180, -90);
    path.closeSubpath();
    return path;
}

void CDrawSlider::paintEvent(QPaintEvent*) {
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect channel = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    const SLayout l = Layout(channel, handle, minimum(), maximum(), value());

    // The buffer starts in the button colour, so the area outside the channel matches the
    // surroundings.
    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(palette().color(QPalette::Button));
    QPainter p(&buffer);
    p.fillRect(channel, QColor::fromRgba(kChannel));
    if (l.fill.width() > 0) p.fillRect(l.fill, QColor::fromRgba(kFill));
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(RoundRectPath(l.thumb), QColor::fromRgba(kThumb));
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}
