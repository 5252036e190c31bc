// The ribbon's position, size, scale and angle boxes over the recording host: typed values, the
// shown box in both units and from every origin, and what each box sends.
#include <map>

#include "ShellFixture.h"
#include "shell/core/CommandTable.h"
#include "shell/core/SelectionEdits.h"
#include "shell/core/ShellIds.h"

using namespace shell;

namespace {

// The ribbon boxes live in maps. A box exists only once its id has an entry in texts, and EditText
// uses at(), so reading a box that was never given a text throws std::out_of_range instead of
// returning an empty string.
class FakeEdits final : public IRibbonEdits {
public:
    // units records the last unit label written to each box; the tests read it only for the width
    // box.
    std::map<int, std::string> texts, units;
    // Left empty, PaletteSelection reports no choice; the fixture sets it to 0.
    std::optional<int> palette;
    // Stays -1 until ShowOrigin is called, so a test can tell "never shown" apart from origin 0.
    int shownOrigin = -1;
    bool HasEdit(int id) const override { return texts.count(id) != 0; }
    std::string EditText(int id) const override { return texts.at(id); }
    void SetEditText(int id, const std::string& t) override { texts[id] = t; }
    void SetUnitText(int id, const std::string& u) override { units[id] = u; }
    std::optional<int> PaletteSelection() const override { return palette; }
    void ShowOrigin(int origin) override { shownOrigin = origin; }
};

class SelectionEditTest : public ShellTest {
protected:
    // Every box gets a text, so HasEdit is true for all seven. The ruler answers unit 1, which the
    // EditValue tests show labelled "mm". The selection is x 10, y 20, width 40, height 30. The
    // calls made while creating the document are cleared, so each test sees only what its own
    // commands sent.
    void SetUp() override {
        ShellTest::SetUp();
        docs.CreateDocument();
        for (int id : {ID_EDIT_POS_X, ID_EDIT_POS_Y, ID_EDIT_WIDTH, ID_EDIT_HEIGHT}) edits.texts[id] = "0.00";
        edits.texts[ID_EDIT_SCALE_WIDTH] = edits.texts[ID_EDIT_SCALE_HEIGHT] = "100";
        edits.texts[ID_EDIT_ANGLE] = "90";
        edits.palette = 0;
        host.staticAnswers[STATIC_CMD_GET_RULER_UNIT] = 1;
        // With this rectangle the right and bottom edges are both at 50 and the centre is at (30,
        // 35); the position cases below are worked from these numbers.
        const float rect[4] = {10, 20, 40, 30};
        std::copy(rect, rect + 4, host.selectedRect);
        host.calls.clear();
    }
    // Dispatches through the same command table the ribbon uses, with the fixture's app, the
    // active document and the fake shell.
    void Run(int id) {
        CommandContext ctx{app, docs.active, shell};
        ExecuteCommand(id, ctx);
    }
    // Returns only the Exec calls with the given canvas command, in the order they were sent;
    // static calls are left out.
    std::vector<HostCall> Sent(int cmd) const {
        std::vector<HostCall> out;
        for (const auto& c : host.calls)
            if (c.op == "Exec" && c.code == cmd) out.push_back(c);
        return out;
    }
    FakeEdits edits;
    // Members are built in declaration order, so edits already exists when shell takes its
    // address.
    FakeCommandShell shell{&edits};
};

}  // namespace

TEST(EditValue, ReadsANumberOrOneCalculation) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Accepted texts are one number with an optional leading sign, or two numbers joined by one of
    // + - * /. A sign inside an exponent is not taken as the operator, so "1e+2-1" is 100 - 1 =
    // 99. Refused texts are units, a decimal comma, a second operator, division by zero, nan, and
    // a value that overflows a double.
    const Case cases[] = {
        {"10+5", 15},
        {"-5", -5},
        {"-5-3", -8},
        {"1e-3", 0.001},
        {" 2 * 4 ", 8},
        {"9/3", 3},
        {"1e+2-1", 99},
        {"+7", 7},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"100/0", std::nullopt},
        {"12mm", std::nullopt},
        {"1+", std::nullopt},
        {"3,5", std::nullopt},
        {"1+2+3", std::nullopt},
        {"nan", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = ParseEditValue(c.text);
        // Presence must agree before the value is compared, so a refused text never dereferences
        // an empty optional.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-12);
        }
    }
    FakeEdits e;
    e.texts[ID_EDIT_WIDTH] = "2";
    // Unit 0 reads the box as inches and returns millimetres: 2 × 25.4 = 50.8.
    EXPECT_NEAR(*ReadEditValue(e, ID_EDIT_WIDTH, 0), 50.8, 1e-9);  // inches
    EXPECT_EQ(*ReadEditValue(e, ID_EDIT_WIDTH, 1), 2.0);
    // texts has no height entry, so HasEdit is false and nothing is read.
    EXPECT_FALSE(ReadEditValue(e, ID_EDIT_HEIGHT, 1));  // no such box
}

