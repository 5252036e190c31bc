/*
 * Builds chains for a single letter O through strokechain::BuildChains, with the scan plugin
 * loaded from the build folder. It first uses an engraving sweep layer in both order modes, then
 * recolors the shape and uses a cut layer. The sweep check groups spans by row and requires the
 * counter to stay unburnt. The cut check expects two closed outlines.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "ChainHelpers.h"
#include "common/PluginLoader.h"
#include "interfaces/StrokeChainScanApi.h"
#include "outside/shape/Shape.h"
#include "paths/strokechain/ChainBuilder.h"
#include "support/TestSupport.h"

using namespace chaintest;

namespace {

CShape* Letter(const char* text, COLORREF color) {
    auto* s = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
    SText t;
    t.pText = const_cast<char*>(text);
    // The font is fixed so that the glyph outline, and therefore the row and span counts, stay
    // reproducible.
    std::strcpy(t.szFaceName, "DejaVu Sans");  // the pinned test font
    t.dHeight = 20.0;
    s->SetText(t);
    s->SetColor(color);
    return s;
}

TEST(TextChains, LetterCountersStayOpenAndFiguresStaySeparate) {
    auto* scan = LoadInterfaceAs<CStrokeChainScanApi>(vltest::BinDir() + "StrokeChainScan.so", false);
    ASSERT_NE(scan, nullptr);
    CShapeList* list = CShapeList::New();
    list->Add(ShapePtr(Letter("O", 0x01)));
    // The shape's box supplies the height and width that the mid-row and center checks are
    // measured against.
    const RectF box = list->GetRect(0);
    ASSERT_GT(box.Height, 5.0f);
    SLayerParam engrave(0x01);
    engrave.WORK_TYPE = EWORK_SWP_DEEP;
    engrave.sweep.SWEEP_DPI = 0;  // 0.5 mm
    SUserParam user;
    user.bScanReverse = 0;
    SFactoryParam factory;

    // Both order modes must leave the counter open, whatever order the spans are chained in.
    for (int order : {0, 1}) {
        user.nOrderMode = order;
        SPathSet out{};
        ASSERT_EQ(strokechain::BuildChains(list, {&engrave}, user, factory, true, scan, &out), 0);
        ASSERT_NE(out.groups, nullptr) << order;
        // Rows through the middle of the O cross its ring twice and leave the counter unburnt.
        std::map<double, std::vector<SSegment*>> rows;
        // Spans are grouped by their exact start y, so each map entry is one scan row.
        for (SSegment* s : RingRange(out.groups->paths->segments)) rows[s->y0].push_back(s);
        const double midX = box.Width / 2;
        int rowsWithTwo = 0;
        for (auto& [y, spans] : rows) {
            if (spans.size() == 2) ++rowsWithTwo;
            // Rows within 2 units of half the box height cross the counter. None of their spans
            // may straddle the center x.
            if (std::fabs(y - box.Height / 2) < 2) {
                for (SSegment* s : spans)
                    EXPECT_FALSE(std::min(s->x0, s->x1) < midX && midX < std::max(s->x0, s->x1));
            }
        }
        EXPECT_GT(rowsWithTwo, 5) << order;
        FreePathGroupRing(&out.groups);
    }

    // On a cut layer the outer and the inner outline are two closed chains.
    list->EditShape(0)->SetColor(0x02);
    // The shape was recolored to 0x02, so only this cut layer's color matches it.
    SLayerParam cut(0x02);
    user.nOrderMode = 0;
    SPathSet out{};
    ASSERT_EQ(strokechain::BuildChains(list, {&cut}, user, factory, true, scan, &out), 0);
    ASSERT_EQ(CountPaths(out.groups->paths), 2);
    // The outer and the inner outline must each come back closed.
    for (SPath* p : RingRange(out.groups->paths)) EXPECT_TRUE(IsPathClosed(p));
    FreePathGroupRing(&out.groups);

    list->DeleteAll();
    CShapeList::Release(list);
    UnloadInterface(scan);
}

}  // namespace
