// What the canvas component lends each of its documents: the plug-ins' interfaces, the options
// all documents share, the shell's notices, the driver's lock and the component's message texts.
// The component implements it; a document hands it on to its view, its import and its job
// building, so that none of them reaches up to the component itself. The component in turn sees
// each open document only as an IServedDocument (and its CCanvas pointer as a name).
#pragma once

#include <functional>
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
class CShapeList;
struct SLanguage;

namespace canvas {

class CCanvas;
class CAutoBackupRegistry;
class ICanvasUi;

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

// What the component asks of an open document: the shared options' new value (only the holder
// of the services hands it, so no document's copy drifts from the others), a repaint of its view
// and where the view lies on screen.
class IServedDocument {
public:
    virtual void SetSharedSettings(const SSharedSettings& shared) = 0;
    virtual void RedrawView() = 0;
    // All zero without a view.
    virtual RECT ViewScreenRect() const = 0;

protected:
    ~IServedDocument() = default;
};

class ICanvasServices {
public:
    // The plug-ins' interfaces: loaded by the component's Init, null outside Init and Exit.
    virtual const SPluginTable& Plugins() const = 0;
    // The options all documents share.
    virtual const SSharedSettings& Settings() const = 0;
    // Changes the shared options and hands every open document the new value.
    virtual void ChangeSettings(const std::function<void(SSharedSettings&)>& edit) = 0;
    // The message the shell's notices come with (0 outside Init and Exit).
    virtual UINT NotifyMsg() const = 0;
    // Sends a notice to the shell; 0 without one.
    virtual LRESULT NotifyHost(int code, LPARAM data) const = 0;
    // Held by every call into the driver made from a document's thread.
    virtual std::recursive_mutex& DriverLock() = 0;
    // Shows [MSG] key of the component's text file in the notice box (through the window
    // interface).
    virtual void ShowMessageText(const char* key) = 0;
    // Shows what the driver's run-box answer means to the operator (nothing for most codes).
    virtual void ShowRunBoxResult(int code) = 0;
    // A warning the user does not see, into the log.
    virtual void LogWarning(const char* text, int line) = 0;
    // The shell's language record; null until it sends one.
    virtual SLanguage* Language() const = 0;
    // The lists all documents share (null outside the component's Init and Exit): clones of the
    // copied shapes, and the open editing dialog's preview.
    virtual CShapeList* Clipboard() const = 0;
    virtual CShapeList* Preview() const = 0;
    // The document the clipboard's shapes came from; null once it is gone.
    virtual CCanvas* ClipboardSource() const = 0;
    virtual void SetClipboardSource(CCanvas* doc) = 0;
    // Documents register while they live (a new one is handed the shared options through served)
    // and say when they become the active one.
    virtual void OnDocumentCreated(CCanvas* doc, IServedDocument& served) = 0;
    virtual void OnDocumentDestroyed(CCanvas* doc) = 0;
    virtual void SetActiveCanvas(CCanvas* doc) = 0;
    virtual CCanvas* GetActiveCanvas() const = 0;
    // The auto-backup registry (null outside the component's Init and Exit).
    virtual CAutoBackupRegistry* BackupRegistry() const = 0;
    // The windows a document opens: the interface installed into the services, or the default
    // one (DefaultCanvasUi). Any thread may ask, since the long tasks pause through it on their
    // worker; the interface is installed on the user-interface thread while no task runs.
    virtual ICanvasUi& Ui() const = 0;

protected:
    ~ICanvasServices() = default;
};

}  // namespace canvas
