/*
 * Builds the drawing tools' cursors as 32 x 32 pixmaps, drawn in code instead of loaded from
 * files. ToolCursor turns an id into a cursor and keeps each one it makes in a static map. On the
 * first request for an id, Picture draws the picture and DrawGlyph adds the tool's small mark to
 * it. Each picture is drawn twice with the same geometry: first with a wide white pen, then with a
 * thin black pen, which gives the black-on-white halo.
 */
#include "canvas/view/ToolCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

#include "interfaces/CanvasViewApi.h"

namespace canvas {

namespace {

constexpr int kSide = 32;

// The glyph of a cursor in the lower-right quadrant (around 18..30).
void DrawGlyph(QPainter& p, int id) {
    switch (id) {
        case CANVAS_CURSOR_SNAPPED:
            // Four 8-pixel strokes around (24, 24), each turned a further 45 degrees, make an
            // eight-pointed star.
            for (int k = 0; k < 4; ++k) {
                p.save();
                p.translate(24, 24);
                p.rotate(45.0 * k);
                p.drawLine(-4, 0, 4, 0);
                p.restore();
            }
            break;
        case CANVAS_CURSOR_LINE:
            p.drawLine(19, 29, 29, 19);
            break;
        case CANVAS_CURSOR_RECT:
            p.drawRect(19, 19, 10, 10);
            break;
        case CANVAS_CURSOR_ELLIPSE:
            p.drawEllipse(18, 20, 12, 8);
            break;
        case CANVAS_CURSOR_ROUND_RECT:
            p.drawRoundedRect(19, 19, 10, 10, 3, 3);
            break;
        case CANVAS_CURSOR_CURVE: {
            QPainterPath c(QPointF(18, 28));
            c.cubicTo(20, 16, 26, 32, 30, 19);
            p.drawPath(c);
            break;
        }
        case CANVAS_CURSOR_MEASURE:
            p.drawRect(18, 22, 12, 6);
            // Ticks at x = 20, 22, 24, 26 and 28. Those at 20, 24 and 28 (x % 4 == 0) reach y =
            // 26, and those at 22 and 26 stop at y = 24, so long and short ticks alternate.
            for (int x = 20; x <= 28; x += 2) p.drawLine(x, 22, x, x % 4 == 0 ? 26 : 24);
            break;
        case CANVAS_CURSOR_TEXT:
            p.drawLine(19, 19, 29, 19);
            p.drawLine(24, 19, 24, 30);
            break;
        case CANVAS_CURSOR_ISOGON:
            p.drawEllipse(19, 19, 10, 10);
            break;
        case CANVAS_CURSOR_GAP:
            p.drawEllipse(18, 25, 4, 4);
            p.drawEllipse(26, 25, 4, 4);
            p.drawLine(21, 25, 28, 18);
            p.drawLine(27, 25, 20, 18);
            break;
        case CANVAS_CURSOR_ERASER:
            p.drawRect(19, 22, 10, 6);
            p.drawLine(22, 22, 22, 28);
            break;
        case CANVAS_CURSOR_ROUND_CORNER: {
            QPainterPath c(QPointF(19, 29));
            c.lineTo(19, 24);
            c.quadTo(19, 19, 24, 19);
            c.lineTo(29, 19);
            p.drawPath(c);
            break;
        }
        // Ids without a case get no glyph and keep only the crosshair.
        default:
            break;
    }
}

// Black strokes over a white outline of the same strokes, so the cursor shows on any colour.
QPixmap Picture(int id) {
    QPixmap pm(kSide, kSide);
    // The pixmap is cleared to transparent so that only the strokes show as cursor pixels.
    pm.fill(Qt::transparent);
    const bool hollow = id == CANVAS_CURSOR_ERASER || id == CANVAS_CURSOR_ROUND_CORNER;
    // The white 3-pixel pass must come first so that the black 1-pixel pass lands on top of its
    // halo.
    for (int pass = 0; pass < 2; ++pass) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 3 : 1));
        p.setBrush(Qt::NoBrush);
        if (id == CANVAS_CURSOR_ROTATION) {
            p.drawLine(0, 14, 28, 14);
            p.drawLine(14, 0, 14, 28);
            p.drawEllipse(6, 6, 16, 16);
            // The rotation cursor has its own crosshair through a circle, so the ordinary
            // crosshair and the glyph are skipped.
            continue;
        }
        if (hollow) {
            // A crosshair drawn as two thin outlines.
            p.drawRect(1, 14, 28, 2);
            p.drawRect(14, 1, 2, 28);
        } else {
            p.drawLine(1, 15, 29, 15);
            p.drawLine(15, 1, 15, 29);
        }
        DrawGlyph(p, id);
    }
    return pm;
}

}  // namespace

bool IsToolCursor(int cursor) {
    return cursor >= CANVAS_CURSOR_ROTATION && cursor <= CANVAS_CURSOR_CONNECT;
}

QCursor ToolCursor(int cursor) {
    static std::map<int, QCursor> made;
    // Ids outside the tool range are drawn and cached under CANVAS_CURSOR_CROSSHAIR, so they all
    // share one bare-crosshair cursor.
    if (!IsToolCursor(cursor)) cursor = CANVAS_CURSOR_CROSSHAIR;
    auto it = made.find(cursor);
    if (it != made.end()) return it->second;
    // The hotspot sits on the crosshair's centre, which is (14, 14) for the rotation picture and
    // (15, 15) for the others.
    const int hot = cursor == CANVAS_CURSOR_ROTATION ? 14 : 15;
    QCursor c(Picture(cursor), hot, hot);
    made.emplace(cursor, c);
    return c;
}

}  // namespace canvas
