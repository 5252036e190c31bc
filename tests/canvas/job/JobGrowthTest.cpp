// The work of a job's road, counted with the work meter, grows in proportion to the drawing: at
// n and at 2n colours of one shape each (the order by layer, the chains layer by layer and shape
// by shape, the start points, the job file, the plotter file, the selection), and at n and 2n
// shapes of a few colours for the steps that take a layer's shapes one by one (shapes left out,
// a layer's shapes split from the others, bands, texts broken into their figures).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/JobOrder.h"
#include "canvas/core/job/PltWriter.h"
#include "interfaces/DriverApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "platform/WorkMeter.h"
#include "support/CanvasRoad.h"

using namespace canvas;

namespace jobgrowth {
namespace {

constexpr COLORREF kCut = 0x2A6F1C, kText = 0x113355, kOff = 0x00FF00;

ShapePtr Square(float x, float y, COLORREF c, float side = 2) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetShapeRect(RectF(x, y, side, side));
    s->SetColor(c);
    return ShapePtr(s);
}

// A text of two figures, its outline set as it is (no font is asked).
ShapePtr Text(float x, float y, COLORREF c) {
    GraphicsPath path;
    path.AddRectangle(RectF(x, y, 2, 2));
    path.StartFigure();
    path.AddRectangle(RectF(x + 3, y, 1, 2));
    ShapePtr s(CShape::NewShape(SHAPE_TYPE_TEXT));
    s->SetPath(&path);
    s->SetColor(c);
    return s;
}

// A shape of one point, which no job takes.
ShapePtr Dot(float x, float y, COLORREF c) {
    GraphicsPath path;
    const PointF p(x, y);
    path.AddLines(&p, 1);
    ShapePtr s(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetPath(&path);
    s->SetColor(c);
    return s;
}

// One job the road builds: the whole document's or the selection's, with the options given.
struct SRoad {
    const char* name;
    std::function<void(SJobSource&)> options;
    bool selection = false;
    bool plotter = false;  // the plotter file's build and text instead of the job file
};

std::function<void(SJobSource&)> Order(int byShape, int byHand, int block, int startPoints) {
    return [=](SJobSource& s) {
        s.user.nOrderMode = byShape;
        s.settings.orderMan = byHand;
        s.settings.order.CHECK_ORDER = 1;
        s.settings.order.CHECK_BLOCK = block;
        s.settings.order.BLOCK_TYPE = 0;
        s.settings.order.BLOCK_COUNT = 5.0;
        s.settings.order.CHECK_START_POINT = startPoints;
        s.settings.order.START_POINT = START_POINT_MIN_SPACE;
    };
}

class JobGrowth : public canvastest::RoadFixture {
protected:
    JobGrowth() : RoadFixture("Growth") {}

    // The steps charged by the road's job of the document.
    size_t Work(CCanvas& doc, const SRoad& road) {
        CanvasModule& m = canvas::Module();
        const size_t before = vl::work::Charged();
        SJobSource source = TakeJobSourceAndResetSweepMinPower(&doc, road.selection);
        road.options(source);
        CChainSet chains(m.Plugins().strokeChain);
        if (road.plotter) {
            EXPECT_EQ(BuildOutput(source, chains.Out(), 0, 1), 0);
            EXPECT_GT(FormatPlt(chains.Set(), 100.0).size(), 100u);
        } else {
            const int rc = road.selection ? BuildSelectionOutput(source, chains.Out())
                                          : BuildOutput(source, chains.Out(), 1, 0);
            EXPECT_EQ(rc, 0);
            SUserParam user = source.user;
            const std::string path = f.folder() + "growth.hv";
            EXPECT_EQ(m.Plugins().ctrlBridge->WriteJobFileOffline(source.LayerSet(), &chains.Set(), 0, &user,
                                                                  path.c_str()),
                      0);
        }
        EXPECT_NE(chains.Groups(), nullptr) << road.name;
        return vl::work::Charged() - before;
    }

    // Each road's steps at n and at 2n (draw(doc, n) makes the drawing) grow less than 2.5 times.
    void ExpectLinear(const std::vector<SRoad>& roads, const std::function<void(CCanvas&, int)>& draw,
                      int n) {
        ASSERT_NE(canvas::Module().Plugins().strokeChain, nullptr);
        ASSERT_NE(canvas::Module().Plugins().ctrlBridge, nullptr);
        ASSERT_NE(canvas::Module().Plugins().algorithm, nullptr);
        std::vector<size_t> work[2];
        for (int k = 0; k < 2; ++k) {
            CCanvas doc(canvas::Module());
            draw(doc, n << k);
            for (const SRoad& road : roads) work[k].push_back(Work(doc, road));
        }
        for (size_t r = 0; r < roads.size(); ++r) {
            const double ratio = static_cast<double>(work[1][r]) / static_cast<double>(work[0][r]);
            std::printf("%s: %zu steps at %d, %zu at %d (x%.2f)\n", roads[r].name, work[0][r], n, work[1][r],
                        2 * n, ratio);
            EXPECT_GE(work[0][r], static_cast<size_t>(n)) << roads[r].name;  // the walks are counted
            EXPECT_LT(ratio, 2.5) << roads[r].name << ": " << work[0][r] << " steps at " << n << ", "
                                  << work[1][r] << " at " << 2 * n;
        }
    }
};

// n squares and texts in n true colours, all selected: a fifth of the layers engrave, a seventh
// are off, and every eleventh takes the colour of the layer before (two layers of a colour, and a
// colour without a layer).
void DrawColours(CCanvas& doc, int n) {
    ShapeListPtr list = NewShapeList();
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 50) * 6.0f, y = static_cast<float>(i / 50) * 6.0f;
        const COLORREF c = static_cast<COLORREF>(0x100000 + 37 * i);
        ShapePtr s = i % 4 == 3 ? Text(x, y, c) : Square(x, y, c);
        s->Select(TRUE);
        list->Add(std::move(s));
    }
    doc.Document().CommitShapeList(std::move(list), FALSE);
    CPassBookApi* layers = doc.Document().GetLayers();
    ASSERT_EQ(layers->GetCount(), n);
    for (int i = 0; i < n; ++i) {
        SLayerParam* l = layers->GetAt(static_cast<unsigned>(i));
        if (i % 5 == 4) {
            l->WORK_TYPE = EWORK_SWP_SHALLOW;
            l->sweep.SWEEP_DPI = 0;  // 0.5 mm
        }
        if (i % 7 == 6) l->OUTPUT = 0;
        if (i % 11 == 10) l->COLOR = layers->GetAt(static_cast<unsigned>(i - 1))->COLOR;
    }
}

