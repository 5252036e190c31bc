// InkPanel's view paths. Simplified to the pixel grid, the picture stays the exact outline's to
// within antialiasing; kept from frame to frame, they never show a shape as it was before a change
// (a move, an edit of the outline, a turn, an undo to a copy, another zoom): every picture of a
// panel that has drawn before equals the picture of a panel drawing for the first time.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "InkPanelFixture.h"
#include "PictureView.h"
#include "canvas/FakeView.h"
#include "canvas/HostFixture.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/view/QtCanvasPainter.h"
#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "interfaces/BusyRunnerApi.h"
#include "interfaces/InkPanelApi.h"
#include "outside/inkpanel/InkPanelIns.h"
#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"
#include "platform/DynLib.h"
#include "support/FakeCanvasUi.h"
#include "support/NoticeTargets.h"
#include "support/RoadDrawings.h"
#include "support/TestSupport.h"

namespace {

constexpr int kW = 320, kH = 240;

struct SView {
    double scale = 0.25;  // mm per pixel
    int ox = 10, oy = 10;
    int showPath = 0;
    int plain = 0;  // a thumbnail's or a printout's picture, not the canvas view's
};

QImage Blank() {
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    return img;
}

QImage Paint(CInkPanelApi* ink, CShapeList* list, const SView& v = SView()) {
    QImage img = Blank();
    QPainter p(&img);
    SDrawContext ctx{};
    ctx.pDC = &p;
    ctx.nOriginX = v.ox;
    ctx.nOriginY = v.oy;
    ctx.dScale = v.scale;
    ctx.nWidth = kW;
    ctx.nHeight = kH;
    ctx.bShowPath = v.showPath;
    ctx.bPlain = v.plain;
    ink->DrawShapeList(list, &ctx);
    p.end();
    return img;
}

// The outlines drawn straight from every point, as the panel drew them before it simplified.
QImage PaintExact(CShapeList* list, const SView& v = SView()) {
    QImage img = Blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int s = 0; s < list->GetCount(); ++s) {
        const CShape* shape = list->GetShape(s);
        const GraphicsPath* path = shape->GetPath();
        auto at = [&](int i) {
            return QPointF(v.ox + path->Points()[i].X / v.scale, v.oy + path->Points()[i].Y / v.scale);
        };
        QPainterPath out;
        const BYTE* types = path->Types();
        for (int i = 0; i < path->GetPointCount(); ++i) {
            BYTE kind = types[i] & PathPointTypePathTypeMask;
            if (kind == PathPointTypeStart) {
                out.moveTo(at(i));
            } else if (kind == PathPointTypeBezier && i + 2 < path->GetPointCount()) {
                out.cubicTo(at(i), at(i + 1), at(i + 2));
                i += 2;
            } else {
                out.lineTo(at(i));
            }
            if (types[i] & PathPointTypeCloseSubpath) out.closeSubpath();
        }
        COLORREF c = shape->GetColor();
        p.setPen(QPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), 1));
        p.drawPath(out);
    }
    p.end();
    return img;
}

// How dark a pixel is, 0 (white) to 255 (black).
int Ink(QRgb c) {
    return 255 - qGray(c);
}

// Every pixel's ink differs by at most maxPixel, and the ink of every 3 x 3 square of pixels
// (what the eye sums at this size: antialiasing moves ink between neighbours) by at most maxBlock
// (255: a whole pixel).
void ExpectSamePicture(const QImage& a, const QImage& b, int maxPixel, int maxBlock,
                       const std::string& what) {
    std::vector<int> diff(static_cast<size_t>(kW * kH));
    int worstPixel = 0, worstBlock = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int d = Ink(a.pixel(x, y)) - Ink(b.pixel(x, y));
            diff[static_cast<size_t>(y * kW + x)] = d;
            worstPixel = std::max(worstPixel, std::abs(d));
        }
    for (int y = 0; y + 3 <= kH; ++y)
        for (int x = 0; x + 3 <= kW; ++x) {
            int sum = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) sum += diff[static_cast<size_t>((y + j) * kW + x + i)];
            worstBlock = std::max(worstBlock, std::abs(sum));
        }
    EXPECT_LE(worstPixel, maxPixel) << what;
    EXPECT_LE(worstBlock, maxBlock) << what;
}

bool HasInk(const QImage& img) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (Ink(img.pixel(x, y)) > 0) return true;
    return false;
}

CShapeVector* AddPolyline(CShapeList* list, const std::vector<PointF>& pts, bool closed, COLORREF c = 0) {
    auto* s = new CShapeVector();
    if (closed)
        s->GetPath()->AddPolygon(pts.data(), static_cast<int>(pts.size()));
    else
        s->GetPath()->AddLines(pts.data(), static_cast<int>(pts.size()));
    s->SetColor(c);
    list->Add(ShapePtr(s));
    return s;
}

CShapeVector* AddRect(CShapeList* list, float x, float y, float w, float h, COLORREF c = RGB(200, 0, 0)) {
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(x, y, w, h));
    s->SetColor(c);
    list->Add(ShapePtr(s));
    return s;
}

class ViewPaths : public canvastest::InkPanelFixture {
protected:
    // The picture of a panel that has never drawn anything.
    QImage Fresh(CShapeList* l, const SView& v = SView()) {
        auto* fresh = FreshPanel();
        QImage img = Paint(fresh, l, v);
        UnloadInterface(fresh);
        return img;
    }
};

