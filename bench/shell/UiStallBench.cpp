// How long the user-interface thread stalls while a user works on a 25 MB drawing in the main
// window: the real main frame over the build's plug-ins, offscreen, driven as a user would with
// events on the view's surface (the shell's own commands for select all and for the auto-backup
// its view timer starts). A 10 ms timer on the user-interface thread measures the longest gap
// between its ticks during each action, from the first event until the window has settled; each
// action prints RATIO ui-stall-<action> <longest gap / 100 ms> <=1.
//
// The actions, in order, each checked before its row is printed:
//   import-end       the drawing opened into the empty document (the whole import, its busy
//                    window, the commit and the first paint): shapes arrived and are selected
//   zoom             ten wheel notches in, then ten out, over the view's centre: every notch
//                    changed the zoom
//   select-all       nothing selected, then the shell's select-all command: every shape selected
//   drag-first-move  the press inside the selection and the first move of a drag
//   drag-moves       the drag's further moves
//   drag-release     the release: the selection moved by the dragged distance
//   arrow-held       the right arrow held (a press, auto-repeated presses, the release): the
//                    selection moved by one nudge step per press
//   auto-backup      the backup timer's command: the backup's project file exists
//
//   bench_ui_stall [megabytes]   (default 25)
#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "interfaces/CanvasApi.h"
#include "interfaces/ParamRecords.h"
#include "shell/core/ShellIds.h"
#include "support/MainWindowRig.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTickMs = 10;
constexpr double kStallUnitMs = 100.0;
// How long the window is left alone after an action's last event: deferred repaints and the
// commit's second turn run within it.
constexpr int kSettleMs = 600;
// A user's pace: wheel notches, drag moves and auto-repeated key presses.
constexpr int kWheelPauseMs = 150;
constexpr int kMovePauseMs = 20;
constexpr int kRepeatPauseMs = 33;

