// The ribbon's position, size, scale and angle boxes without windows: reading a typed value (a
// number or one small calculation), showing the selection's box in the ruler unit from the chosen
// origin point, and the commands the boxes and the origin palette send to the canvas.
#pragma once

#include <optional>
#include <string>

namespace shell {

struct CommandContext;
struct CommandRow;

// The boxes as the ribbon holds them. Ids are the command ids of the edits and of the palette.
class IRibbonEdits {
public:
    virtual bool HasEdit(int id) const = 0;
    virtual std::string EditText(int id) const = 0;
    virtual void SetEditText(int id, const std::string& text) = 0;
    virtual void SetUnitText(int id, const std::string& unit) = 0;
    // The palette's selected item, or nullopt when the ribbon carries no palette.
    virtual std::optional<int> PaletteSelection() const = 0;
    // Shows the origin on the palette (selected item and large image origin + 8).
    virtual void ShowOrigin(int origin) = 0;

protected:
    ~IRibbonEdits() = default;
};

// "number", or "number op number" with op one of + - * /; numbers in the C locale with their own
// sign and exponent; blanks around them allowed. Anything else, and a division by (nearly) zero,
// gives nullopt.
std::optional<double> ParseEditValue(const std::string& text);
// The edit's value in millimetres (an inch value when unit is 0 is multiplied by 25.4).
std::optional<double> ReadEditValue(const IRibbonEdits& edits, int id, int rulerUnit);
// "%.2f", "-0.00" as "0.00", every ".00" removed: 12 -> "12", 12.5 -> "12.50".
std::string FormatBoxValue(double value);

// Fills X, Y, width and height from a selection box in mm; rulerUnit 0 shows inches.
void ShowSelectionRect(IRibbonEdits& edits, int rulerUnit, int origin, float x, float y, float width,
                       float height);
// The status bar's "XY(x, y)" text of a cursor position in mm.
std::string CursorPosText(int rulerUnit, float x, float y);

// The command handlers of the boxes, the rotation, the distribution and the origin palette; each
// reads its box (the row's id or operand) and sends its canvas command. Without the box nothing
// is sent, except by the distribution (gap 0).
// Position boxes: the row's op is 0 for X, 1 for Y. A refused value restores the boxes.
void RunPositionEdit(CommandContext& ctx, const CommandRow& row, int id);
// Width and height boxes: op is CANVAS_CMD_SET_WIDTH or _HEIGHT; a value of 0.01 mm or less is
// refused.
void RunSizeEdit(CommandContext& ctx, const CommandRow& row, int id);
// Scale boxes (percent, above 0 up to 1000): op as for the size boxes; both show 100 after.
void RunScaleEdit(CommandContext& ctx, const CommandRow& row, int id);
// The rotation by the angle box (whole degrees; 0 turns nothing).
void RunAngleEdit(CommandContext& ctx, const CommandRow& row, int id);
// The distribution op with the gap of the box op2, remembered for the next start.
void RunDistribute(CommandContext& ctx, const CommandRow& row, int id);
// The origin palette's choice, when it changed.
void RunOriginPalette(CommandContext& ctx, const CommandRow& row, int id);
// The gap boxes' texts from the remembered gaps (only when the ribbon carries them).
void InitGapEdits(IRibbonEdits& edits);

}  // namespace shell
