// The layer plug-in's interfaces (PassBook): the per-document layer set CPassBookApi, the module
// interface CPassBookModuleApi (NewInterface of "PassBook.so") and the callbacks CPassBookOwner
// that the canvas implements for each document.
//
// Slot order is binding: the canvas, the project-file component and the controller driver reach
// the plug-in through these vtables. Layer records (SLayerParam) belong to their layer set; a
// record keeps its address until its layer is removed or the set is destroyed.
#pragma once

#include <cstdio>
#include <vector>

#include "ParamRecords.h"
#include "WinTypes.h"

class CShapeList;
class CPlantConfigApi;
struct SLanguage;

// Implemented by the canvas for each document; PassBook relies on nothing being returned.
class CPassBookOwner {
public:
    virtual ~CPassBookOwner() = default;  // 0
    // Recount the shapes (layers with OUTPUT 0 hide theirs), tell the host, repaint.
    virtual void LayersChanged() = 0;  // 1
    // Exactly the shapes of that colour become selected; host told, view repainted.
    virtual void SelectByColor(COLORREF color) = 0;  // 2
    // Keyboard focus to the canvas view window.
    virtual void FocusView() = 0;  // 3
};

// One document's ordered colour layers.
class CPassBookApi {
public:
    // Frees every layer and remembered record.
    virtual ~CPassBookApi() = default;  // 0
    // One layer per colour used by the shapes, old layers keep their order, new ones follow in
    // the order their colours first occur. Null does nothing.
    virtual void SyncWithShapes(const CShapeList* shapes) = 0;  // 1
    // Makes the layer dialog (when it exists) show this set.
    virtual void Activate() = 0;  // 2
    virtual int GetCount() = 0;   // 3
    // Palette colour for index 1 to 19, 0 otherwise.
    virtual COLORREF GetDefaultColor(int index) = 0;  // 4
    // Always 0x010101, the colour of image shapes.
    virtual COLORREF GetImageColor() = 0;  // 5
    // First layer of that colour, null when none.
    virtual SLayerParam* FindByColor(COLORREF color) = 0;  // 6
    // Null when index is not below the count.
    virtual SLayerParam* GetAt(unsigned index) = 0;  // 7
    // Position of that record (pointer comparison), -1 when not in the set.
    virtual int IndexOf(SLayerParam* layer) = 0;  // 8
    // Appends (without clearing) every layer whose OUTPUT is not 0, in layer order; returns
    // the number of layers in the set.
    virtual int GetOutputLayers(std::vector<SLayerParam*>& out) = 0;  // 9
    // Null for null. A layer of the same COLOR wins: it is returned and the argument stays the
    // caller's. Otherwise the set takes the record (allocated with new) and returns it.
    virtual SLayerParam* AddLayer(SLayerParam* layer) = 0;  // 10
    // 0 and no change for bad or equal positions; else moves the layer and returns 1.
    virtual int MoveLayer(int from, int to) = 0;  // 11
    // Appends the layers of one layer chunk read from the stream's position: 0 when read, 1 for
    // a null stream, 2 when the chunk is short, damaged or of an unknown version (the set and the
    // stream position are then left as they were).
    virtual int Read(FILE* file) = 0;  // 12
    // Writes the layer chunk (version 6): 0 when written, 1 for a null stream, 2 on a write error.
    virtual int Save(FILE* file) = 0;  // 13
    // Gives each layer the remembered parameters of its colour; returns the number of layers.
    virtual int RestoreRemembered() = 0;  // 14
};

// The module object: one per loaded plug-in; all its state is process-wide.
class CPassBookModuleApi {
public:
    virtual ~CPassBookModuleApi() = default;  // 0
    // Stores plantConfig on every call; the first call creates the layer dialog as a child of
    // parent (a QWidget*). Every call returns the one dialog.
    virtual HWND CreateLayerDialog(HWND parent, CPlantConfigApi* plantConfig) = 0;  // 1
    // Keeps the pointer (the caller keeps the record alive); null selects "Chs".
    virtual void SetLanguage(SLanguage* lang) = 0;  // 2
    // 1 millimetres, 0 inches.
    virtual void SetUnit(int metric) = 0;                          // 3
    virtual CPassBookApi* NewPassBook(CPassBookOwner* owner) = 0;  // 4
    // 0 for null, else destroys the set and returns 1.
    virtual int DeletePassBook(CPassBookApi* book) = 0;  // 5
    // Merges "Setup/setup.vrpl" into the installation's library (backup first) and deletes it.
    virtual void MergeSetupLibrary() = 0;  // 6
};
