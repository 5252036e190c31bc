// CDlgPassBook: the layer list of the main window's right pane. One row per layer of the shown
// set: its way of working on the layer's colour, speed, power and an output switch. A click on
// the switch turns the layer's output on or off, a right click selects the layer's shapes, a
// double click opens the parameter library for the layer, and a row dragged onto another moves
// the layer. Every change of a layer is reported to the set's owner (LayersChanged), so the
// document knows it was changed. One panel per process, made by the module; it is the layer
// sets' view while it lives. User-interface thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "interfaces/PassBookApi.h"
#include "params/passbook/core/LayerSet.h"

class CListCtrlCl;
class CPngButton;
class QLabel;

namespace passbook {

class CPassBookApp;

// Texts and the output icons of the layer list.
QString WorkTypeText(const SLayerParam& layer);
enum EOutputBitmap { kBitmapOutputOn = 6001, kBitmapOutputOff = 6002 };
QImage OutputIcon(bool on);

class CDlgPassBook : public QWidget, public ILayerView {
public:
    // Commands of the layer menu, reachable though the dialog never opens the menu.
    enum ECommand { kCmdProperties = 32775, kCmdMoveUp = 32776, kCmdMoveDown = 32777, kCmdSelect = 32778 };

    CDlgPassBook(CPassBookApp& app, QWidget* parent);
    ~CDlgPassBook() override;

    // ILayerView
    void ShowSet(CPassBookApi* set) override;
    void SetDestroyed(CPassBookApi* set) override;
    void TextsChanged() override;
    void UnitChanged() override;

    CPassBookApi* Set() const { return set_; }
    int CurrentRow() const { return current_; }
    CListCtrlCl* List() const { return list_; }
    CPngButton* MoveUpButton() const { return up_; }
    CPngButton* MoveDownButton() const { return down_; }

    // Runs one of the ECommand commands; false for any other id.
    bool OnCommand(int id);
    void MoveUp();
    void MoveDown();

    // The library dialog for a layer (modal). Tests put a stand-in here.
    std::function<void(SLayerParam&)> runLibraryDialog;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refill();
    void FormatRow(int row, const SLayerParam& layer);
    // mode: the layer's WorkTypeText.
    void FormatRow(int row, const SLayerParam& layer, const QString& mode);
    void UpdateMoveButtons();
    void SelectRow(int row);
    int SelectedRow() const;
    void ToggleOutput(int row);
    void OpenLibrary(int row);
    void SelectLayerShapes();
    void Exchange(int a, int b);
    void OnRowMoved(int from, int to);
    void LayersChanged();
    void ApplyTexts();
    // Column widths for the list's visible width.
    void FitColumns();

    CPassBookApp& app_;
    CPassBookApi* set_ = nullptr;
    int current_ = -1;
    CListCtrlCl* list_;
    CPngButton* up_;
    CPngButton* down_;
    QLabel* caption_;
};

}  // namespace passbook
