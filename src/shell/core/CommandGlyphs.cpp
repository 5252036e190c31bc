/*
 * Draws each command's toolbar glyph through IGlyphPainter calls on the 24 x 24 grid, with boxes
 * given as x, y, width and height in grid units. Each function only issues painter calls, so the
 * painter decides how they map to pixels.
 */
#include "CommandGlyphs.h"

namespace shell {

void UnknownGlyph(IGlyphPainter& p) {
    p.Text("?", 11);
}

namespace glyph {

void Select(IGlyphPainter& p) {
    // Fill comes before the arrow path so the arrow is filled. NoFill comes after so later closed
    // figures on the same painter stay unfilled.
    p.Fill(kGlyphInk);
    p.MoveTo(7, 4);
    p.LineTo(7, 19);
    p.LineTo(11, 15);
    p.LineTo(14, 21);
    p.LineTo(16, 20);
    p.LineTo(13, 14);
    p.LineTo(18, 14);
    p.ClosePath();
    p.DrawPath();
    p.NoFill();
}

void Rect(IGlyphPainter& p) {
    p.Rect(4, 6, 16, 12);
}

void Ellipse(IGlyphPainter& p) {
    p.Ellipse(4, 6, 16, 12);
}

void Text(IGlyphPainter& p) {
    p.Text("T", 16);
}

void Line(IGlyphPainter& p) {
    p.Line(4, 19, 20, 5);
}

void Bezier(IGlyphPainter& p) {
    p.MoveTo(3, 18);
    p.CubicTo(8, 0, 16, 24, 21, 6);
    p.DrawPath();
}

void Measure(IGlyphPainter& p) {
    p.Rect(3, 9, 18, 7);
    p.Line(7, 9, 7, 12);
    p.Line(11, 9, 11, 13);
    p.Line(15, 9, 15, 12);
}

void Erase(IGlyphPainter& p) {
    p.RoundedRect(5, 8, 14, 8, 2);
    p.Line(10, 8, 10, 16);
}

void Fillet(IGlyphPainter& p) {
    p.MoveTo(5, 20);
    p.LineTo(5, 12);
    p.QuadTo(5, 5, 12, 5);
    p.LineTo(20, 5);
    p.DrawPath();
}

void Weld(IGlyphPainter& p) {
    p.Ellipse(3, 6, 11, 11);
    p.Ellipse(10, 6, 11, 11);
}

void Clip(IGlyphPainter& p) {
    p.Rect(4, 5, 10, 10);
    p.Rect(10, 10, 10, 10);
}

void Intersect(IGlyphPainter& p) {
    // The filled 4 x 4 square at 10,10 is the overlap of the two 10 x 10 squares, which span 4 to
    // 14 and 10 to 20 on each axis. Fill is turned off before the squares are drawn so only the
    // overlap is shaded.
    p.Fill(0xA0B8E0);
    p.Rect(10, 10, 4, 4);
    p.NoFill();
    p.Rect(4, 4, 10, 10);
    p.Rect(10, 10, 10, 10);
}

void ImageOutline(IGlyphPainter& p) {
    p.Rect(4, 4, 16, 16);
    p.Ellipse(8, 8, 8, 8);
}

void Grid(IGlyphPainter& p) {
    // i takes 4, 8, 12, 16 and 20, giving five vertical and five horizontal lines, the outer ones
    // forming the border.
    for (float i = 4; i <= 20; i += 4) {
        p.Line(i, 4, i, 20);
        p.Line(4, i, 20, i);
    }
}

void ExtraTools(IGlyphPainter& p) {
    p.Text("»", 11);
}

void EditNode(IGlyphPainter& p) {
    p.Line(4, 18, 12, 6);
    p.Line(12, 6, 20, 16);
    p.Rect(10, 4, 4, 4);
}

void RotateClone(IGlyphPainter& p) {
    // Starts at 30 degrees and runs 280, leaving an 80-degree gap in the circle.
    p.Arc(4, 4, 16, 16, 30, 280);
}

void CloseCurve(IGlyphPainter& p) {
    p.MoveTo(4, 18);
    p.LineTo(12, 4);
    p.LineTo(20, 18);
    p.ClosePath();
    p.DrawPath();
}

void Parallel(IGlyphPainter& p) {
    p.Line(4, 8, 20, 8);
    p.Line(4, 16, 20, 16);
}

void Bridge(IGlyphPainter& p) {
    p.Rect(3, 8, 7, 8);
    p.Rect(14, 8, 7, 8);
    p.Line(10, 12, 14, 12);
}

void TextEffect(IGlyphPainter& p) {
    p.Text("Aa", 11);
}

}  // namespace glyph
}  // namespace shell
