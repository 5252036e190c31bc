/*
 * Loads a gallery design file into a short-lived shape list and uses it to make thumbnails or to
 * start a drag onto the active canvas. CGalleryDesign owns the list: a ".vlp" project goes through
 * JobForge, any other file through Reader. CModuleGalleryOwner keeps one drag tool for its whole
 * life. BeginDrag points the tool at the active canvas and passes it the loaded shapes, after
 * which DragMove, Drop and CancelDrag forward to it. OnDocumentDestroyed keeps the tool from
 * holding a destroyed document.
 */
#include "canvas/core/GalleryOwner.h"

#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/tools/ToolDrag.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/ReaderApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"

namespace canvas {

CGalleryDesign::CGalleryDesign(ICanvasServices& services) : services_(services) {}

CGalleryDesign::~CGalleryDesign() {
    Clear();
}

void CGalleryDesign::Clear() {
    list_.reset();
    project_ = false;
}

bool CGalleryDesign::Load(const char* path) {
    // Clearing first means a failed load leaves nothing from an earlier one.
    Clear();
    if (!path) return false;
    const EFILE_TYPE type = GetFileTypeFromPath(path);
    const SPluginTable& plugins = services_.Plugins();
    if (type == FILE_TYPE_VLP) {
        // Only the shapes are kept: the project's layers are read into a set of their own, as a
        // document reads them (a damaged one fails the load), and dropped.
        if (!plugins.jobForge) return false;
        // The layer set exists only when PassBook is present. It is deleted right after the read,
        // whether the read worked or not.
        CPassBookApi* layers = plugins.passBook ? plugins.passBook->NewPassBook(nullptr) : nullptr;
        ShapeListPtr shapes = ReadProjectShapes(*plugins.jobForge, path, layers);
        if (layers) plugins.passBook->DeletePassBook(layers);
        if (!shapes) return false;
        list_ = std::move(shapes);
        project_ = true;
        return true;
    }
    CReaderApi* reader = plugins.reader;
    if (!reader) return false;
    ShapeListPtr list = NewShapeList();
    reader->Import(path, type, IMPORT_UNIT_MM, 1, list.get());
    // A file that gave no shapes counts as a failed load, and the empty list is released with it.
    if (list->GetCount() == 0) return false;
    list_ = std::move(list);
    return true;
}

CShapeList* CGalleryDesign::Shapes() {
    return list_.get();
}

std::string GalleryDesignName(const char* designPath) {
    std::string name = vl::FileNameOf(vl::ToSlashes(designPath ? designPath : ""));
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

BOOL CModuleGalleryOwner::MakeThumbnail(const char* designPath, const char* bmpPath, int width, int height,
                                        COLORREF background) {
    if (!bmpPath) return FALSE;
    CGalleryDesign design(services_);
    if (!design.Load(designPath)) return FALSE;
    // Project shapes are deselected before rendering; files read through Reader are rendered as
    // they came.
    if (design.IsProject()) design.Shapes()->Select(FALSE);
    return RenderListToBitmap(services_.Plugins().inkPanel, design.Shapes(), bmpPath, background, width,
                              height)
               ? TRUE
               : FALSE;
}

CModuleGalleryOwner::CModuleGalleryOwner(ICanvasServices& services)
    : services_(services), drag_(std::make_unique<CToolDrag>()) {}

CModuleGalleryOwner::~CModuleGalleryOwner() = default;

BOOL CModuleGalleryOwner::BeginDrag(const char* designPath) {
    CCanvas* active = services_.GetActiveCanvas();
    if (!active) return FALSE;
    CGalleryDesign design(services_);
    if (!design.Load(designPath)) return FALSE;
    CShapeList* shapes = design.Shapes();
    // Image shapes of a non-project design take the active document's image colour. Project shapes
    // keep their own colours, and nothing changes when the document has no layers.
    if (!design.IsProject() && active->Document().GetLayers()) {
        COLORREF image = active->Document().GetLayers()->GetImageColor();
        for (int i = 0; i < shapes->GetCount(); ++i)
            if (shapes->GetShape(i)->GetShapeType() == SHAPE_TYPE_IMAGE)
                shapes->EditShape(i)->SetColor(image);
    }
    // The canvas is set before the design is handed over, so the tool works against the active
    // document.
    drag_->SetCanvas(active);
    return drag_->SetDragDesign(GalleryDesignName(designPath), shapes) ? TRUE : FALSE;
}

int CModuleGalleryOwner::DragMove(int x, int y) {
    return drag_->DragMoveTo(x, y);
}

int CModuleGalleryOwner::Drop() {
    return drag_->DropFloating();
}

int CModuleGalleryOwner::CancelDrag() {
    drag_->CancelFloating();
    // Always reports 1, whatever the tool did.
    return 1;
}

void CModuleGalleryOwner::OnDocumentDestroyed(CCanvas* doc) {
    // Only the document the tool currently works on is cleared, and other documents leave it
    // alone.
    if (drag_->GetCanvas() == doc) drag_->SetCanvas(nullptr);
}

RECT CModuleGalleryOwner::GetCanvasRect() {
    CCanvas* active = services_.GetActiveCanvas();
    // Without an active canvas or a view, an all-zero rectangle is returned.
    if (!active || !active->Viewport().GetView()) return RECT{};
    return active->Viewport().GetView()->GetScreenRect();
}

}  // namespace canvas
