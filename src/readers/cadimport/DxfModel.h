// The DXF drawing as read: tables, blocks and entities, one plain record per entity.
// Coordinates are the file's; angles of ARC, TEXT, MTEXT and INSERT are degrees (groups 50
// and 51 are decimal degrees whatever $AUNITS says), ELLIPSE parameters radians.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cadimport {

struct DxfPoint {
    double x = 0, y = 0, z = 0;
};

constexpr int kColorByBlock = 0;
constexpr int kColorByLayer = 256;

// Fields every drawn entity has.
struct EntityHeader {
    int layer = 0;              // index into the layer table
    int color = kColorByLayer;  // ACI as given by group 62; 0 by block, 256 by layer
    int trueColor = -1;         // group 420 (0xRRGGBB), which the colour number only stands in for
    int lineType = -1;          // group 6 (Drawing::LineTypeName); -1: none given, by layer
    double lineTypeScale = 1.0;
    bool mirrored = false;  // extrusion (0, 0, -1): the entity's x axis is flipped
};

struct PointEntity {
    EntityHeader h;
    DxfPoint p;
};

struct LineEntity {  // LINE and XLINE (second point: the direction of an XLINE)
    EntityHeader h;
    DxfPoint p0, p1;
};

struct PolyVertex {
    double x = 0, y = 0, z = 0;
    double bulge = 0;  // of the segment that starts here
};

struct PolylineEntity {  // LWPOLYLINE and POLYLINE
    EntityHeader h;
    std::vector<PolyVertex> v;
    bool closed = false;
};

struct SplineEntity {
    EntityHeader h;
    int degree = 3;
    std::vector<DxfPoint> control;
    std::vector<DxfPoint> fit;
    std::vector<double> knots;
};

struct ArcEntity {
    EntityHeader h;
    DxfPoint c;
    double r = 0;
    double start = 0, end = 0;  // degrees, counter-clockwise from start to end
    int direction = 1;          // a hatch's arc edge: 1 counter-clockwise, 0 clockwise (group 73)
};

struct CircleEntity {
    EntityHeader h;
    DxfPoint c;
    double r = 0;
};

struct EllipseEntity {
    EntityHeader h;
    DxfPoint c;
    DxfPoint major;  // end of the major axis, relative to the centre
    double ratio = 1.0;
    double start = 0, end = 6.283185307179586;  // parameters, radians
    double extrusionZ = 1.0;
};

struct TextEntity {
    EntityHeader h;
    DxfPoint p;   // first alignment point (10)
    DxfPoint p2;  // second alignment point (11)
    bool hasP2 = false;
    std::string text;  // UTF-8
    double height = 1.0;
    double rotation = 0;  // degrees
    double widthFactor = 1.0;
    std::string style = "STANDARD";
    int hJust = 0;  // group 72
    int vJust = 0;  // group 73: 0 base line, 1 bottom, 2 middle, 3 top
};

struct MTextEntity {
    EntityHeader h;
    DxfPoint p;
    DxfPoint dir{1, 0, 0};
    bool hasDir = false;
    std::string text;  // UTF-8, with its formatting codes
    double height = 0;
    double rotation = 0;  // degrees (used when no direction is given)
    std::string style = "STANDARD";
    int column = 1;          // (attachment mod 3) - 1: 0 left, 1 centre, -1 right
    int row = 0;             // of the attachment point: 0 top, 1 middle, 2 bottom
    double refWidth = 0;     // group 41: the width lines wrap at (0: none)
    double lineSpacing = 1;  // group 44: the factor of the line step (5/3 of the height)
};

struct MLineEntity {
    EntityHeader h;
    struct Vertex {
        DxfPoint p, dir, miter;
        std::vector<std::vector<double>> params;  // per element
    };
    std::vector<Vertex> v;
    int flags = 1;
};

struct InsertEntity {
    EntityHeader h;
    std::string block;  // name as written
    DxfPoint p;
    double sx = 1, sy = 1, sz = 1;
    double rotation = 0;  // degrees
    int columns = 1, rows = 1;
    double columnSpacing = 0, rowSpacing = 0;
};

// HATCH: its boundary as read. Polyline loops keep their vertices and bulges (closed flag: group
// 73); the edges of all its edge loops share the four edge lists. An ellipse edge's angles are
// degrees as read and its counter-clockwise flag (73) stands in extrusionZ. Pattern and fill
// groups are not kept.
struct HatchEntity {
    EntityHeader h;  // the layer alone
    std::vector<PolylineEntity> loops;
    std::vector<LineEntity> lines;
    std::vector<ArcEntity> arcs;
    std::vector<EllipseEntity> ellipses;
    std::vector<SplineEntity> splines;
};

// DIMENSION: the block that draws it, and its two points.
struct DimensionEntity {
    EntityHeader h;      // the layer alone
    DxfPoint p;          // definition point (10)
    std::string block;   // (2)
    DxfPoint textPoint;  // (11)
};

