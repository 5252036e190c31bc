/*
 * Draws the shell's small chrome pieces on the caller's QPainter inside a (left, top, right,
 * bottom) pixel rectangle. The arrow, check mark and outline save and restore the painter, so
 * their pen, brush and antialiasing do not carry over into the caller's later drawing.
 */
#include "DrawHelpers.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace shell {

void FillDropArrow(QPainter& p, int left, int top, int right, int bottom) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The triangle is inset 3 px at each side and 7 px from the top and bottom, pointing down; for
    // (0, 0, 20, 20) its corners are (3, 7), (17, 7) and (10, 13).
    p.drawPolygon(QPolygonF(
        {QPointF(left + 3, top + 7), QPointF(right - 3, top + 7), QPointF((left + right) / 2, bottom - 7)}));
    p.restore();
}

void DrawCheckMark(QPainter& p, int left, int top, int right, int bottom) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(left + 2, bottom - 7), QPointF((left + right) / 2 - 2, bottom - 2),
                              QPointF(right - 2, top + 2)}));
    p.restore();
}

void FillRectGdiplus(QPainter& p, QColor colour, int left, int top, int right, int bottom) {
    // An empty or inverted rectangle fills nothing, so QRect never gets a zero or negative size.
    if (right <= left || bottom <= top) return;
    p.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

void DrawRectGdiplus(QPainter& p, int left, int top, int right, int bottom) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(180, 180, 180), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(left, top, right - left, bottom - top));
    p.restore();
}

void DrawImageCentered(QPainter& p, const QString& path, int left, int top, int right, int bottom) {
    if (!QFileInfo::exists(path)) return;
    QImage image(path);
    if (image.isNull()) return;
    // An image larger than the rectangle gets a negative offset and spills over both sides
    // equally; a 40 px wide image in a 20 px wide rectangle at left 0 starts at x = -10.
    const int x = left + ((right - left) - image.width()) / 2;
    const int y = top + ((bottom - top) - image.height()) / 2;
    p.drawImage(QPoint(x, y), image);
}

void DrawImageStretched(QPainter& p, const QString& path, int left, int top, int right, int bottom) {
    if (!QFileInfo::exists(path)) return;
    QImage image(path);
    if (image.isNull()) return;
    p.drawImage(QRect(left, top, right - left, bottom - top), image);
}

}  // namespace shell
