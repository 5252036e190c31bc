// The SheetHost stand-in: hands every call of the shell to the canvas component's export or
// CCanvasApi slot of the same meaning. Handles are the canvas objects themselves; a handle the
// host did not make (or already destroyed) is ignored rather than called through.
#include <algorithm>
#include <string>
#include <vector>

#include "common/PluginLoader.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/SheetHostApi.h"
#include "platform/DynLib.h"

namespace {

// Holds one loaded canvas library, its six exports and the list of canvases it created; that list
// is the only source of valid handles.
class CSheetHostIns : public CSheetHostApi {
public:
    ~CSheetHostIns() override {
        // Releases any open canvases and unloads the library when the shell never called Exit.
        if (module_) Exit();
    }

    int Init(vl::INoticeTarget* host, UINT notifyMsg) override {
        // The library is loaded on the first Init; each Init after that only calls the library's
        // Init again. Returns 1 when the library or any export is absent.
        if (!module_ && !LoadCanvas()) return 1;
        init_(host, notifyMsg);
        return 0;
    }

    int Exit() override {
        if (!module_) return 0;
        // Canvases are released before the library's Exit and before it is unloaded, while their
        // release code is still loaded.
        for (CCanvasApi* c : canvases_) release_(c);  // a shell that left documents open
        canvases_.clear();
        exit_();
        vl::FreeLibrary(module_);
        // With module_ null, every later call does nothing and a second Exit returns 0.
        module_ = nullptr;
        return 0;
    }

    CanvasHandle CreateCanvas(ICanvasView* view) override {
        if (!module_) return nullptr;
        auto* canvas = static_cast<CCanvasApi*>(newInterface_());
        if (!canvas) return nullptr;
        canvas->SetWnd(view);
        // The default name applies only to canvases created after it was set; existing canvases
        // keep their names.
        if (!defaultName_.empty()) canvas->SetName(defaultName_);
        // Registering the canvas is what lets Find accept its handle.
        canvases_.push_back(canvas);
        return canvas;
    }

    // An unknown or already destroyed handle is ignored, so destroying twice is harmless.
    void DestroyCanvas(CanvasHandle handle) override {
        auto it = std::find(canvases_.begin(), canvases_.end(), handle);
        if (it == canvases_.end()) return;
        CCanvasApi* canvas = *it;
        // Removed from the list before release, so the handle stops resolving through Find.
        canvases_.erase(it);
        release_(canvas);
    }

    void StaticCommand(int code, void* data) override {
        if (module_) staticCommand_(code, data);
    }
    void ExecCommand(CanvasHandle h, int cmd, void* data) override {
        if (CCanvasApi* c = Find(h)) c->ExecCommand(cmd, data);
    }
    BOOL IsCommandEnabled(CanvasHandle h, int cmd) override {
        CCanvasApi* c = Find(h);
        return c ? c->IsCommandEnabled(cmd) : FALSE;
    }
    void OnMouse(CanvasHandle h, int kind, UINT flags, int x, int y) override {
        if (CCanvasApi* c = Find(h)) c->OnMouse(kind, flags, x, y);
    }
    void OnVScroll(CanvasHandle h, UINT code, UINT pos, void* bar) override {
        if (CCanvasApi* c = Find(h)) c->OnVScroll(code, pos, bar);
    }
    void OnHScroll(CanvasHandle h, UINT code, UINT pos, void* bar) override {
        if (CCanvasApi* c = Find(h)) c->OnHScroll(code, pos, bar);
    }
    void OnMouseWheel(CanvasHandle h, UINT flags, short delta, int x, int y) override {
        if (CCanvasApi* c = Find(h)) c->OnMouseWheel(flags, delta, x, y);
    }
    void ScrollView(CanvasHandle h, BOOL horizontal, UINT type, int pos) override {
        if (CCanvasApi* c = Find(h)) c->ScrollView(horizontal, type, pos);
    }
    void OnKeyDown(CanvasHandle h, UINT key, UINT repeat, UINT flags) override {
        if (CCanvasApi* c = Find(h)) c->OnKeyDown(key, repeat, flags);
    }
    void OnKeyUp(CanvasHandle h, UINT key, UINT repeat, UINT flags) override {
        if (CCanvasApi* c = Find(h)) c->OnKeyUp(key, repeat, flags);
    }
    // Returns FALSE while no library is loaded.
    BOOL PreTranslateMessage(MSG* msg) override { return module_ ? preTranslate_(msg) : FALSE; }
    std::string GetName(CanvasHandle h) override {
        CCanvasApi* c = Find(h);
        return c ? c->GetName() : std::string();
    }
    void SetName(CanvasHandle h, const std::string& name) override {
        if (CCanvasApi* c = Find(h)) c->SetName(name);
    }
    void SetDefaultName(const std::string& name) override { defaultName_ = name; }

private:
    // All six exports must resolve; otherwise the library is unloaded again and module_ stays
    // null, so a later Init retries the load.
    bool LoadCanvas() {
        void* m = vl::LoadLibrary("Canvas.dll");
        if (!m) return false;
        init_ = reinterpret_cast<CanvasInitFn>(vl::GetProcAddress(m, "Init"));
        exit_ = reinterpret_cast<CanvasExitFn>(vl::GetProcAddress(m, "Exit"));
        staticCommand_ = reinterpret_cast<CanvasStaticCommandFn>(vl::GetProcAddress(m, "StaticCommand"));
        preTranslate_ =
            reinterpret_cast<CanvasPreTranslateFn>(vl::GetProcAddress(m, "DllPreTranslateMessage"));
        newInterface_ = reinterpret_cast<CanvasNewInterfaceFn>(vl::GetProcAddress(m, "NewInterface"));
        release_ = reinterpret_cast<CanvasReleaseInterfaceFn>(vl::GetProcAddress(m, "ReleaseInterface"));
        if (!init_ || !exit_ || !staticCommand_ || !preTranslate_ || !newInterface_ || !release_) {
            vl::FreeLibrary(m);
            return false;
        }
        module_ = m;
        return true;
    }

    // A linear search whose cost grows with the number of open canvases; it gives nullptr for any
    // handle this host did not create.
    CCanvasApi* Find(CanvasHandle h) const {
        auto it = std::find(canvases_.begin(), canvases_.end(), h);
        return it == canvases_.end() ? nullptr : *it;
    }

    void* module_ = nullptr;
    CanvasInitFn init_ = nullptr;
    CanvasExitFn exit_ = nullptr;
    CanvasStaticCommandFn staticCommand_ = nullptr;
    CanvasPreTranslateFn preTranslate_ = nullptr;
    CanvasNewInterfaceFn newInterface_ = nullptr;
    CanvasReleaseInterfaceFn release_ = nullptr;
    std::vector<CCanvasApi*> canvases_;
    std::string defaultName_;
};

}  // namespace

VL_PLUGIN_EXPORTS(CSheetHostIns, CSheetHostApi)