// The longest gap between the ticks of a 10 ms timer on this (the user-interface) thread since
// the last Reset.
class GapMeter {
public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        clock_.start();
        timer_.start();
        Reset();
    }
    void Reset() {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    // The longest gap so far, the one still open included, in milliseconds.
    double LongestMs() {
        Tick();
        return longest_ / 1e6;
    }

private:
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// Runs the event loop for ms milliseconds.
void Pump(int ms) {
    QTest::qWait(ms);
}

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

class Session {
public:
    Session(shell::CMainFrame& frame, shell::CTavloView& view) : frame_(frame), view_(view) {}

    int Count() const { return view_.Core().QueryInt(CANVAS_CMD_GET_COUNT); }
    int Selected() const { return view_.Core().QueryInt(CANVAS_CMD_GET_SELECTED_COUNT); }
    int ZoomPercent() const { return view_.Core().QueryInt(CANVAS_CMD_GET_ZOOM); }
    Rect SelectedRect() const {
        const std::vector<float> r = vltest::SelectedRect(&view_.Core());
        return {r[0], r[1], r[2], r[3]};
    }
    QWidget* Surface() const { return view_.Surface(); }
    QPoint Centre() const { return Surface()->rect().center(); }

    // Prints the row of an action whose result was checked; false (and the reason) otherwise.
    bool Row(const char* action, double longestMs, bool checked, const std::string& why) {
        if (!checked) {
            std::printf("ui-stall-%s: %s; no row\n", action, why.c_str());
            return false;
        }
        std::printf("%s: longest gap %.0f ms\n", action, longestMs);
        std::printf("RATIO ui-stall-%s %.2f <=1\n", action, longestMs / kStallUnitMs);
        std::fflush(stdout);
        return true;
    }

    bool Import(const std::string& path) {
        meter_.Reset();
        frame_.OpenDocumentFile(path);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        const int count = Count();
        std::printf("%d shapes imported into a view of %d x %d pixels\n", count, Surface()->width(),
                    Surface()->height());
        const bool ok = count > 0 && Selected() == count;
        return Row("import-end", gap, ok,
                   "the import brought " + std::to_string(count) + " shapes, " + std::to_string(Selected()) +
                       " selected");
    }

    bool Zoom() {
        const QPoint at = Centre();
        bool changed = true;
        meter_.Reset();
        for (int i = 0; i < 20; ++i) {
            const bool in = i < 10;
            const int before = ZoomPercent();
            Wheel(at, in ? 120 : -120);
            Pump(kWheelPauseMs);
            const int after = ZoomPercent();
            if (in ? after <= before : after >= before) changed = false;
        }
        Pump(kSettleMs);
        return Row("zoom", meter_.LongestMs(), changed, "a wheel notch left the zoom as it was");
    }

    bool SelectAll() {
        QTest::keyClick(Surface(), Qt::Key_Escape);
        Pump(kSettleMs);
        if (Selected() != 0) return Row("select-all", 0, false, "Esc left shapes selected");
        meter_.Reset();
        frame_.RunCommand(shell::IDC_EDIT_SELECT_ALL);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        return Row("select-all", gap, Selected() == Count(),
                   std::to_string(Selected()) + " of " + std::to_string(Count()) + " selected");
    }

    // A drag of the whole selection from the view's centre by (120, 80) pixels in 24 moves.
    bool Drag() {
        const QPoint start = Centre();
        const QPoint by(120, 80);
        const int moves = 24;
        const Rect before = SelectedRect();
        const double mmPerPixel = 100.0 / ZoomPercent();
        QTest::mouseMove(Surface(), start);
        Pump(kSettleMs);

        meter_.Reset();
        QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(Surface(), start + by / moves);
        Pump(kSettleMs);
        const double first = meter_.LongestMs();

        meter_.Reset();
        for (int i = 2; i <= moves; ++i) {
            QTest::mouseMove(Surface(), start + by * i / moves);
            Pump(kMovePauseMs);
        }
        Pump(kSettleMs);
        const double rest = meter_.LongestMs();

        meter_.Reset();
        QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, start + by);
        Pump(kSettleMs);
        const double release = meter_.LongestMs();

        // The move may snap: within a few pixels of the dragged distance.
        const Rect after = SelectedRect();
        const double dx = after.x - before.x, dy = after.y - before.y;
        const double wantX = by.x() * mmPerPixel, wantY = by.y() * mmPerPixel;
        const double slack = 8 * mmPerPixel;
        const bool moved = std::fabs(dx - wantX) <= slack && std::fabs(dy - wantY) <= slack &&
                           std::fabs(after.w - before.w) < 1e-3 && Selected() == Count();
        char why[160];
        std::snprintf(why, sizeof why, "the selection moved by (%.2f, %.2f) mm, the drag by (%.2f, %.2f) mm",
                      dx, dy, wantX, wantY);
        return Row("drag-first-move", first, moved, why) && Row("drag-moves", rest, moved, why) &&
               Row("drag-release", release, moved, why);
    }

    // The right arrow held for one press and 14 auto-repeated ones.
    bool ArrowHeld() {
        const int presses = 15;
        const Rect before = SelectedRect();
        meter_.Reset();
        for (int i = 0; i < presses; ++i) {
            QTest::simulateEvent(Surface(), true, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
            Pump(kRepeatPauseMs);
        }
        QTest::simulateEvent(Surface(), false, Qt::Key_Right, Qt::NoModifier, QString(), false);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        const Rect after = SelectedRect();
        const double want = presses * SUserParam().dNudgeStep;
        const bool moved =
            std::fabs((after.x - before.x) - want) < 1e-3 && std::fabs(after.y - before.y) < 1e-3;
        char why[128];
        std::snprintf(why, sizeof why, "the selection moved by %.4f mm, %d nudges make %.4f mm",
                      after.x - before.x, presses, want);
        return Row("arrow-held", gap, moved, why);
    }

    bool AutoBackup(const std::string& folder) {
        if (!BackupFiles(folder).empty())
            return Row("auto-backup", 0, false, "a backup existed before the timer");
        int timer = 1001;  // the view's backup timer
        meter_.Reset();
        view_.Core().Exec(CANVAS_CMD_ON_TIMER, &timer);
        // A backup written on a worker is there once its file is.
        for (int waited = 0; BackupFiles(folder).empty() && waited < 120000; waited += kTickMs) Pump(kTickMs);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        const std::vector<fs::path> files = BackupFiles(folder);
        std::error_code ec;
        const bool ok = files.size() == 1 && fs::file_size(files[0], ec) > 0 && !ec;
        return Row("auto-backup", gap, ok, std::to_string(files.size()) + " backup project files");
    }

private:
    void Wheel(const QPoint& at, int delta) {
        const QPointF global = Surface()->mapToGlobal(QPointF(at));
        QWheelEvent e(QPointF(at), global, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(Surface(), &e);
    }

    static std::vector<fs::path> BackupFiles(const std::string& folder) {
        std::vector<fs::path> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".vlp") out.push_back(it->path());
        return out;
    }

    shell::CMainFrame& frame_;
    shell::CTavloView& view_;
    GapMeter meter_;
};

int Run(double megabytes) {
    vltest::MainWindowRig rig;
    const std::string drawing = rig.pf / "sheet.dxf";
    const std::string make = "python3 '" VL_SOURCE_DIR "/bench/canvas/make_big_dxf.py' '" + drawing + "' " +
                             std::to_string(megabytes);
    if (std::system(make.c_str()) != 0) {
        std::printf("make_big_dxf.py could not write the drawing (python3 is needed)\n");
        return 1;
    }
    if (!rig.Create()) {
        std::printf("the main window could not be built over %s\n", VL_BIN_DIR);
        return 1;
    }
    // A full-screen window, as the program shows itself, with its one new document.
    rig.frame->setGeometry(0, 0, 1920, 1080);
    rig.frame->CreateDocument();
    rig.frame->show();
    shell::CTavloView* view = rig.frame->ActiveTavloView();
    if (!QTest::qWaitForWindowExposed(rig.frame.get()) || !view) {
        std::printf("the main window or its document's view did not come up\n");
        return 1;
    }
    Pump(kSettleMs);
    Session s(*rig.frame, *view);
    bool ok = s.Import(drawing) && s.Zoom() && s.SelectAll() && s.Drag() && s.ArrowHeld() &&
              s.AutoBackup(rig.pf / "AutoBackup");
    if (!rig.boxes.texts.empty()) {
        std::printf("message boxes came up:");
        for (const std::string& t : rig.boxes.texts) std::printf(" \"%s\"", t.c_str());
        std::printf("\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 25.0;
    return Run(megabytes > 0 ? megabytes : 25.0);
}
