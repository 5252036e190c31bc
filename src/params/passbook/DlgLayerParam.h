// The two dialogs that edit one library record: CDlgLayerParamCut (crafts cut and trace) and
// CDlgLayerParamSweep (the engraving crafts). The caller fills Record(), runs the dialog and takes
// the record back only after OK; the thickness (mm) is entered with the parameters when a
// thickness is added and shown disabled otherwise. Lengths and speeds are shown in the plug-in's
// unit; a typed value outside its field's range is refused at once. The frequency is shown, not
// edited: OK gives it back as it came. User-interface thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "params/passbook/core/ParamLibrary.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QComboBox;
class QGridLayout;

namespace passbook {

// A field of a parameter dialog: shows a value (converted to the unit), refuses typed values
// outside its range and gives the value back in mm (unchanged when the text was not touched).
class CParamField {
public:
    CParamField(QLineEdit* edit, double minShown, double maxShown, bool length, int unit);
    void Show(double stored);
    double Value() const;
    QLineEdit* Edit() const { return edit_; }

private:
    QLineEdit* edit_;
    bool length_;
    int unit_;
    double stored_ = 0;
    QString shownText_;
};

class CDlgParamBase : public QDialog {
public:
    // The thickness in mm: shown at opening, entered when editable.
    void SetThickness(double mm) { thickness_ = mm; }
    double Thickness() const { return thickness_; }
    void SetThicknessEditable(bool on) { thicknessEditable_ = on; }

protected:
    CDlgParamBase(int unit, QWidget* parent);
    QLineEdit* AddField(QGridLayout* grid, int row, int labelId, int editId, int unitId,
                        const char* unitText);
    void AddBlowAndRemark(QGridLayout* grid, int row);
    void FinishLayout(QGridLayout* grid, int row);
    void ShowCommon(int blow, const std::string& remark);
    int Blow() const;
    std::string Remark() const;

    int unit_;
    double thickness_ = 1.0;
    bool thicknessEditable_ = true;
    std::vector<CParamField> fields_;
    QRadioButton* blowClose_ = nullptr;
    QRadioButton* blowOpen_ = nullptr;
    QLineEdit* remark_ = nullptr;
    QLabel* remarkLabel_ = nullptr;
};

class CDlgLayerParamCut : public CDlgParamBase {
public:
    // craft 1 (trace) takes its own title and thickness label.
    CDlgLayerParamCut(int unit, int craft, QWidget* parent = nullptr);
    SLibCutRecord& Record() { return record_; }
    // Shows the record and the texts; DoModal calls it, tests may call it before showing.
    void Load();
    void accept() override;
    int exec() override;

private:
    int craft_;
    SLibCutRecord record_;
    bool loaded_ = false;
};

class CDlgLayerParamSweep : public CDlgParamBase {
public:
    CDlgLayerParamSweep(int unit, QWidget* parent = nullptr);
    SLibSweepRecord& Record() { return record_; }
    void Load();
    void accept() override;
    int exec() override;

private:
    SLibSweepRecord record_;
    QComboBox* sweepType_ = nullptr;
    QComboBox* dpi_ = nullptr;
    bool loaded_ = false;
};

}  // namespace passbook
