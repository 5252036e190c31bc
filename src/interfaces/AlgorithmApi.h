// The geometry dispatcher's interface (Algorithm): the canvas's one door to the path operations
// and the cut order. "Algorithm.so" exports NewInterface / ReleaseInterface; Init loads
// "PathOps.so" and "CutOrder.so" and every forwarding slot passes its arguments unchanged to the
// slot of the same meaning there (slots 2-12 to PathOps' slots 2-12, 15-18 to CutOrder's 2-5, 19
// to PathOps' 13).
// A forwarding slot whose plug-in is not loaded does nothing and returns -1 (SetStartPoint 0).
//
// Slot order is binding.
#pragma once

#include "PathOpsApi.h"
#include "SharedEnums.h"
#include "WinTypes.h"

class CShape;
class CShapeImage;
class CShapeList;

class CAlgorithmApi {
public:
    virtual ~CAlgorithmApi() = default;  // 0
    // Loads PathOps and CutOrder (once) and passes (host, msg) to both. Returns 0.
    virtual int Init(HWND host, UINT msg) = 0;                                           // 1
    virtual int Reserved2(UINT a, UINT b) = 0;                                           // 2
    virtual int OffsetList(CShapeList* shapes, EOFFSET_TYPE type, double distance) = 0;  // 3
    virtual int OffsetShape(const CShape* shape, EOFFSET_SIDE side, double distance, EOFFSET_CAP cap,
                            CShapeList* out) = 0;                                          // 4
    virtual int OffsetInPlace(CShape* shape, double distance) = 0;                         // 5
    virtual int JoinPaths(const CShapeList* in, double tolerance, CShapeList* out) = 0;    // 6
    virtual int Reserved7(UINT a, UINT b, UINT c, UINT d) = 0;                             // 7
    virtual int CloseShapes(const CShapeList* in, double tolerance, CShapeList* out) = 0;  // 8
    virtual int Union(const CShape* a, const CShape* b, CShapeList* out) = 0;              // 9
    virtual int Intersect(const CShape* a, const CShape* b, CShapeList* out) = 0;          // 10
    virtual int Subtract(const CShape* a, const CShape* b, CShapeList* out) = 0;           // 11
    virtual int Trim(const CShape* a, const CShape* b, CShapeList* out) = 0;               // 12
    // Nonzero when the two shapes meet: their outlines touch or cross, or one lies in the
    // other's area (its closed figures, even-odd; open figures have no area). For a shape with
    // itself (the same object), nonzero only when its outline crosses itself or two of its
    // figures meet; a null shape gives 0.
    virtual int IsIntersect(const CShape* a, const CShape* b) = 0;  // 13
    // Turns the image shape's picture into black halftone dots on white, one pixel per dot at
    // the given pitch in mm over the shape's bounds. 0 when done, 1 for a null shape, no
    // picture or a pitch that is not positive (nothing changes then).
    virtual int ImageToDots(CShapeImage* image, double mmPerDot) = 0;            // 14
    virtual int SortInnerFirst(CShapeList* shapes, float x, float y) = 0;        // 15
    virtual int SortNearest(CShapeList* shapes, float x, float y) = 0;           // 16
    virtual int SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) = 0;  // 17
    virtual int SetStartPoint(CShape* shape, float x, float y) = 0;              // 18
    virtual int JoinPathsInPlace(CShapeList* shapes, double tolerance) = 0;      // 19
};
