// CadImportPlus: the second DXF reader (on dxflib), and the DXF writer.
#pragma once

class CShapeList;

// Results of CCadImportPlusApi::Import.
enum ECADPLUS_IMPORT_RESULT : int {
    CADPLUS_IMPORT_OK = 0,           // read; its shapes (perhaps none) were appended
    CADPLUS_IMPORT_CANNOT_READ = 1,  // missing, unreadable or empty file
    CADPLUS_IMPORT_BINARY = 2,       // the binary form of the format
    CADPLUS_IMPORT_FAILED = 3,       // the drawing could not be taken in
    // The file ends before its end marker (cut off or damaged): the shapes of what was read
    // were appended.
    CADPLUS_IMPORT_CUT_OFF = 4,
    // The drawing's inserts make more shapes than one import may: the shapes up to the stop
    // were appended.
    CADPLUS_IMPORT_CUT_SHORT = 5,
    // The drawing holds entities of the kinds this reader draws, and not one of them could be
    // taken (each damaged, or inside something left open): nothing was appended.
    CADPLUS_IMPORT_DAMAGED = 6,
};

class CCadImportPlusApi {
public:
    virtual ~CCadImportPlusApi() = default;
    // Appends the drawing's shapes to out (unit: EIMPORT_UNIT_TYPE for drawings without their
    // own units; only the shapes of this import are scaled). Returns an ECADPLUS_IMPORT_RESULT;
    // on any result but CADPLUS_IMPORT_OK, CADPLUS_IMPORT_CUT_OFF and CADPLUS_IMPORT_CUT_SHORT
    // out is unchanged.
    virtual int Import(const char* file, int unit, CShapeList* out) = 0;
    // Writes the shapes as a DXF file (through a temporary name, so a failure leaves an old file
    // whole). Returns 0 on success, non-zero when the file could not be written.
    virtual int Export(const char* file, const CShapeList* shapes) = 0;
};
