/*
 * Checks that CShapeText turns an SText record (text, face, height in mm, bold and vertical flags)
 * into a glyph outline. Each test fills a record through Record, passes it to SetText and reads
 * the result through GetPath, GetRect, Hit and the text accessors: outline size against the
 * height, copying of the text, placement kept across a new text, clones, a Save/ReadShape round
 * trip, empty text and vertical layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "outside/shape/Shape.h"

namespace {

// The pinned test font (fonts-dejavu-core).
SText Record(const char* text, double height = 10.0) {
    // Every other field keeps SText's initial value; pText borrows the caller's string, so the
    // record owns nothing and is only valid while that string lives.
    SText t;
    t.pText = const_cast<char*>(text);
    std::strcpy(t.szFaceName, "DejaVu Sans");
    t.dHeight = height;
    return t;
}

}  // namespace

TEST(ShapeText, OutlineOfTextComesFromTheFont) {
    CShapeText s;
    SText rec = Record("Text");
    s.SetText(rec);
    const GraphicsPath* p = s.GetPath();
    ASSERT_GT(p->GetPointCount(), 20);
    EXPECT_GE(p->GetFigures().size(), 4u);  // T, e, x, t
    EXPECT_TRUE(s.IsClose());
    RectF r = s.GetRect(0);
    EXPECT_GT(r.Height, 5.0f);  // cap height of a 10 mm font
    EXPECT_LT(r.Height, 10.0f);
    EXPECT_GT(r.Width, 15.0f);
    EXPECT_LT(r.Width, 40.0f);
    // Taller text, taller outline; the record is copied.
    SText big = Record("Text", 20.0);
    s.SetText(big);
    // Doubling dHeight from 10 to 20 must double the box height within 5%, and the differing pText
    // pointer shows SetText kept a copy of its own.
    EXPECT_NEAR(s.GetRect(0).Height, 2 * r.Height, 0.05 * r.Height);
    EXPECT_NE(s.GetTextP()->pText, big.pText);
    EXPECT_STREQ(s.GetTextP()->pText, "Text");
}

TEST(ShapeText, SetTextKeepsThePlacementAndGetTextIsACopy) {
    CShapeText s;
    SText rec = Record("AB");
    s.SetText(rec);
    RectF r0 = s.GetRect(0);
    // The shape moves by (100, 50) before the second SetText, so r1 starting 100 and 50 further on
    // shows that a new text keeps the offset.
    s.Offset(100, 50);
    SText longer = Record("ABAB");
    s.SetText(longer);
    RectF r1 = s.GetRect(0);
    EXPECT_NEAR(r1.X, r0.X + 100, 1e-3);
    EXPECT_NEAR(r1.Y, r0.Y + 50, 1e-3);
    EXPECT_GT(r1.Width, 1.8 * r0.Width);

    SText copy = s.GetText();
    EXPECT_STREQ(copy.pText, "ABAB");
    EXPECT_NE(copy.pText, s.GetTextP()->pText);
    EXPECT_STREQ(copy.szFaceName, "DejaVu Sans");
    CShapeText::FreeText(copy);
    EXPECT_EQ(copy.pText, nullptr);

    ShapePtr clone = s.Clone();
    CShapeText* ct = static_cast<CShapeText*>(clone.get());
    EXPECT_NE(ct->GetTextP()->pText, s.GetTextP()->pText);
    EXPECT_STREQ(ct->GetTextP()->pText, "ABAB");
    EXPECT_TRUE(ct->GetRect(0).Equals(s.GetRect(0)));
    // The box centre is divided by the 0.1 passed as Hit's scale and truncated to int, e.g. a
    // centre x of 112.34 becomes 1123.
    EXPECT_TRUE(s.Hit(Point(int((r1.X + r1.Width / 2) / 0.1), int((r1.Y + r1.Height / 2) / 0.1)), 0.1));
}

TEST(ShapeText, ChineseTextMultipleLinesAndStreams) {
    CShapeText s;
    // The \r\n splits the text into two lines, so the box is taller than 15 mm at a 10 mm height.
    SText rec = Record("文字\r\nAB");
    std::strcpy(rec.szFaceName, "WenQuanYi Micro Hei");
    rec.bBold = 1;
    s.SetText(rec);
    ASSERT_GT(s.GetPath()->GetPointCount(), 0);
    RectF one = s.GetRect(0);
    EXPECT_GT(one.Height, 15.0f);  // two lines
    s.Rotate(30, PointF(0, 0));
    vl::ByteWriter w;
    ASSERT_TRUE(s.Save(w));
    vl::ByteReader r(w.Bytes());
    std::unique_ptr<CShape> back(CShape::ReadShape(r));
    ASSERT_NE(back, nullptr);
    CShapeText* t = static_cast<CShapeText*>(back.get());
    EXPECT_STREQ(t->GetTextP()->pText, "文字\r\nAB");
    EXPECT_STREQ(t->GetTextP()->szFaceName, "WenQuanYi Micro Hei");
    EXPECT_EQ(t->GetTextP()->bBold, 1);
    EXPECT_EQ(t->GetTextP()->dHeight, 10.0);
    EXPECT_TRUE(t->GetRect(0).Equals(s.GetRect(0)));
    // The turn is kept: a new text on the read shape comes out turned the same way.
    t->SetText(*s.GetTextP());
    EXPECT_NEAR(t->GetRect(0).X, s.GetRect(0).X, 1e-3);
    EXPECT_NEAR(t->GetRect(0).Height, s.GetRect(0).Height, 1e-3);
}

TEST(ShapeText, EmptyTextHasNoOutline) {
    CShapeText s;
    SText rec = Record("");
    s.SetText(rec);
    EXPECT_EQ(s.GetPath()->GetPointCount(), 0);
    EXPECT_FALSE(s.IsClose());
    EXPECT_FALSE(s.Hit(Point(0, 0), 0.1));
}

TEST(ShapeText, VerticalTextStacksCharacters) {
    CShapeText across, down;
    SText rec = Record("ABC");
    across.SetText(rec);
    rec.bVertical = 1;
    down.SetText(rec);
    RectF a = across.GetRect(0), d = down.GetRect(0);
    EXPECT_GT(a.Width, a.Height);
    // Stacking three characters downwards makes the box over twice as tall as wide, while the
    // number of contours stays the same.
    EXPECT_GT(d.Height, 2 * d.Width);
    EXPECT_EQ(down.GetPath()->GetFigures().size(), across.GetPath()->GetFigures().size());
}
