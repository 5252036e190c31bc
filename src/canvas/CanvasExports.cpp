// The six exports of the canvas component, called by SheetHost.
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/Export.h"

VL_EXTERN_C int Init(vl::INoticeTarget* host, UINT notifyMsg) {
    return canvas::Module().Init(host, notifyMsg);
}

VL_EXTERN_C int Exit() {
    return canvas::Module().Exit();
}

VL_EXTERN_C void StaticCommand(int code, void* data) {
    canvas::Module().StaticCommand(code, data);
}

// The component has no modeless windows of its own in the core: nothing to pre-translate.
VL_EXTERN_C BOOL DllPreTranslateMessage(MSG*) {
    return FALSE;
}

VL_EXTERN_C void* NewInterface() {
    return static_cast<CCanvasApi*>(new canvas::CCanvas(canvas::Module()));
}

VL_EXTERN_C void ReleaseInterface(void* p) {
    delete static_cast<CCanvasApi*>(p);
}