// Dense outlines (many points to a pixel), sub-pixel specks and curves: simplified, the picture
// is the exact one to within antialiasing.
TEST_F(ViewPaths, SimplifiedPictureMatchesTheExactOutlines) {
    const struct {
        const char* name;
        std::function<void(CShapeList*)> make;
    } kCases[] = {
        {"dense wave polyline (20 points a pixel)",
         [](CShapeList* l) {
             std::vector<PointF> pts;
             for (int i = 0; i <= 20000; ++i) {
                 float x = 2.0f + i * 0.00175f;  // 35 mm, some 140 points a pixel
                 pts.emplace_back(x, 20.0f + 6.0f * std::sin(x * 0.7f));
             }
             AddPolyline(l, pts, false);
         }},
        {"dense circle outline",
         [](CShapeList* l) {
             std::vector<PointF> pts;
             for (int i = 0; i < 8000; ++i) {
                 double a = 2 * M_PI * i / 8000;
                 pts.emplace_back(float(30 + 12 * std::cos(a)), float(30 + 12 * std::sin(a)));
             }
             AddPolyline(l, pts, true, RGB(0, 0, 160));
         }},
        {"dense spiral with jitter below a pixel",
         [](CShapeList* l) {
             std::vector<PointF> pts;
             for (int i = 0; i < 12000; ++i) {
                 double a = i * 0.005, r = 2 + a * 0.8;
                 double jitter = 0.02 * ((i * 7919) % 11 - 5);  // up to 0.1 mm, 0.4 px
                 pts.emplace_back(float(50 + r * std::cos(a) + jitter), float(30 + r * std::sin(a)));
             }
             AddPolyline(l, pts, false);
         }},
        {"specks below a pixel",
         [](CShapeList* l) {
             for (int i = 0; i < 300; ++i) {
                 float x = 5.0f + (i % 20) * 3.3f, y = 5.0f + (i / 20) * 3.1f, r = 0.02f + 0.01f * (i % 7);
                 std::vector<PointF> pts;
                 for (int k = 0; k < 10; ++k)
                     pts.emplace_back(x + r * float(std::cos(k * 0.628)), y + r * float(std::sin(k * 0.628)));
                 AddPolyline(l, pts, true);
             }
         }},
        {"ellipses from a pixel to a few hundred",
         [](CShapeList* l) {
             for (int i = 0; i < 40; ++i) {
                 auto* s = new CShapeVector();
                 float d = 0.1f + 0.05f * float(i * i);
                 s->SetShapeEllipse(RectF(2.0f + (i % 8) * 9.0f, 2.0f + (i / 8) * 11.0f, d, d * 0.6f));
                 l->Add(ShapePtr(s));
             }
         }},
        {"curve through close points",
         [](CShapeList* l) {
             std::vector<PointF> pts;
             for (int i = 0; i < 3000; ++i)
                 pts.emplace_back(5.0f + i * 0.02f, 40.0f + 3.0f * std::sin(i * 0.05f));
             auto* s = new CShapeVector();
             s->GetPath()->AddCurve(pts.data(), static_cast<int>(pts.size()));
             l->Add(ShapePtr(s));
         }},
    };
    for (const auto& c : kCases) {
        ShapeListPtr l = NewShapeList();
        c.make(l.get());
        QImage simplified = Paint(ink, l.get());
        ASSERT_TRUE(HasInk(simplified)) << c.name;
        // At most half a pixel's ink apart anywhere, three quarters of a pixel in a neighbourhood:
        // antialiasing's share (the worst is a dense line's start, whose sub-pixel first
        // segments lose the pen's end cap when drawn one by one).
        ExpectSamePicture(simplified, PaintExact(l.get()), 128, 192, c.name);

        // At a zoom within a band the band's view paths are drawn scaled. The picture is the one
        // view paths made at that very zoom give, within the same bounds: that of the outlines
        // scaled to the band's own zoom (where the band's view paths are drawn as made).
        for (double scale : {0.3, 0.55, 0.14}) {
            const double own = std::exp2(std::floor(std::log2(scale) * CInkPanelIns::kBandsPerOctave) /
                                         CInkPanelIns::kBandsPerOctave);
            ShapeListPtr scaled = l->Clone();
            for (int i = 0; i < scaled->GetCount(); ++i) {
                Matrix m;
                m.Scale(static_cast<float>(own / scale), static_cast<float>(own / scale));
                scaled->EditShape(i)->GetPath()->Transform(&m);
            }
            SView at, atOwn;
            at.scale = scale;
            atOwn.scale = own;
            atOwn.ox = at.ox;
            atOwn.oy = at.oy;
            ExpectSamePicture(Paint(ink, l.get(), at), Paint(ink, scaled.get(), atOwn), 128, 192,
                              std::string(c.name) + " at " + std::to_string(scale));
        }
    }
}

// Zooming about: in a band, out of it, far away and back. Every picture is the one a panel
// drawing for the first time makes at that zoom, whatever the panel kept from the zooms before.
TEST_F(ViewPaths, ZoomingAboutGivesThePicturesOfAFreshPanel) {
    AddRect(list.get(), 10, 10, 20, 15);
    std::vector<PointF> wave;
    for (int i = 0; i <= 3000; ++i) wave.push_back(PointF(5 + i * 0.02f, 40 + 4 * std::sin(i * 0.01f)));
    AddPolyline(list.get(), wave, false, RGB(0, 0, 160));
    auto* ellipse = new CShapeVector();
    ellipse->SetShapeEllipse(RectF(40, 8, 18, 11));
    list->Add(ShapePtr(ellipse));
    AddPolyline(list.get(), {{60.0f, 50.0f}, {60.05f, 50.02f}, {60.02f, 50.06f}}, true);  // a speck
    // 0.25 and 0.26 share a band; 0.9, 1.6 and 0.04 each take one more than the panel keeps.
    for (double scale : {0.25, 0.26, 0.4, 0.25, 0.9, 1.6, 0.04, 0.26, 0.4, 0.1, 0.25}) {
        SView v;
        v.scale = scale;
        EXPECT_EQ(Paint(ink, list.get(), v), Fresh(list.get(), v)) << scale;
    }
}