// Records of one kind in the order they came, kept in blocks that never move: adding a record
// copies none of those before it (a growing array would copy them all every time it doubles),
// and only the last block has room to spare. Blocks double up to about 64 KiB. They come from the
// heap: a drawing's records, freed layer by layer as they are converted, leave their room to the
// shapes made meanwhile (and handing each block back to the system costs every thread of the
// process a flush of its address translations).
template <class T>
class RecordList {
public:
    RecordList() = default;
    RecordList(RecordList&& o) noexcept : blocks_(std::move(o.blocks_)), size_(o.size_) {
        o.blocks_.clear();
        o.size_ = 0;
    }
    RecordList& operator=(RecordList&& o) noexcept {
        if (this != &o) {
            Clear();
            blocks_.swap(o.blocks_);
            size_ = o.size_;
            o.size_ = 0;
        }
        return *this;
    }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    ~RecordList() { Clear(); }

    void push_back(T&& v) {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().room) Grow();
        Block& b = blocks_.back();
        new (b.data + b.used) T(std::move(v));
        ++b.used;
        ++size_;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Every record, to be changed in place.
    template <class F>
    void Each(F&& f) {
        for (Block& b : blocks_)
            for (size_t i = 0; i < b.used; ++i) f(b.data[i]);
    }

    class const_iterator {
    public:
        const_iterator(const RecordList* list, size_t block) : list_(list), block_(block) {}
        const T& operator*() const { return list_->blocks_[block_].data[index_]; }
        const T* operator->() const { return &**this; }
        const_iterator& operator++() {
            if (++index_ == list_->blocks_[block_].used) {
                ++block_;
                index_ = 0;
            }
            return *this;
        }
        bool operator==(const const_iterator& o) const { return block_ == o.block_ && index_ == o.index_; }
        bool operator!=(const const_iterator& o) const { return !(*this == o); }

    private:
        const RecordList* list_;
        size_t block_;
        size_t index_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, blocks_.size()); }

private:
    struct Block {
        T* data;
        size_t used, room;
    };
    static constexpr size_t kFirstRoom = 4;
    static constexpr size_t kMaxRoom = std::max<size_t>(kFirstRoom, (size_t{64} << 10) / sizeof(T));

    void Grow() {
        const size_t room = blocks_.empty() ? kFirstRoom : std::min(kMaxRoom, blocks_.back().room * 2);
        blocks_.reserve(blocks_.size() + 1);
        void* data = ::operator new(room * sizeof(T));
        blocks_.push_back(Block{static_cast<T*>(data), 0, room});
    }
    void Clear() {
        for (Block& b : blocks_) {
            for (size_t i = 0; i < b.used; ++i) b.data[i].~T();
            ::operator delete(b.data);
        }
        blocks_.clear();
        size_ = 0;
    }

    std::vector<Block> blocks_;
    size_t size_ = 0;
};

// The entities of one layer (top level) or of one block, each kind in file order. Sixteen slots;
// the seventh is one no reader fills. A block holds no DIMENSION; its INSERTs are the blocks it
// nests.
struct Container {
    RecordList<PointEntity> points;
    RecordList<LineEntity> lines;
    RecordList<LineEntity> xlines;
    RecordList<MLineEntity> mlines;
    RecordList<PolylineEntity> polylines;
    RecordList<SplineEntity> splines;
    // (no reader fills the seventh slot)
    RecordList<EllipseEntity> ellipses;
    RecordList<CircleEntity> circles;
    RecordList<ArcEntity> arcs;
    RecordList<DimensionEntity> dimensions;
    RecordList<TextEntity> texts;
    RecordList<MTextEntity> mtexts;
    RecordList<PolylineEntity> lwpolylines;
    RecordList<InsertEntity> inserts;
    RecordList<HatchEntity> hatches;
    size_t Count() const {
        return points.size() + lines.size() + xlines.size() + mlines.size() + polylines.size() +
               splines.size() + ellipses.size() + circles.size() + arcs.size() + dimensions.size() +
               texts.size() + mtexts.size() + lwpolylines.size() + inserts.size() + hatches.size();
    }
};

struct Layer {
    std::string name;
    int color = 0;       // absolute value of group 62
    int trueColor = -1;  // group 420 (0xRRGGBB), -1 without
    bool on = true;
    std::string lineType = "CONTINUOS";
};

// A line type is read by the elements it gives: a count (group 73) that disagrees with them is
// not followed, and neither is the total length (group 40) given beside such a count.
struct LineType {
    std::string name;
    int elementCount = 0;        // group 73
    std::vector<double> dashes;  // groups 49 in order
    double totalLength = 0;      // group 40
    bool complex = false;        // a group 74 above 0
};

struct TextStyle {
    std::string name = "STANDARD";
    std::string font = "txt";
    std::string bigFont;
    double widthFactor = 0.8;
};

struct Block {
    std::string name;
    DxfPoint base;
    Container content;
};

// ---- the per-layer output the conversion walks ----------------------------------------------

