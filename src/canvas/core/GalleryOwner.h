// The component's one CGalleryOwner: what the gallery panel asks of the active canvas.
#pragma once

#include "interfaces/GalleryApi.h"

namespace canvas {

class CModuleGalleryOwner : public CGalleryOwner {
public:
    // Thumbnails and dragging designs onto the canvas come with the drag tool; until then they
    // report that nothing was made.
    BOOL MakeThumbnail(const char* designPath, const char* bmpPath, int width, int height,
                       COLORREF background) override;
    BOOL BeginDrag(const char* designPath) override;
    int DragMove(int x, int y) override;
    int Drop() override;
    int CancelDrag() override;
    // Screen rectangle of the active canvas's view; all zero without one.
    RECT GetCanvasRect() override;
};

}  // namespace canvas
