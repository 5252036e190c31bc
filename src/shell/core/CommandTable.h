// Command routing of the shell as one table: for every command id, what reaches the canvas host
// (a per-canvas command on the active view's canvas or a global command) or which local action
// runs, and the rule that enables or checks its element. Also the accelerator table and the
// toolbar tooltip keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interfaces/InputCodes.h"

namespace shell {

struct AppState;
class IRibbonEdits;
class ViewCore;

// Who handles a command: the active view (nothing without one), the main frame, the application.
enum class Target { View, Frame, App };

// What the shell does itself (windows, dialogs, links). The Qt layer implements it.
class ICommandShell {
public:
    virtual ~ICommandShell() = default;
    virtual void ShowToolPanel(int tool) = 0;
    virtual void RefreshSelectionRect(ViewCore* view) = 0;
    virtual void InvalidateView(ViewCore* view) = 0;
    // Commands the table marks local (dialogs, window state, links, files). view may be null.
    virtual void RunLocal(int id, ViewCore* view) = 0;
    // Check state of a local command (bars shown, current language...); nullopt: no check.
    virtual std::optional<bool> LocalCheck(int id) = 0;
    // The ribbon's boxes and origin palette; null when no ribbon is built.
    virtual IRibbonEdits* RibbonEdits() { return nullptr; }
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

// Runs the command; false when no handler takes it (unknown id, or a view command without view).
bool ExecuteCommand(int id, CommandContext& ctx);
// The element's state: disabled when nothing handles the id.
CommandUi UpdateCommand(int id, CommandContext& ctx);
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

// Section and key of a toolbar button's tooltip; nullopt for other ids.
struct TextKey {
    const char* section;
    const char* key;
};
std::optional<TextKey> ToolbarTooltipKey(int id);
// The tooltip text from the current text file ("" for other ids or missing keys).
std::string GetToolbarTooltip(const AppState& app, int id);

// Context-menu items in order (0 is a separator) and their MENU_EDIT keys.
struct MenuItem {
    int id;
    const char* key;
};
const std::vector<MenuItem>& ContextMenuItems();

}  // namespace shell
