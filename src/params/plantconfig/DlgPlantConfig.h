// The factory dialog: the machine record in five tab pages (motors, laser, machine, speeds,
// system), read from and written to the controller, imported and exported. The pages edit their
// own copies of the blocks; the working record is filled from them only when collected.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <vector>

#include "interfaces/BusyRunnerApi.h"
#include "params/plantconfig/core/FactoryPages.h"
#include "params/plantconfig/core/PlantConfigApp.h"

class CFrameComboBox;
class CFrameEdit;
class CListCtrlCl;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace plantconfig {

// One grid page: a name column and value columns, edited in place by the model's row rules: a
// flat edit box or a flat drop-down list laid over the clicked cell.
class CGridPage : public QWidget {
public:
    // listId: the grid's control id.
    CGridPage(CPageModel& model, int listId, QStringList columns, QWidget* parent = nullptr);
    CListCtrlCl* Table() const { return table_; }
    CFrameEdit* EditBox() const { return edit_; }
    CFrameComboBox* ListBox() const { return list_; }
    // Rewrites every row from the model (after the blocks changed).
    void Refresh();
    void RewriteColumn(int col);
    // A click on a cell: hides the editors, then opens the row's editor over the cell.
    void OnCellClicked(int row, int col);
    void HideEditors();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommitEdit();
    void FitColumn(int col);
    CPageModel& model_;
    std::vector<int> widths_;  // the given column widths
    CListCtrlCl* table_;
    CFrameEdit* edit_;
    CFrameComboBox* list_;
    int row_ = -1, col_ = -1;
};

class CDlgPlantConfig : public QDialog, public CBusyRunnerOwner {
public:
    CDlgPlantConfig(CPlantConfigApp& app, SFactoryParam& held, QWidget* parent = nullptr);
    ~CDlgPlantConfig() override;

    // Chooses a file for import (save false) or export (save true); empty when cancelled.
    std::function<QString(bool save)> pickFile;
    // Asks a yes/no question; true for yes.
    std::function<bool(const std::string& text)> confirm;
    // Chooses a firmware file; empty when cancelled.
    std::function<QString()> pickFirmware;
    // Runs the calibration dialog; true with the measured sizes when it ended with OK.
    std::function<bool(double& width, double& height)> measure;

    void OnRead();
    void OnSave();
    void OnImport();
    void OnExport();
    void OnOk();
    // The XY step calibration (only after a successful read).
    void OnCalibrate();
    // Scales motor 1 and 2's pulse equivalents, as the motor page shows them, by the measured
    // sizes of the calibration figure.
    void ApplyCalibration(double measuredWidth, double measuredHeight);
    // The 200 ms tick: the calibrate button is offered on the motor tab once a read succeeded.
    void OnTimer();
    void OnClearCounters();
    void OnUpgrade();
    void OnLaserCount(int count);
    void OnTubeType(int type);
    // Reads the controller's counters and version into the system page.
    void ReadMachineInfo(bool showFailure);

    void ShowRecordInPages();
    void CollectRecordFromPages();

    const SFactoryParam& Working() const { return work_; }
    bool ReadOk() const { return readOk_; }
    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* Button(int id) const;
    CGridPage* Grid(int tab) const { return grids_[tab]; }
    CListCtrlCl* SystemTable() const { return system_; }
    QRadioButton* LaserCountButton(int index) const { return countButtons_[index]; }
    QRadioButton* TubeButton(int index) const { return tubeButtons_[index]; }

    int Run(int task, void* data) override;
    int Stop(void*) override { return 0; }
    int GetTexts(int task, char* text, char* button) override;
    void done(int result) override;

private:
    void UpdateTabColours();
    void ShowLaserControls();
    CPlantConfigApp& app_;
    SFactoryParam& held_;
    SFactoryParam work_;
    bool readOk_ = false;
    CMotorPage motor_;
    CLaserPage laser_;
    CMachinePage machine_;
    CSpeedPage speed_;
    QTabWidget* tabs_;
    QTimer* timer_;
    CGridPage* grids_[4];
    CListCtrlCl* system_;
    QRadioButton* countButtons_[2];
    QRadioButton* tubeButtons_[3];
};

}  // namespace plantconfig
