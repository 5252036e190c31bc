// The DXF drawing as read: tables, blocks and entities, one plain record per entity.
// Coordinates are the file's; angles of ARC, TEXT, MTEXT and INSERT are degrees (groups 50
// and 51 are decimal degrees whatever $AUNITS says), ELLIPSE parameters radians.
#pragma once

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
    int column = 1;       // (attachment mod 3) - 1: 0 left, 1 centre, -1 right
    int row = 0;          // of the attachment point: 0 top, 1 middle, 2 bottom
    double refWidth = 0;  // group 41: the width lines wrap at (0: none)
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

// The entities of one layer (top level) or of one block, each kind in file order.
struct Container {
    std::vector<PointEntity> points;
    std::vector<LineEntity> lines;
    std::vector<LineEntity> xlines;
    std::vector<MLineEntity> mlines;
    std::vector<PolylineEntity> polylines;
    std::vector<PolylineEntity> lwpolylines;
    std::vector<SplineEntity> splines;
    std::vector<ArcEntity> arcs;
    std::vector<CircleEntity> circles;
    std::vector<EllipseEntity> ellipses;
    std::vector<TextEntity> texts;
    std::vector<MTextEntity> mtexts;
    std::vector<InsertEntity> inserts;
    size_t Count() const {
        return points.size() + lines.size() + xlines.size() + mlines.size() + polylines.size() +
               lwpolylines.size() + splines.size() + arcs.size() + circles.size() + ellipses.size() +
               texts.size() + mtexts.size() + inserts.size();
    }
};

struct Layer {
    std::string name;
    int color = 0;  // absolute value of group 62
    bool on = true;
    std::string lineType = "CONTINUOS";
};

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
    std::unordered_map<std::string, size_t> blockByName;  // upper-case name -> first block
    std::unordered_map<std::string, size_t> layerByName;  // exact name -> index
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