// Outlines of straight lines keep, per zoom band, which of their points are drawn: figures of
// every make (one point alone, a point after a closed figure running on from its start, an open
// end and a closed figure within the merge distance) are
// drawn as their exact outlines, and as a fresh panel draws them within the band, at a zoom that
// merges points, and after a move (drawn where the points are now).
TEST_F(ViewPaths, StraightFiguresOfEveryMakeDrawAsTheirOutlinesWhereverTheyAre) {
    constexpr BYTE S = PathPointTypeStart, L = PathPointTypeLine, Z = PathPointTypeCloseSubpath;
    const struct {
        const char* name;
        std::vector<PointF> points;
        std::vector<BYTE> types;
    } kCases[] = {
        {"a point after a closed figure",
         {{10, 10}, {40, 10}, {40, 30}, {25, 45}, {10, 40}},
         {S, L, L | Z, L, L}},
        {"a point alone between figures", {{10, 10}, {50, 15}, {60, 20}, {20, 40}}, {S, S, L, L}},
        {"an open end within the merge distance",
         {{10, 20}, {50, 20}, {50.02f, 20.01f}, {50.04f, 20.0f}, {50.05f, 20.03f}},
         {S, L, L, L, L}},
        {"a closed figure within the merge distance beside a large one",
         {{10, 10}, {50, 10}, {50, 40}, {30, 25}, {30.03f, 25.0f}, {30.0f, 25.04f}},
         {S, L, L | Z, S, L, L | Z}},
    };
    SView within, coarse;
    within.scale = 0.26;  // the band of 0.25, its view paths scaled
    coarse.scale = 1.6;   // points a pixel apart merge
    for (const auto& c : kCases) {
        ShapeListPtr l = NewShapeList();
        auto* s = new CShapeVector();
        GraphicsPath path(c.points.data(), c.types.data(), static_cast<int>(c.points.size()));
        s->SetPath(&path);
        l->Add(ShapePtr(s));
        const QImage drawn = Paint(ink, l.get());
        ExpectSamePicture(drawn, PaintExact(l.get()), 128, 192, c.name);
        EXPECT_EQ(drawn, Fresh(l.get())) << c.name;
        for (const SView& v : {within, coarse})
            EXPECT_EQ(Paint(ink, l.get(), v), Fresh(l.get(), v)) << c.name << " at " << v.scale;
        s->Offset(7.25f, -3.5f);
        const QImage moved = Paint(ink, l.get());
        EXPECT_EQ(moved, Fresh(l.get())) << c.name << " moved";
        ExpectSamePicture(moved, PaintExact(l.get()), 128, 192, std::string(c.name) + " moved");
    }
}

// A shape changed in place after a picture: the next picture shows it as it is now.
TEST_F(ViewPaths, EveryChangeOfAShapeShowsInTheNextPicture) {
    const struct {
        const char* name;
        std::function<void(CShape*)> change;
    } kCases[] = {
        {"offset", [](CShape* s) { s->Offset(3.5, -2.25); }},
        {"turn", [](CShape* s) { s->Rotate(30, PointF(20, 20)); }},
        {"quarter turn", [](CShape* s) { s->RotateLeft(PointF(15, 15)); }},
        {"mirror", [](CShape* s) { s->MirrorX(12.0f); }},
        {"resize", [](CShape* s) { s->Resize(RectF(5, 6, 30, 12)); }},
        {"new path",
         [](CShape* s) {
             GraphicsPath p;
             p.AddEllipse(RectF(10, 10, 20, 8));
             s->SetPath(&p);
         }},
        {"one point moved", [](CShape* s) { s->GetPath()->SetPoint(1, PointF(40, 3)); }},
        {"line added", [](CShape* s) { s->GetPath()->AddLine(PointF(1, 40), PointF(50, 45)); }},
        {"path transformed",
         [](CShape* s) {
             Matrix m;
             m.Scale(1.5f, 0.5f);
             s->GetPath()->Transform(&m);
         }},
        {"path emptied and refilled",
         [](CShape* s) {
             s->GetPath()->Reset();
             s->GetPath()->AddRectangle(RectF(2, 2, 6, 6));
         }},
        {"figure closed", [](CShape* s) { s->Close(-1.0); }},
        {"rectangle set",
         [](CShape* s) { static_cast<CShapeVector*>(s)->SetShapeRect(RectF(8, 8, 12, 30)); }},
        {"colour", [](CShape* s) { s->SetColor(RGB(0, 150, 0)); }},
    };
    for (const auto& c : kCases) {
        ShapeListPtr l = NewShapeList();
        AddRect(l.get(), 40, 30, 10, 10, RGB(0, 0, 200));
        std::vector<PointF> open = {{10, 10}, {25, 12}, {30, 25}, {12, 28}};
        CShape* target = AddPolyline(l.get(), open, false, RGB(200, 0, 0));
        QImage before = Paint(ink, l.get());
        c.change(target);
        QImage after = Paint(ink, l.get());
        EXPECT_NE(after, before) << c.name;
        EXPECT_EQ(after, Fresh(l.get())) << c.name;
    }
}