TEST_F(JobGrowth, TheRoadsWorkInProportionToTheColours) {
    const std::vector<SRoad> roads = {
        {"by layer, start points", Order(0, 0, 0, 1)},    {"by layer, bands", Order(0, 0, 1, 0)},
        {"by shape, ordered by hand", Order(1, 1, 0, 0)}, {"plotter file", Order(0, 0, 0, 0), false, true},
        {"selection, by layer", Order(0, 0, 0, 0), true},
    };
    ExpectLinear(roads, DrawColours, 400);
}

// n shapes in three layers, one under the other 10 mm apart (each in a band of its own), all
// selected: squares, texts on a cut layer, squares of a layer whose output is off, and shapes of
// one point.
void DrawShapes(CCanvas& doc, int n) {
    ShapeListPtr list = NewShapeList();
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 7) * 5.0f, y = static_cast<float>(i) * 10.0f;
        ShapePtr s = i % 4 == 0   ? Square(x, y, kCut)
                     : i % 4 == 1 ? Text(x, y, kText)
                     : i % 4 == 2 ? Square(x, y, kOff)
                                  : Dot(x, y, kCut);
        s->Select(TRUE);
        list->Add(std::move(s));
    }
    doc.Document().CommitShapeList(std::move(list), FALSE);
    SLayerParam* off = doc.Document().GetLayers()->FindByColor(kOff);
    ASSERT_NE(off, nullptr);
    off->OUTPUT = 0;
}

