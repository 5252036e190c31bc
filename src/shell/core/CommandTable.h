// The shell's commands as one table: a row per command id (or run of ids) carrying who handles
// it, what it does, the rule that enables or checks its element, its toolbar glyph and the keys
// of its texts. ExecuteCommand and UpdateCommand walk it; the windows take glyphs and texts from
// it. Also the accelerator table and the context menu's layout.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "CommandRow.h"
#include "interfaces/InputCodes.h"

namespace shell {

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
