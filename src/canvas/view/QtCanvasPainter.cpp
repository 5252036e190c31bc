/*
 * Paints the canvas's pictures with QPainter into 32-bit pixel buffers and hands them to the view.
 * PaintBack draws the back buffer from an SPaintRequest in a fixed order: the desk, then the page
 * with its grid, border, origin marker and shadow, then the guide lines, then the shapes through
 * the request's callbacks, and the rulers last. Paint and PaintMoved then copy that buffer into
 * the painter's reused frame_, draw the overlays through a QtDrawTarget and call the view's
 * Present. PaintOverlay does the same copy with only a feedback callback. QtDrawTarget gives those
 * callbacks outlines, fills, texts, paths, pixel reads and pixel inversions on the painter's
 * image.
 */
#include "QtCanvasPainter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas/core/view/ViewGeometry.h"
#include "interfaces/CanvasViewApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/geometry/GraphicsPath.h"
#include "platform/geometry/qt/QtPath.h"

namespace canvas {

namespace {

constexpr const char* kRulerFont = "Times New Roman";
// Font family of the texts drawn by QtDrawTarget::Text.
constexpr const char* kUiFont = "微软雅黑";

// A zero or negative width or height draws nothing, so callers can pass computed sizes without
// checking them.
void FillArea(QPainter& p, int x, int y, int w, int h, COLORREF c) {
    if (w > 0 && h > 0) p.fillRect(x, y, w, h, ToQColor(c));
}

// Grid lines at i x step (mm) below the limit, one per pixel at most: a step of 0 or below draws
// nothing, and a step finer than a pixel cannot multiply the work.
template <typename DrawAt>
void ForEachGridLine(double step, double limit, double zoom, int origin, DrawAt draw) {
    constexpr double kMaxLines = 1e7;  // beyond this the step is no grid anyone can see
    // The negated tests also refuse a NaN step or zoom; a limit of 210 with a step of 0.00001 asks
    // for 2.1e7 lines and draws none.
    if (!(step > 0.0) || !std::isfinite(step) || !(zoom > 0.0) || !(limit / step < kMaxLines)) return;
    int last = INT32_MIN;
    // Starting at 1 puts no line on the origin, where the page border is drawn; with step 10 and
    // limit 210 the lines are at 10 through 200, and 210 is left out.
    for (long i = 1; i * step < limit; ++i) {
        // Dividing by zoom turns millimetres into pixels, zoom being millimetres per pixel as the
        // rulers' ppm = 1 / zoom shows.
        int px = origin + ToPixels(i * step / zoom);
        if (px == last) {
            // Lines closer than a pixel: jump to the first line that lands on the next pixel.
            double next = std::ceil((px + 1 - origin - 0.5) * zoom / step);
            // Set one below next because the loop's ++i follows; next > i means the index never
            // goes back, so the loop always ends.
            if (next > i && next < kMaxLines) i = static_cast<long>(next) - 1;
            continue;
        }
        last = px;
        draw(px);
    }
}

// The grid lines across the page as the figures of one path: the dotted pen starts its dots
// again at each figure, so every line is dotted from its own start, as if drawn alone.
QPainterPath GridPath(const SPaintRequest& r) {
    const Rect& pg = r.page;
    QPainterPath path;
    // Vertical lines across the canvas width, drawn from the page's top edge to its bottom edge.
    ForEachGridLine(r.gridStep, r.canvasW, r.zoom, pg.X, [&](int x) {
        path.moveTo(x, pg.Y);
        path.lineTo(x, pg.Y + pg.Height);
    });
    // Horizontal lines across the canvas height, drawn from the page's left edge to its right
    // edge.
    ForEachGridLine(r.gridStep, r.canvasH, r.zoom, pg.Y, [&](int y) {
        path.moveTo(pg.X, y);
        path.lineTo(pg.X + pg.Width, y);
    });
    return path;
}

void PaintPage(QPainter& p, const SPaintRequest& r) {
    const Rect& pg = r.page;
    FillArea(p, pg.X, pg.Y, pg.Width, pg.Height, kPageColor);
    if (r.showGrid) {
        // Dotted, as the GridPath figures need, and without a brush so the path's figures are not
        // filled.
        p.setPen(QPen(ToQColor(kGridColor), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawPath(GridPath(r));
    }
    p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    QPoint border[] = {{pg.X, pg.Y},
                       {pg.X + pg.Width, pg.Y},
                       {pg.X + pg.Width, pg.Y + pg.Height},
                       {pg.X, pg.Y + pg.Height},
                       {pg.X, pg.Y}};
    // Five points close the border, because drawPolyline does not join the last point back to the
    // first.
    p.drawPolyline(border, 5);
    // The origin marker sits centred on the page's top-right corner when originRight is set,
    // otherwise on its top-left corner.
    int mx = r.originRight ? pg.X + pg.Width - kMarkerSize / 2 : pg.X - kMarkerSize / 2;
    int my = pg.Y - kMarkerSize / 2;
    FillArea(p, mx, my, kMarkerSize, kMarkerSize, kMarkerFrameColor);
    FillArea(p, mx + 1, my + 1, kMarkerSize - 2, kMarkerSize - 2, kOriginMarkerColor);
    // Six one-pixel shadow bands below and right of the page, each offset one more pixel
    // diagonally, grey running from black (k = 0) to 175 (k = 5) in steps of 35.
    for (int k = 0; k <= 5; ++k) {
        int g = 35 * k;
        COLORREF c = RGB(g, g, g);
        // The bottom band is one pixel wider than the page so that it meets the right band at the
        // corner.
        FillArea(p, pg.X + 1 + k, pg.Y + pg.Height + 1 + k, pg.Width + 1, 1, c);
        FillArea(p, pg.X + pg.Width + 1 + k, pg.Y + 1 + k, 1, pg.Height, c);
    }
}

void PaintGuideLines(QPainter& p, const SPaintRequest& r) {
    // The guide positions are divided by zoom, so a zero or negative zoom draws no guides.
    if (!r.attachLine || !r.guides || !(r.zoom > 0.0)) return;
    QPen pen(QColor::fromRgba(kGuideLineArgb), 1, Qt::DashLine);
    p.setPen(pen);
    for (const auto& g : *r.guides) {
        if (IsVerticalLine(*g)) {
            int x = r.page.X + ToPixels(g->pos / r.zoom);
            // Guides cross the whole client area; PaintBack paints the rulers after them, so the
            // rulers cover the guides' ends.
            p.drawLine(x, 0, x, r.clientH);
        } else {
            int y = r.page.Y + ToPixels(g->pos / r.zoom);
            p.drawLine(0, y, r.clientW, y);
        }
    }
}

QFont RulerFont(int pixels) {
    QFont f(kRulerFont);
    f.setPixelSize(pixels);
    return f;
}

void PaintRulers(QPainter& p, const SPaintRequest& r) {
    int w = r.clientW, h = r.clientH;
    // Pixels per millimetre: a zoom of 0.5 mm per pixel gives 2.
    double ppm = 1.0 / r.zoom;
    double step = RulerStepForUnit(r.canvasW, r.zoom, r.rulerUnit);
    // The step in the ruler's own unit, which RulerLabel uses to format the labels.
    double stepInUnit = ConvertRulerLength(r.rulerUnit, step);
    QColor text = ToQColor(kRulerTextColor);

    // Along the top.
    FillArea(p, kRulerWidth, 0, w, kRulerHeight, kRulerColor);
    p.setFont(RulerFont(12));
    for (const SRulerTick& t : RulerTicks(r.page.X, 0, w, step, ppm, r.rulerUnit)) {
        // Ticks stand on the strip's bottom edge and grow upward by their length.
        p.fillRect(t.pos, kRulerHeight - t.length, 1, t.length, Qt::black);
        if (!t.labelled) continue;
        p.setPen(text);
        QString label = QString::fromStdString(RulerLabel(t.value, stepInUnit));
        // An 80-pixel box centred on the tick, so labels up to that width stay centred.
        p.drawText(QRect(t.pos - 40, -1, 80, 14), Qt::AlignHCenter | Qt::AlignTop, label);
    }
    // A one-pixel line along the strip's lower edge separates the ruler from the picture.
    FillArea(p, kRulerWidth, kRulerHeight - 1, w, 1, kRulerTextColor);

    // Along the left, labels turned to read upwards.
    FillArea(p, 0, kRulerHeight, kRulerWidth, h, kRulerColor);
    p.setFont(RulerFont(10));
    for (const SRulerTick& t : RulerTicks(r.page.Y, 0, h, step, ppm, r.rulerUnit)) {
        p.fillRect(kRulerWidth - t.length, t.pos, t.length, 1, Qt::black);
        if (!t.labelled) continue;
        p.setPen(text);
        p.save();
        // After moving to x = 2 at the tick and turning -90°, the box's x axis runs upward, so the
        // label is centred on the tick and reads bottom to top.
        p.translate(2, t.pos);
        p.rotate(-90);
        QString label = QString::fromStdString(RulerLabel(t.value, stepInUnit));
        p.drawText(QRect(-40, 0, 80, 12), Qt::AlignHCenter | Qt::AlignTop, label);
        p.restore();
    }
    FillArea(p, kRulerWidth - 1, kRulerHeight, 1, h, kRulerTextColor);

    // The corner with the unit.
    FillArea(p, 0, 0, kRulerWidth, kRulerHeight, kRulerColor);
    // "inch" is wider than the corner in many fonts at 12 pixels: a smaller size keeps the name
    // inside the box instead of running over the rulers.
    const QString unit = QString::fromLatin1(RulerUnitName(r.rulerUnit));
    QFont font = RulerFont(12);
    // Shrinks from 11 down to 7 pixels while the name is wider than the corner minus two; at 7 it
    // stops even if the name still does not fit, and the clip below cuts off the rest.
    for (int px = 11; px >= 7 && QFontMetrics(font).horizontalAdvance(unit) > kRulerWidth - 2; --px)
        font.setPixelSize(px);
    p.save();
    // IntersectClip keeps any clip PaintBack set for a partial repaint.
    p.setClipRect(QRect(0, 0, kRulerWidth, kRulerHeight), Qt::IntersectClip);  // within what is repainted
    p.setFont(font);
    p.setPen(text);
    p.drawText(QRect(0, 0, kRulerWidth, kRulerHeight), Qt::AlignCenter, unit);
    p.restore();
}

}  // namespace

QColor ToQColor(COLORREF c) {
    // The COLORREF's red, green and blue channels, with full alpha.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void QtDrawTarget::RectOutline(int x, int y, int w, int h, COLORREF colour) {
    p_->save();
    // Without antialiasing the one-pixel outline lands on whole pixels; Qt strokes it (w + 1) by
    // (h + 1) pixels.
    p_->setRenderHint(QPainter::Antialiasing, false);
    p_->setPen(QPen(ToQColor(colour), 1));
    p_->setBrush(Qt::NoBrush);
    p_->drawRect(x, y, w, h);
    p_->restore();
}

void QtDrawTarget::EllipseOutline(int x, int y, int w, int h) {
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, true);
    // The outline is always black, whatever colour the caller uses.
    p_->setPen(QPen(Qt::black, 1));
    p_->setBrush(Qt::NoBrush);
    p_->drawEllipse(x, y, w, h);
    p_->restore();
}

void QtDrawTarget::FillEllipse(int x, int y, int w, int h, COLORREF colour) {
    const Rect box(x, y, w, h);
    FillEllipses(&box, 1, colour);
}

// The painter is set up once for the lot (each FillEllipse sets up the same state for its own).
void QtDrawTarget::FillEllipses(const Rect* boxes, int count, COLORREF colour) {
    if (count <= 0) return;
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, true);
    p_->setPen(Qt::NoPen);
    p_->setBrush(ToQColor(colour));
    for (int i = 0; i < count; ++i) p_->drawEllipse(boxes[i].X, boxes[i].Y, boxes[i].Width, boxes[i].Height);
    p_->restore();
}

void QtDrawTarget::DashedLine(int x1, int y1, int x2, int y2, COLORREF colour) {
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, true);
    p_->setPen(QPen(ToQColor(colour), 1, Qt::DashLine));
    p_->drawLine(x1, y1, x2, y2);
    p_->restore();
}

