// The command table: its rows, routing over host answers and the shell's operations,
// accelerators and toolbar tooltips.
#include <map>
#include <string_view>

#include "ShellFixture.h"
#include "interfaces/CanvasApi.h"
#include "shell/core/CommandTable.h"
#include "shell/core/ShellIds.h"
#include "support/TestSupport.h"

using namespace shell;

namespace {
// Fixture that runs commands through the command table against one open document and a shell that
// records the operations it is asked for.
class CommandTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Creating the document gives the host its first canvas, handle 1, which the answer tables
        // below are keyed on. Clearing the calls afterwards leaves only what each test's commands
        // send.
        docs.CreateDocument();
        host.calls.clear();
    }
    // The context is built on each call, so a change a test makes to docs.active reaches the next
    // command.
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
             // An answer of 1 means the grid shows, so the command sends 0 to hide it. With no
             // answer the query leaves 0, and the command sends 1.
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
        {"cut copies then deletes",
         IDC_EDIT_CUT,
         [&] {
             // Cut copies and deletes only when the host enables both commands. With neither
             // enabled, the next case sends nothing.
             host.Enable(1, CANVAS_CMD_COPY);
             host.Enable(1, CANVAS_CMD_DELETE);
         },
         {{CANVAS_CMD_COPY, 0}, {CANVAS_CMD_DELETE, 0}}},
        {"cut without a selection", IDC_EDIT_CUT, [] {}, {}},
        {"inch unit", 32965, [] {}, {{CANVAS_CMD_REDRAW, 0}}},
        {"rotate without the angle edit turns nothing", 32850, [] {}, {}},
        {"edit without a ribbon", 32873, [] {}, {}},
    };
    // Every case starts from empty host tables and the default line and eraser choices, so one
    // case's setup never leaks into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        host.enabled.clear();
        host.intAnswers.clear();
        app.lineChoice = app.eraserChoice = 0;
        c.setup();
        // Every case, including those that send nothing, must still return true from Run.
        EXPECT_TRUE(Run(c.id));
        auto execs = Execs();
        // The toggle's query writes no value of its own: compare commands and sent values only.
        EXPECT_EQ(execs, c.execs);
    }
}

// What each row needs to run and to be shown: one row per id, a handler, operands its rule can
// use, a tooltip with every toolbar image, a link that is a web page or a mail address.
TEST(CommandRows, EveryRowHasWhatItNeeds) {
    // Counts how many rows cover each id, so overlapping id ranges show up at the end as a count
    // above 1.
    std::map<int, int> rowsOfId;
    for (const CommandRow& row : CommandRows()) {
        SCOPED_TRACE(row.id);
        // A row covers ids id..last; a reversed range would cover none, and the ASSERT ends the
        // test at that point.
        ASSERT_LE(row.id, row.last);
        for (int id = row.id; id <= row.last; ++id) ++rowsOfId[id];
        EXPECT_NE(row.run, nullptr);
        // Each update rule reads its operands differently: a canvas command index, a static
        // command range, two tool types other than drag, or a pane no later than the colour bar.
        switch (row.update) {
            case UpdateRule::Enabled:
            case UpdateRule::Checked:
                EXPECT_GE(row.u1, 0);
                EXPECT_LT(row.u1, kCanvasCommandCount);
                break;
            case UpdateRule::CheckedStatic:
                EXPECT_GE(row.u1, STATIC_CMD_SET_LANGUAGE);
                EXPECT_LE(row.u1, STATIC_CMD_AUTO_RESTORE);
                break;
            case UpdateRule::CheckedTool:
                for (int tool : {row.u1, row.u2}) {
                    EXPECT_GE(tool, TOOL_TYPE_SELECT);
                    EXPECT_LE(tool, TOOL_TYPE_EDIT_NODE);
                    EXPECT_NE(tool, TOOL_TYPE_DRAG);
                }
                break;
            case UpdateRule::PaneShown:
                EXPECT_LE(row.u1, static_cast<int>(Pane::ColourBar));
                break;
            default:
                break;
        }
        if (row.icon) {
            ASSERT_NE(row.tooltip.key, nullptr);
        }
        if (row.tooltip.key) {
            EXPECT_TRUE(std::string_view(row.tooltip.section) == "TOOLBAR" ||
                        std::string_view(row.tooltip.section) == "RIBBON");
        }
        if (row.link) {
            const std::string_view link = row.link;
            EXPECT_TRUE(link.starts_with("https://") || link.starts_with("mailto:")) << link;
        }
        if (row.ribbonText) {
            EXPECT_NE(row.ribbonTip, nullptr);
        }
    }
    for (const auto& [id, rows] : rowsOfId) EXPECT_EQ(rows, 1) << id;
    // Context-menu entries with id 0 are skipped; every other entry needs a text key.
    for (const MenuItem& item : ContextMenuItems())
        if (item.id) {
            EXPECT_NE(item.key, nullptr) << item.id;
        }
}

