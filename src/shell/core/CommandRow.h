// One row of the shell's command table and what its handler runs with: who handles the command,
// the context (application, active view, the shell's own windows), the enable rule, the glyph and
// the keys of its texts. The table itself is CommandTable.h.
#pragma once

#include <string>

#include "CommandGlyphs.h"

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

}  // namespace shell
