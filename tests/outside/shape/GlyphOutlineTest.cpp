// Text outlines from the glyph cache against Qt's own text outline (QPainterPath::addText at the
// reference size, taken in as our path and scaled to the height): the same points, point by
// point, for a table of strings, fonts, styles and placements.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QStringList>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "outside/shape/Shape.h"
#include "outside/shape/TextRecord.h"
#include "platform/geometry/qt/QtPath.h"

namespace {

constexpr double kPixels = 200.0;

using shapetest::TextRecord;

// The text outline as Qt lays it out line by line (or character by character, vertically), in mm
// with the first line's box at (0, 0).
GraphicsPath QtTextOutline(const SText& rec) {
    QFont font(QString::fromUtf8(rec.szFaceName));
    font.setPixelSize(static_cast<int>(kPixels));
    font.setBold(rec.bBold != 0);
    font.setItalic(rec.bItalic != 0);
    font.setUnderline(rec.bUnderline != 0);
    font.setStyleStrategy(QFont::PreferOutline);
    QFontMetricsF fm(font);
    QString all = QString::fromUtf8(rec.pText);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = all.split(QLatin1Char('\n'));
    QPainterPath qp;
    if (!rec.bVertical) {
        for (int i = 0; i < lines.size(); ++i)
            qp.addText(QPointF(0, fm.ascent() + i * fm.lineSpacing()), font, lines[i]);
    } else {
        const double col = fm.height();
        for (int i = 0; i < lines.size(); ++i) {
            double y = 0;
            for (int k = 0; k < lines[i].size(); ++k) {
                const int len = (lines[i][k].isHighSurrogate() && k + 1 < lines[i].size()) ? 2 : 1;
                const QString ch = lines[i].mid(k, len);
                qp.addText(QPointF(-i * col + (col - fm.horizontalAdvance(ch)) / 2.0, y + fm.ascent()), font,
                           ch);
                y += fm.lineSpacing();
                k += len - 1;
            }
        }
        qp.translate((lines.size() - 1) * col, 0);
    }
    GraphicsPath out;
    vl::AppendQPainterPath(out, qp);
    const double s = rec.dHeight / kPixels;
    double e[6] = {s, 0, 0, s, 0, 0};
    Matrix m;
    m.SetElementsDouble(e);
    out.Transform(&m);
    return out;
}

// Same figures and point types, every point within tol (mm).
void ExpectSameOutline(const GraphicsPath& want, const GraphicsPath& got, double tol,
                       const std::string& what) {
    ASSERT_EQ(want.GetPointCount(), got.GetPointCount()) << what;
    for (int i = 0; i < want.GetPointCount(); ++i) {
        ASSERT_EQ(want.Types()[i], got.Types()[i]) << what << " point " << i;
        ASSERT_NEAR(want.Points()[i].X, got.Points()[i].X, tol) << what << " point " << i;
        ASSERT_NEAR(want.Points()[i].Y, got.Points()[i].Y, tol) << what << " point " << i;
    }
}

struct Case {
    const char* text;
    const char* face;
    double height;
    int bold, italic, underline, vertical;
};

const Case kCases[] = {
    {"Part 36856", "Arial", 2.5, 0, 0, 0, 0},  // a drawing's text in the default face
    {"Text", "DejaVu Sans", 10, 0, 0, 0, 0},
    {"AVAWAY Ta To fi fl", "DejaVu Serif", 7, 0, 0, 0, 0},  // kerned pairs and ligatures
    {"Bold italic 0123", "DejaVu Sans", 12, 1, 1, 0, 0},
    {"Bold only", "DejaVu Sans", 8, 1, 0, 0, 0},
    {"Italic only", "DejaVu Sans", 8, 0, 1, 0, 0},
    {"Mono  spaced\tTab", "DejaVu Sans Mono", 5, 0, 0, 0, 0},
    {"two\r\nlines\nthree", "DejaVu Sans", 8, 0, 0, 0, 0},
    {"  leading and trailing  ", "DejaVu Sans", 4, 0, 0, 0, 0},
    {"激光切割机 雕刻", "WenQuanYi Micro Hei", 10, 0, 0, 0, 0},
    {"中文 mixed with Latin 和数字 42", "DejaVu Sans", 6, 0, 0, 0, 0},  // falls back for the Chinese
    {"粗体\r\n第二行", "WenQuanYi Micro Hei", 9, 1, 0, 0, 0},
    {"竖排文字\r\nAB", "WenQuanYi Micro Hei", 10, 0, 0, 0, 1},  // columns right to left
    {"Vertical", "DejaVu Sans", 3.3, 0, 1, 0, 1},
    {"Ünïcödé àçcènts Ωμέγα Кириллица", "DejaVu Sans", 5, 0, 0, 0, 0},
    {"under lined", "DejaVu Sans", 10, 0, 0, 1, 0},
    {"שלום עולם", "DejaVu Sans", 10, 0, 0, 0, 0},  // right to left
    {"abc العربية 123", "DejaVu Sans", 10, 0, 0, 0, 0},
    {"e\xcc\x81 combining, \xf0\x9d\x90\x80 math bold", "DejaVu Sans", 10, 0, 0, 0, 0},
    {"No Such Face", "Nonexistent Face 123", 10, 0, 0, 0, 0},
    {"   ", "DejaVu Sans", 10, 0, 0, 0, 0},  // blanks alone: the path's first move
    {"  \r\n\r\n ", "Nonexistent Face 123", 10, 0, 0, 0, 1},
    {"end in blank ", "Nonexistent Face 123", 10, 0, 0, 0, 0},
};

// The text record of a case.
SText RecordOf(const Case& c) {
    SText rec = TextRecord(c.text, c.face, c.height);
    rec.bBold = c.bold;
    rec.bItalic = c.italic;
    rec.bUnderline = c.underline;
    rec.bVertical = c.vertical;
    return rec;
}

}  // namespace

