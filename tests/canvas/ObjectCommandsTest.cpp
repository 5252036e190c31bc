// Deleting, grouping, ungrouping and locking with undo; the generator and dialog commands
// without their plug-in or window; text laid out on an arc.
#include <cmath>
#include <cstring>

#include "CommandFixture.h"
#include "canvas/core/commands/TextOnArc.h"

namespace {

using canvastest::CommandFixture;
using canvastest::MakeRect;
using canvastest::RectNear;
using canvastest::SShapeRecipe;

const RectF kRowA(0, 0, 10, 10), kRowB(20, 0, 10, 10), kRowC(40, 0, 10, 10), kRowD(60, 0, 10, 10);

SShapeRecipe Recipe(const RectF& r, bool sel = false, bool lock = false) {
    return {r.X, r.Y, r.Width, r.Height, sel, lock};
}

using ObjectCommands = CommandFixture;

TEST_F(ObjectCommands, DeleteSelectedAndNothingSelectedMakesNoStep) {
    Load({Recipe(kRowA, true), Recipe(kRowB), Recipe(kRowC, true, true)});
    Exec(CANVAS_CMD_DELETE);
    ASSERT_EQ(Shapes()->GetCount(), 1);
    EXPECT_TRUE(RectNear(RectAt(0), kRowB));
    EXPECT_EQ(Steps(), 2);

    Exec(CANVAS_CMD_DELETE);  // nothing selected now
    EXPECT_EQ(Steps(), 2);
    EXPECT_EQ(Shapes()->GetCount(), 1);

    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_EQ(Shapes()->GetCount(), 3);
}

// The selected unlocked shapes become one selected group at the end, in their order; a selected
// locked shape stays in place, deselected. Undo restores the shapes in their old places.
TEST_F(ObjectCommands, GroupAndUndo) {
    Load({Recipe(kRowA, true), Recipe(kRowB), Recipe(kRowC, true), Recipe(kRowD, true, true)});
    Exec(CANVAS_CMD_GROUP);
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(RectNear(RectAt(0), kRowB));
    EXPECT_TRUE(RectNear(RectAt(1), kRowD));
    EXPECT_FALSE(At(1)->IsSelect());
    ASSERT_EQ(At(2)->GetShapeType(), SHAPE_TYPE_GROUP);
    EXPECT_TRUE(At(2)->IsSelect());
    const CShapeList* members = static_cast<const CShapeGroup*>(At(2))->GetShapeList();
    ASSERT_EQ(members->GetCount(), 2);
    EXPECT_TRUE(RectNear(members->GetShape(0)->GetRect(0), kRowA));
    EXPECT_TRUE(RectNear(members->GetShape(1)->GetRect(0), kRowC));
    EXPECT_TRUE(RectNear(RectAt(2), RectF(0, 0, 50, 10)));
    EXPECT_EQ(Doc().Document().GetStats().selGroups, 1);

    ASSERT_EQ(Doc().Document().Undo(), 1);
    ASSERT_EQ(Shapes()->GetCount(), 4);
    const RectF before[] = {kRowA, kRowB, kRowC, kRowD};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(RectNear(RectAt(i), before[i]));
}

TEST_F(ObjectCommands, GroupNeedsTwoSelectedAndAnUnlockedOne) {
    Load({Recipe(kRowA, true), Recipe(kRowB)});
    Exec(CANVAS_CMD_GROUP);
    EXPECT_EQ(Steps(), 1);
    Load({Recipe(kRowA, true, true), Recipe(kRowB, true, true)});
    Exec(CANVAS_CMD_GROUP);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Shapes()->GetCount(), 2);
}

