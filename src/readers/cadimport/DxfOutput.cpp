/*
 * Turns a read drawing's per-layer containers into per-layer outputs. BuildLayerOutputs moves each
 * layer's records into its output and makes one item per record, kind by kind. It prepares some
 * records in place and attaches sub-groups built from MLINE, HATCH, DIMENSION or INSERT records.
 * Items keep pointers into their output's containers, so those containers must stay unchanged
 * while the items are used. Dimension copies are charged against a budget through the CopyCost
 * helpers. CopyLayerOutputs and CopyLineTypeTable then hand the results out.
 */
#include "DxfOutput.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace cadimport {

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180;

// A closed polyline gets a copy of its first vertex at its end (the segment from its last vertex
// keeps its bulge) and is closed from then on by its vertices alone.
void CloseByVertex(PolylineEntity& p) {
    // Open or empty polylines are left as they are. A closed square of 4 vertices becomes 5, the
    // last equal to the first with bulge 0, so no arc follows it.
    if (!p.closed || p.v.empty()) return;
    PolyVertex first = p.v.front();
    first.bulge = 0;
    // Growing by exactly one slot keeps push_back from enlarging a full vector geometrically:
    // capacity 4 becomes 5, not 8.
    if (p.v.size() == p.v.capacity()) p.v.reserve(p.v.size() + 1);  // no room left over
    p.v.push_back(first);
    p.closed = false;
}

std::unique_ptr<SEntityGroup> NewGroup(std::string name) {
    auto g = std::make_unique<SEntityGroup>();
    g->name = std::move(name);
    return g;
}

template <class T>
void CopyAll(const RecordList<T>& from, std::vector<T>& to) {
    to.reserve(to.size() + from.size());
    for (const T& e : from) to.push_back(e);
}

// What copying a record takes from the dimensions' budget (see BuildLayerOutputs).
long long CopyCost(const LineEntity&) {
    return 1;
}
long long CopyCost(const ArcEntity&) {
    return 1;
}
long long CopyCost(const PolylineEntity& p) {
    // A polyline costs one plus one per vertex: 10 vertices cost 11.
    return 1 + static_cast<long long>(p.v.size());
}
template <class T>
long long TextCopyCost(const T& t) {
    // Text of 100 bytes with a 30-byte style gives 130 / 64 = 2, so the cost is 3.
    return 1 + static_cast<long long>((t.text.size() + t.style.size()) / 64);
}
long long CopyCost(const TextEntity& t) {
    return TextCopyCost(t);
}
long long CopyCost(const MTextEntity& t) {
    return TextCopyCost(t);
}

template <class T>
long long CostOfAll(const RecordList<T>& list) {
    long long n = 0;
    for (const T& e : list) n += CopyCost(e);
    return n;
}

// What a dimension's group copies of its block (what BuildDimensionGroup copies).
long long DimensionGroupCost(const Block& b) {
    // Sums the same six lists BuildDimensionGroup copies; the two must change together or the
    // budget stops matching what is copied.
    const Container& c = b.content;
    return CostOfAll(c.lines) + CostOfAll(c.polylines) + CostOfAll(c.lwpolylines) + CostOfAll(c.arcs) +
           CostOfAll(c.texts) + CostOfAll(c.mtexts);
}

}  // namespace

