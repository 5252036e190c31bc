// Text shapes: outlines from Qt's font engine, glyph by glyph through a cache, built when first
// needed.
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Shape.h"
#include "ShapeIO.h"
#include "platform/Utf8.h"
#include "platform/geometry/qt/QtPath.h"

namespace {

// Outlines are taken at this pixel size and scaled to the record's height (mm).
constexpr double kReferencePixels = 200.0;

void SetFace(SText& t, const std::string& face) {
    std::memset(t.szFaceName, 0, sizeof(t.szFaceName));
    const std::string cut = vl::Utf8CutBytes(face, sizeof(t.szFaceName) - 1);
    std::memcpy(t.szFaceName, cut.data(), cut.size());
}

std::string FaceOf(const SText& t) {
    return std::string(t.szFaceName, strnlen(t.szFaceName, sizeof(t.szFaceName)));
}

// Every outline is built under this lock: the glyph cache is shared, and a shape's outline may
// be asked for by a painter on another thread.
std::mutex& BuildMutex() {
    static std::mutex m;
    return m;
}

QFont ReferenceFont(const SText& rec) {
    QFont font(QString::fromUtf8(FaceOf(rec).c_str()));
    font.setPixelSize(static_cast<int>(kReferencePixels));
    font.setBold(rec.bBold != 0);
    font.setItalic(rec.bItalic != 0);
    font.setUnderline(rec.bUnderline != 0);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// The text's lines, "\r\n" and "\n" both ending a line.
QStringList LinesOf(const std::string& text) {
    QString all = QString::fromUtf8(text.c_str());
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return all.split(QLatin1Char('\n'));
}

// Glyph positions are fixed-point (1/64 pixel) from where a run starts, as Qt places them.
// Truncated toward zero in double: a text's far lines and columns pass int's range in 1/64 pixels.
double FixedStart(double v) {
    return std::trunc(v * 64.0) / 64.0;
}

// Qt lays a text line out in 26.6 fixed point: its widest line holds 2^23 pixels (INT_MAX / 256,
// about 58,000 capitals at the reference size) and the rest of a longer line is not laid out.
// Such a line is laid out in pieces of at most this many characters, far narrower than that at
// the reference size (unless its glyphs average over ten ems each), each after the advance of
// those before.
constexpr qsizetype kPieceChars = 4096;

// Where the piece of a long line that starts at from ends: after white space followed by a
// letter of the line's own direction where there is some (a run of the other direction then
// stays whole in one piece, and the pieces keep the line's order), else after any white space,
// else at the last grapheme boundary; so shaping goes on as in one layout. Only the piece's second
// half is searched.
qsizetype PieceEnd(const QString& line, qsizetype from, bool rtl, QTextBoundaryFinder& graphemes) {
    const qsizetype limit = from + kPieceChars;
    if (limit >= line.size()) return line.size();
    qsizetype afterSpace = -1;
    for (qsizetype i = limit; i > from + kPieceChars / 2; --i) {
        if (!line[i - 1].isSpace() || line[i].isSpace()) continue;
        const char32_t c = line[i].isHighSurrogate() && i + 1 < line.size()
                               ? QChar::surrogateToUcs4(line[i], line[i + 1])
                               : line[i].unicode();
        const QChar::Direction d = QChar::direction(c);
        if (rtl ? d == QChar::DirR || d == QChar::DirAL : d == QChar::DirL) return i;
        if (afterSpace < 0) afterSpace = i;
    }
    if (afterSpace > 0) return afterSpace;
    graphemes.setPosition(limit);
    if (graphemes.isAtBoundary()) return limit;
    const qsizetype b = graphemes.toPreviousBoundary();
    return b > from ? b : limit;
}

// How QPainterPath::addText lays text out: on one line, in design metrics. It outlines only the
// glyphs shaped for that line, so a text the line does not hold loses the rest.
struct AddTextLine {
    qsizetype held;  // the characters the line holds
    double advance;  // pixels
};
AddTextLine LayOutAsAddText(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    QTextOption option = layout.textOption();
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine tl = layout.createLine();
    layout.endLayout();
    if (!tl.isValid()) return {text.size(), 0.0};
    return {tl.textLength(), tl.horizontalAdvance()};
}

// Qt's outline of text with its base line starting at `at`, added to qp. Qt places glyphs in 26.6
// fixed point, which holds 2^25 pixels: a text starting farther out than 2^24 (its width is under
// 2^23) is outlined at the origin and moved by whole 1/64 pixels, so its glyphs land where Qt
// puts them within that range.
void AddText(QPainterPath& qp, const QFont& font, const QPointF& at, const QString& text) {
    constexpr double kNear = 1 << 24;
    if (std::abs(at.x()) < kNear && std::abs(at.y()) < kNear) {
        qp.addText(at, font, text);
        return;
    }
    const QPointF whole(FixedStart(at.x()), FixedStart(at.y()));
    QPainterPath far;
    far.addText(at - whole, font, text);
    far.translate(whole);
    qp.addPath(far);
}

// One line of Qt's outline, its left end at 0 and its base line at y. A line that Qt's one line
// does not hold is outlined in pieces, placed from the right for a right-to-left line.
void AddLine(QPainterPath& qp, const QFont& font, const QString& line, double y) {
    if (line.size() <= kPieceChars || LayOutAsAddText(font, line).held >= line.size()) {
        AddText(qp, font, QPointF(0, y), line);
        return;
    }
    const bool rtl = line.isRightToLeft();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    std::vector<std::pair<QString, double>> pieces;  // each with its advance
    double width = 0;
    for (qsizetype from = 0; from < line.size();) {
        const qsizetype end = PieceEnd(line, from, rtl, graphemes);
        QString piece = line.mid(from, end - from);
        // A piece takes the line's direction, whichever its own first letter has (a mark of no width).
        if (piece.isRightToLeft() != rtl) piece.prepend(QChar(rtl ? 0x200F : 0x200E));
        const double advance = LayOutAsAddText(font, piece).advance;
        width += advance;
        pieces.emplace_back(std::move(piece), advance);
        from = end;
    }
    double x = rtl ? width : 0;
    for (const auto& [piece, advance] : pieces) {
        if (rtl) x -= advance;
        AddText(qp, font, QPointF(x, y), piece);
        if (!rtl) x += advance;
    }
}

// Qt's own text outline (pixels at the reference size, the first line's box at 0, 0). Texts the
// glyph cache does not lay out (underlined or right-to-left) are built this way.
QPainterPath QtOutline(const QFont& font, const QStringList& lines, bool vertical) {
    QFontMetricsF fm(font);
    QPainterPath qp;
    const double lineStep = fm.lineSpacing();
    if (!vertical) {
        for (int i = 0; i < lines.size(); ++i) AddLine(qp, font, lines[i], fm.ascent() + i * lineStep);
    } else {
        // Columns from right to left, characters top to bottom, each centred in its column.
        const double colStep = fm.height();
        for (int i = 0; i < lines.size(); ++i) {
            double x = -i * colStep;
            double y = 0;
            const QString& line = lines[i];
            for (int k = 0; k < line.size(); ++k) {
                int len = (line[k].isHighSurrogate() && k + 1 < line.size()) ? 2 : 1;
                QString ch = line.mid(k, len);
                double w = fm.horizontalAdvance(ch);
                AddText(qp, font, QPointF(x + (colStep - w) / 2.0, y + fm.ascent()), ch);
                y += lineStep;
                k += len - 1;
            }
        }
        qp.translate((lines.size() - 1) * colStep, 0);
    }
    return qp;
}

// One glyph's outline at the reference size about its own origin, as our path's points and
// types (each contour closed as the shapes keep it).
struct GlyphOutline {
    std::vector<double> xy;  // x, y pairs
    std::vector<BYTE> types;
    // A move that ends the glyph's path without a contour after it: in a text's path it stands
    // until the next glyph's first move takes its place (a path keeps no two moves in a row).
    bool endsWithMove = false;
    double moveX = 0, moveY = 0;
};

// The glyph's path in our form: Qt closes a contour by a line back to its start, which becomes
// our close flag (the way every Qt path is taken in).
GlyphOutline MakeGlyph(const QPainterPath& qp) {
    GlyphOutline g;
    const int n = qp.elementCount();
    auto closeIfBack = [&](size_t figStart) {
        const size_t count = g.types.size();
        if (count > figStart + 1 && g.xy[2 * (count - 1)] == g.xy[2 * figStart] &&
            g.xy[2 * (count - 1) + 1] == g.xy[2 * figStart + 1]) {
            if ((g.types.back() & PathPointTypePathTypeMask) == PathPointTypeLine && count > figStart + 2) {
                g.types.pop_back();
                g.xy.resize(g.xy.size() - 2);
            }
            g.types.back() |= PathPointTypeCloseSubpath;
        }
    };
    auto push = [&](const QPainterPath::Element& e, BYTE type) {
        // Points are compared as our path's floats would be.
        g.xy.push_back(static_cast<float>(e.x));
        g.xy.push_back(static_cast<float>(e.y));
        g.types.push_back(type);
    };
    size_t figStart = 0;
    int last = n;
    if (n > 0 && qp.elementAt(n - 1).type == QPainterPath::MoveToElement) {
        g.endsWithMove = true;
        g.moveX = static_cast<float>(qp.elementAt(n - 1).x);
        g.moveY = static_cast<float>(qp.elementAt(n - 1).y);
        last = n - 1;
    }
    for (int i = 0; i < last; ++i) {
        const QPainterPath::Element e = qp.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            if (!g.types.empty()) closeIfBack(figStart);
            figStart = g.types.size();
            push(e, PathPointTypeStart);
        } else if (e.type == QPainterPath::LineToElement) {
            push(e, PathPointTypeLine);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < last) {
            push(e, PathPointTypeBezier);
            push(qp.elementAt(i + 1), PathPointTypeBezier);
            push(qp.elementAt(i + 2), PathPointTypeBezier);
            i += 2;
        }
    }
    if (!g.types.empty()) closeIfBack(figStart);
    return g;
}

// The outlines of the glyphs used so far, per font engine (face, style and the reference size)
// and glyph. Glyphs are never dropped: a drawing uses a bounded set of them.
class GlyphCache {
public:
    const GlyphOutline& Glyph(const QRawFont& font, quint32 index) {
        Face* face = nullptr;
        for (Face& f : faces_)
            if (f.font == font) {
                face = &f;
                break;
            }
        if (!face) {
            faces_.push_back(Face{font, {}});
            face = &faces_.back();
        }
        auto it = face->glyphs.find(index);
        if (it == face->glyphs.end())
            it = face->glyphs.emplace(index, MakeGlyph(font.pathForGlyph(index))).first;
        return it->second;
    }

