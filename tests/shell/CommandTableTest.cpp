// Command routing over host answers, accelerators and toolbar tooltips.
#include "ShellFixture.h"
#include "shell/core/CommandTable.h"
#include "shell/core/ShellIds.h"

using namespace shell;

namespace {
class FakeCommandShell : public ICommandShell {
public:
    std::vector<int> panels, locals;
    int refreshes = 0, invalidates = 0;
    void ShowToolPanel(int tool) override { panels.push_back(tool); }
    void RefreshSelectionRect(ViewCore*) override { ++refreshes; }
    void InvalidateView(ViewCore*) override { ++invalidates; }
    void RunLocal(int id, ViewCore*) override { locals.push_back(id); }
    std::optional<bool> LocalCheck(int id) override { return id == IDC_BTN_GALLERY; }
};

class CommandTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        docs.CreateDocument();
        host.calls.clear();
    }
    CommandContext Ctx() { return CommandContext{app, docs.active, shell}; }
    bool Run(int id) {
        auto ctx = Ctx();
        return ExecuteCommand(id, ctx);
    }
    CommandUi Ui(int id) {
        auto ctx = Ctx();
        return UpdateCommand(id, ctx);
    }
    // Exec calls on the view's canvas as (command, int value).
    std::vector<std::pair<int, int>> Execs() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : host.calls)
            if (c.op == "Exec") out.push_back({c.code, c.value});
        return out;
    }
    FakeCommandShell shell;
};
using P = std::vector<std::pair<int, int>>;
}  // namespace

TEST_F(CommandTest, CommandsSendWhatTheTableSays) {
    struct Case {
        const char* name;
        int id;
        std::function<void()> setup;
        P execs;
    };
    const Case cases[] = {
        {"tool", ID_MODE_RECT, [] {}, {{CANVAS_CMD_SET_TOOL, TOOL_TYPE_RECT}}},
        {"line tool draws", ID_MODE_LINE, [] {}, {{CANVAS_CMD_SET_TOOL, TOOL_TYPE_LINE}}},
        {"line tool connects",
         ID_MODE_LINE,
         [&] { app.lineChoice = 1; },
         {{CANVAS_CMD_SET_TOOL, TOOL_TYPE_CONNECT}}},
        {"eraser as gap tool",
         ID_MODE_ERASE,
         [&] { app.eraserChoice = 1; },
         {{CANVAS_CMD_SET_TOOL, TOOL_TYPE_GAP}}},
        {"undo not enabled", IDC_BTN_UNDO, [] {}, {}},
        {"undo enabled", IDC_BTN_UNDO, [&] { host.Enable(1, CANVAS_CMD_UNDO); }, {{CANVAS_CMD_UNDO, 0}}},
        {"grid toggles off",
         ID_CHECK_VIEW_SHOW_GRID,
         [&] {
             host.intAnswers[{1, CANVAS_CMD_GET_SHOW_GRID}] = 1;
         },
         {{CANVAS_CMD_GET_SHOW_GRID, 0}, {CANVAS_CMD_SET_SHOW_GRID, 0}}},
        {"grid toggles on",
         ID_CHECK_VIEW_SHOW_GRID,
         [] {},
         {{CANVAS_CMD_GET_SHOW_GRID, 0}, {CANVAS_CMD_SET_SHOW_GRID, 1}}},
        {"zoom 50", 32775, [] {}, {{CANVAS_CMD_SET_ZOOM, 50}}},
        {"colour 2", ID_COLOR_FIRST + 2, [] {}, {{CANVAS_CMD_SET_LAYER, 2}}},
        {"delete", IDC_EDIT_DELETE, [] {}, {{CANVAS_CMD_DELETE, 0}}},
        {"inch unit", 32965, [] {}, {{CANVAS_CMD_REDRAW, 0}}},
        {"rotate without the angle edit turns nothing", 32850, [] {}, {}},
        {"edit without a ribbon", 32873, [] {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        host.enabled.clear();
        host.intAnswers.clear();
        app.lineChoice = app.eraserChoice = 0;
        c.setup();
        EXPECT_TRUE(Run(c.id));
        auto execs = Execs();
        // The toggle's query writes no value of its own: compare commands and sent values only.
        EXPECT_EQ(execs, c.execs);
    }
}

TEST_F(CommandTest, EraserSendsTheGapWidthBeforeTheTool) {
    app.gapWidth = 2.5;
    app.eraserChoice = 1;
    ASSERT_TRUE(Run(ID_MODE_ERASE));
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].op, "Static");
    EXPECT_EQ(host.calls[0].code, STATIC_CMD_SET_GAP_WIDTH);
    EXPECT_EQ(host.calls[0].real, 2.5);
    EXPECT_EQ(host.calls[1].code, CANVAS_CMD_SET_TOOL);
    EXPECT_EQ(host.calls[1].value, TOOL_TYPE_GAP);
    EXPECT_EQ(shell.panels, std::vector<int>{TOOL_TYPE_GAP});
}

