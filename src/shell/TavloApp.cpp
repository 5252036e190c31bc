#include "TavloApp.h"

#include <QCoreApplication>
#include <QPointer>

#include "MainFrame.h"
#include "SplashScreen.h"
#include "platform/DynLib.h"
#include "platform/Files.h"

namespace shell {

CTavloApp::CTavloApp(InstanceNames names) : names_(std::move(names)), lock_(names_.LockPath()) {}

CTavloApp::~CTavloApp() {
    frame_.reset();
}

bool CTavloApp::ForwardToRunningInstance(const std::vector<std::string>& args, const std::string& cwd) {
    if (lock_.Acquire()) return false;  // no other instance
    std::vector<std::string> files = ForwardableArguments(args, cwd);
    const uint32_t kind = files.empty() ? HANDOVER_ACTIVATE : COPYDATA_OPEN_FILES;
    return SendToInstance(names_.SocketPath(), kind, BuildOpenFilesPayload(files), handoverTimeoutMs);
}

bool CTavloApp::InitInstance(const std::vector<std::string>& args, const std::string& cwd) {
    if (ForwardToRunningInstance(args, cwd)) {
        state_.secondInstance = true;
        return false;
    }
    state_.programFolder = vl::ProgramFolder();
    state_.ReadVersionConfig();
    state_.LoadLanguages();
    state_.recent.Load();

    std::string programPath = QCoreApplication::applicationFilePath().toStdString();
    if (programPath.empty()) programPath = state_.programFolder + "Vorlenta";
    frame_ = std::make_unique<CMainFrame>(state_, programPath);
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }
    // Only the holder of the lock answers later instances.
    if (lock_.Held()) frame_->StartInstanceServer(names_.SocketPath());

    // Every argument that is not a flag is a file to open, each in its own document; when none
    // opens, a new empty document.
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a.empty() || a[0] == '-') continue;
        const std::vector<std::string> found = ForwardableArguments({a}, cwd);
        paths.push_back(found.empty() ? a : found[0]);
    }
    if (!frame_->OpenStartupFiles(paths)) frame_->CreateDocument();
    // The main window comes when the splash ends, or at once without one.
    QPointer<CMainFrame> frame = frame_.get();
    if (!ShowSplash(state_.programFolder, [frame] {
            if (frame) frame->ShowMainWindowAndStart();
        }))
        frame_->ShowMainWindowAndStart();
    return true;
}

int CTavloApp::ExitInstance() {
    // The frame releases every canvas, then the host (Exit, unload).
    frame_.reset();
    return 0;
}

}  // namespace shell
