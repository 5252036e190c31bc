// Draws the ribbon's artwork: the large (57 x 32 px) and small (40 x 16 px) image strips, the
// window-button strip (7 x 16 px), the status-bar strip (5 x 16 px), the origin palette (9 x 32
// px), the 16-pixel application image, the 24-pixel logo and the title-bar background. Every
// index the windows use gets a glyph; the others stay empty.
//   MakeRibbonArt <resource folder> <data res folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// Shared colours for every glyph and image below; kPaper is the light fill that shapes are filled
// with.
const QColor kInk(0x33, 0x41, 0x55);
const QColor kBlue(0x1E, 0x78, 0xC8);
const QColor kOrange(0xF0, 0x8C, 0x1E);
const QColor kGreen(0x2E, 0x9E, 0x5B);
const QColor kRed(0xD0, 0x3A, 0x3A);
const QColor kPaper(0xFF, 0xFF, 0xFF);

using Glyph = std::function<void(QPainter&)>;

// Glyphs are drawn in a 32 x 32 box and scaled to the strip's size.
QImage Strip(int count, int size, const std::map<int, Glyph>& glyphs) {
    // Lays count square cells of size pixels side by side and starts transparent, so any index
    // without a glyph stays empty. For example, Strip(57, 32, ...) gives a 1824 x 32 image, and
    // glyph 7 is drawn starting at x = 224.
    QImage img(count * size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto& [index, draw] : glyphs) {
        // save/restore confine each glyph's translation, scale, pen and brush to that glyph, so
        // the next cell starts from the strip's plain painter state.
        p.save();
        p.translate(index * size, 0);
        // Maps the 32-unit design box onto one cell; for a 16-pixel strip the factor is 0.5, so a
        // 2.2-unit pen comes out 1.1 px wide.
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        p.restore();
    }
    return img;
}

// Round caps and joins, with widths given in the 32-unit glyph box, so they shrink with the
// strip's scale.
QPen Pen(QColor c, double w = 2.2) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page outline whose top-right corner is cut off; fold sets the outline colour, and the two
// lines after the fill draw the folded corner's crease.
void Doc(QPainter& p, QColor fold = kInk) {
    QPainterPath d;
    d.moveTo(7, 3), d.lineTo(20, 3), d.lineTo(26, 9), d.lineTo(26, 29), d.lineTo(7, 29), d.closeSubpath();
    p.setPen(Pen(fold, 1.8));
    p.setBrush(kPaper);
    p.drawPath(d);
    p.drawLine(QPointF(20, 3), QPointF(20, 9)), p.drawLine(QPointF(20, 9), QPointF(26, 9));
}

// Draws a shaft plus two 6-unit barbs. The helper line runs from the tip back toward the tail, and
// setLength/setAngle keep its start at the tip, so turning it ±35 degrees spreads the barbs
// backward from the arrowhead.
void Arrow(QPainter& p, QPointF from, QPointF to, QColor c) {
    p.setPen(Pen(c, 2.6));
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l, b = l;
    a.setLength(6), b.setLength(6);
    a.setAngle(l.angle() + 35), b.setAngle(l.angle() - 35);
    p.drawLine(a), p.drawLine(b);
}

// A curved arrow; for redo the box is mirrored about its middle (x becomes 32 − x), so the same
// path stays inside 0..32. The save/restore keeps that mirror from reaching later drawing.
void Curl(QPainter& p, bool redo) {
    p.save();
    if (redo) p.translate(32, 0), p.scale(-1, 1);
    QPainterPath c;
    c.moveTo(8, 12), c.cubicTo(16, 4, 30, 8, 26, 20), c.cubicTo(24, 26, 18, 27, 14, 26);
    p.setPen(Pen(kBlue, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(c);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(3, 13), QPointF(12, 5), QPointF(13, 16)}));
    p.restore();
}

// For vertical, translate(32, 0) followed by rotate(90) sends (x, y) to (32 − y, x). The dashed
// axis from (16, 2) to (16, 30) therefore becomes the horizontal line from (30, 16) to (2, 16),
// and the two triangles end up above and below it.
void Mirror(QPainter& p, bool vertical) {
    p.save();
    if (vertical) p.translate(32, 0), p.rotate(90);
    p.setPen(QPen(kInk, 1.4, Qt::DashLine));
    p.drawLine(16, 2, 16, 30);
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(13, 6), QPointF(13, 26), QPointF(3, 26)}));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF({QPointF(19, 6), QPointF(19, 26), QPointF(29, 26)}));
    p.restore();
}

// Arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half. The closed shackle
// sits centred over the body; the open one is shifted right and lifted.
void Lock(QPainter& p, bool closed) {
    p.setPen(Pen(kInk, 2.4));
    p.setBrush(Qt::NoBrush);
    if (closed)
        p.drawArc(QRectF(10, 4, 12, 14), 0, 180 * 16);
    else
        p.drawArc(QRectF(16, 2, 12, 14), 0, 180 * 16);
    // A closed shackle gets both legs down to the body; an open one keeps only its right leg.
    if (closed)
        p.drawLine(QPointF(10, 11), QPointF(10, 15)), p.drawLine(QPointF(22, 11), QPointF(22, 15));
    else
        p.drawLine(QPointF(28, 9), QPointF(28, 13));
    p.setBrush(closed ? kOrange : QColor(0xB8, 0xC2, 0xD0));
    p.setPen(Pen(kInk, 1.6));
    p.drawRoundedRect(QRectF(7, 15, 18, 14), 2, 2);
}

// The bold font's pixel size is in glyph units, so it scales with the strip; the text is centred
// in r, which defaults to the whole 32-unit box.
void Text(QPainter& p, const QString& t, int px, QColor c = kInk, QRectF r = QRectF(0, 0, 32, 32)) {
    QFont f("DejaVu Sans");
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, t);
}

// The origin palette's glyph: a box with its nine points and the chosen one marked.
void Origin(QPainter& p, int index) {
    // The box spans 6..26, and the nine points sit at spacing 10 on its corners, edge midpoints
    // and centre. Index 5 gives column 5 % 3 = 2 and row 5 / 3 = 1, which is point (26, 16), the
    // middle of the right edge.
    p.setPen(Pen(kInk, 1.4));
    p.setBrush(kPaper);
    p.drawRect(QRectF(6, 6, 20, 20));
    for (int i = 0; i < 9; ++i) {
        const QPointF c(6 + (i % 3) * 10, 6 + (i / 3) * 10);
        // Only the chosen point is drawn red, with radius 3.6 instead of 2.0.
        const bool on = i == index;
        p.setPen(Pen(on ? kRed : kInk, 1.2));
        p.setBrush(on ? kRed : kPaper);
        p.drawEllipse(c, on ? 3.6 : 2.0, on ? 3.6 : 2.0);
    }
}