// An undo goes back to the copy the history kept; a redo, a zoom and a scroll come back too.
TEST_F(ViewPaths, UndoCopiesZoomsAndScrollsShowWhatTheyHold) {
    AddRect(list.get(), 10, 10, 20, 15);
    auto* text = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText record;
    std::string words = "Ab";
    record.pText = words.data();
    std::strncpy(record.szFaceName, "DejaVu Sans", sizeof record.szFaceName - 1);
    record.dHeight = 8;
    text->SetText(record);
    text->Offset(35, 30);
    list->Add(ShapePtr(text));
    QImage first = Paint(ink, list.get());

    // The history's copy before an edit, then the edit on the document's list.
    ShapeListPtr kept = list->Clone();
    list->Offset(4, 4);
    list->EditShape(1)->Rotate(15, PointF(40, 35));
    QImage edited = Paint(ink, list.get());
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited, Fresh(list.get()));
    EXPECT_EQ(Paint(ink, kept.get()), first);   // undo
    EXPECT_EQ(Paint(ink, list.get()), edited);  // redo

    // Another text in the same place.
    words = "Cd";
    record.pText = words.data();
    text->SetText(record);
    EXPECT_EQ(Paint(ink, list.get()), Fresh(list.get()));

    SView zoomed;
    zoomed.scale = 0.1;
    SView scrolled;
    scrolled.ox = -40;
    scrolled.oy = 25;
    for (const SView& v : {zoomed, scrolled, SView()})
        EXPECT_EQ(Paint(ink, list.get(), v), Fresh(list.get(), v));
}

// Texts whose outlines wait to be built draw, pixel for pixel, as the same texts with their
// outlines built, at every zoom (dots included), numbered, prepared ahead on another thread and
// after a move. A plain picture (thumbnails, printing) draws them from their glyphs without
// building them; the canvas view builds the outline of each text it draws or prepares, once, on
// the thread that paints (moved afterwards, a text only moves its points).
TEST_F(ViewPaths, WaitingTextsDrawAsTheirBuiltOutlines) {
    const struct {
        const char* text;
        const char* face;
        double height;
        int bold, italic, underline, vertical, align;
        float x, y, angle;
        bool mirror;
    } kTexts[] = {
        {"Plain 123", "DejaVu Sans", 6, 0, 0, 0, 0, 0, 5, 12, 0, false},
        {"two\r\nlines", "DejaVu Serif", 5, 0, 0, 0, 0, 1, 40, 25, 0, false},
        {"竖排\r\nAB", "WenQuanYi Micro Hei", 5, 0, 0, 0, 1, 2, 70, 10, 0, false},
        {"Bold italic", "DejaVu Sans", 4, 1, 1, 0, 0, 0, 8, 40, 20, false},
        {"under lined", "DejaVu Sans", 4, 0, 0, 1, 0, 0, 30, 50, -35, true},
        {"tiny", "DejaVu Sans", 0.2f, 0, 0, 0, 0, 0, 60, 45, 0, false},
        {"", "DejaVu Sans", 5, 0, 0, 0, 0, 0, 50, 5, 0, false},
    };
    for (const auto& t : kTexts) {
        auto* s = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
        SText rec;
        rec.pText = const_cast<char*>(t.text);
        std::strncpy(rec.szFaceName, t.face, sizeof rec.szFaceName - 1);
        rec.dHeight = t.height;
        rec.bBold = t.bold;
        rec.bItalic = t.italic;
        rec.bUnderline = t.underline;
        rec.bVertical = t.vertical;
        s->SetTextAt(rec, t.align);
        s->Offset(t.x, t.y);
        if (t.angle != 0) s->Rotate(t.angle, PointF(t.x, t.y));
        if (t.mirror) s->MirrorX(t.x);
        s->SetColor(RGB(0, 0, 160));
        list->Add(ShapePtr(s));
    }
    AddRect(list.get(), 2, 2, 30, 6);
    auto waiting = [&] {
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->At(i)->GetShapeType() == SHAPE_TYPE_TEXT && !list->At(i)->IsOutlinePending())
                return false;
        return true;
    };
    // The same texts, built as every consumer of points builds them.
    auto built = [&] {
        ShapeListPtr copy = list->CloneDeep();
        for (int i = 0; i < copy->GetCount(); ++i) copy->GetShape(i)->GetPath();
        return copy;
    };
    SView zoomed;
    zoomed.scale = 0.1;
    SView far;  // every text a dot or a few pixels
    far.scale = 3;
    const SView numbered{0.25, 10, 10, 1};
    ShapeListPtr want = built();
    for (SView v : {SView(), zoomed, far}) {
        v.plain = 1;
        EXPECT_EQ(Paint(ink, list.get(), v), Fresh(want.get(), v)) << "plain " << v.scale;
    }
    EXPECT_TRUE(waiting()) << "a plain picture builds no outline";
    ShapeListPtr stillWaiting = list->CloneDeep();

    for (const SView& v : {SView(), zoomed, far, numbered}) {
        EXPECT_EQ(Paint(ink, list.get(), v), Fresh(want.get(), v)) << v.scale;
        EXPECT_EQ(Paint(ink, list.get(), v), Fresh(want.get(), v)) << "drawn again " << v.scale;
    }
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_FALSE(list->At(i)->IsOutlinePending()) << "drawn in the canvas view " << i;
    list = std::move(stillWaiting);
    ASSERT_TRUE(waiting());

    auto* panel = FreshPanel();
    std::thread worker([&] {
        SDrawContext ctx{};
        ctx.nOriginX = 10;
        ctx.nOriginY = 10;
        ctx.dScale = 0.25;
        ctx.nWidth = kW;
        ctx.nHeight = kH;
        panel->PrepareShapeList(list.get(), &ctx);
    });
    worker.join();
    for (int i = 0; i < list->GetCount(); ++i)
        EXPECT_FALSE(list->At(i)->IsOutlinePending()) << "prepared on another thread " << i;
    EXPECT_EQ(Paint(panel, list.get()), Fresh(want.get())) << "prepared on another thread";
    UnloadInterface(panel);

    // Texts built in the view draw as the same texts built and moved.
    list->Offset(3.5, -2.25);
    list->Rotate(10, PointF(40, 30));
    want->Offset(3.5, -2.25);
    want->Rotate(10, PointF(40, 30));
    EXPECT_EQ(Paint(ink, list.get()), Fresh(want.get())) << "moved after it was drawn";
    for (int i = 0; i < list->GetCount(); ++i) EXPECT_FALSE(list->At(i)->IsOutlinePending()) << i;
}