TEST_F(CommandTest, UpdateRulesOverHostAnswers) {
    host.Enable(1, CANVAS_CMD_COPY);
    host.intAnswers[{1, CANVAS_CMD_GET_TOOL}] = TOOL_TYPE_CONNECT;
    host.intAnswers[{1, CANVAS_CMD_GET_SELECTED_COUNT}] = 1;
    host.staticAnswers[STATIC_CMD_GET_RULER_UNIT] = 1;
    host.staticAnswers[STATIC_CMD_GET_SHOW_RULER] = 1;
    struct Case {
        int id;
        bool enabled, checked;
    };
    const Case cases[] = {
        {IDC_EDIT_COPY, true, false},
        {IDC_EDIT_PASTE, false, false},
        {IDC_EDIT_DELETE, true, false},
        {32854, false, false},
        {ID_MODE_LINE, true, true},
        {ID_MODE_SELECT, true, false},
        {32966, true, true},
        {32965, true, false},
        {32888, true, true},
        {ID_FILE_SAVE_AS, true, false},
        {ID_FILE_SAVE, false, false},
        {IDC_BTN_GALLERY, true, true},
        {ID_COLOR_FIRST, true, true},
        {ID_COLOR_MORE, true, false},
        {33140, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CommandUi ui = Ui(c.id);
        EXPECT_TRUE(ui.handled);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.checked, c.checked);
    }
    // The colour popup's button is checked for the palette colours 4-19 except 10.
    for (auto [index, checked] :
         std::vector<std::pair<int, bool>>{{3, false}, {4, true}, {10, false}, {11, true}}) {
        docs.active->colorIndex = index;
        EXPECT_EQ(Ui(ID_COLOR_MORE).checked, checked) << index;
    }
}