// Ungrouping a selected group beside a selected rectangle leaves only the members selected, at
// the end of the list; undo gives the group back.
TEST_F(ObjectCommands, UngroupAndUndo) {
    Load({Recipe(kRowA, true), Recipe(kRowB), Recipe(kRowC, true)});
    Exec(CANVAS_CMD_GROUP);  // [B, group(A, C)]
    Doc().Document().EditShapesInPlace()->EditShape(0)->Select(TRUE);
    Doc().Document().UpdateCounts();
    Exec(CANVAS_CMD_UNGROUP);
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_EQ(Steps(), 3);
    EXPECT_TRUE(RectNear(RectAt(0), kRowB));
    EXPECT_FALSE(At(0)->IsSelect());
    EXPECT_TRUE(RectNear(RectAt(1), kRowA));
    EXPECT_TRUE(RectNear(RectAt(2), kRowC));
    EXPECT_TRUE(At(1)->IsSelect());
    EXPECT_TRUE(At(2)->IsSelect());
    EXPECT_EQ(Doc().Document().GetStats().groups, 0);

    ASSERT_EQ(Doc().Document().Undo(), 1);
    ASSERT_EQ(Shapes()->GetCount(), 2);
    EXPECT_EQ(At(1)->GetShapeType(), SHAPE_TYPE_GROUP);

    // No selected unlocked group: nothing.
    Load({Recipe(kRowA, true)});
    Exec(CANVAS_CMD_UNGROUP);
    EXPECT_EQ(Steps(), 1);
    EXPECT_TRUE(At(0)->IsSelect());
}

TEST_F(ObjectCommands, LockUnlockAndUndo) {
    Load({Recipe(kRowA, true), Recipe(kRowB), Recipe(kRowC, true, true)});
    Exec(CANVAS_CMD_LOCK);
    EXPECT_EQ(Steps(), 2);
    EXPECT_TRUE(At(0)->IsLock());
    EXPECT_FALSE(At(1)->IsLock());
    EXPECT_EQ(Doc().Document().GetStats().selLocked, 2);

    Exec(CANVAS_CMD_LOCK);  // every selected shape is locked already
    EXPECT_EQ(Steps(), 2);

    // Moves leave locked shapes alone; unlocking lets them move again.
    float by[2] = {5, 0};
    Exec(CANVAS_CMD_MOVE_BY, by);
    EXPECT_EQ(Steps(), 2);
    Exec(CANVAS_CMD_UNLOCK);
    EXPECT_EQ(Steps(), 3);
    EXPECT_FALSE(At(0)->IsLock());
    EXPECT_FALSE(At(2)->IsLock());

    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_TRUE(At(0)->IsLock());
    EXPECT_TRUE(At(2)->IsLock());
    ASSERT_EQ(Doc().Document().Undo(), 1);
    EXPECT_FALSE(At(0)->IsLock());
    EXPECT_TRUE(At(2)->IsLock());
}

// Without JoinerKit the box command reports the missing plug-in and changes nothing; a
// generator's list joins the document selected.
TEST_F(ObjectCommands, MakeBox) {
    Load({Recipe(kRowA, true)});
    folder_.boxes.texts.clear();
    Exec(CANVAS_CMD_MAKE_BOX);
    EXPECT_EQ(Steps(), 1);
    ASSERT_EQ(folder_.boxes.texts.size(), 1u);
    EXPECT_NE(folder_.boxes.texts[0].find("JoinerKit"), std::string::npos);

    ShapeListPtr made = NewShapeList();
    made->Add(ShapePtr(MakeRect(Recipe(kRowB))));
    made->Add(ShapePtr(MakeRect(Recipe(kRowC))));
    Doc().AddGeneratedShapes(std::move(made));
    ASSERT_EQ(Shapes()->GetCount(), 3);
    EXPECT_EQ(Steps(), 2);
    EXPECT_FALSE(At(0)->IsSelect());
    EXPECT_TRUE(At(1)->IsSelect());
    EXPECT_TRUE(At(2)->IsSelect());

    Doc().AddGeneratedShapes(NewShapeList());  // empty: nothing
    Doc().AddGeneratedShapes(nullptr);
    EXPECT_EQ(Steps(), 2);
}

// The dialogs commit their own results; without a window they count as cancelled.
TEST_F(ObjectCommands, DialogCommandsWithoutWindowChangeNothing) {
    Load({Recipe(kRowA, true)});
    for (int cmd : {CANVAS_CMD_PASTE_ARRAY, CANVAS_CMD_ROTATE_CLONE, CANVAS_CMD_TEXT_EFFECT}) Exec(cmd);
    EXPECT_EQ(Steps(), 1);
    EXPECT_EQ(Shapes()->GetCount(), 1);
}