    // The metrics of a record's font (its face, bold and italic at the reference size), and the
    // outline points of the characters counted in it so far (see CShapeText::OutlinePointsOf).
    struct Metrics {
        QFont font;
        double ascent = 0, lineSpacing = 0, height = 0;
        std::unordered_map<char32_t, uint32_t> points;
    };
    Metrics& MetricsOf(const SText& rec) {
        std::string key = FaceOf(rec);
        key += rec.bBold ? 'b' : '-';
        key += rec.bItalic ? 'i' : '-';
        auto it = metrics_.find(key);
        if (it == metrics_.end()) {
            Metrics m;
            m.font = ReferenceFont(rec);
            m.font.setUnderline(false);
            const QFontMetricsF fm(m.font);
            m.ascent = fm.ascent();
            m.lineSpacing = fm.lineSpacing();
            m.height = fm.height();
            it = metrics_.emplace(key, std::move(m)).first;
        }
        return it->second;
    }

private:
    struct Face {
        QRawFont font;
        std::unordered_map<quint32, GlyphOutline> glyphs;
    };
    std::deque<Face> faces_;
    std::unordered_map<std::string, Metrics> metrics_;
};

GlyphCache& Cache() {
    static GlyphCache* cache = new GlyphCache();  // never destroyed: no font is freed after the application
    return *cache;
}

struct PlacedGlyph {
    const GlyphOutline* glyph;
    double x, y;  // its origin in reference pixels of the text's layout
};

// Lays text out on one line with its base line at base, starting at x0 (both whole 1/64
// pixels), into out. Returns how many of its characters Qt's line holds; advance is the line's.
qsizetype LayoutPiece(const QFont& font, const QString& text, double x0, double base,
                      std::vector<PlacedGlyph>& out, double& advance) {
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    layout.endLayout();
    advance = 0;
    if (!tl.isValid()) return text.size();
    const double y0 = base - tl.ascent();
    for (const QGlyphRun& run : tl.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> pos = run.positions();
        for (qsizetype i = 0; i < ids.size() && i < pos.size(); ++i)
            out.push_back({&Cache().Glyph(raw, ids[i]), x0 + pos[i].x(), y0 + pos[i].y()});
    }
    advance = tl.horizontalAdvance();
    return tl.textLength();
}

// The glyphs of one line of text with its base line starting at (x, y). A line that Qt's one line
// does not hold is laid out again in pieces.
void LayoutLine(const QFont& font, const QString& line, double x, double y, std::vector<PlacedGlyph>& out) {
    if (line.isEmpty()) return;
    const double x0 = FixedStart(x), base = FixedStart(y);
    const size_t first = out.size();
    double advance = 0;
    if (LayoutPiece(font, line, x0, base, out, advance) >= line.size()) return;
    out.resize(first);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    double at = x0;
    for (qsizetype from = 0; from < line.size();) {
        const qsizetype end = PieceEnd(line, from, false, graphemes);
        LayoutPiece(font, line.mid(from, end - from), at, base, out, advance);
        at += advance;
        from = end;
    }
}

// The outline points of one character (one code point) laid out alone in font as a line of text
// is: its glyphs in that face, or in the face Qt falls back to for a character the face lacks.
uint32_t LaidOutPoints(const QFont& font, const QString& character) {
    std::vector<PlacedGlyph> glyphs;
    double advance = 0;
    LayoutPiece(font, character, 0, 0, glyphs, advance);
    size_t n = 0;
    for (const PlacedGlyph& g : glyphs) n += g.glyph->types.size();
    return static_cast<uint32_t>(std::min<size_t>(n, std::numeric_limits<uint32_t>::max()));
}

// Texts the cache lays out as Qt would: no underline, no right-to-left or embedded direction.
bool CacheLaysOut(const SText& rec, const QStringList& lines) {
    if (rec.bUnderline) return false;
    for (const QString& line : lines)
        for (QChar c : line) {
            if (c.category() == QChar::Other_Control) return false;  // tabs: Qt's own tab stops
            switch (c.direction()) {
                case QChar::DirR:
                case QChar::DirAL:
                case QChar::DirAN:
                case QChar::DirRLE:
                case QChar::DirRLO:
                case QChar::DirLRE:
                case QChar::DirLRO:
                case QChar::DirPDF:
                case QChar::DirRLI:
                case QChar::DirLRI:
                case QChar::DirFSI:
                case QChar::DirPDI:
                    return false;
                default:
                    break;
            }
        }
    return true;
}

void BuildOutline(const SText& rec, const std::string& text, int anchor, bool onBaseLine, Matrix& place,
                  GraphicsPath& out);

// Where the ink of the lines that start with white space (read left to right) would start without
// it, each laid out from its pen start as the text's lines are (mm, as the outline before its
// placement); infinity when no line starts so before characters of its own. Such a line counts
// its leading spaces as ink: its ink starts their advance right of where it would stand without
// them.
double IndentedInkLeft(const SText& rec, const QStringList& lines) {
    double left = std::numeric_limits<double>::infinity();
    for (const QString& line : lines) {
        if (line.isEmpty() || !line.front().isSpace() || line.isRightToLeft()) continue;
        qsizetype k = 0;
        while (k < line.size() && line[k].isSpace()) ++k;
        if (k == line.size()) continue;  // spaces alone count for nothing
        Matrix none;
        GraphicsPath ink;
        BuildOutline(rec, line.mid(k).toStdString(), -1, false, none, ink);
        if (ink.GetPointCount() > 0) left = std::min(left, static_cast<double>(ink.GetBounds().X));
    }
    return left;
}

// The text's outline on the page into out (its contents replaced, its room kept): its glyphs
// from the cache, each mapped by one matrix (the reference size to mm, the anchor, the
// placement). With anchor >= 0 the placement gets the anchor's move first (see SetTextAt and,
// onBaseLine, SetTextOnBaseLine). Called under the build lock (the scratch below is shared).
void BuildOutline(const SText& rec, const std::string& text, int anchor, bool onBaseLine, Matrix& place,
                  GraphicsPath& out) {
    out.Reset();
    if (!QGuiApplication::instance() || text.empty() || !(rec.dHeight > 0.0)) return;
    const QStringList lines = LinesOf(text);
    const double s = rec.dHeight / kReferencePixels;
    double baseLine = 0;  // the first line's base line, pixels from the layout's top
    static std::vector<PlacedGlyph> glyphs;
    glyphs.clear();
    GraphicsPath direct;   // Qt's outline, for the texts the cache does not lay out
    bool hasText = false;  // a line with characters (the path then has its first move)
    double shift = 0;      // vertical texts: from the first column to the right edge
    for (const QString& line : lines) hasText = hasText || !line.isEmpty();
    if (CacheLaysOut(rec, lines)) {
        const GlyphCache::Metrics& m = Cache().MetricsOf(rec);
        baseLine = FixedStart(m.ascent);  // where LayoutLine puts it
        if (!rec.bVertical) {
            for (int i = 0; i < lines.size(); ++i)
                LayoutLine(m.font, lines[i], 0, m.ascent + i * m.lineSpacing, glyphs);
        } else {
            const QFontMetricsF fm(m.font);
            const double colStep = m.height;
            shift = (lines.size() - 1) * colStep;
            for (int i = 0; i < lines.size(); ++i) {
                const double x = -i * colStep;
                double y = 0;
                const QString& line = lines[i];
                for (int k = 0; k < line.size(); ++k) {
                    int len = (line[k].isHighSurrogate() && k + 1 < line.size()) ? 2 : 1;
                    const QString ch = line.mid(k, len);
                    const double w = fm.horizontalAdvance(ch);
                    const size_t first = glyphs.size();
                    LayoutLine(m.font, ch, x + (colStep - w) / 2.0, y + m.ascent, glyphs);
                    for (size_t g = first; g < glyphs.size(); ++g) glyphs[g].x += shift;
                    y += m.lineSpacing;
                    k += len - 1;
                }
            }
        }
    } else {
        const QFont font = ReferenceFont(rec);
        baseLine = QFontMetricsF(font).ascent();
        vl::AppendQPainterPath(direct, QtOutline(font, lines, rec.bVertical != 0));
    }
    Matrix scale;
    double e[6] = {s, 0, 0, s, 0, 0};
    scale.SetElementsDouble(e);
    // One matrix from the reference pixels to the page; a placement that waits for the
    // outline's box takes the outline in mm first.
    Matrix first = scale;
    if (anchor < 0) first.Multiply(&place, MatrixOrderAppend);
    if (direct.GetPointCount() > 0) {
        out = std::move(direct);
        out.Transform(&first);
    } else {
        double m[6];
        first.GetElementsDouble(m);
        size_t count = 1;
        for (const PlacedGlyph& g : glyphs) count += g.glyph->types.size();
        static std::vector<PointF> pts;
        static std::vector<BYTE> types;
        pts.clear();
        types.clear();
        pts.reserve(count);
        types.reserve(count);
        auto put = [&](double x, double y) {
            pts.emplace_back(static_cast<float>(x * m[0] + y * m[2] + m[4]),
                             static_cast<float>(x * m[1] + y * m[3] + m[5]));
        };
        // The move a text's path starts with (at the layout's origin), or the last glyph's lone
        // move, stays only when no contour follows it.
        bool moveLeft = !glyphs.empty() || hasText;
        double moveX = shift, moveY = 0;
        for (const PlacedGlyph& g : glyphs) {
            const std::vector<double>& xy = g.glyph->xy;
            if (!xy.empty()) moveLeft = false;
            for (size_t i = 0; i + 1 < xy.size(); i += 2) put(xy[i] + g.x, xy[i + 1] + g.y);
            types.insert(types.end(), g.glyph->types.begin(), g.glyph->types.end());
            if (g.glyph->endsWithMove) {
                moveLeft = true;
                moveX = g.glyph->moveX + g.x;
                moveY = g.glyph->moveY + g.y;
            }
        }
        if (moveLeft) {
            put(moveX, moveY);
            types.push_back(PathPointTypeStart);
        }
        if (!pts.empty()) out.SetPathData(pts.data(), types.data(), static_cast<int>(pts.size()));
    }
    if (anchor >= 0) {
        // The box's bottom edge (or the first base line) at the box's left end, middle or right
        // end goes to the origin.
        const RectF box = out.GetBounds();
        double ax = box.X;
        if (anchor == 1)
            ax = box.X + box.Width / 2.0;
        else if (anchor == 2)
            ax = box.X + box.Width;
        // On its base line, a line that starts with white space counts its spaces as ink, as in
        // the drawing it comes from: a left one's ink starts their advance right of the origin, a
        // centred one is centred as if they were ink. Trailing spaces count for nothing.
        if (onBaseLine && anchor != 2 && !rec.bVertical) {
            const double indented = IndentedInkLeft(rec, lines);
            if (indented < box.X) ax = anchor == 1 ? (indented + box.X + box.Width) / 2.0 : indented;
        }
        const double ay = onBaseLine ? baseLine * s : static_cast<double>(box.Y) + box.Height;
        double a[6] = {1, 0, 0, 1, -ax, -ay};
        Matrix move;
        move.SetElementsDouble(a);
        place.Multiply(&move, MatrixOrderPrepend);
        out.Transform(&place);
    }
    out.StartFigure();
    out.SetFillMode(FillModeWinding);
}

}  // namespace