void QtDrawTarget::Text(const std::string& text, int size, bool bold, bool centred, int angle, bool vertical,
                        const RECT& rc, COLORREF colour) {
    p_->save();
    // Texts go through save/restore because the font, pen and rotation must not outlast the call.
    QFont f(kUiFont);
    // At least 1 pixel, so a size of 0 or below still gives a valid font.
    f.setPixelSize(std::max(1, size));
    f.setBold(bold);
    p_->setFont(f);
    p_->setPen(ToQColor(colour));
    // The box is moved 2 pixels down from rc's top and loses those 2 pixels of height.
    QRectF layout(rc.left, rc.top + 2, rc.right - rc.left, rc.bottom - rc.top - 2);
    // Only a positive angle turns the text, and it turns about the box's centre.
    if (angle > 0) {
        QPointF c = layout.center();
        p_->translate(c);
        p_->rotate(angle);
        p_->translate(-c);
    }
    QString s = QString::fromUtf8(text.c_str());
    if (vertical) {
        // Characters stacked top to bottom.
        QString stacked;
        // "AB" becomes "A\nB": one character per line.
        for (int i = 0; i < s.size(); ++i) {
            if (i) stacked += '\n';
            stacked += s[i];
        }
        s = stacked;
    }
    // TextDontClip lets a text longer than the box show past its edges.
    int flags = Qt::AlignVCenter | (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::TextDontClip;
    p_->drawText(layout, flags, s);
    p_->restore();
}

// The pictures are opaque: inverting the colour bits of a premultiplied pixel of full alpha
// gives the inverted colour.
void QtDrawTarget::InvertPixel(int x, int y) {
    // Works only when the painter draws on a QImage; points outside the image change nothing.
    auto* img = dynamic_cast<QImage*>(p_->device());
    if (!img || x < 0 || y < 0 || x >= img->width() || y >= img->height()) return;
    // Inversions stay inside the painter's clip, such as the clip ClipRulers sets.
    if (p_->hasClipping() && !p_->clipRegion().contains(QPoint(x, y))) return;
    auto* row = reinterpret_cast<QRgb*>(img->scanLine(y));
    // 0xFF102030 becomes 0xFFEFDFCF, with alpha kept.
    row[x] = (row[x] & 0xFF000000u) | (~row[x] & 0x00FFFFFFu);
}

// Bresenham, repeated side by side for the width; every pixel inverted once.
void QtDrawTarget::InvertLine(int x1, int y1, int x2, int y2, int width) {
    // A mostly horizontal line is thickened by copies moved vertically, and a steep line by copies
    // moved sideways.
    bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    for (int k = 0; k < std::max(1, width); ++k) {
        // Centres the copies: width 3 gives offsets -1, 0 and 1, width 4 gives -1 to 2, and width
        // 0 one copy at 0.
        int off = k - (width - 1) / 2;
        int ax = x1, ay = y1, bx = x2, by = y2;
        if (steep) {
            ax += off;
            bx += off;
        } else {
            ay += off;
            by += off;
        }
        int dx = std::abs(bx - ax), sx = ax < bx ? 1 : -1;
        int dy = -std::abs(by - ay), sy = ay < by ? 1 : -1;
        // Integer Bresenham for every octant, with dy held negative; the walk ends exactly at (bx,
        // by).
        int err = dx + dy;
        for (;;) {
            InvertPixel(ax, ay);
            if (ax == bx && ay == by) break;
            // Both tests can pass in one step, which moves the point diagonally.
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                ax += sx;
            }
            if (e2 <= dx) {
                err += dx;
                ay += sy;
            }
        }
    }
}

