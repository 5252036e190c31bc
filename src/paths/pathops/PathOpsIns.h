// The path-operation plug-in object: offsets, Booleans, joining, closing and trimming of shapes
// on the polygon algorithms of the path core.
#pragma once

#include "interfaces/PathOpsApi.h"

class CPathOpsIns : public CPathOpsApi {
public:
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
    int JoinPathsInPlace(CShapeList* shapes, double tolerance) override;

private:
    HWND host_ = nullptr;  // kept for the host; nothing here uses them
    UINT msg_ = 0;
};
