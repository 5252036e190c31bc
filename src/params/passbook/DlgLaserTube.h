// CDlgLaserTube: chooses the laser tube (type 0 glass or 2 RF with pre-ignition, and its power)
// for which the library dialog lists thicknesses, and adds or deletes powers of the library's
// tube table (the table changes at once; Cancel undoes nothing). CDlgOne asks for one number.
// User-interface thread only.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "interfaces/ParamRecords.h"
#include "params/passbook/core/ParamLibrary.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace passbook {

class CDlgOne : public QDialog {
public:
    // labelKey: key of the label in section DLG_LIB_MGR; value: the initial text ("%d").
    CDlgOne(const std::string& labelKey, int value, QWidget* parent = nullptr);
    QString Text() const;
    QLineEdit* Edit() const { return edit_; }
    // An empty edit keeps the dialog open.
    void accept() override;

private:
    QLineEdit* edit_;
};

class CDlgLaserTube : public QDialog {
public:
    CDlgLaserTube(SParamLibrary& library, const SFactoryParam& factory, QWidget* parent = nullptr);
    // The caller's tube; the factory's laser type decides the type shown at opening.
    void SetTube(int type, int power);
    // The opening steps; exec runs them, tests may call them before showing.
    void Load();
    int exec() override;

    int ChosenType() const { return chosenType_; }
    int ChosenPower() const { return chosenPower_; }
    QComboBox* Types() const { return types_; }
    QComboBox* Powers() const { return powers_; }
    QPushButton* DeleteButton() const { return delete_; }

    // The add button after CDlgOne gave watts; the delete button after the confirmation.
    void AddPower(int watts);
    void DeletePower();

private:
    void FillPowers(int p);
    void UpdateDelete();

    SParamLibrary& lib_;
    SFactoryParam factory_;
    int chosenType_ = 0;
    int chosenPower_ = 0;
    std::vector<STubePower*> rows_;
    QComboBox* types_;
    QComboBox* powers_;
    QPushButton* add_;
    QPushButton* delete_;
    bool loaded_ = false;
};

}  // namespace passbook
