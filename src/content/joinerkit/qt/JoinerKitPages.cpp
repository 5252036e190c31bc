/*
 * Builds the three parameter pages and ties their controls to the page models. CDlgPage keeps
 * field-to-edit bindings, text ids and the generate callback. Typed entries and arrow steps go to
 * the model through Enter or Step; ShowRecord then rewrites every edit from the model, and Send
 * asks for regeneration only when the model took the change. CDlgBoxPage adds the shared box
 * controls: size radios, flute slider and checkboxes. Its showing_ flag keeps signals raised while
 * refreshing from the model from writing back. The gear page adds a hidden angle slider kept in
 * step with the model.
 */
#include "content/joinerkit/qt/JoinerKitPages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/DrawSlider.h"

namespace joinerkit {

namespace {

// The section key for the language-file texts of every page.
constexpr const char* kSection = "DLG_JOINER_KIT";

// Twelve significant digits in 'g' form drop trailing zeros and hide float noise: 2.5 shows "2.5",
// and 0.1+0.2 shows "0.3".
QString Number(double v) {
    return QString::number(v, 'g', 12);
}

template <typename W>
W* WithId(W* w, int id) {
    SetControlId(w, id);
    return w;
}

// Up and down arrows beside an edit.
QWidget* MakeArrows(QWidget* parent, int id, std::function<void(int)> step) {
    // Only the container gets the control id; its two buttons are found by object name.
    auto* box = WithId(new QWidget(parent), id);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Up passes +1 and down passes -1 to the step callback.
    for (int direction : {+1, -1}) {
        auto* b = new QToolButton(box);
        b->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(18, 12);
        // Holding a button repeats clicked, so each repeat is one more step.
        b->setAutoRepeat(true);
        b->setObjectName(direction > 0 ? "up" : "down");
        QObject::connect(b, &QToolButton::clicked, box, [step, direction] { step(direction); });
        column->addWidget(b);
    }
    return box;
}

}  // namespace

// ---- shared page behaviour ---------------------------------------------------------------------

CDlgPage::CDlgPage(QWidget* parent) : QWidget(parent) {
    // The page fills its own background, so the strip's painted area does not show through it.
    setAutoFillBackground(true);
}

void CDlgPage::InitTexts() {
    const std::string& file = GetLangFile();
    // Pairs of control id and key collected by the page constructors; controls not listed get no
    // text from here.
    for (const auto& [id, key] : texts_) SetDlgItemTextFromIni(this, file, kSection, id, key, "");
    SetWindowTitleFromIni(this, file, kSection);
}

void CDlgPage::ShowRecord() {
    // Rewrites every bound edit from the model, so an entry the model refused or changed is
    // replaced by the value actually stored.
    for (const SBinding& b : bindings_) b.edit->setText(Number(Value(b.field)));
}

void CDlgPage::Send() {
    // isHidden is true for pages the strip has hidden, so only the page on the current tab
    // regenerates. Nothing is sent before SetGenerate.
    if (!isHidden() && generate_) generate_(Message(), Record());
}

// show() and hide() both go through setVisible, so selecting a tab lands here. Send runs after the
// base call, when isHidden is already false.
void CDlgPage::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible) Send();
}

QLineEdit* CDlgPage::Edit(EField field) const {
    for (const SBinding& b : bindings_)
        if (b.field == field) return b.edit;
    return nullptr;
}

// Text that does not parse becomes NaN, so the model's Enter decides what to do with it; for
// example "abc" reaches Enter as NaN, while " 12.5 " becomes 12.5. The edit is redrawn either way,
// but a message is sent only if the model took the value.
void CDlgPage::EnterText(EField field, const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    const bool taken = Enter(field, ok ? value : NAN);
    ShowRecord();
    if (taken) Send();
}

// The default Step returns false, so a page without a Step override never sends from here.
void CDlgPage::StepArrow(EField field, int direction) {
    const bool taken = Step(field, direction);
    ShowRecord();
    if (taken) Send();
}

// Places the label, edit and arrows in columns 0, 1 and 2; an arrowsId of 0 leaves column 2 empty.
void CDlgPage::AddRow(QGridLayout* grid, int row, int labelId, int editId, int arrowsId, EField field) {
    grid->addWidget(WithId(new QLabel(this), labelId), row, 0);
    auto* edit = WithId(new QLineEdit(this), editId);
    grid->addWidget(edit, row, 1);
    // editingFinished fires on Enter and on focus loss even when nothing changed. The modified
    // check skips untouched text, and setText in ShowRecord also clears the flag.
    connect(edit, &QLineEdit::editingFinished, this, [this, field, edit] {
        if (edit->isModified()) EnterText(field, edit->text());
        edit->setModified(false);
    });
    if (arrowsId)
        grid->addWidget(MakeArrows(this, arrowsId, [this, field](int d) { StepArrow(field, d); }), row, 2);
    // Bindings follow row order; Edit and ShowRecord walk them in that order.
    bindings_.push_back({field, edit});
}

