/*
 * Runs the canvas component's life as one process-wide object. Init resets state, reads settings
 * from cfg.ini and tmpParam.ini and creates the folders. It then loads the plug-in libraries and
 * wires them together, and builds the shared shape lists, gallery owner and auto-backup registry.
 * Exit reverses this, writing settings and unloading each holder before what it holds. Between the
 * two, StaticCommand dispatches global command codes by indexing a constexpr table of handler rows
 * whose order is checked at compile time. Shared settings live here and are pushed by value to
 * each registered document whenever ChangeSettings edits them. Registration lets the module drop
 * its pointers to documents that are destroyed.
 */
#include "CanvasModule.h"

#include <cstring>

#include "canvas/core/GalleryOwner.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/job/JobSeams.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/CanvasUi.h"
#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/DriverApi.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/GalleryApi.h"
#include "interfaces/InkPanelApi.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/LogApi.h"
#include "interfaces/MachineHubApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/PlantConfigApi.h"
#include "interfaces/ReaderApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "platform/Notice.h"

namespace canvas {

namespace {
// Section names in tmpParam.ini for the canvas's own options and for the order dialog's options;
// kTextFile is the component's language text file, handed to SetLangFile.
constexpr const char* kCanvasSection = "CANVAS";
constexpr const char* kOrderSection = "DLG_ORDER";
constexpr const char* kTextFile = "Canvas.ini";

// The shared settings of Data/tmpParam.ini, read at the module's start and written at its end
// (those of cfg.ini are in CanvasSettings.h).
using S = SSharedSettings;
using O = SOrderParam;
using vl::settings::Int;
// Each key binds an ini name to a member of SSharedSettings, and the same table serves both Read
// and Write, so a key added here is loaded at Init and saved at Exit.
constexpr vl::settings::SKey<S> kCanvasKeys[] = {Int<&S::objectXY>("OBJECT_XY")};
// The order keys reach into the nested SOrderParam through a two-step member path; BLOCK_COUNT is
// bound with Mm where the other order keys use Int.
constexpr vl::settings::SKey<S> kOrderKeys[] = {Int<&S::order, &O::CHECK_ORDER>("CHECK_ORDER"),
                                                Int<&S::order, &O::CHECK_IN_TO_OUT>("CHECK_IN_TO_OUT"),
                                                Int<&S::order, &O::CHECK_START_POINT>("CHECK_START_POINT"),
                                                Int<&S::order, &O::START_POINT>("START_POINT"),
                                                Int<&S::order, &O::CHECK_BLOCK>("CHECK_BLOCK"),
                                                Int<&S::order, &O::BLOCK_TYPE>("BLOCK_TYPE"),
                                                vl::settings::Mm<&S::order, &O::BLOCK_COUNT>("BLOCK_COUNT")};

// The test jobs the factory and user dialogs ask for, built on the component's services.
int ComponentCutJob(const char* projectPath, const char* jobPath, double power) {
    // Module() is the process singleton, so these free functions can be handed to the factory and
    // user dialogs as plain function pointers, which cannot carry a captured object.
    return MakeCutJob(Module(), projectPath, jobPath, power);
}

int ComponentSweepJob(const char* projectPath, const char* jobPath, double speed, double power) {
    return MakeSweepJob(Module(), projectPath, jobPath, speed, power);
}

// Calls UnloadInterface only for a loaded plug-in and nulls the reference in every case, so a
// second Unload of the same slot does nothing and later null checks see it gone.
template <typename T>
void Unload(T*& plugin) {
    if (plugin) UnloadInterface(plugin);
    plugin = nullptr;
}
}  // namespace

// A function-local static, built on first call and destroyed at process exit; its destructor
// unloads the plug-ins if the host never called Exit.
CanvasModule& Module() {
    static CanvasModule module;
    return module;
}

CanvasModule::CanvasModule() = default;

CanvasModule::~CanvasModule() {
    // A host that never called Exit: unload what is still loaded, in the safe order.
    if (started_) UnloadPlugins();
}

// Puts every field Init fills back to its start value, so an Init after an Exit begins from the
// same state as the first one.
void CanvasModule::ResetState() {
    host_ = nullptr;
    notifyMsg_ = 0;
    plugins_ = SPluginTable{};
    clipboardSource_ = nullptr;
    settings_ = SSharedSettings{};
    activeCanvas_ = nullptr;
}

void CanvasModule::ReadSettings() {
    settings_.showPath = 0;  // never taken from cfg.ini
    vl::settings::Read(CfgSection(), settings_, cfg::kStartKeys);
    vl::settings::Read(TmpParamSection(kCanvasSection), settings_, kCanvasKeys);
    vl::settings::Read(TmpParamSection(kOrderSection), settings_, kOrderKeys);
    SOrderParam& order = settings_.order;
    // The order dialog has no boxes for these three: they always start on.
    order.CHECK_ORDER = 1;
    order.CHECK_START_POINT = 1;
    order.CHECK_IN_TO_OUT = 1;
}

// Only the ruler keys go to cfg.ini, not the start keys ReadSettings read from it; the two
// tmpParam.ini sections are written with the same tables they were read with.
void CanvasModule::WriteSettings() {
    vl::settings::Write(CfgSection(), settings_, cfg::kRulerKeys);
    vl::settings::Write(TmpParamSection(kCanvasSection), settings_, kCanvasKeys);
    vl::settings::Write(TmpParamSection(kOrderSection), settings_, kOrderKeys);
}

// Returns early once started, so a repeated Init neither reloads plug-ins nor discards state.
int CanvasModule::Init(vl::INoticeTarget* hostTarget, UINT msg) {
    if (started_) return 0;
    ResetState();
    host_ = hostTarget;
    notifyMsg_ = msg;
    // Texts read before the shell sends its language come from the default folder.
    language_ = nullptr;
    SetLangFile(nullptr, kTextFile);
    // Settings are read before LoadPlugins because MachineHub and PassBook are given
    // settings_.rulerUnit as they load.
    ReadSettings();
    std::string folder = GetModuleFolder();
    // Each folder is the module folder joined directly with the name: a folder F gives F + "Log".
    // F must therefore end with a separator for the result to be a subfolder.
    for (const char* sub : {"Log", "Data", "PluginFile"}) EnsureFolder((folder + sub).c_str());
    LoadPlugins();
    // The clipboard and preview lists exist before any document is made; CreateSharedLists keeps a
    // list that already exists.
    CreateSharedLists();
    galleryOwner_ = std::make_unique<CModuleGalleryOwner>(*this);
    // The user parameters start at their defaults and are overwritten only when AccountDesk is
    // loaded, so without it auto-backup is configured from the default SUserParam.
    settings_.user = SUserParam();
    if (plugins_.accountDesk) plugins_.accountDesk->GetUserParam(&settings_.user);
    autoBackup_ = std::make_unique<CAutoBackupRegistry>(*this);
    autoBackup_->ApplySettings(settings_.user.sAutoBackup);
    // started_ is set before publishing; PublishSettings hands the settings just read to any
    // documents already registered.
    started_ = true;
    PublishSettings();
    return 0;
}

void CanvasModule::LoadPlugins() {
    HWND hostWnd = static_cast<HWND>(host_);
    // The system runs without a log when Log.so is missing; nothing may assume it is there.
    plugins_.log = LoadInterfaceAs<CLogApi>("Log.dll", true);
    if (plugins_.log) plugins_.log->Init(2, 1);
    plugins_.jobForge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", true);
    plugins_.inkPanel = LoadInterfaceAs<CInkPanelApi>("InkPanel.dll", true);
    plugins_.reader = LoadInterfaceAs<CReaderApi>("Reader.dll", true);
    plugins_.algorithm = LoadInterfaceAs<CAlgorithmApi>("Algorithm.dll", true);
    if (plugins_.algorithm) plugins_.algorithm->Init(hostWnd, notifyMsg_);
    plugins_.plantConfig = LoadInterfaceAs<CPlantConfigApi>("PlantConfig.dll", true);
    plugins_.accountDesk = LoadInterfaceAs<CAccountDeskApi>("AccountDesk.dll", true);
    plugins_.machineHub = LoadInterfaceAs<CMachineHubApi>("MachineHub.dll", true);
    // Plug-ins that show lengths receive the ruler unit read by ReadSettings; SetRulerUnit later
    // keeps these two in step with the documents.
    if (plugins_.machineHub) plugins_.machineHub->SetUnit(settings_.rulerUnit);
    plugins_.gallery = LoadInterfaceAs<CGalleryApi>("Gallery.dll", true);
    plugins_.passBook = LoadInterfaceAs<CPassBookModuleApi>("PassBook.dll", true);
    if (plugins_.passBook) plugins_.passBook->SetUnit(settings_.rulerUnit);
    plugins_.faultBook = LoadInterfaceAs<CFaultBookApi>("FaultBook.dll", true);
    plugins_.strokeChain = LoadInterfaceAs<CStrokeChainApi>("StrokeChain.dll", true);
    if (plugins_.strokeChain) plugins_.strokeChain->Init(hostWnd, notifyMsg_);
    // CtrlBridge receives the Log pointer in its Init, and any plug-in in the table may be null,
    // in which case receivers get null for it.
    plugins_.ctrlBridge = LoadInterfaceAs<CDriverApi>("CtrlBridge.dll", true);
    if (plugins_.ctrlBridge) plugins_.ctrlBridge->Init(hostWnd, notifyMsg_, plugins_.log);

    // Cross-wiring waits until every library is loaded: MachineHub loads before FaultBook and
    // CtrlBridge yet needs both, so wiring it at its own load would pass nulls.
    if (plugins_.plantConfig)
        plugins_.plantConfig->SetDevice(plugins_.ctrlBridge, plugins_.faultBook, plugins_.log);
    if (plugins_.accountDesk)
        plugins_.accountDesk->SetDevice(plugins_.ctrlBridge, plugins_.faultBook, plugins_.log);
    if (plugins_.machineHub)
        plugins_.machineHub->Init(plugins_.faultBook, plugins_.ctrlBridge, plugins_.plantConfig,
                                  plugins_.accountDesk);
}

// Every plug-in goes before the ones it holds pointers to, so no destructor or worker thread
// can reach into a library that is already gone: MachineHub holds FaultBook, CtrlBridge,
// PlantConfig and AccountDesk; PassBook holds PlantConfig; PlantConfig and AccountDesk hold
// CtrlBridge, FaultBook and Log; CtrlBridge holds Log. Log goes last.
void CanvasModule::UnloadPlugins() {
    Unload(plugins_.machineHub);
    Unload(plugins_.strokeChain);
    Unload(plugins_.algorithm);
    Unload(plugins_.reader);
    Unload(plugins_.jobForge);
    Unload(plugins_.inkPanel);
    Unload(plugins_.gallery);
    Unload(plugins_.passBook);
    Unload(plugins_.plantConfig);
    Unload(plugins_.accountDesk);
    std::lock_guard g(driverLock_);  // no document thread is inside the driver while it goes
    Unload(plugins_.ctrlBridge);
    // FaultBook goes after CtrlBridge, which holds it; Log is not unloaded here but in Exit, after
    // it is closed.
    Unload(plugins_.faultBook);
}

int CanvasModule::Exit() {
    if (!started_) return 0;
    // Settings are written first, while the plug-ins and shared state they describe are still in
    // place.
    WriteSettings();
    if (autoBackup_) autoBackup_->WaitForWrites();  // the writer calls JobForge
    UnloadPlugins();
    // The shared lists go after the plug-ins, and Log is closed and unloaded last so every other
    // plug-in can still write to it while it unloads.
    FreeSharedLists();
    if (plugins_.log) plugins_.log->Close();
    Unload(plugins_.log);
    // The gallery owner and backup registry outlive the plug-ins; document pointers are cleared so
    // none survive into a later Init.
    galleryOwner_.reset();
    autoBackup_.reset();
    activeCanvas_ = nullptr;
    clipboardSource_ = nullptr;
    started_ = false;
    return 0;
}

// ChangeSettings updates every document first, then the two plug-ins that show lengths get the
// unit, and StoreCfgSetting is handed the updated settings with the cfg::kRulerUnit key at once
// instead of waiting for Exit.
void CanvasModule::SetRulerUnit(int unit) {
    ChangeSettings([unit](SSharedSettings& s) { s.rulerUnit = unit; });
    if (plugins_.passBook) plugins_.passBook->SetUnit(unit);
    if (plugins_.machineHub) plugins_.machineHub->SetUnit(unit);
    StoreCfgSetting(settings_, cfg::kRulerUnit);
}

// Keeps the record for the factory and user dialogs, which read language_, reloads the component's
// own texts and passes the same record to each loaded plug-in that shows text and to the notice
// box.
void CanvasModule::BroadcastLanguage(SLanguage* lang) {
    language_ = lang;
    SetLangFile(lang, kTextFile);
    if (plugins_.passBook) plugins_.passBook->SetLanguage(lang);
    if (plugins_.machineHub) plugins_.machineHub->SetLanguage(lang);
    if (plugins_.gallery) plugins_.gallery->SetLanguage(lang);
    if (plugins_.faultBook) plugins_.faultBook->SetLanguage(lang);
    if (plugins_.reader) plugins_.reader->SetLanguage(lang);
    NoticeBoxSetLang(lang);
}

// One row per global command, in code order. Codes that take a panel record get it in data.
constexpr CanvasModule::SStaticRow CanvasModule::kStaticCommands[kStaticCommandCount] = {
    {STATIC_CMD_SET_LANGUAGE,
     [](CanvasModule& m, void* data) { m.BroadcastLanguage(static_cast<SLanguage*>(data)); }},
    {STATIC_CMD_CREATE_LAYER_PANEL,
     [](CanvasModule& m, void* data) {
         // Panel commands fill pWnd only when both the plug-in and the caller's record exist;
         // otherwise pWnd keeps whatever the caller put there.
         auto* panel = static_cast<SPanelCreate*>(data);
         if (m.plugins_.passBook && panel)
             panel->pWnd = m.plugins_.passBook->CreateLayerDialog(panel->pParent, m.plugins_.plantConfig);
     }},
    {STATIC_CMD_CREATE_DEVICE_PANEL,
     [](CanvasModule& m, void* data) {
         auto* panel = static_cast<SPanelCreate*>(data);
         if (m.plugins_.machineHub && panel)
             panel->pWnd = m.plugins_.machineHub->CreateDeviceDialog(panel->pParent, panel->nVariant);
     }},
    {STATIC_CMD_CREATE_GALLERY_PANEL,
     [](CanvasModule& m, void* data) {
         auto* panel = static_cast<SPanelCreate*>(data);
         // The gallery dialog is given the module's gallery owner, which exists only between Init
         // and Exit.
         if (m.plugins_.gallery && panel)
             panel->pWnd = m.plugins_.gallery->CreateGalleryDialog(m.galleryOwner_.get(), panel->pParent);
     }},
    {STATIC_CMD_FACTORY_DIALOG,
     [](CanvasModule& m, void*) {
         // The dialog receives a plain function pointer that builds a cut job through the module
         // singleton.
         if (m.plugins_.plantConfig) m.plugins_.plantConfig->ShowFactoryDialog(m.language_, &ComponentCutJob);
     }},
    {STATIC_CMD_USER_DIALOG,
     [](CanvasModule& m, void*) {
         if (!m.plugins_.accountDesk) return;
         m.plugins_.accountDesk->ShowUserDialog(m.language_, &ComponentSweepJob);
         // After the user dialog closes, auto-backup re-reads the user parameters the dialog may
         // have changed, and the active document is redrawn with them.
         m.RefreshAutoBackupSettings();
         m.RedrawActiveCanvas();
     }},
    {STATIC_CMD_GET_ZERO,
     [](CanvasModule&, void* data) {
         // Query commands write an int through data and skip a null pointer.
         if (data) *static_cast<int*>(data) = 0;
     }},
    {STATIC_CMD_RESERVED, [](CanvasModule&, void*) {}},
    {STATIC_CMD_CONNECTION_DIALOG,
     [](CanvasModule& m, void*) {
         if (m.plugins_.machineHub) m.plugins_.machineHub->ShowLinkDialog();
     }},
    {STATIC_CMD_GET_RULER_UNIT,
     [](CanvasModule& m, void* data) {
         if (data) *static_cast<int*>(data) = m.settings_.rulerUnit;
     }},
    {STATIC_CMD_SET_RULER_UNIT,
     [](CanvasModule& m, void* data) {
         // Goes through SetRulerUnit so documents, the unit-aware plug-ins and cfg.ini all get the
         // new unit.
         if (data) m.SetRulerUnit(*static_cast<int*>(data));
     }},
    {STATIC_CMD_GET_SHOW_RULER,
     [](CanvasModule& m, void* data) {
         if (data) *static_cast<int*>(data) = m.settings_.showRuler;
     }},
    {STATIC_CMD_SET_SHOW_RULER,
     [](CanvasModule& m, void* data) {
         if (!data) return;
         const int show = *static_cast<int*>(data);
         m.ChangeSettings([show](SSharedSettings& s) { s.showRuler = show; });
         // Stored to cfg.ini at once; the object XY change below reaches a file only through
         // WriteSettings at Exit.
         StoreCfgSetting(m.settings_, cfg::kShowRuler);
     }},
    {STATIC_CMD_DEVICE_STARTUP,
     [](CanvasModule& m, void*) {
         if (m.plugins_.machineHub) m.plugins_.machineHub->Start();
     }},
    {STATIC_CMD_INIT_MAINTENANCE, [](CanvasModule&, void*) { InitMaintenance(); }},
    {STATIC_CMD_SET_OBJECT_XY,
     [](CanvasModule& m, void* data) {
         if (!data) return;
         const int point = *static_cast<int*>(data);
         m.ChangeSettings([point](SSharedSettings& s) { s.objectXY = point; });
     }},
    {STATIC_CMD_GET_OBJECT_XY,
     [](CanvasModule& m, void* data) {
         if (data) *static_cast<int*>(data) = m.settings_.objectXY;
     }},
    {STATIC_CMD_SET_GAP_WIDTH,
     [](CanvasModule& m, void* data) {
         if (!data) return;
         double width = 0.0;
         // The double is copied byte by byte rather than read through a cast, so data need not be
         // aligned for a double; the caller must supply sizeof(double) bytes.
         std::memcpy(&width, data, sizeof width);
         m.ChangeSettings([width](SSharedSettings& s) { s.gapWidth = width; });
     }},
    {STATIC_CMD_DEVICE_UFILE,
     [](CanvasModule& m, void*) {
         if (m.plugins_.machineHub) m.plugins_.machineHub->ShowUFileDialog();
     }},
    {STATIC_CMD_DEVICE_DOC,
     [](CanvasModule& m, void*) {
         if (m.plugins_.machineHub) m.plugins_.machineHub->ShowDocumentDialog();
     }},
    {STATIC_CMD_MERGE_SETUP_LIBRARY,
     [](CanvasModule& m, void*) {
         if (m.plugins_.passBook) m.plugins_.passBook->MergeSetupLibrary();
     }},
    {STATIC_CMD_AUTO_RESTORE,
     [](CanvasModule& m, void*) {
         if (m.autoBackup_) m.autoBackup_->AutoRestore();
     }},
};

namespace {
// Walks every index and fails when a row's code differs from its index or its handler is null; a
// misordered or missing row leaves a zeroed or wrong entry, and the static_assert below stops the
// build.
constexpr bool StaticRowsInCodeOrder() {
    for (int code = 0; code < kStaticCommandCount; ++code)
        if (CanvasModule::kStaticCommands[code].code != code || !CanvasModule::kStaticCommands[code].run)
            return false;
    return true;
}
static_assert(StaticRowsInCodeOrder(), "one row per global command, in code order");
}  // namespace

void CanvasModule::StaticCommand(int code, void* data) {
    // Codes outside the table are ignored, so the index is always in range; since row index equals
    // code, a code such as STATIC_CMD_GET_RULER_UNIT runs its own row directly.
    if (code < 0 || code >= kStaticCommandCount) return;
    kStaticCommands[code].run(*this, data);
}

ICanvasUi& CanvasModule::Ui() const {
    // ui_ is atomic because worker threads read it too; the load yields the installed interface or
    // null, and null falls back to the default one.
    ICanvasUi* ui = ui_.load();
    return ui ? *ui : DefaultCanvasUi();
}

ICanvasUi* CanvasModule::SetUi(ICanvasUi* ui) {
    // exchange hands back the previous interface so the caller can restore it later.
    return ui_.exchange(ui);
}

void CanvasModule::ShowMessageText(const char* key) {
    // A null key is looked up as an empty key in the MSG section.
    Ui().ShowNotice(LangText("MSG", key ? key : "", ""));
}

void CanvasModule::ShowRunBoxResult(int code) {
    if (code == DRIVER_ERR_BOX_OUT_OF_PLATFORM) ShowMessageText("EC_DEVICE_RUN_BOX_OUT_OF_PLATFORM");
}

void CanvasModule::LogWarning(const char* text, int line) {
    // Level and source file are fixed; nothing is written when the Log plug-in is not loaded.
    if (plugins_.log) plugins_.log->Write(LOG_WARNING, text, "src\\Canvas.cpp", line);
}

void CanvasModule::ChangeSettings(const std::function<void(SSharedSettings&)>& edit) {
    // edit runs on the module's own copy, and PublishSettings then copies the whole value to each
    // document, so no document keeps a stale one.
    edit(settings_);
    PublishSettings();
}

void CanvasModule::PublishSettings() {
    for (const SOpenDocument& open : documents_) open.served->SetSharedSettings(settings_);
}

void CanvasModule::OnDocumentCreated(CCanvas* doc, IServedDocument& served) {
    // Registration order is kept and duplicates are not checked: a document registered twice gets
    // two entries, both of which OnDocumentDestroyed removes.
    documents_.push_back({doc, &served});
    served.SetSharedSettings(settings_);
}

IServedDocument* CanvasModule::Served(const CCanvas* doc) const {
    // Linear search returning the first match, or null for a document that is not registered.
    for (const SOpenDocument& open : documents_)
        if (open.doc == doc) return open.served;
    return nullptr;
}

void CanvasModule::OnDocumentDestroyed(CCanvas* doc) {
    // Every module-held pointer to the dying document is cleared: its registry entries, the
    // clipboard source, the gallery owner's references and the active canvas, where MachineHub is
    // also told there is none.
    std::erase_if(documents_, [doc](const SOpenDocument& open) { return open.doc == doc; });
    if (clipboardSource_ == doc) clipboardSource_ = nullptr;
    if (galleryOwner_) galleryOwner_->OnDocumentDestroyed(doc);
    if (activeCanvas_ == doc) {
        activeCanvas_ = nullptr;
        if (plugins_.machineHub) plugins_.machineHub->SetActiveCanvas(nullptr);
    }
}

void CanvasModule::SetActiveCanvas(CCanvas* doc) {
    activeCanvas_ = doc;
}

void CanvasModule::RefreshAutoBackupSettings() {
    // Starts from a default SUserParam, so without AccountDesk the registry gets default backup
    // settings rather than keeping its old ones.
    SUserParam fresh;
    if (plugins_.accountDesk) plugins_.accountDesk->GetUserParam(&fresh);
    if (autoBackup_) autoBackup_->ApplySettings(fresh.sAutoBackup);
}

void CanvasModule::CreateSharedLists() {
    // Only missing lists are created, so a repeated call keeps the existing contents.
    if (!clipboard_) clipboard_ = NewShapeList();
    if (!preview_) preview_ = NewShapeList();
}

void CanvasModule::FreeSharedLists() {
    clipboard_.reset();
    preview_.reset();
}

void CanvasModule::RedrawActiveCanvas() {
    // Served yields null when no document is active or it is not registered, and then nothing is
    // redrawn.
    if (IServedDocument* active = Served(activeCanvas_)) active->RedrawView();
}

LRESULT CanvasModule::NotifyHost(int code, LPARAM data) const {
    // The notice code travels as the message's WPARAM and data as its LPARAM.
    return host_ ? host_->Send(notifyMsg_, static_cast<WPARAM>(code), data) : 0;
}

RECT CanvasModule::GetActiveViewScreenRect() const {
    IServedDocument* active = Served(activeCanvas_);
    return active ? active->ViewScreenRect() : RECT{};
}

}  // namespace canvas