// Every text a row names (tooltip, ribbon text and tip, context-menu item) is in the shipped text
// files of both languages.
TEST_F(ShellTest, EveryTextOfTheRowsIsInBothLanguages) {
    // Points the app at each shipped language file in turn and looks up every key the rows name;
    // an empty string from app.Text counts as missing.
    for (const char* folder : {"Chs", "En"}) {
        app.textFile = std::string(VL_SOURCE_DIR) + "/data/Lang/" + folder + "/Main.ini";
        auto expectText = [&](const char* section, const char* key, int id) {
            // A null or empty key means the row has no such text, so it is not looked up.
            if (key && *key) {
                EXPECT_NE(app.Text(section, key), "")
                    << folder << " " << section << "/" << key << " of " << id;
            }
        };
        for (const CommandRow& row : CommandRows()) {
            expectText(row.tooltip.section, row.tooltip.key, row.id);
            expectText("RIBBON", row.ribbonText, row.id);
            expectText("RIBBON", row.ribbonTip, row.id);
            expectText("MENU_EDIT", row.menuKey, row.id);
        }
    }
}

// The commands the shell carries out itself reach its operations with their arguments.
TEST_F(CommandTest, ShellOperationsOfTheRows) {
    struct Case {
        int id;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {ID_FILE_NEW, {"NewDocument"}},
        {ID_FILE_NEW_2, {"NewDocument"}},
        {ID_FILE_OPEN, {"OpenProjectDialog"}},
        {IDC_BTN_OPEN, {"ImportDialog"}},
        {ID_RECENT_FIRST + 3, {"OpenRecent 3"}},
        {ID_APP_HIDE, {"Minimise"}},
        {ID_APP_MAX, {"ToggleMaximised"}},
        {ID_APP_EXIT, {"CloseWindow"}},
        {IDC_BTN_TOOLBAR_EX, {"TogglePane 0"}},
        {IDC_BTN_GALLERY, {"TogglePane 1"}},
        {ID_VIEW_COLOR_BAR, {"TogglePane 2"}},
        {ID_NEXT_PANE, {"NextView"}},
        {ID_PREV_PANE, {"PreviousView"}},
        {ID_COLOR_MORE, {"ChooseMoreColour"}},
        {IDC_BTN_SKEY, {"ShowShortcutKeys"}},
        {IDC_BTN_LINK1, {"OpenLink https://vorlenta.example/forum"}},
        {IDC_HELP_ONLINE, {"OpenLink https://vorlenta.example/"}},
        {IDC_HELP_CONTRACT, {"OpenLink mailto:support@vorlenta.example"}},  // no Chinese current
        {ID_WINDOW_MANAGER, {"ShowWindowList"}},
        {ID_HELP_MENU, {"ShowHelpMenu"}},
        {ID_FILE_PRINT_SETUP, {"PrintSetup"}},
        {ID_FILE_PRINT_DIRECT, {"PrintDirect"}},
        {ID_FILE_PRINT_PREVIEW, {"PrintPreview"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case must produce exactly its own list of shell calls, in order.
        shell.calls.clear();
        EXPECT_TRUE(Run(c.id));
        EXPECT_EQ(shell.calls, c.calls);
    }
    // While the preview is open, 57608 prints from it and 57609 closes it, both posted; 57609
    // shows checked.
    shell.previewShown = true;
    shell.calls.clear();
    EXPECT_TRUE(Run(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(Run(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"PostPreviewCommand " + std::to_string(AFX_ID_PREVIEW_PRINT),
                                        "PostPreviewCommand " + std::to_string(AFX_ID_PREVIEW_CLOSE)}));
    EXPECT_TRUE(Ui(ID_FILE_PRINT_PREVIEW).checked);
    shell.previewShown = false;
    EXPECT_FALSE(Ui(ID_FILE_PRINT_PREVIEW).checked);
    // The panes' buttons are checked while their pane shows.
    shell.shown = {Pane::ColourBar};
    EXPECT_TRUE(Ui(ID_VIEW_COLOR_BAR).checked);
    EXPECT_FALSE(Ui(IDC_BTN_TOOLBAR_EX).checked);
}

TEST_F(CommandTest, LanguageItemsSwitchTheTextsAndContactFollowsTheLanguage) {
    // Declares two languages with index 1 as the default, so loading starts on En.
    tmp.Write("Lang/Lang.ini", "[LANG_MGR]\nCOUNT=2\nDEFAULT=1\nLANG0_FOLDER=Chs\nLANG1_FOLDER=En\n");
    app.LoadLanguages();
    ASSERT_EQ(app.langs.CurrentIndex(), 1);
    EXPECT_TRUE(Ui(ID_LANGUAGE_FIRST + 1).checked);
    EXPECT_FALSE(Ui(ID_LANGUAGE_FIRST).checked);
    // The current language and one the list lacks change nothing.
    for (int id : {ID_LANGUAGE_FIRST + 1, ID_LANGUAGE_FIRST + 2}) {
        EXPECT_TRUE(Run(id));
        EXPECT_TRUE(shell.calls.empty()) << id;
    }
    // With En current, the contact command opens the mail link.
    EXPECT_TRUE(Run(IDC_HELP_CONTRACT));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"OpenLink mailto:support@vorlenta.example"});
    shell.calls.clear();
    // Choosing index 0 switches to Chs: the text file moves to that folder, and the shell is told
    // to apply the texts again.
    EXPECT_TRUE(Run(ID_LANGUAGE_FIRST));
    EXPECT_EQ(app.langs.CurrentIndex(), 0);
    EXPECT_EQ(app.textFile, tmp / "Lang/Chs/Main.ini");
    EXPECT_EQ(shell.calls, std::vector<std::string>{"ApplyTexts"});
    EXPECT_TRUE(Ui(ID_LANGUAGE_FIRST).checked);
    shell.calls.clear();
    // After the switch, the contact command shows a dialog instead of the link.
    EXPECT_TRUE(Run(IDC_HELP_CONTRACT));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"ShowContactDialog"});
}

