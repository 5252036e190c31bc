// Walks a shape list for a layer synchronisation: the count is asked again before every step and
// a shape of kind 0 is an image.
#pragma once

#include "params/passbook/core/LayerSet.h"

namespace passbook {

template <typename ShapeList>
class CShapeListColours final : public IShapeColours {
public:
    explicit CShapeListColours(ShapeList& list) : list_(list) {}
    int Count() override { return list_.GetCount(); }
    COLORREF ColourAt(int i, bool& image) override {
        const auto* shape = list_.GetShape(i);
        if (!shape) {
            image = false;
            return 0;
        }
        image = static_cast<int>(shape->GetShapeType()) == 0;
        return shape->GetColor();
    }

private:
    ShapeList& list_;
};

}  // namespace passbook
