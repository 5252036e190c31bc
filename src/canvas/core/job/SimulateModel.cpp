/*
 * Turns the segment chains into a scaled pixel picture and its figures: FitSimulation gives the
 * scale and origin that every pixel conversion uses, and ComputeSimStats gives the cut length in
 * pixels that progress is measured against. Each walk follows groups, then paths, then segments in
 * ring order, with the pen starting at the job origin; CSimRun keeps its place between calls so
 * that Next can be called until it returns false.
 */
#include "canvas/core/job/SimulateModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "interfaces/StrokeChainApi.h"

namespace canvas {

SSimFit FitSimulation(bool hasShapes, double widthMm, double heightMm, int left, int top, int right,
                      int bottom) {
    SSimFit f;
    // The usable area is the rectangle less 20 pixels on each side, at least 1; for example 0, 0,
    // 540, 440 gives 500 by 400.
    const int aw = std::max(1, right - left - 40), ah = std::max(1, bottom - top - 40);
    if (!hasShapes || (widthMm <= 0.0 && heightMm <= 0.0)) {
        f.boxWidth = aw;
        f.boxHeight = ah;
    } else {
        // A cross-multiplied aspect test picks the limiting side: 100 x 50 mm in 500 x 400
        // compares 25000 < 40000, so width limits and the box is 500 x 250 pixels.
        if (heightMm * aw < widthMm * ah) {
            f.boxWidth = aw;
            f.boxHeight = static_cast<int>(heightMm * aw / widthMm);
        } else {
            f.boxHeight = ah;
            f.boxWidth = static_cast<int>(widthMm * ah / heightMm);
        }
        // A zero box height (a drawing of no height) takes the scale from the width instead; the
        // example gives 50 / 250 = 0.2 mm per pixel and 5 pixels per mm.
        f.mmPerPixel = f.boxHeight != 0 ? heightMm / f.boxHeight : widthMm / f.boxWidth;
        // A scale that is not positive or not finite, as from a negative size, falls back to 1.
        if (!(f.mmPerPixel > 0.0) || !std::isfinite(f.mmPerPixel)) f.mmPerPixel = 1.0;
        f.pixelsPerMm = 1.0 / f.mmPerPixel;
    }
    // The box is centred in the whole rectangle, so the example's origin is (20, 95).
    f.originX = left + (right - left - f.boxWidth) / 2;
    f.originY = top + (bottom - top - f.boxHeight) / 2;
    return f;
}

SSimStats ComputeSimStats(const SPathGroup* ring, double pixelsPerMm) {
    SSimStats s;
    double px = 0.0, py = 0.0;
    // These are sentinel bounds: with no segments, or with every end at one x, the size stays 0.
    double minX = 99999.0, minY = 99999.0, maxX = -99999.0, maxY = -99999.0;
    for (const SPathGroup* g : RingRange<const SPathGroup>(ring))
        for (const SPath* p : RingRange<const SPath>(g->paths))
            for (const SSegment* e : RingRange<const SSegment>(p->segments)) {
                // A gap larger than kPathPointEpsMm on either axis between the pen and this
                // segment's start counts as an air move.
                if (std::fabs(e->x0 - px) > kPathPointEpsMm || std::fabs(e->y0 - py) > kPathPointEpsMm)
                    s.airMm += std::hypot(e->x0 - px, e->y0 - py);
                s.cutMm += std::hypot(e->x1 - e->x0, e->y1 - e->y0);
                minX = std::min({minX, e->x0, e->x1});
                maxX = std::max({maxX, e->x0, e->x1});
                minY = std::min({minY, e->y0, e->y1});
                maxY = std::max({maxY, e->y0, e->y1});
                px = e->x1;
                py = e->y1;
            }
    if (minX < maxX) {
        s.widthMm = maxX - minX;
        s.heightMm = maxY - minY;
    }
    // Adding 0.49 before truncating rounds up only fractions above 0.51: 10.3 mm at 5 pixels per
    // mm is 51.5, which gives 51.
    s.totalPixels = static_cast<int>(pixelsPerMm * s.cutMm + 0.49);
    return s;
}

double EstimateSimSeconds(const SPathGroup* ring, const std::function<double(COLORREF)>& speedOf,
                          double airSpeed) {
    double seconds = 0.0, px = 0.0, py = 0.0;
    for (const SPathGroup* g : RingRange<const SPathGroup>(ring)) {
        const double speed = speedOf ? speedOf(g->color) : 0.0;
        for (const SPath* p : RingRange<const SPath>(g->paths))
            for (const SSegment* e : RingRange<const SSegment>(p->segments)) {
                const bool air =
                    std::fabs(e->x0 - px) > kPathPointEpsMm || std::fabs(e->y0 - py) > kPathPointEpsMm;
                if (air && airSpeed > 0.0) seconds += std::hypot(e->x0 - px, e->y0 - py) / airSpeed;
                if (speed > 0.0) seconds += std::hypot(e->x1 - e->x0, e->y1 - e->y0) / speed;
                px = e->x1;
                py = e->y1;
            }
    }
    return seconds;
}

std::string FormatSimSize(const SSimStats& s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2f, %.2f", s.widthMm, s.heightMm);
    return buf;
}

std::string FormatSimLength(double mm) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2fmm", mm);
    return buf;
}

