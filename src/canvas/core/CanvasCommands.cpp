// The per-document command dispatcher: one table from command id to handler, walked by id.
// Handlers marked CmdLater belong to work that is built in later steps (editing, image, import
// and export, job, view and dialog commands) and do nothing yet.
#include <cstring>

#include "Canvas.h"
#include "CanvasModule.h"
#include "CanvasSettings.h"
#include "Tool.h"
#include "outside/shape/Shape.h"
#include "platform/Utf8.h"

namespace canvas {

const CCanvas::SHandlerEntry CCanvas::kHandlers[kCanvasCommandCount] = {
    {CANVAS_CMD_REDRAW, &CCanvas::CmdRedraw},
    {CANVAS_CMD_UNDO, &CCanvas::CmdUndo},
    {CANVAS_CMD_REDO, &CCanvas::CmdRedo},
    {CANVAS_CMD_COPY, &CCanvas::CmdCopy},
    {CANVAS_CMD_PASTE, &CCanvas::CmdPaste},
    {CANVAS_CMD_PASTE_ARRAY, &CCanvas::CmdPasteArray},
    {CANVAS_CMD_ROTATE_CLONE, &CCanvas::CmdRotateClone},
    {CANVAS_CMD_CLOSE_CURVES, &CCanvas::CmdCloseCurves},
    {CANVAS_CMD_GUIDE_LINE, &CCanvas::CmdGuideLine},
    {CANVAS_CMD_PARALLEL, &CCanvas::CmdParallel},
    {CANVAS_CMD_PARALLEL_EX, &CCanvas::CmdParallel},
    {CANVAS_CMD_LINK_CURVES, &CCanvas::CmdLinkCurves},
    {CANVAS_CMD_WELD, &CCanvas::CmdWeld},
    {CANVAS_CMD_CLIP, &CCanvas::CmdClip},
    {CANVAS_CMD_INTERSECT, &CCanvas::CmdWeld},
    {CANVAS_CMD_BRIDGE, &CCanvas::CmdBridge},
    {CANVAS_CMD_DELETE, &CCanvas::CmdDelete},
    {CANVAS_CMD_SELECT_ALL, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_SELECT_INVERT, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_SELECT_UNCLOSED, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_SELECT_OVERLAP, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_RESERVED_21, &CCanvas::CmdNothing},
    {CANVAS_CMD_ALIGN_LEFT, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_RIGHT, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_TOP, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_BOTTOM, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_HORZ, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_VERT, &CCanvas::CmdAlign},
    {CANVAS_CMD_SAME_WIDTH, &CCanvas::CmdSameSize},
    {CANVAS_CMD_SAME_HEIGHT, &CCanvas::CmdSameSize},
    {CANVAS_CMD_SAME_SIZE, &CCanvas::CmdSameSize},
    {CANVAS_CMD_SAME_DIS_HORZ, &CCanvas::CmdSpacing},
    {CANVAS_CMD_SAME_DIS_VERT, &CCanvas::CmdSpacing},
    {CANVAS_CMD_ROTATE, &CCanvas::CmdTurn},
    {CANVAS_CMD_ROTATE_LEFT, &CCanvas::CmdTurn},
    {CANVAS_CMD_ROTATE_RIGHT, &CCanvas::CmdTurn},
    {CANVAS_CMD_MIRROR_HORZ, &CCanvas::CmdTurn},
    {CANVAS_CMD_MIRROR_VERT, &CCanvas::CmdTurn},
    {CANVAS_CMD_ZOOM_IN, &CCanvas::CmdView},
    {CANVAS_CMD_ZOOM_OUT, &CCanvas::CmdView},
    {CANVAS_CMD_ZOOM_ACTUAL, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_CANVAS_WIDTH, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_CANVAS_HEIGHT, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_CANVAS, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_SHAPES_WIDTH, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_SHAPES_HEIGHT, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_SHAPES, &CCanvas::CmdView},
    {CANVAS_CMD_CENTER_VIEW, &CCanvas::CmdView},
    {CANVAS_CMD_LOCK, &CCanvas::CmdLock},
    {CANVAS_CMD_UNLOCK, &CCanvas::CmdLock},
    {CANVAS_CMD_MOVE_FIRST, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_MOVE_PREV, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_MOVE_NEXT, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_MOVE_LAST, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_REVERSE, &CCanvas::CmdReverse},
    {CANVAS_CMD_MOVETO_TOP_LEFT, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_TOP_RIGHT, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_BOTTOM_LEFT, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_BOTTOM_RIGHT, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_CENTER_HORZ, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_CENTER_VERT, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_PRINT, &CCanvas::CmdPrint},
    {CANVAS_CMD_IMAGE_PROPERTY, &CCanvas::CmdImageProperty},
    {CANVAS_CMD_TEXT_PROPERTY, &CCanvas::CmdTextProperty},
    {CANVAS_CMD_CANVAS_INFO, &CCanvas::CmdCanvasInfo},
    {CANVAS_CMD_ACTIVATE, &CCanvas::CmdActivate},
    {CANVAS_CMD_IMAGE_REVERSE, &CCanvas::CmdImageReverse},
    {CANVAS_CMD_IMAGE_DOTS, &CCanvas::CmdImageDots},
    {CANVAS_CMD_IMAGE_CROP, &CCanvas::CmdImageCrop},
    {CANVAS_CMD_IMAGE_EDIT, &CCanvas::CmdImageEdit},
    {CANVAS_CMD_IMAGE_OUTLINE, &CCanvas::CmdImageOutline},
    {CANVAS_CMD_MOVE_BY, &CCanvas::CmdMoveBy},
    {CANVAS_CMD_SET_WIDTH, &CCanvas::CmdSetSize},
    {CANVAS_CMD_SET_HEIGHT, &CCanvas::CmdSetSize},
    {CANVAS_CMD_RESERVED_74, &CCanvas::CmdNothing},
    {CANVAS_CMD_RESERVED_75, &CCanvas::CmdNothing},
    {CANVAS_CMD_SET_LANGUAGE, &CCanvas::CmdNothing},
    {CANVAS_CMD_SAVE, &CCanvas::CmdSave},
    {CANVAS_CMD_SAVE_AS, &CCanvas::CmdSaveAs},
    {CANVAS_CMD_OPEN, &CCanvas::CmdOpen},
    {CANVAS_CMD_IMPORT, &CCanvas::CmdImport},
    {CANVAS_CMD_ATTACH_DISTANCE, &CCanvas::CmdAttachDistance},
    {CANVAS_CMD_OUTPUT_SIZE, &CCanvas::CmdOutputSize},
    {CANVAS_CMD_SET_COLOR, &CCanvas::CmdSetColor},
    {CANVAS_CMD_SET_LAYER, &CCanvas::CmdSetLayer},
    {CANVAS_CMD_PATH_ORDER, &CCanvas::CmdPathOrder},
    {CANVAS_CMD_SETTINGS, &CCanvas::CmdNothing},
    {CANVAS_CMD_SIMULATE, &CCanvas::CmdSimulate},
    {CANVAS_CMD_EXPORT_PLT, &CCanvas::CmdExport},
    {CANVAS_CMD_EXPORT_DXF, &CCanvas::CmdExport},
    {CANVAS_CMD_EXPORT_TO_GALLERY, &CCanvas::CmdExportToGallery},
    {CANVAS_CMD_TEXT_EFFECT, &CCanvas::CmdTextEffect},
    {CANVAS_CMD_MAKE_BOX, &CCanvas::CmdMakeBox},
    {CANVAS_CMD_GROUP, &CCanvas::CmdGroup},
    {CANVAS_CMD_UNGROUP, &CCanvas::CmdUngroup},
    {CANVAS_CMD_GET_SELECTED_RECT, &CCanvas::CmdGetSelectedRect},
    {CANVAS_CMD_GET_SELECTED_COUNT, &CCanvas::CmdGetSelectedCount},
    {CANVAS_CMD_GET_COUNT, &CCanvas::CmdGetCount},
    {CANVAS_CMD_GET_PATH, &CCanvas::CmdGetPath},
    {CANVAS_CMD_GET_TOOL, &CCanvas::CmdGetTool},
    {CANVAS_CMD_GET_ZOOM, &CCanvas::CmdGetZoom},
    {CANVAS_CMD_GET_KEEP_RATIO, &CCanvas::CmdGetInt},
    {CANVAS_CMD_GET_ATTACH_SHAPE, &CCanvas::CmdGetInt},
    {CANVAS_CMD_GET_ATTACH_LINE, &CCanvas::CmdGetInt},
    {CANVAS_CMD_GET_ATTACH_GRID, &CCanvas::CmdGetInt},
    {CANVAS_CMD_GET_SHOW_PATH, &CCanvas::CmdGetInt},
    {CANVAS_CMD_GET_ORDER_MAN, &CCanvas::CmdGetInt},
    {CANVAS_CMD_GET_SHOW_GRID, &CCanvas::CmdGetInt},
    {CANVAS_CMD_SET_TOOL, &CCanvas::CmdSetTool},
    {CANVAS_CMD_SET_ZOOM, &CCanvas::CmdView},
    {CANVAS_CMD_SET_KEEP_RATIO, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_ATTACH_SHAPE, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_ATTACH_LINE, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_ATTACH_GRID, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_SHOW_PATH, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_ORDER_MAN, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_SHOW_GRID, &CCanvas::CmdSetFlag},
    {CANVAS_CMD_SET_POLYGON_SIDES, &CCanvas::CmdSetPolygonSides},
    {CANVAS_CMD_SET_CORNER_RADIUS, &CCanvas::CmdSetCornerRadius},
    {CANVAS_CMD_ON_TIMER, &CCanvas::CmdOnTimer},
    {CANVAS_CMD_INIT_AUTO_BACKUP, &CCanvas::CmdInitAutoBackup},
    {CANVAS_CMD_GET_LAYERS_CHANGED, &CCanvas::CmdGetLayersChanged},
};

void CCanvas::ExecCommand(int cmd, void* data) {
    if (cmd < 0 || cmd >= kCanvasCommandCount) return;
    int outer = currentCmd_;
    currentCmd_ = cmd;
    // Through a local: GCC at -O1 with the sanitizers takes the table read for uninitialised.
    const Handler handler = kHandlers[cmd].handler;
    (this->*handler)(data);
    currentCmd_ = outer;
}

BOOL CCanvas::IsCommandEnabled(int cmd) {
    return IsCommandEnabledFor(cmd, GetCommandState());
}

void CCanvas::CmdSetColor(void* data) {
    if (data) SetSelectionColor(static_cast<COLORREF>(*static_cast<int*>(data)));
}

void CCanvas::CmdSetLayer(void* data) {
    if (data) SetSelectionLayer(*static_cast<int*>(data));
}

void CCanvas::CmdGetSelectedRect(void* data) {
    if (data) *static_cast<RectF*>(data) = GetSelectedRect();
}

void CCanvas::CmdGetSelectedCount(void* data) {
    if (data) *static_cast<int*>(data) = stats_.selected - stats_.selLocked;
}

void CCanvas::CmdGetCount(void* data) {
    if (data) *static_cast<int*>(data) = shapes_->GetCount();
}

// The caller's buffer holds 260 bytes; a longer path is cut on a character boundary.
void CCanvas::CmdGetPath(void* data) {
    if (!data) return;
    std::string cut = vl::Utf8CutBytes(path_, 259);
    std::memcpy(data, cut.c_str(), cut.size() + 1);
}

void CCanvas::CmdGetLayersChanged(void* data) {
    if (data) *static_cast<int*>(data) = layersChanged_ ? 1 : 0;
}

void CCanvas::CmdGetTool(void* data) {
    if (data) *static_cast<int*>(data) = tool_ ? tool_->GetToolType() : TOOL_TYPE_SELECT;
}

void CCanvas::CmdGetZoom(void* data) {
    if (data) *static_cast<int*>(data) = GetZoomPercent(viewState_);
}

void CCanvas::CmdGetInt(void* data) {
    if (!data) return;
    int* out = static_cast<int*>(data);
    const CanvasModule& m = Module();
    switch (currentCmd_) {
        case CANVAS_CMD_GET_KEEP_RATIO:
            *out = keepRatio;
            break;
        case CANVAS_CMD_GET_ATTACH_SHAPE:
            *out = attachShape;
            break;
        case CANVAS_CMD_GET_ATTACH_LINE:
            *out = attachLine;
            break;
        case CANVAS_CMD_GET_ATTACH_GRID:
            *out = attachGrid;
            break;
        case CANVAS_CMD_GET_SHOW_PATH:
            *out = m.showPath;
            break;
        case CANVAS_CMD_GET_ORDER_MAN:
            *out = m.orderMan;
            break;
        case CANVAS_CMD_GET_SHOW_GRID:
            *out = showGrid;
            break;
        default:
            break;
    }
}

// Ids 11 (the gallery's drag tool) and unknown ids give the selection tool: a document always
// has a tool to hand its mouse and key events to.
void CCanvas::CmdSetTool(void* data) {
    int id = data ? *static_cast<int*>(data) : TOOL_TYPE_SELECT;
    tool_.reset();
    CTool* tool = NewTool(id);
    SetTool(tool ? tool : NewTool(TOOL_TYPE_SELECT));
    UpdateCounts();
    Redraw();
}

void CCanvas::CmdSetFlag(void* data) {
    if (!data) return;
    int v = *static_cast<int*>(data);
    CanvasModule& m = Module();
    switch (currentCmd_) {
        case CANVAS_CMD_SET_KEEP_RATIO:
            keepRatio = v;
            WriteKeepRatio(v);
            if (shapes_->GetSelectedCount(0) > 0) Redraw();
            return;
        case CANVAS_CMD_SET_ATTACH_SHAPE:
            attachShape = v;
            WriteAttachShape(v);
            return;
        case CANVAS_CMD_SET_ATTACH_LINE:
            attachLine = v;
            WriteAttachLine(v);
            break;
        case CANVAS_CMD_SET_ATTACH_GRID:
            attachGrid = v;
            WriteAttachGrid(v);
            break;
        case CANVAS_CMD_SET_SHOW_PATH:
            m.showPath = v;
            WriteShowPath(v);
            break;
        case CANVAS_CMD_SET_ORDER_MAN:
            m.orderMan = v;
            WriteOrderMan(v);
            break;
        case CANVAS_CMD_SET_SHOW_GRID:
            showGrid = v;
            WriteShowGrid(v);
            break;
        default:
            return;
    }
    Redraw();
}

// The one-value dialog preset with the document's attach distance; OK sets and stores it.
void CCanvas::CmdAttachDistance(void*) {
    double mm = attachDistance;
    if (CanvasUi().AskOneValue(this, ONE_PARAM_ATTACH_LINE_DIST, mm)) SetAttachDistance(mm);
}

void CCanvas::SetAttachDistance(double mm) {
    attachDistance = mm;
    WriteAttachDist(mm);
}

void CCanvas::CmdSetPolygonSides(void* data) {
    if (data) Module().polygonSides = *static_cast<int*>(data);
}

void CCanvas::CmdSetCornerRadius(void* data) {
    if (data) std::memcpy(&Module().cornerRadius, data, sizeof(double));
}

}  // namespace canvas
