// How long the user-interface thread stalls while a user works on a 25 MB drawing in the main
// window: the real main frame over the build's plug-ins, offscreen, driven as a user would with
// events on the view's surface (the shell's own commands for select all, undo and save, and for
// the auto-backup the timer command its view starts). A 10 ms timer on the user-interface thread
// measures the longest gap between its ticks during each action, from the first event until the
// window has settled; each action prints
// RATIO ui-stall-<action>-<drawing> <longest gap / 100 ms> <=1.
//
// Two drawings, each in a process of its own (a fresh program, as a user starts it): "sheet", the
// cutting sheet of bench/canvas/make_big_dxf.py (dense closed outlines, holes, slots, a few
// labels), and "texts", the text-heavy drawing of TextHeavyDxf.h (a tenth of its entities texts).
//
// The actions, in order, each checked before its row is printed:
//   import-end        the drawing opened into the empty document (the whole import, its busy
//                     window, the commit and the first paint): shapes arrived and are selected
//   zoom-first-notch  the drawing fitted into the view (not timed), then the first wheel notch in
//                     over the view's centre: the zoom changed
//   zoom-new-band     nine more notches in, each to a zoom not shown before (the worst notch),
//                     then ten out again (not timed): every notch changed the zoom
//   select-all        nothing selected, then the shell's select-all command: every shape selected
//   drag-first-move   the press inside the selection and the first move of a drag
//   drag-moves        the drag's further moves
//   drag-release      the release: the selection moved by the dragged distance
//   arrow-held        the right arrow held for 3 s at a key-repeat rate of 30 a second, the
//                     presses arriving by the clock whether or not the window kept up: the worst
//                     of the timer's gaps (until the window has settled) and of the gaps between
//                     two repaints of the view, from the first press to the repaint that shows
//                     the last one; the selection moved by one nudge step per press
//   taps-8, taps-20   taps of the right arrow, each a press and its release (no auto-repeat),
//                     8 (20) a second for 2 s, posted by the clock whether or not the window kept
//                     up: the worst of the timer's gaps until the window has settled; the selection
//                     moved by one nudge step per tap
//   nudge             one press and release of the right arrow: one nudge step
//   undo              the shell's undo command: the nudge undone
//   save-as           the first save of the imported (untitled) drawing: the shell's save as,
//                     its dialog answered with a new project file, until the file is written:
//                     the file is there and the document has no undo steps left
//   save              a change (a nudge), then the shell's save command into the project file the
//                     save as gave the document: the file was written again and the document is
//                     unchanged since
//   auto-backup       a change (a nudge, not timed), then the backup timer's command: the
//                     backup's project file exists
//
//   bench_ui_stall [megabytes [sheet|texts]]   (default 25, both drawings)
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "TextHeavyDxf.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/ParamRecords.h"
#include "shell/core/ShellIds.h"
#include "support/MainWindowRig.h"
#include "support/ModalAnswer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTickMs = 10;
constexpr double kStallUnitMs = 100.0;
// How long the window is left alone after an action's last event: deferred repaints and the
// commit's second turn run within it.
constexpr int kSettleMs = 600;
// A user's pace: wheel notches and drag moves.
constexpr int kWheelPauseMs = 150;
constexpr int kMovePauseMs = 20;
// A held key: 30 presses a second for 3 seconds.
constexpr int kRepeatsPerSecond = 30;
constexpr int kHeldPresses = 3 * kRepeatsPerSecond;
// Separate taps of an arrow key, for this long at each rate.
constexpr int kTapSeconds = 2;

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

// The repaints of a widget: the longest gap between two of them (the first measured from Start)
// up to the last one seen.
class PaintMeter : public QObject {
public:
    explicit PaintMeter(QWidget* w) : widget_(w) {
        clock_.start();
        w->installEventFilter(this);
    }
    ~PaintMeter() override { widget_->removeEventFilter(this); }
    void Start() {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
        paints_ = 0;
    }
    double LongestMs() const { return longest_ / 1e6; }
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget_ && e->type() == QEvent::Paint) {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            ++paints_;
        }
        return false;
    }