int SimProgress(int drawnPixels, int totalPixels) {
    if (totalPixels <= 0) return 100;
    return std::min(100, static_cast<int>(drawnPixels * 100.0 / totalPixels));
}

ESimDraw SimDrawKind(bool hasLayer, int imageLayer, int workType) {
    if (!hasLayer) return ESimDraw::kCut;
    if (imageLayer) return ESimDraw::kImage;
    if (workType == 2 || workType == 3) return ESimDraw::kScan;
    return ESimDraw::kCut;
}

namespace {

int PixelLength(int x0, int y0, int x1, int y1) {
    return static_cast<int>(std::hypot(double(x1 - x0), double(y1 - y0)));
}

}  // namespace

void DrawSimStillPreview(const SPathGroup* ring, const SSimFit& fit, int progress, int totalPixels,
                         ISimSink& sink) {
    int drawn = 0;
    for (const SPathGroup* g : RingRange<const SPathGroup>(ring))
        for (const SPath* p : RingRange<const SPath>(g->paths))
            for (const SSegment* e : RingRange<const SSegment>(p->segments)) {
                // Stops before the first segment at which the drawn share already meets progress;
                // with a total of 200 and progress 50 it stops at 100 drawn pixels.
                if (progress < 100 && SimProgress(drawn, totalPixels) >= progress) return;
                const int x0 = fit.X(e->x0), y0 = fit.Y(e->y0), x1 = fit.X(e->x1), y1 = fit.Y(e->y1);
                if (x0 == x1 && y0 == y1)
                    sink.Pixel(x0, y0);
                else
                    sink.Line(x0, y0, x1, y1);
                drawn += PixelLength(x0, y0, x1, y1);
            }
}

double SimStepWaitMs(int speed) {
    speed = std::clamp(speed, 1, 100);
    // The wait falls linearly: speed 1 gives 7.0, speed 50 about 4.08, speed 100 gives 1.1.
    return 7.0 - (speed - 1) * (5.9 / 99.0);
}

// If no path has segments, group_ stays null and the run is done from the start.
CSimRun::CSimRun(const SPathGroup* ring, const SSimFit& fit, int totalPixels, KindOf kindOf)
    : ring_(ring), fit_(fit), total_(totalPixels), kindOf_(std::move(kindOf)) {
    // Find the first segment.
    for (const SPathGroup* g : RingRange<const SPathGroup>(ring_))
        for (const SPath* p : RingRange<const SPath>(g->paths))
            if (p->segments) {
                group_ = g;
                path_ = p;
                seg_ = p->segments;
                kind_ = kindOf_ ? kindOf_(g->color) : ESimDraw::kCut;
                return;
            }
}

