// Texts longer than Qt lays out at once: a line wider than Qt's widest text line (INT_MAX / 256
// pixels in its 26.6 fixed point, about 58,000 capitals at the reference size) and texts whose
// lines or columns reach past 2^25 pixels (INT_MAX / 64), where a glyph's position no longer fits
// Qt's fixed point nor an int in 1/64 pixels. Each keeps every glyph where the advances put it.
// Expected places come from the font's metrics and from the outlines of short texts.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <algorithm>
#include <string>

#include "outside/shape/Shape.h"
#include "outside/shape/TextRecord.h"

namespace {

using shapetest::TextRecord;

constexpr double kReferencePx = 200.0;             // the reference size outlines are taken at
constexpr double kWidestLinePx = 8388608.0;        // 2^23: Qt's widest text line
constexpr double kFixedRangePx = 33554432.0;       // 2^25: a position in 1/64 pixels in an int
constexpr double kHeight = 1.0;                    // mm: far points keep fine steps as floats
constexpr double kScale = kHeight / kReferencePx;  // mm per reference pixel
constexpr const char* kFace = "DejaVu Sans";

QFontMetricsF Metrics() {
    QFont font(QString::fromUtf8(kFace));
    font.setPixelSize(static_cast<int>(kReferencePx));
    font.setStyleStrategy(QFont::PreferOutline);
    return QFontMetricsF(font);
}

QString Repeat(const QString& unit, int count) {
    QString all;
    all.reserve(unit.size() * count);
    for (int i = 0; i < count; ++i) all += unit;
    return all;
}

struct Outline {
    GraphicsPath path;
    RectF box;
    size_t figures;
};

Outline OutlineOf(const QString& text, int underline, int vertical) {
    const std::string utf8 = text.toStdString();
    SText rec = TextRecord(utf8.c_str(), kFace, kHeight);
    rec.bUnderline = underline;
    rec.bVertical = vertical;
    CShapeText s;
    s.SetText(rec);
    Outline o{*s.GetPath(), {}, 0};
    o.box = o.path.GetBounds();
    o.figures = o.path.GetFigures().size();
    return o;
}

// The box of the figure reaching farthest left (or right): the glyph at that end of the line.
RectF EndFigure(const GraphicsPath& path, bool right) {
    RectF end;
    bool found = false;
    for (const GraphicsPath::Figure& f : path.GetFigures()) {
        float x0 = path.Points()[f.first].X, x1 = x0, y0 = path.Points()[f.first].Y, y1 = y0;
        for (int i = f.first; i <= f.last; ++i) {
            x0 = std::min(x0, path.Points()[i].X);
            x1 = std::max(x1, path.Points()[i].X);
            y0 = std::min(y0, path.Points()[i].Y);
            y1 = std::max(y1, path.Points()[i].Y);
        }
        const RectF r(x0, y0, x1 - x0, y1 - y0);
        if (!found || (right ? r.GetRight() > end.GetRight() : r.X < end.X)) end = r;
        found = true;
    }
    return end;
}

void ExpectSameBox(const RectF& want, const RectF& got, double dx, double tol, const std::string& what) {
    EXPECT_NEAR(got.X, want.X + dx, tol) << what;
    EXPECT_NEAR(got.Y, want.Y, tol) << what;
    EXPECT_NEAR(got.Width, want.Width, tol) << what;
    EXPECT_NEAR(got.Height, want.Height, tol) << what;
}

struct LongLineCase {
    const char* name;
    const char* unit;  // repeated until the line is wider than Qt's widest
    const char* end;   // the line's last word
    int underline;
};

const LongLineCase kLongLines[] = {
    {"capitals", "H", "", 0},                                       // nowhere to break
    {"words", "Hello world ", "end", 0},                            // pieces end after a space
    {"underlined words", "Hello world ", "end", 1},                 // Qt's own road
    {"right-to-left words", "שלום עולם ", "סוף", 0},                // pieces from the right
    {"right-to-left with Latin", "שלום Hello 42 עולם ", "סוף", 0},  // runs of both directions
};

}  // namespace