TEST_F(JobGrowth, TheRoadsWorkInProportionToTheShapesOfALayer) {
    const std::vector<SRoad> roads = {
        {"by layer, bands", Order(0, 0, 1, 0)},
        {"by shape, bands", Order(1, 0, 1, 1)},
        {"ordered by hand", Order(0, 1, 0, 0)},
        {"selection, by layer, bands", Order(0, 0, 1, 0), true},
    };
    ExpectLinear(roads, DrawShapes, 300);
}

// n squares of one colour in rows, every third with a smaller square inside it, all selected:
// the order of one layer's shapes, inner ones first and each level nearest first, with many
// squares equally near.
void DrawOneColour(CCanvas& doc, int n) {
    ShapeListPtr list = NewShapeList();
    for (int i = 0; i < n; ++i) {
        // The inner square lies in the square before it.
        const int at = i % 3 == 2 ? i - 1 : i;
        const float x = static_cast<float>(at % 40) * 6.0f, y = static_cast<float>(at / 40) * 6.0f;
        ShapePtr s = i % 3 == 2 ? Square(x + 0.75f, y + 0.75f, kCut, 0.5f) : Square(x, y, kCut);
        s->Select(TRUE);
        list->Add(std::move(s));
    }
    doc.Document().CommitShapeList(std::move(list), FALSE);
}

TEST_F(JobGrowth, TheDefaultOrderWorksInProportionToTheShapesOfOneColour) {
    const std::vector<SRoad> roads = {
        {"by layer, start points", Order(0, 0, 0, 1)},
        {"by shape, start points", Order(1, 0, 0, 1)},
        {"selection, by layer", Order(0, 0, 0, 0), true},
    };
    ExpectLinear(roads, DrawOneColour, 400);
}

// The two steps on their own, at n and 2n shapes of one colour: the texts of a cut layer broken
// into their figures, and one band of shapes (no sorting: the Algorithm plug-in's work is its own).
TEST_F(JobGrowth, TextsAndABandWorkInProportionToTheirShapes) {
    CanvasModule& m = canvas::Module();
    ASSERT_NE(m.Plugins().algorithm, nullptr);
    size_t texts[2] = {}, band[2] = {};
    const int n = 1000;
    for (int k = 0; k < 2; ++k) {
        const int count = n << k;
        CCanvas doc(m);
        ShapeListPtr list = NewShapeList();
        for (int i = 0; i < count; ++i)
            list->Add(Text(static_cast<float>(i % 40) * 6.0f, i / 40 * 4.0f, kText));
        doc.Document().CommitShapeList(list->Clone(), FALSE);
        size_t before = vl::work::Charged();
        ExpandTextsForCut(list.get(), doc.Document().GetLayers(), m.Plugins().algorithm);
        texts[k] = vl::work::Charged() - before;
        ASSERT_EQ(list->GetCount(), 2 * count);

        SOrderParam oneBand;
        oneBand.CHECK_BLOCK = 1;
        oneBand.BLOCK_COUNT = 0.0;
        ShapeListPtr out = NewShapeList();
        before = vl::work::Charged();
        OrderInBands(list.get(), oneBand, out.get(), nullptr);
        band[k] = vl::work::Charged() - before;
        ASSERT_EQ(out->GetCount(), 2 * count);
    }
    for (const auto& [name, w] : {std::pair{"texts", texts}, std::pair{"one band", band}}) {
        std::printf("%s: %zu steps at %d, %zu at %d\n", name, w[0], n, w[1], 2 * n);
        EXPECT_GE(w[0], static_cast<size_t>(n)) << name;
        EXPECT_LT(static_cast<double>(w[1]) / static_cast<double>(w[0]), 2.5)
            << name << ": " << w[0] << ", " << w[1];
    }
}

}  // namespace
}  // namespace jobgrowth