private:
    QWidget* widget_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int paints_ = 0;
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
    Session(shell::CMainFrame& frame, shell::CTavloView& view, const char* drawing, fs::path folder)
        : frame_(frame),
          view_(view),
          drawing_(drawing),
          folder_(std::move(folder)),
          paints_(view.Surface()) {}

    int Count() const { return view_.Core().QueryInt(CANVAS_CMD_GET_COUNT); }
    int Selected() const { return view_.Core().QueryInt(CANVAS_CMD_GET_SELECTED_COUNT); }
    int ZoomPercent() const { return view_.Core().QueryInt(CANVAS_CMD_GET_ZOOM); }
    bool CanUndo() const { return view_.Core().IsEnabled(CANVAS_CMD_UNDO); }
    Rect SelectedRect() const {
        const std::vector<float> r = vltest::SelectedRect(&view_.Core());
        return {r[0], r[1], r[2], r[3]};
    }
    QWidget* Surface() const { return view_.Surface(); }
    QPoint Centre() const { return Surface()->rect().center(); }

    // Prints the row of an action whose result was checked; false (and the reason) otherwise.
    bool Row(const char* action, double longestMs, bool checked, const std::string& why) {
        if (!checked) {
            std::printf("ui-stall-%s-%s: %s; no row\n", action, drawing_, why.c_str());
            return false;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The monotonic clock at the row lets a profile recorded with it be cut by action.
        std::printf("%s (%s): longest gap %.0f ms (clock %ld.%06ld)\n", action, drawing_, longestMs,
                    static_cast<long>(now.tv_sec), now.tv_nsec / 1000);
        std::printf("RATIO ui-stall-%s-%s %.2f <=1\n", action, drawing_, longestMs / kStallUnitMs);
        std::fflush(stdout);
        return true;
    }

    bool Import(const std::string& path) {
        meter_.Reset();
        frame_.OpenDocumentFile(path);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        const int count = Count();
        std::printf("%s: %d shapes imported into a view of %d x %d pixels\n", drawing_, count,
                    Surface()->width(), Surface()->height());
        const bool ok = count > 0 && Selected() == count;
        return Row("import-end", gap, ok,
                   "the import brought " + std::to_string(count) + " shapes, " + std::to_string(Selected()) +
                       " selected");
    }

    // The drawing fitted into the view (not timed), a notch in, then nine more to zooms not shown
    // before, then ten out (not timed).
    bool Zoom() {
        view_.Core().Exec(CANVAS_CMD_FIT_SHAPES, nullptr);
        Pump(kSettleMs);
        const QPoint at = Centre();
        bool changed = true;
        double first = 0, newBands = 0;
        for (int i = 0; i < 20; ++i) {
            const bool in = i < 10;
            const int before = ZoomPercent();
            meter_.Reset();
            Wheel(at, in ? 120 : -120);
            Pump(i == 0 ? kSettleMs : kWheelPauseMs);
            const double gap = meter_.LongestMs();
            if (i == 0)
                first = gap;
            else if (in)
                newBands = std::max(newBands, gap);
            const int after = ZoomPercent();
            if (in ? after <= before : after >= before) changed = false;
        }
        Pump(kSettleMs);
        const char* why = "a wheel notch left the zoom as it was";
        return Row("zoom-first-notch", first, changed, why) && Row("zoom-new-band", newBands, changed, why);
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

    // The right arrow held: the presses are posted by the clock, 30 a second, as a keyboard's
    // auto-repeat delivers them whether or not the window has handled the ones before; then the
    // release.
    bool ArrowHeld() {
        const Rect before = SelectedRect();
        QElapsedTimer clock;
        meter_.Reset();
        paints_.Start();
        clock.start();
        int posted = 0;
        while (posted < kHeldPresses) {
            const int due =
                std::min<int>(kHeldPresses, 1 + static_cast<int>(clock.elapsed() * kRepeatsPerSecond / 1000));
            for (; posted < due; ++posted) Key(QEvent::KeyPress, posted > 0);
            Pump(2);
        }
        Key(QEvent::KeyRelease, false);
        const double pressed = static_cast<double>(clock.elapsed());
        // The repaints count until the one after the last press moved the selection: a frame a
        // worker paints later shows the same picture painted again (the timer's gaps still count
        // taking it in).
        int waited = 0;
        for (; !MovedRight(before, kHeldPresses) && waited < kSettleMs; ++waited) Pump(1);
        for (const int seen = paints_.Paints(); paints_.Paints() == seen && waited < kSettleMs; ++waited)
            Pump(1);
        const double repaints = paints_.LongestMs();
        const int paints = paints_.Paints();
        Pump(kSettleMs);
        const double ticks = meter_.LongestMs();
        const double gap = std::max(ticks, repaints);
        std::printf(
            "arrow-held (%s): %d presses in %.0f ms, %d repaints, longest gap between repaints %.0f ms, "
            "between the timer's ticks %.0f ms\n",
            drawing_, kHeldPresses, pressed, paints, repaints, ticks);
        return Row("arrow-held", gap, MovedRight(before, kHeldPresses), Why(before, kHeldPresses));
    }

    // Taps of the right arrow, perSecond a second by the clock: each press is released half way to
    // the next one.
    bool Taps(int perSecond) {
        const Rect before = SelectedRect();
        const int taps = kTapSeconds * perSecond;
        const int keys = 2 * taps;  // presses and releases, in turn
        QElapsedTimer clock;
        meter_.Reset();
        clock.start();
        int posted = 0;
        while (posted < keys) {
            const int due = std::min<int>(keys, 1 + static_cast<int>(clock.elapsed() * 2 * perSecond / 1000));
            for (; posted < due; ++posted)
                Key(posted % 2 == 0 ? QEvent::KeyPress : QEvent::KeyRelease, false);
            Pump(2);
        }
        const double pressed = static_cast<double>(clock.elapsed());
        for (int waited = 0; !MovedRight(before, taps) && waited < 30000; ++waited) Pump(1);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        std::printf("taps-%d (%s): %d taps in %.0f ms, longest gap between the timer's ticks %.0f ms\n",
                    perSecond, drawing_, taps, pressed, gap);
        const std::string action = "taps-" + std::to_string(perSecond);
        return Row(action.c_str(), gap, MovedRight(before, taps), Why(before, taps));
    }

    // One tap of the right arrow.
    bool Nudge() {
        const Rect before = SelectedRect();
        meter_.Reset();
        Tap();
        const double gap = meter_.LongestMs();
        return Row("nudge", gap, MovedRight(before, 1), Why(before, 1));
    }

    bool Undo() {
        const Rect before = SelectedRect();
        meter_.Reset();
        frame_.RunCommand(shell::IDC_BTN_UNDO);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        return Row("undo", gap, MovedRight(before, -1), Why(before, -1));
    }

    // The first save of the imported drawing: the shell's save as, its dialog answered with a
    // file in the folder, until the file is written and the document is that file.
    bool SaveAs() {
        const std::string project = (folder_ / "saved.vlp").string();
        meter_.Reset();
        {
            vltest::ModalAnswer<QFileDialog> answer([project](QFileDialog* dialog) {
                dialog->selectFile(QString::fromStdString(project));
                static_cast<QDialog*>(dialog)->accept();
            });
            frame_.RunCommand(shell::ID_FILE_SAVE_AS);
            Pump(kTickMs);
        }
        std::error_code ec;
        // The file is written in the background.
        for (int waited = 0; (!fs::exists(project, ec) || CanUndo()) && waited < 120000; waited += kTickMs)
            Pump(kTickMs);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        return Row("save-as", gap, fs::exists(project, ec) && fs::file_size(project, ec) > 0 && !CanUndo(),
                   "the save as wrote no file, or the document kept its undo steps");
    }

    // A nudge, then the timed save into the file the save as gave the document.
    bool Save() {
        const std::string project = (folder_ / "saved.vlp").string();
        std::error_code ec;
        if (!fs::exists(project, ec)) return Row("save", 0, false, "the save as wrote no file");
        const Rect before = SelectedRect();
        Tap();
        if (!MovedRight(before, 1)) return Row("save", 0, false, "the tap before it: " + Why(before, 1));
        const std::string was = Bytes(project);
        const auto stamp = fs::last_write_time(project, ec);
        meter_.Reset();
        frame_.RunCommand(shell::ID_FILE_SAVE);
        // The file is in place when the command ends, or later when a writer renames it there.
        for (int waited = 0; fs::last_write_time(project, ec) == stamp && waited < 120000; waited += kTickMs)
            Pump(kTickMs);
        Pump(kSettleMs);
        const double gap = meter_.LongestMs();
        const std::string now = Bytes(project);
        return Row("save", gap, !now.empty() && now != was && !CanUndo(),
                   "the save left the file as it was, or the document has changes it did not write");
    }

    bool AutoBackup(const std::string& folder) {
        if (!BackupFiles(folder).empty())
            return Row("auto-backup", 0, false, "a backup existed before the timer");
        // Only a document changed since its last save or backup is backed up.
        const Rect before = SelectedRect();
        Tap();
        if (!MovedRight(before, 1))
            return Row("auto-backup", 0, false, "the tap before it: " + Why(before, 1));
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

    // A press or release of the right arrow, queued as the window system queues it.
    void Key(QEvent::Type type, bool autoRepeat) {
        QCoreApplication::postEvent(
            Surface(), new QKeyEvent(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat));
    }

    void Tap() {
        Key(QEvent::KeyPress, false);
        Key(QEvent::KeyRelease, false);
        Pump(kSettleMs);
    }

    bool MovedRight(const Rect& before, int steps) const {
        const Rect after = SelectedRect();
        const double want = steps * SUserParam().dNudgeStep;
        return std::fabs((after.x - before.x) - want) < 1e-3 && std::fabs(after.y - before.y) < 1e-3;
    }
    std::string Why(const Rect& before, int steps) const {
        char why[128];
        std::snprintf(why, sizeof why, "the selection moved by %.4f mm, %d nudges make %.4f mm",
                      SelectedRect().x - before.x, steps, steps * SUserParam().dNudgeStep);
        return why;
    }

    static std::string Bytes(const std::string& path) {
        std::string out;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            char buf[1 << 16];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
            std::fclose(f);
        }
        return out;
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
    const char* drawing_;
    fs::path folder_;
    GapMeter meter_;
    PaintMeter paints_;
};

// Writes the drawing ("sheet" or "texts") of about megabytes MB; false when it cannot.
bool WriteDrawing(const std::string& kind, const std::string& path, double megabytes) {
    if (kind == "texts") {
        vlbench::WriteTextHeavyDxf(path, megabytes);
        std::error_code ec;
        return fs::file_size(path, ec) > 0 && !ec;
    }
    const std::string make = "python3 '" VL_SOURCE_DIR "/bench/canvas/make_big_dxf.py' '" + path + "' " +
                             std::to_string(megabytes);
    return std::system(make.c_str()) == 0;
}

int Run(const std::string& kind, double megabytes) {
    vltest::MainWindowRig rig;
    const std::string drawing = rig.pf / (kind + ".dxf");
    if (!WriteDrawing(kind, drawing, megabytes)) {
        std::printf("the %s drawing could not be written (python3 is needed for the sheet)\n", kind.c_str());
        return 1;
    }
    // Both drawings are wider than the standard 900 mm bed (the text-heavy one is 3 m wide): they
    // are cut on a large-format machine, whose bed holds them (on the standard bed the import ends
    // with the notice that the drawing lies beyond it).
    if (!vl::EnsureFolder(rig.pf / "Data") ||
        !vl::WriteFileAtomic(rig.pf / "Data/FactoryParam.ini",
                             "[FACTORY_PARAM]\nFILE_FLAG=__FACTORY_PARAM__\n"
                             "[FACTORY_PARAM_MOTOR]\nMOTOR_SIZE_1=3200\nMOTOR_SIZE_2=3200\n")) {
        std::printf("the machine's settings could not be written\n");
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
    Session s(*rig.frame, *view, kind.c_str(), rig.pf.path());
    bool ok = s.Import(drawing) && s.Zoom() && s.SelectAll() && s.Drag() && s.ArrowHeld() && s.Taps(8) &&
              s.Taps(20) && s.Nudge() && s.Undo() && s.SaveAs() && s.Save() &&
              s.AutoBackup(rig.pf / "AutoBackup");
    if (!rig.boxes.texts.empty()) {
        std::printf("message boxes came up:");
        for (const std::string& t : rig.boxes.texts) std::printf(" \"%s\"", t.c_str());
        std::printf("\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

// One drawing in a fresh process of its own.
int RunInChild(const std::string& kind, double megabytes, int argc, char** argv) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication qapp(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        const int rc = Run(kind, megabytes);
        std::fflush(stdout);
        _exit(rc);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 && std::atof(argv[1]) > 0 ? std::atof(argv[1]) : 25.0;
    std::vector<std::string> kinds = {"sheet", "texts"};
    if (argc > 2) kinds = {argv[2]};
    int failed = 0;
    for (const std::string& kind : kinds) {
        if (kind != "sheet" && kind != "texts") {
            std::printf("no drawing \"%s\" (sheet or texts)\n", kind.c_str());
            return 1;
        }
        failed += RunInChild(kind, megabytes, argc, argv) != 0;
    }
    return failed ? 1 : 0;
}
