// Shows one canvas dialog for a look at it on a screen: dialog_look simulate|tip|print|setting
// [Chs|En]. The simulation gets a small drawing of its own and runs at once.
#include <QApplication>
#include <QTimer>
#include <cstring>

#include "canvas/core/CanvasUi.h"
#include "canvas/core/DeviceOps.h"
#include "canvas/dialogs/DlgMaintainTip.h"
#include "canvas/dialogs/DlgPrint.h"
#include "canvas/dialogs/DlgSimulate.h"
#include "common/LangText.h"
#include "common/qt/PngButton.h"
#include "interfaces/Language.h"
#include "platform/DynLib.h"

using namespace canvas;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vl::SetProgramFolder(VL_BIN_DIR "/");
    SLanguage lang(argc > 2 ? argv[2] : "Chs");
    SetLangFile(&lang, "Canvas.ini");
    CPngButton::LoadSharedImagesFrom(VL_BIN_DIR "/");
    // Long tasks run on the calling thread: no progress window over the dialog.
    struct DirectTasks : ICanvasUi {
        int RunTask(CBusyRunnerOwner* owner, int task, void* data) override { return owner->Run(task, data); }
    } ui;
    SetCanvasUi(&ui);
    const char* which = argc > 1 ? argv[1] : "simulate";
    if (!std::strcmp(which, "simulate")) {
        CDlgSimulate dlg(nullptr);
        dlg.SetBuilder([](SPathSet& set) {
            SPathGroup* g = NewPathGroup();
            SPath* p = NewPath();
            const double pts[][2] = {{0, 0}, {120, 0}, {120, 80}, {60, 110}, {0, 80}, {0, 0}};
            for (int i = 0; i + 1 < 6; ++i)
                AddLineSegment(p, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]);
            AppendPath(&g->paths, p);
            AppendPathGroup(&set.groups, g);
        });
        QTimer::singleShot(1000, &dlg, [&] { dlg.StartButton()->click(); });
        QTimer::singleShot(2500, &dlg, [&] { dlg.PauseButton()->click(); });
        return dlg.exec();
    }
    if (!std::strcmp(which, "tip")) {
        SMaintenanceDue due{true, false, true, true};
        CDlgMaintainTip dlg(due);
        return dlg.exec();
    }
    if (!std::strcmp(which, "setting")) {
        CDlgPrintSetting dlg(LoadPrintSettings());
        return dlg.exec();
    }
    CDlgPrint dlg;
    dlg.Attach(nullptr, "plate", nullptr);
    return dlg.exec();
}