// Keys are cell indices in the 57-cell large strip; indices without an entry stay transparent.
std::map<int, Glyph> LargeGlyphs() {
    std::map<int, Glyph> g;
    g[0] = [](QPainter& p) { Curl(p, false); };
    g[1] = [](QPainter& p) { Curl(p, true); };
    // A 3 x 3 grid of 7-unit squares 10 units apart; only the top-left one is filled blue.
    g[4] = [](QPainter& p) {  // array copy
        p.setPen(Pen(kInk, 1.4));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                p.setBrush(r == 0 && c == 0 ? kBlue : kPaper);
                p.drawRect(QRectF(3 + c * 10, 3 + r * 10, 7, 7));
            }
    };
    g[7] = [](QPainter& p) {  // open: folder
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(QColor(0xF6, 0xC3, 0x4A));
        QPainterPath f;
        f.moveTo(3, 8), f.lineTo(12, 8), f.lineTo(15, 11), f.lineTo(27, 11), f.lineTo(27, 26),
            f.lineTo(3, 26), f.closeSubpath();
        p.drawPath(f);
        p.setBrush(QColor(0xFB, 0xDA, 0x7E));
        p.drawPolygon(QPolygonF({QPointF(3, 26), QPointF(8, 15), QPointF(31, 15), QPointF(27, 26)}));
    };
    // Cells 8 to 16 repeat the nine origin glyphs in the same order as the separate origin
    // palette.
    for (int i = 0; i < 9; ++i) g[8 + i] = [i](QPainter& p) { Origin(p, i); };
    g[17] = [](QPainter& p) {  // gallery
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setBrush(kGreen);
        p.drawPolygon(
            QPolygonF({QPointF(6, 24), QPointF(13, 14), QPointF(19, 21), QPointF(22, 17), QPointF(26, 24)}));
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(22, 11), 2.5, 2.5);
    };
    g[19] = [](QPainter& p) {  // image
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(QColor(0xDC, 0xEB, 0xF8));
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setBrush(kBlue);
        p.drawPolygon(
            QPolygonF({QPointF(5, 25), QPointF(12, 14), QPointF(18, 21), QPointF(22, 17), QPointF(27, 25)}));
        p.setBrush(kOrange);
        p.drawEllipse(QPointF(23, 10), 2.6, 2.6);
    };
    g[23] = [](QPainter& p) {  // box design
        p.setPen(Pen(kInk, 1.6));
        p.setBrush(QColor(0xE8, 0xC8, 0x96));
        p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(16, 5), QPointF(28, 11), QPointF(16, 17)}));
        p.setBrush(QColor(0xD2, 0xA8, 0x6E));
        p.drawPolygon(QPolygonF({QPointF(4, 11), QPointF(16, 17), QPointF(16, 29), QPointF(4, 23)}));
        p.setBrush(QColor(0xBC, 0x8E, 0x55));
        p.drawPolygon(QPolygonF({QPointF(28, 11), QPointF(16, 17), QPointF(16, 29), QPointF(28, 23)}));
    };
    g[24] = [](QPainter& p) { Mirror(p, true); };
    g[25] = [](QPainter& p) { Mirror(p, false); };
    // Eight teeth are rotated in 45-degree steps about the centre, each reaching from 14 to 8
    // units above it. The body of radius 10 covers their inner ends, and the paper-filled circle
    // of radius 4 forms the hole.
    g[26] = [](QPainter& p) {  // advanced: gear
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(i * 45);
            p.drawRect(QRectF(-2.5, -14, 5, 6));
            p.restore();
        }
        p.drawEllipse(QPointF(16, 16), 10, 10);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16, 16), 4, 4);
    };
    g[27] = [](QPainter& p) {  // rotate
        p.setPen(Pen(kGreen, 3));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 100 degrees and spans 280, leaving an 80-degree gap near the top where
        // the green arrowhead is drawn.
        p.drawArc(QRectF(5, 5, 22, 22), 100 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(10, 1), QPointF(18, 6), QPointF(10, 11)}));
    };
    g[28] = [](QPainter& p) {  // more designs
        Doc(p);
        p.setPen(Pen(kBlue, 2));
        p.drawEllipse(QPointF(14, 17), 4.5, 4.5);
        p.drawRect(QRectF(15, 20, 7, 6));
    };
    g[30] = [](QPainter& p) {  // shop
        p.setPen(Pen(kInk, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(10, 3, 12, 12), 0, 180 * 16);
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(5, 10, 22, 19), 3, 3);
    };
    g[31] = [](QPainter& p) {  // help
        p.setPen(Pen(kBlue, 2));
        p.setBrush(QColor(0xDC, 0xEB, 0xF8));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        Text(p, "?", 19, kBlue);
    };
    g[40] = [](QPainter& p) { Lock(p, true); };
    g[45] = [](QPainter& p) { Lock(p, false); };
    g[53] = [](QPainter& p) {  // file
        Doc(p);
        p.setPen(Pen(kBlue, 1.6));
        // Three text lines at y = 14, 19 and 24.
        for (int y = 14; y <= 24; y += 5) p.drawLine(11, y, 22, y);
    };
    return g;
}