// The course opens from the program folder; without it a message names where it belongs.
TEST_F(CommandTest, HelpOpensTheCourseOrSaysWhereItBelongs) {
    // Records message boxes so the test can read the text shown when the course file is absent.
    vltest::MessageBoxRecorder boxes;
    EXPECT_TRUE(Run(IDC_HELP_DOC));
    EXPECT_TRUE(shell.calls.empty());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find(tmp / "Doc/Course.pdf"), std::string::npos) << boxes.texts[0];
    // Once the file exists, the same command opens it as a link and shows no further message.
    tmp.Write("Doc/Course.pdf", "%PDF");
    EXPECT_TRUE(Run(IDC_HELP_DOC));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"OpenLink " + tmp / "Doc/Course.pdf"});
    EXPECT_EQ(boxes.texts.size(), 1u);
}

TEST_F(CommandTest, EraserSendsTheGapWidthBeforeTheTool) {
    app.gapWidth = 2.5;
    app.eraserChoice = 1;
    ASSERT_TRUE(Run(ID_MODE_ERASE));
    // Exactly two host calls are expected, with the gap width first, so the width reaches the host
    // before the gap tool is chosen.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].op, "Static");
    EXPECT_EQ(host.calls[0].code, STATIC_CMD_SET_GAP_WIDTH);
    EXPECT_EQ(host.calls[0].real, 2.5);
    EXPECT_EQ(host.calls[1].code, CANVAS_CMD_SET_TOOL);
    EXPECT_EQ(host.calls[1].value, TOOL_TYPE_GAP);
    // The shell is also asked to show the chosen tool's panel.
    EXPECT_EQ(shell.panels, std::vector<int>{TOOL_TYPE_GAP});
}

TEST_F(CommandTest, UpdateRulesOverHostAnswers) {
    // The answers are keyed on handle 1, the fixture document's canvas: copy is enabled, the tool
    // is connect, one shape is selected, and both the ruler unit and the ruler display answer 1.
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
    };
    // Marking the gallery as shown makes its button read checked.
    shell.shown.insert(Pane::Gallery);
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
        app.colorIndex = index;
        EXPECT_EQ(Ui(ID_COLOR_MORE).checked, checked) << index;
    }
}

TEST_F(CommandTest, WithoutHostTheCanvasCommandsAreDisabledAndToolsStillShowPanels) {
    // With no host, nothing reaches the recording host, so queries keep their defaults and
    // host.calls stays empty.
    app.host = nullptr;
    EXPECT_FALSE(Ui(IDC_BTN_UNDO).enabled);
    EXPECT_FALSE(Ui(IDC_EDIT_DELETE).enabled);
    EXPECT_TRUE(Ui(ID_MODE_ELLIPSE).enabled);
    // With no tool answer, select reads as the current tool.
    EXPECT_TRUE(Ui(ID_MODE_SELECT).checked);
    EXPECT_TRUE(Ui(32965).checked);  // inch: the unit query stays 0
    EXPECT_TRUE(Run(ID_MODE_ISOGON));
    EXPECT_EQ(shell.panels, std::vector<int>{TOOL_TYPE_ISOGON});
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(CommandTest, ViewCommandsNeedAnActiveViewFrameCommandsDoNot) {
    // With no active view, commands that act on a view return false and report unhandled, while
    // frame-level commands still run.
    docs.active = nullptr;
    EXPECT_FALSE(Run(ID_MODE_RECT));
    EXPECT_FALSE(Ui(ID_MODE_RECT).handled);
    EXPECT_FALSE(Ui(ID_MODE_RECT).enabled);
    EXPECT_TRUE(Run(33216));
    // Frame commands reach the host's static interface, which is logged with handle 0.
    EXPECT_TRUE(host.Has("Static", 0, STATIC_CMD_USER_DIALOG));
    EXPECT_TRUE(Run(ID_FILE_NEW));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"NewDocument"});
    // An id that no row covers returns false.
    EXPECT_FALSE(Run(99999));
}

