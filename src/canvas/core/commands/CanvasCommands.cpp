// The per-document commands as one table: a row per command id with its name, enable rule,
// handler and the argument the row hands it (which alignment, which turn, the option a query or
// switch reads or changes...). The caller's data pointer is converted to the handlers' typed
// parameters and results here, once per type. One dispatcher walks the table by id.
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/tools/Tool.h"
#include "canvas/core/tools/ToolFactory.h"
#include "outside/shape/Shape.h"
#include "platform/Utf8.h"

namespace canvas {

// An option of the document or of all documents that a GET command reads and its SET command
// changes and stores at once; both rows point at the option's row of the settings table.
struct SCommandSetting {
    // Chooses whether CmdSetSetting redraws the view after Set: Never skips it, Always redraws,
    // and WhenSelected redraws only while at least one shape is selected.
    enum class ERepaint { Never, Always, WhenSelected };
    // Get and Set test own first, so shared is read only when own is null; each constant below
    // fills exactly one of the two.
    const vl::settings::SKey<SDocumentSettings>* own;   // the document's option, or null
    const vl::settings::SKey<SSharedSettings>* shared;  // else the shared option
    ERepaint repaint;                                   // after a change

    // Reads the option as an int through its settings-table row, from the document's own settings
    // or from the shared ones, and changes nothing.
    int Get(const CCanvas& doc) const {
        return own ? vl::settings::IntOf(*own, doc.Settings().document)
                   : vl::settings::IntOf(*shared, doc.Settings().shared);
    }
    // Writes the new int and then stores that option's row, so what is stored is the value just
    // written.
    void Set(CCanvas& doc, int value) const {
        if (own) {
            // intField yields the field itself, so this assignment changes the live document
            // settings before the next line stores them.
            own->intField(doc.DocumentSettings()) = value;
            StoreCfgSetting(doc.Settings().document, *own);
        } else {
            // A shared option is changed only inside the callback that ChangeSettings hands the
            // shared settings to. The row pointer and the value are captured by copy, so the
            // callback depends on neither this object nor the caller's locals.
            doc.Services().ChangeSettings([row = shared, value](SSharedSettings& s) {
                row->intField(s) = value;
                // Storing inside the callback keeps the write and the store on the same settings
                // object s.
                StoreCfgSetting(s, *row);
            });
        }
    }
};

namespace {

using ERepaint = SCommandSetting::ERepaint;

// Each constant is bound by address into both its GET row and its SET row, so the pair reads and
// writes one option. Keep ratio asks for a redraw only while something is selected.
constexpr SCommandSetting kKeepRatio{&cfg::kKeepRatio, nullptr, ERepaint::WhenSelected};
// A change to attach-to-shape is stored but never triggers a redraw.
constexpr SCommandSetting kAttachShape{&cfg::kAttachShape, nullptr, ERepaint::Never};
constexpr SCommandSetting kAttachLine{&cfg::kAttachLine, nullptr, ERepaint::Always};
constexpr SCommandSetting kAttachGrid{&cfg::kAttachGrid, nullptr, ERepaint::Always};
// These two read and write the shared settings rather than the document's own, through
// ChangeSettings.
constexpr SCommandSetting kShowPath{nullptr, &cfg::kShowPath, ERepaint::Always};
constexpr SCommandSetting kOrderMan{nullptr, &cfg::kOrderMan, ERepaint::Always};
constexpr SCommandSetting kShowGrid{&cfg::kShowGrid, nullptr, ERepaint::Always};

}  // namespace

namespace {

// How the caller's data pointer carries each parameter type (Read: empty without a pointer)
// and each result type (Write: nothing without a pointer) of the handlers.
template <typename T>
struct SCommandData;

// An int travels as int*. On input, a null pointer makes Dispatch skip the handler; on output, the
// handler still runs and its result is dropped.
template <>
struct SCommandData<int> {  // int*
    static std::optional<int> Read(void* data) {
        if (!data) return std::nullopt;
        // Reads through a const int*, so the caller's int is left as it was.
        return *static_cast<const int*>(data);
    }
    static void Write(void* data, int value) {
        if (data) *static_cast<int*>(data) = value;
    }
};

// Read always returns an engaged optional, even one holding a null pointer, so Dispatch's test
// never skips the handler; the handler must handle null itself.
template <>
struct SCommandData<int*> {  // int* in and out, or null: the handler is called either way
    static std::optional<int*> Read(void* data) { return static_cast<int*>(data); }
};

template <>
struct SCommandData<double> {  // double*, read bytewise
    static std::optional<double> Read(void* data) {
        if (!data) return std::nullopt;
        double value = 0.0;
        // memcpy rather than a pointer cast lets the caller's buffer sit at any alignment. It
        // copies exactly sizeof(double) bytes, so the buffer must hold at least that many.
        std::memcpy(&value, data, sizeof value);
        return value;
    }
};

template <>
struct SCommandData<PointF> {  // float[2] {x, y}
    static std::optional<PointF> Read(void* data) {
        if (!data) return std::nullopt;
        float xy[2] = {0.0f, 0.0f};
        // Copies two floats, so the buffer must hold at least that many bytes; the bytes of
        // {12.5f, -3.0f} give PointF(12.5, -3.0).
        std::memcpy(xy, data, sizeof xy);
        return PointF(xy[0], xy[1]);
    }
};

template <>
struct SCommandData<const char*> {  // a zero-terminated path
    static std::optional<const char*> Read(void* data) {
        if (!data) return std::nullopt;
        // The handler gets the caller's own buffer, not a copy, and the buffer must be
        // zero-terminated.
        return static_cast<const char*>(data);
    }
};

template <>
struct SCommandData<SRestoredDoc&> {  // SRestoredDoc*, its result written by the handler
    // Returns a plain pointer, not an optional. Dispatch's if still tests it, so null data skips
    // the handler, and *value turns the pointer into the reference the handler takes.
    static SRestoredDoc* Read(void* data) { return static_cast<SRestoredDoc*>(data); }
};

// A value the caller may leave out: the handler is called either way.
template <typename T>
struct SCommandData<std::optional<T>> {
    // The outer optional is always engaged, so Dispatch never skips the handler, and a null
    // pointer arrives as an empty inner optional. Example: CmdSetTool with null data gets nullopt
    // and falls back to the selection tool.
    static std::optional<std::optional<T>> Read(void* data) {
        // Works only for a T whose own Read returns std::optional<T>.
        return std::optional<std::optional<T>>(std::in_place, SCommandData<T>::Read(data));
    }
};

// Only Write is defined, so RectF can be a handler's result but never its parameter; a null
// pointer drops the result.
template <>
struct SCommandData<RectF> {  // RectF* out
    static void Write(void* data, const RectF& rect) {
        // Copy-assigns the whole rectangle into the caller's RectF.
        if (data) *static_cast<RectF*>(data) = rect;
    }
};

template <>
struct SCommandData<std::string> {  // char[260] out; a longer text is cut on a character boundary
    static void Write(void* data, const std::string& text) {
        if (!data) return;
        // 259 bytes leave room for the terminator in the caller's 260-byte buffer.
        const std::string cut = vl::Utf8CutBytes(text, 259);
        // size()+1 copies the terminating zero from c_str as well. For "abc" this writes 4 bytes
        // and leaves the rest of the buffer untouched.
        std::memcpy(data, cut.c_str(), cut.size() + 1);
    }
};

// Left undefined, so a handler type that the specialisation below does not match fails to compile.
template <typename T>
struct SHandlerType;

// Matches only non-const, non-noexcept member functions of CCanvas; a const or noexcept handler
// would leave the type incomplete.
template <typename R, typename... P>
struct SHandlerType<R (CCanvas::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
    // Counts every parameter, the row's bound argument included; Bind and Dispatch compare this
    // count with the number of bound values.
    static constexpr size_t kArity = sizeof...(P);
};

}  // namespace

// Bind instantiates this once per handler and bound type and stores it in the row as a plain
// function pointer. ExecCommand then calls it with the row's stored argument and the caller's
// data.
template <auto Handler, typename... Bound>
void CCanvas::Dispatch(CCanvas& doc, const SCommandCall::Argument& argument, void* data) {
    using Type = SHandlerType<decltype(Handler)>;
    using Result = typename Type::Result;
    // Passes the bound values first, fetched from argument by the type Bind stored them under,
    // then the caller's value if there is one. A non-void result goes out to data through Write.
    auto call = [&](auto&&... in) {
        // if constexpr keeps the Write call uninstantiated for void handlers, which have no value
        // to hand it.
        if constexpr (std::is_void_v<Result>)
            (doc.*Handler)(std::get<Bound>(argument)..., std::forward<decltype(in)>(in)...);
        else
            SCommandData<Result>::Write(
                data, (doc.*Handler)(std::get<Bound>(argument)..., std::forward<decltype(in)>(in)...));
    };
    // The handler takes only bound values, so data serves for the result or not at all. Example:
    // CmdGetCount has arity 0 and no bound value, so it runs and its int is written to data.
    if constexpr (Type::kArity == sizeof...(Bound)) {
        call();
    } else {
        using In = std::tuple_element_t<sizeof...(Bound), typename Type::Params>;
        // In is the first parameter after the bound ones. Example: SET_KEEP_RATIO binds
        // &kKeepRatio and In is int, so data pointing at 1 calls CmdSetSetting(&kKeepRatio, 1),
        // while null data leaves Read empty and nothing runs.
        if (auto value = SCommandData<In>::Read(data)) call(*value);
    }
}

// Checks the handler's shape at compile time and pairs the matching Dispatch with the bound value,
// so every table row is validated when the table is built.
template <auto Handler, typename... Bound>
constexpr CCanvas::SCommandCall CCanvas::Bind(Bound... bound) {
    using Type = SHandlerType<decltype(Handler)>;
    // A row binds zero or one value: Bind<&CCanvas::CmdAlign>(EAlign::Left) binds one, and
    // Bind<&CCanvas::CmdUndo>() binds none.
    static_assert(sizeof...(Bound) <= 1, "a row binds one argument at most");
    // With one bound value the handler has one or two parameters; with none, it has zero or one.
    static_assert(Type::kArity >= sizeof...(Bound) && Type::kArity <= sizeof...(Bound) + 1,
                  "a handler takes its row's argument and at most one value of the caller");
    // data is a single pointer, so a handler that returns a value may take no caller value.
    static_assert(std::is_void_v<typename Type::Result> || Type::kArity == sizeof...(Bound),
                  "the caller's pointer carries a value in or a result out, not both");
    // The bound type must equal the first parameter exactly, with no conversion, because Dispatch
    // fetches it with std::get by that type.
    if constexpr (sizeof...(Bound) == 1)
        static_assert(std::is_same_v<std::tuple_element_t<0, typename Type::Params>, Bound...>,
                      "the row's argument is the handler's first parameter");
    // Argument is built from the same pack that Dispatch is instantiated with, so the std::get in
    // Dispatch finds the type it expects.
    return SCommandCall{&Dispatch<Handler, Bound...>, SCommandCall::Argument(bound...)};
}

// A row's index must equal its command id, because ExecCommand and IsCommandEnabledFor index by
// id; reserved ids keep a CmdNothing row so the table stays dense. The enable rule is read only by
// IsCommandEnabledFor, and ExecCommand runs a row even when its rule is Never.
constexpr CCanvas::SCommandRow CCanvas::kCommandTable[kCanvasCommandCount] = {
    {CANVAS_CMD_REDRAW, "CANVAS_CMD_REDRAW", EEnableRule::Always, Bind<&CCanvas::CmdRedraw>()},
    {CANVAS_CMD_UNDO, "CANVAS_CMD_UNDO", EEnableRule::CanUndo, Bind<&CCanvas::CmdUndo>()},
    {CANVAS_CMD_REDO, "CANVAS_CMD_REDO", EEnableRule::CanRedo, Bind<&CCanvas::CmdRedo>()},
    {CANVAS_CMD_COPY, "CANVAS_CMD_COPY", EEnableRule::SelectedAny, Bind<&CCanvas::CmdCopy>()},
    {CANVAS_CMD_PASTE, "CANVAS_CMD_PASTE", EEnableRule::ClipboardFilled, Bind<&CCanvas::CmdPaste>()},
    {CANVAS_CMD_PASTE_ARRAY, "CANVAS_CMD_PASTE_ARRAY", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdPasteArray>()},
    {CANVAS_CMD_ROTATE_CLONE, "CANVAS_CMD_ROTATE_CLONE", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdRotateClone>()},
    {CANVAS_CMD_CLOSE_CURVES, "CANVAS_CMD_CLOSE_CURVES", EEnableRule::VectorAny,
     Bind<&CCanvas::CmdCloseCurves>()},
    {CANVAS_CMD_GUIDE_LINE, "CANVAS_CMD_GUIDE_LINE", EEnableRule::VectorAny, Bind<&CCanvas::CmdGuideLine>()},
    {CANVAS_CMD_PARALLEL, "CANVAS_CMD_PARALLEL", EEnableRule::VectorAny,
     Bind<&CCanvas::CmdParallel>(EOffsetDialog::Selection)},
    {CANVAS_CMD_PARALLEL_EX, "CANVAS_CMD_PARALLEL_EX", EEnableRule::OneVector,
     Bind<&CCanvas::CmdParallel>(EOffsetDialog::OneShape)},
    {CANVAS_CMD_LINK_CURVES, "CANVAS_CMD_LINK_CURVES", EEnableRule::VectorMany,
     Bind<&CCanvas::CmdLinkCurves>()},
    {CANVAS_CMD_WELD, "CANVAS_CMD_WELD", EEnableRule::VectorMany, Bind<&CCanvas::CmdCombine>(ECombine::Weld)},
    {CANVAS_CMD_CLIP, "CANVAS_CMD_CLIP", EEnableRule::OneVectorOfMany, Bind<&CCanvas::CmdClip>()},
    {CANVAS_CMD_INTERSECT, "CANVAS_CMD_INTERSECT", EEnableRule::VectorMany,
     Bind<&CCanvas::CmdCombine>(ECombine::Intersect)},
    {CANVAS_CMD_BRIDGE, "CANVAS_CMD_BRIDGE", EEnableRule::OneVectorOfMany, Bind<&CCanvas::CmdBridge>()},
    {CANVAS_CMD_DELETE, "CANVAS_CMD_DELETE", EEnableRule::SelectedAny, Bind<&CCanvas::CmdDelete>()},
    {CANVAS_CMD_SELECT_ALL, "CANVAS_CMD_SELECT_ALL", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdSelectRule>(ESelectRule::All)},
    {CANVAS_CMD_SELECT_INVERT, "CANVAS_CMD_SELECT_INVERT", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdSelectRule>(ESelectRule::Invert)},
    {CANVAS_CMD_SELECT_UNCLOSED, "CANVAS_CMD_SELECT_UNCLOSED", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdSelectRule>(ESelectRule::Unclosed)},
    {CANVAS_CMD_SELECT_OVERLAP, "CANVAS_CMD_SELECT_OVERLAP", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdSelectRule>(ESelectRule::Overlap)},
    {CANVAS_CMD_RESERVED_21, "CANVAS_CMD_RESERVED_21", EEnableRule::Never, Bind<&CCanvas::CmdNothing>()},
    {CANVAS_CMD_ALIGN_LEFT, "CANVAS_CMD_ALIGN_LEFT", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdAlign>(EAlign::Left)},
    {CANVAS_CMD_ALIGN_RIGHT, "CANVAS_CMD_ALIGN_RIGHT", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdAlign>(EAlign::Right)},
    {CANVAS_CMD_ALIGN_TOP, "CANVAS_CMD_ALIGN_TOP", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdAlign>(EAlign::Top)},
    {CANVAS_CMD_ALIGN_BOTTOM, "CANVAS_CMD_ALIGN_BOTTOM", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdAlign>(EAlign::Bottom)},
    {CANVAS_CMD_ALIGN_HORZ, "CANVAS_CMD_ALIGN_HORZ", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdAlign>(EAlign::HorzCentre)},
    {CANVAS_CMD_ALIGN_VERT, "CANVAS_CMD_ALIGN_VERT", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdAlign>(EAlign::VertCentre)},
    {CANVAS_CMD_SAME_WIDTH, "CANVAS_CMD_SAME_WIDTH", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdSameSize>(ESameSize::Width)},
    {CANVAS_CMD_SAME_HEIGHT, "CANVAS_CMD_SAME_HEIGHT", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdSameSize>(ESameSize::Height)},
    {CANVAS_CMD_SAME_SIZE, "CANVAS_CMD_SAME_SIZE", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdSameSize>(ESameSize::Both)},
    {CANVAS_CMD_SAME_DIS_HORZ, "CANVAS_CMD_SAME_DIS_HORZ", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdSpacing>(EAxis::Horizontal)},
    {CANVAS_CMD_SAME_DIS_VERT, "CANVAS_CMD_SAME_DIS_VERT", EEnableRule::SelectedMany,
     Bind<&CCanvas::CmdSpacing>(EAxis::Vertical)},
    {CANVAS_CMD_ROTATE, "CANVAS_CMD_ROTATE", EEnableRule::NotOnlyImages, Bind<&CCanvas::CmdRotate>()},
    {CANVAS_CMD_ROTATE_LEFT, "CANVAS_CMD_ROTATE_LEFT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdTurn>(ETurn::Left)},
    {CANVAS_CMD_ROTATE_RIGHT, "CANVAS_CMD_ROTATE_RIGHT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdTurn>(ETurn::Right)},
    {CANVAS_CMD_MIRROR_HORZ, "CANVAS_CMD_MIRROR_HORZ", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdTurn>(ETurn::MirrorHorz)},
    {CANVAS_CMD_MIRROR_VERT, "CANVAS_CMD_MIRROR_VERT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdTurn>(ETurn::MirrorVert)},
    {CANVAS_CMD_ZOOM_IN, "CANVAS_CMD_ZOOM_IN", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::ZoomIn)},
    {CANVAS_CMD_ZOOM_OUT, "CANVAS_CMD_ZOOM_OUT", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::ZoomOut)},
    {CANVAS_CMD_ZOOM_ACTUAL, "CANVAS_CMD_ZOOM_ACTUAL", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::ZoomActual)},
    {CANVAS_CMD_FIT_CANVAS_WIDTH, "CANVAS_CMD_FIT_CANVAS_WIDTH", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::FitCanvasWidth)},
    {CANVAS_CMD_FIT_CANVAS_HEIGHT, "CANVAS_CMD_FIT_CANVAS_HEIGHT", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::FitCanvasHeight)},
    {CANVAS_CMD_FIT_CANVAS, "CANVAS_CMD_FIT_CANVAS", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::FitCanvas)},
    {CANVAS_CMD_FIT_SHAPES_WIDTH, "CANVAS_CMD_FIT_SHAPES_WIDTH", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdView>(EViewCommand::FitShapesWidth)},
    {CANVAS_CMD_FIT_SHAPES_HEIGHT, "CANVAS_CMD_FIT_SHAPES_HEIGHT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdView>(EViewCommand::FitShapesHeight)},
    {CANVAS_CMD_FIT_SHAPES, "CANVAS_CMD_FIT_SHAPES", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdView>(EViewCommand::FitShapes)},
    {CANVAS_CMD_CENTER_VIEW, "CANVAS_CMD_CENTER_VIEW", EEnableRule::Always,
     Bind<&CCanvas::CmdView>(EViewCommand::CentreView)},
    {CANVAS_CMD_LOCK, "CANVAS_CMD_LOCK", EEnableRule::SelectedAny, Bind<&CCanvas::CmdLock>(ELock::Lock)},
    {CANVAS_CMD_UNLOCK, "CANVAS_CMD_UNLOCK", EEnableRule::LockedAny, Bind<&CCanvas::CmdLock>(ELock::Unlock)},
    {CANVAS_CMD_MOVE_FIRST, "CANVAS_CMD_MOVE_FIRST", EEnableRule::FirstNotHead,
     Bind<&CCanvas::CmdMoveInList>(EListMove::First)},
    {CANVAS_CMD_MOVE_PREV, "CANVAS_CMD_MOVE_PREV", EEnableRule::FirstNotHead,
     Bind<&CCanvas::CmdMoveInList>(EListMove::Prev)},
    {CANVAS_CMD_MOVE_NEXT, "CANVAS_CMD_MOVE_NEXT", EEnableRule::FirstNotTail,
     Bind<&CCanvas::CmdMoveInList>(EListMove::Next)},
    {CANVAS_CMD_MOVE_LAST, "CANVAS_CMD_MOVE_LAST", EEnableRule::FirstNotTail,
     Bind<&CCanvas::CmdMoveInList>(EListMove::Last)},
    {CANVAS_CMD_REVERSE, "CANVAS_CMD_REVERSE", EEnableRule::VectorAny, Bind<&CCanvas::CmdReverse>()},
    {CANVAS_CMD_MOVETO_TOP_LEFT, "CANVAS_CMD_MOVETO_TOP_LEFT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdMoveTo>(ECanvasPlace::TopLeft)},
    {CANVAS_CMD_MOVETO_TOP_RIGHT, "CANVAS_CMD_MOVETO_TOP_RIGHT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdMoveTo>(ECanvasPlace::TopRight)},
    {CANVAS_CMD_MOVETO_BOTTOM_LEFT, "CANVAS_CMD_MOVETO_BOTTOM_LEFT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdMoveTo>(ECanvasPlace::BottomLeft)},
    {CANVAS_CMD_MOVETO_BOTTOM_RIGHT, "CANVAS_CMD_MOVETO_BOTTOM_RIGHT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdMoveTo>(ECanvasPlace::BottomRight)},
    {CANVAS_CMD_MOVETO_CENTER_HORZ, "CANVAS_CMD_MOVETO_CENTER_HORZ", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdMoveTo>(ECanvasPlace::HorzCentre)},
    {CANVAS_CMD_MOVETO_CENTER_VERT, "CANVAS_CMD_MOVETO_CENTER_VERT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdMoveTo>(ECanvasPlace::VertCentre)},
    {CANVAS_CMD_PRINT, "CANVAS_CMD_PRINT", EEnableRule::ShapesAutoOrder, Bind<&CCanvas::CmdPrint>()},
    {CANVAS_CMD_IMAGE_PROPERTY, "CANVAS_CMD_IMAGE_PROPERTY", EEnableRule::ImageAny,
     Bind<&CCanvas::CmdImageProperty>()},
    {CANVAS_CMD_TEXT_PROPERTY, "CANVAS_CMD_TEXT_PROPERTY", EEnableRule::OneText,
     Bind<&CCanvas::CmdTextProperty>()},
    {CANVAS_CMD_CANVAS_INFO, "CANVAS_CMD_CANVAS_INFO", EEnableRule::Never, Bind<&CCanvas::CmdCanvasInfo>()},
    {CANVAS_CMD_ACTIVATE, "CANVAS_CMD_ACTIVATE", EEnableRule::Never, Bind<&CCanvas::CmdActivate>()},
    {CANVAS_CMD_IMAGE_REVERSE, "CANVAS_CMD_IMAGE_REVERSE", EEnableRule::FirstIsImage,
     Bind<&CCanvas::CmdImageReverse>()},
    {CANVAS_CMD_IMAGE_DOTS, "CANVAS_CMD_IMAGE_DOTS", EEnableRule::FirstIsImage,
     Bind<&CCanvas::CmdImageDots>()},
    {CANVAS_CMD_IMAGE_CROP, "CANVAS_CMD_IMAGE_CROP", EEnableRule::FirstIsImage,
     Bind<&CCanvas::CmdImageCrop>()},
    {CANVAS_CMD_IMAGE_EDIT, "CANVAS_CMD_IMAGE_EDIT", EEnableRule::FirstIsImage,
     Bind<&CCanvas::CmdImageEdit>()},
    {CANVAS_CMD_IMAGE_OUTLINE, "CANVAS_CMD_IMAGE_OUTLINE", EEnableRule::FirstIsImage,
     Bind<&CCanvas::CmdImageOutline>()},
    {CANVAS_CMD_MOVE_BY, "CANVAS_CMD_MOVE_BY", EEnableRule::SelectedAny, Bind<&CCanvas::CmdMoveBy>()},
    {CANVAS_CMD_SET_WIDTH, "CANVAS_CMD_SET_WIDTH", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdSetSize>(ESide::Width)},
    {CANVAS_CMD_SET_HEIGHT, "CANVAS_CMD_SET_HEIGHT", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdSetSize>(ESide::Height)},
    {CANVAS_CMD_RESERVED_74, "CANVAS_CMD_RESERVED_74", EEnableRule::Never, Bind<&CCanvas::CmdNothing>()},
    {CANVAS_CMD_RESERVED_75, "CANVAS_CMD_RESERVED_75", EEnableRule::ShapesAutoOrder,
     Bind<&CCanvas::CmdNothing>()},
    {CANVAS_CMD_SET_LANGUAGE, "CANVAS_CMD_SET_LANGUAGE", EEnableRule::Never, Bind<&CCanvas::CmdNothing>()},
    {CANVAS_CMD_SAVE, "CANVAS_CMD_SAVE", EEnableRule::ShapesAny, Bind<&CCanvas::CmdSave>()},
    {CANVAS_CMD_SAVE_AS, "CANVAS_CMD_SAVE_AS", EEnableRule::Never, Bind<&CCanvas::CmdSaveAs>()},
    {CANVAS_CMD_OPEN, "CANVAS_CMD_OPEN", EEnableRule::Never, Bind<&CCanvas::CmdOpen>()},
    {CANVAS_CMD_IMPORT, "CANVAS_CMD_IMPORT", EEnableRule::Never, Bind<&CCanvas::CmdImport>()},
    {CANVAS_CMD_ATTACH_DISTANCE, "CANVAS_CMD_ATTACH_DISTANCE", EEnableRule::Never,
     Bind<&CCanvas::CmdAttachDistance>()},
    {CANVAS_CMD_OUTPUT_SIZE, "CANVAS_CMD_OUTPUT_SIZE", EEnableRule::SelectedAny,
     Bind<&CCanvas::CmdOutputSize>()},
    {CANVAS_CMD_SET_COLOR, "CANVAS_CMD_SET_COLOR", EEnableRule::SelectedAny, Bind<&CCanvas::CmdSetColor>()},
    {CANVAS_CMD_SET_LAYER, "CANVAS_CMD_SET_LAYER", EEnableRule::SelectedAny, Bind<&CCanvas::CmdSetLayer>()},
    {CANVAS_CMD_PATH_ORDER, "CANVAS_CMD_PATH_ORDER", EEnableRule::ShapesAutoOrder,
     Bind<&CCanvas::CmdPathOrder>()},
    {CANVAS_CMD_SETTINGS, "CANVAS_CMD_SETTINGS", EEnableRule::Always, Bind<&CCanvas::CmdNothing>()},
    {CANVAS_CMD_SIMULATE, "CANVAS_CMD_SIMULATE", EEnableRule::ShapesAny, Bind<&CCanvas::CmdSimulate>()},
    {CANVAS_CMD_EXPORT_PLT, "CANVAS_CMD_EXPORT_PLT", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdExport>(EExportFormat::Plt)},
    {CANVAS_CMD_EXPORT_DXF, "CANVAS_CMD_EXPORT_DXF", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdExport>(EExportFormat::Dxf)},
    {CANVAS_CMD_EXPORT_TO_GALLERY, "CANVAS_CMD_EXPORT_TO_GALLERY", EEnableRule::ShapesAny,
     Bind<&CCanvas::CmdExportToGallery>()},
    {CANVAS_CMD_TEXT_EFFECT, "CANVAS_CMD_TEXT_EFFECT", EEnableRule::OneText, Bind<&CCanvas::CmdTextEffect>()},
    {CANVAS_CMD_MAKE_BOX, "CANVAS_CMD_MAKE_BOX", EEnableRule::Always, Bind<&CCanvas::CmdMakeBox>()},
    {CANVAS_CMD_GROUP, "CANVAS_CMD_GROUP", EEnableRule::SelectedMany, Bind<&CCanvas::CmdGroup>()},
    {CANVAS_CMD_UNGROUP, "CANVAS_CMD_UNGROUP", EEnableRule::GroupAny, Bind<&CCanvas::CmdUngroup>()},
    {CANVAS_CMD_GET_SELECTED_RECT, "CANVAS_CMD_GET_SELECTED_RECT", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSelectedRect>()},
    {CANVAS_CMD_GET_SELECTED_COUNT, "CANVAS_CMD_GET_SELECTED_COUNT", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSelectedCount>()},
    {CANVAS_CMD_GET_COUNT, "CANVAS_CMD_GET_COUNT", EEnableRule::Never, Bind<&CCanvas::CmdGetCount>()},
    {CANVAS_CMD_GET_PATH, "CANVAS_CMD_GET_PATH", EEnableRule::Never, Bind<&CCanvas::CmdGetPath>()},
    {CANVAS_CMD_GET_TOOL, "CANVAS_CMD_GET_TOOL", EEnableRule::Never, Bind<&CCanvas::CmdGetTool>()},
    {CANVAS_CMD_GET_ZOOM, "CANVAS_CMD_GET_ZOOM", EEnableRule::Never, Bind<&CCanvas::CmdGetZoom>()},
    {CANVAS_CMD_GET_KEEP_RATIO, "CANVAS_CMD_GET_KEEP_RATIO", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kKeepRatio)},
    {CANVAS_CMD_GET_ATTACH_SHAPE, "CANVAS_CMD_GET_ATTACH_SHAPE", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kAttachShape)},
    {CANVAS_CMD_GET_ATTACH_LINE, "CANVAS_CMD_GET_ATTACH_LINE", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kAttachLine)},
    {CANVAS_CMD_GET_ATTACH_GRID, "CANVAS_CMD_GET_ATTACH_GRID", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kAttachGrid)},
    {CANVAS_CMD_GET_SHOW_PATH, "CANVAS_CMD_GET_SHOW_PATH", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kShowPath)},
    {CANVAS_CMD_GET_ORDER_MAN, "CANVAS_CMD_GET_ORDER_MAN", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kOrderMan)},
    {CANVAS_CMD_GET_SHOW_GRID, "CANVAS_CMD_GET_SHOW_GRID", EEnableRule::Never,
     Bind<&CCanvas::CmdGetSetting>(&kShowGrid)},
    {CANVAS_CMD_SET_TOOL, "CANVAS_CMD_SET_TOOL", EEnableRule::Never, Bind<&CCanvas::CmdSetTool>()},
    {CANVAS_CMD_SET_ZOOM, "CANVAS_CMD_SET_ZOOM", EEnableRule::Never, Bind<&CCanvas::CmdSetZoom>()},
    {CANVAS_CMD_SET_KEEP_RATIO, "CANVAS_CMD_SET_KEEP_RATIO", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kKeepRatio)},
    {CANVAS_CMD_SET_ATTACH_SHAPE, "CANVAS_CMD_SET_ATTACH_SHAPE", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kAttachShape)},
    {CANVAS_CMD_SET_ATTACH_LINE, "CANVAS_CMD_SET_ATTACH_LINE", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kAttachLine)},
    {CANVAS_CMD_SET_ATTACH_GRID, "CANVAS_CMD_SET_ATTACH_GRID", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kAttachGrid)},
    {CANVAS_CMD_SET_SHOW_PATH, "CANVAS_CMD_SET_SHOW_PATH", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kShowPath)},
    {CANVAS_CMD_SET_ORDER_MAN, "CANVAS_CMD_SET_ORDER_MAN", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kOrderMan)},
    {CANVAS_CMD_SET_SHOW_GRID, "CANVAS_CMD_SET_SHOW_GRID", EEnableRule::Never,
     Bind<&CCanvas::CmdSetSetting>(&kShowGrid)},
    {CANVAS_CMD_SET_POLYGON_SIDES, "CANVAS_CMD_SET_POLYGON_SIDES", EEnableRule::Never,
     Bind<&CCanvas::CmdSetPolygonSides>()},
    {CANVAS_CMD_SET_CORNER_RADIUS, "CANVAS_CMD_SET_CORNER_RADIUS", EEnableRule::Never,
     Bind<&CCanvas::CmdSetCornerRadius>()},
    {CANVAS_CMD_ON_TIMER, "CANVAS_CMD_ON_TIMER", EEnableRule::Never, Bind<&CCanvas::CmdOnTimer>()},
    {CANVAS_CMD_INIT_AUTO_BACKUP, "CANVAS_CMD_INIT_AUTO_BACKUP", EEnableRule::Never,
     Bind<&CCanvas::CmdInitAutoBackup>()},
    {CANVAS_CMD_GET_LAYERS_CHANGED, "CANVAS_CMD_GET_LAYERS_CHANGED", EEnableRule::Never,
     Bind<&CCanvas::CmdGetLayersChanged>()},
    {CANVAS_CMD_RESTORE, "CANVAS_CMD_RESTORE", EEnableRule::Never, Bind<&CCanvas::CmdRestore>()},
};

