// The cut-order plug-in object: inner-first and nearest-neighbour ordering of shape lists and
// the start points of their outlines.
#pragma once

#include "interfaces/CutOrderApi.h"

class CCutOrderIns : public CCutOrderApi {
public:
    int Init(HWND host, UINT msg) override;
    int SortInnerFirst(CShapeList* shapes, float x, float y) override;
    int SortNearest(CShapeList* shapes, float x, float y) override;
    int SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) override;
    int SetStartPoint(CShape* shape, float x, float y) override;

private:
    HWND host_ = nullptr;  // kept for the host; nothing here uses them
    UINT msg_ = 0;
};
