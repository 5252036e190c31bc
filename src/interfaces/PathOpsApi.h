// The path-operation plug-in's interface (PathOps): offsets, Booleans, joining, closing and
// trimming of shapes. "PathOps.so" exports NewInterface (a new object seen as CPathOpsApi*) and
// ReleaseInterface (deletes it; null ignored). The outside dispatcher Algorithm loads it and
// forwards its own slots of the same numbers.
//
// Slot order is binding. Lengths are millimetres. Every shape an operation appends to an out
// list is new and the caller's; the operations never free the lists they are given, and free no
// shape they are given except where a slot says so.
#pragma once

#include "WinTypes.h"

class CShape;
class CShapeList;

// How OffsetList moves each nesting level (level 0 = outermost shapes), as the offset dialog's
// texts say; a shape's own holes always move against its outline.
enum EOFFSET_TYPE : int {
    OFFSET_ALL_MINUS = 1,    // "all inwards": every outline shrinks (every level by +d)
    OFFSET_ALL_PLUS = 2,     // "all outwards": every outline grows (every level by -d)
    OFFSET_OUTER_PLUS = 3,   // "outer inwards, inner outwards": level 0 by +d, the sign alternating
    OFFSET_OUTER_MINUS = 4,  // "outer outwards, inner inwards": level 0 by -d, alternating
};

// Side of OffsetShape. A positive distance moves a closed outline inward (the shape shrinks).
enum EOFFSET_SIDE : int {
    OFFSET_SIDE_MINUS = 0,  // one result at -d
    OFFSET_SIDE_PLUS = 1,   // one result at +d
    OFFSET_SIDE_BOTH = 2,   // closed: +d then -d; open: one closed outline around the path
};

// Ends of the outline around an open path (OFFSET_SIDE_BOTH only).
enum EOFFSET_CAP : int {
    OFFSET_CAP_ROUND = 0,   // half circles of radius d
    OFFSET_CAP_SQUARE = 1,  // sides extended by d beyond each end, joined square
    OFFSET_CAP_FLAT = 2,    // sides joined straight across each end
};

class CPathOpsApi {
public:
    virtual ~CPathOpsApi() = default;  // 0
    // Stores the two values (nothing reads them). Returns 0.
    virtual int Init(HWND host, UINT msg) = 0;  // 1
    virtual int Reserved2(UINT a, UINT b) = 0;  // 2
    // Builds the containment tree, offsets every shape in place by the type's signed distance
    // for its level and refills the list, each level after everything it contains. A type
    // outside 1..4 offsets nothing but still reorders. A shape whose outline collapses under
    // the offset (an inward offset turning it inside out) leaves the list and is released.
    virtual int OffsetList(CShapeList* shapes, EOFFSET_TYPE type, double distance) = 0;  // 3
    // Appends the offset shape(s) to out; shape is not changed. 1 only when a union of the
    // round caps fails, else 0.
    virtual int OffsetShape(const CShape* shape, EOFFSET_SIDE side, double distance, EOFFSET_CAP cap,
                            CShapeList* out) = 0;  // 4
    // Offsets the shape's outline in place. 1 when its flattened path has fewer than 2 points
    // (unchanged) or nothing of the outline survives the offset (the path is then empty).
    virtual int OffsetInPlace(CShape* shape, double distance) = 0;  // 5
    // Appends to out the shapes of in (cloned), open vector paths of one colour joined where
    // their ends lie within tolerance. Returns 0.
    virtual int JoinPaths(const CShapeList* in, double tolerance, CShapeList* out) = 0;  // 6
    virtual int Reserved7(UINT a, UINT b, UINT c, UINT d) = 0;                           // 7
    // Appends a clone of every shape of in after CShape::Close(tolerance). Returns 0.
    virtual int CloseShapes(const CShapeList* in, double tolerance, CShapeList* out) = 0;  // 8
    // Boolean operations under the even-odd rule; every result contour (holes too) becomes a
    // closed shape cloned from a. Null a or b appends nothing. Return 0.
    virtual int Union(const CShape* a, const CShape* b, CShapeList* out) = 0;      // 9
    virtual int Intersect(const CShape* a, const CShape* b, CShapeList* out) = 0;  // 10
    virtual int Subtract(const CShape* a, const CShape* b, CShapeList* out) = 0;   // 11 a minus b
    // The pieces of a's outline outside b, split where b crosses it, as open vector shapes in
    // a's colour. Nothing when the outlines do not cross. Returns 0.
    virtual int Trim(const CShape* a, const CShape* b, CShapeList* out) = 0;  // 12
    // JoinPaths on the list itself, with no copy: the list holds its other shapes first, in their
    // order, then one shape per chain, the chain's first (its outline becomes the joined one); the
    // chains' other shapes leave the list and are released. Returns 0.
    virtual int JoinPathsInPlace(CShapeList* shapes, double tolerance) = 0;  // 13
};
