// The simulation's rules without windows: fit, statistics, still preview and the run's steps.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/core/job/SimulateModel.h"

using namespace canvas;

namespace {

struct Recorder : ISimSink {
    std::vector<std::array<int, 4>> lines;
    std::vector<std::pair<int, int>> pixels;
    void Pixel(int x, int y) override { pixels.push_back({x, y}); }
    void Line(int x0, int y0, int x1, int y1) override { lines.push_back({x0, y0, x1, y1}); }
};

// A ring of one group with one path per list of segments.
struct Chains {
    SPathGroup* ring = nullptr;
    explicit Chains(std::vector<std::vector<std::array<double, 4>>> paths, COLORREF colour = 0) {
        SPathGroup* g = NewPathGroup();
        g->color = colour;
        for (const auto& segs : paths) {
            SPath* p = NewPath();
            for (const auto& s : segs) AddLineSegment(p, s[0], s[1], s[2], s[3]);
            AppendPath(&g->paths, p);
        }
        AppendPathGroup(&ring, g);
    }
    void Add(std::vector<std::array<double, 4>> segs, COLORREF colour) {
        SPathGroup* g = NewPathGroup();
        g->color = colour;
        SPath* p = NewPath();
        for (const auto& s : segs) AddLineSegment(p, s[0], s[1], s[2], s[3]);
        AppendPath(&g->paths, p);
        AppendPathGroup(&ring, g);
    }
    ~Chains() { FreePathGroupRing(&ring); }
};

}  // namespace

TEST(SimulateModel, StatisticsOfAChainWithAnAirMove) {
    // Three cut segments: 10 mm, 10 mm, then an air move of 5 mm and 20 mm.
    Chains c({{{0, 0, 10, 0}, {10, 0, 10, 10}}, {{10, 15, 30, 15}}});
    SSimStats s = ComputeSimStats(c.ring, 2.0);
    EXPECT_DOUBLE_EQ(s.cutMm, 40.0);
    EXPECT_DOUBLE_EQ(s.airMm, 5.0);
    EXPECT_EQ(FormatSimSize(s), " 30.00, 15.00");
    EXPECT_EQ(FormatSimLength(s.cutMm), " 40.00mm");
    EXPECT_EQ(s.totalPixels, 80);
    // A first segment away from the job origin is an air move from (0, 0).
    Chains far({{{3, 4, 3, 10}}});
    EXPECT_DOUBLE_EQ(ComputeSimStats(far.ring, 1.0).airMm, 5.0);
    EXPECT_EQ(FormatSimSize(ComputeSimStats(nullptr, 1.0)), " 0.00, 0.00");
}

// The time: each group's cut lengths at its own speed, air moves at the air speed.
TEST(SimulateModel, WorkTimeFromTheLayersSpeeds) {
    Chains c({{{0, 0, 10, 0}, {10, 0, 10, 10}}}, 0x0000FF);  // 20 mm of cut
    c.Add({{10, 40, 10, 70}}, 0x00FF00);                     // 30 mm of air, 30 mm of cut
    auto speedOf = [](COLORREF colour) { return colour == 0x0000FF ? 10.0 : colour == 0x00FF00 ? 5.0 : 0.0; };
    EXPECT_DOUBLE_EQ(EstimateSimSeconds(c.ring, speedOf, 100.0), 2.0 + 0.3 + 6.0);
    // A layer without speed (or no layer) and no air speed count no time.
    EXPECT_DOUBLE_EQ(EstimateSimSeconds(
                         c.ring, [](COLORREF) { return 0.0; }, 0.0),
                     0.0);
    EXPECT_DOUBLE_EQ(EstimateSimSeconds(nullptr, speedOf, 100.0), 0.0);
}

TEST(SimulateModel, FitsWideAndTallDrawingsAndEmptyOnes) {
    // Area 0..540 x 0..440: 500 x 400 available.
    SSimFit wide = FitSimulation(true, 200, 50, 0, 0, 540, 440);
    EXPECT_EQ(wide.boxWidth, 500);
    EXPECT_EQ(wide.boxHeight, 125);
    EXPECT_DOUBLE_EQ(wide.pixelsPerMm, 2.5);
    EXPECT_EQ(wide.originX, 20);
    EXPECT_EQ(wide.originY, (440 - 125) / 2);
    SSimFit tall = FitSimulation(true, 50, 200, 0, 0, 540, 440);
    EXPECT_EQ(tall.boxHeight, 400);
    EXPECT_EQ(tall.boxWidth, 100);
    EXPECT_DOUBLE_EQ(tall.pixelsPerMm, 2.0);
    EXPECT_EQ(tall.X(10), tall.originX + 20);
    for (SSimFit f :
         {FitSimulation(false, 0, 0, 0, 0, 540, 440), FitSimulation(true, 0, 0, 0, 0, 540, 440)}) {
        EXPECT_DOUBLE_EQ(f.pixelsPerMm, 1.0);
        EXPECT_EQ(f.boxWidth, 500);
    }
}

