// The path-operation plug-in object: offsets, Booleans, joining, closing and trimming of shapes
// on the polygon algorithms of the path core.
#pragma once

#include "interfaces/PathOpsApi.h"

class CPathOpsIns : public CPathOpsApi {
public:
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
    int JoinPathsInPlace(CShapeList* shapes, double tolerance) override;

private:
    HWND host_ = nullptr;  // kept for the host; nothing here uses them
    UINT msg_ = 0;
};
