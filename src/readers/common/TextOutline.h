// What the canvas makes of the text items an import gives (interfaces/CadImportApi.h): each is
// drawn in the face its style names, and outlined there.
#pragma once

#include <string>
#include <string_view>

namespace readers {

// The face of imported texts whose style names none.
constexpr const char* kDefaultTextFace = "Arial";

// The font face for a text item's style: TrueType names are kept (without ".ttf"), shape fonts
// (".shx") and empty styles get the default face.
std::string TextFaceOfStyle(const char* style);

// The points of the outline the canvas makes of text drawn in the face of style
// (CShapeText::OutlinePointsOf); 0 in a program without Qt's font engine, which outlines nothing.
long long TextOutlinePoints(const char* style, std::string_view text);

}  // namespace readers
