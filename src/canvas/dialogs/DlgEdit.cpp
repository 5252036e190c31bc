/*
 * Builds the modal Qt dialogs for the canvas editing commands: offsets, array paste, rotated
 * copies, text, arc text and image crop. Each Run function creates a core model from the document
 * and lays its fields into a CCanvasDialog. It wires signals so each change writes into the model
 * and calls BuildPreview, and it sets onOk to close only when the model's Ok agrees. CFieldBinder
 * moves numbers both ways: Show writes model values into the widgets, and TakeAll reads them back
 * and can fail. RunPreviewing cancels the model's preview on any non-accepted close; the crop
 * dialog instead hosts a CCropArea driven by CImageCropModel.
 */
#include "canvas/dialogs/DlgEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "canvas/core/Canvas.h"
#include "canvas/core/commands/EditDialogs.h"
#include "canvas/dialogs/FieldBinder.h"
#include "common/LangText.h"
#include "common/qt/DialogText.h"
#include "common/qt/FontComboBox.h"
#include "platform/MessageBox.h"
#include "platform/image/Image.h"

namespace canvas {
namespace {

QLineEdit* NewField(QWidget* parent, int id) {
    auto* e = new QLineEdit(parent);
    SetControlId(e, id);
    e->setMinimumWidth(90);
    return e;
}

// index becomes the button's id in group; checkedId() and idClicked report that id, and the caller
// stores it as the model's mode or end type.
QRadioButton* NewRadio(QWidget* parent, int id, QButtonGroup* group, int index) {
    auto* r = new QRadioButton(parent);
    SetControlId(r, id);
    group->addButton(r, index);
    return r;
}

// A field with its spin arrows, bound to a previewing number field.
QLineEdit* PreviewField(CCanvasDialog* dlg, CFieldBinder& binder, int id, int labelId, const char* key,
                        SNumberField* field, std::function<void()> changed, int spinId = 0) {
    QLineEdit* edit = NewField(dlg, id);
    CSpinArrows* arrows = nullptr;
    // BindPreview creates spin arrows only when spinId is non-zero; with spinId 0 it receives null
    // and the row gets no arrows.
    binder.BindPreview(edit, field, std::move(changed), spinId ? &arrows : nullptr);
    if (arrows) SetControlId(arrows, spinId);
    dlg->AddRow(labelId, key, edit, arrows);
    return edit;
}

// Runs a previewing dialog: Cancel (button, Esc, close box) empties the preview.
bool RunPreviewing(CCanvasDialog& dlg, CPreviewDialog& model) {
    // Any result but Accepted counts as cancel, including Esc or the close box.
    const bool ok = DoModalInModule(&dlg) == QDialog::Accepted;
    if (!ok) model.Cancel();
    return ok;
}

}  // namespace

// ---- offsets ----

bool RunOffsetDialog(CCanvas* doc, bool ex) {
    // With no shapes to offset, the dialog never opens and the command reports false.
    COffsetModel model(doc, ex);
    if (!model.HasShapes()) return false;
    CCanvasDialog dlg(ex ? "DLG_PARALLEL_EX" : "DLG_PARALLEL");
    dlg.setObjectName(ex ? "CDlgParallelEx" : "CDlgParallel");
    CFieldBinder binder(&dlg);
    auto preview = [&] { model.BuildPreview(); };
    QLineEdit* distance =
        PreviewField(&dlg, binder, 4289, 4290, "IDC_STATIC_OFFSET", &model.distance, preview, 4356);
    QComboBox* modes = nullptr;
    QButtonGroup *sides = nullptr, *ends = nullptr;
    const std::string& ini = GetLangFile();
    // The plain dialog offers the four modes in a combo whose index is model.mode; the extended
    // one uses two radio groups, one for the side and one for the end type.
    if (!ex) {
        modes = new QComboBox(&dlg);
        SetControlId(modes, 4265);
        // Combo position i must match the model's mode numbering; the second array holds the
        // fallback captions for when the language file lacks a key.
        const char* keys[4] = {"ALL_SMALL", "ALL_BIG", "OUT_SMALL", "OUT_BIG"};
        const char* defaults[4] = {"全部内缩", "全部外扩", "外部内缩,内部外扩", "外部外扩,内部内缩"};
        for (int i = 0; i < 4; ++i)
            modes->addItem(QString::fromStdString(LangText("DLG_PARALLEL", keys[i], defaults[i])));
        modes->setCurrentIndex(model.mode);
        dlg.AddRow(4295, "IDC_STATIC_MODE", modes);
    } else {
        sides = new QButtonGroup(&dlg);
        auto* row = new QWidget(&dlg);
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        // The group index, not the control id, is the mode: button 4297 (IDC_RADIO_OUT in the
        // caption table below) is mode 0, 4296 is 1 and 4370 is 2.
        rl->addWidget(NewRadio(row, 4297, sides, 0));
        rl->addWidget(NewRadio(row, 4296, sides, 1));
        rl->addWidget(NewRadio(row, 4370, sides, 2));
        dlg.AddRow(4295, "IDC_STATIC_MODE", row);
        ends = new QButtonGroup(&dlg);
        auto* row2 = new QWidget(&dlg);
        auto* rl2 = new QHBoxLayout(row2);
        rl2->setContentsMargins(0, 0, 0, 0);
        rl2->addWidget(NewRadio(row2, 4371, ends, 0));
        rl2->addWidget(NewRadio(row2, 4372, ends, 1));
        rl2->addWidget(NewRadio(row2, 4373, ends, 2));
        dlg.AddRow(4374, "IDC_STATIC_ANGLE_TYPE", row2);
        // model.mode and model.endType must be 0, 1 or 2 here, the only ids the groups hold.
        sides->button(model.mode)->setChecked(true);
        ends->button(model.endType)->setChecked(true);
    }
    QCheckBox* deleteOld = dlg.AddCheck(4294, "IDC_CHECK_DELETE_OLD");
    deleteOld->setChecked(model.deleteOld != 0);
    dlg.Finish();
    if (ex) {
        const struct {
            int id;
            const char* key;
        } radios[] = {{4296, "IDC_RADIO_IN"},     {4297, "IDC_RADIO_OUT"},    {4370, "IDC_RADIO_BO"},
                      {4371, "IDC_RADIO_ANGLE1"}, {4372, "IDC_RADIO_ANGLE2"}, {4373, "IDC_RADIO_ANGLE3"}};
        // The radio captions come from the DLG_PARALLEL_EX section of the language file, with an
        // empty fallback.
        for (const auto& r : radios) SetDlgItemTextFromIni(&dlg, ini, "DLG_PARALLEL_EX", r.id, r.key, "");
        // Both groups share one handler that rereads both checked ids, so a click in either group
        // updates the mode and the end type together before the preview is rebuilt.
        auto take = [&] {
            model.mode = sides->checkedId();
            model.endType = ends->checkedId();
            model.BuildPreview();
        };
        QObject::connect(sides, &QButtonGroup::idClicked, &dlg, take);
        QObject::connect(ends, &QButtonGroup::idClicked, &dlg, take);
    } else {
        QObject::connect(modes, &QComboBox::currentIndexChanged, &dlg, [&](int i) {
            model.mode = i;
            model.BuildPreview();
        });
    }
    // The delete-old box only sets the model flag; it does not rebuild the preview.
    QObject::connect(deleteOld, &QCheckBox::toggled, &dlg, [&](bool on) { model.deleteOld = on ? 1 : 0; });
    // The widgets show the model's starting values, and the first preview is built before the
    // dialog opens.
    binder.Show();
    model.BuildPreview();
    dlg.onOk = [&] {
        // An empty distance keeps the dialog open without a message, and so does a field that
        // TakeAll cannot read.
        if (distance->text().trimmed().isEmpty()) return;
        if (!binder.TakeAll()) return;
        // The combo index is read again so the model holds it even if no change signal fired.
        if (modes) model.mode = modes->currentIndex();
        // The dialog closes only when the model accepts the values; otherwise it stays open.
        if (model.Ok()) dlg.accept();
    };
    return RunPreviewing(dlg, model);
}

// ---- array copies ----

bool RunPasteArrayDialog(CCanvas* doc) {
    CPasteArrayModel model(doc);
    CCanvasDialog dlg("DLG_PASTE_ARRAY");
    dlg.setObjectName("CDlgPasteArray");
    CFieldBinder binder(&dlg);
    auto tooMany = [] {
        vl::MessageBox(LangText("DLG_PASTE_ARRAY", "MSG_TOO_MANY", "复制的图形不能超过100000个!"), "",
                       vl::MB_OK | vl::MB_ICONWARNING);
    };
    // A grid that would pass the shape limit is refused: the count goes back.
    auto guarded = [&](SNumberField* field) {
        // The last accepted count, shared by the field's focus rule and its arrows.
        auto last = std::make_shared<double>(field->value);
        // field and last are captured by value, so each returned handler keeps its own last count.
        // model, binder and tooMany are captured by reference and live until this function
        // returns.
        return [&, field, last] {
            // Example: columns accepted at 10, then a value that makes TooMany true is entered.
            // The field goes back to 10, the widgets are refreshed and the warning shows, and no
            // preview is built for the refused count.
            if (model.TooMany()) {
                field->value = *last;
                binder.Show();
                tooMany();
                return;
            }
            *last = field->value;
            model.BuildPreview();
        };
    };
    auto preview = [&] { model.BuildPreview(); };
    PreviewField(&dlg, binder, 4008, 4213, "IDC_STATIC_PASTE_ROW", &model.columns, guarded(&model.columns),
                 4352);
    PreviewField(&dlg, binder, 4007, 4214, "IDC_STATIC_PASTE_COL", &model.rows, guarded(&model.rows), 4353);
    // Only the two count fields are guarded; the gap fields rebuild the preview directly.
    PreviewField(&dlg, binder, 4002, 4210, "IDC_STATIC_DIS_HORZ", &model.gapH, preview, 4354);
    PreviewField(&dlg, binder, 4003, 4211, "IDC_STATIC_DIS_VERT", &model.gapV, preview, 4355);
    dlg.Finish();
    binder.Show();
    model.BuildPreview();
    dlg.onOk = [&] {
        if (!binder.TakeAll()) return;
        // TooMany is checked again after TakeAll, because typed text that was never committed
        // reaches the model only there.
        if (model.TooMany()) {
            tooMany();
            return;
        }
        if (model.Ok()) dlg.accept();
    };
    return RunPreviewing(dlg, model);
}

// ---- rotated copies ----

bool RunRotateCloneDialog(CCanvas* doc) {
    CRotateCloneModel model(doc);
    CCanvasDialog dlg("DLG_ROTATE_CLONE");
    dlg.setObjectName("CDlgRotateClone");
    CFieldBinder binder(&dlg);
    auto preview = [&] { model.BuildPreview(); };
    PreviewField(&dlg, binder, 4339, 4340, "IDC_STATIC_ANGLE_START", &model.start, preview, 4350);
    PreviewField(&dlg, binder, 4342, 4341, "IDC_STATIC_ANGLE_STEP", &model.step, preview, 4351);
    PreviewField(&dlg, binder, 4310, 4311, "IDC_STATIC_COUNT", &model.count, preview, 4347);
    PreviewField(&dlg, binder, 4344, 4343, "IDC_STATIC_X", &model.centreX, preview, 4348);
    PreviewField(&dlg, binder, 4345, 4346, "IDC_STATIC_Y", &model.centreY, preview, 4349);
    QCheckBox* rotate = dlg.AddCheck(4357, "IDC_CHECK_ROTATE_SHAPE");
    QCheckBox* relative = dlg.AddCheck(4359, "IDC_CHECK_RELATIVE_CENTER");
    rotate->setChecked(model.rotateShapes != 0);
    relative->setChecked(model.relativeCentre != 0);
    dlg.Finish();
    QObject::connect(rotate, &QCheckBox::toggled, &dlg, [&](bool on) {
        model.rotateShapes = on ? 1 : 0;
        model.BuildPreview();
    });
    QObject::connect(relative, &QCheckBox::toggled, &dlg, [&](bool on) {
        // The typed values are taken first so RelativeCentreChanged works on the current numbers,
        // and the fields are shown again afterwards because it may change them. TakeAll's result
        // is ignored here.
        binder.TakeAll();
        model.relativeCentre = on ? 1 : 0;
        model.RelativeCentreChanged();
        binder.Show();
        model.BuildPreview();
    });
    binder.Show();
    model.BuildPreview();
    dlg.onOk = [&] {
        if (!binder.TakeAll()) return;
        if (model.Ok()) dlg.accept();
    };
    return RunPreviewing(dlg, model);
}

// ---- text ----

namespace {

// True only when the current language's folder is "chs", ignoring case; this selects the Chinese
// size names.
bool ChineseList() {
    const SLanguage* lang = GetLanguage();
    return lang && QString::fromUtf8(lang->szFolder).compare("chs", Qt::CaseInsensitive) == 0;
}

bool RunTextDialog(CTextModel& model) {
    // A model that is not Valid opens no dialog and returns false.
    if (!model.Valid()) return false;
    CCanvasDialog dlg("DLG_TEXT");
    dlg.setObjectName("CDlgText");
    auto* edit = new QPlainTextEdit(&dlg);
    SetControlId(edit, 4000);
    edit->setMinimumSize(360, 120);
    QString shown = QString::fromStdString(model.text);
    // The model keeps CRLF line ends and the edit box uses LF; take converts them back.
    edit->setPlainText(shown.replace("\r\n", "\n"));
    dlg.AddWide(edit);
    auto* fonts = new CFontComboBox(&dlg);
    SetControlId(fonts, 4042);
    dlg.AddRow(4208, "IDC_STATIC_FONT", fonts);
    auto* sizes = new QComboBox(&dlg);
    SetControlId(sizes, 4367);
    dlg.AddRow(4149, "IDC_STATIC_HEIGHT", sizes);
    QCheckBox* bold = dlg.AddCheck(4047, "IDC_CHECK_BOLD");
    QCheckBox* italic = dlg.AddCheck(4048, "IDC_CHECK_ITALIC");
    QCheckBox* underline = dlg.AddCheck(4364, "IDC_CHECK_UNDERLINE");
    QCheckBox* curves = dlg.AddCheck(4358, "IDC_CHECK_TO_VECTOR");
    // The title key depends on whether an existing text is being edited.
    dlg.Finish(model.Editing() ? "TITLE_EDIT" : "TITLE");

    fonts->FillFonts();
    // Faces match ignoring case. A face that is not listed is replaced by Arial in the model. If
    // Arial is missing too, the combo stays unselected while the model keeps Arial.
    int face = fonts->findText(QString::fromStdString(model.face), Qt::MatchFixedString);
    if (face < 0) {
        model.face = "Arial";
        face = fonts->findText("Arial", Qt::MatchFixedString);
    }
    if (face >= 0) fonts->setCurrentIndex(face);
    // The edit box shows the chosen face at a fixed 14 pixels, whatever size is picked.
    auto editFont = [&] {
        QFont f(QString::fromStdString(model.face));
        f.setPixelSize(14);
        edit->setFont(f);
    };
    editFont();
    const bool chinese = ChineseList();
    for (int i = 0; i < kTextSizeCount; ++i)
        sizes->addItem(QString::fromUtf8(chinese ? TextSize(i).chinese : TextSize(i).points));
    // sizeIndex must lie in 0..kTextSizeCount-1.
    sizes->setCurrentIndex(model.sizeIndex);
    bold->setChecked(model.bold);
    italic->setChecked(model.italic);
    underline->setChecked(model.underline);

    // Every signal goes through take. It copies the text and check boxes into the model, enables
    // OK only when CanOk allows it, and rebuilds the preview. The face and size are not read here;
    // their own handlers set them.
    auto take = [&] {
        QString typed = edit->toPlainText();
        typed.replace("\n", "\r\n");
        model.text = typed.toStdString();
        model.bold = bold->isChecked();
        model.italic = italic->isChecked();
        model.underline = underline->isChecked();
        model.toCurves = curves->isChecked();
        dlg.OkButton()->setEnabled(model.CanOk());
        model.BuildPreview();
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, &dlg, take);
    for (QCheckBox* b : {bold, italic, underline, curves})
        QObject::connect(b, &QCheckBox::toggled, &dlg, take);
    QObject::connect(sizes, &QComboBox::currentIndexChanged, &dlg, [&](int i) {
        // PickSize runs before take, so the new size is already in the model when the preview is
        // built.
        model.PickSize(i);
        take();
    });
    // The face changes only when one is picked: a face that is not installed stays as it is.
    QObject::connect(fonts, &QComboBox::currentIndexChanged, &dlg, [&] {
        if (fonts->currentIndex() >= 0) model.face = fonts->currentText().toStdString();
        take();
        editFont();
    });
    // Run once so the OK button state and the preview match the starting values.
    take();
    dlg.onOk = [&] {
        // take runs again so the final widget state is in the model before Ok judges it.
        take();
        if (model.Ok())
            dlg.accept();
        else if (model.Refused())
            dlg.reject();  // the text left the document meanwhile (the user has been told)
    };
    return RunPreviewing(dlg, model);
}

}  // namespace

bool RunNewTextDialog(CCanvas* doc, float x, float y) {
    // The positioned constructor serves a new text and the one-argument constructor an existing
    // one; both share RunTextDialog.
    CTextModel model(doc, x, y);
    return RunTextDialog(model);
}

bool RunEditTextDialog(CCanvas* doc) {
    CTextModel model(doc);
    return RunTextDialog(model);
}

// ---- text on an arc ----

bool RunTextEffectDialog(CCanvas* doc) {
    CTextEffectModel model(doc);
    if (!model.Valid()) return false;
    CCanvasDialog dlg("DLG_TEXT_EFFECT");
    dlg.setObjectName("CDlgTextEffect");
    // These fields are not bound through CFieldBinder; the model parses their text through
    // SetStart and SetEnd, and show writes the model's values back.
    auto* start = NewField(&dlg, 4145);
    auto* end = NewField(&dlg, 4146);
    auto show = [&] {
        CFieldBinder::ShowField(start, model.start);
        CFieldBinder::ShowField(end, model.end);
    };
    // The typed start is taken before stepping. The end's minimum then follows the start, and a
    // smaller end is lifted. For example, if the start becomes 90 while the end is 60, the end
    // becomes 90.
    auto* startArrows = new CSpinArrows(&dlg, [&](int delta) {
        model.SetStart(start->text().toStdString());
        model.start.Spin(delta);
        model.end.min = model.start.value;
        if (model.end.value < model.start.value) model.end.value = model.start.value;
        show();
        model.BuildPreview();
    });
    auto* endArrows = new CSpinArrows(&dlg, [&](int delta) {
        model.SetEnd(end->text().toStdString());
        // The end's minimum is refreshed from the current start before the end is stepped.
        model.end.min = model.start.value;
        model.end.Spin(delta);
        show();
        model.BuildPreview();
    });
    SetControlId(startArrows, 4365);
    SetControlId(endArrows, 4366);
    dlg.AddRow(4360, "IDC_STATIC_SA", start, startArrows);
    dlg.AddRow(4361, "IDC_STATIC_EA", end, endArrows);
    dlg.Finish();
    // The angles are checked when a field is left, not per keystroke.
    QObject::connect(start, &QLineEdit::editingFinished, &dlg, [&] {
        // SetStart's result decides whether the preview is rebuilt. show always runs, so both
        // fields are rewritten from the model even after a rejected entry.
        if (model.SetStart(start->text().toStdString())) model.BuildPreview();
        show();
    });
    QObject::connect(end, &QLineEdit::editingFinished, &dlg, [&] {
        if (model.SetEnd(end->text().toStdString())) model.BuildPreview();
        show();
    });
    show();
    model.BuildPreview();
    dlg.onOk = [&] {
        // Both fields are taken again even if unchanged, and their results are ignored; Ok and
        // Refused decide.
        model.SetStart(start->text().toStdString());
        model.SetEnd(end->text().toStdString());
        show();
        if (model.Ok())
            dlg.accept();
        else if (model.Refused())
            dlg.reject();
    };
    return RunPreviewing(dlg, model);
}

// ---- image crop ----

namespace {

// Draws the image scaled into a 600×400 area inside an 8-pixel margin, shades the part outside the
// crop and paints nine handles. Left-button presses, drags and releases go to CImageCropModel,
// which holds all the geometry.
class CCropArea : public QWidget {
public:
    static constexpr int kMargin = 8;
    CCropArea(QWidget* parent, CShapeImage* image) : QWidget(parent), image_(image) {
        setObjectName("CropArea");
        // The picture area with a margin, so that the handles outside the crop show.
        setFixedSize(600 + 2 * kMargin, 400 + 2 * kMargin);
        setMouseTracking(true);
        // The model gets the image's rectangle and the pixel area at (8,8) of size 600×400, and
        // reports back where the picture and the crop sit.
        model_ = std::make_unique<CImageCropModel>(image->GetRect(0), SPixRect{kMargin, kMargin, 600, 400});
        // Built once, after model_ is set, because Picture reads the model's image rectangle.
        picture_ = Picture();
    }
    CImageCropModel& Model() { return *model_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const SPixRect a = model_->Area(), im = model_->Image(), c = model_->Crop();
        p.fillRect(rect(), QColor(240, 240, 240));
        p.fillRect(a.x, a.y, a.w, a.h, Qt::white);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(a.x, a.y, a.w - 1, a.h - 1);
        p.drawImage(QRect(im.x, im.y, im.w, im.h), picture_);
        const QColor shade(128, 128, 128, 128);
        // Four shaded bands cover the image outside the crop: above it, below it, and left and
        // right of the crop's rows.
        p.fillRect(im.x, im.y, im.w, c.y - im.y, shade);
        p.fillRect(im.x, c.Bottom(), im.w, im.Bottom() - c.Bottom(), shade);
        p.fillRect(im.x, c.y, c.x - im.x, c.h, shade);
        p.fillRect(c.Right(), c.y, im.Right() - c.Right(), c.h, shade);
        for (int i = 0; i < 9; ++i) {
            SPixRect h = model_->Handle(i);
            p.fillRect(h.x, h.y, h.w, h.h, QColor(0, 200, 0));
        }
        SPixRect band;
        // A band is outlined with a dotted line only when Drawing reports one.
        if (model_->Drawing(band)) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(band.x, band.y, band.w, band.h);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        model_->MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
        Cursor(model_->Mode());
        update();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QPoint pt = e->position().toPoint();
        // While no drag is in progress (Mode below 0), a move only updates the cursor from a hit
        // test; during a drag it moves the crop.
        if (model_->Mode() < 0)
            Cursor(model_->HitTest(pt.x(), pt.y()));
        else
            model_->MouseMove(pt.x(), pt.y());
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        model_->MouseUp(e->position().toPoint().x(), e->position().toPoint().y());
        update();
    }

private:
    void Cursor(int mode) {
        // Indices 0..8 form a 3×3 grid in row order: corners get diagonal cursors, edges vertical
        // or horizontal ones, and the centre the move cursor. Index 9 is a cross, and anything
        // else the arrow.
        static const Qt::CursorShape shapes[10] = {
            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
            Qt::SizeAllCursor,   Qt::SizeHorCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
            Qt::SizeFDiagCursor, Qt::CrossCursor};
        setCursor(mode >= 0 && mode <= 9 ? shapes[mode] : Qt::ArrowCursor);
    }
    // The picture at the size it is shown (nearest pixel, no smoothing).
    QImage Picture() const {
        const SPixRect im = model_->Image();
        vl::Image* src = image_->GetImage();
        // The result is at least 1×1 even for an empty rectangle, and it stays white when the
        // source is missing or has no pixels.
        QImage out(std::max(1, im.w), std::max(1, im.h), QImage::Format_RGB32);
        out.fill(Qt::white);
        if (!src || src->GetWidth() <= 0 || src->GetHeight() <= 0) return out;
        for (int y = 0; y < out.height(); ++y) {
            // Nearest-neighbour sampling in 64-bit arithmetic. For example, with an output height
            // of 400 and a source height of 1200, output row 100 reads source row 300.
            const int sy = static_cast<int>(static_cast<long long>(y) * src->GetHeight() / out.height());
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const int sx = static_cast<int>(static_cast<long long>(x) * src->GetWidth() / out.width());
                const vl::ImageColor c = src->GetPixelColor(sx, sy);
                row[x] = qRgb(c.r, c.g, c.b);
            }
        }
        return out;
    }
    CShapeImage* image_;
    std::unique_ptr<CImageCropModel> model_;
    QImage picture_;
};

}  // namespace

bool RunImageCropDialog(CShapeImage* image) {
    // A null image opens no dialog.
    if (!image) return false;
    CCanvasDialog dlg("DLG_IMAGE_CROP");
    dlg.setObjectName("CDlgImageCrop");
    auto* area = new CCropArea(&dlg, image);
    SetControlId(area, 4269);
    dlg.AddWide(area);
    dlg.Finish();
    dlg.onOk = [&] {
        // OK always applies the crop in millimetres and accepts; the image is changed nowhere
        // else, so cancelling leaves it as it was.
        image->Crop(area->Model().CropMm());
        dlg.accept();
    };
    // DoModalInModule is called directly, because this dialog has no preview model to cancel.
    return DoModalInModule(&dlg) == QDialog::Accepted;
}

}  // namespace canvas
