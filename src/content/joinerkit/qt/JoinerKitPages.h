// The three parameter pages of the generator dialog. Each binds its controls to a page model
// (content/joinerkit/core/PageModels.h), keeps its values in the profile store (read when built,
// written when destroyed) and, after every accepted change while it is shown and whenever it is
// shown, asks the dialog to regenerate with its message and record.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "content/joinerkit/core/PageModels.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class CDrawSlider;

namespace joinerkit {

// The client width every page is laid out for.
constexpr int kPageWidth = 320;

class CDlgPage : public QWidget {
public:
    using GenerateFn = std::function<void(int message, const void* record)>;
    explicit CDlgPage(QWidget* parent);
    void SetGenerate(GenerateFn fn) { generate_ = std::move(fn); }
    // Texts from the language file; the box pages then run UpdateFluteSlider.
    virtual void InitTexts();
    // Shows the record in the controls.
    virtual void ShowRecord();
    // Sends the page's message while the page is shown (not hidden by the tab strip).
    void Send();
    // An entry typed into the field's edit (as on losing the focus or on Enter).
    void EnterText(EField field, const QString& text);
    void StepArrow(EField field, int direction);
    QLineEdit* Edit(EField field) const;

    // Showing the page (the tab strip's SelectPage) sends its message.
    void setVisible(bool visible) override;

protected:
    virtual int Message() const = 0;
    virtual const void* Record() const = 0;
    virtual bool Enter(EField field, double value) = 0;
    virtual bool Step(EField, int) { return false; }
    virtual double Value(EField field) const = 0;
    // One row: label, edit and (arrowsId nonzero) up/down arrows.
    void AddRow(QGridLayout* grid, int row, int labelId, int editId, int arrowsId, EField field);

    struct SBinding {
        EField field;
        QLineEdit* edit;
    };
    std::vector<SBinding> bindings_;
    std::vector<std::pair<int, const char*>> texts_;  // control id, text key

private:
    GenerateFn generate_;
};

// The finger-jointed box page and the rounded-box page share their first controls.
class CDlgBoxPage : public CDlgPage {
public:
    explicit CDlgBoxPage(QWidget* parent);
    void InitTexts() override;
    void ShowRecord() override;

protected:
    void BuildCommon(QGridLayout* grid, int& row);
    virtual void UpdateFluteSlider() = 0;
    virtual void SetFluteFromSlider(int position) = 0;
    virtual void SetInSize(int inSize) = 0;
    virtual void SetFlag(int controlId, int value) = 0;
    virtual SSlider Slider() const = 0;
    virtual double Flute() const = 0;
    virtual int Flag(int controlId) const = 0;

    QRadioButton* outside_ = nullptr;
    QRadioButton* inside_ = nullptr;
    QLineEdit* flute_ = nullptr;
    CDrawSlider* slider_ = nullptr;
    std::vector<QCheckBox*> checks_;
    bool showing_ = false;
};

class CDlgRectBox : public CDlgBoxPage {
public:
    explicit CDlgRectBox(QWidget* parent);
    ~CDlgRectBox() override;
    CRectBoxModel& Model() { return model_; }

protected:
    int Message() const override { return WM_GEN_RECT_BOX; }
    const void* Record() const override { return &model_.rec; }
    bool Enter(EField field, double value) override { return model_.Enter(field, value); }
    bool Step(EField field, int direction) override { return model_.Step(field, direction); }
    double Value(EField field) const override;
    void UpdateFluteSlider() override { model_.UpdateFluteSlider(); }
    void SetFluteFromSlider(int position) override { model_.SetFluteFromSlider(position); }
    void SetInSize(int inSize) override { model_.rec.bInSize = inSize; }
    void SetFlag(int controlId, int value) override;
    SSlider Slider() const override { return model_.slider; }
    double Flute() const override { return model_.rec.dFlute; }
    int Flag(int controlId) const override;

private:
    CRectBoxModel model_;
};

class CDlgFilletBox : public CDlgBoxPage {
public:
    explicit CDlgFilletBox(QWidget* parent);
    ~CDlgFilletBox() override;
    CFilletBoxModel& Model() { return model_; }

protected:
    int Message() const override { return WM_GEN_FILLET_BOX; }
    const void* Record() const override { return &model_.rec; }
    bool Enter(EField field, double value) override;
    bool Step(EField field, int direction) override { return model_.Step(field, direction); }
    double Value(EField field) const override;
    void UpdateFluteSlider() override { model_.UpdateFluteSlider(); }
    void SetFluteFromSlider(int position) override { model_.SetFluteFromSlider(position); }
    void SetInSize(int inSize) override { model_.SetInSize(inSize); }
    void SetFlag(int controlId, int value) override;
    SSlider Slider() const override { return model_.slider; }
    double Flute() const override { return model_.rec.dFlute; }
    int Flag(int controlId) const override;

private:
    CFilletBoxModel model_;
};

class CDlgGear : public CDlgPage {
public:
    explicit CDlgGear(QWidget* parent);
    ~CDlgGear() override;
    void InitTexts() override;
    CGearModel& Model() { return model_; }

protected:
    int Message() const override { return WM_GEN_GEAR; }
    const void* Record() const override { return &model_.rec; }
    bool Enter(EField field, double value) override { return model_.Enter(field, value); }
    double Value(EField field) const override;

private:
    CGearModel model_;
    CDrawSlider* angle_ = nullptr;
};

}  // namespace joinerkit