namespace {

// The static_assert below evaluates this at compile time, so a row out of order, a skipped id or a
// null name fails the build.
constexpr bool RowsInIdOrder() {
    for (int id = 0; id < kCanvasCommandCount; ++id) {
        const CCanvas::SCommandRow& row = CCanvas::kCommandTable[id];
        // Example: swapping the UNDO and REDO rows puts id 2 at index 1 and stops compilation.
        if (row.id != id || !row.name) return false;
    }
    return true;
}
static_assert(RowsInIdOrder(), "one row per command id, in id order");

}  // namespace

// An out-of-range id returns without any effect. An in-range id runs its row whatever that row's
// enable rule says.
void CCanvas::ExecCommand(int cmd, void* data) {
    if (cmd < 0 || cmd >= kCanvasCommandCount) return;
    // A command (a query too) sees the held arrow's waiting move made; the nudge timer's own
    // command is nothing more.
    FlushNudge();
    // A reference into the static table, so no row is copied.
    const SCommandCall& call = kCommandTable[cmd].call;
    // Through a local: GCC at -O1 with the sanitizers takes the table read for uninitialised.
    const auto run = call.run;
    // The row's argument is passed alongside the document, so one Dispatch instantiation serves
    // every row that binds the same handler and type, such as all six CmdAlign rows.
    run(*this, call.argument, data);
}

