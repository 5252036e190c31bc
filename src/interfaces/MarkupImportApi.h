// MarkupImport: the SVG reader.
#pragma once

class CShapeList;

class CMarkupImportApi {
public:
    virtual ~CMarkupImportApi() = default;
    // Appends one vector shape per subpath of the drawing to out. Returns 0.
    virtual int Import(const char* path, CShapeList* out) = 0;
};
