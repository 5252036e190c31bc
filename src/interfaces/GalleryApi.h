// The Gallery plug-in (Gallery.so): folders of saved designs with thumbnails that the operator
// drags onto the active canvas. The canvas component implements CGalleryOwner once.
// Slot order is binding for both classes.
#pragma once

#include "Language.h"
#include "WinTypes.h"

class CGalleryOwner {
public:
    virtual ~CGalleryOwner() = default;  // 0
    // Writes a width x height bitmap file of the design on background; nonzero when written,
    // 0 when the design could not be loaded or is empty.
    virtual BOOL MakeThumbnail(const char* designPath, const char* bmpPath, int width, int height,
                               COLORREF background) = 0;  // 1
    // Loads the design into the floating drag list; nonzero on success.
    virtual BOOL BeginDrag(const char* designPath) = 0;  // 2
    virtual int DragMove(int x, int y) = 0;              // 3: screen pixels
    virtual int Drop() = 0;                              // 4: the dragged shapes become one committed edit
    virtual int CancelDrag() = 0;                        // 5
    // Screen rectangle of the active canvas view, all zero without one.
    virtual RECT GetCanvasRect() = 0;  // 6
};

class CGalleryApi {
public:
    virtual ~CGalleryApi() = default;  // 0
    // The first call creates the panel as a child of parent and keeps owner; later calls return
    // the same panel and keep the first owner.
    virtual HWND CreateGalleryDialog(CGalleryOwner* owner, HWND parent) = 0;  // 1
    virtual int RefreshCustomGallery() = 0;                                   // 2
    virtual int SetLanguage(SLanguage* lang) = 0;                             // 3
};
