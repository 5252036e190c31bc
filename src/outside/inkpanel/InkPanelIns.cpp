#include "InkPanelIns.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/image/Image.h"

namespace {

constexpr COLORREF kPathMarkColor = 0x00A000;  // start marks and order numbers (green)
constexpr double kArrowPixels = 7.0;

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPointF ToView(const SDrawContext* ctx, const PointF& p) {
    return QPointF(ctx->nOriginX + p.X / ctx->dScale, ctx->nOriginY + p.Y / ctx->dScale);
}

bool IsHidden(const SDrawContext* ctx, COLORREF colour) {
    if (!ctx->pLayers) return false;
    SLayerParam* layer = ctx->pLayers->FindByColor(colour);
    return layer && layer->OUTPUT == 0;
}

// A picture's rows as QRgb values for drawing: RGB32 when every pixel is opaque, else
// premultiplied ARGB32; either draws as the plain ARGB32 picture would.
class CRows {
public:
    explicit CRows(const vl::Image& src) : src_(src) {
        for (const vl::ImageColor& c : src.GetPalette()) table_.push_back(qRgba(c.r, c.g, c.b, c.a));
        if (src.GetBpp() == 32) {
            for (int y = 0; y < src.GetHeight() && opaque_; ++y) {
                const uint8_t* s = src.GetBits(y);
                for (int x = 0; x < src.GetWidth(); ++x) opaque_ &= s[4 * x + 3] == 255;
            }
        } else if (src.GetBpp() <= 8) {
            for (QRgb c : table_) opaque_ &= qAlpha(c) == 255;
        }
        // A palette shorter than the depth: the missing entries are black.
        table_.resize(size_t(1) << std::min(src.GetBpp(), 8), qRgb(0, 0, 0));
    }
    QImage::Format Format() const {
        return opaque_ ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    }
    // Row y into out (GetWidth values).
    void Fetch(int y, QRgb* out) const {
        const int w = src_.GetWidth();
        const uint8_t* s = src_.GetBits(y);
        switch (src_.GetBpp()) {
            case 32:
                for (int x = 0; x < w; ++x, s += 4) out[x] = qRgba(s[2], s[1], s[0], s[3]);
                break;
            case 24:
                for (int x = 0; x < w; ++x, s += 3) out[x] = qRgb(s[2], s[1], s[0]);
                break;
            default:
                for (int x = 0; x < w; ++x) out[x] = table_[src_.GetPixelIndex(x, y)];
                break;
        }
        if (!opaque_)
            for (int x = 0; x < w; ++x) out[x] = qPremultiply(out[x]);
    }

private:
    const vl::Image& src_;
    std::vector<QRgb> table_;
    bool opaque_ = true;
};

// The picture as a QImage of its own (a deep copy).
QImage ToQImage(const vl::Image& src) {
    const CRows rows(src);
    QImage out(src.GetWidth(), src.GetHeight(), rows.Format());
    if (out.isNull()) return out;
    for (int y = 0; y < src.GetHeight(); ++y) rows.Fetch(y, reinterpret_cast<QRgb*>(out.scanLine(y)));
    return out;
}

// The mean of four pixels (two for the last odd column), channel by channel.
inline void Mean4(const uchar* a, const uchar* b, int pairs, bool odd, uchar* d) {
    for (int x = 0; x < pairs; ++x, a += 8, b += 8, d += 4)
        for (int c = 0; c < 4; ++c) d[c] = static_cast<uchar>((a[c] + a[c + 4] + b[c] + b[c + 4] + 2) >> 2);
    if (odd)
        for (int c = 0; c < 4; ++c) d[c] = static_cast<uchar>((a[c] + b[c] + 1) >> 1);
}

// The picture at half its size (rounded up) straight from its rows, without the full-size copy.
QImage HalvedQImage(const vl::Image& src) {
    const CRows rows(src);
    const int w = src.GetWidth(), h = src.GetHeight();
    QImage out((w + 1) / 2, (h + 1) / 2, rows.Format());
    if (out.isNull()) return out;
    std::vector<QRgb> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
    for (int y = 0; y < out.height(); ++y) {
        rows.Fetch(2 * y, a.data());
        rows.Fetch(std::min(2 * y + 1, h - 1), b.data());
        Mean4(reinterpret_cast<const uchar*>(a.data()), reinterpret_cast<const uchar*>(b.data()), w / 2,
              w & 1, out.scanLine(y));
    }
    return out;
}

// The picture at half its size (rounded up), each pixel the mean of the (up to four) pixels it
// covers; RGB32 or premultiplied ARGB32 in and out.
QImage Halve(const QImage& src) {
    const int w = src.width(), h = src.height();
    QImage out((w + 1) / 2, (h + 1) / 2, src.format());
    if (out.isNull()) return out;
    for (int y = 0; y < out.height(); ++y)
        Mean4(src.constScanLine(2 * y), src.constScanLine(std::min(2 * y + 1, h - 1)), w / 2, w & 1,
              out.scanLine(y));
    return out;
}

// How many times the picture is halved for drawing at scale (device pixels per picture pixel):
// as often as it stays at least the size it takes on the device.
int ReductionLevel(int w, int h, double scale) {
    int level = 0;
    while (level < 30 && scale * static_cast<double>(int64_t(2) << level) <= 1.0 && (w >> (level + 1)) > 0 &&
           (h >> (level + 1)) > 0)
        ++level;
    return level;
}

// The order number and an arrow along the first segment of the outline.
void DrawPathMarks(QPainter& p, const SDrawContext* ctx, const GraphicsPath* path, int order) {
    int n = path->GetPointCount();
    if (n < 2) return;
    QPointF a = ToView(ctx, path->Points()[0]);
    QPointF b = a;
    for (int i = 1; i < n && b == a; ++i) b = ToView(ctx, path->Points()[i]);
    QColor mark = ToQColor(kPathMarkColor);
    p.setPen(QPen(mark, 1));
    p.setBrush(mark);
    p.drawEllipse(a, 2.5, 2.5);
    double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::hypot(dx, dy);
    if (len > 0) {
        dx /= len;
        dy /= len;
        QPointF tip = a + QPointF(dx, dy) * std::min(len, kArrowPixels * 2);
        QPointF back = tip - QPointF(dx, dy) * kArrowPixels;
        QPointF side(-dy * kArrowPixels / 2, dx * kArrowPixels / 2);
        QPolygonF arrow;
        arrow << tip << back + side << back - side;
        p.drawPolygon(arrow);
    }
    if (order > 0) p.drawText(a + QPointF(4, -4), QString::number(order));
    p.setBrush(Qt::NoBrush);
}

}  // namespace

