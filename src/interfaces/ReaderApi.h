// Reader: the import dispatcher of the canvas. It picks the reader plug-in by file type and
// turns what the reader gives into shapes.
#pragma once

class CShapeList;
struct SLanguage;

class CReaderApi {
public:
    virtual ~CReaderApi() = default;
    // Reads the file of the given EFILE_TYPE and appends its shapes to out. unit is the
    // EIMPORT_UNIT_TYPE for drawings that do not declare theirs. With report set, a file that
    // cannot be imported shows a message. Returns 0 when the file was read (its shapes, if any,
    // are in out), non-zero when it was not (out unchanged).
    virtual int Import(const char* path, int type, int unit, int report, CShapeList* out) = 0;
    // Writes the list as a DXF file through CadImportPlus. Returns 0 on success.
    virtual int ExportDxf(const char* path, const CShapeList* list) = 0;
    // Messages from now on come from "Lang/<folder>/Reader.ini" of the program folder ("Chs" for
    // null). The record is copied. Returns 0.
    virtual int SetLanguage(const SLanguage* lang) = 0;
};