// ---- the two box pages -------------------------------------------------------------------------

CDlgBoxPage::CDlgBoxPage(QWidget* parent) : CDlgPage(parent) {}

// row is taken by reference, so callers that share the grid carry on below these rows.
void CDlgBoxPage::BuildCommon(QGridLayout* grid, int& row) {
    // The three ids of each row are label, edit and arrows.
    AddRow(grid, row++, 6087, 6074, 6115, EField::Width);
    AddRow(grid, row++, 6089, 6073, 6116, EField::Depth);
    AddRow(grid, row++, 6088, 6075, 6117, EField::Height);
    // Appended, so keys that subclass constructors add afterwards are kept with these.
    texts_.insert(texts_.end(), {{6079, "IDC_STATIC_PROP"},
                                 {6087, "IDC_STATIC_BOX_WIDTH"},
                                 {6089, "IDC_STATIC_BOX_DEPTH"},
                                 {6088, "IDC_STATIC_BOX_HEIGHT"},
                                 {6090, "IDC_STATIC_BOX_SIZE"},
                                 {6080, "IDC_RADIO_OUTSIDE"},
                                 {6081, "IDC_RADIO_INSIDE"},
                                 {6085, "IDC_STATIC_FLUTE"},
                                 {6091, "IDC_STATIC_THICKNESS"},
                                 {6092, "IDC_STATIC_LASER_WIDTH"},
                                 {6093, "IDC_CHECK_NO_TOP"},
                                 {6095, "IDC_CHECK_NO_BOTTOM"}});

    grid->addWidget(WithId(new QLabel(this), 6090), row, 0);
    auto* radios = new QHBoxLayout();
    outside_ = WithId(new QRadioButton(this), 6080);
    inside_ = WithId(new QRadioButton(this), 6081);
    // Button id 0 is outside and 1 is inside; the clicked id goes to SetInSize as is.
    auto* group = new QButtonGroup(this);
    group->addButton(outside_, 0);
    group->addButton(inside_, 1);
    radios->addWidget(outside_);
    radios->addWidget(inside_);
    grid->addLayout(radios, row++, 1, 1, 2);
    // idClicked comes only from a user click, not from setChecked in ShowRecord, so no guard is
    // needed. ShowRecord follows because changing the size mode may change the stored values.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        SetInSize(id);
        ShowRecord();
        Send();
    });

    grid->addWidget(WithId(new QLabel(this), 6085), row, 0);
    flute_ = WithId(new QLineEdit(this), 6076);
    // Read-only: the flute value changes only through the slider.
    flute_->setReadOnly(true);
    grid->addWidget(flute_, row++, 1);
    slider_ = WithId(new CDrawSlider(this), 6086);
    slider_->setOrientation(Qt::Horizontal);
    grid->addWidget(slider_, row++, 0, 1, 3);
    // setRange and setValue in ShowRecord also emit valueChanged; showing_ drops those. A user
    // move refreshes only the flute edit before sending.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) {
        if (showing_) return;
        SetFluteFromSlider(position);
        flute_->setText(Number(Flute()));
        Send();
    });

    AddRow(grid, row++, 6091, 6077, 0, EField::Thickness);
    AddRow(grid, row++, 6092, 6082, 0, EField::LaserWidth);
    for (int id : {6093, 6095}) {
        auto* check = WithId(new QCheckBox(this), id);
        grid->addWidget(check, row++, 0, 1, 3);
        // toggled also fires for setChecked in ShowRecord, hence the same guard.
        connect(check, &QCheckBox::toggled, this, [this, id](bool on) {
            if (showing_) return;
            SetFlag(id, on ? 1 : 0);
            Send();
        });
        // Kept so ShowRecord can reset every checkbox from the model.
        checks_.push_back(check);
    }
}

// Order matters: the base texts first, then the model recomputes the slider, then ShowRecord shows
// the new range and position.
void CDlgBoxPage::InitTexts() {
    CDlgPage::InitTexts();
    UpdateFluteSlider();
    ShowRecord();
}

