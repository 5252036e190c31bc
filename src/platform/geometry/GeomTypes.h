// Plain geometry values in the form the drawing code expects: integer and float points, sizes and
// rectangles with X, Y, Width, Height (y grows downwards on the page and in the view). Units are
// whatever the caller works in: millimetres on the page, pixels in the view.
#pragma once

#include <algorithm>
#include <cmath>

struct Point {
    int X = 0;
    int Y = 0;
    Point() = default;
    Point(int x, int y) : X(x), Y(y) {}
    bool Equals(const Point& o) const { return X == o.X && Y == o.Y; }
};

struct PointF {
    float X = 0.0f;
    float Y = 0.0f;
    PointF() = default;
    PointF(float x, float y) : X(x), Y(y) {}
    PointF operator+(const PointF& o) const { return PointF(X + o.X, Y + o.Y); }
    PointF operator-(const PointF& o) const { return PointF(X - o.X, Y - o.Y); }
    // Exact comparison (use a tolerance of your own where rounding matters).
    bool Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
};

struct SizeF {
    float Width = 0.0f;
    float Height = 0.0f;
    SizeF() = default;
    SizeF(float w, float h) : Width(w), Height(h) {}
};

struct Rect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    Rect() = default;
    Rect(int x, int y, int w, int h) : X(x), Y(y), Width(w), Height(h) {}
    int GetLeft() const { return X; }
    int GetTop() const { return Y; }
    int GetRight() const { return X + Width; }
    int GetBottom() const { return Y + Height; }
    // Half-open: X <= x < X + Width and Y <= y < Y + Height.
    bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
};

struct RectF {
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    RectF() = default;
    RectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
    RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}

    float GetLeft() const { return X; }
    float GetTop() const { return Y; }
    float GetRight() const { return X + Width; }
    float GetBottom() const { return Y + Height; }
    PointF GetLocation() const { return PointF(X, Y); }
    SizeF GetSize() const { return SizeF(Width, Height); }
    PointF Center() const { return PointF(X + Width / 2.0f, Y + Height / 2.0f); }
    // True when the width or the height is zero or negative.
    bool IsEmptyArea() const { return Width <= 0.0f || Height <= 0.0f; }
    // Half-open: X <= x < X + Width and Y <= y < Y + Height.
    bool Contains(float x, float y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Contains(const PointF& p) const { return Contains(p.X, p.Y); }
    void Offset(float dx, float dy) {
        X += dx;
        Y += dy;
    }
    void Inflate(float dx, float dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    bool Equals(const RectF& o) const {
        return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
    }
    // The smallest rectangle holding both (an empty input still counts with its corner points).
    static RectF Union(const RectF& a, const RectF& b) {
        float l = std::min(a.X, b.X), t = std::min(a.Y, b.Y);
        float r = std::max(a.GetRight(), b.GetRight()), bt = std::max(a.GetBottom(), b.GetBottom());
        return RectF(l, t, r - l, bt - t);
    }
    // The common part; false (and an empty rectangle) when they do not overlap.
    static bool Intersect(RectF& out, const RectF& a, const RectF& b) {
        float l = std::max(a.X, b.X), t = std::max(a.Y, b.Y);
        float r = std::min(a.GetRight(), b.GetRight()), bt = std::min(a.GetBottom(), b.GetBottom());
        out = RectF(l, t, r - l, bt - t);
        return !out.IsEmptyArea();
    }
    bool IntersectsWith(const RectF& o) const {
        return X < o.GetRight() && o.X < GetRight() && Y < o.GetBottom() && o.Y < GetBottom();
    }
};

// Result of the path and matrix operations.
enum Status : int {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    InsufficientBuffer = 5,
    NotImplemented = 6,
};