TEST_F(CommandTest, FactoryDialogRepaintsTheActiveView) {
    EXPECT_TRUE(Run(33215));
    EXPECT_TRUE(host.Has("Static", 0, STATIC_CMD_FACTORY_DIALOG));
    // The factory dialog is followed by exactly one repaint of the active view.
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
    // Each lookup matches key and modifiers exactly, so plain N and Ctrl+Shift+Z map to no
    // command, which is 0.
    for (const auto& c : cases) EXPECT_EQ(CommandForKey(c.key, c.mods), c.command) << c.key << "+" << c.mods;
}

TEST(Accelerators, EachKeyIsRegisteredOnce) {
    auto unique = UniqueAccelerators();
    EXPECT_EQ(unique.size(), AcceleratorTable().size() - 2);  // Ctrl+N and Ctrl+S twice in the table
    // Pairwise check that no two remaining entries share both key and modifiers.
    for (size_t i = 0; i < unique.size(); ++i)
        for (size_t j = i + 1; j < unique.size(); ++j)
            EXPECT_FALSE(unique[i].key == unique[j].key && unique[i].mods == unique[j].mods);
    auto ctrlN =
        std::find_if(unique.begin(), unique.end(), [](auto& a) { return a.key == 'N' && a.mods == kCtrl; });
    // The Ctrl+N entry that is kept must still run New.
    ASSERT_NE(ctrlN, unique.end());
    EXPECT_EQ(ctrlN->command, ID_FILE_NEW);
}

TEST(Accelerators, KeysWithoutHandlerDoNothing) {
    // Italic is the one accelerator command without a handler; the command of every other
    // accelerator must resolve to one.
    EXPECT_FALSE(CommandTarget(IDC_EDIT_ITALIC).has_value());
    for (const auto& a : AcceleratorTable()) {
        if (a.command != IDC_EDIT_ITALIC) {
            EXPECT_TRUE(CommandTarget(a.command).has_value()) << a.command;
        }
    }
}

TEST_F(ShellTest, ToolbarTooltipsComeFromTheirSections) {
    // Each tooltip is read from the section its row names: the rectangle tool's from TOOLBAR and
    // weld's from RIBBON. Copy has no entry and gives an empty string.
    app.textFile =
        tmp.Write("Main.ini", "[TOOLBAR]\nID_MODE_RECT=Rectangle\n[RIBBON]\nIDC_BTN_VECTOR_WELD=Weld\n");
    EXPECT_EQ(GetToolbarTooltip(app, ID_MODE_RECT), "Rectangle");
    EXPECT_EQ(GetToolbarTooltip(app, IDC_BTN_VECTOR_WELD), "Weld");
    EXPECT_EQ(GetToolbarTooltip(app, IDC_EDIT_COPY), "");
}

// A greyed trim or bridge says why on its tooltip; other commands give no reason.
TEST_F(CommandTest, GreyedTrimSaysWhy) {
    app.textFile = std::string(VL_SOURCE_DIR) + "/data/Lang/En/Main.ini";
    // The answers are keyed on the active view's own canvas handle.
    const intptr_t h = reinterpret_cast<intptr_t>(docs.active->Handle());
    // Sets how many shapes are selected and how many exist, then asks why the command is greyed.
    auto why = [&](int id, int selected, int total) {
        host.intAnswers[{h, CANVAS_CMD_GET_SELECTED_COUNT}] = selected;
        host.intAnswers[{h, CANVAS_CMD_GET_COUNT}] = total;
        auto ctx = Ctx();
        return DisabledCommandReason(id, ctx);
    };
    EXPECT_EQ(why(IDC_BTN_VECTOR_CLIP, 2, 5), "Select only one shape (2 are selected).");
    EXPECT_EQ(why(IDC_BTN_VECTOR_CLIP, 0, 5), "Select one shape first.");
    // Bridge fails when there is only one shape in total, because there is no second shape.
    EXPECT_EQ(why(IDC_BTN_VECTOR_BRIDGE, 1, 1), "There is no other shape on the canvas.");
    // A command with no such rule gives an empty reason.
    EXPECT_EQ(why(ID_MODE_RECT, 2, 5), "");
}
