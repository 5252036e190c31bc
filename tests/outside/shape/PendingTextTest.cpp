// A text whose outline waits to be built answers what an import and a painter ask -- its point
// count, bounds, closed state, hits and the outline for reading -- exactly as the outline built
// afterwards does, to the last bit, and stays unbuilt while it answers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "outside/shape/Shape.h"
#include "outside/shape/TextRecord.h"

namespace {

using shapetest::TextRecord;

void Nothing(CShape&) {}
void Moved(CShape& s) {
    s.Offset(120.37, -45.91);
}
void Turned(CShape& s) {
    s.Offset(30, 20);
    s.Rotate(33.3, PointF(12.5f, -7.25f));
}
void Mirrored(CShape& s) {
    s.MirrorX(17.3f);
    s.MirrorY(-2.1f);
}
void Scaled(CShape& s) {
    s.Resize(RectF(-40.5f, 10.25f, 77.7f, 3.3f));
}
void QuarterTurns(CShape& s) {
    s.RotateLeft(PointF(5, 5));
    s.RotateLeft(PointF(-3, 8));
    s.RotateRight(PointF(1, 1));
}

struct TextCase {
    const char* name;
    const char* text;
    const char* face;
    double height;
    int bold, italic, underline, vertical;
    int anchor;  // SetTextAt's align, or -1 for SetText
    void (*place)(CShape&);
};

const TextCase kTextCases[] = {
    {"plain", "Part 36856", "DejaVu Sans", 2.5, 0, 0, 0, 0, -1, Nothing},
    {"plain moved", "Text", "DejaVu Sans", 10, 0, 0, 0, 0, -1, Moved},
    {"multi-line", "two\r\nlines\nthree", "DejaVu Sans", 8, 0, 0, 0, 0, -1, Moved},
    {"vertical", "竖排文字\r\nAB", "WenQuanYi Micro Hei", 10, 0, 0, 0, 1, -1, Turned},
    {"bold italic", "Bold italic 0123", "DejaVu Sans", 12, 1, 1, 0, 0, -1, Turned},
    {"underlined", "under lined", "DejaVu Sans", 10, 0, 0, 1, 0, -1, Mirrored},
    {"right to left", "abc العربية 123", "DejaVu Sans", 10, 0, 0, 0, 0, 1, Scaled},
    {"empty", "", "DejaVu Sans", 10, 0, 0, 0, 0, -1, Moved},
    {"blanks", "   ", "DejaVu Sans", 10, 0, 0, 0, 0, 0, Moved},
    {"zero height", "Flat", "DejaVu Sans", 0, 0, 0, 0, 0, -1, Nothing},
    {"turned, anchored left", "Label 7", "DejaVu Serif", 3.5, 0, 0, 0, 0, 0, Turned},
    {"mirrored, anchored middle", "中文 and Latin", "WenQuanYi Micro Hei", 6, 0, 0, 0, 0, 1, Mirrored},
    {"scaled, anchored right", "Scaled 42", "DejaVu Sans", 5, 1, 0, 0, 0, 2, Scaled},
    {"quarter turns, vertical anchored", "AB\r\nC", "DejaVu Sans Mono", 4, 0, 1, 0, 1, 2, QuarterTurns},
};

std::unique_ptr<CShapeText> Make(const TextCase& c) {
    SText rec = TextRecord(c.text, c.face, c.height);
    rec.bBold = c.bold;
    rec.bItalic = c.italic;
    rec.bUnderline = c.underline;
    rec.bVertical = c.vertical;
    auto s = std::make_unique<CShapeText>();
    if (c.anchor >= 0)
        s->SetTextAt(rec, c.anchor);
    else
        s->SetText(rec);
    c.place(*s);
    return s;
}

void ExpectSameBits(const RectF& want, const RectF& got, const std::string& what) {
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
        << what << ": " << got.X << " " << got.Y << " " << got.Width << " " << got.Height << " for " << want.X
        << " " << want.Y << " " << want.Width << " " << want.Height;
}

void ExpectSamePath(const GraphicsPath& want, const GraphicsPath& got, const std::string& what) {
    ASSERT_EQ(want.GetPointCount(), got.GetPointCount()) << what;
    const size_t n = static_cast<size_t>(want.GetPointCount());
    if (n == 0) return;
    EXPECT_EQ(std::memcmp(want.Points(), got.Points(), n * sizeof(PointF)), 0) << what;
    EXPECT_EQ(std::memcmp(want.Types(), got.Types(), n), 0) << what;
    EXPECT_EQ(want.GetFillMode(), got.GetFillMode()) << what;
}

}  // namespace

