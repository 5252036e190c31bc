// A text record for the text-shape tests: the text, the font family and the height (mm); the
// rest as SText starts it. The record borrows text.
#pragma once

#include <cstring>

#include "outside/shape/Shape.h"

namespace shapetest {

inline SText TextRecord(const char* text, const char* face, double height) {
    SText t;
    t.pText = const_cast<char*>(text);
    std::strncpy(t.szFaceName, face, sizeof t.szFaceName - 1);
    t.dHeight = height;
    return t;
}

}  // namespace shapetest