long long CShapeText::OutlinePointsOf(const SText& rec, std::string_view text) {
    if (text.empty() || !QGuiApplication::instance()) return 0;
    constexpr long long kUnderlinePoints = 4;  // a line's rule: a closed rectangle
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    SText face = rec;  // its face as SetText keeps it
    face.szFaceName[sizeof(face.szFaceName) - 1] = 0;
    SetFace(face, FaceOf(face));
    std::lock_guard<std::mutex> lock(BuildMutex());
    GlyphCache::Metrics& m = Cache().MetricsOf(face);
    long long points = 1;  // the move a text's path may end with
    long long lines = 1;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] == QLatin1Char('\n')) {
            ++lines;
            continue;
        }
        char32_t c = all[i].unicode();
        qsizetype len = 1;
        if (all[i].isHighSurrogate() && i + 1 < all.size() && all[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(all[i], all[i + 1]);
            len = 2;
        }
        auto it = m.points.find(c);
        if (it == m.points.end()) it = m.points.emplace(c, LaidOutPoints(m.font, all.mid(i, len))).first;
        points += it->second;
        i += len - 1;
    }
    if (rec.bUnderline) points += kUnderlinePoints * lines;
    return points;
}

CShapeText::CShapeText() {
    text_.pText = textBuf_.data();
}

