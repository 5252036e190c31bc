// The arguments that tell apart the per-document commands sharing one handler: each row of the
// command table (CCanvas::kCommandTable) names its handler together with one of these values, and
// the handler takes it as a typed parameter.
#pragma once

namespace canvas {

// Every selected shape lines up with an edge or a centre line of the selection's bounds.
enum class EAlign { Left, Right, Top, Bottom, HorzCentre, VertCentre };
// Where the whole drawing's bounds go on the canvas when the selection moves there.
enum class ECanvasPlace { TopLeft, TopRight, BottomLeft, BottomRight, HorzCentre, VertCentre };
// What the selected shapes take over from the first selected one.
enum class ESameSize { Width, Height, Both };
// The direction of the even spacing.
enum class EAxis { Horizontal, Vertical };
// The side of the selection a typed size sets.
enum class ESide { Width, Height };
// The quarter turns and mirrors of the selection.
enum class ETurn { Left, Right, MirrorHorz, MirrorVert };
// Where the first selected shape moves in the list (the manual cutting order).
enum class EListMove { First, Prev, Next, Last };
// The rule a selection command selects by.
enum class ESelectRule { All, Invert, Unclosed, Overlap };
// The zoom, fit and centre commands of the view.
enum class EViewCommand {
    ZoomIn,
    ZoomOut,
    ZoomActual,
    FitCanvasWidth,
    FitCanvasHeight,
    FitCanvas,
    FitShapesWidth,
    FitShapesHeight,
    FitShapes,
    CentreView,
};
// Lock or unlock the selection.
enum class ELock { Lock, Unlock };
// The union or the intersection of the selected outlines.
enum class ECombine { Weld, Intersect };
// The offset dialog for the whole selection, or the one-shape dialog with sides and ends.
enum class EOffsetDialog { Selection, OneShape };
// The file an export writes.
enum class EExportFormat { Plt, Dxf };

}  // namespace canvas
