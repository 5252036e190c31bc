// The name dialog of the canvas: one field preset with name; OK is taken only while the name fits
// maxBytes (in the controller's code page) and maxChinese wide characters, else a message says
// why and the dialog stays open. true with the typed name, false when cancelled.
#pragma once

#include <string>

namespace canvas {

bool RunNameDialog(unsigned maxBytes, unsigned maxChinese, std::string& name);

}  // namespace canvas