CShapeText::CShapeText(const CShapeText& other)
    : CShape(other), text_(other.text_), textBuf_(other.textBuf_) {
    text_.pText = textBuf_.data();
    CopyPending(other);
}

CShapeText::~CShapeText() = default;

void CShapeText::CopyPending(const CShapeText& other) {
    if (!pathPending_.load(std::memory_order_acquire)) {
        // The outline was copied as it stands: other's was built, so its placement no longer
        // changes.
        place_ = other.place_;
        anchor_ = -1;
        onBaseLine_ = false;
        return;
    }
    // The placement is read under the build lock: a build on another thread (a backup writer
    // saving other) settles it meanwhile.
    // other's outline was left for later when the base was copied; it may have been built since.
    std::lock_guard<std::mutex> lock(BuildMutex());
    place_ = other.place_;
    anchor_ = other.anchor_;
    onBaseLine_ = other.onBaseLine_;
    pendingCount_ = other.pendingCount_;
    boxKnown_ = other.boxKnown_;
    pendingBox_ = other.pendingBox_;
    shown_.store(other.shown_.load());
    // Built meanwhile: its outline. Still waiting: its empty path, whose stamp names the same
    // outline to come.
    path_ = other.path_;
    if (!other.pathPending_.load(std::memory_order_acquire))
        pathPending_.store(false, std::memory_order_release);
}