// The kinds of output items, in the order a layer's items come.
enum EDXF_KIND : uint8_t {
    DXF_KIND_POINT = 0,
    DXF_KIND_LINE = 1,
    DXF_KIND_XLINE = 2,
    DXF_KIND_MLINE = 3,
    DXF_KIND_POLYLINE = 4,
    DXF_KIND_LWPOLYLINE = 5,
    DXF_KIND_SPLINE = 6,
    DXF_KIND_ARC = 7,
    DXF_KIND_CIRCLE = 8,
    DXF_KIND_ELLIPSE = 9,
    DXF_KIND_RESERVED = 10,  // never made
    DXF_KIND_TEXT = 11,
    DXF_KIND_MTEXT = 12,
    DXF_KIND_INSERT = 13,
    DXF_KIND_HATCH = 14,
    DXF_KIND_DIMENSION = 15,
};

struct SEntityGroup;

// The records a sub-group holds, by slot: 0 points, 1 lines (also hatch line edges and a
// dimension's lines), 2 lines made from XLINEs, 3 POLYLINEs (also MLINE element lines), 4 arcs,
// 5 circles, 6 ellipses, 8 TEXTs, 9 MTEXTs, 12 LWPOLYLINEs (also hatch loops), 13 splines, 15
// sub-groups. Slots 7, 10 and 11 stay empty, and so does 14: texts in big fonts are drawn when
// they are converted.
struct SEntityBucket {
    std::vector<PointEntity> points;
    std::vector<LineEntity> lines;
    std::vector<LineEntity> xlines;
    std::vector<PolylineEntity> polylines;
    std::vector<ArcEntity> arcs;
    std::vector<CircleEntity> circles;
    std::vector<EllipseEntity> ellipses;
    std::vector<TextEntity> texts;
    std::vector<MTextEntity> mtexts;
    std::vector<PolylineEntity> lwpolylines;
    std::vector<SplineEntity> splines;
    std::vector<std::unique_ptr<SEntityGroup>> groups;
};

// A sub-group: "MLINE" (its element lines), "HATCH" (its edges and closed loops), "DIMENSION"
// (its block's lines, polylines, arcs and texts), or for an INSERT the block's upper-case name
// with the block itself, which the conversion draws through the insert's placement.
struct SEntityGroup {
    std::string name;
    SEntityBucket bucket;
    const Block* block = nullptr;
};

// One entity of a layer as the conversion takes it. An item of a plain kind hands on one record,
// prepared: an XLINE already a segment, a closed polyline already back at its first vertex. The
// record is its layer output's own (moved there from the layer's container, never copied).
// MLINE, HATCH, DIMENSION and INSERT items hand on a sub-group instead (none for a DIMENSION or
// INSERT whose block is missing, nor for a DIMENSION past the copies BuildLayerOutputs allows).
struct SOutputItem {
    int layer = 0;
    EDXF_KIND kind = DXF_KIND_POINT;
    uint8_t flag = 0;  // MLINE, POLYLINE, LWPOLYLINE: their flags (bit 0 closed); CIRCLE, ELLIPSE: 1
    int index = 0;     // among the layer's entities of its kind, in file order
    const void* record = nullptr;
    std::unique_ptr<SEntityGroup> group;
    template <class T>
    const T& Record() const {
        return *static_cast<const T*>(record);
    }
};

// One layer's output: the layer as the table has it and its items, kind by kind.
struct SLayerOutput {
    std::string name;
    int color = 0;
    bool on = true;
    std::string lineType;
    std::vector<SOutputItem> items;
    Container records;  // what the items hand on
};

struct Drawing {
    std::string version;     // $ACADVER
    std::string codePage;    // $DWGCODEPAGE
    int angleUnit = -1;      // $AUNITS
    int angleDir = 0;        // $ANGDIR
    double angleBase = 0;    // $ANGBASE
    int insUnits = -1;       // $INSUNITS
    bool complete = false;   // the file ends with its "0 EOF" marker
    size_t sourceBytes = 0;  // length of the data read (sizes the import's output budget)
    std::vector<Layer> layers;
    std::vector<LineType> lineTypes;
    std::vector<TextStyle> styles;
    std::vector<Container> layerContent;  // one per layer index
    std::vector<Block> blocks;
    std::vector<SLayerOutput> outputs;  // one per layer index, once built (BuildLayerOutputs)
    std::unordered_map<std::string, size_t> blockByName;     // upper-case name -> first block
    std::unordered_map<std::string, size_t> styleByName;     // upper-case name -> first style
    std::unordered_map<std::string, size_t> lineTypeByName;  // upper-case name -> first line type
    std::unordered_map<std::string, size_t> layerByName;     // exact name -> index
    // The line type names entities give, each kept once.
    std::vector<std::string> lineTypeNames;
    std::unordered_map<std::string, int> lineTypeIndex;

    // Index of the named layer; a name not in the table adds a layer with colour 0, on,
    // line type "CONTINUOS".
    int FindOrAddLayer(const std::string& name);
    const Block* FindBlock(const std::string& name) const;      // without regard to case
    const TextStyle* FindStyle(const std::string& name) const;  // without regard to case
    // The index of an entity's line type name (-1 for an empty one), and the name of an index.
    int LineTypeIndex(std::string_view name);
    const std::string& LineTypeName(int index) const;
};

std::string UpperAscii(std::string s);

}  // namespace cadimport
