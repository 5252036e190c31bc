// The jobs of a table of small drawings, built through the whole road with the build's own
// plug-ins: the order, the chains and their start points, the job file the controller bridge
// writes, the plotter file and the simulation's figures. Each is compared with a digest of what
// the road gave when the table was made, so that a change meant to keep the jobs as they are is
// checked byte for byte.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/PltWriter.h"
#include "canvas/core/job/SimulateModel.h"
#include "interfaces/DriverApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/image/Image.h"
#include "support/CanvasRoad.h"

using namespace canvas;

namespace jobdigest {
namespace {

// ---- digests ----

// 64-bit FNV-1a.
class Fnv {
public:
    // Folds in each byte in order: xor into the state, then multiply by the prime, wrapping modulo
    // 2^64. Because the xor comes before the multiply, this is FNV-1a rather than FNV-1. When n is
    // zero the state is left as it was, so an empty file adds nothing to a digest.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    // Hashes the object bytes of v, so the type's size is part of what is hashed: d.Value(-1) adds
    // the four bytes of an int, a double adds eight, and a char such as 'p' adds one.
    template <typename T>
    void Value(T v) {
        Bytes(&v, sizeof v);
    }
    // Reads the state without resetting it, so more values can still be folded in afterwards.
    uint64_t Get() const { return h_; }

private:
    // Every Fnv starts from this basis, so two digests fed the same bytes in the same order are
    // equal.
    uint64_t h_ = 0xcbf29ce484222325ull;
};

// Every number of the chains, in ring order.
uint64_t ChainsDigest(const SPathSet& set) {
    // One running hash over the set, then every group, path and segment nested inside each other.
    // The order of visiting is part of the value, so the same chains in another order give another
    // digest.
    Fnv d;
    // The set's placement and size come first, so an output moved as a whole changes the digest
    // even when its chains are unchanged.
    d.Value(set.x), d.Value(set.y), d.Value(set.width), d.Value(set.height);
    for (const SPathGroup* g : RingRange<const SPathGroup>(set.groups)) {
        d.Value(g->index), d.Value(g->color);
        for (const SPath* p : RingRange<const SPath>(g->paths)) {
            d.Value(p->kind);
            d.Value(p->minX), d.Value(p->minY), d.Value(p->maxX), d.Value(p->maxY);
            for (const SSegment* s : RingRange<const SSegment>(p->segments)) {
                d.Value(s->x0), d.Value(s->y0), d.Value(s->z0);
                d.Value(s->x1), d.Value(s->y1), d.Value(s->z1);
            }
            // The -1 and -2 markers close a path and a group. A segment moved from the end of one
            // path to the start of the next then changes the digest, even though the flat run of
            // numbers stays the same.
            d.Value(-1);
        }
        d.Value(-2);
    }
    return d.Get();
}

// What the simulation draws and reads out.
class SinkDigest final : public ISimSink {
public:
    // Each call is tagged 'p' or 'l' before its coordinates, so a pixel and a line that happen to
    // share numbers hash differently.
    void Pixel(int x, int y) override { d.Value('p'), d.Value(x), d.Value(y); }
    void Line(int x0, int y0, int x1, int y1) override {
        d.Value('l'), d.Value(x0), d.Value(y0), d.Value(x1), d.Value(y1);
    }
    // Public so that SimulationDigest can fold the stats and the step values into the same running
    // hash before, between and after the drawing calls.
    Fnv d;
};

// Fits the chains with fixed literal arguments, so the result never depends on a window. It hashes
// the stats, then the time estimate, then the still preview's drawing, then each run step with its
// progress, then the run's drawn-pixel total.
uint64_t SimulationDigest(const SPathSet& set, CPassBookApi* layers) {
    // The first argument is false when the set has no groups; apart from that, the fit follows
    // only the set's width and height.
    const SSimFit fit = FitSimulation(set.groups != nullptr, set.width, set.height, 0, 0, 240, 180);
    // The stats are taken at the fit's scale, so totalPixels, which both the preview and the run
    // receive, changes whenever the fit does.
    const SSimStats stats = ComputeSimStats(set.groups, fit.pixelsPerMm);
    SinkDigest sink;
    sink.d.Value(stats.cutMm), sink.d.Value(stats.airMm), sink.d.Value(stats.widthMm);
    sink.d.Value(stats.heightMm), sink.d.Value(stats.totalPixels);
    // A colour with no layer, or no layer set at all, gives speed 0. A vector work type takes the
    // cut speed and any other type the sweep speed, so the CUT_SPEED of 33 that SetLayers gives
    // kCutText reaches the estimate.
    auto speedOf = [layers](COLORREF c) {
        const SLayerParam* l = layers ? layers->FindByColor(c) : nullptr;
        return !l ? 0.0 : IsVectorWorkType(l->WORK_TYPE) ? l->cut.CUT_SPEED : l->sweep.SWEEP_SPEED;
    };
    sink.d.Value(EstimateSimSeconds(set.groups, speedOf, 80.0));
    DrawSimStillPreview(set.groups, fit, 100, stats.totalPixels, sink);
    // A colour without a layer is drawn as the no-layer kind. This is how kLost, whose layer
    // SetLayers recolours, and the image layer's flag affect the run.
    auto kindOf = [layers](COLORREF c) {
        const SLayerParam* l = layers ? layers->FindByColor(c) : nullptr;
        return l ? SimDrawKind(true, l->bImageLayer, l->WORK_TYPE) : SimDrawKind(false, 0, 0);
    };
    // The run takes the same groups, fit and pixel total as the preview, and only the kind
    // callback is added.
    CSimRun run(set.groups, fit, stats.totalPixels, kindOf);
    CSimRun::SStep step;
    while (run.Next(sink, step)) sink.d.Value(step.progress), sink.d.Value(step.paced);
    // The run's own count of drawn pixels closes the digest.
    sink.d.Value(run.DrawnPixels());
    return sink.d.Get();
}

// ---- drawings ----

constexpr COLORREF kFrames = 0x2A6F1C, kInner = 0x9051D3, kRing = 0x0000FF, kOther = 0xC4C400;
// kOff, kLost and kEngrave get their roles only through SetLayers; the other colours only set
// apart the shapes of different layers.
constexpr COLORREF kCutText = 0x113355, kEngrave = 0x7711AA, kOff = 0x00FF00, kLost = 0x5A5A5A;

// The cast relies on the factory returning a CShapeVector for SHAPE_TYPE_VECTOR. Each helper below
// wraps the raw pointer in a ShapePtr once the shape is set up.
CShapeVector* Vector() {
    return static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
}

ShapePtr Rect(float x, float y, float w, float h, COLORREF c) {
    CShapeVector* s = Vector();
    s->SetShapeRect(RectF(x, y, w, h));
    s->SetColor(c);
    return ShapePtr(s);
}

ShapePtr Ellipse(float x, float y, float w, float h, COLORREF c) {
    CShapeVector* s = Vector();
    s->SetShapeEllipse(RectF(x, y, w, h));
    s->SetColor(c);
    return ShapePtr(s);
}

// The points are joined by straight lines. A list of a single point gives a shape of one point,
// which Selection uses.
ShapePtr Poly(std::vector<PointF> points, bool closed, COLORREF c) {
    GraphicsPath path;
    path.AddLines(points.data(), static_cast<int>(points.size()));
    // Closing adds the segment from the last point back to the first.
    if (closed) path.CloseFigure();
    CShapeVector* s = Vector();
    s->SetPath(&path);
    s->SetColor(c);
    return ShapePtr(s);
}

// Figures of rectangles in one outline: a vector shape, or a text whose outline is set as it is
// (no font is asked).
ShapePtr Figures(ESHAPE_TYPE type, std::vector<RectF> rects, COLORREF c) {
    // Each rectangle starts its own figure in one path, so a rectangle inside another becomes its
    // counter or hole rather than a separate shape. In Nested, the ring is 35..50 with a hole at
    // 39..46.
    GraphicsPath path;
    for (const RectF& r : rects) {
        path.StartFigure();
        path.AddRectangle(r);
    }
    // The type is kept as given, so SHAPE_TYPE_TEXT makes a text shape whose outline is this path,
    // with no layout from a font.
    ShapePtr s(CShape::NewShape(type));
    s->SetPath(&path);
    s->SetColor(c);
    return s;
}

// A text of three letters made of rectangles: an O (with its counter), an I and an L.
ShapePtr Text(float x, float y, COLORREF c) {
    return Figures(SHAPE_TYPE_TEXT,
                   {RectF(x, y, 6, 8), RectF(x + 1.5f, y + 2, 3, 4), RectF(x + 8, y, 1.5f, 8),
                    RectF(x + 11, y, 1.5f, 8), RectF(x + 11, y + 6.5f, 4, 1.5f)},
                   c);
}

// An 8 by 6 pixel, 24-bit image placed over RectF(x, y, 8, 6), one unit per pixel.
ShapePtr Picture(float x, float y, COLORREF c) {
    auto* image = new vl::Image(8, 6, 24);
    for (int py = 0; py < 6; ++py)
        for (int px = 0; px < 8; ++px) {
            // Diagonal stripes: pixels whose px+py is a multiple of 3 are black, for example
            // (0,0), (1,2) and (2,1), and all others are white.
            const uint8_t v = (px + py) % 3 == 0 ? 0 : 255;
            image->SetPixelColor(px, py, vl::ImageColor{v, v, v, 255});
        }
    auto* s = static_cast<CShapeImage*>(CShape::NewShape(SHAPE_TYPE_IMAGE));
    s->SetImage(image, RectF(x, y, 8, 6));
    s->SetColor(c);
    return ShapePtr(s);
}

// Frames in frames, a ring with a hole, and small shapes in several frames, in three layers
// given in an order other than the shapes'.
void Nested(ShapeListPtr& l) {
    // The small ellipse at 12,12 is added before the two frames that hold it, so inner-first order
    // has to come from the geometry, not from the list.
    l->Add(Rect(0, 0, 60, 50, kFrames));
    l->Add(Ellipse(12, 12, 6, 6, kInner));
    l->Add(Rect(5, 5, 50, 40, kFrames));
    l->Add(Rect(10, 10, 20, 15, kFrames));
    l->Add(Ellipse(22, 14, 5, 5, kInner));
    l->Add(Figures(SHAPE_TYPE_VECTOR, {RectF(35, 10, 15, 15), RectF(39, 14, 7, 7)}, kRing));
    // This square spans 40.5..44.5, inside the ring's hole at 39..46. It lies within the ring's
    // outer rectangle but not within its filled area.
    l->Add(Rect(40.5f, 15.5f, 4, 4, kInner));
    l->Add(Rect(70, 0, 30, 30, kFrames));
    l->Add(Rect(75, 5, 20, 20, kFrames));
    l->Add(Ellipse(80, 10, 4, 4, kInner));
    l->Add(Ellipse(86, 16, 4, 4, kInner));
    l->Add(Rect(10, 30, 40, 10, kFrames));
    l->Add(Poly({{12, 32}, {20, 38}, {28, 32}}, false, kInner));
    // kRing is also used on a plain frame that holds a kInner ellipse, so the ring's layer has
    // both a figure pair and a rectangle.
    l->Add(Rect(70, 35, 30, 15, kRing));
    l->Add(Ellipse(75, 38, 8, 8, kInner));
}

// Equal squares at equal distances, the colours alternating, and a frame round them.
void Grid(ShapeListPtr& l) {
    // The frame spans -2..42 and holds all 16 squares, which span 0..36. The two squares at x=50
    // lie outside it.
    l->Add(Rect(-2, -2, 44, 44, kOther));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            l->Add(Rect(col * 10.0f, row * 10.0f, 6, 6, (row + col) % 2 ? kFrames : kInner));
    l->Add(Rect(50, 0, 6, 6, kInner));
    l->Add(Rect(50, 10, 6, 6, kInner));
}

// Texts on a cut layer and on an engrave layer, beside and inside frames.
void Texts(ShapeListPtr& l) {
    l->Add(Rect(0, 0, 40, 20, kFrames));
    // Spans 3..18 by 3..11, inside the frame 0..40 by 0..20. The engrave text at 20,8 spans 20..35
    // by 8..16 and lies in the same frame.
    l->Add(Text(3, 3, kCutText));
    l->Add(Text(20, 8, kEngrave));
    l->Add(Rect(45, 0, 20, 20, kFrames));
    // Spans 47..62 by 5..13, inside the second frame at 45..65. The text at 30,25 below lies in no
    // frame.
    l->Add(Text(47, 5, kCutText));
    l->Add(Ellipse(5, 25, 10, 6, kEngrave));
    l->Add(Text(30, 25, kCutText));
}

// Layers of every kind: a cut layer with a twin of its colour, an engrave layer, a layer whose
// output is off, a colour left without a layer, an image layer; with open lines and nested shapes.
void Layers(ShapeListPtr& l) {
    l->Add(Rect(0, 0, 30, 30, kFrames));
    // kLost lies inside the kFrames frame. After SetLayers, its layer carries kFrames's colour, so
    // this ellipse has no layer of its own colour.
    l->Add(Ellipse(5, 5, 8, 8, kLost));
    l->Add(Rect(15, 15, 10, 10, kOff));
    l->Add(Ellipse(35, 2, 12, 8, kEngrave));
    l->Add(Poly({{0, 40}, {20, 45}, {40, 40}}, false, kFrames));
    l->Add(Rect(3, 3, 24, 24, kFrames));
    // The image's colour chooses its layer, and SetLayers sets that image layer's SWEEP_DPI to 0.
    l->Add(Picture(50, 20, 0x010101));
    l->Add(Rect(40, 30, 10, 10, kOff));
    l->Add(Ellipse(8, 16, 5, 5, kFrames));
    l->Add(Rect(33, 15, 8, 8, kLost));
    l->Add(Poly({{60, 0}, {70, 5}, {62, 12}}, false, kInner));
}

// Shapes spread down the page for the bands, in two layers, some in frames.
void Bands(ShapeListPtr& l) {
    for (int k = 0; k < 7; ++k) {
        // (k*17 % 5) runs 0, 2, 4, 1, 3, 0, 2 for k = 0..6, so x is 0, 16, 32, 8, 24, 0, 16 while
        // y steps by 9 from 0 to 54. The ellipses at 40-x mirror the squares.
        const float y = k * 9.0f, x = (k * 17 % 5) * 8.0f;
        // kInner for k = 0, 3 and 6, and kFrames otherwise. The ellipses are kInner for odd k.
        l->Add(Rect(x, y, 6, 5, k % 3 ? kFrames : kInner));
        l->Add(Ellipse(40 - x, y + 2.5f, 4, 4, k % 2 ? kInner : kFrames));
    }
    l->Add(Rect(60, 10, 20, 30, kFrames));
    l->Add(Rect(64, 14, 5, 5, kInner));
    l->Add(Rect(70, 30, 5, 5, kFrames));
    // An open two-point line at y 64..66, the lowest shape on the page.
    l->Add(Poly({{0, 64}, {30, 66}}, false, kInner));
}

// A selection: shapes selected and not, a selected group, a selected shape of a layer whose
// output is off and a selected shape of one point.
void Selection(ShapeListPtr& l) {
    // Marks the shape selected and hands it back, so it can be written inline in Add.
    auto selected = [](ShapePtr s) {
        s->Select(TRUE);
        return s;
    };
    l->Add(selected(Rect(0, 0, 20, 20, kFrames)));
    l->Add(Rect(25, 0, 20, 20, kFrames));
    l->Add(selected(Ellipse(5, 5, 6, 6, kInner)));
    // A selected shape whose layer output SetLayers turns off.
    l->Add(selected(Rect(30, 5, 5, 5, kOff)));
    l->Add(selected(Poly({{50, 50}}, false, kInner)));
    // The group's members are not selected themselves; only the group is, once its members are in
    // its list.
    auto* group = static_cast<CShapeGroup*>(CShape::NewShape(SHAPE_TYPE_GROUP));
    group->GetShapeList()->Add(Rect(0, 30, 15, 15, kInner));
    group->GetShapeList()->Add(Rect(3, 33, 5, 5, kFrames));
    group->GetShapeList()->Add(Text(20, 30, kCutText));
    group->ResetPath();
    group->Select(TRUE);
    l->Add(ShapePtr(group));
    l->Add(selected(Rect(40, 30, 10, 10, kInner)));
}

// The layer settings every drawing gets: the engrave layers scan coarsely, the kOff layer's
// output is off, and the kLost colour's layer takes kFrames's colour (two layers of one colour,
// and a colour with no layer). Moves the layers out of the shapes' order.
void SetLayers(CPassBookApi* layers) {
    // The tests are independent, so one layer can match more than one of them. The image-layer
    // test comes after the engrave test.
    for (int i = 0; i < layers->GetCount(); ++i) {
        SLayerParam* l = layers->GetAt(static_cast<unsigned>(i));
        if (l->COLOR == kEngrave) {
            l->WORK_TYPE = EWORK_SWP_SHALLOW;
            l->sweep.SWEEP_DPI = 1;  // 0.25 mm
        }
        if (l->bImageLayer) l->sweep.SWEEP_DPI = 0;
        if (l->COLOR == kOff) l->OUTPUT = 0;
        if (l->COLOR == kCutText) l->cut.CUT_SPEED = 33.0;
    }
    // If the drawing has no kLost shape, no layer is found and nothing changes. Otherwise kFrames
    // now has two layers, and kLost's shapes have none.
    if (SLayerParam* lost = layers->FindByColor(kLost)) {
        lost->COLOR = kFrames;
        lost->WORK_TYPE = EWORK_SWP_DEEP;
        lost->sweep.SWEEP_DPI = 0;
    }
    // The last layer moves to the front when there are more than two, then layer 1 moves to 3 when
    // there are more than three. A set of two layers keeps its order.
    if (layers->GetCount() > 2) layers->MoveLayer(layers->GetCount() - 1, 0);
    if (layers->GetCount() > 3) layers->MoveLayer(1, 3);
}

// ---- the table ----

struct SDigests {
    // Zero until filled by Run, or by the recorded table.
    uint64_t chains = 0, job = 0, plt = 0, sim = 0;
};

struct SCase {
    const char* name;
    void (*draw)(ShapeListPtr&);
    // Runs on the job source after it has been taken from the document and before the build, so it
    // overrides what the document gave.
    std::function<void(SJobSource&)> options;
    SDigests expected;
};

// byShape goes to nOrderMode, and orderMan is 0 so the automatic order applies. For example,
// Options(0, 1, 1, 12.0) asks for order by layer, in bands of 12 with BLOCK_TYPE 1, and no start
// points.
std::function<void(SJobSource&)> Options(int byShape, int block = 0, int blockType = 0, double band = 5.0,
                                         int start = 0, int startType = 2, int order = 1) {
    // Captures by value, so the function outlives the call that made it.
    return [=](SJobSource& s) {
        s.user.nOrderMode = byShape;
        s.settings.orderMan = 0;
        s.settings.order.CHECK_ORDER = order;
        s.settings.order.CHECK_BLOCK = block;
        s.settings.order.BLOCK_TYPE = blockType;
        s.settings.order.BLOCK_COUNT = band;
        s.settings.order.CHECK_START_POINT = start;
        s.settings.order.START_POINT = startType;
    };
}

std::function<void(SJobSource&)> Also(std::function<void(SJobSource&)> first,
                                      std::function<void(SJobSource&)> then) {
    // first runs before then, so where both set a field, then's value wins.
    return [=](SJobSource& s) {
        first(s);
        then(s);
    };
}

class JobDigests : public canvastest::RoadFixture {
protected:
    JobDigests() : RoadFixture("Digest") {}