ESHAPE_TYPE CShapeText::GetShapeType() const {
    return SHAPE_TYPE_TEXT;
}

CShape* CShapeText::MakeClone() const {
    return new CShapeText(*this);
}

BOOL CShapeText::Copy(const CShape* from) {
    if (!from || from->GetShapeType() != SHAPE_TYPE_TEXT) return FALSE;
    const CShapeText* t = static_cast<const CShapeText*>(from);
    if (t == this) return TRUE;
    CopyBase(*t);
    text_ = t->text_;
    textBuf_ = t->textBuf_;
    text_.pText = textBuf_.data();
    CopyPending(*t);
    return TRUE;
}

BOOL CShapeText::Hit(Point pixel, double zoom) const {
    if (!(zoom > 0.0) || GetPointCount() == 0) return FALSE;
    RectF r = GetRect(0);
    float tol = static_cast<float>(4.0 * zoom);
    r.Inflate(tol, tol);
    return r.Contains(static_cast<float>(pixel.X * zoom), static_cast<float>(pixel.Y * zoom)) ? TRUE : FALSE;
}

BOOL CShapeText::Contains(const PointF& point) const {
    if (GetPointCount() == 0) return FALSE;
    RectF r = GetRect(0);
    return point.X >= r.X && point.X <= r.GetRight() && point.Y >= r.Y && point.Y <= r.GetBottom() ? TRUE
                                                                                                   : FALSE;
}