void CDlgBoxPage::ShowRecord() {
    // showing_ stays set for the whole refresh, so the slider and checkbox signals raised below
    // neither write back nor send.
    showing_ = true;
    CDlgPage::ShowRecord();
    const SSlider s = Slider();
    // The range is set before the value because QSlider clamps a value to its current range; the
    // reverse order could cut the position to the old range.
    slider_->setRange(s.minimum, s.maximum);
    slider_->setValue(s.position);
    flute_->setText(Number(Flute()));
    (Flag(0) ? inside_ : outside_)->setChecked(true);
    // Each checkbox's id is read back from its "vlControlId" property and used as the Flag key.
    for (QCheckBox* c : checks_) c->setChecked(Flag(c->property("vlControlId").toInt()) != 0);
    showing_ = false;
}

// ---- finger-jointed box ------------------------------------------------------------------------

CDlgRectBox::CDlgRectBox(QWidget* parent) : CDlgBoxPage(parent) {
    // The shared rows sit in group 6079; the stretch pushes them to the top of the page.
    auto* outer = new QVBoxLayout(this);
    auto* group = WithId(new QGroupBox(this), 6079);
    auto* grid = new QGridLayout(group);
    int row = 0;
    BuildCommon(grid, row);
    outer->addWidget(group);
    outer->addStretch();
    // Fills the controls from the model as constructed; the flute slider is recomputed later, in
    // InitTexts.
    ShowRecord();
}

CDlgRectBox::~CDlgRectBox() {
    model_.Save();
}

// Fields this page does not bind read as 0.
double CDlgRectBox::Value(EField field) const {
    const SRectBoxParam& r = model_.rec;
    switch (field) {
        case EField::Width:
            return r.dWidth;
        case EField::Depth:
            return r.dDepth;
        case EField::Height:
            return r.dHeight;
        case EField::Thickness:
            return r.dThickness;
        case EField::LaserWidth:
            return r.dLaserWidth;
        default:
            return 0;
    }
}

// Any id other than 6093 sets bNoBottom.
void CDlgRectBox::SetFlag(int id, int value) {
    (id == 6093 ? model_.rec.bNoTop : model_.rec.bNoBottom) = value;
}

// Id 0 is the size-mode radio pair; any id other than 0 and 6093 reads bNoBottom.
int CDlgRectBox::Flag(int id) const {
    if (id == 0) return model_.rec.bInSize;
    return id == 6093 ? model_.rec.bNoTop : model_.rec.bNoBottom;
}

// ---- rounded box -------------------------------------------------------------------------------

CDlgFilletBox::CDlgFilletBox(QWidget* parent) : CDlgBoxPage(parent) {
    auto* outer = new QVBoxLayout(this);
    auto* group = WithId(new QGroupBox(this), 6079);
    auto* grid = new QGridLayout(group);
    int row = 0;
    BuildCommon(grid, row);
    outer->addWidget(group);

    // The corner settings get their own group and grid, so row restarts at 0.
    auto* corner = WithId(new QGroupBox(this), 6096);
    auto* cgrid = new QGridLayout(corner);
    row = 0;
    AddRow(cgrid, row++, 6094, 6078, 6118, EField::Radius);
    AddRow(cgrid, row++, 6097, 6083, 6119, EField::XSpace);
    AddRow(cgrid, row++, 6098, 6084, 6120, EField::YSpace);
    // The count is an integer in the record; Value widens it to a double, and Number shows 3 as
    // "3".
    AddRow(cgrid, row++, 6100, 6099, 6121, EField::YCount);
    auto* check = WithId(new QCheckBox(corner), 6101);
    cgrid->addWidget(check, row++, 0, 1, 3);
    // The same guard as the shared checkboxes; the box is added to checks_ so ShowRecord refreshes
    // it as well.
    connect(check, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        SetFlag(6101, on ? 1 : 0);
        Send();
    });
    checks_.push_back(check);
    // Appended after the keys that BuildCommon added.
    texts_.insert(texts_.end(), {{6096, "IDC_STATIC_GROUP_CORNER"},
                                 {6094, "IDC_STATIC_CORNER_RADIUS"},
                                 {6097, "IDC_STATIC_CORNER_XSPACE"},
                                 {6098, "IDC_STATIC_CORNER_YSPACE"},
                                 {6100, "IDC_STATIC_CORNER_YCOUNT"},
                                 {6101, "IDC_CHECK_3EDGE_NO_FLUTE"}});
    outer->addWidget(corner);
    outer->addStretch();
    ShowRecord();
}

CDlgFilletBox::~CDlgFilletBox() {
    model_.Save();
}

bool CDlgFilletBox::Enter(EField field, double value) {
    return model_.Enter(field, value);
}

