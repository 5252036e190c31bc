#include "CommandRules.h"

namespace canvas {

const SCommandInfo kCommandTable[kCanvasCommandCount] = {
    {CANVAS_CMD_REDRAW, "CANVAS_CMD_REDRAW", EEnableRule::Always},
    {CANVAS_CMD_UNDO, "CANVAS_CMD_UNDO", EEnableRule::CanUndo},
    {CANVAS_CMD_REDO, "CANVAS_CMD_REDO", EEnableRule::CanRedo},
    {CANVAS_CMD_COPY, "CANVAS_CMD_COPY", EEnableRule::SelectedAny},
    {CANVAS_CMD_PASTE, "CANVAS_CMD_PASTE", EEnableRule::ClipboardFilled},
    {CANVAS_CMD_PASTE_ARRAY, "CANVAS_CMD_PASTE_ARRAY", EEnableRule::SelectedAny},
    {CANVAS_CMD_ROTATE_CLONE, "CANVAS_CMD_ROTATE_CLONE", EEnableRule::SelectedAny},
    {CANVAS_CMD_CLOSE_CURVES, "CANVAS_CMD_CLOSE_CURVES", EEnableRule::VectorAny},
    {CANVAS_CMD_GUIDE_LINE, "CANVAS_CMD_GUIDE_LINE", EEnableRule::VectorAny},
    {CANVAS_CMD_PARALLEL, "CANVAS_CMD_PARALLEL", EEnableRule::VectorAny},
    {CANVAS_CMD_PARALLEL_EX, "CANVAS_CMD_PARALLEL_EX", EEnableRule::OneVector},
    {CANVAS_CMD_LINK_CURVES, "CANVAS_CMD_LINK_CURVES", EEnableRule::VectorMany},
    {CANVAS_CMD_WELD, "CANVAS_CMD_WELD", EEnableRule::VectorMany},
    {CANVAS_CMD_CLIP, "CANVAS_CMD_CLIP", EEnableRule::OneVectorOfMany},
    {CANVAS_CMD_INTERSECT, "CANVAS_CMD_INTERSECT", EEnableRule::VectorMany},
    {CANVAS_CMD_BRIDGE, "CANVAS_CMD_BRIDGE", EEnableRule::OneVectorOfMany},
    {CANVAS_CMD_DELETE, "CANVAS_CMD_DELETE", EEnableRule::SelectedAny},
    {CANVAS_CMD_SELECT_ALL, "CANVAS_CMD_SELECT_ALL", EEnableRule::ShapesAny},
    {CANVAS_CMD_SELECT_INVERT, "CANVAS_CMD_SELECT_INVERT", EEnableRule::ShapesAny},
    {CANVAS_CMD_SELECT_UNCLOSED, "CANVAS_CMD_SELECT_UNCLOSED", EEnableRule::ShapesAny},
    {CANVAS_CMD_SELECT_OVERLAP, "CANVAS_CMD_SELECT_OVERLAP", EEnableRule::ShapesAny},
    {CANVAS_CMD_RESERVED_21, "CANVAS_CMD_RESERVED_21", EEnableRule::Never},
    {CANVAS_CMD_ALIGN_LEFT, "CANVAS_CMD_ALIGN_LEFT", EEnableRule::SelectedMany},
    {CANVAS_CMD_ALIGN_RIGHT, "CANVAS_CMD_ALIGN_RIGHT", EEnableRule::SelectedMany},
    {CANVAS_CMD_ALIGN_TOP, "CANVAS_CMD_ALIGN_TOP", EEnableRule::SelectedMany},
    {CANVAS_CMD_ALIGN_BOTTOM, "CANVAS_CMD_ALIGN_BOTTOM", EEnableRule::SelectedMany},
    {CANVAS_CMD_ALIGN_HORZ, "CANVAS_CMD_ALIGN_HORZ", EEnableRule::SelectedMany},
    {CANVAS_CMD_ALIGN_VERT, "CANVAS_CMD_ALIGN_VERT", EEnableRule::SelectedMany},
    {CANVAS_CMD_SAME_WIDTH, "CANVAS_CMD_SAME_WIDTH", EEnableRule::SelectedMany},
    {CANVAS_CMD_SAME_HEIGHT, "CANVAS_CMD_SAME_HEIGHT", EEnableRule::SelectedMany},
    {CANVAS_CMD_SAME_SIZE, "CANVAS_CMD_SAME_SIZE", EEnableRule::SelectedMany},
    {CANVAS_CMD_SAME_DIS_HORZ, "CANVAS_CMD_SAME_DIS_HORZ", EEnableRule::SelectedMany},
    {CANVAS_CMD_SAME_DIS_VERT, "CANVAS_CMD_SAME_DIS_VERT", EEnableRule::SelectedMany},
    {CANVAS_CMD_ROTATE, "CANVAS_CMD_ROTATE", EEnableRule::NotOnlyImages},
    {CANVAS_CMD_ROTATE_LEFT, "CANVAS_CMD_ROTATE_LEFT", EEnableRule::SelectedAny},
    {CANVAS_CMD_ROTATE_RIGHT, "CANVAS_CMD_ROTATE_RIGHT", EEnableRule::SelectedAny},
    {CANVAS_CMD_MIRROR_HORZ, "CANVAS_CMD_MIRROR_HORZ", EEnableRule::SelectedAny},
    {CANVAS_CMD_MIRROR_VERT, "CANVAS_CMD_MIRROR_VERT", EEnableRule::SelectedAny},
    {CANVAS_CMD_ZOOM_IN, "CANVAS_CMD_ZOOM_IN", EEnableRule::Always},
    {CANVAS_CMD_ZOOM_OUT, "CANVAS_CMD_ZOOM_OUT", EEnableRule::Always},
    {CANVAS_CMD_ZOOM_ACTUAL, "CANVAS_CMD_ZOOM_ACTUAL", EEnableRule::Always},
    {CANVAS_CMD_FIT_CANVAS_WIDTH, "CANVAS_CMD_FIT_CANVAS_WIDTH", EEnableRule::Always},
    {CANVAS_CMD_FIT_CANVAS_HEIGHT, "CANVAS_CMD_FIT_CANVAS_HEIGHT", EEnableRule::Always},
    {CANVAS_CMD_FIT_CANVAS, "CANVAS_CMD_FIT_CANVAS", EEnableRule::Always},
    {CANVAS_CMD_FIT_SHAPES_WIDTH, "CANVAS_CMD_FIT_SHAPES_WIDTH", EEnableRule::SelectedAny},
    {CANVAS_CMD_FIT_SHAPES_HEIGHT, "CANVAS_CMD_FIT_SHAPES_HEIGHT", EEnableRule::SelectedAny},
    {CANVAS_CMD_FIT_SHAPES, "CANVAS_CMD_FIT_SHAPES", EEnableRule::SelectedAny},
    {CANVAS_CMD_CENTER_VIEW, "CANVAS_CMD_CENTER_VIEW", EEnableRule::Always},
    {CANVAS_CMD_LOCK, "CANVAS_CMD_LOCK", EEnableRule::SelectedAny},
    {CANVAS_CMD_UNLOCK, "CANVAS_CMD_UNLOCK", EEnableRule::LockedAny},
    {CANVAS_CMD_MOVE_FIRST, "CANVAS_CMD_MOVE_FIRST", EEnableRule::FirstNotHead},
    {CANVAS_CMD_MOVE_PREV, "CANVAS_CMD_MOVE_PREV", EEnableRule::FirstNotHead},
    {CANVAS_CMD_MOVE_NEXT, "CANVAS_CMD_MOVE_NEXT", EEnableRule::FirstNotTail},
    {CANVAS_CMD_MOVE_LAST, "CANVAS_CMD_MOVE_LAST", EEnableRule::FirstNotTail},
    {CANVAS_CMD_REVERSE, "CANVAS_CMD_REVERSE", EEnableRule::VectorAny},
    {CANVAS_CMD_MOVETO_TOP_LEFT, "CANVAS_CMD_MOVETO_TOP_LEFT", EEnableRule::SelectedAny},
    {CANVAS_CMD_MOVETO_TOP_RIGHT, "CANVAS_CMD_MOVETO_TOP_RIGHT", EEnableRule::SelectedAny},
    {CANVAS_CMD_MOVETO_BOTTOM_LEFT, "CANVAS_CMD_MOVETO_BOTTOM_LEFT", EEnableRule::SelectedAny},
    {CANVAS_CMD_MOVETO_BOTTOM_RIGHT, "CANVAS_CMD_MOVETO_BOTTOM_RIGHT", EEnableRule::SelectedAny},
    {CANVAS_CMD_MOVETO_CENTER_HORZ, "CANVAS_CMD_MOVETO_CENTER_HORZ", EEnableRule::SelectedAny},
    {CANVAS_CMD_MOVETO_CENTER_VERT, "CANVAS_CMD_MOVETO_CENTER_VERT", EEnableRule::SelectedAny},
    {CANVAS_CMD_PRINT, "CANVAS_CMD_PRINT", EEnableRule::ShapesAutoOrder},
    {CANVAS_CMD_IMAGE_PROPERTY, "CANVAS_CMD_IMAGE_PROPERTY", EEnableRule::ImageAny},
    {CANVAS_CMD_TEXT_PROPERTY, "CANVAS_CMD_TEXT_PROPERTY", EEnableRule::OneText},
    {CANVAS_CMD_CANVAS_INFO, "CANVAS_CMD_CANVAS_INFO", EEnableRule::Never},
    {CANVAS_CMD_ACTIVATE, "CANVAS_CMD_ACTIVATE", EEnableRule::Never},
    {CANVAS_CMD_IMAGE_REVERSE, "CANVAS_CMD_IMAGE_REVERSE", EEnableRule::FirstIsImage},
    {CANVAS_CMD_IMAGE_DOTS, "CANVAS_CMD_IMAGE_DOTS", EEnableRule::FirstIsImage},
    {CANVAS_CMD_IMAGE_CROP, "CANVAS_CMD_IMAGE_CROP", EEnableRule::FirstIsImage},
    {CANVAS_CMD_IMAGE_EDIT, "CANVAS_CMD_IMAGE_EDIT", EEnableRule::FirstIsImage},
    {CANVAS_CMD_IMAGE_OUTLINE, "CANVAS_CMD_IMAGE_OUTLINE", EEnableRule::FirstIsImage},
    {CANVAS_CMD_MOVE_BY, "CANVAS_CMD_MOVE_BY", EEnableRule::SelectedAny},
    {CANVAS_CMD_SET_WIDTH, "CANVAS_CMD_SET_WIDTH", EEnableRule::SelectedAny},
    {CANVAS_CMD_SET_HEIGHT, "CANVAS_CMD_SET_HEIGHT", EEnableRule::SelectedAny},
    {CANVAS_CMD_RESERVED_74, "CANVAS_CMD_RESERVED_74", EEnableRule::Never},
    {CANVAS_CMD_RESERVED_75, "CANVAS_CMD_RESERVED_75", EEnableRule::ShapesAutoOrder},
    {CANVAS_CMD_SET_LANGUAGE, "CANVAS_CMD_SET_LANGUAGE", EEnableRule::Never},
    {CANVAS_CMD_SAVE, "CANVAS_CMD_SAVE", EEnableRule::ShapesAny},
    {CANVAS_CMD_SAVE_AS, "CANVAS_CMD_SAVE_AS", EEnableRule::Never},
    {CANVAS_CMD_OPEN, "CANVAS_CMD_OPEN", EEnableRule::Never},
    {CANVAS_CMD_IMPORT, "CANVAS_CMD_IMPORT", EEnableRule::Never},
    {CANVAS_CMD_ATTACH_DISTANCE, "CANVAS_CMD_ATTACH_DISTANCE", EEnableRule::Never},
    {CANVAS_CMD_OUTPUT_SIZE, "CANVAS_CMD_OUTPUT_SIZE", EEnableRule::SelectedAny},
    {CANVAS_CMD_SET_COLOR, "CANVAS_CMD_SET_COLOR", EEnableRule::SelectedAny},
    {CANVAS_CMD_SET_LAYER, "CANVAS_CMD_SET_LAYER", EEnableRule::SelectedAny},
    {CANVAS_CMD_PATH_ORDER, "CANVAS_CMD_PATH_ORDER", EEnableRule::ShapesAutoOrder},
    {CANVAS_CMD_SETTINGS, "CANVAS_CMD_SETTINGS", EEnableRule::Always},
    {CANVAS_CMD_SIMULATE, "CANVAS_CMD_SIMULATE", EEnableRule::ShapesAny},
    {CANVAS_CMD_EXPORT_PLT, "CANVAS_CMD_EXPORT_PLT", EEnableRule::ShapesAny},
    {CANVAS_CMD_EXPORT_DXF, "CANVAS_CMD_EXPORT_DXF", EEnableRule::ShapesAny},
    {CANVAS_CMD_EXPORT_TO_GALLERY, "CANVAS_CMD_EXPORT_TO_GALLERY", EEnableRule::ShapesAny},
    {CANVAS_CMD_TEXT_EFFECT, "CANVAS_CMD_TEXT_EFFECT", EEnableRule::OneText},
    {CANVAS_CMD_MAKE_BOX, "CANVAS_CMD_MAKE_BOX", EEnableRule::Always},
    {CANVAS_CMD_GROUP, "CANVAS_CMD_GROUP", EEnableRule::SelectedMany},
    {CANVAS_CMD_UNGROUP, "CANVAS_CMD_UNGROUP", EEnableRule::GroupAny},
    {CANVAS_CMD_GET_SELECTED_RECT, "CANVAS_CMD_GET_SELECTED_RECT", EEnableRule::Never},
    {CANVAS_CMD_GET_SELECTED_COUNT, "CANVAS_CMD_GET_SELECTED_COUNT", EEnableRule::Never},
    {CANVAS_CMD_GET_COUNT, "CANVAS_CMD_GET_COUNT", EEnableRule::Never},
    {CANVAS_CMD_GET_PATH, "CANVAS_CMD_GET_PATH", EEnableRule::Never},
    {CANVAS_CMD_GET_TOOL, "CANVAS_CMD_GET_TOOL", EEnableRule::Never},
    {CANVAS_CMD_GET_ZOOM, "CANVAS_CMD_GET_ZOOM", EEnableRule::Never},
    {CANVAS_CMD_GET_KEEP_RATIO, "CANVAS_CMD_GET_KEEP_RATIO", EEnableRule::Never},
    {CANVAS_CMD_GET_ATTACH_SHAPE, "CANVAS_CMD_GET_ATTACH_SHAPE", EEnableRule::Never},
    {CANVAS_CMD_GET_ATTACH_LINE, "CANVAS_CMD_GET_ATTACH_LINE", EEnableRule::Never},
    {CANVAS_CMD_GET_ATTACH_GRID, "CANVAS_CMD_GET_ATTACH_GRID", EEnableRule::Never},
    {CANVAS_CMD_GET_SHOW_PATH, "CANVAS_CMD_GET_SHOW_PATH", EEnableRule::Never},
    {CANVAS_CMD_GET_ORDER_MAN, "CANVAS_CMD_GET_ORDER_MAN", EEnableRule::Never},
    {CANVAS_CMD_GET_SHOW_GRID, "CANVAS_CMD_GET_SHOW_GRID", EEnableRule::Never},
    {CANVAS_CMD_SET_TOOL, "CANVAS_CMD_SET_TOOL", EEnableRule::Never},
    {CANVAS_CMD_SET_ZOOM, "CANVAS_CMD_SET_ZOOM", EEnableRule::Never},
    {CANVAS_CMD_SET_KEEP_RATIO, "CANVAS_CMD_SET_KEEP_RATIO", EEnableRule::Never},
    {CANVAS_CMD_SET_ATTACH_SHAPE, "CANVAS_CMD_SET_ATTACH_SHAPE", EEnableRule::Never},
    {CANVAS_CMD_SET_ATTACH_LINE, "CANVAS_CMD_SET_ATTACH_LINE", EEnableRule::Never},
    {CANVAS_CMD_SET_ATTACH_GRID, "CANVAS_CMD_SET_ATTACH_GRID", EEnableRule::Never},
    {CANVAS_CMD_SET_SHOW_PATH, "CANVAS_CMD_SET_SHOW_PATH", EEnableRule::Never},
    {CANVAS_CMD_SET_ORDER_MAN, "CANVAS_CMD_SET_ORDER_MAN", EEnableRule::Never},
    {CANVAS_CMD_SET_SHOW_GRID, "CANVAS_CMD_SET_SHOW_GRID", EEnableRule::Never},
    {CANVAS_CMD_SET_POLYGON_SIDES, "CANVAS_CMD_SET_POLYGON_SIDES", EEnableRule::Never},
    {CANVAS_CMD_SET_CORNER_RADIUS, "CANVAS_CMD_SET_CORNER_RADIUS", EEnableRule::Never},
    {CANVAS_CMD_ON_TIMER, "CANVAS_CMD_ON_TIMER", EEnableRule::Never},
    {CANVAS_CMD_INIT_AUTO_BACKUP, "CANVAS_CMD_INIT_AUTO_BACKUP", EEnableRule::Never},
    {CANVAS_CMD_GET_LAYERS_CHANGED, "CANVAS_CMD_GET_LAYERS_CHANGED", EEnableRule::Never},
};

bool EvaluateRule(EEnableRule rule, const SCommandState& s) {
    switch (rule) {
        case EEnableRule::Always:
            return true;
        case EEnableRule::Never:
            return false;
        case EEnableRule::CanUndo:
            return s.hasHistory && s.undoPosition > 0;
        case EEnableRule::CanRedo:
            return s.hasHistory && s.undoPosition < s.historyLength - 1;
        case EEnableRule::ClipboardFilled:
            return !s.clipboardEmpty;
        case EEnableRule::SelectedAny:
            return s.S > 0;
        case EEnableRule::SelectedMany:
            return s.S > 1;
        case EEnableRule::VectorAny:
            return s.V > 0;
        case EEnableRule::VectorMany:
            return s.V > 1;
        case EEnableRule::OneVector:
            return s.S == 1 && s.V == 1;
        case EEnableRule::OneVectorOfMany:
            return s.V == 1 && s.Vt > 1;
        case EEnableRule::ShapesAny:
            return s.N > 0;
        case EEnableRule::ShapesAutoOrder:
            return s.N > 0 && !s.manualOrder;
        case EEnableRule::NotOnlyImages:
            return s.I < s.S;
        case EEnableRule::LockedAny:
            return s.L > 0;
        case EEnableRule::FirstNotHead:
            return s.first > 0;
        case EEnableRule::FirstNotTail:
            return s.first >= 0 && s.first < s.N - 1;
        case EEnableRule::ImageAny:
            return s.I > 0;
        case EEnableRule::OneText:
            return s.S == 1 && s.T == 1;
        case EEnableRule::FirstIsImage:
            return s.firstIsImage;
        case EEnableRule::GroupAny:
            return s.G > 0;
    }
    return false;
}

BOOL IsCommandEnabledFor(int cmd, const SCommandState& state) {
    if (cmd < 0 || cmd > CANVAS_CMD_UNGROUP) return FALSE;
    return EvaluateRule(kCommandTable[cmd].rule, state) ? TRUE : FALSE;
}

}  // namespace canvas