std::unique_ptr<SEntityGroup> BuildMLineGroup(const MLineEntity& e) {
    auto g = NewGroup("MLINE");
    size_t elements = 0;
    // The element count is the longest params list of any vertex; a vertex with fewer lists gets
    // offsets of 0 for the missing elements.
    for (const auto& v : e.v) elements = std::max(elements, v.params.size());
    auto unit = [](const DxfPoint& p) {
        const double l = std::hypot(p.x, p.y);
        // A zero-length vector becomes zero rather than being divided by 0, so that offset does
        // not move the point.
        return l > 0 ? DxfPoint{p.x / l, p.y / l, 0} : DxfPoint{0, 0, 0};
    };
    g->bucket.polylines.reserve(elements);
    for (size_t j = 0; j < elements; ++j) {
        PolylineEntity line;
        line.h = e.h;
        line.v.reserve(e.v.size() + 1);
        for (const auto& v : e.v) {
            // Vertex (1,1) with miter (0,2), unit (0,1), and t0 = 0.5 gives (1,1.5) when t1 is 0.
            const double t0 = j < v.params.size() && !v.params[j].empty() ? v.params[j][0] : 0;
            const double t1 = j < v.params.size() && v.params[j].size() > 1 ? v.params[j][1] : 0;
            const DxfPoint mu = unit(v.miter), du = unit(v.dir);
            line.v.push_back({v.p.x + t0 * mu.x + t1 * du.x, v.p.y + t0 * mu.y + t1 * du.y, 0, 0});
        }
        // Flag bit 2 repeats the first vertex; the reserve above left room for it.
        if ((e.flags & 2) && !line.v.empty()) line.v.push_back(line.v.front());
        g->bucket.polylines.push_back(std::move(line));
    }
    return g;
}

std::unique_ptr<SEntityGroup> BuildHatchGroup(HatchEntity&& e) {
    auto g = NewGroup("HATCH");
    SEntityBucket& b = g->bucket;
    // The hatch's lists are moved out, so the record passed in is left emptied.
    b.lines = std::move(e.lines);
    b.lwpolylines = std::move(e.loops);
    for (PolylineEntity& loop : b.lwpolylines) CloseByVertex(loop);
    b.splines = std::move(e.splines);
    b.arcs = std::move(e.arcs);
    b.ellipses = std::move(e.ellipses);
    for (EllipseEntity& el : b.ellipses) {
        // Hatch ellipse edges are read in degrees: 90 becomes about 1.5708.
        el.start *= kDegToRad;
        el.end *= kDegToRad;
    }
    return g;
}

std::unique_ptr<SEntityGroup> BuildDimensionGroup(const Drawing& d, const DimensionEntity& e) {
    const Block* block = d.FindBlock(e.block);
    // The caller keeps a null group when the block is missing.
    if (!block) return nullptr;
    auto g = NewGroup("DIMENSION");
    SEntityBucket& b = g->bucket;
    const Container& c = block->content;
    CopyAll(c.lines, b.lines);
    CopyAll(c.polylines, b.polylines);
    CopyAll(c.lwpolylines, b.lwpolylines);
    CopyAll(c.arcs, b.arcs);
    CopyAll(c.texts, b.texts);
    CopyAll(c.mtexts, b.mtexts);
    return g;
}

