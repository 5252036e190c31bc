// CadImportPlus: the second DXF reader (on dxflib), and the DXF writer.
#pragma once

class CShapeList;

class CCadImportPlusApi {
public:
    virtual ~CCadImportPlusApi() = default;
    // Appends the drawing's shapes to out (unit: EIMPORT_UNIT_TYPE for drawings without their
    // own units). Returns 0; an unreadable file leaves out unchanged.
    virtual int Import(const char* file, int unit, CShapeList* out) = 0;
    // Writes the shapes as a DXF file. Returns 0 on success.
    virtual int Export(const char* file, CShapeList* shapes) = 0;
};