TEST(GlyphOutline, TextsGiveQtsOutlinePointByPoint) {
    for (const Case& c : kCases) {
        const SText rec = RecordOf(c);
        const GraphicsPath want = QtTextOutline(rec);
        ASSERT_GT(want.GetPointCount(), 0) << c.text;
        CShapeText s;
        s.SetText(rec);
        ExpectSameOutline(want, *s.GetPath(), 1e-5 * c.height, c.text);

        // Placed: moved, turned and mirrored before the outline is first asked for, and after.
        CShapeText placed;
        placed.SetText(rec);
        placed.Offset(120.5, -33.25);
        placed.Rotate(37, PointF(10, 20));
        placed.MirrorX(5);
        GraphicsPath moved(want);
        Matrix m;
        m.Translate(120.5f, -33.25f, MatrixOrderAppend);
        m.RotateAt(37.0f, PointF(10, 20), MatrixOrderAppend);
        double mirror[6] = {-1, 0, 0, 1, 10, 0};
        Matrix mx;
        mx.SetElementsDouble(mirror);
        m.Multiply(&mx, MatrixOrderAppend);
        moved.Transform(&m);
        ExpectSameOutline(moved, *placed.GetPath(), 1e-4 * (1 + c.height), std::string("placed ") + c.text);
        placed.Offset(-20, 0);
        Matrix back20(1, 0, 0, 1, -20, 0);
        moved.Transform(&back20);
        ExpectSameOutline(moved, *placed.GetPath(), 1e-4 * (1 + c.height),
                          std::string("moved again ") + c.text);
    }
}

// What a text's outline holds is known without building it, character by character in the
// text's face (each character found once per face): the points of the shape's outline at any
// height, or a little more where glyphs join across characters (a ligature, a joined script, a
// mark on its letter: within a fifth here).
TEST(GlyphOutline, OutlinePointsAreKnownWithoutTheOutline) {
    for (const Case& c : kCases) {
        const SText rec = RecordOf(c);
        CShapeText s;
        s.SetText(rec);
        const long long built = s.GetPath()->GetPointCount();
        for (const double height : {0.25, c.height, 400.0}) {
            SText other = rec;
            other.dHeight = height;
            other.pText = nullptr;  // the record's own text is not counted
            const long long counted = CShapeText::OutlinePointsOf(other, c.text);
            EXPECT_GE(counted, built) << c.text << " at " << height;
            EXPECT_LE(counted, built + built / 5 + 1) << c.text << " at " << height;
        }
    }
    EXPECT_EQ(CShapeText::OutlinePointsOf(TextRecord("", "Arial", 1), ""), 0);
}

