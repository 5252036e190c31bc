/*
 * Maps a text style to the font face the canvas draws it in, and counts the points of the outline
 * of text drawn in that face.
 */
#include "TextOutline.h"

#include <cstring>

#include "outside/shape/Shape.h"
#include "platform/Files.h"

namespace readers {

std::string TextFaceOfStyle(const char* style) {
    std::string s = vl::FileNameOf(vl::ToSlashes(style ? style : ""));
    std::string lower;
    // Extensions and the txt and standard names are matched in ASCII lower case, while the face
    // keeps its own case. For example, "Fonts/Arial.TTF" gives "Arial" and "simplex.shx" gives the
    // default face.
    for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto ends = [&](const char* ext) {
        size_t n = std::strlen(ext);
        return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
    };
    if (ends(".ttf") || ends(".ttc") || ends(".otf"))
        s.resize(s.size() - 4);
    else if (ends(".shx"))
        s.clear();
    if (s.empty() || lower == "txt" || lower == "standard") return kDefaultTextFace;
    return s;
}

long long TextOutlinePoints(const char* style, std::string_view text) {
    SText face;
    const std::string name = TextFaceOfStyle(style);
    // A name longer than the face field is cut to the field's size less one.
    std::strncpy(face.szFaceName, name.c_str(), sizeof face.szFaceName - 1);
    return CShapeText::OutlinePointsOf(face, text);
}

}  // namespace readers