    // Builds one case from an empty document and returns the four digests. The steps run in a
    // fixed order: commit the shapes, set the layers, take the source, apply the options, build,
    // then write and hash.
    SDigests Run(const SCase& c, bool selection) {
        CanvasModule& m = canvas::Module();
        CCanvas doc(m);
        ShapeListPtr list = NewShapeList();
        c.draw(list);
        doc.Document().CommitShapeList(std::move(list), FALSE);
        // Layers are set after the commit, which is where GetLayers finds them, and before the
        // source is taken, so the source sees the changes.
        SetLayers(doc.Document().GetLayers());
        SJobSource source = TakeJobSourceAndResetSweepMinPower(&doc, selection);
        c.options(source);
        SDigests d;
        // CChainSet holds the chains the strokeChain plug-in builds: Out is where the build writes
        // them, and Set is where they are read.
        CChainSet chains(m.Plugins().strokeChain);
        const int rc =
            selection ? BuildSelectionOutput(source, chains.Out()) : BuildOutput(source, chains.Out(), 1, 0);
        EXPECT_EQ(rc, 0) << c.name;
        d.chains = ChainsDigest(chains.Set());

        // The job file, as a download and a saved job write it.
        const std::string path = f.folder() + "digest.hv";
        // Deleted first so that a write producing no file leaves no bytes from an earlier case. In
        // that case only the return code enters the digest.
        vl::DeleteFile(path);
        SUserParam user = source.user;
        Fnv job;
        // The return code is hashed before the file's bytes, so a failing write gives a different
        // digest from a successful one even when the bytes are the same.
        job.Value(m.Plugins().ctrlBridge->WriteJobFileOffline(source.LayerSet(), &chains.Set(), 0, &user,
                                                              path.c_str()));
        if (auto bytes = vl::ReadFileBytes(path)) job.Bytes(bytes->data(), bytes->size());
        d.job = job.Get();
        // The simulation uses the first build's chains, and the source's layer set supplies the
        // speeds and kinds.
        d.sim = SimulationDigest(chains.Set(), source.LayerSet());

        // The plotter file: every layer cut, no images.
        CChainSet vectors(m.Plugins().strokeChain);
        // A second build that differs from the first only in its last two arguments.
        EXPECT_EQ(BuildOutput(source, vectors.Out(), 0, 1), 0);
        const RectF bounds = doc.Document().GetShapes()->GetRect(0);
        // The origin is the left bottom corner of the bounds. For Nested, whose shapes span 0..100
        // by 0..50, it is (0, 50). Y is widened to double before the sum.
        const double origin[2] = {bounds.X, static_cast<double>(bounds.Y) + bounds.Height};
        const std::string plt = FormatPlt(vectors.Set(), bounds.Height, origin);
        Fnv p;
        p.Bytes(plt.data(), plt.size());
        d.plt = p.Get();
        return d;
    }