// Groups: skipped whole outside the view, drawn as soon as a member comes into it (moved in
// place, the group's own outline not remade), numbered as the expanded list would be.
TEST_F(ViewPaths, GroupsSkippedOutsideTheViewAndNumberedLikeTheirMembers) {
    auto* group = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    auto* far1 = new CShapeVector();
    far1->SetShapeRect(RectF(500, 500, 10, 10));
    auto* far2 = new CShapeVector();
    far2->SetShapeEllipse(RectF(520, 500, 10, 10));
    group->GetShapeList()->Add(ShapePtr(far1));
    group->GetShapeList()->Add(ShapePtr(far2));
    group->ResetPath();
    AddRect(list.get(), 5, 5, 10, 10);
    list->Add(ShapePtr(group));
    AddRect(list.get(), 30, 5, 10, 10);
    QImage outside = Paint(ink, list.get());
    EXPECT_EQ(outside, Fresh(list.get()));

    far2->Offset(-480, -470);  // a member alone, the group's outline left as it was
    QImage inside = Paint(ink, list.get());
    EXPECT_NE(inside, outside);
    EXPECT_EQ(inside, Fresh(list.get()));

    group->Offset(-2, 3);
    EXPECT_EQ(Paint(ink, list.get()), Fresh(list.get()));

    // Order numbers and start marks: the group's members count as the expanded list's shapes,
    // the group in view or not.
    SView numbered;
    numbered.showPath = 1;
    for (double dy : {0.0, 900.0}) {
        group->Offset(0, dy);
        ShapeListPtr flat = NewShapeList();
        flat->Add(list->GetShape(0)->Clone());
        flat->Add(far1->Clone());
        flat->Add(far2->Clone());
        flat->Add(list->GetShape(2)->Clone());
        EXPECT_EQ(Paint(ink, list.get(), numbered), Fresh(flat.get(), numbered)) << dy;
    }
}

// View paths made ahead of a frame, on another thread (as an import's task does): the frame
// after shows the same picture as a panel that never made any, whatever view they were made for.
TEST_F(ViewPaths, PreparedAheadOnAnotherThreadThePictureIsTheSame) {
    auto* group = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    auto* member = new CShapeVector();
    member->SetShapeEllipse(RectF(40, 20, 12, 9));
    auto* far = new CShapeVector();
    far->SetShapeRect(RectF(600, 600, 10, 10));
    group->GetShapeList()->Add(ShapePtr(member));
    group->GetShapeList()->Add(ShapePtr(far));
    group->ResetPath();
    auto* farGroup = static_cast<CShapeGroup*>(group->Clone().release());
    farGroup->Offset(700, 0);
    AddRect(list.get(), 5, 5, 20, 10);
    std::vector<PointF> wave;
    for (int i = 0; i <= 400; ++i) wave.push_back(PointF(10 + i * 0.1f, 40 + 3 * std::sin(i * 0.2f)));
    AddPolyline(list.get(), wave, false, RGB(0, 0, 160));
    list->Add(ShapePtr(group));
    list->Add(ShapePtr(farGroup));
    AddPolyline(list.get(), {{0.01f, 0.01f}, {0.05f, 0.02f}, {0.02f, 0.06f}}, true);  // a speck

    SView other;
    other.scale = 0.1;
    SView moved;
    moved.ox = -30;
    moved.oy = 45;
    const struct {
        const char* name;
        SView prepared, painted;
    } kCases[] = {
        {"the frame's own view", SView(), SView()},
        {"another zoom", other, SView()},
        {"the same zoom scrolled", moved, SView()},
        {"numbered", SView(), SView{0.25, 10, 10, 1}},
    };
    for (const auto& c : kCases) {
        auto* panel = FreshPanel();
        ShapeListPtr copy = list->Clone();
        std::thread worker([&] {
            SDrawContext ctx{};
            ctx.nOriginX = c.prepared.ox;
            ctx.nOriginY = c.prepared.oy;
            ctx.dScale = c.prepared.scale;
            ctx.nWidth = kW;
            ctx.nHeight = kH;
            panel->PrepareShapeList(copy.get(), &ctx);
        });
        worker.join();
        EXPECT_EQ(Paint(panel, copy.get(), c.painted), Fresh(copy.get(), c.painted)) << c.name;
        UnloadInterface(panel);
    }
}