BOOL CShapeText::IsClose() const {
    return GetPointCount() > 0 ? TRUE : FALSE;
}

RectF CShapeText::GetRect(int flag) const {
    if (pathPending_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(BuildMutex());
        if (pathPending_.load(std::memory_order_acquire)) {
            if (!boxKnown_) Measure();
            return pendingBox_;
        }
    }
    return CShape::GetRect(flag);
}

BOOL CShapeText::Close(double) {
    return IsClose();
}

SText CShapeText::GetText() const {
    SText copy = text_;
    copy.pText = new char[textBuf_.size() + 1];
    std::memcpy(copy.pText, textBuf_.c_str(), textBuf_.size() + 1);
    return copy;
}

void CShapeText::FreeText(SText& text) {
    delete[] text.pText;
    text.pText = nullptr;
}

void CShapeText::SetText(const SText& text) {
    std::string s = text.pText ? std::string(text.pText) : std::string();
    // A placement still waiting for the old outline's box is settled by that outline.
    if (anchor_ >= 0) EnsurePath();
    text_ = text;
    text_.szFaceName[sizeof(text_.szFaceName) - 1] = 0;
    SetFace(text_, FaceOf(text_));
    textBuf_ = std::move(s);
    text_.pText = textBuf_.data();
    Rebuild();
}

