// The main window with the build's plug-ins, as the end-to-end tests drive it: a temporary
// program folder with the languages and resources, a profile of its own, message boxes recorded
// (and answered), language 0. Settings written to the profile before Create are what the window
// starts with.
#pragma once

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/CanvasApi.h"
#include "platform/ProfileStore.h"
#include "shell/MainFrame.h"
#include "shell/TavloView.h"
#include "shell/core/AppState.h"
#include "shell/core/ViewCore.h"
#include "support/TestSupport.h"

namespace vltest {

class MainWindowRig {
public:
    MainWindowRig() = default;
    ~MainWindowRig() { frame.reset(); }
    MainWindowRig(const MainWindowRig&) = delete;
    MainWindowRig& operator=(const MainWindowRig&) = delete;

    // Makes the main window, not shown yet; false when it or its host cannot be made.
    bool Create() {
        app.programFolder = pf.path();
        app.LoadLanguages();
        app.SelectLanguage(0);
        frame = std::make_unique<shell::CMainFrame>(app, pf / "Vorlenta");
        return frame->Create() && app.host;
    }

    // Create, then one new document in the window of 1000 x 760 pixels, shown and exposed: core,
    // view and surface are the document's.
    bool CreateWithDocument() {
        if (!Create()) return false;
        frame->resize(1000, 760);
        frame->CreateDocument();
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) return false;
        core = frame->ActiveView();
        view = frame->ActiveTavloView();
        if (!core || !view) return false;
        surface = view->Surface();
        QTest::qWait(0);
        return true;
    }

    ProgramFolder pf{{"Lang", "res"}};
    ProfileStoreAt profile{pf / "profile.ini"};  // the profile store in the program folder
    MessageBoxRecorder boxes;
    shell::AppState app;
    std::unique_ptr<shell::CMainFrame> frame;
    shell::ViewCore* core = nullptr;
    shell::CTavloView* view = nullptr;
    QWidget* surface = nullptr;
};

// The bounds of the selection {x, y, width, height} in millimetres; zeros without one.
inline std::vector<float> SelectedRect(shell::ViewCore* view) {
    float r[4] = {0, 0, 0, 0};
    view->Exec(CANVAS_CMD_GET_SELECTED_RECT, r);
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace vltest