// A document in its view: the picture presented after every edit, undo and redo shows the
// shapes as the document now holds them, moved in place by a held arrow key or by a new undo step.
class DocumentPicture : public ::testing::Test {
protected:
    DocumentPicture() : folder({}, {"InkPanel", "Reader", "CadImport"}) {
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
        canvas::Module().Init(&host, WM_CANVAS_NOTIFY);
        doc = std::make_unique<canvas::CCanvas>(canvas::Module());
        doc->SetWnd(&view);
        doc->ExecCommand(CANVAS_CMD_FIT_CANVAS, nullptr);
    }
    ~DocumentPicture() override {
        doc.reset();
        canvas::Module().Exit();
        canvas::SetCanvasPainter(nullptr);
    }
    // The picture of the document as it is, painted by a panel that has never drawn it.
    QImage FreshPicture() {
        auto* fresh = LoadInterfaceAs<CInkPanelApi>("InkPanel.dll", false);
        CInkPanelApi* was = canvas::Module().Plugins().inkPanel;
        canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.inkPanel = fresh; });
        doc->Viewport().Redraw();
        QImage img = view.picture;
        canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.inkPanel = was; });
        UnloadInterface(fresh);
        doc->Viewport().Redraw();
        return img;
    }
    canvastest::HostFolder folder;
    vltest::RecordingTarget host;
    canvastest::PictureView view{640, 400};
    std::unique_ptr<canvas::CCanvas> doc;
};

TEST_F(DocumentPicture, EditsUndoAndRedoShowTheDocumentAsItIs) {
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    auto* a = new CShapeVector();
    a->SetShapeRect(RectF(100, 100, 200, 100));
    auto* b = new CShapeVector();
    b->SetShapeEllipse(RectF(500, 300, 120, 80));
    clone->Add(ShapePtr(a));
    clone->Add(ShapePtr(b));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    doc->Document().EditShapesInPlace()->EditShape(0)->Select(TRUE);
    doc->Viewport().Redraw();
    const QImage start = view.picture;

    doc->NudgeSelection(TRUE, 40, 0);  // a new undo step
    const QImage once = view.picture;
    EXPECT_NE(once, start);
    doc->NudgeSelection(FALSE, 40, 0);  // the key held: the same list moved in place
    const QImage twice = view.picture;
    EXPECT_NE(twice, once);
    EXPECT_EQ(twice, FreshPicture());
    doc->ExecCommand(CANVAS_CMD_MIRROR_HORZ, nullptr);
    const QImage mirrored = view.picture;
    EXPECT_EQ(mirrored, FreshPicture());

    ASSERT_EQ(doc->Document().Undo(), 1);
    EXPECT_EQ(view.picture, twice);
    ASSERT_EQ(doc->Document().Undo(), 1);
    EXPECT_EQ(view.picture, start);
    ASSERT_EQ(doc->Document().Redo(), 1);
    EXPECT_EQ(view.picture, twice);
    ASSERT_EQ(doc->Document().Redo(), 1);
    EXPECT_EQ(view.picture, mirrored);
}

// A hundred edits of every kind (new undo steps, changes in place of the current list, groups),
// then undone and redone to the ends: every step shows the picture and holds the bytes it had
// when it was left, as a history of deep copies would.
TEST_F(DocumentPicture, AHundredStepsUndoneAndRedoneGiveTheSamePicturesAndBytes) {
    auto bytes = [this] {
        vl::ByteWriter w;
        EXPECT_TRUE(doc->Document().GetShapes()->Save(w));
        return w.Bytes();
    };
    struct SStep {
        std::vector<uint8_t> stream;
        QImage picture;
    };
    std::map<int, SStep> seen;  // by history position: the step as it was last left
    auto record = [&] {
        doc->Viewport().Redraw();
        seen[doc->Document().GetHistory()->Position()] = {bytes(), view.picture};
    };
    record();
    ShapeListPtr start = doc->Document().GetShapes()->Clone();
    for (int i = 0; i < 8; ++i) {
        auto* v = new CShapeVector();
        if (i % 2)
            v->SetShapeEllipse(RectF(60.0f + i * 90, 80.0f + (i % 3) * 70, 60, 40));
        else
            v->SetShapeRect(RectF(60.0f + i * 90, 80.0f + (i % 3) * 70, 50, 50));
        start->Add(ShapePtr(v));
    }
    doc->Document().CommitShapeList(std::move(start), FALSE);
    record();
    for (int i = 0; i < 100; ++i) {
        const float x = 40.0f + (i * 37) % 700, y = 60.0f + (i * 53) % 250;
        switch (i % 9) {
            case 0:  // a rubber band: the selection changes in place
                doc->SelectShapesInRect(FALSE, x - 100, y - 100, 260, 260);
                break;
            case 1:
                doc->MoveSelectionBy(7, -3);
                break;
            case 2:  // a held arrow key
                doc->NudgeSelection(TRUE, 4, 0);
                doc->NudgeSelection(FALSE, 0, 4);
                doc->NudgeSelection(FALSE, 0, 4);
                break;
            case 3:
                doc->SetSelectionColor(RGB(i * 20 % 256, 0, 255 - i % 256));
                break;
            case 4:
                doc->ExecCommand(CANVAS_CMD_MIRROR_HORZ, nullptr);
                break;
            case 5: {
                auto v = std::make_unique<CShapeVector>();
                v->SetShapeRect(RectF(x, y, 30, 20));
                doc->Document().AddShapeAndCommit(ShapePtr(v.release()));
                break;
            }
            case 6:
                doc->ExecCommand(CANVAS_CMD_SELECT_ALL, nullptr);  // in place, then a new step
                record();
                doc->ExecCommand(CANVAS_CMD_ROTATE_LEFT, nullptr);
                break;
            case 7:
                doc->SelectShapesInRect(FALSE, 0, 0, 500, 400);
                record();
                doc->ExecCommand(CANVAS_CMD_GROUP, nullptr);
                break;
            default:
                doc->ExecCommand(
                    doc->Document().GetShapes()->GetCount() > 10 ? CANVAS_CMD_DELETE : CANVAS_CMD_UNGROUP,
                    nullptr);
                break;
        }
        record();
    }
    ASSERT_GT(doc->Document().GetHistory()->Length(), 50);
    auto check = [&](const char* way) {
        const int at = doc->Document().GetHistory()->Position();
        SCOPED_TRACE(std::string(way) + " to step " + std::to_string(at));
        ASSERT_TRUE(seen.count(at));
        EXPECT_EQ(bytes(), seen[at].stream);
        EXPECT_EQ(view.picture, seen[at].picture);
    };
    while (doc->Document().Undo()) check("undo");
    EXPECT_EQ(doc->Document().GetHistory()->Position(), 0);
    while (doc->Document().Redo()) check("redo");
    EXPECT_EQ(doc->Document().GetHistory()->Position(), doc->Document().GetHistory()->Length() - 1);
}

