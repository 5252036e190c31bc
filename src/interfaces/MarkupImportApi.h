// MarkupImport: the SVG reader.
#pragma once

class CShapeList;

class CMarkupImportApi {
public:
    virtual ~CMarkupImportApi() = default;
    // Appends one vector shape per subpath of the drawing to out, in millimetres at the drawing's
    // true size, y down. Returns 0; non-zero, adding nothing, when the file cannot be opened or
    // holds no svg element (a file that breaks after its first shapes keeps them).
    virtual int Import(const char* path, CShapeList* out) = 0;
};