// ---- view paths ----

namespace {

RectF PointBox(const GraphicsPath& path) {
    const int n = path.GetPointCount();
    if (n == 0) return RectF();
    const PointF* pts = path.Points();
    float x0 = pts[0].X, x1 = x0, y0 = pts[0].Y, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].X);
        x1 = std::max(x1, pts[i].X);
        y0 = std::min(y0, pts[i].Y);
        y1 = std::max(y1, pts[i].Y);
    }
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

// The length (mm) of the outline's figures, all closed; -2 when a figure is open.
double DotLength(const GraphicsPath& path) {
    const PointF* pts = path.Points();
    double length = 0.0;
    for (const GraphicsPath::Figure& f : path.GetFigures()) {
        if (!f.closed) return -2.0;
        length += std::hypot(pts[f.first].X - pts[f.last].X, pts[f.first].Y - pts[f.last].Y);
        for (int i = f.first + 1; i <= f.last; ++i)
            length += std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y);
    }
    return length;
}

// The ink a one-pixel pen leaves for an outline within half a pixel, in pixels (k: pixels per
// mm): a closed figure some 0.72 of its length (its segments overlap), an open one a whole pixel
// (its ends are capped). The dot drawn instead has that much, up to a whole pixel.
double DotInk(double dotLength, double k) {
    return dotLength < 0 ? 1.0 : std::min(1.0, 0.72 * dotLength * k);
}

RectF Union(const RectF& a, const RectF& b) {
    float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    float x1 = std::max(a.X + a.Width, b.X + b.Width), y1 = std::max(a.Y + a.Height, b.Y + b.Height);
    return RectF(x0, y0, x1 - x0, y1 - y0);
}

constexpr double kMerge2 = CInkPanelIns::kMergePixels * CInkPanelIns::kMergePixels;

// An outline's point (mm) in view pixels at k pixels per mm: the one expression for a band's
// points, made or drawn.
inline QPointF ViewPoint(const PointF& p, double k) {
    return QPointF(p.X * k, p.Y * k);
}