// The press of an arrow key and its repeats paint only where the moved shapes were and are: a
// shape far away is not drawn again (changed behind the document's back, it still shows as it
// was), and the part that is painted is the picture a full repaint gives.
TEST_F(DocumentPicture, AHeldKeyPaintsOnlyWhereTheSelectionWasAndIs) {
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    auto* moved = new CShapeVector();
    moved->SetShapeRect(RectF(100, 100, 120, 80));
    moved->Select(TRUE);
    auto* far = new CShapeVector();
    far->SetShapeEllipse(RectF(600, 350, 150, 100));
    clone->Add(ShapePtr(moved));
    clone->Add(ShapePtr(far));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    auto pixels = [this](float x, float y, float w, float h) {
        canvas::SPixelRect r = doc->Viewport().MmToPixelRect(x, y, w, h);
        return QRect(r.x - 4, r.y - 4, r.width + 8, r.height + 8);
    };
    const QRect farArea = pixels(600, 350, 150, 160);
    const QRect movedArea = pixels(100, 100, 220, 80);
    ASSERT_TRUE(QRect(0, 0, view.picture.width(), view.picture.height()).contains(farArea));

    for (BOOL first : {TRUE, FALSE}) {
        SCOPED_TRACE(first ? "the press" : "a repeat");
        const QImage farBefore = view.picture.copy(farArea);
        // Not shown until the whole view is painted.
        doc->Document().EditShapesInPlace()->EditShape(1)->Offset(0, 30);
        doc->NudgeSelection(first, 30, 0);
        const QImage held = view.picture;
        EXPECT_EQ(held.copy(farArea), farBefore);
        doc->Viewport().Redraw();
        EXPECT_NE(view.picture.copy(farArea), farBefore);
        EXPECT_EQ(held.copy(movedArea), view.picture.copy(movedArea));
    }
}

// A nudge repaints only what the view shows: a selection wholly beyond the view's edges moves
// without a repaint, one within it is painted at the press and at each repeat.
TEST_F(DocumentPicture, ANudgeBeyondTheViewPaintsNothing) {
    const struct {
        const char* name;
        RectF at;
        int repaints;  // per press
    } kCases[] = {
        {"within the view", RectF(100, 100, 50, 40), 1},
        {"beyond its right edge", RectF(5000, 100, 50, 40), 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ShapeListPtr list = NewShapeList();
        auto* s = new CShapeVector();
        s->SetShapeRect(c.at);
        s->Select(TRUE);
        list->Add(ShapePtr(s));
        doc->Document().CommitShapeList(std::move(list), FALSE);
        const canvas::SPixelRect px = doc->Viewport().MmToPixelRect(c.at.X, c.at.Y, c.at.Width, c.at.Height);
        const QRect margin(px.x - 30, px.y - 30, px.width + 60, px.height + 60);
        ASSERT_EQ(QRect(0, 0, view.picture.width(), view.picture.height()).intersects(margin),
                  c.repaints > 0);
        for (BOOL first : {TRUE, FALSE}) {
            const int redraws = doc->Viewport().GetRedrawCount();
            doc->NudgeSelection(first, 1, 0);
            EXPECT_EQ(doc->Viewport().GetRedrawCount() - redraws, c.repaints);
        }
        EXPECT_NEAR(doc->Document().GetShapes()->At(0)->GetRect(0).X, c.at.X + 2, 1e-3);
    }
}

// An import's task makes the view paths of its shapes on its own thread: the frame after the
// commit is a fresh panel's picture, the undo shows the picture before and the redo the import
// again.
TEST_F(DocumentPicture, ImportShowsWhatAFreshPanelShowsAndUndoesToThePictureBefore) {
    canvastest::FakeCanvasUi ui{canvas::Module()};
    ui.runTask = [](CBusyRunnerOwner* owner, int task) {
        int r = 0;
        std::thread worker([&] { r = owner->Run(task, nullptr); });
        worker.join();
        return r;
    };
    ShapeListPtr clone = doc->Document().GetShapes()->Clone();
    auto* a = new CShapeVector();
    a->SetShapeRect(RectF(100, 100, 200, 100));
    clone->Add(ShapePtr(a));
    doc->Document().CommitShapeList(std::move(clone), FALSE);
    const QImage before = view.picture;

    // Lines, a circle, an arc and a closed polyline, mm.
    std::string dxf = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    dxf += "0\nLINE\n8\n0\n62\n1\n10\n0\n20\n0\n30\n0\n11\n300\n21\n120\n31\n0\n";
    dxf += "0\nCIRCLE\n8\n0\n62\n5\n10\n80\n20\n60\n30\n0\n40\n35\n";
    dxf += "0\nARC\n8\n0\n62\n3\n10\n200\n20\n50\n30\n0\n40\n30\n50\n20\n51\n250\n";
    dxf += "0\nLWPOLYLINE\n8\n0\n62\n1\n90\n5\n70\n1\n";
    for (const char* xy : {"10\n150\n20\n10\n", "10\n280\n20\n15\n", "10\n290\n20\n90\n",
                           "10\n230\n20\n110\n", "10\n160\n20\n70\n"})
        dxf += xy;
    dxf += "0\nENDSEC\n0\nEOF\n";
    const std::string path = folder.dir_.Write("drawing.dxf", dxf);
    const int requests = view.invalidates;
    doc->ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(path.c_str()));
    ASSERT_GT(doc->Document().GetShapes()->GetCount(), 1);
    // The commit asks the view for the frame, which a window paints on its next turn.
    ASSERT_GT(view.invalidates, requests);
    doc->Viewport().Redraw();
    const QImage imported = view.picture;
    EXPECT_NE(imported, before);
    EXPECT_EQ(imported, FreshPicture());

    ASSERT_EQ(doc->Document().Undo(), 1);
    EXPECT_EQ(doc->Document().GetShapes()->GetCount(), 1);
    EXPECT_EQ(view.picture, before);
    ASSERT_EQ(doc->Document().Redo(), 1);
    EXPECT_EQ(view.picture, imported);
}