void CShapeText::SetTextAt(const SText& text, int align) {
    SetText(text);
    anchor_ = align == 1 || align == 2 ? align : 0;
}

void CShapeText::SetTextOnBaseLine(const SText& text, int align) {
    SetTextAt(text, align);
    onBaseLine_ = true;
}

void CShapeText::Rebuild() {
    // The outline is built from the record when it is first needed (see EnsurePath).
    path_.Reset();
    anchor_ = -1;
    onBaseLine_ = false;
    pendingCount_ = -1;
    boxKnown_ = false;
    pathPending_.store(true, std::memory_order_release);
}

void CShapeText::BuildOutlineNow() {
    GraphicsPath built;
    BuildOutline(text_, textBuf_, anchor_, onBaseLine_, place_, built);
    path_ = std::move(built);
    anchor_ = -1;
    onBaseLine_ = false;
}

void CShapeText::MakeOutline(GraphicsPath& out) const {
    Matrix place = place_;  // a placement waiting for the box stays waiting
    BuildOutline(text_, textBuf_, anchor_, onBaseLine_, place, out);
    pendingCount_ = out.GetPointCount();
    pendingBox_ = out.GetBounds();
    boxKnown_ = true;
}

void CShapeText::Measure() const {
    static GraphicsPath scratch;  // under the build lock; keeps its room for the next text
    MakeOutline(scratch);
}

