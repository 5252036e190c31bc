// CDlgJoinerKit: the modal generator dialog. Three parameter pages on a tab strip, a live preview
// drawn through InkPanel, and an OK button. OK hands the current list to the caller; cancelling
// (button, Escape, closing the window) frees it.
#pragma once

#include <QDialog>

#include "outside/shape/Shape.h"

class CInkPanelApi;
class CPngButton;
struct SLanguage;

namespace joinerkit {

class CXTableCtrl;
class CDlgRectBox;
class CDlgFilletBox;
class CDlgGear;
class CDlgPage;

// The preview pane: white, a heading, the drawing centred in the area below it.
class CDlgPreview : public QWidget {
public:
    CDlgPreview(QWidget* parent, CInkPanelApi* ink, const ShapeListPtr* list);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CInkPanelApi* ink_;
    const ShapeListPtr* list_;  // the dialog's current list
};

class CDlgJoinerKit : public QDialog {
public:
    // Reads the remembered tab; the pages read their own values.
    CDlgJoinerKit(CInkPanelApi* ink, QWidget* parent = nullptr);
    // Writes the strip's current index as the remembered tab (a list nobody took goes with it).
    ~CDlgJoinerKit() override;

    // What opening the dialog does: the strip, the pages, the remembered tab, the preview, the
    // layout and the texts.
    void InitDialog();
    // The current list, handed over (null when nothing was generated).
    ShapeListPtr TakeList();
    // A page's regeneration request: a new list from the record replaces the current one.
    int OnGenerate(int message, const void* record);

    void reject() override;

    CXTableCtrl* TabStrip() const { return tab_; }
    CDlgPreview* Preview() const { return preview_; }
    CDlgPage* Page(int index) const;
    CShapeList* CurrentList() const { return list_.get(); }
    int RememberedTab() const { return activeTab_; }

private:
    CInkPanelApi* ink_;
    ShapeListPtr list_;
    int activeTab_ = 0;
    CXTableCtrl* tab_ = nullptr;
    CDlgRectBox* rectBox_ = nullptr;
    CDlgFilletBox* filletBox_ = nullptr;
    CDlgGear* gear_ = nullptr;
    CDlgPreview* preview_ = nullptr;
    CPngButton* ok_ = nullptr;
};

// RunDialog's work: null when ink is null or the dialog is cancelled, else the list (possibly
// null). Sets the language file from lang first.
ShapeListPtr RunJoinerKitDialog(CInkPanelApi* ink, SLanguage* lang);

}  // namespace joinerkit