double Dist2(const QPointF& a, const QPointF& b) {
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// A view path's elements before curves are flattened: ops m(ove), l(ine), c(ubic, three points),
// z (close), and their points in order.
struct SElements {
    std::vector<char> ops;
    std::vector<QPointF> points;
    int closes = 0;
    void Clear() {
        ops.clear();
        points.clear();
        closes = 0;
    }
    void moveTo(const QPointF& p) {
        ops.push_back('m');
        points.push_back(p);
    }
    void lineTo(const QPointF& p) {
        ops.push_back('l');
        points.push_back(p);
    }
    void cubicTo(const QPointF& a, const QPointF& b, const QPointF& c) {
        ops.push_back('c');
        points.push_back(a);
        points.push_back(b);
        points.push_back(c);
    }
    void closeSubpath() {
        ops.push_back('z');
        ++closes;
    }
};

// Each figure starts where it starts; a following point (a curve by its end and control points)
// within the merge distance of the last point kept is held back, and a later point kept replaces
// it, so no kept point moves and no dropped point lies farther than the merge distance from the
// outline drawn. An open figure still ends at its true end; a figure that merged into its start
// keeps a segment of its own so that it still shows as a dot. A point after a closed figure that
// does not start one runs on from that figure's start. k: pixels per mm.
template <class Out>
void MergedElements(const GraphicsPath& path, double k, double merge2, Out& out) {
    const PointF* pts = path.Points();
    const BYTE* types = path.Types();
    const int n = path.GetPointCount();
    auto at = [&](int i) { return ViewPoint(pts[i], k); };
    QPointF start, kept, held;
    bool holding = false, drawn = false, open = false;
    for (int i = 0; i < n; ++i) {
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        int last = i;
        if (kind == PathPointTypeStart || i == 0) {
            start = kept = at(i);
            out.moveTo(kept);
            open = true;
        } else {
            if (!open) {
                kept = start;
                out.moveTo(kept);
                open = true;
            }
            if (kind == PathPointTypeBezier && i + 2 < n) {
                last = i + 2;
                const QPointF c1 = at(i), c2 = at(i + 1), end = at(i + 2);
                const double far = std::max({Dist2(c1, kept), Dist2(c2, kept), Dist2(end, kept)});
                if (far < merge2) {
                    held = end;
                    holding = true;
                } else {
                    if (far < 1.0)
                        out.lineTo(end);  // a curve within a pixel of its start: its chord
                    else
                        out.cubicTo(c1, c2, end);
                    kept = end;
                    holding = false;
                    drawn = true;
                }
            } else {
                const QPointF q = at(i);
                if (Dist2(q, kept) < merge2) {
                    held = q;
                    holding = true;
                } else {
                    out.lineTo(q);
                    kept = q;
                    holding = false;
                    drawn = true;
                }
            }
        }
        const bool closes = (types[last] & PathPointTypeCloseSubpath) != 0;
        const bool figureEnds =
            closes || last + 1 >= n || (types[last + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
        if (figureEnds) {
            // The closing line runs from the last point kept (a held point lies within the merge
            // distance of it); an open figure ends at its own end; a figure merged into its start
            // keeps one short segment so that it still shows.
            if (holding && (!closes || !drawn)) out.lineTo(held);
            if (closes) out.closeSubpath();
            holding = drawn = open = false;
        }
        i = last;
    }
}

// Eight point types at once (the bytes of w, the first lowest): the high bit of each byte whose
// kind (low three bits) is 0, a start. The lowest bit set is exact; bits above it may be set for
// bytes that are not.
static_assert(std::endian::native == std::endian::little);
inline uint64_t StartKinds(uint64_t w) {
    const uint64_t kinds = w & 0x0707070707070707ull;
    return (kinds - 0x0101010101010101ull) & ~kinds & 0x8080808080808080ull;
}

inline uint64_t Load8(const BYTE* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The last point of the figure that point i belongs to: the first from i on that closes its
// figure, is the path's last or comes before a start (eight points at a time where it can).
int FigureEnd(const BYTE* types, int n, int i) {
    for (; i + 9 <= n; i += 8) {
        // Byte j: point i + j closes, or point i + j + 1 starts a figure.
        const uint64_t ends = (Load8(types + i) & 0x8080808080808080ull) | StartKinds(Load8(types + i + 1));
        if (ends) return i + (std::countr_zero(ends) >> 3);
    }
    while ((types[i] & PathPointTypeCloseSubpath) == 0 && i + 1 < n &&
           (types[i + 1] & PathPointTypePathTypeMask) != PathPointTypeStart)
        ++i;
    return i;
}

// Whether a path has curves (eight types at a time where it can).
bool HasCurves(const BYTE* types, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8)
        if (StartKinds(Load8(types + i) ^ 0x0303030303030303ull)) return true;  // kind 3 to 0
    for (; i < n; ++i)
        if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeBezier) return true;
    return false;
}

// MergedElements for an outline of straight lines only, straight into the indices of the points
// kept (out: room for two to a point of the path, a point after a closed figure starting a
// figure of its own from that figure's start). Returns how many.
int MergedStraight(const GraphicsPath& path, double k, double merge2, uint32_t* out,
                   QVarLengthArray<CInkPanelIns::SFigure, 1>& figures) {
    const PointF* pts = path.Points();
    const BYTE* types = path.Types();
    const int n = path.GetPointCount();
    auto starts = [&](int i) { return (types[i] & PathPointTypePathTypeMask) == PathPointTypeStart; };
    uint32_t* o = out;
    QPointF start, kept;
    uint32_t startAt = 0;
    for (int i = 0; i < n;) {
        uint32_t* figure = o;
        int first = i;  // the first point merged into the figure's start or kept after it
        if (starts(i) || i == 0) {
            start = kept = ViewPoint(pts[i], k);
            startAt = static_cast<uint32_t>(i);
            first = i + 1;
        } else {
            kept = start;
        }
        *o++ = startAt;
        const int last = FigureEnd(types, n, i);
        uint32_t heldAt = 0;
        bool holding = false, drawn = false;
        for (int j = first; j <= last; ++j) {
            const QPointF q = ViewPoint(pts[j], k);
            const bool keep = !(Dist2(q, kept) < merge2);
            *o = static_cast<uint32_t>(j);
            o += keep;
            if (keep) kept = q;
            heldAt = keep ? heldAt : static_cast<uint32_t>(j);
            holding = !keep;
            drawn |= keep;
        }
        const bool closes = (types[last] & PathPointTypeCloseSubpath) != 0;
        if (holding && (!closes || !drawn)) *o++ = heldAt;
        figures.push_back({static_cast<int>(figure - out), static_cast<int>(o - figure), closes});
        i = last + 1;
    }
    return static_cast<int>(o - out);
}

}  // namespace

int CInkPanelIns::BandOf(double scale) {
    return static_cast<int>(std::floor(std::log2(scale) * kBandsPerOctave + 1e-9));
}

double CInkPanelIns::BandScale(int band) {
    return std::exp2(static_cast<double>(band) / kBandsPerOctave);
}

void CInkPanelIns::BuildBand(const GraphicsPath& path, int band, const RectF& box, bool indexed, SBand& out) {
    out.band = band;
    out.lines.clear();
    out.kept.reset();
    out.figures.clear();
    const double k = 1.0 / BandScale(band);
    // An outline within a pixel at some zoom of the band (its coarsest) keeps its points: merged,
    // its few segments would leave a different amount of ink.
    const double coarsest = k / std::exp2(1.0 / kBandsPerOctave);
    const double merge2 = box.Width * coarsest < 1.0 && box.Height * coarsest < 1.0 ? 0.0 : kMerge2;
    const int n = path.GetPointCount();
    const BYTE* types = path.Types();
    const bool curves = HasCurves(types, n);
    out.indexed = indexed && !curves;
    if (!curves) {
        // Straight lines only: figures of a polygon, stroked without a path object to build. The
        // indices of the points kept are gathered in scratch, then kept at their exact size: as
        // indices when the outline stays as it is (its points scaled as they are drawn), else as
        // the points scaled.
        thread_local std::vector<uint32_t> room;
        if (room.size() < 2 * static_cast<size_t>(n)) room.resize(2 * static_cast<size_t>(n));
        const uint32_t* kept = room.data();
        const int count = MergedStraight(path, k, merge2, room.data(), out.figures);
        if (out.indexed) {
            out.kept.reset(new uint32_t[static_cast<size_t>(count)]);
            std::copy(kept, kept + count, out.kept.get());
        } else {
            const PointF* pts = path.Points();
            out.lines.resize(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) out.lines[static_cast<size_t>(i)] = ViewPoint(pts[kept[i]], k);
        }
        return;
    }
    // Curves are flattened once for this band, so that every frame strokes plain polylines.
    thread_local SElements e;
    e.Clear();
    MergedElements(path, k, merge2, e);
    QPainterPath q;
    q.reserve(static_cast<int>(e.points.size()) + e.closes);
    const QPointF* p = e.points.data();
    for (char op : e.ops) {
        switch (op) {
            case 'm':
                q.moveTo(*p++);
                break;
            case 'l':
                q.lineTo(*p++);
                break;
            case 'c':
                q.cubicTo(p[0], p[1], p[2]);
                p += 3;
                break;
            default:
                q.closeSubpath();
                break;
        }
    }
    for (const QPolygonF& poly : q.toSubpathPolygons()) {
        const bool closed = poly.size() > 2 && poly.isClosed();
        const int count = static_cast<int>(poly.size()) - (closed ? 1 : 0);
        out.figures.push_back({static_cast<int>(out.lines.size()), count, closed});
        out.lines.insert(out.lines.end(), poly.begin(), poly.begin() + count);
    }
}

struct CInkPanelIns::SFrame {
    SFrame(SDrawContext* context, QPainter* painter, bool keep, bool numbers, bool one)
        : ctx(context),
          p(painter),
          cached(keep),
          numbered(numbers),
          single(one),
          band(BandOf(context->dScale)),
          bandK(1.0 / BandScale(band)),
          fit(BandScale(band) / context->dScale),
          local(*context) {}
    SDrawContext* ctx;
    QPainter* p;
    bool cached;                  // the canvas view: entries kept between frames
    bool numbered;                // order numbers and marks are drawn
    bool single;                  // one shape: marks without numbers
    int order = 0;                // the number of the last outline met (groups count their members)
    QRectF area;                  // the area being drawn, view pixels (empty: everything)
    int band;                     // the zoom band drawn
    double bandK;                 // its own zoom (pixels per mm)
    double fit;                   // the band's view paths are drawn scaled by this (at most 1)
    SViewPath scratch;            // the entry of an outline drawn without the cache
    GraphicsPath outline;         // a text's waiting outline, made for its view path only
    std::vector<QPointF> scaled;  // a figure's points scaled by fit
    // The painter is moved to the page origin while outlines are drawn (view paths have theirs
    // at 0, 0); local is the record with that origin, for what draws from page millimetres.
    SDrawContext local;
    bool penSet = false;  // the painter holds the pen of colour pen and the hints
    QRgb pen = 0;
    // Dots of outlines within half a pixel waiting to be drawn (a pixel's square around each
    // outline's centre, filled with the outline's ink), all of colour dot.
    QVector<QRectF> dots;
    QRgb dot = 0;
    const std::atomic<bool>* stop = nullptr;  // set: the frame ends before its next shape

    void Pen(QRgb colour) {
        if (penSet && colour == pen) return;
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(QColor::fromRgba(colour), 1));
        p->setBrush(Qt::NoBrush);
        penSet = true;
        pen = colour;
    }
    void Dot(const QPointF& at, QRgb colour) {
        if (!dots.isEmpty() && colour != dot) FlushDots();
        dot = colour;
        dots.append(QRectF(at.x() - 0.5, at.y() - 0.5, 1.0, 1.0));
    }
    void FlushDots() {
        if (dots.isEmpty()) return;
        // Filled as a brush of the dot's colour fills them (the same pixels), without a pen and a
        // brush to set for them and to set back for the next outline.
        if (!penSet) p->setRenderHint(QPainter::Antialiasing, true);
        const QColor colour = QColor::fromRgba(dot);
        for (const QRectF& square : dots) p->fillRect(square, colour);
        dots.clear();
    }
    // Before anything that sets its own pen or brush.
    void Forget() {
        FlushDots();
        penSet = false;
    }
};