double CDlgFilletBox::Value(EField field) const {
    const SFilletBoxParam& r = model_.rec;
    switch (field) {
        case EField::Width:
            return r.dWidth;
        case EField::Depth:
            return r.dDepth;
        case EField::Height:
            return r.dHeight;
        case EField::Thickness:
            return r.dThickness;
        case EField::LaserWidth:
            return r.dLaserWidth;
        case EField::Radius:
            return r.sCorner.dRadius;
        case EField::XSpace:
            return r.sCorner.dXSpace;
        case EField::YSpace:
            return r.sCorner.dYSpace;
        case EField::YCount:
            return r.sCorner.nYCount;
        default:
            return 0;
    }
}

// Unknown ids change nothing here, unlike the finger-jointed box page.
void CDlgFilletBox::SetFlag(int id, int value) {
    if (id == 6093) model_.rec.bNoTop = value;
    if (id == 6095) model_.rec.bNoBottom = value;
    if (id == 6101) model_.rec.bNoFlute3Edge = value;
}

// Any id not matched above reads bNoFlute3Edge.
int CDlgFilletBox::Flag(int id) const {
    if (id == 0) return model_.rec.bInSize;
    if (id == 6093) return model_.rec.bNoTop;
    if (id == 6095) return model_.rec.bNoBottom;
    return model_.rec.bNoFlute3Edge;
}

// ---- gear pair ---------------------------------------------------------------------------------

CDlgGear::CDlgGear(QWidget* parent) : CDlgPage(parent) {
    // The gear rows have no arrows (arrowsId 0), and this page keeps the default Step.
    auto* outer = new QVBoxLayout(this);
    auto* group = WithId(new QGroupBox(this), 6104);
    auto* grid = new QGridLayout(group);
    int row = 0;
    AddRow(grid, row++, 6102, 6103, 0, EField::Modulus);
    // Headings for the two gears span the label and edit columns.
    grid->addWidget(WithId(new QLabel(this), 6111), row++, 0, 1, 2);
    AddRow(grid, row++, 6107, 6108, 0, EField::Bore1);
    AddRow(grid, row++, 6105, 6106, 0, EField::Count1);
    grid->addWidget(WithId(new QLabel(this), 6121), row++, 0, 1, 2);
    AddRow(grid, row++, 6118, 6116, 0, EField::Bore2);
    AddRow(grid, row++, 6120, 6117, 0, EField::Count2);
    // The preview angle: kept at 0 by hidden controls.
    auto* angleEdit = WithId(new QLineEdit(this), 6115);
    angleEdit->setReadOnly(true);
    angleEdit->hide();
    // The slider covers 0 to 90 and stays hidden; only the model's value and InitTexts set it.
    angle_ = WithId(new CDrawSlider(this), 6119);
    angle_->setOrientation(Qt::Horizontal);
    angle_->setRange(0, 90);
    angle_->hide();
    // There is no showing_ guard here; InitTexts blocks this signal while it sets the slider from
    // the model.
    connect(angle_, &QSlider::valueChanged, this, [this, angleEdit](int position) {
        model_.SetAngleFromSlider(position);
        angleEdit->setText(QString::number(position));
        Send();
    });
    // Assigned rather than appended, since no base class adds keys for this page.
    texts_ = {{6104, "IDC_STATIC_GEAR_PROP"},   {6102, "IDC_STATIC_MODULUS"},
              {6111, "IDC_STATIC_GEAR1"},       {6121, "IDC_STATIC_GEAR2"},
              {6107, "IDC_STATIC_CRADIUS1"},    {6118, "IDC_STATIC_CRADIUS2"},
              {6105, "IDC_STATIC_GEAR_COUNT1"}, {6120, "IDC_STATIC_GEAR_COUNT2"}};
    outer->addWidget(group);
    outer->addStretch();
    // Shows the model's values in the edits as they stand when the page is built.
    ShowRecord();
}

CDlgGear::~CDlgGear() {
    model_.Save();
}

// The blocker stops valueChanged from writing the angle back and sending while the slider is set;
// it lifts when the function returns.
void CDlgGear::InitTexts() {
    CDlgPage::InitTexts();
    QSignalBlocker block(angle_);
    angle_->setRange(0, 90);
    // The cast truncates, so a stored angle of 45.7 puts the slider at 45.
    angle_->setValue(static_cast<int>(model_.rec.dPreviewAngle));
}

// The counts are integers in the record and come back as doubles; unbound fields read 0.
double CDlgGear::Value(EField field) const {
    const SGearPairParam& r = model_.rec;
    switch (field) {
        case EField::Modulus:
            return r.dModulus;
        case EField::Bore1:
            return r.sGear1.dCDiameter;
        case EField::Count1:
            return r.sGear1.nGCount;
        case EField::Bore2:
            return r.sGear2.dCDiameter;
        case EField::Count2:
            return r.sGear2.nGCount;
        default:
            return 0;
    }
}

}  // namespace joinerkit
