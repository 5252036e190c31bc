#include "PluginLoader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/DynLib.h"
#include "platform/MessageBox.h"

namespace {

struct SPluginItem {
    void* module = nullptr;
    NewInterfaceFn newInterface = nullptr;
    ReleaseInterfaceFn releaseInterface = nullptr;
    void* iface = nullptr;
};

// This deliverable's registry (hidden visibility keeps one per library).
struct Registry {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<SPluginItem>> items;
};

Registry& Reg() {
    // Libraries still listed at exit stay loaded (the registry is kept for them); an empty
    // registry goes with its library, so a plug-in that loads others and is then unloaded
    // leaves nothing behind.
    struct Holder {
        Registry* r = new Registry();
        ~Holder() {
            if (r->items.empty()) delete r;
        }
    };
    static Holder h;
    return *h.r;
}

std::string Format(const char* fmt, const std::string& name, int code = 0) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, fmt, name.c_str(), code);
    return buf;
}

}  // namespace

void* LoadInterface(const std::string& fileName, bool reportErrors) {
    void* module = vl::LoadLibrary(fileName);
    if (!module) {
        if (reportErrors) vl::MessageBox(Format("Load %s faile! %d\n", fileName, vl::LastDynLibError()));
        return nullptr;
    }
    auto newFn = reinterpret_cast<NewInterfaceFn>(vl::GetProcAddress(module, "NewInterface"));
    if (!newFn) {
        if (reportErrors) vl::MessageBox(Format("Load %s ::NewInterface faile!\n", fileName));
        vl::FreeLibrary(module);
        return nullptr;
    }
    auto releaseFn = reinterpret_cast<ReleaseInterfaceFn>(vl::GetProcAddress(module, "ReleaseInterface"));
    if (!releaseFn) {
        if (reportErrors) vl::MessageBox(Format("Load %s ::ReleaseInterface faile!\n", fileName));
        vl::FreeLibrary(module);
        return nullptr;
    }
    void* iface = newFn();
    if (!iface) {
        // Nothing could use a null object, and keeping it would make it the key of a registry
        // entry that UnloadInterface(null) would then release: unload at once.
        vl::FreeLibrary(module);
        return nullptr;
    }
    auto item = std::make_unique<SPluginItem>();
    item->module = module;
    item->newInterface = newFn;
    item->releaseInterface = releaseFn;
    item->iface = iface;
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    r.items.push_back(std::move(item));
    return iface;
}

int UnloadInterface(void* iface) {
    if (!iface) return 1;
    Registry& r = Reg();
    std::unique_ptr<SPluginItem> item;
    {
        std::lock_guard g(r.lock);
        auto it =
            std::find_if(r.items.begin(), r.items.end(), [&](const auto& i) { return i->iface == iface; });
        if (it == r.items.end()) return 1;
        item = std::move(*it);
        r.items.erase(it);
    }
    if (item->module && item->releaseInterface && item->iface) {
        item->releaseInterface(item->iface);
        vl::FreeLibrary(item->module);
    }
    return 1;
}

int LoadedInterfaceCount() {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    return static_cast<int>(r.items.size());
}