TEST(EditValue, ShowsTheSelectionFromTheOriginInTheUnit) {
    struct Case {
        int unit, origin;
        float x, y, w, h;
        const char *sx, *sy, *sw, *sh, *unitText;
    };
    // The origins traced from these cases: 0 is the top-left corner, 4 the centre (10 + 40/2 = 30,
    // 20 + 30/2 = 35), 8 the bottom-right corner (50, 50), and an unknown origin such as 9 shows
    // 0, 0. Whole values drop their decimals ("12"), others keep two ("12.50"). In inches the
    // centre case gives x = (25.4 + 25.4) / 25.4 = 2 and y = 12.7 / 25.4 = 0.50.
    const Case cases[] = {
        {1, 0, 12, 12.5f, 3, 4, "12", "12.50", "3", "4", "mm"},
        {1, 0, -0.001f, 0, 1, 1, "0", "0", "1", "1", "mm"},  // "-0.00" shows as 0
        {1, 8, 10, 20, 40, 30, "50", "50", "40", "30", "mm"},
        {1, 4, 10, 20, 40, 30, "30", "35", "40", "30", "mm"},
        {1, 9, 10, 20, 40, 30, "0", "0", "40", "30", "mm"},  // no such origin
        {0, 4, 25.4f, 0, 50.8f, 25.4f, "2", "0.50", "2", "1", "in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << "/" << c.origin);
        FakeEdits e;
        // Each box is given an entry first, because the fake counts a box as present only when
        // texts holds its id.
        for (int id : {ID_EDIT_POS_X, ID_EDIT_POS_Y, ID_EDIT_WIDTH, ID_EDIT_HEIGHT}) e.texts[id] = "";
        ShowSelectionRect(e, c.unit, c.origin, c.x, c.y, c.w, c.h);
        EXPECT_EQ(e.texts[ID_EDIT_POS_X], c.sx);
        EXPECT_EQ(e.texts[ID_EDIT_POS_Y], c.sy);
        EXPECT_EQ(e.texts[ID_EDIT_WIDTH], c.sw);
        EXPECT_EQ(e.texts[ID_EDIT_HEIGHT], c.sh);
        EXPECT_EQ(e.units[ID_EDIT_WIDTH], c.unitText);
    }
    // The cursor text is formatted like the boxes: in inches, 25.4 mm and 50.8 mm read as 1 and 2.
    EXPECT_EQ(CursorPosText(1, 12, 5.5f), "XY(12, 5.50)");
    EXPECT_EQ(CursorPosText(0, 25.4f, 50.8f), "XY(1, 2)");
}

TEST_F(SelectionEditTest, PositionBoxesMoveTheSelectionToTheTypedValue) {
    struct Case {
        int id, origin;
        const char* text;
        double dx, dy;
    };
    // The move is the typed value minus the selection's current coordinate at the chosen origin.
    // "10+5" = 15 against the left edge at 10 gives 5. Origin 2 measures x at the right edge, 10 +
    // 40 = 50, so "100" moves 50. Origin 7 measures y at the bottom edge, 50, so "-1" moves -51.
    const Case cases[] = {
        {ID_EDIT_POS_X, 0, "10+5", 5, 0},                                    // left edge from 10 to 15
        {ID_EDIT_POS_X, 0, "-5", -15, 0}, {ID_EDIT_POS_X, 2, "100", 50, 0},  // right edge from 50
        {ID_EDIT_POS_Y, 4, "0", 0, -35},                                     // centre row from 35
        {ID_EDIT_POS_Y, 7, "-1", 0, -51},                                    // bottom edge from 50
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host.calls.clear();
        // The origin is asked of the host on each run, so each case sets it.
        host.staticAnswers[STATIC_CMD_GET_OBJECT_XY] = c.origin;
        edits.texts[c.id] = c.text;
        Run(c.id);
        auto moves = Sent(CANVAS_CMD_MOVE_BY);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_NEAR(moves[0].real, c.dx, 1e-4);
        EXPECT_NEAR(moves[0].real2, c.dy, 1e-4);
    }
    // In inches the typed value is taken times 25.4.
    host.calls.clear();
    host.staticAnswers[STATIC_CMD_GET_RULER_UNIT] = 0;
    host.staticAnswers[STATIC_CMD_GET_OBJECT_XY] = 0;
    edits.texts[ID_EDIT_POS_X] = "1";
    Run(ID_EDIT_POS_X);
    ASSERT_EQ(Sent(CANVAS_CMD_MOVE_BY).size(), 1u);
    // 1 inch is 25.4 mm; taking away the left edge at 10 gives a move of 15.4.
    EXPECT_NEAR(Sent(CANVAS_CMD_MOVE_BY)[0].real, 25.4 - 10, 1e-4);
}

TEST_F(SelectionEditTest, RefusedTextsRestoreTheBoxesAndSendNothing) {
    struct Case {
        int id;
        const char* text;
    };
    // "0.01" is refused as a width even though "0.02" is sent in the next test, and a negative
    // height is refused. In every refused case all four boxes are rewritten from the selection
    // (10, 20, 40, 30), replacing the fixture's "0.00".
    const Case cases[] = {{ID_EDIT_POS_X, "abc"},  {ID_EDIT_POS_Y, ""},    {ID_EDIT_WIDTH, "100/0"},
                          {ID_EDIT_WIDTH, "0.01"}, {ID_EDIT_HEIGHT, "-3"}, {ID_EDIT_HEIGHT, "x5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host.calls.clear();
        edits.texts[c.id] = c.text;
        Run(c.id);
        EXPECT_TRUE(Sent(CANVAS_CMD_MOVE_BY).empty());
        EXPECT_TRUE(Sent(CANVAS_CMD_SET_WIDTH).empty());
        EXPECT_TRUE(Sent(CANVAS_CMD_SET_HEIGHT).empty());
        EXPECT_EQ(edits.texts[ID_EDIT_POS_X], "10");
        EXPECT_EQ(edits.texts[ID_EDIT_POS_Y], "20");
        EXPECT_EQ(edits.texts[ID_EDIT_WIDTH], "40");
        EXPECT_EQ(edits.texts[ID_EDIT_HEIGHT], "30");
    }
}

TEST_F(SelectionEditTest, SizeScaleAndAngleBoxesSendTheirValues) {
    struct Case {
        int id;
        const char* text;
        int cmd;  // 0: nothing sent
        double value;
    };
    // Scale boxes are percentages of the current size: 50 % of width 40 sends 20, and 1000 % of
    // height 30 sends 300. 0 and 1001 are out of range, and 100 % of height sends nothing.
    const Case cases[] = {
        {ID_EDIT_WIDTH, "0.02", CANVAS_CMD_SET_WIDTH, 0.02},
        {ID_EDIT_HEIGHT, "12*2", CANVAS_CMD_SET_HEIGHT, 24},
        {ID_EDIT_SCALE_WIDTH, "50", CANVAS_CMD_SET_WIDTH, 20},
        {ID_EDIT_SCALE_HEIGHT, "1000", CANVAS_CMD_SET_HEIGHT, 300},
        {ID_EDIT_SCALE_WIDTH, "0", 0, 0},
        {ID_EDIT_SCALE_WIDTH, "1001", 0, 0},
        {ID_EDIT_SCALE_HEIGHT, "100", 0, 0},
        {ID_EDIT_SCALE_HEIGHT, "abc", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host.calls.clear();
        edits.texts[c.id] = c.text;
        // The other scale box is set to 77. The single size command of the typed box's kind shows
        // that 77 is not used, and the checks below show it is also put back to "100".
        edits.texts[c.id == ID_EDIT_SCALE_WIDTH ? ID_EDIT_SCALE_HEIGHT : ID_EDIT_SCALE_WIDTH] = "77";
        Run(c.id);
        auto sizes = Sent(CANVAS_CMD_SET_WIDTH);
        auto heights = Sent(CANVAS_CMD_SET_HEIGHT);
        // Widths and heights are merged, so a case also fails if it sent a command of the other
        // kind.
        sizes.insert(sizes.end(), heights.begin(), heights.end());
        if (c.cmd == 0) {
            EXPECT_TRUE(sizes.empty());
        } else {
            ASSERT_EQ(sizes.size(), 1u);
            EXPECT_EQ(sizes[0].code, c.cmd);
            EXPECT_NEAR(sizes[0].real, c.value, 1e-9);
        }
        if (c.id == ID_EDIT_SCALE_WIDTH || c.id == ID_EDIT_SCALE_HEIGHT) {
            EXPECT_EQ(edits.texts[ID_EDIT_SCALE_WIDTH], "100");
            EXPECT_EQ(edits.texts[ID_EDIT_SCALE_HEIGHT], "100");
        }
    }

    // Angles are sent as whole degrees in the call's int value; 0, a text that is not a number and
    // an empty box send no rotation.
    const std::pair<const char*, int> angles[] = {{"45", 45}, {"-90", -90}, {"0", 0}, {"abc", 0}, {"", 0}};
    for (const auto& [text, degrees] : angles) {
        SCOPED_TRACE(text);
        host.calls.clear();
        edits.texts[ID_EDIT_ANGLE] = text;
        Run(IDC_BTN_ROTATE);
        auto turns = Sent(CANVAS_CMD_ROTATE);
        ASSERT_EQ(turns.size(), degrees ? 1u : 0u);
        if (degrees) {
            EXPECT_EQ(turns[0].value, degrees);
        }
    }
}

TEST_F(SelectionEditTest, PaletteSetsTheOriginOnlyWhenItChanges) {
    // The host reports origin 4 as current, so choosing 4 again sends no set. Choosing 8 sends one
    // set, shows the origin and asks the shell for one refresh.
    host.staticAnswers[STATIC_CMD_GET_OBJECT_XY] = 4;
    edits.palette = 4;
    Run(IDC_BTN_OBJECT_XY);
    EXPECT_FALSE(host.Has("Static", 0, STATIC_CMD_SET_OBJECT_XY));
    edits.palette = 8;
    Run(IDC_BTN_OBJECT_XY);
    ASSERT_TRUE(host.Has("Static", 0, STATIC_CMD_SET_OBJECT_XY));
    // The set is the last call recorded, so back() is that call.
    EXPECT_EQ(host.calls.back().value, 8);
    EXPECT_EQ(edits.shownOrigin, 8);
    EXPECT_EQ(shell.refreshes, 1);
}

TEST_F(SelectionEditTest, GapBoxesKeepTheirLastGap) {
    // This ribbon carries no gap boxes: the distribution uses 0 and writes nothing.
    Run(ID_DISTRIBUTE_HORZ);
    ASSERT_EQ(Sent(CANVAS_CMD_SAME_DIS_HORZ).size(), 1u);
    EXPECT_EQ(Sent(CANVAS_CMD_SAME_DIS_HORZ)[0].real, 0.0);
    // Reading with default 1 returns 1, so nothing was written while the ribbon had no gap boxes.
    EXPECT_EQ(GetProfileInt("RIBBON", "SAME_DIS_HORZ", 1), 1);
    // A ribbon with them stores the gap and shows it at the next start.
    edits.texts[ID_EDIT_GAP_HORZ] = "-2.5";
    Run(ID_DISTRIBUTE_HORZ);
    EXPECT_EQ(Sent(CANVAS_CMD_SAME_DIS_HORZ).back().real, -2.5);
    // Gaps are stored as whole thousandths of a millimetre: -2.5 becomes -2500.
    EXPECT_EQ(GetProfileInt("RIBBON", "SAME_DIS_HORZ", 0), -2500);
    FakeEdits next;
    next.texts[ID_EDIT_GAP_HORZ] = next.texts[ID_EDIT_GAP_VERT] = "";
    // A fresh set of boxes reads the stored gaps back with two decimals; the vertical gap, never
    // stored by this point, shows 5.00.
    InitGapEdits(next);
    EXPECT_EQ(next.texts[ID_EDIT_GAP_HORZ], "-2.50");
    EXPECT_EQ(next.texts[ID_EDIT_GAP_VERT], "5.00");
    // Stored to the nearest thousandth: 1.001 mm stays 1.001, not 1.000.
    edits.texts[ID_EDIT_GAP_VERT] = "1.001";
    Run(ID_DISTRIBUTE_VERT);
    EXPECT_EQ(GetProfileInt("RIBBON", "SAME_DIS_VERT", 0), 1001);
}