// The line holds every glyph: its left end is the short text's, its right end the short text's
// moved by the difference of their advances, and the glyphs between count as the units do.
TEST(LongText, LineWiderThanQtsWidestKeepsEveryGlyph) {
    const QFontMetricsF fm = Metrics();
    const double tol = fm.horizontalAdvance(QLatin1Char(' ')) * kScale / 4;  // a piece off by a space fails
    for (const LongLineCase& c : kLongLines) {
        const QString unit = QString::fromUtf8(c.unit), end = QString::fromUtf8(c.end);
        const int units = static_cast<int>(1.05 * kWidestLinePx / fm.horizontalAdvance(unit)) + 1;
        const QString text = Repeat(unit, units) + end;
        const QString two = Repeat(unit, 2) + end, three = Repeat(unit, 3) + end;
        ASSERT_GT(fm.horizontalAdvance(text), kWidestLinePx) << c.name;
        const Outline got = OutlineOf(text, c.underline, 0);
        const Outline shortLine = OutlineOf(two, c.underline, 0);
        const double dx = (fm.horizontalAdvance(text) - fm.horizontalAdvance(two)) * kScale;

        EXPECT_NEAR(got.box.X, shortLine.box.X, tol) << c.name;
        EXPECT_NEAR(got.box.GetRight(), shortLine.box.GetRight() + dx, tol) << c.name;
        EXPECT_NEAR(got.box.Y, shortLine.box.Y, tol) << c.name;
        EXPECT_NEAR(got.box.GetBottom(), shortLine.box.GetBottom(), tol) << c.name;
        const size_t unitFigures = OutlineOf(three, c.underline, 0).figures - shortLine.figures;
        const size_t figures = shortLine.figures + (units - 2) * unitFigures;
        if (c.underline)
            EXPECT_GE(got.figures, figures) << c.name;  // and the line's underline in pieces
        else
            EXPECT_EQ(got.figures, figures) << c.name;
        // The glyph at either end is the short line's (an underline's ends are the box's): a
        // right-to-left line's last glyph at its left end.
        if (!c.underline) {
            ExpectSameBox(EndFigure(shortLine.path, false), EndFigure(got.path, false), 0, tol,
                          std::string(c.name) + ", left end");
            ExpectSameBox(EndFigure(shortLine.path, true), EndFigure(got.path, true), dx, tol,
                          std::string(c.name) + ", right end");
        }
    }
}

struct ManyLinesCase {
    const char* name;
    int underline, vertical;
};

const ManyLinesCase kManyLines[] = {
    {"lines", 0, 0},
    {"underlined lines", 1, 0},  // Qt's own road
    {"columns", 0, 1},           // vertical: columns from right to left
};

// A text of more lines than 2^25 pixels hold: each line one step further, every glyph there.
TEST(LongText, LinesPastFixedPointRangeKeepTheirSteps) {
    const QFontMetricsF fm = Metrics();
    for (const ManyLinesCase& c : kManyLines) {
        const double step = c.vertical ? fm.height() : fm.lineSpacing();
        const int lines = static_cast<int>(kFixedRangePx / step) + 3;  // the last beyond the range
        const Outline one = OutlineOf(QStringLiteral("H"), c.underline, c.vertical);
        const Outline got =
            OutlineOf(Repeat(QStringLiteral("H\n"), lines - 1) + QLatin1Char('H'), c.underline, c.vertical);
        const double span = (lines - 1) * step * kScale;
        const double tol = step * kScale / 8;
        EXPECT_EQ(got.figures, lines * one.figures) << c.name;
        EXPECT_NEAR(got.box.X, one.box.X, tol) << c.name;
        EXPECT_NEAR(got.box.Y, one.box.Y, tol) << c.name;
        EXPECT_NEAR(got.box.Width, one.box.Width + (c.vertical ? span : 0), tol) << c.name;
        EXPECT_NEAR(got.box.Height, one.box.Height + (c.vertical ? 0 : span), tol) << c.name;
    }
}