TEST(SimulateModel, ProgressNeverDividesByZero) {
    EXPECT_EQ(SimProgress(0, 0), 100);
    EXPECT_EQ(SimProgress(5, 10), 50);
    EXPECT_EQ(SimProgress(30, 10), 100);
}

TEST(SimulateModel, StillPreviewAtZeroAndHundred) {
    Chains c({{{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}});
    SSimFit fit = FitSimulation(true, 10, 10, 0, 0, 140, 140);  // 10 px per mm
    const int total = ComputeSimStats(c.ring, fit.pixelsPerMm).totalPixels;
    Recorder none, all, half;
    DrawSimStillPreview(c.ring, fit, 0, total, none);
    EXPECT_TRUE(none.lines.empty() && none.pixels.empty());
    DrawSimStillPreview(c.ring, fit, 100, total, all);
    EXPECT_EQ(all.lines.size(), 4u);
    DrawSimStillPreview(c.ring, fit, 50, total, half);
    EXPECT_EQ(half.lines.size(), 2u);
}

TEST(SimulateModel, CutStepsPixelByPixelAndZeroLengthIsOnePixel) {
    Chains c({{{0, 0, 0, 0}, {0, 0, 4, 0}}});
    SSimFit fit = FitSimulation(true, 4, 4, 0, 0, 44, 44);  // 1 px per mm, origin (20, 20)
    const int total = ComputeSimStats(c.ring, fit.pixelsPerMm).totalPixels;
    CSimRun run(c.ring, fit, total, [](COLORREF) { return ESimDraw::kCut; });
    Recorder r;
    CSimRun::SStep step;
    ASSERT_TRUE(run.Next(r, step));  // the zero-length segment
    EXPECT_TRUE(step.paced);
    EXPECT_EQ(step.progress, -1);
    EXPECT_EQ(run.DrawnPixels(), 0);
    std::vector<int> progress;
    while (run.Next(r, step)) progress.push_back(step.progress);
    EXPECT_EQ(r.pixels.size(), 6u);  // 1 + the five pixels of 0..4
    EXPECT_EQ(r.pixels.back(), std::make_pair(24, 20));
    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(run.DrawnPixels(), 4);
    EXPECT_TRUE(run.Done());
}

TEST(SimulateModel, ScanLinesAddOnlyTheirHorizontalExtent) {
    Chains c({{{0, 0, 10, 5}}});
    c.Add({{0, 0, 10, 10}}, 0xFF);
    SSimFit fit = FitSimulation(true, 10, 10, 0, 0, 60, 60);  // 2 px per mm
    auto kindOf = [](COLORREF colour) { return colour == 0xFF ? ESimDraw::kImage : ESimDraw::kScan; };
    CSimRun run(c.ring, fit, 1000, kindOf);
    Recorder r;
    CSimRun::SStep step;
    ASSERT_TRUE(run.Next(r, step));
    EXPECT_TRUE(step.paced);
    EXPECT_EQ(run.DrawnPixels(), 20);  // 10 mm across, 5 mm down: only the 20 pixels across
    ASSERT_TRUE(run.Next(r, step));
    EXPECT_FALSE(step.paced);  // image lines are not paced
    EXPECT_EQ(run.DrawnPixels(), 40);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_FALSE(run.Next(r, step));
}

TEST(SimulateModel, DrawKindsAndPace) {
    EXPECT_EQ(SimDrawKind(false, 1, 2), ESimDraw::kCut);  // no layer: drawn as a cut
    EXPECT_EQ(SimDrawKind(true, 1, 0), ESimDraw::kImage);
    EXPECT_EQ(SimDrawKind(true, 0, 2), ESimDraw::kScan);
    EXPECT_EQ(SimDrawKind(true, 0, 3), ESimDraw::kScan);
    EXPECT_EQ(SimDrawKind(true, 0, 1), ESimDraw::kCut);
    EXPECT_DOUBLE_EQ(SimStepWaitMs(1), 7.0);
    EXPECT_NEAR(SimStepWaitMs(100), 1.1, 1e-9);
    for (int s = 2; s <= 100; ++s) EXPECT_LT(SimStepWaitMs(s), SimStepWaitMs(s - 1));
}
