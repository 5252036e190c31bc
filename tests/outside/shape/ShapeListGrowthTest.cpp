// The shape list's room, seen through the blocks its program takes (this program counts every
// operator new): lists that grow by splices copy their pointers a few times only, as lists that
// grow by Add do.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "outside/shape/Shape.h"
#include "support/AllocMeter.h"

namespace {

ShapeListPtr Squares(int n) {
    ShapeListPtr l = NewShapeList();
    for (int i = 0; i < n; ++i) {
        auto* v = new CShapeVector();
        v->SetShapeRect(RectF(static_cast<float>(i), 0, 1, 1));
        l->Add(ShapePtr(v));
    }
    return l;
}

}  // namespace

// Many small splices into one list: its room grows by doubling, so the splices together take a
// few blocks (one per doubling) and ask for a few times the final list's pointers, where room made
// for each splice alone takes a block per splice and copies the whole list every time.
TEST(ShapeListGrowth, ManySplicesIntoOneListTakeRoomAFewTimes) {
    struct SCase {
        const char* name;
        int each;  // shapes per splice
        int at;    // where they go
    };
    const SCase cases[] = {
        {"two at a time at the end", 2, CShapeList::kEnd},
        {"one at a time at the end", 1, CShapeList::kEnd},
        {"three at a time at the front", 3, 0},
        {"two at a time in the middle", 2, 1},
    };
    const int splices = 4000;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShapeListPtr> sources;
        for (int i = 0; i < splices; ++i) sources.push_back(Squares(c.each));
        ShapeListPtr into = NewShapeList();
        vltest::AllocMeter meter;
        for (ShapeListPtr& from : sources) into->Splice(*from, 0, CShapeList::kAll, c.at);
        const size_t blocks = meter.Blocks(), asked = meter.BytesAsked();
        const size_t total = static_cast<size_t>(splices) * static_cast<size_t>(c.each);
        ASSERT_EQ(into->GetCount(), static_cast<int>(total));
        for (const ShapeListPtr& from : sources) EXPECT_EQ(from->GetCount(), 0);
        EXPECT_LE(blocks, 2 * static_cast<size_t>(std::bit_width(total)));
        EXPECT_LE(asked, 4 * total * sizeof(CShape*));
    }
}