// ---------------------------------------------------------------- text on an arc

struct TextOnArc : ::testing::Test {
    SText Record(const char* text, const char* face = "DejaVu Sans") {
        SText t;
        t.pText = const_cast<char*>(text);
        std::strncpy(t.szFaceName, face, sizeof(t.szFaceName) - 1);
        t.dHeight = 10;
        return t;
    }
    ~TextOnArc() override {
        out->DeleteAll();
        CShapeList::Release(out);
    }
    CShapeList* out = CShapeList::New();
};

// One character sits in the middle of the arc: from the circle's leftmost point (0, 0) with
// diameter 100, the arc 0-180 degrees puts it at the top, standing on the circle's inside.
TEST_F(TextOnArc, OneCharacterInTheMiddle) {
    SText rec = Record("H");
    CShapeText probe;
    probe.SetText(rec);
    RectF glyph = probe.GetRect(0);
    ASSERT_GT(glyph.Width, 0);

    canvas::BuildTextOnArc(&rec, out, 0, 0, 0, 0, 0, 180, 100);
    ASSERT_EQ(out->GetCount(), 2);
    const CShape* c = out->GetShape(0);
    ASSERT_EQ(c->GetShapeType(), SHAPE_TYPE_TEXT);
    EXPECT_STREQ(static_cast<const CShapeText*>(c)->GetTextP()->pText, "H");
    RectF b = c->GetRect(0);
    EXPECT_NEAR(b.X + b.Width / 2, 50, 0.05);
    EXPECT_NEAR(b.Y, -50, 0.05);  // its top touches the circle
    EXPECT_NEAR(b.Width, glyph.Width, 0.05);
    EXPECT_NEAR(b.Height, glyph.Height, 0.05);

    const CShape* pie = out->GetShape(1);
    EXPECT_EQ(pie->GetShapeType(), SHAPE_TYPE_VECTOR);
    EXPECT_TRUE(pie->IsSelect());
    EXPECT_TRUE(RectNear(pie->GetRect(0), RectF(0, -50, 100, 50), 0.05f));
}

// Chinese characters are three bytes each in UTF-8; each is one character on the arc, placed in
// order along it.
TEST_F(TextOnArc, ChineseTextIsSplitByCharacter) {
    const char* text = "激光切割";
    SText rec = Record(text, "WenQuanYi Micro Hei");
    canvas::BuildTextOnArc(&rec, out, 0, 0, 0, 0, -90, 90, 200);
    ASSERT_EQ(out->GetCount(), 5);
    const char* want[] = {"激", "光", "切", "割"};
    double lastAngle = -1000;
    for (int i = 0; i < 4; ++i) {
        auto* t = static_cast<const CShapeText*>(out->GetShape(i));
        ASSERT_EQ(t->GetShapeType(), SHAPE_TYPE_TEXT);
        EXPECT_STREQ(t->GetTextP()->pText, want[i]);
        // The angle from the leftmost point of the circle, clockwise.
        PointF m = t->GetRect(0).Center();
        double angle = std::atan2(-(m.Y - 0.0), -(m.X - 100.0)) * 180.0 / M_PI;
        EXPECT_GT(angle, lastAngle) << i;  // clockwise along the arc
        lastAngle = angle;
    }
    // The arc runs from -90 (bottom) through the left to 90 (top): the characters stay left.
    for (int i = 0; i < 4; ++i) EXPECT_LT(out->GetShape(i)->GetRect(0).Center().X, 100.0f);
}

// A text with no width (nothing but a space) or no characters lays out nothing.
TEST_F(TextOnArc, NothingToLayOut) {
    for (const char* text : {"", " "}) {
        SText rec = Record(text);
        canvas::BuildTextOnArc(&rec, out, 0, 0, 0, 0, 0, 180, 100);
        EXPECT_EQ(out->GetCount(), 0) << '"' << text << '"';
    }
    canvas::BuildTextOnArc(nullptr, out, 0, 0, 0, 0, 0, 180, 100);
    EXPECT_EQ(out->GetCount(), 0);
}

}  // namespace