// The characters' counts are found and read on any thread, beside texts being built on others:
// every thread gets what one thread alone gets.
TEST(GlyphOutline, OutlinePointsAreCountedOnAnyThread) {
    const std::string text = "Schnee \xE2\x98\x83 und 激光切割 \xF0\x9D\x90\x80 and more";
    const SText face = TextRecord("", "DejaVu Serif", 3);
    std::vector<long long> counts(4, 0);
    std::vector<long long> built(2, 0);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < counts.size(); ++i)
            threads.emplace_back([&, i] { counts[i] = CShapeText::OutlinePointsOf(face, text); });
        for (size_t i = 0; i < built.size(); ++i)
            threads.emplace_back([&, i] {
                CShapeText s;
                s.SetText(TextRecord(text.c_str(), "DejaVu Serif", 3));
                built[i] = s.GetPath()->GetPointCount();
            });
        for (std::thread& t : threads) t.join();
    }
    const long long alone = CShapeText::OutlinePointsOf(face, text);
    EXPECT_GT(alone, 0);
    for (const long long n : counts) EXPECT_EQ(n, alone);
    for (const long long n : built) EXPECT_LE(n, alone);
}

// SetTextAt puts the outline's box where an import puts a text's insertion point (the bottom
// edge's left end, middle or right end), then the moves and turns made before the outline is built.
TEST(GlyphOutline, TextPlacedByItsBoxBeforeItIsBuilt) {
    for (int align : {0, 1, 2}) {
        for (const Case& c : {kCases[0], kCases[9], kCases[12], kCases[15], kCases[std::size(kCases) - 1]}) {
            SText rec = TextRecord(c.text, c.face, c.height);
            rec.bUnderline = c.underline;
            rec.bVertical = c.vertical;
            // As an import placed texts: the built outline's box, then a move and a turn.
            CShapeText old;
            old.SetText(rec);
            const RectF r = old.GetRect(0);
            const double ax = align == 0 ? r.X : align == 1 ? r.X + r.Width / 2 : r.X + r.Width;
            old.Offset(250 - ax, -75 - (r.Y + r.Height));
            old.Rotate(-15, PointF(250, -75));

            CShapeText s;
            s.SetTextAt(rec, align);
            s.Offset(250, -75);
            s.Rotate(-15, PointF(250, -75));
            ShapePtr clone = s.Clone();  // a copy made before the outline
            const std::string what = std::string(c.text) + " align " + std::to_string(align);
            ExpectSameOutline(*old.GetPath(), *s.GetPath(), 1e-3, what);
            ExpectSameOutline(*old.GetPath(), *clone->GetPath(), 1e-3, "clone of " + what);

            // Saved before it was built: the stream holds the outline and the settled placement.
            CShapeText fresh;
            fresh.SetTextAt(rec, align);
            fresh.Offset(250, -75);
            fresh.Rotate(-15, PointF(250, -75));
            vl::ByteWriter w;
            ASSERT_TRUE(fresh.Save(w));
            vl::ByteReader rd(w.Bytes());
            std::unique_ptr<CShape> back(CShape::ReadShape(rd));
            ASSERT_TRUE(back);
            ExpectSameOutline(*old.GetPath(), *back->GetPath(), 1e-3, "read back " + what);
            // A new text keeps the placement the first one settled.
            SText other = TextRecord("X", c.face, c.height);
            static_cast<CShapeText*>(back.get())->SetText(other);
            CShapeText x;
            x.SetTextAt(rec, align);
            x.Offset(250, -75);
            x.Rotate(-15, PointF(250, -75));
            x.SetText(other);
            ExpectSameOutline(*back->GetPath(), *x.GetPath(), 1e-3, "new text after " + what);
        }
    }
}