// Builds a fresh command state on each call and judges cmd against it.
BOOL CCanvas::IsCommandEnabled(int cmd) {
    return IsCommandEnabledFor(cmd, GetCommandState());
}

// Takes the state as a parameter, so many ids can be judged against one state without rebuilding
// it; an out-of-range id counts as disabled.
BOOL IsCommandEnabledFor(int cmd, const SCommandState& state) {
    if (cmd < 0 || cmd >= kCanvasCommandCount) return FALSE;
    // Maps the bool explicitly, so the result is exactly TRUE or FALSE.
    return EvaluateRule(CCanvas::kCommandTable[cmd].rule, state) ? TRUE : FALSE;
}

void CCanvas::CmdSetColor(int colour) {
    // The caller's int is reinterpreted as a COLORREF bit for bit, so -1 arrives as 0xFFFFFFFF.
    SetSelectionColor(static_cast<COLORREF>(colour));
}

void CCanvas::CmdSetLayer(int index) {
    SetSelectionLayer(index);
}

int CCanvas::CmdGetSelectedCount() {
    const SCanvasStats& stats = document_->GetStats();
    // Locked shapes in the selection are left out of the count: 5 selected with 2 of them locked
    // gives 3.
    return stats.selected - stats.selLocked;
}

int CCanvas::CmdGetCount() {
    // Takes the count from the shape list itself, unlike CmdGetSelectedCount, which works from the
    // document's stats.
    return document_->GetShapes()->GetCount();
}