void BuildLayerOutputs(Drawing& d, long long copyBudget) {
    // One budget is spent across all layers, in layer order and then in file order within each
    // layer.
    long long copiesLeft = copyBudget;
    // Each block's cost, weighed once however many dimensions name it.
    std::unordered_map<const Block*, long long> groupCost;
    d.outputs.clear();
    d.outputs.resize(d.layers.size());
    // The layer table can outgrow the containers when layers were added without entities, so index
    // i is made valid first.
    if (d.layerContent.size() < d.layers.size()) d.layerContent.resize(d.layers.size());
    for (size_t i = 0; i < d.layers.size(); ++i) {
        const Layer& layer = d.layers[i];
        SLayerOutput& o = d.outputs[i];
        o.name = layer.name;
        o.color = layer.color;
        o.on = layer.on;
        o.lineType = layer.lineType;
        // Records move in before any item is made, so the items' record pointers point into
        // o.records.
        o.records = std::move(d.layerContent[i]);
        o.items.reserve(o.records.Count());
        // Each kind's records in file order, one item each.
        auto kind = [&](EDXF_KIND k, auto& list, auto&& prepare) {
            int index = 0;
            list.Each([&](auto& record) {
                SOutputItem& it = o.items.emplace_back();
                it.layer = static_cast<int>(i);
                it.kind = k;
                it.index = index++;
                it.record = &record;
                prepare(record, it);
            });
        };
        auto plain = [](auto&, SOutputItem&) {};
        auto polyline = [](PolylineEntity& p, SOutputItem& it) {
            // The flag keeps the closed state, since CloseByVertex clears closed afterwards.
            it.flag = p.closed ? 1 : 0;
            CloseByVertex(p);
        };
        Container& r = o.records;
        kind(DXF_KIND_POINT, r.points, plain);
        kind(DXF_KIND_LINE, r.lines, plain);
        // An xline's p1 holds its direction: p0 (2,3) with direction (1,0) becomes p1 (12,3), and
        // z keeps the direction's z.
        kind(DXF_KIND_XLINE, r.xlines, [](LineEntity& e, SOutputItem&) {
            // A segment of ten direction lengths from its point.
            e.p1 = {e.p0.x + 10 * e.p1.x, e.p0.y + 10 * e.p1.y, e.p1.z};
        });
        kind(DXF_KIND_MLINE, r.mlines, [](MLineEntity& e, SOutputItem& it) {
            it.flag = static_cast<uint8_t>(e.flags & 0xFF);
            it.group = BuildMLineGroup(e);
        });
        kind(DXF_KIND_POLYLINE, r.polylines, polyline);
        kind(DXF_KIND_LWPOLYLINE, r.lwpolylines, polyline);
        kind(DXF_KIND_SPLINE, r.splines, plain);
        // Arcs keep their angles in degrees: groups 50 and 51 are decimal degrees whatever unit
        // $AUNITS shows angles in.
        kind(DXF_KIND_ARC, r.arcs, plain);
        kind(DXF_KIND_CIRCLE, r.circles, [](CircleEntity&, SOutputItem& it) { it.flag = 1; });
        kind(DXF_KIND_ELLIPSE, r.ellipses, [](EllipseEntity&, SOutputItem& it) { it.flag = 1; });
        kind(DXF_KIND_TEXT, r.texts, plain);
        kind(DXF_KIND_MTEXT, r.mtexts, plain);
        kind(DXF_KIND_INSERT, r.inserts, [&](InsertEntity& e, SOutputItem& it) {
            if (const Block* b = d.FindBlock(e.block)) {
                // The group holds a pointer to the block and copies nothing, so inserts take
                // nothing from the budget.
                it.group = NewGroup(UpperAscii(b->name));
                it.group->block = b;
            }
        });
        kind(DXF_KIND_HATCH, r.hatches,
             [](HatchEntity& e, SOutputItem& it) { it.group = BuildHatchGroup(std::move(e)); });
        kind(DXF_KIND_DIMENSION, r.dimensions, [&](DimensionEntity& e, SOutputItem& it) {
            const Block* b = d.FindBlock(e.block);
            if (!b) return;
            // Each block's cost is computed once. With a budget of 100 and a block costing 40, two
            // dimensions take 80 and a third is refused, since 40 > 20; the 20 left can still go
            // to cheaper blocks.
            auto [at, first] = groupCost.try_emplace(b, 0);
            if (first) at->second = DimensionGroupCost(*b);
            if (at->second > copiesLeft) return;  // left out: it would pass the budget
            copiesLeft -= at->second;
            it.group = BuildDimensionGroup(d, e);
        });
    }
    // The records now live in the outputs.
    d.layerContent.clear();
}

std::vector<SLayerOutputCopy> CopyLayerOutputs(const Drawing& d) {
    std::vector<SLayerOutputCopy> out;
    out.reserve(d.outputs.size());
    // The shared pointer stays valid only until d.outputs is rebuilt or cleared.
    for (const SLayerOutput& o : d.outputs) out.push_back({o.name, o.color, o.on, o.lineType, &o});
    return out;
}

void CopyLineTypeTable(const Drawing& d, std::vector<LineType>& out) {
    out.clear();
    out.insert(out.end(), d.lineTypes.begin(), d.lineTypes.end());
}

}  // namespace cadimport
