// The tool factory: one row per tool type (ETOOL_TYPE) with the maker of its tool, in type
// order and covering every type. The gallery's drag tool has no row's maker: the gallery owner
// makes it itself.
#pragma once

#include <memory>

#include "interfaces/CanvasApi.h"

namespace canvas {

class CTool;

constexpr int kToolTypeCount = TOOL_TYPE_EDIT_NODE + 1;

// A new tool of the type, owned by the caller; null for the gallery's drag tool and every
// unknown id.
std::unique_ptr<CTool> NewTool(int id);

}  // namespace canvas