CInkPanelIns::SViewPath& CInkPanelIns::Entry(uint64_t stamp, SFrame& frame) {
    if (!frame.cached) {
        frame.scratch.boxKnown = false;
        frame.scratch.dotLength = -1.0;
        frame.scratch.bands.clear();
        return frame.scratch;
    }
    SViewPath& e = cache_[stamp];
    e.lastUse = frame_;
    return e;
}

// The outline of a shape being drawn: its own path, or, for a text whose outline waits to be
// built, in the canvas view (keep) the text's outline built and kept (once, here, on the thread
// that paints: moving it afterwards only moves its points), elsewhere the same outline made into
// the frame's scratch when its points are first needed (the shape keeps none). A waiting
// outline's stamp changes with every move, so its entry never needs shifting.
struct CInkPanelIns::SOutline {
    SOutline(const CShape* s, GraphicsPath& scratch, bool keep)
        : shape(s),
          room(&scratch),
          waiting(!keep && s->IsOutlinePending()),
          path(waiting ? nullptr : s->GetPath()) {}
    explicit SOutline(const GraphicsPath& p) : path(&p) {}
    uint64_t Stamp() const { return path ? path->FormStamp() : shape->OutlineStamp(); }
    const GraphicsPath& Path() {
        if (!path) path = &shape->ReadOutline(*room);
        return *path;
    }
    int Count() const { return path ? path->GetPointCount() : shape->GetPointCount(); }

