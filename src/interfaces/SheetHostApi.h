// The canvas host SheetHost (SheetHost.so): the shell's one way to the canvas component. Each
// slot hands its call to the canvas export or CCanvasApi slot of the same meaning, one to one;
// a handle is the document's CCanvasApi* seen as an opaque value. Slot order is binding.
#pragma once

#include <string>

#include "WinTypes.h"

class ICanvasView;
struct MSG;

namespace vl {
class INoticeTarget;
}

using CanvasHandle = void*;

class CSheetHostApi {
public:
    virtual ~CSheetHostApi() = default;  // 0
    // Loads "Canvas.dll" on the first call and calls its Init (host, message id). Returns 0, or
    // 1 when the canvas component could not be loaded (every other slot then does nothing).
    virtual int Init(vl::INoticeTarget* host, UINT notifyMsg) = 0;  // 1
    // The canvas's Exit; the component is unloaded.
    virtual int Exit() = 0;  // 2
    // A new document for view (NewInterface, then SetWnd(view)); null without a component.
    virtual CanvasHandle CreateCanvas(ICanvasView* view) = 0;                                   // 3
    virtual void DestroyCanvas(CanvasHandle handle) = 0;                                        // 4
    virtual void StaticCommand(int code, void* data) = 0;                                       // 5
    virtual void ExecCommand(CanvasHandle handle, int cmd, void* data) = 0;                     // 6
    virtual BOOL IsCommandEnabled(CanvasHandle handle, int cmd) = 0;                            // 7
    virtual void OnMouse(CanvasHandle handle, int kind, UINT flags, int x, int y) = 0;          // 8
    virtual void OnVScroll(CanvasHandle handle, UINT code, UINT pos, void* bar) = 0;            // 9
    virtual void OnHScroll(CanvasHandle handle, UINT code, UINT pos, void* bar) = 0;            // 10
    virtual void OnMouseWheel(CanvasHandle handle, UINT flags, short delta, int x, int y) = 0;  // 11
    virtual void ScrollView(CanvasHandle handle, BOOL horizontal, UINT type, int pos) = 0;      // 12
    virtual void OnKeyDown(CanvasHandle handle, UINT key, UINT repeat, UINT flags) = 0;         // 13
    virtual void OnKeyUp(CanvasHandle handle, UINT key, UINT repeat, UINT flags) = 0;           // 14
    virtual BOOL PreTranslateMessage(MSG* msg) = 0;                                             // 15
    virtual std::string GetName(CanvasHandle handle) = 0;                                       // 16
    virtual void SetName(CanvasHandle handle, const std::string& name) = 0;                     // 17
    // The name given to documents the host creates from now on ("" keeps the canvas's own
    // "Untitled").
    virtual void SetDefaultName(const std::string& name) = 0;  // 18
};