TEST(PendingText, AnswersAsTheBuiltOutlineWithoutBuildingIt) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CShapeText> s = Make(c);
        ASSERT_TRUE(s->IsOutlinePending());
        const int count = s->GetPointCount();
        const RectF box = s->GetRect(0);
        const RectF ui = s->GetRectUI(0.1);
        const BOOL closed = s->IsClose();
        const PointF centre(box.X + box.Width / 2, box.Y + box.Height / 2);
        const BOOL contains = s->Contains(centre);
        const Point pixel(static_cast<int>(centre.X / 0.1f), static_cast<int>(centre.Y / 0.1f));
        const BOOL hit = s->Hit(pixel, 0.1);
        GraphicsPath scratch;
        const GraphicsPath read(s->ReadOutline(scratch));
        EXPECT_TRUE(s->IsOutlinePending()) << "asking built the outline";
        // A copy made now waits as well and answers the same.
        ShapePtr copy = s->Clone();
        EXPECT_TRUE(copy->IsOutlinePending());

        const GraphicsPath* built = s->GetPath();
        EXPECT_FALSE(s->IsOutlinePending());
        EXPECT_EQ(count, built->GetPointCount());
        ExpectSameBits(built->GetBounds(), box, "bounds");
        ExpectSameBits(s->GetRectUI(0.1), ui, "view bounds");
        EXPECT_EQ(closed, s->IsClose());
        EXPECT_EQ(contains, s->Contains(centre));
        EXPECT_EQ(hit, s->Hit(pixel, 0.1));
        ExpectSamePath(*built, read, "outline read while waiting");
        ExpectSameBits(box, copy->GetRect(0), "copy's bounds");
        EXPECT_EQ(count, copy->GetPointCount());
        EXPECT_TRUE(copy->IsOutlinePending());
        ExpectSamePath(*built, *copy->GetPath(), "copy's outline");
    }
}

// Measured, then moved, turned and scaled again while waiting: every answer is the one of the
// outline built with the whole placement, and a copy taken in between goes its own way.
TEST(PendingText, AnswersFollowEveryPlacementMadeWhileWaiting) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CShapeText> s = Make(c);
        const RectF first = s->GetRect(0);
        ShapePtr before = s->Clone();
        s->Offset(-3.75, 11.5);
        s->Rotate(-71, PointF(2, 3));
        const RectF turned = s->GetRect(0);
        s->Resize(RectF(turned.X + 1, turned.Y - 2, turned.Width * 1.5f, turned.Height * 0.75f));
        s->MirrorY(4.5f);
        const RectF last = s->GetRect(0);
        GraphicsPath scratch;
        const GraphicsPath read(s->ReadOutline(scratch));
        ASSERT_TRUE(s->IsOutlinePending());
        ExpectSamePath(*s->GetPath(), read, "outline read while waiting");
        ExpectSameBits(s->GetPath()->GetBounds(), last, "bounds after the placements");
        ExpectSameBits(first, before->GetRect(0), "the copy taken before");
        ExpectSameBits(before->GetPath()->GetBounds(), first, "the copy's outline");
    }
}

// A text a view has drawn (and a copy of it, as a list makes before a change) is built at its
// next move or turn, once, and then moves as a built text does; one never drawn keeps waiting.
TEST(PendingText, ADrawnTextIsBuiltWhenItIsNextMoved) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CShapeText> built = Make(c), drawn = Make(c), unseen = Make(c);
        built->GetPath();
        GraphicsPath scratch;
        drawn->ReadOutline(scratch);
        ShapePtr copy = drawn->Clone();
        for (CShape* s : {static_cast<CShape*>(built.get()), static_cast<CShape*>(drawn.get()), copy.get(),
                          static_cast<CShape*>(unseen.get())})
            Turned(*s);
        EXPECT_FALSE(drawn->IsOutlinePending());
        EXPECT_FALSE(copy->IsOutlinePending());
        EXPECT_TRUE(unseen->IsOutlinePending());
        ExpectSamePath(*built->GetPath(), *drawn->GetPath(), "drawn, then turned");
        ExpectSamePath(*built->GetPath(), *copy->GetPath(), "its copy, turned");
    }
}

// Read on two threads at once while a third builds it: every reader sees the built outline's
// answers.
TEST(PendingText, SharedTextReadOnThreadsWhileItIsBuilt) {
    const TextCase& c = kTextCases[4];
    std::unique_ptr<CShapeText> want = Make(c);
    const GraphicsPath wantPath(*want->GetPath());
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<CShapeText> s = Make(c);
        RectF boxes[2];
        GraphicsPath reads[2];
        std::thread readers[2];
        for (int t = 0; t < 2; ++t)
            readers[t] = std::thread([&, t] {
                GraphicsPath scratch;
                boxes[t] = s->GetRect(0);
                reads[t] = s->ReadOutline(scratch);
            });
        std::thread builder([&] { s->GetPath(); });
        for (std::thread& r : readers) r.join();
        builder.join();
        for (int t = 0; t < 2; ++t) {
            ExpectSameBits(wantPath.GetBounds(), boxes[t], "bounds");
            ExpectSamePath(wantPath, reads[t], "outline");
        }
    }
}
