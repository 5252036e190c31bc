// What the canvas component lends each of its documents: the plug-ins' interfaces, the options
// all documents share, the shell's notices, the driver's lock and the component's message texts.
// The component (CanvasModule) implements it; a document hands it on to its view, its import
// and its job building, so that none of them reaches up to the component itself.
#pragma once

#include <mutex>

#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/WinTypes.h"

class CLogApi;
class CJobForgeApi;
class CInkPanelApi;
class CReaderApi;
class CAlgorithmApi;
class CPlantConfigApi;
class CAccountDeskApi;
class CMachineHubApi;
class CGalleryApi;
class CPassBookModuleApi;
class CFaultBookApi;
class CStrokeChainApi;
class CDriverApi;

namespace canvas {

class CCanvas;
class CAutoBackupRegistry;

// One interface pointer per plug-in, in load order; null when the library could not be loaded.
struct SPluginTable {
    CLogApi* log = nullptr;
    CJobForgeApi* jobForge = nullptr;
    CInkPanelApi* inkPanel = nullptr;
    CReaderApi* reader = nullptr;
    CAlgorithmApi* algorithm = nullptr;
    CPlantConfigApi* plantConfig = nullptr;
    CAccountDeskApi* accountDesk = nullptr;
    CMachineHubApi* machineHub = nullptr;
    CGalleryApi* gallery = nullptr;
    CPassBookModuleApi* passBook = nullptr;
    CFaultBookApi* faultBook = nullptr;
    CStrokeChainApi* strokeChain = nullptr;
    CDriverApi* ctrlBridge = nullptr;
};

class ICanvasServices {
public:
    // The plug-ins' interfaces: loaded by the component's Init, null outside Init and Exit.
    virtual const SPluginTable& Plugins() const = 0;
    // The options all documents share.
    virtual const SSharedSettings& Settings() const = 0;
    // The message the shell's notices come with (0 outside Init and Exit).
    virtual UINT NotifyMsg() const = 0;
    // Sends a notice to the shell; 0 without one.
    virtual LRESULT NotifyHost(int code, LPARAM data) const = 0;
    // Held by every call into the driver made from a document's thread.
    virtual std::recursive_mutex& DriverLock() = 0;
    // Shows [MSG] key of the component's text file in the notice box (through the window
    // interface).
    virtual void ShowMessageText(const char* key) = 0;
    // Documents register while they live (a new one is handed the shared options) and say when
    // they become the active one.
    virtual void OnDocumentCreated(CCanvas* doc) = 0;
    virtual void OnDocumentDestroyed(CCanvas* doc) = 0;
    virtual void SetActiveCanvas(CCanvas* doc) = 0;
    virtual CCanvas* GetActiveCanvas() const = 0;
    // The auto-backup registry (null outside the component's Init and Exit).
    virtual CAutoBackupRegistry* BackupRegistry() const = 0;

protected:
    ~ICanvasServices() = default;
};

// The component's services, for the documents it makes (one component per process).
ICanvasServices& ComponentServices();

}  // namespace canvas
