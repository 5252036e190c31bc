// The component's one CGalleryOwner: what the gallery panel asks of the canvas (thumbnails of
// design files, dragging a design onto the active canvas).
#pragma once

#include <memory>
#include <string>

#include "canvas/core/services/CanvasServices.h"
#include "interfaces/GalleryApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CCanvas;
class CToolDrag;

// A design file loaded for the gallery as a list of shapes: a project (".vlp") through JobForge
// (its layers read and dropped), any other file through Reader.
class CGalleryDesign {
public:
    explicit CGalleryDesign(ICanvasServices& services);
    ~CGalleryDesign();
    CGalleryDesign(const CGalleryDesign&) = delete;
    CGalleryDesign& operator=(const CGalleryDesign&) = delete;

    // False when the file could not be loaded (no JobForge or Reader, a failed read, or a file
    // that gave no shapes); nothing is kept then.
    bool Load(const char* path);
    bool IsProject() const { return project_; }
    // The loaded shapes (owned here); null before a successful Load.
    CShapeList* Shapes();

private:
    void Clear();
    ICanvasServices& services_;
    ShapeListPtr list_;
    bool project_ = false;
};

// The name a dragged design takes: the file name without its folder and without everything
// from its first '.' on ("box.two.dxf" gives "box").
std::string GalleryDesignName(const char* designPath);

class CModuleGalleryOwner : public CGalleryOwner {
public:
    // The gallery's owner for the documents of services.
    explicit CModuleGalleryOwner(ICanvasServices& services);
    ~CModuleGalleryOwner() override;

    // Renders the design into a bitmap file of width x height pixels on background. FALSE (and
    // no file written) when the design cannot be loaded or the picture not be saved.
    BOOL MakeThumbnail(const char* designPath, const char* bmpPath, int width, int height,
                       COLORREF background) override;
    // Loads the design and floats its shapes over the active canvas (the drag tool). FALSE
    // without an active canvas or when the design cannot be loaded.
    BOOL BeginDrag(const char* designPath) override;
    int DragMove(int x, int y) override;
    int Drop() override;
    int CancelDrag() override;
    // Screen rectangle of the active canvas's view; all zero without one.
    RECT GetCanvasRect() override;

    // A destroyed document is no longer the drag tool's canvas.
    void OnDocumentDestroyed(CCanvas* doc);
    CToolDrag* DragTool() const { return drag_.get(); }

private:
    ICanvasServices& services_;
    std::unique_ptr<CToolDrag> drag_;
};

}  // namespace canvas