TEST_F(CommandTest, WithoutHostTheCanvasCommandsAreDisabledAndToolsStillShowPanels) {
    app.host = nullptr;
    EXPECT_FALSE(Ui(IDC_BTN_UNDO).enabled);
    EXPECT_FALSE(Ui(IDC_EDIT_DELETE).enabled);
    EXPECT_TRUE(Ui(ID_MODE_ELLIPSE).enabled);
    EXPECT_TRUE(Ui(ID_MODE_SELECT).checked);
    EXPECT_TRUE(Ui(32965).checked);  // inch: the unit query stays 0
    EXPECT_TRUE(Run(ID_MODE_ISOGON));
    EXPECT_EQ(shell.panels, std::vector<int>{TOOL_TYPE_ISOGON});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(CommandTest, ViewCommandsNeedAnActiveViewFrameCommandsDoNot) {
    docs.active = nullptr;
    EXPECT_FALSE(Run(ID_MODE_RECT));
    EXPECT_FALSE(Ui(ID_MODE_RECT).handled);
    EXPECT_FALSE(Ui(ID_MODE_RECT).enabled);
    EXPECT_TRUE(Run(33216));
    EXPECT_TRUE(host.Has("Static", 0, STATIC_CMD_USER_DIALOG));
    EXPECT_TRUE(Run(ID_FILE_NEW));
    EXPECT_EQ(shell.locals, std::vector<int>{ID_FILE_NEW});
    EXPECT_FALSE(Run(99999));
}

TEST_F(CommandTest, FactoryDialogRepaintsTheActiveView) {
    EXPECT_TRUE(Run(33215));
    EXPECT_TRUE(host.Has("Static", 0, STATIC_CMD_FACTORY_DIALOG));
    EXPECT_EQ(shell.invalidates, 1);
}

TEST(Accelerators, KeysMapToTheirCommands) {
    struct Case {
        int key, mods, command;
    };
    const Case cases[] = {
        {'N', kCtrl, ID_FILE_NEW},
        {'S', kCtrl, ID_FILE_SAVE},
        {'S', kAlt, ID_MODE_SELECT},
        {'C', kShift, ID_SETTINGS},
        {'C', kCtrl, IDC_EDIT_COPY},
        {VK_SUBTRACT, kAlt, IDC_BTN_VECTOR_CLIP},
        {VK_OEM_MINUS, kAlt, IDC_BTN_VECTOR_CLIP},
        {VK_OEM_MINUS, kCtrl, IDC_BTN_ZOOMOUT},
        {VK_OEM_PLUS, kAlt, IDC_BTN_VECTOR_WELD},
        {VK_ADD, kAlt, IDC_BTN_VECTOR_WELD},
        {VK_MULTIPLY, kAlt, IDC_BTN_VECTOR_INTERSECTION},
        {VK_HOME, 0, ID_VIEW_FIT_CANVAS},
        {VK_DELETE, 0, IDC_EDIT_DELETE},
        {VK_F1, 0, IDC_HELP_DOC},
        {'N', 0, 0},
        {'Z', kCtrl | kShift, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandForKey(c.key, c.mods), c.command) << c.key << "+" << c.mods;
}

TEST(Accelerators, EachKeyIsRegisteredOnce) {
    auto unique = UniqueAccelerators();
    EXPECT_EQ(unique.size(), AcceleratorTable().size() - 2);  // Ctrl+N and Ctrl+S twice in the table
    for (size_t i = 0; i < unique.size(); ++i)
        for (size_t j = i + 1; j < unique.size(); ++j)
            EXPECT_FALSE(unique[i].key == unique[j].key && unique[i].mods == unique[j].mods);
    auto ctrlN =
        std::find_if(unique.begin(), unique.end(), [](auto& a) { return a.key == 'N' && a.mods == kCtrl; });
    ASSERT_NE(ctrlN, unique.end());
    EXPECT_EQ(ctrlN->command, ID_FILE_NEW);
}

TEST(Accelerators, KeysWithoutHandlerDoNothing) {
    EXPECT_FALSE(CommandTarget(IDC_EDIT_CUT).has_value());
    EXPECT_FALSE(CommandTarget(IDC_EDIT_ITALIC).has_value());
    for (const auto& a : AcceleratorTable()) {
        if (a.command != IDC_EDIT_CUT && a.command != IDC_EDIT_ITALIC) {
            EXPECT_TRUE(CommandTarget(a.command).has_value()) << a.command;
        }
    }
}

TEST_F(ShellTest, ToolbarTooltipsComeFromTheirSections) {
    app.textFile =
        tmp.Write("Main.ini", "[TOOLBAR]\nID_MODE_RECT=Rectangle\n[RIBBON]\nIDC_BTN_VECTOR_WELD=Weld\n");
    EXPECT_EQ(GetToolbarTooltip(app, ID_MODE_RECT), "Rectangle");
    EXPECT_EQ(GetToolbarTooltip(app, IDC_BTN_VECTOR_WELD), "Weld");
    EXPECT_EQ(GetToolbarTooltip(app, IDC_EDIT_COPY), "");
}
