// The geometry dispatcher: loads PathOps and CutOrder and passes the canvas's calls on to them;
// answers IsIntersect with the platform geometry's meeting test and ImageToDots itself.
#pragma once

#include "interfaces/AlgorithmApi.h"
#include "interfaces/CutOrderApi.h"
#include "interfaces/PathOpsApi.h"

// Holds the two libraries it loads and implements every call of CAlgorithmApi on top of them.
class CAlgorithmIns : public CAlgorithmApi {
public:
    ~CAlgorithmIns() override;
    int Init(HWND host, UINT msg) override;
    int Reserved2(UINT a, UINT b) override;
    int OffsetList(CShapeList* shapes, EOFFSET_TYPE type, double distance) override;
    int OffsetShape(const CShape* shape, EOFFSET_SIDE side, double distance, EOFFSET_CAP cap,
                    CShapeList* out) override;
    int OffsetInPlace(CShape* shape, double distance) override;
    int JoinPaths(const CShapeList* in, double tolerance, CShapeList* out) override;
    int Reserved7(UINT a, UINT b, UINT c, UINT d) override;
    int CloseShapes(const CShapeList* in, double tolerance, CShapeList* out) override;
    int Union(const CShape* a, const CShape* b, CShapeList* out) override;
    int Intersect(const CShape* a, const CShape* b, CShapeList* out) override;
    int Subtract(const CShape* a, const CShape* b, CShapeList* out) override;
    int Trim(const CShape* a, const CShape* b, CShapeList* out) override;
    // These two work with no library loaded.
    int IsIntersect(const CShape* a, const CShape* b) override;
    int ImageToDots(CShapeImage* image, double mmPerDot) override;
    int SortInnerFirst(CShapeList* shapes, float x, float y) override;
    int SortNearest(CShapeList* shapes, float x, float y) override;
    int SetStartPoints(CShapeList* shapes, ESTART_POINT_TYPE mode) override;
    // Answers 0, not kNotLoaded, when CutOrder is absent.
    int SetStartPoint(CShape* shape, float x, float y) override;
    int JoinPathsInPlace(CShapeList* shapes, double tolerance) override;

private:
    // Null until Init loads PathOps, or when loading failed; a null pointer makes its calls answer
    // kNotLoaded. Unloaded by the destructor.
    CPathOpsApi* pathOps_ = nullptr;
    // The same for CutOrder, which serves the sort and start-point calls.
    CCutOrderApi* cutOrder_ = nullptr;
};
