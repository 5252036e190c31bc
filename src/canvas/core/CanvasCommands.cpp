// The per-document commands as one table: a row per command id with its name, enable rule,
// handler and, for the option queries and switches, the option it reads or changes. One
// dispatcher walks it by id.
#include <cstring>

#include "Canvas.h"
#include "CanvasModule.h"
#include "CanvasSettings.h"
#include "Tool.h"
#include "ToolFactory.h"
#include "outside/shape/Shape.h"
#include "platform/Utf8.h"

namespace canvas {

// An option of the document or of all documents that a GET command reads and its SET command
// changes and stores in the settings; both rows point to the same one.
struct SCommandSetting {
    // Repaint rule read by CmdSetSetting after a change. Never skips the redraw, Always redraws,
    // and WhenSelected redraws only while at least one shape is selected (GetSelectedCount(0) >
    // 0).
    enum class ERepaint { Never, Always, WhenSelected };
    // Pointer to a member of SDocumentSettings. When it is non-null, Get and Set use it and ignore
    // the shared pointer, so the option belongs to this document alone.
    int SDocumentSettings::*own;   // the document's option, or null
    int SSharedSettings::*shared;  // else the shared option
    // Called by CmdSetSetting with the same value right after Set, so the option is also written
    // to the stored settings. It receives only the value, never the document.
    void (*store)(int value);
    ERepaint repaint;  // after a change

