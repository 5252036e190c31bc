// The Gallery plug-in: the one gallery pane of the process behind CGalleryApi. The library loads
// the shared button images when it is loaded into a program with windows and frees them when it
// is unloaded.
#include <QApplication>
#include <QPointer>

#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "common/qt/PngButton.h"
#include "content/gallery/qt/DlgGallery.h"
#include "interfaces/GalleryApi.h"

namespace {

// The pane lives in its parent's window; the pointer clears itself if that window goes first.
QPointer<gallery::CDlgGallery> g_dialog;

class CGalleryIns : public CGalleryApi {
public:
    ~CGalleryIns() override { delete g_dialog.data(); }

    HWND CreateGalleryDialog(CGalleryOwner* owner, HWND parent) override {
        try {
            if (g_dialog) return static_cast<QWidget*>(g_dialog.data());
            if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
            g_dialog = new gallery::CDlgGallery(owner, static_cast<QWidget*>(parent));
            g_dialog->show();
            return static_cast<QWidget*>(g_dialog.data());
        } catch (...) {
            return nullptr;
        }
    }

    int RefreshCustomGallery() override {
        try {
            if (g_dialog && g_dialog->ShowsCustomGallery()) g_dialog->LoadItems();
        } catch (...) {
        }
        return 0;
    }

    int SetLanguage(SLanguage* lang) override {
        try {
            SetLangFile(lang, "Gallery.ini");
            if (g_dialog) g_dialog->ApplyTexts();
        } catch (...) {
        }
        return 0;
    }
};

// Library start and end. Plain load-time functions rather than a static object: the end runs
// before this library's static objects (the images among them) are destroyed.
__attribute__((constructor)) void GalleryAppStart() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        CPngButton::LoadSharedImagesFrom(GetModuleFolder());
}
__attribute__((destructor)) void GalleryAppEnd() {
    CPngButton::FreeSharedImages();
}

}  // namespace

VL_PLUGIN_EXPORTS(CGalleryIns, CGalleryApi)