    const CShape* shape = nullptr;
    GraphicsPath* room = nullptr;
    bool waiting = false;
    const GraphicsPath* path;
};

namespace {

// Where a move of the outline is measured from (mm).
PointF FirstPoint(const GraphicsPath& path) {
    return path.GetPointCount() > 0 ? path.Points()[0] : PointF();
}

// How far (mm) the outline moved since its first point was at.
QPointF MovedSince(const GraphicsPath& path, const PointF& at) {
    const PointF now = FirstPoint(path);
    return QPointF(static_cast<double>(now.X) - at.X, static_cast<double>(now.Y) - at.Y);
}

}  // namespace

RectF CInkPanelIns::Box(SOutline& outline, SViewPath& view) {
    if (!view.boxKnown) {
        const GraphicsPath& path = outline.Path();
        view.box = PointBox(path);
        view.boxAt = FirstPoint(path);
        view.boxKnown = true;
        return view.box;
    }
    if (outline.waiting) return view.box;
    const QPointF d = MovedSince(outline.Path(), view.boxAt);
    if (d.isNull()) return view.box;
    return RectF(static_cast<float>(view.box.X + d.x()), static_cast<float>(view.box.Y + d.y()),
                 view.box.Width, view.box.Height);
}

const CInkPanelIns::SBand& CInkPanelIns::Band(SOutline& outline, SViewPath& view, SFrame& frame) {
    auto& bands = view.bands;
    auto it = std::find_if(bands.begin(), bands.end(), [&](const SBand& b) { return b.band == frame.band; });
    if (it == bands.end()) {
        // A band not drawn lately takes the place of the one drawn longest ago.
        if (bands.size() < kKeptBands) {
            // Room for every band kept, taken with the first: the bands added by the first
            // zoom notches then move none of those before (for every outline of the drawing,
            // in the middle of the notch's frame).
            if (bands.empty()) bands.reserve(kKeptBands);
            it = bands.emplace(bands.end());
        } else {
            it = std::min_element(bands.begin(), bands.end(),
                                  [](const SBand& a, const SBand& b) { return a.lastUse < b.lastUse; });
        }
        // A waiting text's outline is made for this band only: its band keeps the points.
        BuildBand(outline.Path(), frame.band, view.box, !outline.waiting, *it);
        it->at = FirstPoint(outline.Path());
    }
    it->lastUse = frame_;
    return *it;
}

namespace {

// The box (mm) as view pixels, grown by 2 pixels for the pen and antialiasing.
QRectF ViewBox(const SDrawContext* ctx, const RectF& box) {
    return QRectF(ctx->nOriginX + box.X / ctx->dScale - 2, ctx->nOriginY + box.Y / ctx->dScale - 2,
                  box.Width / ctx->dScale + 4, box.Height / ctx->dScale + 4);
}

int CountOutlines(const CShapeList* list) {
    int n = 0;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        n += s->GetShapeType() == SHAPE_TYPE_GROUP
                 ? CountOutlines(static_cast<const CShapeGroup*>(s)->GetShapeList())
                 : 1;
    }
    return n;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

// A key naming the members' present outlines (their stamps, in order, nested groups included).
uint64_t MembersKey(const CShapeList* list) {
    uint64_t h = 0x243F6A8885A308D3ull;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        const CShape* s = list->At(i);
        if (s->GetShapeType() == SHAPE_TYPE_GROUP)
            h = Mix(h, MembersKey(static_cast<const CShapeGroup*>(s)->GetShapeList()) | 1ull);
        else
            h = Mix(h, s->GetPath()->ContentStamp() << 1);
    }
    return h;
}

}  // namespace

