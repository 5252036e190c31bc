// Shows one canvas dialog for a look at it on a screen: dialog_look simulate|tip|print|setting|
// size|value|guide|order|dots|restore|crop|offset|array|rotate|text|effect [Chs|En]. The
// simulation gets a small drawing of its own and runs at once; the editing dialogs work on a
// small document of their own.
#include <QApplication>
#include <QTimer>
#include <cstring>

#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/dialogs/DlgEdit.h"
#include "canvas/dialogs/DlgMaintainTip.h"
#include "canvas/dialogs/DlgPrint.h"
#include "canvas/dialogs/DlgSimulate.h"
#include "canvas/dialogs/DlgValues.h"
#include "common/LangText.h"
#include "common/qt/PngButton.h"
#include "interfaces/Language.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/image/Image.h"

using namespace canvas;

// Picks a dialog by the first argument, "simulate" when there is none, and the language by the
// second, "Chs" when there is none. The dialog branches return exec()'s result, and the Run...
// branches return 0 when the call returns true and 1 otherwise. "print" and any name no branch
// knows fall through to the print preview at the end.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vl::SetProgramFolder(VL_BIN_DIR "/");
    SLanguage lang(argc > 2 ? argv[2] : "Chs");
    SetLangFile(&lang, "Canvas.ini");
    CPngButton::LoadSharedImagesFrom(VL_BIN_DIR "/");
    // Long tasks run on the calling thread: no progress window over the dialog.
    struct DirectTasks : ICanvasUi {
        // Runs the task straight on the calling thread with no progress object, so the task has
        // finished when RunTask returns and its result is passed back unchanged.
        int RunTask(CBusyRunnerOwner* owner, int task) override { return owner->Run(task, nullptr); }
    } ui;
    const char* which = argc > 1 ? argv[1] : "simulate";
    if (!std::strcmp(which, "simulate")) {
        CDlgSimulate dlg(nullptr, ui);
        // The builder puts a single path group, holding a single path, into the set the dialog
        // simulates.
        dlg.SetBuilder([](SPathSet& set) {
            SPathGroup* g = NewPathGroup();
            SPath* p = NewPath();
            // There are six points, so the loop below adds five segments: a 120 x 80 box with a
            // peak at (60, 110), and the last segment returns to (0, 0) to close the outline.
            const double pts[][2] = {{0, 0}, {120, 0}, {120, 80}, {60, 110}, {0, 80}, {0, 0}};
            for (int i = 0; i + 1 < 6; ++i)
                AddLineSegment(p, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]);
            AppendPath(&g->paths, p);
            AppendPathGroup(&set.groups, g);
        });
        // Both timers use dlg as their context, so they cannot fire after the dialog is gone. The
        // run starts at 1 s and pauses at 2.5 s, which leaves 1.5 s of progress on view.
        QTimer::singleShot(1000, &dlg, [&] { dlg.StartButton()->click(); });
        QTimer::singleShot(2500, &dlg, [&] { dlg.PauseButton()->click(); });
        return dlg.exec();
    }
    if (!std::strcmp(which, "tip")) {
        // Only one of the four flags is false, so the tip numbers a list with a job left out.
        SMaintenanceDue due{true, false, true, true};
        CDlgMaintainTip dlg(due);
        return dlg.exec();
    }
    if (!std::strcmp(which, "size")) {
        SSizeAnswer a;
        a.width = 100;
        a.height = 50;
        a.keepRatio = 1;
        return RunSizeDialog(a) ? 0 : 1;
    }
    if (!std::strcmp(which, "value")) {
        double v = 1.0;
        return RunOneParamDialog(ONE_PARAM_GRAPHIC_CLOSE, v) ? 0 : 1;
    }
    if (!std::strcmp(which, "guide")) {
        SGuideLine g;
        return RunGuideLineDialog(g) ? 0 : 1;
    }
    if (!std::strcmp(which, "order")) {
        SOrderParam o;
        o.CHECK_START_POINT = 1;
        return RunOrderDialog(o) ? 0 : 1;
    }
    if (!std::strcmp(which, "dots")) {
        // dpi starts at 0 and goes to the dialog together with the value 100.
        UINT dpi = 0;
        return RunImageDotsDialog(100, dpi) ? 0 : 1;
    }
    if (!std::strcmp(which, "restore")) {
        BackupEntries entries;
        // One name is not ASCII, so the restore list shows a UTF-8 name next to plain ones.
        // strncpy copies at most sizeof - 1 bytes, so it never writes the last byte of szName.
        for (const char* name : {"Plate", "铭牌", "Sign 3"}) {
            auto e = std::make_unique<SBackupEntry>();
            std::strncpy(e->szName, name, sizeof e->szName - 1);
            entries.push_back(std::move(e));
        }
        CAutoBackupRegistry registry(Module());
        return RunAutoRestoreDialog(registry, entries) ? 0 : 1;
    }
    if (!std::strcmp(which, "crop")) {
        // The 400 x 100 picture is a gradient. Red is x % 256, so it repeats every 256 columns;
        // green is y * 2, from 0 to 198; blue stays at 200. This gives the crop dialog a pattern
        // where a crop can be seen.
        auto* picture = new vl::Image(400, 100, 24);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 400; ++x) picture->SetPixelColor(x, y, vl::ImageColor(x % 256, y * 2, 200));
        auto* image = new CShapeImage();
        image->SetImage(picture, RectF(0, 0, 400, 100));
        // rc is taken before the shape is released, so the dialog's answer does not depend on the
        // shape after its release.
        const int rc = RunImageCropDialog(image) ? 0 : 1;
        CShape::Release(image);
        return rc;
    }
    if (!std::strcmp(which, "offset") || !std::strcmp(which, "array") || !std::strcmp(which, "rotate") ||
        !std::strcmp(which, "text") || !std::strcmp(which, "effect")) {
        // The component is started before the CCanvas that uses it and is shut down at the end of
        // this branch, after the dialog has run.
        Module().Init(nullptr, 0);
        SetLangFile(&lang, "Canvas.ini");  // Init sets the component's default language
        CCanvas doc(canvas::Module());
        ShapeListPtr list = NewShapeList();
        auto* rect = new CShapeVector();
        // A 30 x 20 shape at (10, 10) is selected, so the dialogs that work on the selection have
        // something to act on.
        rect->SetShapeRect(RectF(10, 10, 30, 20));
        rect->Select(TRUE);
        list->Add(ShapePtr(rect));
        if (!std::strcmp(which, "effect")) {
            // For the text effect, the rectangle is deselected so that only the new text shape
            // stays selected.
            rect->Select(FALSE);
            auto* t = static_cast<CShapeText*>(CShape::NewShape(SHAPE_TYPE_TEXT));
            SText rec;
            rec.pText = const_cast<char*>("Vorlenta");
            std::strcpy(rec.szFaceName, "Arial");
            rec.dHeight = 10;
            t->SetText(rec);
            t->Select(TRUE);
            list->Add(ShapePtr(t));
        }
        // Moves the built list into the document, so the dialogs see one rectangle, plus the text
        // for "effect".
        doc.Document().CommitShapeList(std::move(list), FALSE);
        bool ok = false;
        // Any fourth argument on the command line sets the offset dialog's second parameter.
        if (!std::strcmp(which, "offset")) ok = RunOffsetDialog(&doc, argc > 3);
        if (!std::strcmp(which, "array")) ok = RunPasteArrayDialog(&doc);
        if (!std::strcmp(which, "rotate")) ok = RunRotateCloneDialog(&doc);
        if (!std::strcmp(which, "text")) ok = RunNewTextDialog(&doc, 20, 20);
        if (!std::strcmp(which, "effect")) ok = RunTextEffectDialog(&doc);
        Module().Exit();
        return ok ? 0 : 1;
    }
    if (!std::strcmp(which, "setting")) {
        CDlgPrintSetting dlg(LoadPrintSettings());
        return dlg.exec();
    }
    // The print preview here is attached to no canvas and no draw function, and only the name
    // "plate" is given.
    CDlgPrint dlg;
    dlg.Attach(nullptr, "plate", nullptr);
    return dlg.exec();
}
