// The ribbon's position, size, scale and angle boxes without windows: reading a typed value (a
// number or one small calculation), showing the selection's box in the ruler unit from the chosen
// origin point, and the commands the boxes and the origin palette send to the canvas.
#pragma once

#include <optional>
#include <string>

namespace shell {

struct CommandContext;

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

// The handlers of the boxes (32873-32876, 33248, 33249), the rotation (32850), the distribution
// commands (32860, 32861) and the origin palette (33250). Nothing without an active view.
void RunSelectionEdit(int id, CommandContext& ctx);
// The gap boxes' texts from the profile (only when the ribbon carries them).
void InitGapEdits(IRibbonEdits& edits);

}  // namespace shell