bool CInkPanelIns::GroupBox(const CShapeGroup* group, SFrame& frame, RectF& box) {
    const CShapeList* members = group->GetShapeList();
    SViewPath* e = nullptr;
    if (frame.cached) {
        e = &groups_[MembersKey(members)];
        e->lastUse = frame_;
        if (e->boxKnown) {
            box = e->box;
            return box.Width >= 0;
        }
    }
    bool any = false;
    for (int i = 0; members && i < members->GetCount(); ++i) {
        const CShape* s = members->At(i);
        RectF b;
        if (s->GetShapeType() == SHAPE_TYPE_GROUP) {
            if (!GroupBox(static_cast<const CShapeGroup*>(s), frame, b)) continue;
        } else {
            const GraphicsPath& path = *s->GetPath();
            if (path.GetPointCount() == 0) continue;
            SOutline outline(path);
            b = Box(outline, Entry(outline.Stamp(), frame));
        }
        box = any ? Union(box, b) : b;
        any = true;
    }
    if (!any) box = RectF(0, 0, -1, -1);
    if (e) {
        e->box = box;
        e->boxKnown = true;
    }
    return any;
}

void CInkPanelIns::DrawGroup(const CShapeGroup* group, SFrame& frame) {
    const CShapeList* members = group->GetShapeList();
    if (!members) return;
    if (!frame.area.isEmpty()) {
        RectF box;
        if (!GroupBox(group, frame, box) || !ViewBox(frame.ctx, box).intersects(frame.area)) {
            if (frame.numbered) frame.order += CountOutlines(members);
            return;
        }
    }
    for (int i = 0; i < members->GetCount(); ++i) Draw(members->At(i), frame);
}

void CInkPanelIns::Draw(const CShape* shape, SFrame& frame) {
    if (!shape) return;
    const int kind = shape->GetShapeType();
    if (kind == SHAPE_TYPE_GROUP) {
        DrawGroup(static_cast<const CShapeGroup*>(shape), frame);
        return;
    }
    const int order = frame.single ? 0 : ++frame.order;
    SDrawContext* ctx = frame.ctx;
    QPainter* p = frame.p;
    if (IsHidden(ctx, shape->GetColor())) return;
    if (kind == SHAPE_TYPE_IMAGE) {
        // Shapes wholly outside the area being drawn cost nothing more.
        if (!frame.area.isEmpty() && !ViewBox(ctx, shape->GetRect(0)).intersects(frame.area)) return;
        frame.Forget();
        DrawImage(static_cast<const CShapeImage*>(shape), frame);
        return;
    }
    SOutline outline(shape, frame.outline, frame.cached);
    SViewPath& view = Entry(outline.Stamp(), frame);
    const RectF box = Box(outline, view);
    if (!frame.area.isEmpty() && !ViewBox(ctx, box).intersects(frame.area)) return;
    // Pen and hints are set when the colour changes (no save/restore: it costs more than the
    // outline); dots in a row of one colour are drawn together, in their place in the order.
    const QColor colour = ToQColor(shape->GetColor());
    const double k = 1.0 / ctx->dScale;
    if (box.Width * k < kDotPixels && box.Height * k < kDotPixels) {
        if (outline.Count() > 1) {
            if (view.dotLength == -1.0) view.dotLength = DotLength(outline.Path());
            // The ink in 32 steps, so that dots in a row go together; below the first step the
            // outline leaves no ink to speak of and is skipped.
            const int steps = static_cast<int>(std::lround(DotInk(view.dotLength, k) * 32));
            const QPointF at((box.X + box.Width / 2) * k, (box.Y + box.Height / 2) * k);
            if (steps > 0)
                frame.Dot(at, qRgba(colour.red(), colour.green(), colour.blue(), std::min(255, steps * 8)));
        }
    } else {
        const SBand& band = Band(outline, view, frame);
        // An outline moved since its view path was made: the view path shifted (view pixels). A
        // band of indices draws the points where they are.
        const QPointF shift =
            outline.waiting || band.indexed ? QPointF() : MovedSince(outline.Path(), band.at) * k;
        frame.FlushDots();
        frame.Pen(colour.rgba());
        for (const SFigure& f : band.figures) {
            if (f.count < 2) continue;
            const QPointF* pts = band.lines.data() + f.first;
            if (band.indexed) {
                // The outline's points at the band's zoom, scaled to the zoom within the band.
                const PointF* at = outline.Path().Points();
                const uint32_t* kept = band.kept.get() + f.first;
                frame.scaled.resize(static_cast<size_t>(f.count));
                QPointF* out = frame.scaled.data();
                if (frame.fit != 1.0)
                    for (int i = 0; i < f.count; ++i)
                        out[i] = ViewPoint(at[kept[i]], frame.bandK) * frame.fit;
                else
                    for (int i = 0; i < f.count; ++i) out[i] = ViewPoint(at[kept[i]], frame.bandK);
                pts = out;
            } else if (frame.fit != 1.0 || !shift.isNull()) {
                // A zoom within the band: its view path scaled; a moved outline: shifted.
                frame.scaled.resize(static_cast<size_t>(f.count));
                for (int i = 0; i < f.count; ++i)
                    frame.scaled[static_cast<size_t>(i)] = pts[i] * frame.fit + shift;
                pts = frame.scaled.data();
            }
            if (f.closed)
                p->drawPolygon(pts, f.count);
            else
                p->drawPolyline(pts, f.count);
        }
    }
    if (frame.numbered && kind == SHAPE_TYPE_VECTOR) {
        frame.Forget();
        DrawPathMarks(*p, &frame.local, &outline.Path(), order);
    }
}

