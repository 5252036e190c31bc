/*
 * Simulates a job's moves. After the dialog is first shown, a single-shot timer calls Prepare.
 * Prepare builds the stroke chains in a busy task, from the builder or from a snapshot of the
 * document, then fills the read-outs and enables Start. Start creates a CSimRun that draws into
 * runImage_. A 15 ms timer calls Tick, which spends a time budget from clock_ on paced steps, so
 * the speed slider sets how long each step takes. While idle, the progress slider scrubs a still
 * preview drawn from the same chains. CSimArea only shows what PaintArea fills in, and ApplyState
 * keeps the buttons and slider in line with kIdle, kRunning or kPaused.
 */
#include "DlgSimulate.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/job/DeviceOps.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/dialogs/SharedControls.h"
#include "common/LangText.h"
#include "common/Utils.h"
#include "common/qt/DialogText.h"
#include "common/qt/DrawSlider.h"
#include "common/qt/Label.h"
#include "common/qt/PngButton.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/PlantConfigApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

constexpr char kSection[] = "DLG_SIMULATE";
// The remembered speed slider position (Data/tmpParam.ini).
constexpr char kSleepTimeKey[] = "SLEEP_TIME";
constexpr double kMaxCatchUpMs = 200.0;   // a stalled tick never bursts more than this
constexpr int kFreeStepsPerTick = 20000;  // image lines are unpaced; keep the window answering

QString Text(const char* key, const char* section = kSection) {
    return QString::fromStdString(LangText(section, key));
}

// Ink of the run and the still preview: black pixels and 1-pixel lines on an image.
class CImageSink : public ISimSink {
public:
    // The painter stays open on the image for the sink's whole life, so the image must outlive the
    // sink. A pen width of 0 draws cosmetic one-pixel lines.
    explicit CImageSink(QImage& image) : image_(image), painter_(&image) {
        painter_.setPen(QPen(Qt::black, 0));
    }
    void Pixel(int x, int y) override {
        // Pixels outside the image are dropped; lines are clipped by QPainter.
        if (image_.rect().contains(x, y)) image_.setPixel(x, y, 0xFF000000u);
    }
    void Line(int x0, int y0, int x1, int y1) override { painter_.drawLine(x0, y0, x1, y1); }

private:
    QImage& image_;
    QPainter painter_;
};

}  // namespace

// The drawing area: presents what the dialog paints into it.
class CSimArea : public QWidget {
public:
    explicit CSimArea(CDlgSimulate* dlg, QWidget* parent) : QWidget(parent), dlg_(dlg) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 200);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QImage image(size(), QImage::Format_RGB32);
        dlg_->PaintArea(image);
        QPainter(this).drawImage(0, 0, image);
    }

private:
    CDlgSimulate* dlg_;
};

