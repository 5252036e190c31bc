// The shell's commands as one table: a row per command id (or run of ids) carrying who handles
// it, what it does, the rule that enables or checks its element, its toolbar glyph and the keys
// of its texts. ExecuteCommand and UpdateCommand walk it; the windows take glyphs and texts from
// it. Also the accelerator table and the context menu's layout.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CommandGlyphs.h"
#include "interfaces/InputCodes.h"

namespace shell {

struct AppState;
class IRibbonEdits;
class ViewCore;

// Who handles a command: the active view (nothing without one), the main frame, the application.
enum class Target { View, Frame, App };

// What the frame shows and hides by command.
enum class Pane { ExtraTools, Gallery, ColourBar };

// What the shell does itself (windows, dialogs, links). The Qt layer implements it.
class ICommandShell {
public:
    virtual ~ICommandShell() = default;
    virtual void ShowToolPanel(int tool) = 0;
    virtual void RefreshSelectionRect(ViewCore* view) = 0;
    virtual void InvalidateView(ViewCore* view) = 0;
    // The ribbon's boxes and origin palette; null when no ribbon is built.
    virtual IRibbonEdits* RibbonEdits() { return nullptr; }
    // Documents and files.
    virtual void NewDocument() = 0;
    virtual void OpenProjectDialog() = 0;  // a project file chosen by the user, opened
    virtual void ImportDialog(ViewCore& view) = 0;
    virtual void OpenRecent(int index) = 0;  // index in the ribbon's recent list
    // The main window.
    virtual void Minimise() = 0;
    virtual void ToggleMaximised() = 0;
    virtual void CloseWindow() = 0;
    virtual void TogglePane(Pane pane) = 0;
    virtual bool IsPaneShown(Pane pane) = 0;
    virtual void ActivateNextView(bool forward) = 0;
    // Every text again, after the language changed.
    virtual void ApplyTexts() = 0;
    // Dialogs and links.
    virtual void ChooseMoreColour(ViewCore& view) = 0;
    virtual void ShowShortcutKeys() = 0;
    virtual void ShowContactDialog() = 0;
    // A web page or mail address ("mailto:"), or a local file.
    virtual void OpenLink(const std::string& target) = 0;
    // The window-list dialog of the open documents.
    virtual void ShowWindowList() = 0;
    // The help menu (the course, the web site, contact, about) at the cursor.
    virtual void ShowHelpMenu() = 0;
    // Printing the view's picture: the printer set-up, a print without a dialog, the preview.
    virtual void PrintSetup() = 0;
    virtual void PrintDirect(ViewCore& view) = 0;
    virtual void PrintPreview(ViewCore& view) = 0;
    virtual bool IsPreviewShown() = 0;
    // A command of the open preview (AFX_ID_PREVIEW_PRINT, AFX_ID_PREVIEW_CLOSE), posted.
    virtual void PostPreviewCommand(int id) = 0;
};

struct CommandUi {
    bool handled = false;  // some handler in the chain takes the id
    bool enabled = false;
    bool checked = false;
};

struct CommandContext {
    AppState& app;
    ViewCore* view;  // the main frame's active view, or null
    ICommandShell& shell;
};

// How a command's element is enabled and checked (u1, u2: the row's operands of the rule).
enum class UpdateRule {
    Always,           // enabled
    Enabled,          // IsCommandEnabled(u1)
    SelAbove0,        // something selected
    SelAbove1,        // more than one shape selected
    Checked,          // per-canvas query u1 non-zero
    CheckedStatic,    // global query u1 non-zero
    CheckedTool,      // current tool is u1 or u2
    CheckedUnit,      // ruler unit equals u1
    CheckedColor,     // colour index equals id - ID_COLOR_FIRST
    ColorMore,        // checked unless the index is below 4 or is 10
    PaneShown,        // the pane u1 is shown
    PreviewShown,     // the print preview is open
    CurrentLanguage,  // id - ID_LANGUAGE_FIRST is the current language
};

// Section and key of a text in the language's Main.ini.
struct TextKey {
    const char* section = nullptr;
    const char* key = nullptr;
};

struct CommandRow;
// A handler: the row and the id it was called for (a row may cover a run of ids).
using CommandHandler = void (*)(CommandContext& ctx, const CommandRow& row, int id);

struct CommandRow {
    int id = 0;
    int last = 0;  // the row covers id..last
    Target target = Target::View;
    CommandHandler run = nullptr;
    int op = 0, op2 = 0;         // the handler's operands (a canvas command, a tool, a pane...)
    const char* link = nullptr;  // the page a link command opens
    UpdateRule update = UpdateRule::Always;
    int u1 = -1, u2 = -1;
    Glyph icon = nullptr;              // the toolbar image; null: not on a toolbar
    TextKey tooltip;                   // the tooltip of its toolbar button
    const char* ribbonText = nullptr;  // RIBBON keys of the ribbon element's text and tooltip
    const char* ribbonTip = nullptr;
    const char* menuKey = nullptr;  // MENU_EDIT key of the context-menu item

    // Modifiers for the table's rows.
    constexpr CommandRow Icon(Glyph g) const {
        CommandRow r = *this;
        r.icon = g;
        return r;
    }
    constexpr CommandRow Tip(const char* section, const char* key) const {
        CommandRow r = *this;
        r.tooltip = {section, key};
        return r;
    }
    constexpr CommandRow Ribbon(const char* text, const char* tip = "") const {
        CommandRow r = *this;
        r.ribbonText = text;
        r.ribbonTip = tip;
        return r;
    }
    constexpr CommandRow Menu(const char* key) const {
        CommandRow r = *this;
        r.menuKey = key;
        return r;
    }
    constexpr CommandRow Update(UpdateRule rule, int a = -1, int b = -1) const {
        CommandRow r = *this;
        r.update = rule;
        r.u1 = a;
        r.u2 = b;
        return r;
    }
};

// Every row of the table, in table order.
std::span<const CommandRow> CommandRows();
// The row of an id, or null.
const CommandRow* FindCommand(int id);

// Runs the command; false when no handler takes it (unknown id, or a view command without view).
bool ExecuteCommand(int id, CommandContext& ctx);
// The element's state: disabled when nothing handles the id.
CommandUi UpdateCommand(int id, CommandContext& ctx);
// Why a greyed command is greyed, for its tooltip, when the reason is one the operator can act
// on (trim and bridge take exactly one selected shape); empty otherwise.
std::string DisabledCommandReason(int id, CommandContext& ctx);
// Whether the table knows the id, and who handles it.
std::optional<Target> CommandTarget(int id);

// Accelerators. Modifier bits; keys are Windows virtual-key codes.
enum : int { kCtrl = 1, kShift = 2, kAlt = 4 };
struct Accelerator {
    int key;
    int mods;
    int command;
};
// Every entry of the accelerator table, duplicates included.
const std::vector<Accelerator>& AcceleratorTable();
// One entry per key combination: the first of the table (later duplicates never fire).
std::vector<Accelerator> UniqueAccelerators();
// The command of a key combination, or 0.
int CommandForKey(int key, int mods);

// Section and key of a toolbar button's tooltip; nullopt for ids without a toolbar image.
std::optional<TextKey> ToolbarTooltipKey(int id);
// The tooltip text from the current text file ("" for other ids or missing keys).
std::string GetToolbarTooltip(const AppState& app, int id);

// Context-menu items in order (0 is a separator) and their MENU_EDIT keys.
struct MenuItem {
    int id;
    const char* key;
};
std::vector<MenuItem> ContextMenuItems();

}  // namespace shell