void CSimRun::Advance() {
    n_ = 0;
    // A segment ring ends either by closing back on the path's head or at a null next; both end
    // the path.
    if (seg_->next && seg_->next != path_->segments) {
        seg_ = seg_->next;
        return;
    }
    // next path with segments, then next group
    const SPath* p = path_;
    const SPathGroup* g = group_;
    for (;;) {
        p = (p->next && p->next != g->paths) ? p->next : nullptr;
        while (!p) {
            g = (g->next && g->next != ring_) ? g->next : nullptr;
            if (!g) {
                group_ = nullptr;
                return;
            }
            p = g->paths;
            if (g != group_) kind_ = kindOf_ ? kindOf_(g->color) : ESimDraw::kCut;
        }
        if (p->segments) break;
    }
    group_ = g;
    path_ = p;
    seg_ = p->segments;
}

void CSimRun::StartSegment() {
    // Coordinates are kept relative to the origin, and Next adds originX and originY back when it
    // draws.
    x0_ = fit_.X(seg_->x0) - fit_.originX;
    y0_ = fit_.Y(seg_->y0) - fit_.originY;
    x1_ = fit_.X(seg_->x1) - fit_.originX;
    y1_ = fit_.Y(seg_->y1) - fit_.originY;
    const int dx = x1_ - x0_, dy = y1_ - y0_;
    steep_ = std::abs(dx) < std::abs(dy);
    // The longer axis is stepped one pixel per call: (0, 0) to (10, 3) is not steep and takes 11
    // pixels.
    n_ = (steep_ ? std::abs(dy) : std::abs(dx)) + 1;
    i_ = 0;
}

bool CSimRun::Next(ISimSink& sink, SStep& step) {
    step = SStep{};
    if (Done()) return false;
    const int ox = fit_.originX, oy = fit_.originY;
    // Engrave and image segments are drawn whole in one step; a scan line step is paced, an image
    // step is not.
    if (kind_ != ESimDraw::kCut) {
        const int x0 = fit_.X(seg_->x0), y0 = fit_.Y(seg_->y0), x1 = fit_.X(seg_->x1), y1 = fit_.Y(seg_->y1);
        if (x0 == x1 && y0 == y1) {
            sink.Pixel(x0, y0);  // one pixel and nothing else
        } else {
            sink.Line(x0, y0, x1, y1);
            drawn_ += std::abs(x1 - x0);  // an engrave line counts its horizontal extent only
            step.progress = SimProgress(drawn_, total_);
            step.paced = kind_ == ESimDraw::kScan;
        }
        Advance();
        return true;
    }
    if (n_ == 0) StartSegment();
    if (x0_ == x1_ && y0_ == y1_) {
        sink.Pixel(ox + x0_, oy + y0_);
        step.paced = true;
        Advance();
        return true;
    }
    const double dx = x1_ - x0_, dy = y1_ - y0_;
    int x, y;
    if (!steep_) {
        x = x0_ + (x1_ > x0_ ? i_ : -i_);
        // y is the line's value at x, y1 + (x - x1) dy/dx, rounded as X does; at i 5 of that
        // example y = 3 - 1.5 + 0.49, which truncates to 1.
        y = static_cast<int>(y1_ - x1_ * dy / dx + x * dy / dx + 0.49);
    } else {
        y = y0_ + (y1_ > y0_ ? i_ : -i_);
        x = static_cast<int>(x1_ - y1_ * dx / dy + y * dx / dy + 0.49);
    }
    sink.Pixel(ox + x, oy + y);
    const int d = static_cast<int>(std::hypot(double(x - x0_), double(y - y0_)));
    step.progress = SimProgress(d + drawn_, total_);
    step.paced = true;
    // After the last pixel the whole segment's length is added to drawn_, and Advance resets n_ so
    // that the next call starts the new segment.
    if (++i_ >= n_) {
        drawn_ += PixelLength(x0_, y0_, x1_, y1_);
        Advance();
    }
    return true;
}

}  // namespace canvas
