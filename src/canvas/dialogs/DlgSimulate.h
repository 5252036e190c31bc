// The simulation dialog: read-outs of the document's segment chains (size, cut and air length),
// then an animation of the tool path at a chosen pace with start, pause/continue and stop, a
// speed slider and a progress slider that also scrubs a still preview.
//
// The chains are built under BusyRunner's progress window (a canvas task, BUSY_TASK_SIMULATION)
// from what Prepare hands the worker; the worker hands back the chains and their statistics, and
// the read-outs are set on the user-interface thread once the build has returned. The animation is a timer on
// the user-interface thread: each tick draws, into the drawing area's own image, as many steps as the elapsed
// time allows at the speed slider's pace. No other thread touches a widget.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <functional>
#include <memory>

#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/SimulateModel.h"
#include "interfaces/StrokeChainApi.h"

class CDrawSlider;
class CLabel;
class CPngButton;
class QGroupBox;

namespace canvas {

class CCanvas;
class CSimArea;
class ICanvasUi;

class CDlgSimulate : public QDialog {
public:
    enum EState { kIdle = 0, kPaused = 1, kRunning = 2 };

    // canvas: the document simulated (null with a builder of its own); windows: those its build
    // runs under (the document's services' Ui).
    CDlgSimulate(CCanvas* canvas, ICanvasUi& windows, QWidget* parent = nullptr);
    ~CDlgSimulate() override;

    // Fits the drawing and builds the chains now (otherwise half a second after the dialog
    // shows). A failed build closes the dialog.
    void Prepare();
    // One animation tick: as many steps as the time since the last tick allows.
    void Tick();
    // The clock of the pacing, in milliseconds (tests drive their own).
    void SetClock(std::function<double()> nowMs);
    // The build of the chains (worker thread); the document's simulation build by default.
    void SetBuilder(std::function<void(SPathSet& set)> build);

    EState State() const { return state_; }
    bool Built() const { return built_; }
    int ProgressShown() const { return lastShown_; }
    const SSimStats& Stats() const { return stats_; }
    // The estimated machine time of the chains, seconds (EstimateSimSeconds).
    double WorkSeconds() const { return workSeconds_; }
    const SSimFit& Fit() const { return fit_; }
    CPngButton* StartButton() const { return start_; }
    CPngButton* PauseButton() const { return pause_; }
    CPngButton* StopButton() const { return stop_; }
    CDrawSlider* SpeedSlider() const { return speed_; }
    CDrawSlider* ProgressSlider() const { return progress_; }
    // 0 size, 1 cut length, 2 air length, 3 speed, 4 progress, 5 work time.
    CLabel* ReadOut(int index) const { return readOuts_[index]; }
    QWidget* DrawingArea() const;

    // Paints the drawing area: the run so far during a run, else the still preview.
    void PaintArea(QImage& target);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnStart();
    void OnPauseContinue();
    void OnStop();
    void OnSpeed(int value);
    void OnProgressSlider(int value);
    void OnProgress(int percent);
    void ApplyState(EState state);
    void EndRun();
    void SetTexts();

    CCanvas* canvas_;
    ICanvasUi& windows_;
    CChainSet chains_;  // the chains of the last build, handed back to StrokeChain
    SSimStats stats_;
    double workSeconds_ = 0.0;
    SSimFit fit_;
    bool built_ = false;
    bool preparing_ = false;
    bool initialised_ = false;
    EState state_ = kIdle;
    int speedValue_ = 50;
    int progressPos_ = 0;
    int lastShown_ = -1;  // the last progress shown, this dialog's own
    std::unique_ptr<CSimRun> run_;
    QImage runImage_;
    double budgetMs_ = 0.0, lastMs_ = 0.0;
    std::function<double()> clock_;
    std::function<void(SPathSet& set)> build_;
    QElapsedTimer elapsed_;
    QTimer prepareTimer_, stepTimer_;

    CSimArea* area_ = nullptr;
    QGroupBox* shapeGroup_ = nullptr;
    QGroupBox* simGroup_ = nullptr;
    CDrawSlider* speed_ = nullptr;
    CDrawSlider* progress_ = nullptr;
    CLabel* readOuts_[6] = {};
    CPngButton* start_ = nullptr;
    CPngButton* pause_ = nullptr;
    CPngButton* stop_ = nullptr;
};

// Opens the simulation of a document modally (nothing without a GUI application).
void RunSimulationDialog(CCanvas* canvas);

}  // namespace canvas
