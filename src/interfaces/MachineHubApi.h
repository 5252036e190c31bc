// The MachineHub component (MachineHub.so): the device panel (link, machine control, downloads)
// and its dialogs. It drives the machine through the active canvas, which implements
// CMachineHubOwner. Slot order is binding for both classes.
#pragma once

#include "Language.h"
#include "WinTypes.h"

class CFaultBookApi;
class CDriverApi;
class CPlantConfigApi;
class CAccountDeskApi;

// What the device panel asks of the active canvas. Every slot returns 0. No destructor slot:
// the canvas owns the object.
class CMachineHubOwner {
public:
    virtual int DownloadDocument() = 0;                                   // 0
    virtual int ShowSimulation() = 0;                                     // 1
    virtual int DownloadSelection() = 0;                                  // 2
    virtual int SaveJobFile(const char* path) = 0;                        // 3
    virtual int RunBox() = 0;                                             // 4
    virtual int EstimateWorkTime() = 0;                                   // 5
    virtual int OnLinkState(int linkType, int online, int reserved) = 0;  // 6
    virtual int CheckMaintenance() = 0;                                   // 7

protected:
    ~CMachineHubOwner() = default;
};

class CMachineHubApi {
public:
    virtual ~CMachineHubApi() = default;  // 0
    // Stores the four pointers (any may be null). Returns 0.
    virtual int Init(CFaultBookApi* errors, CDriverApi* driver, CPlantConfigApi* plantConfig,
                     CAccountDeskApi* accountDesk) = 0;  // 1
    // 1 millimetres, 0 inches; returns the value.
    virtual int SetUnit(int metric) = 0;  // 2
    // The first call creates the panel as a child of parent; every call returns it.
    virtual HWND CreateDeviceDialog(HWND parent, int variant) = 0;  // 3
    virtual int SetLanguage(SLanguage* lang) = 0;                   // 4
    // Starts polling the link (after the main window shows).
    virtual int Start() = 0;               // 5
    virtual int ShowLinkDialog() = 0;      // 6
    virtual int ShowUFileDialog() = 0;     // 7
    virtual int ShowDocumentDialog() = 0;  // 8
    // The canvas the panel works on from now on; null when there is none (the previous one was
    // destroyed): the panel must not call the old one again.
    virtual int SetActiveCanvas(CMachineHubOwner* owner) = 0;  // 9
};