    // Reads from the document's settings snapshot: the document part when own is set, otherwise
    // the shared part.
    int Get(const CCanvas& doc) const {
        return own ? doc.Settings().document.*own : doc.Settings().shared.*shared;
    }
    // A document option is written straight into this document's settings. A shared option goes
    // through Module().ChangeSettings, so it changes for every document. The lambda captures the
    // member pointer by value as field because it is called with only the SSharedSettings.
    void Set(CCanvas& doc, int value) const {
        if (own)
            doc.DocumentSettings().*own = value;
        else
            Module().ChangeSettings([field = shared, value](SSharedSettings& s) { s.*field = value; });
    }
};

namespace {

using ERepaint = SCommandSetting::ERepaint;

// Each constant pairs one option with its store function and repaint rule. The GET row and the SET
// row of an option point to the same constant, so reading and writing always touch the same field.
// Keep-ratio redraws only when something is selected, because its effect shows on the selection.
constexpr SCommandSetting kKeepRatio{&SDocumentSettings::keepRatio, nullptr, &WriteKeepRatio,
                                     ERepaint::WhenSelected};
constexpr SCommandSetting kAttachShape{&SDocumentSettings::attachShape, nullptr, &WriteAttachShape,
                                       ERepaint::Never};
constexpr SCommandSetting kAttachLine{&SDocumentSettings::attachLine, nullptr, &WriteAttachLine,
                                      ERepaint::Always};
constexpr SCommandSetting kAttachGrid{&SDocumentSettings::attachGrid, nullptr, &WriteAttachGrid,
                                      ERepaint::Always};
// Show-path and manual-order have own set to null, so Set routes them through the module and a
// change reaches all documents.
constexpr SCommandSetting kShowPath{nullptr, &SSharedSettings::showPath, &WriteShowPath, ERepaint::Always};
constexpr SCommandSetting kOrderMan{nullptr, &SSharedSettings::orderMan, &WriteOrderMan, ERepaint::Always};
constexpr SCommandSetting kShowGrid{&SDocumentSettings::showGrid, nullptr, &WriteShowGrid, ERepaint::Always};

}  // namespace

// Indexed directly by command id; the static_assert below holds row i to id i. Rows without a
// fifth initialiser leave setting null; only the GET_/SET_ option rows fill it. Several ids share
// one handler (CmdAlign, CmdView, CmdTurn, and CmdWeld for both WELD and INTERSECT), and the
// handler reads currentCmd_ to know which row it serves. The rule only feeds IsCommandEnabled:
// ExecCommand does not check it, so Never rows still run when executed.
constexpr CCanvas::SCommandRow CCanvas::kCommandTable[kCanvasCommandCount] = {
    {CANVAS_CMD_REDRAW, "CANVAS_CMD_REDRAW", EEnableRule::Always, &CCanvas::CmdRedraw},
    {CANVAS_CMD_UNDO, "CANVAS_CMD_UNDO", EEnableRule::CanUndo, &CCanvas::CmdUndo},
    {CANVAS_CMD_REDO, "CANVAS_CMD_REDO", EEnableRule::CanRedo, &CCanvas::CmdRedo},
    {CANVAS_CMD_COPY, "CANVAS_CMD_COPY", EEnableRule::SelectedAny, &CCanvas::CmdCopy},
    {CANVAS_CMD_PASTE, "CANVAS_CMD_PASTE", EEnableRule::ClipboardFilled, &CCanvas::CmdPaste},
    {CANVAS_CMD_PASTE_ARRAY, "CANVAS_CMD_PASTE_ARRAY", EEnableRule::SelectedAny, &CCanvas::CmdPasteArray},
    {CANVAS_CMD_ROTATE_CLONE, "CANVAS_CMD_ROTATE_CLONE", EEnableRule::SelectedAny, &CCanvas::CmdRotateClone},
    {CANVAS_CMD_CLOSE_CURVES, "CANVAS_CMD_CLOSE_CURVES", EEnableRule::VectorAny, &CCanvas::CmdCloseCurves},
    {CANVAS_CMD_GUIDE_LINE, "CANVAS_CMD_GUIDE_LINE", EEnableRule::VectorAny, &CCanvas::CmdGuideLine},
    {CANVAS_CMD_PARALLEL, "CANVAS_CMD_PARALLEL", EEnableRule::VectorAny, &CCanvas::CmdParallel},
    {CANVAS_CMD_PARALLEL_EX, "CANVAS_CMD_PARALLEL_EX", EEnableRule::OneVector, &CCanvas::CmdParallel},
    {CANVAS_CMD_LINK_CURVES, "CANVAS_CMD_LINK_CURVES", EEnableRule::VectorMany, &CCanvas::CmdLinkCurves},
    {CANVAS_CMD_WELD, "CANVAS_CMD_WELD", EEnableRule::VectorMany, &CCanvas::CmdWeld},
    {CANVAS_CMD_CLIP, "CANVAS_CMD_CLIP", EEnableRule::OneVectorOfMany, &CCanvas::CmdClip},
    {CANVAS_CMD_INTERSECT, "CANVAS_CMD_INTERSECT", EEnableRule::VectorMany, &CCanvas::CmdWeld},
    {CANVAS_CMD_BRIDGE, "CANVAS_CMD_BRIDGE", EEnableRule::OneVectorOfMany, &CCanvas::CmdBridge},
    {CANVAS_CMD_DELETE, "CANVAS_CMD_DELETE", EEnableRule::SelectedAny, &CCanvas::CmdDelete},
    {CANVAS_CMD_SELECT_ALL, "CANVAS_CMD_SELECT_ALL", EEnableRule::ShapesAny, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_SELECT_INVERT, "CANVAS_CMD_SELECT_INVERT", EEnableRule::ShapesAny, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_SELECT_UNCLOSED, "CANVAS_CMD_SELECT_UNCLOSED", EEnableRule::ShapesAny,
     &CCanvas::CmdSelectRule},
    {CANVAS_CMD_SELECT_OVERLAP, "CANVAS_CMD_SELECT_OVERLAP", EEnableRule::ShapesAny, &CCanvas::CmdSelectRule},
    {CANVAS_CMD_RESERVED_21, "CANVAS_CMD_RESERVED_21", EEnableRule::Never, &CCanvas::CmdNothing},
    {CANVAS_CMD_ALIGN_LEFT, "CANVAS_CMD_ALIGN_LEFT", EEnableRule::SelectedMany, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_RIGHT, "CANVAS_CMD_ALIGN_RIGHT", EEnableRule::SelectedMany, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_TOP, "CANVAS_CMD_ALIGN_TOP", EEnableRule::SelectedMany, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_BOTTOM, "CANVAS_CMD_ALIGN_BOTTOM", EEnableRule::SelectedMany, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_HORZ, "CANVAS_CMD_ALIGN_HORZ", EEnableRule::SelectedMany, &CCanvas::CmdAlign},
    {CANVAS_CMD_ALIGN_VERT, "CANVAS_CMD_ALIGN_VERT", EEnableRule::SelectedMany, &CCanvas::CmdAlign},
    {CANVAS_CMD_SAME_WIDTH, "CANVAS_CMD_SAME_WIDTH", EEnableRule::SelectedMany, &CCanvas::CmdSameSize},
    {CANVAS_CMD_SAME_HEIGHT, "CANVAS_CMD_SAME_HEIGHT", EEnableRule::SelectedMany, &CCanvas::CmdSameSize},
    {CANVAS_CMD_SAME_SIZE, "CANVAS_CMD_SAME_SIZE", EEnableRule::SelectedMany, &CCanvas::CmdSameSize},
    {CANVAS_CMD_SAME_DIS_HORZ, "CANVAS_CMD_SAME_DIS_HORZ", EEnableRule::SelectedMany, &CCanvas::CmdSpacing},
    {CANVAS_CMD_SAME_DIS_VERT, "CANVAS_CMD_SAME_DIS_VERT", EEnableRule::SelectedMany, &CCanvas::CmdSpacing},
    {CANVAS_CMD_ROTATE, "CANVAS_CMD_ROTATE", EEnableRule::NotOnlyImages, &CCanvas::CmdTurn},
    {CANVAS_CMD_ROTATE_LEFT, "CANVAS_CMD_ROTATE_LEFT", EEnableRule::SelectedAny, &CCanvas::CmdTurn},
    {CANVAS_CMD_ROTATE_RIGHT, "CANVAS_CMD_ROTATE_RIGHT", EEnableRule::SelectedAny, &CCanvas::CmdTurn},
    {CANVAS_CMD_MIRROR_HORZ, "CANVAS_CMD_MIRROR_HORZ", EEnableRule::SelectedAny, &CCanvas::CmdTurn},
    {CANVAS_CMD_MIRROR_VERT, "CANVAS_CMD_MIRROR_VERT", EEnableRule::SelectedAny, &CCanvas::CmdTurn},
    {CANVAS_CMD_ZOOM_IN, "CANVAS_CMD_ZOOM_IN", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_ZOOM_OUT, "CANVAS_CMD_ZOOM_OUT", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_ZOOM_ACTUAL, "CANVAS_CMD_ZOOM_ACTUAL", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_CANVAS_WIDTH, "CANVAS_CMD_FIT_CANVAS_WIDTH", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_CANVAS_HEIGHT, "CANVAS_CMD_FIT_CANVAS_HEIGHT", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_CANVAS, "CANVAS_CMD_FIT_CANVAS", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_SHAPES_WIDTH, "CANVAS_CMD_FIT_SHAPES_WIDTH", EEnableRule::SelectedAny, &CCanvas::CmdView},
    {CANVAS_CMD_FIT_SHAPES_HEIGHT, "CANVAS_CMD_FIT_SHAPES_HEIGHT", EEnableRule::SelectedAny,
     &CCanvas::CmdView},
    {CANVAS_CMD_FIT_SHAPES, "CANVAS_CMD_FIT_SHAPES", EEnableRule::SelectedAny, &CCanvas::CmdView},
    {CANVAS_CMD_CENTER_VIEW, "CANVAS_CMD_CENTER_VIEW", EEnableRule::Always, &CCanvas::CmdView},
    {CANVAS_CMD_LOCK, "CANVAS_CMD_LOCK", EEnableRule::SelectedAny, &CCanvas::CmdLock},
    {CANVAS_CMD_UNLOCK, "CANVAS_CMD_UNLOCK", EEnableRule::LockedAny, &CCanvas::CmdLock},
    {CANVAS_CMD_MOVE_FIRST, "CANVAS_CMD_MOVE_FIRST", EEnableRule::FirstNotHead, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_MOVE_PREV, "CANVAS_CMD_MOVE_PREV", EEnableRule::FirstNotHead, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_MOVE_NEXT, "CANVAS_CMD_MOVE_NEXT", EEnableRule::FirstNotTail, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_MOVE_LAST, "CANVAS_CMD_MOVE_LAST", EEnableRule::FirstNotTail, &CCanvas::CmdMoveInList},
    {CANVAS_CMD_REVERSE, "CANVAS_CMD_REVERSE", EEnableRule::VectorAny, &CCanvas::CmdReverse},
    {CANVAS_CMD_MOVETO_TOP_LEFT, "CANVAS_CMD_MOVETO_TOP_LEFT", EEnableRule::SelectedAny, &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_TOP_RIGHT, "CANVAS_CMD_MOVETO_TOP_RIGHT", EEnableRule::SelectedAny,
     &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_BOTTOM_LEFT, "CANVAS_CMD_MOVETO_BOTTOM_LEFT", EEnableRule::SelectedAny,
     &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_BOTTOM_RIGHT, "CANVAS_CMD_MOVETO_BOTTOM_RIGHT", EEnableRule::SelectedAny,
     &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_CENTER_HORZ, "CANVAS_CMD_MOVETO_CENTER_HORZ", EEnableRule::SelectedAny,
     &CCanvas::CmdMoveTo},
    {CANVAS_CMD_MOVETO_CENTER_VERT, "CANVAS_CMD_MOVETO_CENTER_VERT", EEnableRule::SelectedAny,
     &CCanvas::CmdMoveTo},
    {CANVAS_CMD_PRINT, "CANVAS_CMD_PRINT", EEnableRule::ShapesAutoOrder, &CCanvas::CmdPrint},
    {CANVAS_CMD_IMAGE_PROPERTY, "CANVAS_CMD_IMAGE_PROPERTY", EEnableRule::ImageAny,
     &CCanvas::CmdImageProperty},
    {CANVAS_CMD_TEXT_PROPERTY, "CANVAS_CMD_TEXT_PROPERTY", EEnableRule::OneText, &CCanvas::CmdTextProperty},
    {CANVAS_CMD_CANVAS_INFO, "CANVAS_CMD_CANVAS_INFO", EEnableRule::Never, &CCanvas::CmdCanvasInfo},
    {CANVAS_CMD_ACTIVATE, "CANVAS_CMD_ACTIVATE", EEnableRule::Never, &CCanvas::CmdActivate},
    {CANVAS_CMD_IMAGE_REVERSE, "CANVAS_CMD_IMAGE_REVERSE", EEnableRule::FirstIsImage,
     &CCanvas::CmdImageReverse},
    {CANVAS_CMD_IMAGE_DOTS, "CANVAS_CMD_IMAGE_DOTS", EEnableRule::FirstIsImage, &CCanvas::CmdImageDots},
    {CANVAS_CMD_IMAGE_CROP, "CANVAS_CMD_IMAGE_CROP", EEnableRule::FirstIsImage, &CCanvas::CmdImageCrop},
    {CANVAS_CMD_IMAGE_EDIT, "CANVAS_CMD_IMAGE_EDIT", EEnableRule::FirstIsImage, &CCanvas::CmdImageEdit},
    {CANVAS_CMD_IMAGE_OUTLINE, "CANVAS_CMD_IMAGE_OUTLINE", EEnableRule::FirstIsImage,
     &CCanvas::CmdImageOutline},
    {CANVAS_CMD_MOVE_BY, "CANVAS_CMD_MOVE_BY", EEnableRule::SelectedAny, &CCanvas::CmdMoveBy},
    {CANVAS_CMD_SET_WIDTH, "CANVAS_CMD_SET_WIDTH", EEnableRule::SelectedAny, &CCanvas::CmdSetSize},
    {CANVAS_CMD_SET_HEIGHT, "CANVAS_CMD_SET_HEIGHT", EEnableRule::SelectedAny, &CCanvas::CmdSetSize},
    {CANVAS_CMD_RESERVED_74, "CANVAS_CMD_RESERVED_74", EEnableRule::Never, &CCanvas::CmdNothing},
    {CANVAS_CMD_RESERVED_75, "CANVAS_CMD_RESERVED_75", EEnableRule::ShapesAutoOrder, &CCanvas::CmdNothing},
    {CANVAS_CMD_SET_LANGUAGE, "CANVAS_CMD_SET_LANGUAGE", EEnableRule::Never, &CCanvas::CmdNothing},
    {CANVAS_CMD_SAVE, "CANVAS_CMD_SAVE", EEnableRule::ShapesAny, &CCanvas::CmdSave},
    {CANVAS_CMD_SAVE_AS, "CANVAS_CMD_SAVE_AS", EEnableRule::Never, &CCanvas::CmdSaveAs},
    {CANVAS_CMD_OPEN, "CANVAS_CMD_OPEN", EEnableRule::Never, &CCanvas::CmdOpen},
    {CANVAS_CMD_IMPORT, "CANVAS_CMD_IMPORT", EEnableRule::Never, &CCanvas::CmdImport},
    {CANVAS_CMD_ATTACH_DISTANCE, "CANVAS_CMD_ATTACH_DISTANCE", EEnableRule::Never,
     &CCanvas::CmdAttachDistance},
    {CANVAS_CMD_OUTPUT_SIZE, "CANVAS_CMD_OUTPUT_SIZE", EEnableRule::SelectedAny, &CCanvas::CmdOutputSize},
    {CANVAS_CMD_SET_COLOR, "CANVAS_CMD_SET_COLOR", EEnableRule::SelectedAny, &CCanvas::CmdSetColor},
    {CANVAS_CMD_SET_LAYER, "CANVAS_CMD_SET_LAYER", EEnableRule::SelectedAny, &CCanvas::CmdSetLayer},
    {CANVAS_CMD_PATH_ORDER, "CANVAS_CMD_PATH_ORDER", EEnableRule::ShapesAutoOrder, &CCanvas::CmdPathOrder},
    {CANVAS_CMD_SETTINGS, "CANVAS_CMD_SETTINGS", EEnableRule::Always, &CCanvas::CmdNothing},
    {CANVAS_CMD_SIMULATE, "CANVAS_CMD_SIMULATE", EEnableRule::ShapesAny, &CCanvas::CmdSimulate},
    {CANVAS_CMD_EXPORT_PLT, "CANVAS_CMD_EXPORT_PLT", EEnableRule::ShapesAny, &CCanvas::CmdExport},
    {CANVAS_CMD_EXPORT_DXF, "CANVAS_CMD_EXPORT_DXF", EEnableRule::ShapesAny, &CCanvas::CmdExport},
    {CANVAS_CMD_EXPORT_TO_GALLERY, "CANVAS_CMD_EXPORT_TO_GALLERY", EEnableRule::ShapesAny,
     &CCanvas::CmdExportToGallery},
    {CANVAS_CMD_TEXT_EFFECT, "CANVAS_CMD_TEXT_EFFECT", EEnableRule::OneText, &CCanvas::CmdTextEffect},
    {CANVAS_CMD_MAKE_BOX, "CANVAS_CMD_MAKE_BOX", EEnableRule::Always, &CCanvas::CmdMakeBox},
    {CANVAS_CMD_GROUP, "CANVAS_CMD_GROUP", EEnableRule::SelectedMany, &CCanvas::CmdGroup},
    {CANVAS_CMD_UNGROUP, "CANVAS_CMD_UNGROUP", EEnableRule::GroupAny, &CCanvas::CmdUngroup},
    {CANVAS_CMD_GET_SELECTED_RECT, "CANVAS_CMD_GET_SELECTED_RECT", EEnableRule::Never,
     &CCanvas::CmdGetSelectedRect},
    {CANVAS_CMD_GET_SELECTED_COUNT, "CANVAS_CMD_GET_SELECTED_COUNT", EEnableRule::Never,
     &CCanvas::CmdGetSelectedCount},
    {CANVAS_CMD_GET_COUNT, "CANVAS_CMD_GET_COUNT", EEnableRule::Never, &CCanvas::CmdGetCount},
    {CANVAS_CMD_GET_PATH, "CANVAS_CMD_GET_PATH", EEnableRule::Never, &CCanvas::CmdGetPath},
    {CANVAS_CMD_GET_TOOL, "CANVAS_CMD_GET_TOOL", EEnableRule::Never, &CCanvas::CmdGetTool},
    {CANVAS_CMD_GET_ZOOM, "CANVAS_CMD_GET_ZOOM", EEnableRule::Never, &CCanvas::CmdGetZoom},
    {CANVAS_CMD_GET_KEEP_RATIO, "CANVAS_CMD_GET_KEEP_RATIO", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kKeepRatio},
    {CANVAS_CMD_GET_ATTACH_SHAPE, "CANVAS_CMD_GET_ATTACH_SHAPE", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kAttachShape},
    {CANVAS_CMD_GET_ATTACH_LINE, "CANVAS_CMD_GET_ATTACH_LINE", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kAttachLine},
    {CANVAS_CMD_GET_ATTACH_GRID, "CANVAS_CMD_GET_ATTACH_GRID", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kAttachGrid},
    {CANVAS_CMD_GET_SHOW_PATH, "CANVAS_CMD_GET_SHOW_PATH", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kShowPath},
    {CANVAS_CMD_GET_ORDER_MAN, "CANVAS_CMD_GET_ORDER_MAN", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kOrderMan},
    {CANVAS_CMD_GET_SHOW_GRID, "CANVAS_CMD_GET_SHOW_GRID", EEnableRule::Never, &CCanvas::CmdGetSetting,
     &kShowGrid},
    {CANVAS_CMD_SET_TOOL, "CANVAS_CMD_SET_TOOL", EEnableRule::Never, &CCanvas::CmdSetTool},
    {CANVAS_CMD_SET_ZOOM, "CANVAS_CMD_SET_ZOOM", EEnableRule::Never, &CCanvas::CmdView},
    {CANVAS_CMD_SET_KEEP_RATIO, "CANVAS_CMD_SET_KEEP_RATIO", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kKeepRatio},
    {CANVAS_CMD_SET_ATTACH_SHAPE, "CANVAS_CMD_SET_ATTACH_SHAPE", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kAttachShape},
    {CANVAS_CMD_SET_ATTACH_LINE, "CANVAS_CMD_SET_ATTACH_LINE", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kAttachLine},
    {CANVAS_CMD_SET_ATTACH_GRID, "CANVAS_CMD_SET_ATTACH_GRID", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kAttachGrid},
    {CANVAS_CMD_SET_SHOW_PATH, "CANVAS_CMD_SET_SHOW_PATH", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kShowPath},
    {CANVAS_CMD_SET_ORDER_MAN, "CANVAS_CMD_SET_ORDER_MAN", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kOrderMan},
    {CANVAS_CMD_SET_SHOW_GRID, "CANVAS_CMD_SET_SHOW_GRID", EEnableRule::Never, &CCanvas::CmdSetSetting,
     &kShowGrid},
    {CANVAS_CMD_SET_POLYGON_SIDES, "CANVAS_CMD_SET_POLYGON_SIDES", EEnableRule::Never,
     &CCanvas::CmdSetPolygonSides},
    {CANVAS_CMD_SET_CORNER_RADIUS, "CANVAS_CMD_SET_CORNER_RADIUS", EEnableRule::Never,
     &CCanvas::CmdSetCornerRadius},
    {CANVAS_CMD_ON_TIMER, "CANVAS_CMD_ON_TIMER", EEnableRule::Never, &CCanvas::CmdOnTimer},
    {CANVAS_CMD_INIT_AUTO_BACKUP, "CANVAS_CMD_INIT_AUTO_BACKUP", EEnableRule::Never,
     &CCanvas::CmdInitAutoBackup},
    {CANVAS_CMD_GET_LAYERS_CHANGED, "CANVAS_CMD_GET_LAYERS_CHANGED", EEnableRule::Never,
     &CCanvas::CmdGetLayersChanged},
    {CANVAS_CMD_RESTORE, "CANVAS_CMD_RESTORE", EEnableRule::Never, &CCanvas::CmdRestore},
};

namespace {

// Evaluated at compile time. It fails when a row's id differs from its index or its name is null,
// for example when row 5 holds id 6 after a row is missed or added out of order, so the build
// breaks instead of the dispatcher calling the wrong handler.
constexpr bool RowsInIdOrder() {
    for (int id = 0; id < kCanvasCommandCount; ++id)
        if (CCanvas::kCommandTable[id].id != id || !CCanvas::kCommandTable[id].name) return false;
    return true;
}
static_assert(RowsInIdOrder(), "one row per command id, in id order");

}  // namespace

// Ids outside 0..kCanvasCommandCount-1 are dropped silently, and the enable rule is not consulted
// here.
void CCanvas::ExecCommand(int cmd, void* data) {
    if (cmd < 0 || cmd >= kCanvasCommandCount) return;
    // The running id is saved and restored, so a handler that executes another command gets its
    // own id back in currentCmd_ when the inner call returns; shared handlers and CmdGetSetting
    // depend on that.
    int outer = currentCmd_;
    currentCmd_ = cmd;
    // Through a local: GCC at -O1 with the sanitizers takes the table read for uninitialised.
    const Handler handler = kCommandTable[cmd].handler;
    (this->*handler)(data);
    currentCmd_ = outer;
}

// Builds a fresh state from the current statistics, history and clipboard on every call, then
// applies the row's rule to it.
BOOL CCanvas::IsCommandEnabled(int cmd) {
    return IsCommandEnabledFor(cmd, GetCommandState());
}

// Takes the state as a parameter, so a rule can be checked against any snapshot, not only the live
// document. An out-of-range id gives FALSE.
BOOL IsCommandEnabledFor(int cmd, const SCommandState& state) {
    if (cmd < 0 || cmd >= kCanvasCommandCount) return FALSE;
    return EvaluateRule(CCanvas::kCommandTable[cmd].rule, state) ? TRUE : FALSE;
}

// data points to an int holding the COLORREF bits; null data does nothing. SetSelectionColor
// leaves images unchanged.
void CCanvas::CmdSetColor(void* data) {
    if (data) SetSelectionColor(static_cast<COLORREF>(*static_cast<int*>(data)));
}

void CCanvas::CmdSetLayer(void* data) {
    if (data) SetSelectionLayer(*static_cast<int*>(data));
}

void CCanvas::CmdGetSelectedRect(void* data) {
    if (data) *static_cast<RectF*>(data) = GetSelectedRect();
}

// Selected shapes that are locked are left out. For example, 5 selected with 2 locked writes 3,
// the same figure GetCommandState gives as S.
void CCanvas::CmdGetSelectedCount(void* data) {
    const SCanvasStats& stats = document_->GetStats();
    if (data) *static_cast<int*>(data) = stats.selected - stats.selLocked;
}

void CCanvas::CmdGetCount(void* data) {
    if (data) *static_cast<int*>(data) = document_->GetShapes()->GetCount();
}

// The caller's buffer holds 260 bytes; a longer path is cut on a character boundary.
void CCanvas::CmdGetPath(void* data) {
    if (!data) return;
    // 259 bytes leave room for the terminating NUL, which the memcpy copies as the final byte
    // (size + 1).
    std::string cut = vl::Utf8CutBytes(document_->GetPath(), 259);
    std::memcpy(data, cut.c_str(), cut.size() + 1);
}

void CCanvas::CmdGetLayersChanged(void* data) {
    // The flag is written as an int, 1 or 0, because every query passes an int.
    if (data) *static_cast<int*>(data) = document_->LayersChangedSinceSave() ? 1 : 0;
}

void CCanvas::CmdGetTool(void* data) {
    // With no tool installed the select tool's type is reported, matching what CmdSetTool installs
    // by default.
    if (data) *static_cast<int*>(data) = tool_ ? tool_->GetToolType() : TOOL_TYPE_SELECT;
}

void CCanvas::CmdGetZoom(void* data) {
    if (data) *static_cast<int*>(data) = GetZoomPercent(viewport_.State());
}

void CCanvas::CmdGetSetting(void* data) {
    // The option comes from the row of the command now running, so this works only through
    // ExecCommand, which sets currentCmd_. A row without a setting writes nothing.
    const SCommandSetting* setting = kCommandTable[currentCmd_].setting;
    if (data && setting) *static_cast<int*>(data) = setting->Get(*this);
}

// Ids 11 (the gallery's drag tool) and unknown ids give the selection tool: a document always
// has a tool to hand its mouse and key events to.
void CCanvas::CmdSetTool(void* data) {
    // Null data asks for the selection tool.
    int id = data ? *static_cast<int*>(data) : TOOL_TYPE_SELECT;
    // The old tool is released before NewTool runs, so the old and new tools never exist at the
    // same time.
    tool_.reset();
    std::unique_ptr<CTool> tool = NewTool(id);
    // NewTool gives null for ids it does not build, and the selection tool is then built in its
    // place.
    SetTool(tool ? std::move(tool) : NewTool(TOOL_TYPE_SELECT));
    // Counts and the view are refreshed so the new tool starts from the current selection state.
    document_->UpdateCounts();
    viewport_.Redraw();
}

void CCanvas::CmdSetSetting(void* data) {
    const SCommandSetting* setting = kCommandTable[currentCmd_].setting;
    if (!data || !setting) return;
    const int v = *static_cast<int*>(data);
    // The live option changes first and store then saves the same value. A failed or cancelled
    // step is impossible here: both always run once data and the row's setting exist.
    setting->Set(*this, v);
    setting->store(v);
    // Example: setting keep-ratio with nothing selected changes and stores the value but skips the
    // redraw; attach-line or show-grid always redraws.
    if (setting->repaint == ERepaint::Always ||
        (setting->repaint == ERepaint::WhenSelected && document_->GetShapes()->GetSelectedCount(0) > 0))
        viewport_.Redraw();
}

// The one-value dialog preset with the document's attach distance; OK sets and stores it.
void CCanvas::CmdAttachDistance(void*) {
    // The dialog edits a copy. When it is cancelled, which is always the case without a window
    // layer, the document's distance stays unchanged.
    double mm = settings_.document.attachDistance;
    if (CanvasUi().AskOneValue(this, ONE_PARAM_ATTACH_LINE_DIST, mm)) SetAttachDistance(mm);
}

void CCanvas::SetAttachDistance(double mm) {
    // Updates this document's value and stores it, with no redraw, since nothing visible depends
    // on it directly.
    settings_.document.attachDistance = mm;
    WriteAttachDist(mm);
}

void CCanvas::CmdSetPolygonSides(void* data) {
    if (!data) return;
    const int sides = *static_cast<int*>(data);
    // The side count is written to the shared settings as given, so it applies to every document.
    Module().ChangeSettings([sides](SSharedSettings& s) { s.polygonSides = sides; });
}

void CCanvas::CmdSetCornerRadius(void* data) {
    if (!data) return;
    // This command's data holds a double, not an int like the other setters, so data must point to
    // at least sizeof(double) bytes. memcpy reads it without assuming the pointer is suitably
    // aligned for a double.
    double radius = 0.0;
    std::memcpy(&radius, data, sizeof radius);
    Module().ChangeSettings([radius](SSharedSettings& s) { s.cornerRadius = radius; });
}

}  // namespace canvas