std::string CCanvas::CmdGetPath() {
    // Goes out through the 260-byte string Write, so a longer path reaches the caller cut short.
    return document_->GetPath();
}

int CCanvas::CmdGetLayersChanged() {
    // The bool becomes 1 or 0 so it can go out through the int Write.
    return document_->LayersChangedSinceSave() ? 1 : 0;
}

int CCanvas::CmdGetTool() {
    // With no tool held, the selection tool's type is reported.
    return tool_ ? tool_->GetToolType() : TOOL_TYPE_SELECT;
}

int CCanvas::CmdGetZoom() {
    // Reports the zoom as the percentage computed from the viewport's current state.
    return GetZoomPercent(viewport_.State());
}

int CCanvas::CmdGetSetting(const SCommandSetting* setting) {
    // The bound row decides which option is read and whether it comes from the document or the
    // shared settings; the result goes out as an int.
    return setting->Get(*this);
}

// Ids 11 (the gallery's drag tool) and unknown ids give the selection tool: a document always
// has a tool to hand its mouse and key events to.
void CCanvas::CmdSetTool(std::optional<int> id) {
    // The old tool is destroyed before NewTool runs, so the two never exist at once.
    tool_.reset();
    // An empty id, which comes from null data, asks for the selection tool.
    std::unique_ptr<CTool> tool = NewTool(id.value_or(TOOL_TYPE_SELECT));
    // NewTool can return null, and in that case the document gets a selection tool instead.
    SetTool(tool ? std::move(tool) : NewTool(TOOL_TYPE_SELECT));
    // Counts are updated and the view redrawn only after the new tool is in place.
    document_->UpdateCounts();
    viewport_.Redraw();
}

