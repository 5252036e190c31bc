/*
 * Builds the factory parameter dialog: five tabs, four of them CGridPage grids over page models,
 * plus a system page of machine counters. Every edit goes to work_, a copy of the held record.
 * ShowRecordInPages spreads work_ into the page models and redraws them; CollectRecordFromPages
 * closes any open cell editor and gathers the models back into work_. Read and save copy work_
 * into held_ only when they succeed, while import and OK always copy it. Reading and writing the
 * record run through BusyRunner, which calls Run on a worker; machine info, counter reset and
 * upgrade call app_.LockedDriverCall directly.
 */
#include "params/plantconfig/DlgPlantConfig.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "common/LangText.h"
#include "common/Utils.h"
#include "common/qt/DialogText.h"
#include "common/qt/FrameComboBox.h"
#include "common/qt/FrameEdit.h"
#include "common/qt/ListCtrlCl.h"
#include "common/qt/PngButton.h"
#include "interfaces/DriverApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/SharedEnums.h"
#include "params/plantconfig/DlgCalcPPM.h"
#include "params/plantconfig/core/Calibration.h"
#include "params/plantconfig/core/FactoryParamFile.h"
#include "platform/MessageBox.h"

namespace plantconfig {
namespace {

// Tab indices follow the order of the addTab calls below; the first four also index grids_.
enum { kTabMotor, kTabLaser, kTabMachine, kTabSpeed, kTabSystem };
// Button control ids, used again through Button(id) to find the buttons later.
enum {
    kBtnRead = 6023,
    kBtnSave = 6024,
    kBtnImport = 6025,
    kBtnExport = 6026,
    kBtnCalibrate = 6029,
    kBtnOk = 1,
    kBtnVer = 6041,
    kBtnClean = 6046
};

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Shows the wait cursor for as long as the object lives; the destructor restores the cursor even
// when the scope is left early.
struct SWaitCursor {
    SWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SWaitCursor() { QApplication::restoreOverrideCursor(); }
};

const QColor kHeaderBack(0x18, 0x72, 0xBE);
// A drop-down list over a cell needs this much beside its text: frame, margins and arrow.
constexpr int kListArrowRoom = 36;
const QColor kNameBack(0xCC, 0xCC, 0xCC);

// A grid of the pages: 20-pixel rows, grid lines, whole rows selected, left-aligned columns under
// a blue header with white titles.
CListCtrlCl* MakeGrid(QWidget* parent, const QStringList& titles, const std::vector<int>& widths) {
    auto* list = new CListCtrlCl(parent);
    list->SetRowHeight(20);
    list->setShowGrid(true);
    list->Header()->SetBkColor(kHeaderBack);
    list->Header()->SetTextColor(QColor(0xFF, 0xFF, 0xFF));
    // widths must have at least as many entries as titles.
    for (int c = 0; c < titles.size(); ++c) list->InsertColumn(titles[c], CHeaderCtrlCl::kLeft, widths[c]);
    return list;
}

QPushButton* MakeButton(QWidget* parent, int id, const std::string& text) {
    auto* b = new CPngButton(Q(text), parent);
    SetControlId(b, id);
    return b;
}

}  // namespace

// ---- grid page ------------------------------------------------------------------------------

CGridPage::CGridPage(CPageModel& model, int listId, QStringList columns, QWidget* parent)
    : QWidget(parent), model_(model) {
    // The name column starts at 200 pixels; each value column starts at 80 when the model has more
    // than two value columns and 160 otherwise.
    std::vector<int> widths{200};
    for (int c = 1; c < columns.size(); ++c) widths.push_back(model.ValueColumns() > 2 ? 80 : 160);
    widths_ = widths;
    table_ = MakeGrid(this, columns, widths);
    SetControlId(table_, listId);
    // The cell editors are children of the viewport, so the visualItemRect of a cell can serve
    // directly as their geometry.
    edit_ = new CFrameEdit(table_->viewport());
    SetControlId(edit_, 6016);
    edit_->SetFrameColor(QColor(0x69, 0x69, 0x69));
    QFont cellFont = edit_->font();
    cellFont.setPixelSize(13);
    edit_->setFont(cellFont);
    edit_->hide();
    list_ = new CFrameComboBox(table_->viewport());
    SetControlId(list_, 6008);
    list_->hide();
    // Installed so that eventFilter sees the list lose focus and can close it.
    list_->installEventFilter(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(table_);
    connect(table_, &QTableWidget::cellClicked, this, [this](int r, int c) { OnCellClicked(r, c); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { HideEditors(); });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { CommitEdit(); });
    // row_ and col_ are saved first because HideEditors resets them to -1; a row below 0 means no
    // cell was open.
    connect(list_, &QComboBox::activated, this, [this](int index) {
        const int r = row_, c = col_;
        HideEditors();
        if (r < 0) return;
        // The model gets the chosen index, then the whole column is rewritten from the model,
        // which may also widen it.
        model_.Choose(r, c, index);
        RewriteColumn(c);
    });
    Refresh();
}

bool CGridPage::eventFilter(QObject* watched, QEvent* event) {
    // The drop-down list losing the focus (not to its own popup) closes without storing.
    if (watched == list_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !list_->isHidden())
        HideEditors();
    return QWidget::eventFilter(watched, event);
}

void CGridPage::Refresh() {
    HideEditors();
    // Updates stay off while every item is replaced, so the table repaints once at the end.
    table_->setUpdatesEnabled(false);
    // The row count follows the model, then every cell gets a new item.
    table_->setRowCount(model_.RowCount());
    for (int r = 0; r < model_.RowCount(); ++r) {
        table_->setItem(r, 0, new QTableWidgetItem(Q(model_.RowName(r))));
        table_->SetItemBkColor(r, 0, kNameBack);
    }
    // Value columns run from 1 to ValueColumns; column 0 holds the names.
    for (int c = 1; c <= model_.ValueColumns(); ++c) RewriteColumn(c);
    FitColumn(0);
    table_->setUpdatesEnabled(true);
}

void CGridPage::RewriteColumn(int col) {
    for (int r = 0; r < model_.RowCount(); ++r)
        table_->setItem(r, col, new QTableWidgetItem(Q(model_.Text(r, col))));
    FitColumn(col);
}

void CGridPage::FitColumn(int col) {
    // Never narrower than first given; wide enough for the title, every cell and every choice
    // the row's drop-down list offers (with room for its arrow), in either language.
    if (col >= static_cast<int>(widths_.size())) return;
    // Example: a column first given 160 whose title needs 120 and whose longest cell needs 190
    // ends at 190.
    int need = std::max(widths_[col], table_->Header()->TitleSpace(col));
    const QFontMetrics choices(list_->font());
    for (int r = 0; r < table_->rowCount(); ++r) {
        need = std::max(need, table_->CellTextSpace(r, col));
        // Column 0 holds names and is never checked for a drop-down list.
        if (col > 0 && model_.Editor(r, col) == EEditor::List)
            for (const std::string& s : model_.Choices(r))
                need = std::max(need, choices.horizontalAdvance(Q(s)) + kListArrowRoom);
    }
    table_->setColumnWidth(col, need);
}

void CGridPage::HideEditors() {
    // With row_ at -1, CommitEdit and the list's handler both find no open cell and do nothing.
    row_ = col_ = -1;
    edit_->hide();
    list_->hide();
    // The list is emptied here and refilled for each cell opened, since each row has its own
    // choices.
    list_->clear();
}

void CGridPage::OnCellClicked(int row, int col) {
    // A pending edit is committed before another cell opens, so clicking away keeps what was
    // typed.
    if (!edit_->isHidden()) CommitEdit();
    HideEditors();
    const EEditor kind = model_.Editor(row, col);
    if (kind == EEditor::None) return;
    row_ = row;
    col_ = col;
    // visualItemRect needs the cell's item; Refresh and RewriteColumn give every cell one.
    const QRect cell = table_->visualItemRect(table_->item(row, col));
    if (kind == EEditor::List) {
        for (const std::string& s : model_.Choices(row)) list_->addItem(Q(s));
        // Selected gives the row's current choice, so the list opens on the stored value.
        list_->setCurrentIndex(model_.Selected(row, col));
        list_->setGeometry(cell);
        list_->show();
        list_->setFocus();
    } else {
        edit_->setText(table_->item(row, col)->text());
        edit_->selectAll();
        edit_->setGeometry(cell);
        edit_->show();
        edit_->setFocus();
    }
}

void CGridPage::CommitEdit() {
    // Nothing to do when no cell is open or the edit is already closed.
    if (row_ < 0 || edit_->isHidden()) return;
    const int r = row_, c = col_;
    const QString typed = edit_->text();
    // row_ is cleared before hide, so if hiding the focused edit emits editingFinished, the call
    // that re-enters here returns at once.
    row_ = col_ = -1;
    edit_->hide();
    // A cell only opened keeps its value: its text shows it rounded to two decimals.
    if (!edit_->isModified()) return;
    // The model receives the raw typed text; how that text is parsed or refused is up to the
    // model.
    model_.Commit(r, c, typed.toStdString());
    // The cell keeps the typed text until the column is rewritten.
    table_->setItem(r, c, new QTableWidgetItem(typed));
}

// ---- dialog ---------------------------------------------------------------------------------

CDlgPlantConfig::CDlgPlantConfig(CPlantConfigApp& app, SFactoryParam& held, QWidget* parent)
    : QDialog(parent), app_(app), held_(held), work_(held) {
    const char* S = "DLG_PLANT_CONFIG";
    setWindowTitle(Q(LangText(S, "TITLE")));
    // The page models are filled before the grids are built, because each CGridPage constructor
    // calls Refresh on its model.
    ShowRecord(work_, motor_, laser_, machine_, speed_);
    // The laser rows depend on LASER_TYPE, so they are built after ShowRecord and rebuilt by
    // OnTubeType.
    laser_.BuildRows();

    tabs_ = new QTabWidget(this);
    // Four spaces on each side widen the tab titles.
    auto pad = [](const std::string& s) { return Q("    " + s + "    "); };
    grids_[kTabMotor] =
        new CGridPage(motor_, 6021, {Q(LangText("DLG_MOTOR", "COL_NAME")), "X", "Y", "Z", "U"});
    // The laser page: head count and tube type above its grid.
    auto* laserPage = new QWidget;
    {
        const char* L = "DLG_LASER";
        auto* countGroup = new QButtonGroup(laserPage);
        auto* tubeGroup = new QButtonGroup(laserPage);
        countButtons_[0] = new QRadioButton(Q(LangText(L, "IDC_RADIO_LASER_SINGLE", "单头")));
        countButtons_[1] = new QRadioButton(Q(LangText(L, "IDC_RADIO_LASER_DOUBLE", "双头")));
        tubeButtons_[0] = new QRadioButton(Q(LangText(L, "IDC_RADIO_LASER_TUBE_GLASS")));
        tubeButtons_[1] = new QRadioButton(Q(LangText(L, "IDC_RADIO_LASER_TUBE_RF_NO")));
        tubeButtons_[2] = new QRadioButton(Q(LangText(L, "IDC_RADIO_LASER_TUBE_RF")));
        // The middle tube button is hidden but keeps id 1, so button ids stay equal to tube types
        // and ShowLaserControls can still check it.
        tubeButtons_[1]->hide();
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(Q(LangText(L, "IDC_STATIC_LASER_COUNT", "激光数量:"))));
        for (int i = 0; i < 2; ++i) {
            countGroup->addButton(countButtons_[i], i);
            top->addWidget(countButtons_[i]);
        }
        top->addSpacing(20);
        top->addWidget(new QLabel(Q(LangText(L, "IDC_STATIC_LASER_TUBE", "激光类型:"))));
        for (int i = 0; i < 3; ++i) {
            tubeGroup->addButton(tubeButtons_[i], i);
            top->addWidget(tubeButtons_[i]);
        }
        top->addStretch(1);
        grids_[kTabLaser] = new CGridPage(laser_, 6010,
                                          {Q(LangText(L, "COL_NAME")), Q(LangText(L, "LASER1", "激光1")),
                                           Q(LangText(L, "LASER2", "激光2"))});
        auto* box = new QVBoxLayout(laserPage);
        box->addLayout(top);
        box->addWidget(grids_[kTabLaser], 1);
        // Ids are 0 and 1, so the head count passed on is 1 or 2.
        connect(countGroup, &QButtonGroup::idClicked, this, [this](int id) { OnLaserCount(id + 1); });
        // Ids 0 to 2 are passed as the tube type itself.
        connect(tubeGroup, &QButtonGroup::idClicked, this, [this](int id) { OnTubeType(id); });
    }
    grids_[kTabMachine] = new CGridPage(
        machine_, 6028, {Q(LangText("DLG_MACHINE", "COL_NAME")), Q(LangText("DLG_MACHINE", "COL_VALUE"))});
    grids_[kTabSpeed] = new CGridPage(
        speed_, 6027, {Q(LangText("DLG_SPEED", "COL_NAME")), Q(LangText("DLG_SPEED", "COL_SPEED"))});
    // The system page: counters and version, clear and upgrade.
    auto* systemPage = new QWidget;
    {
        const char* Y = "DLG_SYSTEM";
        // Two untitled columns: row names on the left and, on the right, machine values that
        // ReadMachineInfo fills.
        system_ = MakeGrid(systemPage, {QString(), QString()}, {200, 160});
        SetControlId(system_, 6028);
        system_->horizontalHeader()->hide();  // the columns have no titles: no empty header row
        system_->setRowCount(5);
        const char* rows[5] = {"ROW_VER", "ROW_TIME_WORK", "ROW_TIME_LIGHT", "ROW_TOTAL_LENX",
                               "ROW_TOTAL_LENY"};
        for (int r = 0; r < 5; ++r) {
            system_->setItem(r, 0, new QTableWidgetItem(Q(LangText(Y, rows[r]))));
            system_->SetItemBkColor(r, 0, kNameBack);
            // ReadMachineInfo writes through item(r, 1), so each value cell needs its item from
            // the start.
            system_->setItem(r, 1, new QTableWidgetItem);
        }
        int nameWidth = 200;
        // The name column widens to the longest row name and never drops below 200.
        for (int r = 0; r < 5; ++r) nameWidth = std::max(nameWidth, system_->CellTextSpace(r, 0));
        system_->setColumnWidth(0, nameWidth);
        auto* ver = MakeButton(systemPage, kBtnVer, LangText(Y, "IDC_BTN_VER"));
        auto* clean = MakeButton(systemPage, kBtnClean, LangText(Y, "IDC_BTN_CLEAN"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ver);
        buttons->addWidget(clean);
        auto* box = new QVBoxLayout(systemPage);
        box->addWidget(system_, 1);
        box->addLayout(buttons);
        connect(ver, &QPushButton::clicked, this, [this] { OnUpgrade(); });
        connect(clean, &QPushButton::clicked, this, [this] { OnClearCounters(); });
    }
    tabs_->addTab(grids_[kTabMotor], pad(LangText(S, "TAB_MOTOR", "电机")));
    tabs_->addTab(laserPage, pad(LangText(S, "TAB_LASER", "激光")));
    tabs_->addTab(grids_[kTabMachine], pad(LangText(S, "TAB_MACHINE", "机器")));
    tabs_->addTab(grids_[kTabSpeed], pad(LangText(S, "TAB_SPEED", "加工")));
    tabs_->addTab(systemPage, pad(LangText(S, "TAB_SYSTEM", "系统")));
    tabs_->setCurrentIndex(kTabMotor);
    // Each tab change applies the colours again.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { UpdateTabColours(); });

    auto* read = MakeButton(this, kBtnRead, LangText(S, "IDC_BTN_READ", "读取"));
    auto* save = MakeButton(this, kBtnSave, LangText(S, "IDC_BTN_SAVE", "保存"));
    auto* import = MakeButton(this, kBtnImport, LangText(S, "IDC_BTN_IMPORT", "导入"));
    auto* exportButton = MakeButton(this, kBtnExport, LangText(S, "IDC_BTN_EXPORT", "导出"));
    auto* calibrate = MakeButton(this, kBtnCalibrate, LangText(S, "IDC_BTN_ADJUST_PPM", "校正XY步距"));
    auto* ok = MakeButton(this, kBtnOk, LangText("COMMON", "BTN_OK", "确定"));
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {read, save, import, exportButton, calibrate}) row->addWidget(b);
    row->addStretch(1);
    row->addWidget(ok);
    auto* box = new QVBoxLayout(this);
    box->addWidget(tabs_, 1);
    box->addSpacing(6);
    box->addLayout(row);
    connect(read, &QPushButton::clicked, this, [this] { OnRead(); });
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(import, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(calibrate, &QPushButton::clicked, this, [this] { OnCalibrate(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    resize(720, 520);

    // The file pickers, confirm prompt and measure step are function members set here, so they can
    // be replaced; every handler checks that one is set before calling it.
    pickFile = [this](bool saving) {
        const QString filter = "Files(*.ini)";
        return saving ? QFileDialog::getSaveFileName(this, QString(), QString(), filter)
                      : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    };
    pickFirmware = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), "*.upd"); };
    // Gives true only when the notice box returns IDYES.
    confirm = [](const std::string& text) { return NoticeBoxRun(text.c_str(), 2) == vl::IDYES; };
    // Runs the calibration dialog modally and hands back its measured sizes only on OK; on cancel
    // it gives false and leaves width and height untouched.
    measure = [this](double& width, double& height) {
        CDlgCalcPPM dlg(app_, this);
        if (DoModalInModule(&dlg) != QDialog::Accepted) return false;
        width = dlg.MeasuredWidth();
        height = dlg.MeasuredHeight();
        return true;
    };

    UpdateTabColours();
    ShowRecordInPages();
    // Save is enabled only when readOk_ holds; OnRead updates it afterwards.
    save->setEnabled(readOk_);
    // Machine info is read on opening without showing a failure; if the read fails, the system
    // values stay empty.
    ReadMachineInfo(false);
    timer_ = new QTimer(this);
    timer_->setInterval(200);
    connect(timer_, &QTimer::timeout, this, [this] { OnTimer(); });
    // One call before the first tick sets the calibrate button right away instead of after 200 ms.
    OnTimer();
    timer_->start();
}

CDlgPlantConfig::~CDlgPlantConfig() = default;

QPushButton* CDlgPlantConfig::Button(int id) const {
    return qobject_cast<QPushButton*>(FindControl(const_cast<CDlgPlantConfig*>(this), id));
}

void CDlgPlantConfig::done(int result) {
    // Stopped before closing, so OnTimer no longer runs once the dialog is done.
    timer_->stop();
    QDialog::done(result);
}

void CDlgPlantConfig::OnTimer() {
    QPushButton* calibrate = Button(kBtnCalibrate);
    const bool motorTab = tabs_->currentIndex() == kTabMotor;
    // Polled on every tick: calibrate shows only on the motor tab and works only after a
    // successful read.
    calibrate->setVisible(motorTab);
    calibrate->setEnabled(motorTab && readOk_);
}

void CDlgPlantConfig::OnCalibrate() {
    if (!readOk_) return;
    double width = 0, height = 0;
    if (measure && measure(width, height)) ApplyCalibration(width, height);
}

void CDlgPlantConfig::ApplyCalibration(double measuredWidth, double measuredHeight) {
    // An open motor cell editor is closed without storing, so its uncommitted text cannot mix with
    // the calibrated values.
    grids_[kTabMotor]->HideEditors();
    // The motor page's four axes are copied into work_, calibrated there and copied back so the
    // page shows the results; the rest of work_ stays as it was.
    for (int i = 0; i < 4; ++i) work_.motor[i] = motor_.motor[i];
    plantconfig::ApplyCalibration(work_.motor, measuredWidth, measuredHeight);
    for (int i = 0; i < 4; ++i) motor_.motor[i] = work_.motor[i];
    grids_[kTabMotor]->Refresh();
}

void CDlgPlantConfig::UpdateTabColours() {
    QTabBar* bar = tabs_->tabBar();
    for (int i = 0; i < bar->count(); ++i) bar->setTabTextColor(i, QColor(0xFF, 0xFF, 0xFF));
    bar->setStyleSheet(
        "QTabBar::tab { background: #1872BE; color: white; border-top-left-radius: 4px; "
        "border-top-right-radius: 4px; padding: 4px; } QTabBar::tab:selected { background: #58A7E2; }");
    bar->update();
}

void CDlgPlantConfig::ShowLaserControls() {
    // Any count other than 1 checks the double-head button.
    countButtons_[laser_.laser.LASER_COUNT == 1 ? 0 : 1]->setChecked(true);
    const int tube = laser_.laser.LASER_TYPE;
    // A tube type outside 0 to 2 leaves the tube buttons as they were.
    if (tube >= 0 && tube < 3) tubeButtons_[tube]->setChecked(true);
    // The second head's column is hidden for a single head, and its width is set to 160 each time.
    grids_[kTabLaser]->Table()->setColumnHidden(2, laser_.laser.LASER_COUNT == 1);
    grids_[kTabLaser]->Table()->setColumnWidth(2, 160);
}

void CDlgPlantConfig::ShowRecordInPages() {
    ShowRecord(work_, motor_, laser_, machine_, speed_);
    // grids_ holds only the grid pages; the system page is filled by ReadMachineInfo.
    for (CGridPage* g : grids_) g->Refresh();
    ShowLaserControls();
}

void CDlgPlantConfig::CollectRecordFromPages() {
    // HideEditors stores nothing, so only values already committed reach work_.
    for (CGridPage* g : grids_) g->HideEditors();
    CollectRecord(work_, motor_, laser_, machine_, speed_);
}

void CDlgPlantConfig::OnLaserCount(int count) {
    // Only the count changes here; the rows stay, whereas a tube change rebuilds them.
    laser_.laser.LASER_COUNT = count;
    grids_[kTabLaser]->HideEditors();
    ShowLaserControls();
}

void CDlgPlantConfig::OnTubeType(int type) {
    laser_.laser.LASER_TYPE = type;
    // The laser rows depend on the tube type, so they are rebuilt and the grid refreshed from
    // them.
    laser_.BuildRows();
    grids_[kTabLaser]->Refresh();
    ShowLaserControls();
}

int CDlgPlantConfig::Run(int task, void*) {
    // On BusyRunner's worker: a read or a write that throws fails as a failed driver call does.
    try {
        // Task 0 reads the machine's record into work_ in place, task 1 writes work_; any other
        // task returns 0.
        if (task == 0)
            return app_.LockedDriverCall([this](CDriverApi& d) { return d.ReadFactoryParams(&work_); });
        if (task == 1)
            return app_.LockedDriverCall([this](CDriverApi& d) { return d.WriteFactoryParams(&work_); });
    } catch (...) {
        return DRIVER_ERR_FAILED;
    }
    return 0;
}

int CDlgPlantConfig::GetTexts(int task, char* text, char* button) {
    auto copy = [](char* out, size_t size, const std::string& s) {
        std::strncpy(out, s.c_str(), size - 1);
        out[size - 1] = '\0';
    };
    copy(button, 32, LangText("DLG_THREAD", "IDC_BTN_STOP"));
    copy(text, 256,
         task == 0   ? LangText("DLG_THREAD", "THREAD_READ_PARAM")
         : task == 1 ? LangText("DLG_THREAD", "THREAD_SAVE_PARAM")
                     : std::string());
    return 0;
}

void CDlgPlantConfig::OnRead() {
    // On the system tab, Read refreshes only the machine info and shows a failure.
    if (tabs_->currentIndex() == kTabSystem) {
        SWaitCursor wait;
        ReadMachineInfo(true);
    } else {
        SWaitCursor wait;
        // Copied first so that a failed read can be undone.
        const SFactoryParam before = work_;
        const int rc = BusyRunnerRun(this, 0, nullptr, 0);
        if (rc != 0) {
            work_ = before;  // a failed read leaves the record as it was
            app_.ShowError(rc);
        } else {
            // Once set, readOk_ stays true; a later failed read does not clear it.
            readOk_ = true;
            held_ = work_;
            ShowRecordInPages();
        }
    }
    // Runs after either branch; a system-tab read leaves Save as it was.
    Button(kBtnSave)->setEnabled(readOk_);
}

void CDlgPlantConfig::OnSave() {
    if (!readOk_) return;
    CollectRecordFromPages();
    SWaitCursor wait;
    // With one head, the second head's water protection is cleared before writing, and the pages
    // are redrawn from work_ to show it.
    if (work_.laser.LASER_COUNT == 1 && work_.laser.head[1].LASER_WATER_PROTECT) {
        work_.laser.head[1].LASER_WATER_PROTECT = 0;
        ShowRecordInPages();
    }
    // held_ takes work_ only when the write succeeds.
    const int rc = BusyRunnerRun(this, 1, nullptr, 0);
    if (rc != 0)
        app_.ShowError(rc);
    else
        held_ = work_;
}

void CDlgPlantConfig::OnImport() {
    const QString path = pickFile ? pickFile(false) : QString();
    if (path.isEmpty()) return;
    ReadFactoryParamFile(work_, path.toStdString());
    // The imported record goes straight into held_ without being written to the machine.
    held_ = work_;
    ShowRecordInPages();
}

void CDlgPlantConfig::OnExport() {
    QString path = pickFile ? pickFile(true) : QString();
    if (path.isEmpty()) return;
    // Only a name with no ".ini" anywhere gets it appended; a name such as a.ini.bak stays as it
    // is.
    if (!path.contains(".ini")) path += ".ini";
    // Collected first so the file holds what the grids show.
    CollectRecordFromPages();
    WriteFactoryParamFile(work_, path.toStdString());
}

void CDlgPlantConfig::OnOk() {
    CollectRecordFromPages();
    // OK keeps the edits in held_ without writing them to the machine.
    held_ = work_;
    accept();
}

void CDlgPlantConfig::ReadMachineInfo(bool showFailure) {
    SMachineInfo info{};
    const int rc = app_.LockedDriverCall([&info](CDriverApi& d) { return d.ReadMachineInfo(&info); });
    if (rc != 0) {
        if (showFailure) app_.ShowError(rc);
        return;
    }
    // The buffer's last byte is forced to 0 so fromUtf8 stops inside it.
    info.szVersion[sizeof info.szVersion - 1] = '\0';
    // Values follow the row order set up in the constructor: version, work time, laser time, X
    // length, Y length.
    const QString values[5] = {QString::fromUtf8(info.szVersion), Q(FormatSeconds(info.nWorkTime)),
                               Q(FormatSeconds(info.nLaserTime)), QString::number(info.nLengthX),
                               QString::number(info.nLengthY)};
    for (int r = 0; r < 5; ++r) system_->item(r, 1)->setText(values[r]);
}

void CDlgPlantConfig::OnClearCounters() {
    // Without a confirm function, the counters are cleared without asking.
    if (confirm && !confirm(LangText("MSG", "MSG_CLEAN_CONFIRM", "确定要清零累计数据吗?"))) return;
    const int rc = app_.LockedDriverCall([](CDriverApi& d) { return d.ResetTotals(); });
    if (rc != 0)
        app_.ShowError(rc);
    else
        ReadMachineInfo(false);
}

void CDlgPlantConfig::OnUpgrade() {
    const QString path = pickFirmware ? pickFirmware() : QString();
    if (path.isEmpty()) return;
    // Without a confirm function, the upgrade goes ahead without asking.
    if (confirm && !confirm(LangText("MSG", "MSG_UPGRADE_CONFIRM", "确定要升级固件吗?"))) return;
    SWaitCursor wait;
    const std::string file = path.toStdString();
    const int rc = app_.LockedDriverCall([&file](CDriverApi& d) { return d.UpgradeFirmware(file.c_str()); });
    // The result goes to ShowError whether or not it is 0.
    app_.ShowError(rc);
}

}  // namespace plantconfig