CDlgSimulate::CDlgSimulate(CCanvas* canvas, ICanvasUi& windows, QWidget* parent)
    : QDialog(parent),
      canvas_(canvas),
      windows_(windows),
      chains_(canvas ? canvas->Services().Plugins().strokeChain : nullptr) {
    EnsureSharedButtonImages();
    elapsed_.start();
    // Milliseconds since construction, as a double. SetClock can replace this source, and Tick and
    // the resume code read only clock_.
    clock_ = [this] { return elapsed_.nsecsElapsed() / 1e6; };

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left);
    area_ = new CSimArea(this, this);
    root->addWidget(area_, 1);

    shapeGroup_ = new QGroupBox(this);
    auto* shapeGrid = new QGridLayout(shapeGroup_);
    simGroup_ = new QGroupBox(this);
    auto* simGrid = new QGridLayout(simGroup_);
    left->addWidget(shapeGroup_);
    left->addWidget(simGroup_);
    left->addStretch(1);

    // Read-out indices as placed below: 0 size, 1 full length, 2 space length, 3 speed, 4
    // progress, 5 work time.
    for (CLabel*& label : readOuts_) {
        label = new CLabel(this);
        label->setMinimumSize(140, 22);
    }
    auto caption = [this](const char* key) { return new QLabel(Text(key), this); };
    shapeGrid->addWidget(caption("IDC_STATIC_SIZE"), 0, 0);
    shapeGrid->addWidget(readOuts_[0], 0, 1);
    shapeGrid->addWidget(caption("IDC_STATIC_FULL_LENGTH"), 1, 0);
    shapeGrid->addWidget(readOuts_[1], 1, 1);
    shapeGrid->addWidget(caption("IDC_STATIC_SPACE_LENGTH"), 2, 0);
    shapeGrid->addWidget(readOuts_[2], 2, 1);
    // How long the machine takes, estimated from the layers' speeds once the chains are built.
    shapeGrid->addWidget(caption("IDC_STATIC_WORKTIME"), 3, 0);
    shapeGrid->addWidget(readOuts_[5], 3, 1);

    speed_ = new CDrawSlider(this);
    progress_ = new CDrawSlider(this);
    speed_->setMinimumHeight(24);
    progress_->setMinimumHeight(24);
    simGrid->addWidget(caption("IDC_STATIC_SIMULATE_SPEED"), 0, 0);
    simGrid->addWidget(readOuts_[3], 0, 1);
    simGrid->addWidget(speed_, 1, 0, 1, 2);
    simGrid->addWidget(caption("IDC_STATIC_PROGRESS"), 2, 0);
    simGrid->addWidget(readOuts_[4], 2, 1);
    simGrid->addWidget(progress_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    start_ = new CPngButton(Text("IDC_BTN_START"), this);
    pause_ = new CPngButton(Text("IDC_BTN_PAUSE"), this);
    stop_ = new CPngButton(Text("IDC_BTN_STOP"), this);
    for (CPngButton* b : {start_, pause_, stop_}) {
        b->setMinimumSize(72, 28);
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    simGrid->addLayout(buttons, 4, 0, 1, 2);

    setWindowTitle(Text("TITLE"));
    shapeGroup_->setTitle(Text("IDC_STATIC_GROUP_SHAPE"));
    simGroup_->setTitle(Text("IDC_STATIC_GROUP_SIMULATE"));

    speed_->setRange(1, 100);
    speedValue_ = ReadTmpParamInt(kSection, kSleepTimeKey, 50);
    // A stored value outside 1..100, or a missing one, falls back to 50.
    if (speedValue_ <= 0 || speedValue_ > 100) speedValue_ = 50;
    speed_->setValue(speedValue_);
    progress_->setRange(0, 100);
    progress_->setValue(0);

    connect(start_, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(pause_, &QPushButton::clicked, this, [this] { OnPauseContinue(); });
    connect(stop_, &QPushButton::clicked, this, [this] { OnStop(); });
    connect(speed_, &QSlider::valueChanged, this, [this](int v) { OnSpeed(v); });
    connect(progress_, &QSlider::valueChanged, this, [this](int v) { OnProgressSlider(v); });

    prepareTimer_.setSingleShot(true);
    // Prepare reads area_'s size for the fit, so it runs from this timer after the first show, not
    // from the constructor.
    prepareTimer_.setInterval(500);
    connect(&prepareTimer_, &QTimer::timeout, this, [this] { Prepare(); });
    // The interval only sets how often Tick runs; the pace of steps comes from the time budget.
    stepTimer_.setInterval(15);
    connect(&stepTimer_, &QTimer::timeout, this, [this] { Tick(); });

    // Start stays off until the chains are built.
    ApplyState(kIdle);
    start_->setEnabled(false);

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect work = screen->availableGeometry();
        const int mx = work.width() / 20, my = work.height() / 20;
        setGeometry(work.left() + mx, work.top() + my, work.width() - 2 * mx, work.height() - 2 * my);
    }
}

CDlgSimulate::~CDlgSimulate() {
    stepTimer_.stop();
    prepareTimer_.stop();
}

QWidget* CDlgSimulate::DrawingArea() const {
    return area_;
}

void CDlgSimulate::SetTexts() {
    // The read-outs: green 12-point Arial on black.
    for (CLabel* label : readOuts_) {
        label->SetFontName("Arial").SetFontSize(12).SetBkColor(Qt::black).SetTextColor(QColor(0, 0xFF, 0));
    }
    readOuts_[5]->SetText(" " + QString::fromStdString(FormatSeconds(0)));
    // Placeholder read-outs until Prepare fills them in from the built chains.
    readOuts_[2]->SetText(" 0.00mm");
    readOuts_[0]->SetText(" 0.00, 0.00");
    readOuts_[1]->SetText(" 0.00mm");
    readOuts_[4]->SetText("0");
    readOuts_[3]->SetText(QString::number(speedValue_));
}

void CDlgSimulate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent runs on every show; initialised_ limits this set-up to the first one.
    if (initialised_) return;
    initialised_ = true;
    SetTexts();  // the labels exist as windows now
    if (!built_) prepareTimer_.start();
}

void CDlgSimulate::SetClock(std::function<double()> nowMs) {
    clock_ = std::move(nowMs);
}

void CDlgSimulate::SetBuilder(std::function<void(SPathSet& set)> build) {
    build_ = std::move(build);
}

