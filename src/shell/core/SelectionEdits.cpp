/*
 * Connects the ribbon's position, size, scale, angle and distribution boxes to canvas commands. A
 * box's text goes through ParseEditValue, which accepts one number or one binary operation. The
 * value is converted from inches when the ruler unit is 0, and then either drives a canvas command
 * or, if rejected, the boxes are rewritten from the selection rectangle by ShowSelectionRect. The
 * origin is read from the host on each use and picks which of nine anchor points of the rectangle
 * the X and Y boxes show and set.
 */
#include "SelectionEdits.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "AppState.h"
#include "CommandRow.h"
#include "ShellIds.h"
#include "ViewCore.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"

namespace shell {
namespace {

const char* SkipBlanks(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    return p;
}

// One C-locale number at p ("+" allowed as a sign); null when there is none.
const char* ReadNumber(const char* p, const char* end, double& out) {
    const char* start = p;
    // from_chars rejects a leading '+', so it is skipped here; in "+-" or "++" the plus is kept,
    // so the parse fails.
    if (p < end && *p == '+' && p + 1 < end && *(p + 1) != '-' && *(p + 1) != '+') ++start;
    auto [next, ec] = std::from_chars(start, end, out);
    // Values that are not finite, such as a parsed "inf", count as no number.
    if (ec != std::errc() || !std::isfinite(out)) return nullptr;
    return next;
}

int RulerUnit(const AppState& app) {
    // With a host, unit starts at 0, so a host that leaves it unchanged means inches.
    int unit = 1;  // millimetres when no host answers
    if (app.host) {
        unit = 0;
        app.host->StaticCommand(STATIC_CMD_GET_RULER_UNIT, &unit);
    }
    return unit;
}

int Origin(const AppState& app) {
    int origin = 0;
    // Without a host the origin stays 0, the top-left corner.
    if (app.host) app.host->StaticCommand(STATIC_CMD_GET_OBJECT_XY, &origin);
    return origin;
}

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

Rect SelectedRect(ViewCore& view) {
    float r[4] = {0, 0, 0, 0};
    // The command fills x, y, width and height in millimetres, the unit the ruler conversions
    // assume.
    view.Exec(CANVAS_CMD_GET_SELECTED_RECT, r);
    return {r[0], r[1], r[2], r[3]};
}

void Restore(CommandContext& ctx, IRibbonEdits& edits, const Rect& r) {
    ShowSelectionRect(edits, RulerUnit(ctx.app), Origin(ctx.app), r.x, r.y, r.w, r.h);
}

void SetBoth100(IRibbonEdits& edits) {
    for (int id : {ID_EDIT_SCALE_WIDTH, ID_EDIT_SCALE_HEIGHT})
        if (edits.HasEdit(id)) edits.SetEditText(id, "100");
}

}  // namespace

std::optional<double> ParseEditValue(const std::string& text) {
    const char* p = text.data();
    const char* end = p + text.size();
    double a = 0, b = 0;
    p = SkipBlanks(p, end);
    p = ReadNumber(p, end, a);
    if (!p) return std::nullopt;
    p = SkipBlanks(p, end);
    // A lone number, possibly surrounded by blanks, is the whole value.
    if (p == end) return a;
    const char op = *p++;
    // Exactly one operator is allowed: "10 * 2" gives 20, "5 - -3" gives 8, and "10*2*3" fails
    // because text remains.
    if (op != '+' && op != '-' && op != '*' && op != '/') return std::nullopt;
    p = SkipBlanks(p, end);
    p = ReadNumber(p, end, b);
    if (!p || SkipBlanks(p, end) != end) return std::nullopt;
    double v = 0;
    switch (op) {
        case '+':
            v = a + b;
            break;
        case '-':
            v = a - b;
            break;
        case '*':
            v = a * b;
            break;
        default:
            // Divisors no larger than 0.000001 in magnitude are refused, so "5/0" gives nullopt.
            if (std::fabs(b) <= 0.000001) return std::nullopt;
            v = a / b;
            break;
    }
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> ReadEditValue(const IRibbonEdits& edits, int id, int rulerUnit) {
    if (!edits.HasEdit(id)) return std::nullopt;
    auto v = ParseEditValue(edits.EditText(id));
    // Inches are converted to millimetres: "2" with unit 0 gives 50.8.
    if (v && rulerUnit == 0) *v *= 25.4;
    return v;
}

std::string FormatBoxValue(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    std::string s = buf;
    // A small negative value that rounds to zero is shown without its minus sign.
    if (s == "-0.00") s = "0.00";
    // ".00" is erased, so "12.00" becomes "12" while "3.50" stays.
    for (size_t at; (at = s.find(".00")) != std::string::npos;) s.erase(at, 3);
    return s;
}

void ShowSelectionRect(IRibbonEdits& edits, int rulerUnit, int origin, float x, float y, float width,
                       float height) {
    double v[4] = {x, y, width, height};
    const char* unit = "mm";
    if (rulerUnit == 0) {
        unit = "in";
        for (double& d : v) d /= 25.4;
    }
    double shownX = 0, shownY = 0;
    // Origins 0 to 8 run in reading order; origin 4 with x 10 and w 20 shows X 20. Any other
    // origin shows 0, 0.
    if (origin >= 0 && origin <= 8) {
        const int col = origin % 3, row = origin / 3;
        shownX = v[0] + v[2] * (col == 0 ? 0.0 : col == 1 ? 0.5 : 1.0);
        shownY = v[1] + v[3] * (row == 0 ? 0.0 : row == 1 ? 0.5 : 1.0);
    }
    const std::pair<int, double> boxes[] = {
        {ID_EDIT_POS_X, shownX}, {ID_EDIT_POS_Y, shownY}, {ID_EDIT_WIDTH, v[2]}, {ID_EDIT_HEIGHT, v[3]}};
    for (const auto& [id, value] : boxes) {
        if (!edits.HasEdit(id)) continue;
        edits.SetUnitText(id, unit);
        edits.SetEditText(id, FormatBoxValue(value));
    }
}

std::string CursorPosText(int rulerUnit, float x, float y) {
    double dx = x, dy = y;
    if (rulerUnit == 0) dx /= 25.4, dy /= 25.4;
    char buf[96];
    std::snprintf(buf, sizeof buf, "XY(%.2f, %.2f)", dx, dy);
    std::string s = buf;
    // Both coordinates are stripped: "XY(12.00, 3.50)" becomes "XY(12, 3.50)".
    for (size_t at; (at = s.find(".00")) != std::string::npos;) s.erase(at, 3);
    return s;
}

void RunOriginPalette(CommandContext& ctx, const CommandRow&, int) {
    IRibbonEdits* edits = ctx.shell.RibbonEdits();
    auto chosen = edits ? edits->PaletteSelection() : std::nullopt;
    // Choosing the origin that is already set does nothing.
    if (!chosen || *chosen == Origin(ctx.app)) return;
    int origin = *chosen;
    // The origin is stored even without a view; the boxes are refreshed only when a view exists.
    if (ctx.app.host) ctx.app.host->StaticCommand(STATIC_CMD_SET_OBJECT_XY, &origin);
    if (!ctx.view) return;
    edits->ShowOrigin(origin);
    ctx.shell.RefreshSelectionRect(ctx.view);
}

void RunPositionEdit(CommandContext& ctx, const CommandRow& row, int id) {
    IRibbonEdits* edits = ctx.shell.RibbonEdits();
    if (!edits || !ctx.view) return;
    const Rect r = SelectedRect(*ctx.view);
    auto value = ReadEditValue(*edits, id, RulerUnit(ctx.app));
    if (!value) return Restore(ctx, *edits, r);
    const int origin = Origin(ctx.app);
    float move[2] = {0, 0};
    if (origin >= 0 && origin <= 8) {
        // The origin's column or row: 0 the left or top edge, 1 the centre, 2 the other edge.
        const int cell = row.op == 0 ? origin % 3 : origin / 3;
        const double part = cell == 0 ? 0.0 : cell == 1 ? 0.5 : 1.0;
        // The move is the typed value minus the current anchor: with origin 4, x 10, w 20 and a
        // typed 50, the selection moves by 30. An origin outside 0 to 8 moves by zero.
        if (row.op == 0)
            move[0] = static_cast<float>(*value - (r.x + r.w * part));
        else
            move[1] = static_cast<float>(*value - (r.y + r.h * part));
    }
    ctx.view->Exec(CANVAS_CMD_MOVE_BY, move);
}

void RunSizeEdit(CommandContext& ctx, const CommandRow& row, int id) {
    IRibbonEdits* edits = ctx.shell.RibbonEdits();
    if (!edits || !ctx.view) return;
    const Rect r = SelectedRect(*ctx.view);
    auto value = ReadEditValue(*edits, id, RulerUnit(ctx.app));
    // A size of 0.01 or less is refused and the boxes are restored from the selection.
    if (!value || !(*value > 0.01)) return Restore(ctx, *edits, r);
    double size = *value;
    ctx.view->Exec(row.op, &size);
}

void RunScaleEdit(CommandContext& ctx, const CommandRow& row, int id) {
    IRibbonEdits* edits = ctx.shell.RibbonEdits();
    if (!edits || !ctx.view) return;
    auto s = edits->HasEdit(id) ? ParseEditValue(edits->EditText(id)) : std::nullopt;
    // Percentages up to 1000 are applied, except 100, which changes nothing; 150 on a width of 20
    // sets 30.
    if (s && *s > 0 && *s <= 1000 && std::fabs(*s - 100) > 0.000001) {
        const Rect r = SelectedRect(*ctx.view);
        double size = *s * (row.op == CANVAS_CMD_SET_WIDTH ? r.w : r.h) / 100;
        ctx.view->Exec(row.op, &size);
    }
    // Both scale boxes return to 100 after each edit, since the next scale is relative to the new
    // size.
    SetBoth100(*edits);
}

void RunAngleEdit(CommandContext& ctx, const CommandRow&, int) {
    // A missing box, a non-number or 0 turns nothing.
    IRibbonEdits* edits = ctx.shell.RibbonEdits();
    if (!edits || !ctx.view || !edits->HasEdit(ID_EDIT_ANGLE)) return;
    auto angle = ParseEditValue(edits->EditText(ID_EDIT_ANGLE));
    if (!angle) return;
    // The value is truncated toward zero, so "0.9" turns nothing and "-45.7" turns by -45.
    int degrees = static_cast<int>(*angle);
    if (degrees == 0) return;
    ctx.view->Exec(CANVAS_CMD_ROTATE, &degrees);
}

void RunDistribute(CommandContext& ctx, const CommandRow& row, int) {
    if (!ctx.view) return;
    IRibbonEdits* edits = ctx.shell.RibbonEdits();
    const bool horizontal = row.op == CANVAS_CMD_SAME_DIS_HORZ;
    double gap = 0;
    if (edits && edits->HasEdit(row.op2)) {
        // Text that cannot be parsed becomes a gap of 0, which is still remembered and applied.
        gap = ParseEditValue(edits->EditText(row.op2)).value_or(0.0);
        RememberDistributeGap(horizontal, gap);
    }
    ctx.view->Exec(row.op, &gap);
}

void InitGapEdits(IRibbonEdits& edits) {
    const std::pair<int, bool> gaps[] = {{ID_EDIT_GAP_HORZ, true}, {ID_EDIT_GAP_VERT, false}};
    for (const auto& [id, horizontal] : gaps) {
        if (!edits.HasEdit(id)) continue;
        char buf[64];
        // Unlike FormatBoxValue, ".00" is not stripped here, so a gap of 5 shows "5.00".
        std::snprintf(buf, sizeof buf, "%.2f", ReadDistributeGap(horizontal));
        std::string s = buf;
        if (s == "-0.00") s = "0.00";
        edits.SetEditText(id, s);
    }
}

}  // namespace shell