// An import whose work throws on the task's worker (the view paths of what was read ran out of
// memory) ends as failed: nothing of it reaches the document, its history or its picture, what the
// import keeps of the document stays as it was, and the user is told; the next import goes on.
TEST_F(DocumentPicture, AnImportWhoseWorkThrowsLeavesTheDocumentAsItWasAndSaysSo) {
    struct COutOfMemoryPanel final : CInkPanelApi {
        int DrawShapeList(const CShapeList*, SDrawContext*) override { return 0; }
        int DrawShape(const CShape*, SDrawContext*) override { return 0; }
        int PrepareShapeList(const CShapeList*, SDrawContext*) override { throw std::bad_alloc(); }
    } outOfMemory;
    canvastest::FakeCanvasUi ui{canvas::Module()};
    ui.runTask = [](CBusyRunnerOwner* owner, int task) {
        int r = 0;
        std::thread worker([&] { r = owner->Run(task, nullptr); });
        worker.join();
        return r;
    };
    std::vector<std::string> messages;
    ui.message = [&](const std::string& text) { messages.push_back(text); };
    const std::string first = folder.dir_.Write("first.dxf", vltest::DxfRectangle(100, 50));
    const std::string second = folder.dir_.Write("second.dxf", vltest::DxfRectangle(80, 40));
    doc->ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(first.c_str()));
    ASSERT_EQ(doc->Import().Source(), first);
    const canvas::SSheetSource sheet{true, folder / "names.xlsx", 1, folder / "done"};
    doc->Import().SetSheet(sheet);
    doc->Document().MarkSaved();
    doc->Viewport().Redraw();
    const QImage before = view.picture;
    canvas::CDocument& d = doc->Document();
    const CShapeList* shapes = d.GetShapes();
    const int count = shapes->GetCount(), steps = d.GetHistory()->Length();
    const uint64_t changes = d.ChangeCount();

    CInkPanelApi* panel = canvas::Module().Plugins().inkPanel;
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.inkPanel = &outOfMemory; });
    doc->ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(second.c_str()));
    canvas::Module().ChangePlugins([&](canvas::SPluginTable& p) { p.inkPanel = panel; });
    EXPECT_EQ(d.GetShapes(), shapes);
    EXPECT_EQ(d.GetShapes()->GetCount(), count);
    EXPECT_EQ(d.GetHistory()->Length(), steps);
    EXPECT_EQ(d.ChangeCount(), changes);
    EXPECT_FALSE(d.ChangedSinceSave());
    EXPECT_EQ(doc->Import().Source(), first);
    EXPECT_TRUE(doc->Import().Sheet().imported);
    EXPECT_EQ(doc->Import().Sheet().path, sheet.path);
    EXPECT_EQ(doc->Import().Sheet().backupFolder, sheet.backupFolder);
    const std::string failed = LangText("MSG", "IMPORT_FAILED", "?");
    EXPECT_NE(failed, "?");
    EXPECT_EQ(messages, std::vector<std::string>{failed + "\n" + second});
    doc->Viewport().Redraw();
    EXPECT_EQ(view.picture, before);

    doc->ExecCommand(CANVAS_CMD_IMPORT, const_cast<char*>(second.c_str()));
    EXPECT_EQ(d.GetHistory()->Length(), steps + 1);
    EXPECT_GT(d.GetShapes()->GetCount(), count);
    EXPECT_EQ(doc->Import().Source(), second);
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