void QtDrawTarget::FillRect(int x, int y, int w, int h, COLORREF colour) {
    if (w > 0 && h > 0) p_->fillRect(x, y, w, h, ToQColor(colour));
}

void QtDrawTarget::FocusRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    // Inclusive right and bottom pixels.
    int r = x + w - 1, b = y + h - 1;
    for (int i = x; i <= r; i += 2) {
        InvertPixel(i, y);
        // For a one-row rectangle b equals y; inverting the row a second time would undo it.
        if (b != y) InvertPixel(i, b);
    }
    // Starts two below the top and stops above the bottom, so the corners already inverted are not
    // inverted again; the step of 2 keeps the dotted pattern.
    for (int j = y + 2; j < b; j += 2) {
        InvertPixel(x, j);
        if (r != x) InvertPixel(r, j);
    }
}

namespace {

// A filled arrow head at tip, pointing along from -> tip.
void ArrowHead(QPainter& p, QPointF from, QPointF tip, const QColor& colour, qreal width) {
    QPointF d = tip - from;
    qreal len = std::hypot(d.x(), d.y());
    constexpr qreal kNoLengthPx = 1e-6;
    // A segment shorter than this has no direction to point along.
    if (len < kNoLengthPx) return;
    d /= len;
    QPointF n(-d.y(), d.x());
    // With pen width 2 the head reaches 6 pixels back from the tip and spreads 3 pixels to each
    // side.
    qreal size = 4.0 + width;
    QPointF base = tip - d * size;
    QPolygonF head({tip, base + n * (size / 2), base - n * (size / 2)});
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

}  // namespace

void QtDrawTarget::StrokePath(const GraphicsPath& path, uint32_t argb, float width, bool dashed,
                              bool arrows) {
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, true);
    QColor colour = QColor::fromRgba(argb);
    p_->setPen(QPen(colour, width, dashed ? Qt::DashLine : Qt::SolidLine));
    p_->setBrush(Qt::NoBrush);
    QPainterPath qp = vl::ToQPainterPath(path);
    p_->drawPath(qp);
    if (arrows) {
        // Curves come as flattened polygons, so each end's direction comes from its nearest
        // neighbouring point.
        for (const QPolygonF& poly : qp.toSubpathPolygons()) {
            if (poly.size() < 2) continue;
            // Both ends of every subpath get a head, the first pointing back past its start.
            ArrowHead(*p_, poly[1], poly[0], colour, width);
            ArrowHead(*p_, poly[poly.size() - 2], poly[poly.size() - 1], colour, width);
        }
    }
    p_->restore();
}