void CDlgSimulate::Prepare() {
    prepareTimer_.stop();
    if (built_ || preparing_) return;  // the build's progress window runs events: no second build
    preparing_ = true;
    const CShapeList* shapes = canvas_ ? canvas_->Document().GetShapes() : nullptr;
    const bool hasShapes = shapes && shapes->GetCount() > 0;
    RectF box = hasShapes ? shapes->GetRect(0) : RectF();
    // Maps the job box onto the area in pixels. With no shapes, hasShapes is false and the box is
    // empty.
    fit_ = FitSimulation(hasShapes, box.Width, box.Height, 0, 0, area_->width(), area_->height());
    // The worker reads only what it is handed here: the builder, or the document as it is now.
    std::shared_ptr<const SJobSource> source;
    if (canvas_ && !build_)
        source = std::make_shared<const SJobSource>(TakeJobSourceAndResetSweepMinPower(canvas_));
    CChainSet built(canvas_ ? canvas_->Services().Plugins().strokeChain : nullptr);
    SSimStats stats;
    const int rc =
        RunCanvasTask(windows_, BUSY_TASK_SIMULATION,
                      [build = build_, source, pixelsPerMm = fit_.pixelsPerMm, out = built.Out(), &stats] {
                          if (build)
                              build(*out);
                          else if (source)
                              BuildSimulationOutput(*source, out);
                          stats = ComputeSimStats(out->groups, pixelsPerMm);
                          return 0;
                      });
    preparing_ = false;
    // chains_ is replaced even when the task failed; built_ stays false in that case.
    chains_ = std::move(built);
    stats_ = stats;
    if (rc != 0) {
        // The base reject is called directly, since no run exists yet for the override to stop.
        QDialog::reject();
        return;
    }
    built_ = true;
    // Back on the user-interface thread: the work time from the layers' speeds (vector layers at
    // their cut speed, engraving at their scan speed; air moves at the machine's), the read-outs
    // and Start.
    CPassBookApi* layers = canvas_ ? canvas_->Document().GetLayers() : nullptr;
    auto speedOf = [layers](COLORREF colour) {
        const SLayerParam* l = layers ? layers->FindByColor(colour) : nullptr;
        if (!l) return 0.0;
        return IsVectorWorkType(l->WORK_TYPE) && !l->bImageLayer ? l->cut.CUT_SPEED : l->sweep.SWEEP_SPEED;
    };
    SFactoryParam factory;
    CPlantConfigApi* plant = canvas_ ? canvas_->Services().Plugins().plantConfig : nullptr;
    // Without a plant config, the air speed comes from a default-constructed SFactoryParam.
    if (plant) plant->GetFactoryParam(&factory);
    workSeconds_ = EstimateSimSeconds(chains_.Groups(), speedOf, factory.speed.SPEED_CUT_SPEED_SPACE);
    readOuts_[0]->SetText(QString::fromStdString(FormatSimSize(stats_)));
    readOuts_[2]->SetText(QString::fromStdString(FormatSimLength(stats_.airMm)));
    readOuts_[1]->SetText(QString::fromStdString(FormatSimLength(stats_.cutMm)));
    // Adding 0.5 rounds to the nearest second, so 12.6 seconds shows as 13.
    readOuts_[5]->SetText(" " + QString::fromStdString(FormatSeconds(static_cast<int>(workSeconds_ + 0.5))));
    ApplyState(kIdle);
}

void CDlgSimulate::ApplyState(EState state) {
    state_ = state;
    // Start needs an idle, built dialog. Pause and Stop work only while running or paused, and the
    // slider can be moved only while idle.
    start_->setEnabled(state == kIdle && built_);
    pause_->setEnabled(state != kIdle);
    stop_->setEnabled(state != kIdle);
    progress_->setEnabled(state == kIdle);
    pause_->setText(Text(state == kPaused ? "IDC_BTN_CONTINUE" : "IDC_BTN_PAUSE"));
    if (state == kIdle) {
        // On the way back to idle, the still preview takes the slider's position. OnProgress has
        // moved the slider to the run's last percentage, so the preview shows where the run
        // stopped.
        progressPos_ = progress_->value();
        progress_->update();
        area_->update();
    }
}

void CDlgSimulate::OnStart() {
    // Ignored during a run or before the chains are built.
    if (run_ || !built_) return;
    CPassBookApi* layers = canvas_ ? canvas_->Document().GetLayers() : nullptr;
    auto kindOf = [layers](COLORREF colour) {
        SLayerParam* layer = layers ? layers->FindByColor(colour) : nullptr;
        return layer ? SimDrawKind(true, layer->bImageLayer, layer->WORK_TYPE) : SimDrawKind(false, 0, 0);
    };
    // Each Start replays from the beginning into a fresh white image the size of the area.
    run_ = std::make_unique<CSimRun>(chains_.Groups(), fit_, stats_.totalPixels, kindOf);
    runImage_ = QImage(area_->size(), QImage::Format_RGB32);
    runImage_.fill(Qt::white);
    // The budget starts empty, and lastMs_ is taken now, so the first Tick draws only its minimum
    // of one step.
    budgetMs_ = 0.0;
    lastMs_ = clock_();
    ApplyState(kRunning);
    stepTimer_.start();
    Tick();
}