int CShape::GetPointCount() const {
    if (pathPending_.load(std::memory_order_acquire) && GetShapeType() == SHAPE_TYPE_TEXT) {
        std::lock_guard<std::mutex> lock(BuildMutex());
        if (pathPending_.load(std::memory_order_acquire)) {
            const auto* text = static_cast<const CShapeText*>(this);
            if (text->pendingCount_ < 0) text->Measure();
            return text->pendingCount_;
        }
    }
    return GetPath()->GetPointCount();
}

uint64_t CShape::ContentStampAsIs() const {
    if (pathPending_.load(std::memory_order_acquire)) {
        // Another thread may be building it.
        std::lock_guard<std::mutex> lock(BuildMutex());
        return path_.ContentStamp();
    }
    return path_.ContentStamp();
}

const GraphicsPath& CShape::ReadOutline(GraphicsPath& scratch) const {
    if (pathPending_.load(std::memory_order_acquire) && GetShapeType() == SHAPE_TYPE_TEXT) {
        std::lock_guard<std::mutex> lock(BuildMutex());
        if (pathPending_.load(std::memory_order_acquire)) {
            const auto* text = static_cast<const CShapeText*>(this);
            text->MakeOutline(scratch);
            text->shown_ = true;
            return scratch;
        }
    }
    return *GetPath();
}

void CShape::BuildPendingPath() const {
    std::lock_guard<std::mutex> lock(BuildMutex());
    if (!pathPending_.load(std::memory_order_acquire)) return;  // built meanwhile
    auto* self = const_cast<CShape*>(this);
    if (GetShapeType() == SHAPE_TYPE_TEXT) static_cast<CShapeText*>(self)->BuildOutlineNow();
    self->pathPending_.store(false, std::memory_order_release);
}

void CShapeText::SaveBody(vl::ByteWriter& out) const {
    shapeio::WriteStr(out, textBuf_);
    out.WriteI32(text_.nReserved);
    shapeio::WriteStr(out, FaceOf(text_));
    out.WriteI32(text_.bBold);
    out.WriteI32(text_.bItalic);
    out.WriteI32(text_.bUnderline);
    out.WriteF64(text_.dHeight);
    out.WriteI32(text_.bVertical);
    double e[6];
    place_.GetElementsDouble(e);
    for (double v : e) out.WriteF64(v);
}

BOOL CShapeText::ReadBody(vl::ByteReader& in, uint32_t) {
    std::string text, face;
    SText rec;
    double e[6] = {};
    shapeio::ReadStr(in, text);
    in.ReadI32(rec.nReserved);
    shapeio::ReadStr(in, face);
    in.ReadInt(rec.bBold);
    in.ReadInt(rec.bItalic);
    in.ReadInt(rec.bUnderline);
    in.ReadF64(rec.dHeight);
    in.ReadInt(rec.bVertical);
    for (double& v : e) in.ReadF64(v);
    if (!in.Ok() || face.size() >= sizeof(rec.szFaceName)) return FALSE;
    for (double v : e)
        if (!std::isfinite(v)) return FALSE;
    if (text.find('\0') != std::string::npos) return FALSE;
    SetFace(rec, face);
    text_ = rec;
    textBuf_ = std::move(text);
    text_.pText = textBuf_.data();
    place_.SetElementsDouble(e);
    // The stored outline is kept as it was written (the fonts of this machine may differ).
    anchor_ = -1;
    onBaseLine_ = false;
    return TRUE;
}

void CShapeText::ApplyMatrix(const Matrix& m, bool) {
    // A pending outline is built with the whole placement (a move waiting for the outline's box
    // comes before it, so it still applies first). Its bounds are measured again when asked for
    // (a moved outline's bounds are not its old bounds moved, to the last bit), and its empty
    // path takes a new stamp: what was made from the old placement is not taken for the new one.
    // A text already drawn is built first, once: a text being moved, nudged or turned in the
    // view would otherwise have its whole outline made again for its bounds and its picture at
    // every step, where a built one only moves its points.
    if (shown_) EnsurePath();
    if (pathPending_.load(std::memory_order_acquire)) {
        path_.Reset();
        boxKnown_ = false;
    } else {
        path_.Transform(&m);
    }
    place_.Multiply(&m, MatrixOrderAppend);
}