// Reached only through the SET rows, with the bound constant and the caller's int; null data never
// calls it.
void CCanvas::CmdSetSetting(const SCommandSetting* setting, int value) {
    setting->Set(*this, value);
    // Example: setting keep ratio to 1 while nothing is selected stores the value but skips the
    // redraw, and with two shapes selected it redraws.
    if (setting->repaint == ERepaint::Always ||
        (setting->repaint == ERepaint::WhenSelected && document_->GetShapes()->GetSelectedCount(0) > 0))
        viewport_.Redraw();
}

// The one-value dialog preset with the document's attach distance; OK sets and stores it.
void CCanvas::CmdAttachDistance() {
    // Starts from the current distance, so the dialog opens showing it; when AskOneValue returns
    // false, nothing is changed or stored.
    double mm = settings_.document.attachDistance;
    if (services_.Ui().AskOneValue(this, ONE_PARAM_ATTACH_LINE_DIST, mm)) SetAttachDistance(mm);
}

void CCanvas::SetAttachDistance(double mm) {
    // The value is set before it is stored, so the stored row carries the new millimetres.
    settings_.document.attachDistance = mm;
    StoreCfgSetting(settings_.document, cfg::kAttachDist);
}

void CCanvas::CmdSetPolygonSides(int sides) {
    // Goes through ChangeSettings on the shared settings, and the value is written exactly as
    // given.
    services_.ChangeSettings([sides](SSharedSettings& s) { s.polygonSides = sides; });
}

void CCanvas::CmdSetCornerRadius(double radius) {
    // The radius arrives read bytewise from the caller's double; null data never calls this
    // handler.
    services_.ChangeSettings([radius](SSharedSettings& s) { s.cornerRadius = radius; });
}

}  // namespace canvas
