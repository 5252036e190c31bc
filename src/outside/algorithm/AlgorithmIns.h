// The geometry dispatcher: loads PathOps and CutOrder and passes the canvas's calls on to them;
// answers IsIntersect with the platform geometry's meeting test and ImageToDots itself.
#pragma once

#include "interfaces/AlgorithmApi.h"
#include "interfaces/CutOrderApi.h"
#include "interfaces/PathOpsApi.h"

class CAlgorithmIns : public CAlgorithmApi {
public:
    ~CAlgorithmIns() override;
    int Init(HWND host, UINT msg) override;
    int Reserved2(UINT a, UINT b) override;
    int OffsetList(CShapeList* shapes, EOFFSET_TYPE type, double distance) override;
    int OffsetShape(CShape* shape, EOFFSET_SIDE side, double distance, EOFFSET_CAP cap,
                    CShapeList* out) override;
    int OffsetInPlace(CShape* shape, double distance) override;
    int JoinPaths(CShapeList* in, double tolerance, CShapeList* out) override;
    int Reserved7(UINT a, UINT b, UINT c, UINT d) override;
    int CloseShapes(CShapeList* in, double tolerance, CShapeList* out) override;
    int Union(CShape* a, CShape* b, CShapeList* out) override;
    int Intersect(CShape* a, CShape* b, CShapeList* out) override;
    int Subtract(CShape* a, CShape* b, CShapeList* out) override;
    int Trim(CShape* a, CShape* b, CShapeList* out) override;
    int IsIntersect(CShape* a, CShape* b) override;
    int ImageToDots(CShapeImage* image, double mmPerDot) override;
    int SortInnerFirst(CShapeList* shapes, float x, float y) override;
    int SortNearest(CShapeList* shapes, float x, float y) override;
    int SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) override;
    int SetStartPoint(CShape* shape, float x, float y) override;
    int JoinPathsInPlace(CShapeList* shapes, double tolerance) override;

private:
    CPathOpsApi* pathOps_ = nullptr;
    CCutOrderApi* cutOrder_ = nullptr;
};
