// The canvas component as a whole: the host of the system's plug-ins and the state all documents
// share. One instance per process (Module()); the exports Init, Exit and StaticCommand of
// Canvas.so call into it on the user-interface thread. It owns the plug-in table, the shared
// options (handed to every open document as a value), the clipboard and preview lists, the
// auto-backup registry, the gallery owner and the list of open documents; none of it is public.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/Language.h"
#include "interfaces/ParamRecords.h"
#include "outside/shape/Shape.h"

class CGalleryOwner;

namespace vl {
class INoticeTarget;
}

namespace canvas {

constexpr int kStaticCommandCount = STATIC_CMD_AUTO_RESTORE + 1;

class CCanvas;
class CAutoBackupRegistry;
class CModuleGalleryOwner;
class ICanvasUi;

class CanvasModule final : public ICanvasServices {
public:
    CanvasModule();
    ~CanvasModule();

    // Reads the settings, makes the folders Log, Data and PluginFile, loads and wires the
    // plug-ins. A second Init without Exit does nothing. Returns 0.
    int Init(vl::INoticeTarget* host, UINT notifyMsg);
    // Writes the settings and unloads the plug-ins, every holder before what it holds. Returns 0.
    int Exit();
    // ESTATIC_CMD through the rows of kStaticCommands; codes outside 0-21 do nothing.
    void StaticCommand(int code, void* data);
    struct SStaticRow {
        int code;
        void (*run)(CanvasModule& module, void* data);
    };
    // Every global command, in code order (kStaticCommands[code].code == code), each with a
    // handler: checked where the table is defined.
    static const SStaticRow kStaticCommands[kStaticCommandCount];
    bool IsStarted() const { return started_; }

    // Shows [MSG] key of the component's text file in the notice box (through the window
    // interface, Ui()).
    void ShowMessageText(const char* key) override;
    // Shows the out-of-platform text for 1006; other codes show nothing.
    void ShowRunBoxResult(int code) override;
    // A warning the user does not see: the Log with level 2 and source "src\Canvas.cpp".
    void LogWarning(const char* text, int line) override;

    // The options all documents share.
    const SSharedSettings& Settings() const override { return settings_; }
    // Changes the shared options and hands every open document the new value.
    void ChangeSettings(const std::function<void(SSharedSettings&)>& edit) override;

    // Documents register while they live so that nothing keeps a pointer to a dead one; a new
    // document is handed the shared options.
    void OnDocumentCreated(CCanvas* doc, IServedDocument& served) override;
    void OnDocumentDestroyed(CCanvas* doc) override;
    void SetActiveCanvas(CCanvas* doc) override;
    CCanvas* GetActiveCanvas() const override { return activeCanvas_; }
    // The one gallery owner (null outside Init and Exit).
    CModuleGalleryOwner* GetGalleryOwner() const { return galleryOwner_.get(); }
    // Screen rectangle of the active document's view; all zero without one.
    RECT GetActiveViewScreenRect() const;

    // ---- the state all documents share ----
    // The message the shell's notices come with (Init's; 0 outside Init and Exit).
    UINT NotifyMsg() const override { return notifyMsg_; }
    // Sends a notice to the shell; 0 without one.
    LRESULT NotifyHost(int code, LPARAM data) const override;
    // The plug-ins' interfaces: loaded by Init, null outside Init and Exit.
    const SPluginTable& Plugins() const override { return plugins_; }
    // Changes the interfaces in place (tests put their doubles in and take them out again).
    void ChangePlugins(const std::function<void(SPluginTable&)>& edit) { edit(plugins_); }
    // Held by every call into the driver made from a document's thread.
    std::recursive_mutex& DriverLock() override { return driverLock_; }
    // Made by Init, freed by Exit (null outside them): clones of the copied shapes, and the open
    // editing dialog's preview.
    CShapeList* Clipboard() const override { return clipboard_.get(); }
    CShapeList* Preview() const override { return preview_.get(); }
    // The document the clipboard's shapes came from; null once it is gone.
    CCanvas* ClipboardSource() const override { return clipboardSource_; }
    void SetClipboardSource(CCanvas* doc) override { clipboardSource_ = doc; }
    // The shell's language record (kept alive by the shell); null until it sends one.
    SLanguage* Language() const override { return language_; }
    // The auto-backup registry: made by Init (reading the list file of an earlier run), freed
    // by Exit.
    CAutoBackupRegistry* BackupRegistry() const override { return autoBackup_.get(); }
    // The windows of every document: the interface installed by SetUi, or the default one.
    ICanvasUi& Ui() const override;
    // Installs ui (not owned; it must outlive its installation): the windows layer when the
    // library is loaded, a test's double. Null puts the default back. Returns the interface
    // installed before. The user-interface thread, while no long task runs.
    ICanvasUi* SetUi(ICanvasUi* ui);

private:
    void ResetState();
    void ReadSettings();
    void WriteSettings();
    void LoadPlugins();
    void UnloadPlugins();
    void BroadcastLanguage(SLanguage* lang);
    void SetRulerUnit(int unit);
    void CreateSharedLists();
    void FreeSharedLists();
    void RefreshAutoBackupSettings();
    void RedrawActiveCanvas();
    void PublishSettings();

    bool started_ = false;
    vl::INoticeTarget* host_ = nullptr;
    UINT notifyMsg_ = 0;
    SPluginTable plugins_;
    std::recursive_mutex driverLock_;
    ShapeListPtr clipboard_;
    CCanvas* clipboardSource_ = nullptr;
    ShapeListPtr preview_;
    SLanguage* language_ = nullptr;
    std::unique_ptr<CAutoBackupRegistry> autoBackup_;
    SSharedSettings settings_;
    // The open documents, in order of making: each by its name and what the module asks of it.
    struct SOpenDocument {
        CCanvas* doc;
        IServedDocument* served;
    };
    std::vector<SOpenDocument> documents_;
    IServedDocument* Served(const CCanvas* doc) const;
    std::unique_ptr<CModuleGalleryOwner> galleryOwner_;
    CCanvas* activeCanvas_ = nullptr;
    // Read by the long tasks' workers too (Ui().Pause).
    std::atomic<ICanvasUi*> ui_{nullptr};
};

CanvasModule& Module();

}  // namespace canvas