void CDlgSimulate::OnPauseContinue() {
    if (state_ == kRunning) {
        ApplyState(kPaused);
    } else if (state_ == kPaused) {
        // The budget is reset when resuming, so the paused time is not counted as catch-up.
        budgetMs_ = 0.0;
        lastMs_ = clock_();
        ApplyState(kRunning);
    }
}

void CDlgSimulate::OnStop() {
    if (run_) EndRun();
}

void CDlgSimulate::Tick() {
    if (!run_ || state_ != kRunning) return;
    const double now = clock_();
    // The budget gains the elapsed milliseconds, capped: a 1-second stall yields only 200 ms of
    // paced steps.
    budgetMs_ = std::min(budgetMs_ + (now - lastMs_), kMaxCatchUpMs);
    lastMs_ = now;
    // The wait per paced step depends on the speed slider value read on each tick, so moving the
    // slider takes effect at once.
    const double wait = SimStepWaitMs(speedValue_);
    CImageSink sink(runImage_);
    int freeSteps = 0;
    // Worked example: a budget of 30 with a wait of 10 gives paced steps at 30, 20, 10 and 0. The
    // budget ends at -10, a debt that the next tick's time repays first.
    while (budgetMs_ >= 0.0) {  // a tick out of debt draws at least one step
        CSimRun::SStep step;
        if (!run_->Next(sink, step)) {
            // End of the run: the progress shows 100 and the dialog returns to idle.
            OnProgress(100);
            EndRun();
            return;
        }
        if (step.progress >= 0) OnProgress(step.progress);
        // Paced steps spend the wait. Unpaced ones are counted, and after 20000 the tick ends with
        // its budget left, so the rest continues on the next tick.
        if (step.paced)
            budgetMs_ -= wait;
        else if (++freeSteps >= kFreeStepsPerTick)
            break;
    }
    area_->update();
}

void CDlgSimulate::EndRun() {
    stepTimer_.stop();
    run_.reset();
    ApplyState(kIdle);  // the still preview shows the stopping point
}

void CDlgSimulate::OnSpeed(int value) {
    speedValue_ = value;
    // Every slider move is written to the ini at once, so the next dialog opens at the same speed.
    WriteTmpParamInt(kSection, kSleepTimeKey, value);
    readOuts_[3]->SetText(QString::number(value));
}

void CDlgSimulate::OnProgressSlider(int value) {
    progressPos_ = value;
    // The leading space matches the other read-outs.
    readOuts_[4]->SetText(QString(" %1").arg(value));
    area_->update();
}

void CDlgSimulate::OnProgress(int percent) {
    percent = std::min(percent, 100);
    // A repeated percentage changes nothing, which saves redrawing the slider and label on every
    // step.
    if (percent == lastShown_) return;
    {
        const QSignalBlocker block(progress_);  // a shown percentage is not a user's scrub
        progress_->setValue(percent);
    }
    progress_->update();
    readOuts_[4]->SetText(QString::number(percent));
    lastShown_ = percent;
}

void CDlgSimulate::PaintArea(QImage& target) {
    // The run image is shown only while its size still matches the area. Otherwise the area is
    // white, because the still preview is drawn only when no run exists.
    if (run_ && runImage_.size() == target.size()) {
        target = runImage_.copy();  // the run so far
    } else {
        target.fill(Qt::white);
        if (built_ && !run_) {
            CImageSink sink(target);
            DrawSimStillPreview(chains_.Groups(), fit_, progressPos_, stats_.totalPixels, sink);
        }
    }
    // A zero box width means there is nothing to fit, so no origin marker is drawn.
    if (fit_.boxWidth == 0) return;
    // The origin marker: 12 x 12, grey rim, green inside, centred on the job origin.
    QPainter p(&target);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
    p.setBrush(QColor(0, 0xFF, 0));
    // An 11 by 11 rect with a cosmetic pen covers 12 pixels, from originX - 6 to originX + 5.
    p.drawRect(fit_.originX - 6, fit_.originY - 6, 11, 11);
}

void CDlgSimulate::reject() {
    // Closing during a run stops it at once.
    if (run_) EndRun();
    QDialog::reject();
}

void RunSimulationDialog(CCanvas* canvas) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // A null canvas runs with the default UI and no document; the dialog then shows an empty
    // simulation.
    CDlgSimulate dlg(canvas, canvas ? canvas->Services().Ui() : DefaultCanvasUi());
    DoModalInModule(&dlg);
}

}  // namespace canvas
