#include "TavloApp.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "MainFrame.h"
#include "SplashScreen.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace shell {

CTavloApp::CTavloApp(InstanceNames names) : names_(std::move(names)), lock_(names_.LockPath()) {}

CTavloApp::~CTavloApp() {
    frame_.reset();
    inbox_.reset();
}

EStartRole CTavloApp::ForwardToRunningInstance(const std::vector<std::string>& args, const std::string& cwd) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kRetry = std::chrono::milliseconds(100);  // while the holder is not listening yet
    const std::vector<std::string> files = ForwardableArguments(args, cwd);
    const uint32_t kind = files.empty() ? HANDOVER_ACTIVATE : COPYDATA_OPEN_FILES;
    const std::string payload = BuildOpenFilesPayload(files);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, handoverTimeoutMs));
    for (;;) {
        // Without a lock file nobody can hold the lock: the suite runs here.
        if (lock_.Acquire() || lock_.Unavailable()) return EStartRole::First;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        const SendResult sent =
            SendToInstance(names_.SocketPath(), kind, payload, static_cast<int>(left.count()));
        if (sent == SendResult::Answered) return EStartRole::HandedOver;
        if (sent == SendResult::NoAnswer) break;
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kRetry, left));
    }
    // The last look: the holder may have ended while this process waited.
    if (lock_.Acquire()) return EStartRole::First;
    SayNoAnswer(files);
    return EStartRole::NoAnswer;
}

void CTavloApp::SayNoAnswer(const std::vector<std::string>& files) {
    if (state_.programFolder.empty()) state_.programFolder = vl::ProgramFolder();
    if (state_.textFile.empty()) state_.LoadLanguages();
    std::string text = state_.Text("MAINFRAME", "INSTANCE_NO_ANSWER",
                                   "Vorlenta 已在运行，但没有应答，本次启动不再打开第二个窗口。");
    if (!files.empty()) {
        text += "\n" + state_.Text("MAINFRAME", "INSTANCE_FILES_LEFT", "这些文件未打开:");
        for (const std::string& f : files) text += "\n" + f;
    }
    vl::MessageBox(text, "", vl::MB_OK | vl::MB_ICONWARNING);
}

bool CTavloApp::InitInstance(const std::vector<std::string>& args, const std::string& cwd) {
    switch (ForwardToRunningInstance(args, cwd)) {
        case EStartRole::HandedOver:
            state_.secondInstance = true;
            return false;
        case EStartRole::NoAnswer:
            state_.secondInstance = true;
            noAnswer_ = true;
            return false;
        case EStartRole::First:
            break;
    }
    // Later instances are answered from now on; what they hand over waits until the window is
    // ready for it.
    if (lock_.Held()) {
        inbox_ = std::make_unique<HandoverInbox>(names_.SocketPath());
        inbox_->Listen();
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

    // Every argument that is not a flag is a file to open, each in its own document; when none
    // opens, a new empty document.
    std::vector<std::string> paths;
    for (const std::string& a : args) {
        if (a.empty() || a[0] == '-') continue;
        const std::vector<std::string> found = ForwardableArguments({a}, cwd);
        paths.push_back(found.empty() ? a : found[0]);
    }
    if (!frame_->OpenStartupFiles(paths)) frame_->CreateDocument();
    if (inbox_) frame_->TakeHandovers(inbox_.get());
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
    if (inbox_) inbox_->Close();
    return noAnswer_ ? 1 : 0;
}

}  // namespace shell