// Glyphs for the 40-cell, 16-pixel strip, so every unit here becomes half a pixel.
std::map<int, Glyph> SmallGlyphs() {
    std::map<int, Glyph> g;
    g[0] = [](QPainter& p) { Text(p, "X", 26, kBlue); };
    g[1] = [](QPainter& p) { Text(p, "Y", 26, kBlue); };
    g[2] = [](QPainter& p) {  // height
        Arrow(p, QPointF(16, 16), QPointF(16, 2), kBlue), Arrow(p, QPointF(16, 16), QPointF(16, 30), kBlue);
    };
    g[3] = [](QPainter& p) {  // width
        Arrow(p, QPointF(16, 16), QPointF(2, 16), kBlue), Arrow(p, QPointF(16, 16), QPointF(30, 16), kBlue);
    };
    g[6] = [](QPainter& p) {  // USB stick
        p.setPen(Pen(kInk, 2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(8, 12, 16, 18), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(11, 3, 10, 9));
    };
    g[11] = [](QPainter& p) {  // convert image
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // A 4 x 4 checkerboard: only cells where x + y is even are filled, 8 squares in all.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                if ((x + y) % 2 == 0) p.drawRect(QRectF(4 + x * 6.5, 4 + y * 6.5, 6, 6));
    };
    g[12] = [](QPainter& p) {  // crop
        p.setPen(Pen(kInk, 3));
        p.drawLine(8, 2, 8, 24), p.drawLine(8, 24, 30, 24);
        p.drawLine(2, 8, 24, 8), p.drawLine(24, 8, 24, 30);
    };
    g[13] = [](QPainter& p) {  // invert
        p.setPen(Pen(kInk, 2));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setBrush(kInk);
        // The pie starts at 90 degrees and spans 180, which fills the left half of the circle with
        // ink.
        p.drawPie(QRectF(3, 3, 26, 26), 90 * 16, 180 * 16);
    };
    g[20] = [](QPainter& p) { Doc(p); };
    g[21] = [](QPainter& p) {  // save: disk
        p.setPen(Pen(kInk, 2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 9));
        p.drawRect(QRectF(7, 18, 18, 11));
    };
    g[22] = [](QPainter& p) {  // save as
        p.setPen(Pen(kInk, 2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 22, 22), 3, 3);
        p.setBrush(kPaper);
        p.drawRect(QRectF(8, 3, 12, 8));
        p.setPen(Pen(kOrange, 3.4));
        p.drawLine(18, 29, 30, 17);
    };
    g[23] = [](QPainter& p) {  // settings: sliders
        p.setPen(Pen(kInk, 2.4));
        for (int i = 0; i < 3; ++i) p.drawLine(4, 7 + i * 9, 28, 7 + i * 9);
        p.setBrush(kBlue);
        p.drawRect(QRectF(8, 4, 6, 6)), p.drawRect(QRectF(19, 13, 6, 6)), p.drawRect(QRectF(11, 22, 6, 6));
    };
    g[24] = [](QPainter& p) {  // recent: clock
        p.setPen(Pen(kInk, 2.4));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.drawLine(16, 16, 16, 7), p.drawLine(16, 16, 23, 19);
    };
    // The letter is centred within the page's body rather than the whole box, so it stays inside
    // the outline.
    g[25] = [](QPainter& p) { Doc(p), Text(p, "P", 14, kBlue, QRectF(7, 9, 19, 20)); };
    g[28] = [](QPainter& p) {  // print
        p.setPen(Pen(kInk, 2));
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(0xB8, 0xC2, 0xD0));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 20, 14, 10));
    };
    return g;
}

std::map<int, Glyph> WindowGlyphs() {
    std::map<int, Glyph> g;
    // Square caps and miter joins keep the window buttons' corners sharp; each lambda captures the
    // pen by value.
    const QPen pen(kInk, 2.4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    g[3] = [pen](QPainter& p) {  // restore
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 11, 16, 16));
        p.drawPolyline(
            QPolygonF({QPointF(11, 11), QPointF(11, 5), QPointF(27, 5), QPointF(27, 21), QPointF(21, 21)}));
    };
    g[4] = [pen](QPainter& p) {  // maximise
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(5, 5, 22, 22));
    };
    g[5] = [pen](QPainter& p) {  // minimise
        p.setPen(pen);
        p.drawLine(QPointF(5, 24), QPointF(27, 24));
    };
    g[6] = [pen](QPainter& p) {  // close
        p.setPen(pen);
        p.drawLine(QPointF(6, 6), QPointF(26, 26)), p.drawLine(QPointF(6, 26), QPointF(26, 6));
    };
    return g;
}

// The status bar's images: 1 the cursor position (a cross hair), 3 connected (a closed green
// link), 4 disconnected (a grey link broken apart).
std::map<int, Glyph> StatusGlyphs() {
    std::map<int, Glyph> g;
    g[1] = [](QPainter& p) {
        p.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 9, 9);
        p.drawLine(QPointF(16, 2), QPointF(16, 10)), p.drawLine(QPointF(16, 22), QPointF(16, 30));
        p.drawLine(QPointF(2, 16), QPointF(10, 16)), p.drawLine(QPointF(22, 16), QPointF(30, 16));
    };
    // Two rounded links; gap pushes them apart. With gap 0 they cover x 2..18 and 14..30, an
    // overlap of 4 units. With gap 1.5 they cover 0.5..16.5 and 15.5..31.5, an overlap of 1 unit.
    auto link = [](QPainter& p, QColor c, double gap) {
        p.setPen(QPen(c, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2 - gap, 10, 16, 12), 6, 6);
        p.drawRoundedRect(QRectF(14 + gap, 10, 16, 12), 6, 6);
    };
    g[3] = [link](QPainter& p) { link(p, kGreen, 0); };
    g[4] = [link](QPainter& p) {
        link(p, QColor(0x8A, 0x94, 0xA6), 1.5);
        p.setPen(Pen(kRed, 2.8));
        p.drawLine(QPointF(13, 3), QPointF(19, 29));
    };
    return g;
}