    // Asserts that the plug-ins are loaded, then runs every case and compares each of the four
    // digests separately. On any failure it prints the whole table as built now.
    void Check(const std::vector<SCase>& cases, bool selection) {
        ASSERT_NE(canvas::Module().Plugins().strokeChain, nullptr);
        ASSERT_NE(canvas::Module().Plugins().ctrlBridge, nullptr);
        ASSERT_NE(canvas::Module().Plugins().algorithm, nullptr);
        ASSERT_NE(canvas::Module().Plugins().plantConfig, nullptr);  // the engrave pens' minimum power
        std::string table;
        for (const SCase& c : cases) {
            const SDigests d = Run(c, selection);
            char row[256];
            // Each row is printed in the same form as a case's expected entry: four 16-digit hex
            // values with a u suffix, followed by the case's name as a comment.
            std::snprintf(row, sizeof row,
                          "{0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64 "u, 0x%016" PRIx64
                          "u},  // %s\n",
                          d.chains, d.job, d.plt, d.sim, c.name);
            table += row;
            EXPECT_EQ(d.chains, c.expected.chains) << c.name << ": the chains";
            EXPECT_EQ(d.job, c.expected.job) << c.name << ": the job file";
            EXPECT_EQ(d.plt, c.expected.plt) << c.name << ": the plotter file";
            EXPECT_EQ(d.sim, c.expected.sim) << c.name << ": the simulation";
        }
        // HasFailure counts every failure of the test so far, including a build's nonzero return
        // code checked in Run.
        if (HasFailure()) std::printf("The digests as built now:\n%s", table.c_str());
    }
};

// The whole document's job.
TEST_F(JobDigests, TheJobsOfTheTableAreTheRecordedOnes) {
    // Options with only byShape given: no bands, a band height of 5, no start points, and order
    // checked.
    const auto byLayer = Options(0), byShape = Options(1);
    // Sets only orderMan, so the other ordering fields stay as the document gave them.
    const auto byHand = [](SJobSource& s) { s.settings.orderMan = 1; };
    // In the table, the plotter digest for Layers is the same with and without this change.
    const auto forwardScan = [](SJobSource& s) { s.user.bScanReverse = 0; };
    const auto shiftedFile = [](SJobSource& s) { s.user.nRefPointMode = 2; };
    // clang-format off
    const std::vector<SCase> cases = {
        {"nested, by layer", Nested, byLayer,
         {0x7487da25b03fd773u, 0x073ca0a78f458f4au, 0xecbec4ad6821f188u, 0x56eba521fc3f6acbu}},
        {"nested, by shape", Nested, byShape,
         {0xfa70f875084f4527u, 0x4b6ad6bc718cb897u, 0x942101b5d781cd75u, 0x9ed7da64bcae314cu}},
        {"nested, ordered by hand", Nested, byHand,
         {0x90d3e4f93737df83u, 0x5c2cd906d17ebba2u, 0x09531d5cc0d982e8u, 0xdbdd223c02e4adb3u}},
        {"grid, by layer", Grid, byLayer,
         {0xc3eb1f438cdb9eaeu, 0x79bd6ac748cc9643u, 0x1badd010ff626ac8u, 0xea4595b74bdf0846u}},
        {"grid, by shape", Grid, byShape,
         {0x092458ef9e4ede31u, 0xcf96801c209b0ab4u, 0xb0182b7fa4492117u, 0x4d1e955fcdf6f3c9u}},
        {"texts, by layer", Texts, byLayer,
         {0xc4b8d2bc64532069u, 0x878d9e4422f1db74u, 0xc0efaf6536a041bdu, 0x5a74461e3774e117u}},
        {"texts, by shape", Texts, byShape,
         {0xf5b99b0d77dd01f8u, 0x834c4665bb8d4a26u, 0xd8fd9f3555232682u, 0x6491dcb74ed69a80u}},
        {"layers, by layer", Layers, byLayer,
         {0xfd57f5416ddb849cu, 0xbfffe73511d4d834u, 0x191c9c23a72b7511u, 0x18c97fa7982da588u}},
        {"layers, by shape", Layers, byShape,
         {0xc937c22610da3687u, 0xd9e6a9c18da8b4acu, 0x3d681e9e2a6d6c53u, 0xeb2f93e976f8038du}},
        {"layers, scan lines forward", Layers, Also(byLayer, forwardScan),
         {0x63d46f736bfed704u, 0x9adffbde83767208u, 0x191c9c23a72b7511u, 0xb1adf9a72681b4edu}},
        {"layers, by shape, scan lines forward, shifted file", Layers, Also(Also(byShape, forwardScan), shiftedFile),
         {0x007b2830ae0437cfu, 0x1cd6d1549a322a26u, 0x3d681e9e2a6d6c53u, 0xbc6bd840720a356cu}},
        {"layers, ordered by hand", Layers, byHand,
         {0x29cf16b0f3959dfcu, 0x2f2affc32cb7ad63u, 0x49371e6cd5de13fdu, 0x1a92d309bc529d62u}},
        {"bands down, by layer", Bands, Options(0, 1, 0, 12.0),
         {0x317f226606e3893bu, 0x9ccff48721f93aeau, 0xc5fb5c53b1c3d866u, 0xbb11d0d24249dc68u}},
        {"bands up, by layer", Bands, Options(0, 1, 1, 12.0),
         {0xf01779b5b6a95863u, 0x84de1ae7d708371eu, 0x15153fd982f38302u, 0x7fdf966d53e9fd64u}},
        {"bands down, by shape", Bands, Options(1, 1, 0, 7.5),
         {0xc807f6d49f373980u, 0xe8b2bf750b8fa7fdu, 0x56d78fdbc33e933fu, 0xa65de54a9092e262u}},
        {"bands up, by shape", Bands, Options(1, 1, 1, 20.0),
         {0xd2392aa56396e440u, 0x82129527c337180fu, 0xa8bbc3e6577ce751u, 0xe5dde0abcce62ed1u}},
        {"bands of no height, nested", Nested, Options(0, 1, 0, 0.0),
         {0x7487da25b03fd773u, 0x073ca0a78f458f4au, 0xecbec4ad6821f188u, 0x56eba521fc3f6acbu}},
        {"bands, texts", Texts, Options(0, 1, 1, 6.0),
         {0xe50b07ba9705aa39u, 0x487df0b28096bb1au, 0x877141891c2a8731u, 0x8529ed75b82b520eu}},
        {"bands, layers", Layers, Options(0, 1, 0, 10.0),
         {0xbe82d14e3a2e07ecu, 0x18de61d23e25ab75u, 0xed4cf4faf001d4c9u, 0xd1fb6c8f5cb4f819u}},
        {"bands up, layers, by shape", Layers, Options(1, 1, 1, 10.0),
         {0x8f1b2045ea6a0d0fu, 0x73e194607d3edc28u, 0x27bc08ad8b5c43bfu, 0xa159e52db28460d6u}},
        {"start points least travel, nested", Nested, Options(0, 0, 0, 5.0, 1, START_POINT_MIN_SPACE),
         {0x84f2d616cfcba113u, 0xc1f8040b1e8b9a4bu, 0xba35e60246d64a41u, 0x7a7bacae32e97b82u}},
        {"start points cut, layers", Layers, Options(0, 0, 0, 5.0, 1, START_POINT_CUT),
         {0x193d7916c2824a9cu, 0xd4878dbc18068fcbu, 0x7f9c67967ae53a0bu, 0xf5e9f6303f68aa76u}},
        {"start points cross, by shape", Bands, Options(1, 0, 0, 5.0, 1, START_POINT_CROSS),
         {0x01ea58220f7ec590u, 0x6ddfe3cb3b8bffaeu, 0x9a935934b3977eb5u, 0xa0156b0c68df77edu}},
        {"start points unordered, texts", Texts, Options(0, 0, 0, 5.0, 1, START_POINT_MIN_SPACE, 0),
         {0xf5e8d2ca1a46d249u, 0xfcdfa17975bde3b3u, 0x77b13462becab6cfu, 0x903e30ea435add41u}},
        {"start points, bands, grid", Grid, Options(0, 1, 0, 10.0, 1, START_POINT_MIN_SPACE),
         {0x63d1c5403fb195ceu, 0x10c3c4c4f1d659ffu, 0xef45a152cad8561eu, 0xa6bc4cf95084817eu}},
    };
    // clang-format on
    Check(cases, false);
}

// The selection's job.
TEST_F(JobDigests, TheSelectionJobsOfTheTableAreTheRecordedOnes) {
    // clang-format off
    const std::vector<SCase> cases = {
        {"selection, by layer", Selection, Options(0),
         {0xde76f2a2ee4f60e6u, 0xac5f5c4851ce7e7bu, 0xb9049132ef07b68bu, 0x74af309305fae367u}},
        {"selection, by shape", Selection, Options(1),
         {0x3bb479e64f525398u, 0xd1f26f0cd40a1778u, 0xc4b6bf74e9ada03fu, 0x2fdf2828424e215cu}},
        {"selection, bands, start points", Selection, Options(0, 1, 1, 8.0, 1, START_POINT_MIN_SPACE),
         {0x978714cb4a58c466u, 0x5ef056a065e655b9u, 0x92807ea01cc364d5u, 0x3ec3e50570bf1ffbu}},
    };
    // clang-format on
    Check(cases, true);
}

}  // namespace
}  // namespace jobdigest
