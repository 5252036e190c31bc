// The text tool: a double click on empty canvas opens the text dialog for a new text there, a
// double click on a text selects it and opens its editor.
#pragma once

#include "canvas/core/tools/Tool.h"

namespace canvas {

class CToolText final : public CTool {
public:
    CToolText();
    int OnMouseMove(float x, float y, UINT flags) override;
    int OnLButtonDblClk(float x, float y, UINT flags) override;
    ETOOL_TYPE GetToolType() const override { return TOOL_TYPE_TEXT; }
};

}  // namespace canvas
