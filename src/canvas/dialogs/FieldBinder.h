// What the canvas's editing dialogs share on the Qt side: a dialog base with its section's texts
// and the OK/Cancel row, and the field binder that stands in for the framework's data exchange:
// number fields shown from the models, re-read when they lose the focus (a field that drives a
// preview), spun by their arrows, and all taken and range-checked when OK is pressed.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "canvas/core/commands/DialogModels.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace canvas {

// Two small arrows beside a field: the upper one sends delta -1, the lower one +1 (the
// notification of a spin button).
class CSpinArrows : public QWidget {
public:
    CSpinArrows(QWidget* parent, std::function<void(int delta)> spin);
    QToolButton* Up() const { return up_; }
    QToolButton* Down() const { return down_; }

private:
    QToolButton* up_;
    QToolButton* down_;
};

class CFieldBinder {
public:
    explicit CFieldBinder(QWidget* owner) : owner_(owner) {}

    // A field that drives a preview: leaving it re-reads the text by the field's rule (taken ->
    // changed(), refused -> the previous value shown again); arrows (may be null) spin it.
    void BindPreview(QLineEdit* edit, SNumberField* field, std::function<void()> changed,
                     CSpinArrows** arrows = nullptr);
    // A field taken on OK only: a text that is not a number, or one outside [min, max], gets the
    // range prompt and the focus. ranged false: any number.
    void BindValue(QLineEdit* edit, double* value, double min, double max, bool ranged = true,
                   bool integer = false);
    // Shows every bound value in its field.
    void Show();
    // OK: every field parsed and checked, first failure prompted and focused; false then.
    bool TakeAll();
    // The field's text shown again from its value.
    static void ShowField(QLineEdit* edit, const SNumberField& field);

private:
    struct SPlain {
        QLineEdit* edit;
        double* value;
        double min, max;
        bool ranged, integer;
    };
    struct SPreview {
        QLineEdit* edit;
        SNumberField* field;
    };
    QWidget* owner_;
    std::vector<SPlain> plain_;
    std::vector<SPreview> preview_;
};

// Parses a whole field as a number (blanks around it allowed); false when it is not one.
bool ParseNumber(const QString& text, bool integer, double& out);

// A canvas dialog: texts of its section, a form grid, and the OK/Cancel row (ids 1 and 2).
class CCanvasDialog : public QDialog {
public:
    explicit CCanvasDialog(const char* section);
    // A label with id/key and a widget on the next row of the form; returns the label.
    QLabel* AddRow(int labelId, const char* key, QWidget* field, QWidget* extra = nullptr);
    // A widget over the whole row.
    void AddWide(QWidget* widget);
    // A check box with its text from key.
    QCheckBox* AddCheck(int id, const char* key);
    // Finishes the layout with the OK/Cancel row and sets the texts (title from TITLE unless
    // titleKey is given).
    void Finish(const char* titleKey = nullptr);
    QPushButton* OkButton() const { return ok_; }
    const char* Section() const { return section_; }
    std::string Text(const char* key, const char* fallback = "") const;
    // The OK button's handler; reject() stays the cancel.
    std::function<void()> onOk;

protected:
    // Enter in a field leaves it first (its rule runs), then presses OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct STextItem {
        int id;
        const char* key;
    };
    const char* section_;
    QGridLayout* grid_;
    QPushButton* ok_ = nullptr;
    std::vector<STextItem> texts_;
    int row_ = 0;
};

}  // namespace canvas