QImage CInkPanelIns::Picture(const vl::Image& image, int level) {
    const uint64_t key = image.ContentStamp();
    SPicture& e = pictures_[key];
    e.lastUse = frame_;
    if (e.levels.size() <= static_cast<size_t>(level)) e.levels.resize(static_cast<size_t>(level) + 1);
    QImage& slot = e.levels[static_cast<size_t>(level)];
    if (slot.isNull()) {
        if (level == 0) {
            slot = ToQImage(image);
        } else {
            // Halved again and again: each pixel the mean of the pixels it covers.
            slot = e.levels[0].isNull() ? HalvedQImage(image) : Halve(e.levels[0]);
            for (int k = 1; k < level && !slot.isNull(); ++k) slot = Halve(slot);
        }
        const size_t bytes = static_cast<size_t>(slot.sizeInBytes());
        e.bytes += bytes;
        pictureBytes_ += bytes;
        // Over the budget the pictures drawn longest ago go first (never the one at hand).
        while (pictureBytes_ > kPictureBytes && pictures_.size() > 1) {
            auto oldest = pictures_.end();
            for (auto it = pictures_.begin(); it != pictures_.end(); ++it)
                if (it->first != key &&
                    (oldest == pictures_.end() || it->second.lastUse < oldest->second.lastUse))
                    oldest = it;
            pictureBytes_ -= oldest->second.bytes;
            pictures_.erase(oldest);
        }
    }
    return slot;
}

QImage CInkPanelIns::Fitted(const vl::Image& image, const QImage& picture, const QTransform& place,
                            const QSize& size) {
    SPicture& e = pictures_[image.ContentStamp()];
    if (!e.fitted.isNull() && e.fitted.size() == size && e.fittedPlace == place) return e.fitted;
    const size_t was = static_cast<size_t>(e.fitted.sizeInBytes());
    e.bytes -= was;
    pictureBytes_ -= was;
    QImage copy(size, QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    {
        QPainter q(&copy);
        q.setRenderHint(QPainter::SmoothPixmapTransform, true);
        q.setTransform(place);
        q.drawImage(QPointF(0, 0), picture);
    }
    e.fitted = copy;
    e.fittedPlace = place;
    const size_t bytes = static_cast<size_t>(copy.sizeInBytes());
    e.bytes += bytes;
    pictureBytes_ += bytes;
    return copy;
}

void CInkPanelIns::DrawImage(const CShapeImage* shape, SFrame& frame) {
    const vl::Image* image = shape->GetImage();
    if (!image || !image->IsValid()) return;
    QPainter& p = *frame.p;
    const SDrawContext* ctx = &frame.local;
    PointF c[4];
    shape->GetCorners(c);
    QPointF tl = ToView(ctx, c[0]), tr = ToView(ctx, c[1]), bl = ToView(ctx, c[3]);
    const double w = image->GetWidth(), h = image->GetHeight();
    // The affine map taking the picture's pixel rectangle onto its three corners.
    QTransform t((tr.x() - tl.x()) / w, (tr.y() - tl.y()) / w, (bl.x() - tl.x()) / h, (bl.y() - tl.y()) / h,
                 tl.x(), tl.y());
    // Device pixels per picture pixel along the picture's rows and columns: a picture drawn at
    // half its size or less is drawn from a copy halved as often as it stays at least that size,
    // made once (a smooth transform from full size costs every pixel of the picture each frame).
    const QTransform device = t * p.combinedTransform();
    const double ratio = p.device() ? p.device()->devicePixelRatio() : 1.0;
    const double scale =
        std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
    const int level = ReductionLevel(image->GetWidth(), image->GetHeight(), scale * ratio);
    // A reduced picture drawn again at the same size and turn, at the same place within a pixel
    // (repaints at one zoom, scrolls by whole pixels), is drawn from its pixels on screen made the
    // first time (the same smooth draw into a copy, a pixel's margin around it), moved by whole
    // pixels: a copy instead of a smooth transform of every pixel it covers. (Not on a device
    // whose pixels are finer than the painter's: the copy would be made at the painter's.)
    constexpr double kMaxFittedPixels = 4.0e6;
    QImage picture, fitted;
    QPoint fittedAt;
    {
        // The canvas view's frame holds the lock already.
        std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
        if (!frame.cached) lock.lock();
        picture = Picture(*image, level);
        if (!picture.isNull() && scale < 1.0 && ratio == 1.0) {
            const QTransform onScreen =
                QTransform::fromScale(w / picture.width(), h / picture.height()) * t * p.combinedTransform();
            const QRectF area = onScreen.mapRect(QRectF(0, 0, picture.width(), picture.height()));
            const double left = std::floor(area.left()) - 1, top = std::floor(area.top()) - 1;
            const double width = std::ceil(area.right()) + 1 - left,
                         height = std::ceil(area.bottom()) + 1 - top;
            if (std::isfinite(width) && std::isfinite(height) && width * height <= kMaxFittedPixels &&
                std::fabs(left) < 1e9 && std::fabs(top) < 1e9) {
                fittedAt = QPoint(static_cast<int>(left), static_cast<int>(top));
                fitted = Fitted(*image, picture, onScreen * QTransform::fromTranslate(-left, -top),
                                QSize(static_cast<int>(width), static_cast<int>(height)));
            }
        }
    }
    if (picture.isNull()) return;
    p.save();
    if (!fitted.isNull()) {
        p.resetTransform();
        p.drawImage(fittedAt, fitted);
        p.restore();
        return;
    }
    p.setTransform(t, true);
    if (level > 0) p.scale(w / picture.width(), h / picture.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QPointF(0, 0), picture);
    p.restore();
}

void CInkPanelIns::SweepPictures() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.lastUse + 2 < frame_) {
            pictureBytes_ -= it->second.bytes;
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool CInkPanelIns::DrawAll(const CShapeList* list, const CShape* single, SFrame& frame) {
    frame.local = *frame.ctx;
    frame.local.nOriginX = 0;
    frame.local.nOriginY = 0;
    frame.p->translate(frame.ctx->nOriginX, frame.ctx->nOriginY);
    bool whole = true;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        if (frame.stop && frame.stop->load(std::memory_order_relaxed)) {
            whole = false;
            break;
        }
        Draw(list->At(i), frame);
    }
    if (single && whole) Draw(single, frame);
    frame.FlushDots();
    frame.p->translate(-frame.ctx->nOriginX, -frame.ctx->nOriginY);
    return whole;
}

