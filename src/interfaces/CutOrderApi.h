// The cut-order plug-in's interface (CutOrder): order of the shapes of a job and their start
// points. "CutOrder.so" exports NewInterface (a new object seen as CCutOrderApi*) and
// ReleaseInterface (deletes it; null ignored). The outside dispatcher Algorithm forwards its
// slots 15-18 to slots 2-5 here.
//
// Slot order is binding. The orderings keep the same shape objects: the list ends up holding
// exactly the shapes it held, in the new order.
#pragma once

#include "SharedEnums.h"
#include "WinTypes.h"

class CShape;
class CShapeList;

class CCutOrderApi {
public:
    virtual ~CCutOrderApi() = default;  // 0
    // Stores the two values (nothing reads them). Returns 0.
    virtual int Init(HWND host, UINT msg) = 0;  // 1
    // Contained shapes before their containers, each level nearest-first from (x, y) in mm.
    virtual int SortInnerFirst(CShapeList* shapes, float x, float y) = 0;  // 2
    // Nearest neighbour from (x, y): each next shape is the one nearest the exit of the last.
    virtual int SortNearest(CShapeList* shapes, float x, float y) = 0;  // 3
    // Entry point of every vector shape by the rule, in list order. Returns 0.
    virtual int SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) = 0;  // 4
    // Moves the shape's entry to the point on its outline nearest (x, y); 1 when it did.
    virtual int SetStartPoint(CShape* shape, float x, float y) = 0;  // 5
};
