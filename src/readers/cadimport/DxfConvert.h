// Turning a read drawing into colour groups of paths and text items (the import result).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "DxfModel.h"
#include "DxfOutput.h"
#include "Geometry.h"
#include "ShxRead.h"
#include "interfaces/AciColors.h"
#include "interfaces/CadImportApi.h"
#include "interfaces/CurveKitApi.h"
#include "platform/ImportBudget.h"
#include "platform/geometry/CoordinateLimit.h"
#include "readers/common/InsertLimits.h"

namespace cadimport {

// Target length of one straight piece along a curve for an import quality in [0, 100]
// (80 gives 0.8).
double SegmentFactor(double quality);

// Limits that keep hostile drawings finite.
using readers::kMaxInsertDepth;
using readers::kMaxInsertedEntities;             // over all inserts of one import
constexpr int kMaxCurvePoints = 100'000;         // per segmented curve
constexpr long long kMaxDashPieces = 1'000'000;  // per dashed polyline
// What one import may make (platform/ImportBudget.h, the rule every reader keeps), in points of
// the canvas's outlines: a path takes a shape's points and its own, a text item its
// vl::budget::TextItemPoints and, when it stays a text, the points of its outline in its face
// (readers::TextOutlinePoints); the steps of a dash pattern and a spline's points take one each
// besides. Legitimate drawings stay far below it.
using vl::budget::OutputBudgetFor;
// What the DIMENSION groups of one import may copy of their blocks (see BuildLayerOutputs), which
// give no paths: kDimensionCopyAllowance and one per byte of the drawing, and no more than
// inserts may draw.
constexpr long long kDimensionCopyAllowance = 1 << 18;
long long DimensionCopyBudgetFor(size_t inputBytes);

// The colour of a path group while the import runs: an ACI number 1..255, or a 24-bit colour
// (group 420) marked with kTrueColourKey.
constexpr int kTrueColourKey = 1 << 24;
inline int TrueColourKey(int rrggbb) {
    return kTrueColourKey | (rrggbb & 0xFFFFFF);
}
// The colour of a key (true colours as given, numbers from the suite's palette).
COLORREF ColourOfKey(int key);
// The colour number of a key: itself, or for a true colour the number of the nearest palette entry.
int AciOfKey(int key);

class Converter {
public:
    // kit may be null (splines then fall back to their fit points, or give nothing).
    // factor: SegmentFactor in drawing units.
    Converter(const Drawing& d, CCurveKitApi* kit, double factor);
    ~Converter();
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the items of every layer output that is on (the drawing's outputs, built by
    // BuildLayerOutputs), layer by layer in index order; HATCH and DIMENSION items give nothing.
    // Groups carry their colour key in their index field; texts are appended after *textTail.
    // With release (the drawing's own outputs), each layer's records are freed once they are
    // converted.
    void Run(STextItem** textTail, std::vector<SLayerOutput>* release = nullptr);
    // The folder of the SHX fonts TEXT and MTEXT in big fonts are drawn with (the program
    // folder's "Template/" unless set; ends with '/').
    void SetFontFolder(const std::string& folder);
    // Entities that inserts may draw in all (kMaxInsertedEntities unless set).
    void SetInsertBudget(long long n) { budget_ = n; }
    // Pieces the import may make (OutputBudgetFor the drawing's size unless set).
    void SetOutputBudget(long long n) { outputLeft_ = n; }
    // How far from the origin, in drawing units, an entity may reach (kMaxCoordinateMm unless
    // set; the import sets it for its unit): an entity beyond it is left out.
    void SetCoordinateLimit(double limit) { limit_ = limit; }
    // The paths go to sink as they are made, scaled by scale (about the origin) first; the groups
    // then hold none. Run hands over the last one before it returns.
    void SetPathSink(CImportPathSink* sink, double scale) {
        sink_ = sink;
        sinkScale_ = scale;
    }
    // True when the output budget ran out: the groups hold what came before.
    bool CutShort() const { return cutShort_; }
    // The group ring (ownership passes to the caller).
    SPathGroup* TakeGroups();

private:
    struct Ctx {
        Affine m;
        bool inBlock = false;
        int byBlockColor = 7;  // a colour key
        int layer0 = -1;       // layer that content on layer "0" takes (in a block)
        std::string byBlockLineType = "CONTINUOUS";
        int depth = 0;
    };
    struct LineTypeUse {
        int mode = 0;  // 0 solid, 1 dashed, 2 complex (drawn solid)
        const LineType* lt = nullptr;
        double scale = 1;
    };

    // A layer's items in order; spent: the same output, given when its records may be freed as
    // they are done.
    void ConvertItems(const SLayerOutput& o, const Ctx& ctx, SLayerOutput* spent);
    // A block's content, in the order its parts are drawn.
    void ConvertContainer(const Container& c, const Ctx& ctx);
    bool Visible(const EntityHeader& h, const Ctx& ctx) const;
    int EffectiveLayer(const EntityHeader& h, const Ctx& ctx) const;
    // The entity's colour key.
    int ColorOf(const EntityHeader& h, const Ctx& ctx) const;
    std::string LineTypeNameOf(const EntityHeader& h, const Ctx& ctx) const;
    LineTypeUse LineTypeOf(const EntityHeader& h, const Ctx& ctx) const;
    bool CountInserted(const Ctx& ctx);
    // Whether a point, and a circle (centre and radius), mapped by m stay within the
    // coordinate limit; false for anything not finite.
    bool Inside(const Affine& m, Pt p) const;
    bool InsideCircle(const Affine& m, Pt c, double r) const;
    bool Inside(Pt p) const { return std::fabs(p.x) <= limit_ && std::fabs(p.y) <= limit_; }
    // Takes n pieces from the output budget; false (and the import cut short) when they are
    // not there.
    bool Spend(long long n);

    void DoPoint(const PointEntity& e, const Ctx& ctx);
    void DoLine(const LineEntity& e, const Ctx& ctx, bool xline);
    void DoText(const TextEntity& e, const Ctx& ctx);
    void DoMText(const MTextEntity& e, const Ctx& ctx);
    // A text whose style names a big font found in the font folder, drawn as open strokes in
    // its colour: 1 drawn, 0 nothing drawn, -1 no such font (the text then goes on as a text item).
    int DrawWithShx(const std::string& styleName, double width, const Ctx& ctx, int color,
                    const std::function<void(CShxRead&, int kind, double w)>& draw);
    void DoPolyline(const PolylineEntity& e, const Ctx& ctx, bool lw);
    void DoArc(const ArcEntity& e, const Ctx& ctx);
    void DoCircle(const CircleEntity& e, const Ctx& ctx);
    void DoEllipse(const EllipseEntity& e, const Ctx& ctx);
    void DoMLine(const MLineEntity& e, const Ctx& ctx);
    void ConvertMLineGroup(const SEntityGroup& g, const Ctx& ctx);
    void DoInsert(const InsertEntity& e, const Ctx& ctx, const Block* b);
    void DoSpline(const SplineEntity& e, const Ctx& ctx);

    // Output primitives (drawing coordinates).
    void EmitArc(const ArcGeom& a, int color, const LineTypeUse& lt, bool closedCircle);
    void EmitEllipse(const EllipseGeom& e, int color, const LineTypeUse& lt);
    void EmitCurve(const ArcGeom& a, const Affine& m, int color, const LineTypeUse& lt, bool circle);
    void EmitPolyline(const std::vector<Pt>& pts, int color, const LineTypeUse& lt);
    void AddPolylinePath(const std::vector<Pt>& pts, int color, bool appended);
    // A cubic chain as its control polygon (start, then three points per cubic).
    void AddBezierPath(const std::vector<Pt>& pts, int color);
    void DashPolyline(const std::vector<Pt>& pts, int color, const LineTypeUse& lt);
    void PointPath(Pt p, int color, bool appended = false);
    SPath* AddLinePiece(SPath* current, Pt from, Pt to, int color);
    void AppendText(STextItem* item);

    void PlaceSorted(SPath* p, int color);
    void PlaceAppended(SPath* p, int color);
    void Place(SPath* p, SPathGroup* g);
    // With a sink: the path placed last goes to it (the last one waits, as a line piece may
    // still grow; see AddLinePiece).
    void HandOver();
    SPathGroup* GroupOf(int color, bool sorted);

    const Drawing& d_;
    std::vector<LineType> lineTypes_;  // the drawing's table, copied when Run starts
    CCurveKitApi* kit_;
    double factor_;
    SPathGroup* groups_ = nullptr;
    SPathGroup* byColor_[256] = {};
    std::unordered_map<int, SPathGroup*> byTrueColour_;
    // The groups whose index is above that of every group before them in the ring, by index: the
    // first group of the ring whose index reaches a colour is the first of these that does.
    std::map<int, SPathGroup*> leaders_;
    STextItem** textTail_ = nullptr;
    std::vector<char> blockActive_;
    long long inserted_ = 0;
    long long budget_ = kMaxInsertedEntities;
    std::unique_ptr<ShxFontSet> fonts_;  // read once per import
    bool shxText_ = true;                // off once a TEXT of this import was not drawn with a big font
    long long outputLeft_ = 0;
    bool cutShort_ = false;
    double limit_ = vl::geom::kMaxCoordinateMm;
    CImportPathSink* sink_ = nullptr;
    double sinkScale_ = 1.0;
    SPath* waiting_ = nullptr;  // placed, not handed over yet
    SPathGroup* waitingGroup_ = nullptr;
};

// Points along an arc or elliptic arc, about `factor` apart (at least three pieces).
std::vector<Pt> SegmentArc(const ArcGeom& a, double factor);
std::vector<Pt> SegmentEllipse(const EllipseGeom& e, double factor);

using aci::AciToRgb;

}  // namespace cadimport
