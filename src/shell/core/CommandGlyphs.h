// The toolbar images of the commands, drawn in code on a 24 x 24 grid through a painter without
// windows: the command rows name their glyph, the Qt layer paints it. Lines are drawn in the ink
// colour 1.6 pixels wide; a fill colour, when set, fills the closed figures drawn after it.
#pragma once

namespace shell {

constexpr unsigned kGlyphInk = 0x303A4A;  // RGB

class IGlyphPainter {
public:
    // Closed figures drawn after this are filled with the colour (RGB).
    virtual void Fill(unsigned rgb) = 0;
    virtual void NoFill() = 0;
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    virtual void Rect(float x, float y, float w, float h) = 0;
    virtual void RoundedRect(float x, float y, float w, float h, float radius) = 0;
    virtual void Ellipse(float x, float y, float w, float h) = 0;
    // The arc of the ellipse in the box from start over span degrees, counter-clockwise from
    // three o'clock.
    virtual void Arc(float x, float y, float w, float h, float start, float span) = 0;
    // A figure: MoveTo starts it, DrawPath draws what was added since and forgets it.
    virtual void MoveTo(float x, float y) = 0;
    virtual void LineTo(float x, float y) = 0;
    virtual void QuadTo(float cx, float cy, float x, float y) = 0;
    virtual void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) = 0;
    virtual void ClosePath() = 0;
    virtual void DrawPath() = 0;
    // Bold text centred on the grid, pixelSize high (UTF-8).
    virtual void Text(const char* text, int pixelSize) = 0;

protected:
    ~IGlyphPainter() = default;
};

using Glyph = void (*)(IGlyphPainter& p);

// The glyph of a command without one of its own: a question mark.
void UnknownGlyph(IGlyphPainter& p);

namespace glyph {
void Select(IGlyphPainter& p);
void Rect(IGlyphPainter& p);
void Ellipse(IGlyphPainter& p);
void Text(IGlyphPainter& p);
void Line(IGlyphPainter& p);
void Bezier(IGlyphPainter& p);
void Measure(IGlyphPainter& p);
void Erase(IGlyphPainter& p);
void Fillet(IGlyphPainter& p);
void Weld(IGlyphPainter& p);
void Clip(IGlyphPainter& p);
void Intersect(IGlyphPainter& p);
void ImageOutline(IGlyphPainter& p);
void Grid(IGlyphPainter& p);
void ExtraTools(IGlyphPainter& p);
void EditNode(IGlyphPainter& p);
void RotateClone(IGlyphPainter& p);
void CloseCurve(IGlyphPainter& p);
void Parallel(IGlyphPainter& p);
void Bridge(IGlyphPainter& p);
void TextEffect(IGlyphPainter& p);
}  // namespace glyph

}  // namespace shell
