#include "GalleryOwner.h"

#include "CanvasModule.h"

namespace canvas {

BOOL CModuleGalleryOwner::MakeThumbnail(const char*, const char*, int, int, COLORREF) {
    return FALSE;
}
BOOL CModuleGalleryOwner::BeginDrag(const char*) {
    return FALSE;
}
int CModuleGalleryOwner::DragMove(int, int) {
    return 0;
}
int CModuleGalleryOwner::Drop() {
    return 0;
}
int CModuleGalleryOwner::CancelDrag() {
    return 0;
}

RECT CModuleGalleryOwner::GetCanvasRect() {
    return Module().GetActiveViewScreenRect();
}

}  // namespace canvas