void QtDrawTarget::FillPath(const GraphicsPath& path, uint32_t argb) {
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, true);
    p_->fillPath(vl::ToQPainterPath(path), QColor::fromRgba(argb));
    p_->restore();
}

bool QtDrawTarget::ReadPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
    auto* img = dynamic_cast<QImage*>(p_->device());
    // Only an image in the back-buffer format is read, as width × 4 bytes per row.
    if (!img || img->format() != kBackBufferFormat || img->isNull()) return false;
    width = img->width();
    height = img->height();
    const size_t row = static_cast<size_t>(width);
    pixels.resize(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        memcpy(pixels.data() + row * static_cast<size_t>(y), img->constScanLine(y), row * 4);
    return true;
}

bool QtDrawTarget::WritePixels(const std::vector<uint32_t>& pixels, int width, int height) {
    auto* img = dynamic_cast<QImage*>(p_->device());
    // The size must match exactly; on any mismatch the image is left untouched and false is
    // returned.
    if (!img || img->format() != kBackBufferFormat || img->width() != width || img->height() != height ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    const size_t row = static_cast<size_t>(width);
    for (int y = 0; y < height; ++y)
        memcpy(img->scanLine(y), pixels.data() + row * static_cast<size_t>(y), row * 4);
    return true;
}

bool QtCanvasPainter::PaintBack(const SPaintRequest& r, QImage& back) {
    QPainter p(&back);
    // An area of positive size limits the painting to it; an empty area paints the whole client.
    const bool part = r.area.Width > 0 && r.area.Height > 0;
    if (part) p.setClipRect(QRect(r.area.X, r.area.Y, r.area.Width, r.area.Height));
    // The desk around the page (the page is filled with its own colour).
    QRegion desk(0, 0, r.clientW, r.clientH);
    if (r.page.Width > 0 && r.page.Height > 0)
        desk -= QRegion(r.page.X, r.page.Y, r.page.Width, r.page.Height);
    const QColor deskColour = ToQColor(kDeskColor);
    // The desk is the client minus the page, filled band by band so the page is not painted twice.
    for (const QRect& band : desk) p.fillRect(band, deskColour);
    PaintPage(p, r);
    PaintGuideLines(p, r);
    PaintShapes(p, r);
    // The rulers come last so that they cover the page, guides and shapes under them.
    if (r.showRuler) PaintRulers(p, r);
    // False when the stop flag was raised; whatever was drawn before that stays in the image.
    return !(r.stop && r.stop->load(std::memory_order_relaxed));
}

void QtCanvasPainter::PaintShapes(QPainter& p, const SPaintRequest& r) {
    // drawShapesUntil takes precedence and also gets the stop flag.
    if (!r.drawShapes && !r.drawShapesUntil) return;
    const bool part = r.area.Width > 0 && r.area.Height > 0;
    SDrawContext ctx = r.context;
    ctx.pDC = &p;
    ctx.pGraphics = nullptr;
    ctx.nOriginX = r.page.X;
    ctx.nOriginY = r.page.Y;
    ctx.dScale = r.zoom;
    // InkPanel skips the shapes outside the area.
    ctx.nLeft = part ? r.area.X : 0;
    ctx.nTop = part ? r.area.Y : 0;
    ctx.nWidth = part ? r.area.Width : r.clientW;
    ctx.nHeight = part ? r.area.Height : r.clientH;
    // save/restore keeps the callbacks' painter state away from the rulers drawn next.
    p.save();
    if (r.drawShapesUntil)
        r.drawShapesUntil(&ctx, r.stop);
    else
        r.drawShapes(&ctx);
    p.restore();
}

namespace {

// The overlays never paint over the rulers.
void ClipRulers(QPainter& p, int w, int h) {
    QRegion clip(0, 0, w, h);
    // Removes the left strip below the corner and the top strip right of it; the corner square
    // itself stays inside the clip.
    clip -= QRegion(0, kRulerHeight, kRulerWidth, h);
    clip -= QRegion(kRulerWidth, 0, w, kRulerHeight);
    p.setClipRegion(clip);
}

// The overlays of a repaint drawn over the back buffer's picture in frame.
void DrawFrameOverlays(const SPaintRequest& r, QImage& frame) {
    QPainter p(&frame);
    if (r.showRuler) ClipRulers(p, r.clientW, r.clientH);
    QtDrawTarget target(&p);
    SMemDC mem{&target, r.clientW, r.clientH};
    if (r.drawOverlay) r.drawOverlay(&mem);
    if (r.drawSelection) r.drawSelection(&mem);
    // The document marker is drawn unclipped, so it shows even over the rulers.
    p.setClipping(false);
    if (r.documentMarker) {
        int x = r.markerX - kMarkerSize / 2, y = r.markerY - kMarkerSize / 2;
        FillArea(p, x, y, kMarkerSize, kMarkerSize, kMarkerFrameColor);
        FillArea(p, x + 1, y + 1, kMarkerSize - 2, kMarkerSize - 2, kDocumentMarkerColor);
    }
}

// The feedback of an overlay refresh drawn over the back buffer's picture in frame.
void DrawFeedback(QImage& frame, int showRuler, const std::function<void(SMemDC*)>& feedback) {
    QPainter p(&frame);
    if (showRuler) ClipRulers(p, frame.width(), frame.height());
    QtDrawTarget target(&p);
    SMemDC mem{&target, frame.width(), frame.height()};
    if (feedback) feedback(&mem);
}

void PresentFrame(const QImage& frame, ICanvasView* view) {
    view->Present(reinterpret_cast<const uint32_t*>(frame.constBits()), frame.width(), frame.height(),
                  static_cast<int>(frame.bytesPerLine()));
}

}  // namespace

QImage QtCanvasPainter::PaintFrame(const SPaintRequest& r, const QImage& back) {
    // PaintFrame draws on a copy, so the back buffer keeps no overlays.
    QImage frame = back.copy();
    DrawFrameOverlays(r, frame);
    return frame;
}

// The frame is copied into the same memory every time (a fresh picture of a full screen each
// repaint costs more than the copy: the system hands it over page by page).
QImage& QtCanvasPainter::FrameOf(const SBackBuffer& back) {
    // frame_ is allocated again only when the size changes; the returned reference is overwritten
    // by the next Paint, PaintMoved or PaintOverlay.
    if (frame_.width() != back.width || frame_.height() != back.height)
        frame_ = QImage(back.width, back.height, kBackBufferFormat);
    const size_t row = static_cast<size_t>(back.width) * 4;
    for (int y = 0; y < back.height; ++y)
        memcpy(frame_.scanLine(y), back.pixels.data() + static_cast<size_t>(y) * back.width, row);
    return frame_;
}

void QtCanvasPainter::Paint(const SPaintRequest& r, SBackBuffer& back, ICanvasView* view) {
    // Texts need Qt's font database, which exists only with a GUI application (the program has
    // one; a headless host of the component gets no pictures).
    if (r.clientW <= 0 || r.clientH <= 0 || !QGuiApplication::instance()) return;
    // A part is painted only over a back buffer of the same size.
    const bool keep = back.width == r.clientW && back.height == r.clientH && !back.pixels.empty();
    back.Resize(r.clientW, r.clientH);
    // The image wraps back.pixels without copying them, so PaintBack writes straight into the back
    // buffer.
    QImage img(reinterpret_cast<uchar*>(back.pixels.data()), back.width, back.height, back.width * 4,
               kBackBufferFormat);
    if (keep) {
        PaintBack(r, img);
    } else {
        SPaintRequest whole = r;
        whole.area = Rect();
        PaintBack(whole, img);
    }
    // Without a view only the back buffer is brought up to date.
    if (!view) return;
    QImage& frame = FrameOf(back);
    DrawFrameOverlays(r, frame);
    PresentFrame(frame, view);
}

bool QtCanvasPainter::PaintContent(const SPaintRequest& r, SBackBuffer& out) {
    if (r.clientW <= 0 || r.clientH <= 0) return false;
    out.Resize(r.clientW, r.clientH);
    // Cleared to zero, so only the shapes' pixels carry content when PaintMoved draws this layer
    // over a bare page.
    std::fill(out.pixels.begin(), out.pixels.end(), 0u);
    QImage img(reinterpret_cast<uchar*>(out.pixels.data()), out.width, out.height, out.width * 4,
               kBackBufferFormat);
    SPaintRequest whole = r;
    whole.area = Rect();
    QPainter p(&img);
    PaintShapes(p, whole);
    return !(r.stop && r.stop->load(std::memory_order_relaxed));
}

void QtCanvasPainter::PaintMoved(const SPaintRequest& r, SBackBuffer& back, const SBackBuffer& layer,
                                 const ::Rect& fromPage, double fromZoom, int shiftX, int shiftY,
                                 ICanvasView* view) {
    if (r.clientW <= 0 || r.clientH <= 0 || !QGuiApplication::instance()) return;
    back.Resize(r.clientW, r.clientH);
    QImage img(reinterpret_cast<uchar*>(back.pixels.data()), back.width, back.height, back.width * 4,
               kBackBufferFormat);
    // The bare page, grid and guides; the shapes come from the layer, and the rulers are drawn on
    // top of it afterwards.
    SPaintRequest bare = r;
    bare.area = Rect();
    bare.drawShapes = nullptr;
    bare.drawShapesUntil = nullptr;
    bare.showRuler = 0;
    PaintBack(bare, img);
    QPainter p(&img);
    if (!layer.pixels.empty() && fromZoom > 0.0 && r.zoom > 0.0) {
        // The shapes moved and scaled with their page to where it lies now.
        const QImage shapes(reinterpret_cast<const uchar*>(layer.pixels.data()), layer.width, layer.height,
                            layer.width * 4, kBackBufferFormat);
        // Zoom is millimetres per pixel: a layer painted at zoom 2 and shown at zoom 1 is scaled
        // by 2.
        const double k = fromZoom / r.zoom;
        p.save();
        p.translate(r.page.X + shiftX, r.page.Y + shiftY);
        p.scale(k, k);
        // A layer pixel at fromPage.X + 50 lands at page.X + shiftX + 50k.
        p.translate(-fromPage.X, -fromPage.Y);
        p.drawImage(QPointF(0, 0), shapes);
        p.restore();
    }
    if (r.showRuler) PaintRulers(p, r);
    // The painter is ended before FrameOf copies the back buffer's pixels.
    p.end();
    if (!view) return;
    QImage& frame = FrameOf(back);
    DrawFrameOverlays(r, frame);
    PresentFrame(frame, view);
}

QImage QtCanvasPainter::OverlayFrame(const SBackBuffer& back, int showRuler,
                                     const std::function<void(SMemDC*)>& feedback) {
    if (back.width <= 0 || back.height <= 0) return QImage();
    // The copy leaves the back buffer clean for the next feedback.
    QImage frame = QImage(reinterpret_cast<const uchar*>(back.pixels.data()), back.width, back.height,
                          back.width * 4, kBackBufferFormat)
                       .copy();
    DrawFeedback(frame, showRuler, feedback);
    return frame;
}

void QtCanvasPainter::PaintOverlay(const SBackBuffer& back, int showRuler,
                                   const std::function<void(SMemDC*)>& feedback, ICanvasView* view) {
    if (!view || !QGuiApplication::instance() || back.width <= 0 || back.height <= 0) return;
    QImage& frame = FrameOf(back);
    DrawFeedback(frame, showRuler, feedback);
    PresentFrame(frame, view);
}

int QtCanvasPainter::RenderListToBitmap(CInkPanelApi* ink, CShapeList* flat, const std::string& path,
                                        COLORREF background, int width, int height) {
    if (width <= 0 || height <= 0 || !QGuiApplication::instance()) return 0;
    QImage img(width, height, kBackBufferFormat);
    img.fill(ToQColor(background));
    if (ink && flat && flat->GetCount() > 0) {
        // Fitted from the rectangle of the list's first entry; when place.ok is false the file
        // shows the background alone.
        SThumbnailPlacement place = PlaceThumbnail(flat->GetRect(0), width, height);
        if (place.ok) {
            QPainter p(&img);
            SDrawContext ctx{};
            ctx.pDC = &p;
            ctx.nOriginX = place.originX;
            ctx.nOriginY = place.originY;
            ctx.dScale = place.scale;
            ctx.nWidth = width;
            ctx.nHeight = height;
            ctx.bPlain = 1;
            ink->DrawShapeList(flat, &ctx);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    // A path without a suffix is saved as BMP.
    if (suffix.isEmpty()) suffix = "bmp";
    // Converted to RGB32 before encoding; a suffix that names no format Qt can write makes save
    // fail, and the result is 0.
    if (!img.convertToFormat(QImage::Format_RGB32).save(&buffer, suffix.toLatin1().constData())) return 0;
    // 1 when the encoded bytes were written to the file, 0 otherwise.
    return vl::WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))
               ? 1
               : 0;
}

QtCanvasPainter& QtPainterInstance() {
    // Built on the first call and shared by every view, so all views share its frame_ as well.
    static QtCanvasPainter painter;
    return painter;
}

}  // namespace canvas
