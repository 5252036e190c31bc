// A tool double that records every notice of a changed document list: the list the document held
// and its total and selected counts at that moment, so a test sees that the notice comes after the
// new list and its counts are in place.
#pragma once

#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/tools/Tool.h"

namespace vltest {

class CListNoticeTool final : public canvas::CTool {
public:
    struct SNotice {
        const CShapeList* list;
        int total;
        int selected;
    };
    CListNoticeTool() : CTool(TOOL_TYPE_SELECT) {}
    void OnShapeListChanged() override {
        canvas::IToolHost* doc = GetCanvas();
        notices.push_back({doc->Document().GetShapes(), doc->Document().GetStats().total,
                           doc->Document().GetStats().selected});
    }
    std::vector<SNotice> notices;
};

}  // namespace vltest
