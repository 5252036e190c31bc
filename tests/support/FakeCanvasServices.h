// A table of services lent to documents without the component: the plug-ins a test sets, shared
// options of its own, its own clipboard and preview lists, the windows a test's double answers
// (FakeCanvasUi) or else the default ones, and a record of what the documents asked of it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasUi.h"
#include "outside/shape/Shape.h"

namespace canvastest {

class FakeCanvasServices final : public canvas::ICanvasServices {
public:
    canvas::SPluginTable plugins;
    canvas::SSharedSettings settings;
    ShapeListPtr clipboard = NewShapeList();
    ShapeListPtr preview = NewShapeList();
    canvas::CCanvas* clipboardSource = nullptr;
    canvas::CCanvas* active = nullptr;
    canvas::CAutoBackupRegistry* backups = nullptr;
    canvas::ICanvasUi* ui = nullptr;  // the default windows when null
    struct SOpen {
        canvas::CCanvas* doc;
        canvas::IServedDocument* served;
    };
    std::vector<SOpen> documents;
    std::vector<std::string> messages;  // the message keys shown, and "run box <code>"
    std::vector<std::string> warnings;
    mutable std::vector<int> notices;  // the codes sent to the shell

    const canvas::SPluginTable& Plugins() const override { return plugins; }
    const canvas::SSharedSettings& Settings() const override { return settings; }
    void ChangeSettings(const std::function<void(canvas::SSharedSettings&)>& edit) override {
        edit(settings);
        for (const SOpen& open : documents) open.served->SetSharedSettings(settings);
    }
    UINT NotifyMsg() const override { return 0; }
    LRESULT NotifyHost(int code, LPARAM) const override {
        notices.push_back(code);
        return 0;
    }
    std::recursive_mutex& DriverLock() override { return driverLock_; }
    void ShowMessageText(const char* key) override { messages.push_back(key ? key : ""); }
    void ShowRunBoxResult(int code) override { messages.push_back("run box " + std::to_string(code)); }
    void LogWarning(const char* text, int) override { warnings.push_back(text ? text : ""); }
    SLanguage* Language() const override { return nullptr; }
    CShapeList* Clipboard() const override { return clipboard.get(); }
    CShapeList* Preview() const override { return preview.get(); }
    canvas::CCanvas* ClipboardSource() const override { return clipboardSource; }
    void SetClipboardSource(canvas::CCanvas* doc) override { clipboardSource = doc; }
    void OnDocumentCreated(canvas::CCanvas* doc, canvas::IServedDocument& served) override {
        documents.push_back({doc, &served});
        served.SetSharedSettings(settings);
    }
    void OnDocumentDestroyed(canvas::CCanvas* doc) override {
        std::erase_if(documents, [doc](const SOpen& open) { return open.doc == doc; });
        if (clipboardSource == doc) clipboardSource = nullptr;
        if (active == doc) active = nullptr;
    }
    void SetActiveCanvas(canvas::CCanvas* doc) override { active = doc; }
    canvas::CCanvas* GetActiveCanvas() const override { return active; }
    canvas::CAutoBackupRegistry* BackupRegistry() const override { return backups; }
    canvas::ICanvasUi& Ui() const override { return ui ? *ui : canvas::DefaultCanvasUi(); }

private:
    std::recursive_mutex driverLock_;
};

}  // namespace canvastest