// Drawn in a 24-unit box scaled to size, so Logo(16) uses a factor of 2/3 and Logo(24) draws at
// 1:1.
QImage Logo(int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    // A "V" cut by a laser beam.
    p.setPen(QPen(kPaper, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(6, 6), QPointF(12, 18), QPointF(18, 6)}));
    p.setPen(QPen(kOrange, 1.6));
    p.drawLine(QPointF(12, 1), QPointF(12, 9));
    return img;
}

QImage TitleBackground() {
    // The format has no alpha, and the gradient fills the whole rectangle, so no prior fill is
    // needed.
    QImage img(64, 120, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 120);
    g.setColorAt(0, QColor(0xE4, 0xEA, 0xF3));
    g.setColorAt(0.25, QColor(0xEE, 0xF1, 0xF6));
    g.setColorAt(1, QColor(0xEE, 0xEE, 0xEE));
    p.fillRect(img.rect(), g);
    return img;
}

// Always writes PNG whatever the path's suffix; a failure is reported on stderr together with its
// path.
bool Save(const QImage& img, const QString& path) {
    if (img.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is constructed so the offscreen platform is picked and no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: MakeRibbonArt <resource folder> <data res folder>\n");
        // Exit code 2 marks wrong usage, and 1 marks a file that could not be written.
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]), data = QString::fromLocal8Bit(argv[2]);
    // mkpath's results are not checked; a folder that cannot be made shows up as a failed Save
    // later.
    QDir().mkpath(res), QDir().mkpath(data + "/main");
    std::map<int, Glyph> palette;
    for (int i = 0; i < 9; ++i) palette[i] = [i](QPainter& p) { Origin(p, i); };
    // The application button's image: 16 x 16 in 16 colours (transparency one of them).
    QVector<QRgb> sixteen = {qRgba(0, 0, 0, 0), kPaper.rgb(), kBlue.rgb(), kOrange.rgb()};
    // The palette starts with four fixed entries (transparent, paper, blue, orange) and adds
    // blends from blue toward paper with t = 1/13 up to 12/13. That is 12 more, stopping at 16
    // entries, and no blend lands exactly on either end.
    for (int i = 1; sixteen.size() < 16; ++i) {
        const double t = i / 13.0;
        sixteen.push_back(qRgb(kBlue.red() + (kPaper.red() - kBlue.red()) * t,
                               kBlue.green() + (kPaper.green() - kBlue.green()) * t,
                               kBlue.blue() + (kPaper.blue() - kBlue.blue()) * t));
    }
    // ThresholdDither maps each pixel to a palette colour without dithering patterns, so the
    // 16-pixel logo keeps flat areas.
    QImage app16 = Logo(16).convertToFormat(QImage::Format_Indexed8, sixteen, Qt::ThresholdDither);
    // The origin palette is 288 x 32 with no alpha; the transparent strip is drawn over a grey
    // fill, so its empty areas turn that grey.
    QImage origins(9 * 32, 32, QImage::Format_RGB888);
    origins.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter(&origins).drawImage(0, 0, Strip(9, 32, palette));
    // && stops at the first failed Save, so the files after it are not written.
    bool ok = Save(Strip(57, 32, LargeGlyphs()), res + "/large32.png") &&
              Save(Strip(40, 16, SmallGlyphs()), res + "/small16.png") &&
              Save(Strip(7, 16, WindowGlyphs()), res + "/window16.png") &&
              Save(Strip(5, 16, StatusGlyphs()), res + "/status16.png") &&
              Save(origins, res + "/origin32.png") && Save(app16, res + "/app16.png") &&
              Save(Logo(24), data + "/logo24.png") &&
              Save(TitleBackground(), data + "/main/main_titlebar_bk.png");
    return ok ? 0 : 1;
}
