// CDlgLibMgr: gives one layer its parameters from the process-parameter library and maintains
// the library (materials, crafts, thicknesses with their records, import, export, the tube).
// The layer changes only on OK; the library stays changed after Cancel and is saved either way.
// CDlgName enters a material's three names and its crafts. User-interface thread only.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "params/passbook/core/LibraryEditor.h"

class CListBoxEx;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace passbook {

class CPassBookApp;

class CDlgName : public QDialog {
public:
    // languageFolder decides which name must not be empty (null: none).
    CDlgName(const SLibNames& names, const SCraftChecks& crafts, const char* languageFolder,
             QWidget* parent = nullptr);
    SLibNames Names() const;
    SCraftChecks Crafts() const;
    QLineEdit* NameEdit(int i) const { return edits_[static_cast<size_t>(i)]; }
    QCheckBox* CraftCheck(int craft) const { return checks_[static_cast<size_t>(craft)]; }
    // Closes only when the names and crafts are acceptable.
    void accept() override;

private:
    std::array<QLineEdit*, 3> edits_{};
    std::array<QCheckBox*, 4> checks_{};
    std::string folder_;
    bool hasFolder_;
};

class CDlgLibMgr : public QDialog {
public:
    CDlgLibMgr(CPassBookApp& app, SLayerParam& layer, QWidget* parent = nullptr);

    CListBoxEx* Materials() const { return materials_; }
    CListBoxEx* Crafts() const { return crafts_; }
    CListBoxEx* Thicknesses() const { return thicknesses_; }
    QPushButton* OkButton() const { return ok_; }
    CLibraryEditor& Editor() { return editor_; }

    // The operator's actions, as the lists and buttons run them.
    void EditMaterial(int row);
    void AddMaterial();
    void AddThickness();
    void EditThickness(int row);
    void DeleteMaterial(int row);
    void DeleteThickness(int row);
    void Import();
    void Export();
    void ChooseTube();

    void accept() override;
    void reject() override;

private:
    void FillMaterials();
    void FillCrafts();
    void FillThicknesses();
    void UpdateOk();
    void SaveAll();
    void ShowMenu(CListBoxEx* list, int row);
    int Material() const;
    int Craft() const;
    const SLibThickness* Thickness() const;

    CPassBookApp& app_;
    SLayerParam& layer_;
    CLibraryEditor editor_;
    std::vector<int> craftRows_;
    std::vector<SLibThickness*> thicknessRows_;
    CListBoxEx* materials_;
    CListBoxEx* crafts_;
    CListBoxEx* thicknesses_;
    QPushButton* ok_;
};

}  // namespace passbook