void CInkPanelIns::Sweep() {
    auto drop = [this](std::unordered_map<uint64_t, SViewPath>& map) {
        for (auto it = map.begin(); it != map.end();)
            it = it->second.lastUse + 2 < frame_ ? map.erase(it) : std::next(it);
    };
    drop(cache_);
    drop(groups_);
    sweepAt_ = std::max<size_t>(4096, 2 * (cache_.size() + groups_.size()));
}

int CInkPanelIns::DrawShapeList(const CShapeList* list, SDrawContext* context) {
    return DrawShapeListUntil(list, context, nullptr);
}

int CInkPanelIns::DrawShapeListUntil(const CShapeList* list, SDrawContext* context,
                                     const std::atomic<bool>* stop) {
    auto* p = context ? static_cast<QPainter*>(context->pDC) : nullptr;
    if (!list || !p || !(context->dScale > 0.0)) return 0;
    SFrame frame(context, p, context->bPlain == 0, context->bShowPath && !context->bPlain, false);
    frame.stop = stop;
    if (context->nWidth > 0 && context->nHeight > 0)
        frame.area = QRectF(context->nLeft, context->nTop, context->nWidth, context->nHeight);
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (frame.cached) {
        lock.lock();
        ++frame_;
    }
    if (!DrawAll(list, nullptr, frame)) {
        // A stopped frame does not count: what it did not reach is not dropped for it.
        if (frame.cached) --frame_;
        return 1;
    }
    if (frame.cached && cache_.size() + groups_.size() > sweepAt_) Sweep();
    if (frame.cached) SweepPictures();
    return 0;
}

void CInkPanelIns::Prepare(const CShape* shape, SFrame& frame) {
    if (!shape) return;
    const int kind = shape->GetShapeType();
    if (kind == SHAPE_TYPE_GROUP) {
        auto* group = static_cast<const CShapeGroup*>(shape);
        const CShapeList* members = group->GetShapeList();
        if (!members) return;
        if (!frame.area.isEmpty()) {
            std::lock_guard lock(mutex_);
            RectF box;
            if (!GroupBox(group, frame, box) || !ViewBox(frame.ctx, box).intersects(frame.area)) return;
        }
        for (int i = 0; i < members->GetCount(); ++i) Prepare(members->At(i), frame);
        return;
    }
    if (kind == SHAPE_TYPE_IMAGE) return;
    // What Draw does before it draws.
    SOutline outline(shape, frame.outline, frame.cached);
    std::lock_guard lock(mutex_);
    SViewPath& view = Entry(outline.Stamp(), frame);
    const RectF box = Box(outline, view);
    if (!frame.area.isEmpty() && !ViewBox(frame.ctx, box).intersects(frame.area)) return;
    const double k = 1.0 / frame.ctx->dScale;
    if (box.Width * k < kDotPixels && box.Height * k < kDotPixels) {
        if (view.dotLength == -1.0 && outline.Count() > 1) view.dotLength = DotLength(outline.Path());
    } else {
        Band(outline, view, frame);
    }
}

int CInkPanelIns::PrepareShapeList(const CShapeList* list, SDrawContext* context) {
    if (!list || !context || context->bPlain || !(context->dScale > 0.0)) return 0;
    SFrame frame(context, nullptr, true, false, false);
    if (context->nWidth > 0 && context->nHeight > 0)
        frame.area = QRectF(context->nLeft, context->nTop, context->nWidth, context->nHeight);
    for (int i = 0; i < list->GetCount(); ++i) Prepare(list->At(i), frame);
    return 0;
}

int CInkPanelIns::DrawShape(const CShape* shape, SDrawContext* context) {
    auto* p = context ? static_cast<QPainter*>(context->pDC) : nullptr;
    if (!shape || !p || !(context->dScale > 0.0)) return 0;
    // A single shape is mostly one being dragged or drawn: it changes from frame to frame.
    SFrame frame(context, p, false, context->bShowPath && !context->bPlain, true);
    if (context->nWidth > 0 && context->nHeight > 0)
        frame.area = QRectF(context->nLeft, context->nTop, context->nWidth, context->nHeight);
    DrawAll(nullptr, shape, frame);
    return 0;
}

VL_PLUGIN_EXPORTS(CInkPanelIns, CInkPanelApi)
