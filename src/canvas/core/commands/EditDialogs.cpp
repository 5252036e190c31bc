/*
 * Implements the editing dialog models: offsets, array copies, rotated copies, text and text on an
 * arc. Each constructor reads its remembered values from a tmpParam.ini section, clamps them into
 * its fields' ranges, and keeps its own copy of what it works on: the selection shared by
 * Selection(), or a clone of the text. BuildPreview makes new shapes from that copy and hands them
 * to ShowPreview. Ok rebuilds the preview from the current fields, writes the remembered values,
 * clones the document's list, drops the shapes being replaced, and commits the clone with the
 * preview as one undo step. The text models look their shape up again with FindUnchanged and use
 * done_ so that Ok, Cancel and the destructor act only once between them.
 */
#include "canvas/core/commands/EditDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/commands/TextOnArc.h"
#include "canvas/core/geometry/CanvasGeometry.h"
#include "canvas/core/services/CanvasSettings.h"
#include "common/LangText.h"
#include "interfaces/AlgorithmApi.h"
#include "platform/ByteIO.h"
#include "platform/Strings.h"
#include "platform/Utf8.h"

namespace canvas {
namespace {

int Clamp(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}

// Rounds by adding 0.5 and truncating toward zero: 2.346 gives 235.1, then 235, then 2.35. For
// negative values the truncation goes up: -2.346 gives -234.1, then -2.34.
double Hundredths(double v) {
    return static_cast<int>(v * 100.0 + 0.5) / 100.0;
}

// The document's selected unlocked shapes as they are when the dialog opens, held by the dialog
// (shared with the document): they stay whatever the document does meanwhile, and are found in
// it again by their ids.
ShapeListPtr Selection(CCanvas* doc) {
    ShapeListPtr out = NewShapeList();
    // Without a document the list is empty rather than null, so callers can always ask for its
    // count.
    if (!doc) return out;
    CShapeView selected = doc->Document().CollectSelectedShapes();
    for (int i = 0; i < selected->GetCount(); ++i) out->AddShared(selected->At(i));
    return out;
}

// The stream form of a shape with its selection flag set to selected (the flag is put back).
std::vector<uint8_t> StreamForm(CShape& shape, bool selected) {
    const BOOL was = shape.IsSelect();
    shape.Select(selected ? TRUE : FALSE);
    vl::ByteWriter out;
    // Save writes the selection flag with the rest. Forcing the flag makes two shapes that differ
    // only in selection give the same bytes, and it is restored afterwards so the shape is left as
    // it was found.
    shape.Save(out);
    shape.Select(was);
    return out.Take();
}

// An editing dialog whose shape left the document: nothing is committed, the preview goes and
// the user is told.
void RefuseGone(CPreviewDialog& dialog) {
    // The call is qualified, so it skips the derived Cancel overrides; CTextModel's Remember and
    // the done_ flags do not run here, and callers set done_ themselves.
    dialog.CPreviewDialog::Cancel();
    dialog.ShowMessageText("MSG_EDITED_SHAPE_GONE");
}

}  // namespace

// ---- the shape an editing dialog started from ----

int FindUnchanged(const CShapeList& list, const ShapeRef& ref, const CShape& copy) {
    // The reference is resolved by id within this list; -1 when no shape there has that id.
    const int at = ref.IndexIn(&list);
    if (at < 0) return -1;
    const CShape& now = *list.At(at);
    // A different kind can never match, so the byte comparison is skipped.
    if (now.GetShapeType() != copy.GetShapeType()) return -1;
    vl::ByteWriter out;
    now.Save(out);
    // The probe is a clone because StreamForm changes the selection flag and copy is const. It
    // takes the current shape's flag, so selection is the only difference ignored.
    ShapePtr probe = copy.Clone();
    return out.Bytes() == StreamForm(*probe, now.IsSelect() != FALSE) ? at : -1;
}

// ---- offsets ----

namespace {
// What an offset dialog remembers; the one-shape dialog keeps its end type as well.
struct SOffsetStored {
    // Starting values, overwritten by whatever vl::settings::Read supplies.
    int deleteOld = 1;
    int mode = 0;
    int endType = 0;
    double offset = 1.0;  // mm
};
using vl::settings::Int;
using vl::settings::Mm;
using vl::settings::SKey;
using vl::settings::Text;
// The plain dialog reads and writes only the head and length keys, so ANGLE_TYPE lives only in the
// one-shape dialog's section.
constexpr SKey<SOffsetStored> kOffsetHead[] = {Int<&SOffsetStored::deleteOld>("DELETE_OLD"),
                                               Int<&SOffsetStored::mode>("MODE")};
constexpr SKey<SOffsetStored> kOffsetEnd[] = {Int<&SOffsetStored::endType>("ANGLE_TYPE")};
constexpr SKey<SOffsetStored> kOffsetLength[] = {Mm<&SOffsetStored::offset>("OFFSET")};

// Two sections, so each dialog remembers its own values.
vl::settings::CPlace OffsetPlace(bool ex) {
    return TmpParamSection(ex ? "DLG_PARALLEL_EX" : "DLG_PARALLEL");
}
}  // namespace

COffsetModel::COffsetModel(CCanvas* doc, bool isEx)
    : CPreviewDialog(doc), ex(isEx), selection_(Selection(doc)) {
    SOffsetStored stored;
    if (ex)
        vl::settings::Read(OffsetPlace(ex), stored, kOffsetHead, kOffsetEnd, kOffsetLength);
    else
        vl::settings::Read(OffsetPlace(ex), stored, kOffsetHead, kOffsetLength);
    deleteOld = stored.deleteOld;
    // The one-shape dialog has three sides (0-2); the list dialog has four nesting modes (0-3).
    mode = Clamp(stored.mode, 0, ex ? 2 : 3);
    if (ex) endType = Clamp(stored.endType, 0, 2);
    distance.value = std::clamp(stored.offset, 0.01, 100.0);
    distance.min = 0.01;
    distance.max = 100.0;
    distance.step = 0.1;
    // The loop walks backwards so that Delete(i) never shifts an index still to be visited. Only
    // vector shapes remain, and only the dialog's own list shrinks.
    for (int i = selection_->GetCount() - 1; i >= 0; --i)
        if (selection_->GetShape(i)->GetShapeType() != SHAPE_TYPE_VECTOR) selection_->Delete(i);
    // The one-shape dialog offsets the first of them only.
    if (ex)
        while (selection_->GetCount() > 1) selection_->Delete(selection_->GetCount() - 1);
}

COffsetModel::~COffsetModel() = default;

bool COffsetModel::HasShapes() const {
    return selection_->GetCount() > 0;
}

void COffsetModel::BuildPreview() {
    // Without the algorithm plugin, made stays empty and ShowPreview simply clears any earlier
    // preview.
    CAlgorithmApi* alg = doc_->Services().Plugins().algorithm;
    ShapeListPtr made = NewShapeList();
    if (alg && HasShapes()) {
        if (ex) {
            // Half the entered distance is passed: entering 2 mm offsets by 1.0.
            alg->OffsetShape(selection_->GetShape(0), static_cast<EOFFSET_SIDE>(mode), distance.value * 0.5,
                             static_cast<EOFFSET_CAP>(endType), made.get());
        } else {
            // New shapes beside the ones offset (which may stay): ids of their own.
            ShapeListPtr clone = selection_->CloneDeep();
            // The stored mode 0-3 is passed as offset type 1-4.
            alg->OffsetList(clone.get(), static_cast<EOFFSET_TYPE>(mode + 1), distance.value * 0.5);
            made->Splice(*clone);
        }
    }
    // Called even when nothing was made, so a stale preview never outlives changed fields.
    ShowPreview(made.get());
}

bool COffsetModel::Ok() {
    // A field value outside its range, or no vector shape, refuses before anything is written.
    if (!HasShapes() || !distance.InRange(distance.value)) return false;
    // The preview is rebuilt from the fields as they are now, so the commit matches them and not
    // an older preview.
    BuildPreview();
    const SOffsetStored stored{deleteOld, mode, endType, distance.value};
    if (ex)
        vl::settings::Write(OffsetPlace(ex), stored, kOffsetHead, kOffsetEnd, kOffsetLength);
    else
        vl::settings::Write(OffsetPlace(ex), stored, kOffsetHead, kOffsetLength);
    const CShapeList* doc = doc_->Document().GetShapes();
    ShapeListPtr clone = doc->Clone();
    if (deleteOld) {
        // Exactly the shapes that were offset, found by their ids (a shape deleted meanwhile is
        // gone already).
        std::vector<int> places;
        for (int i = 0; i < selection_->GetCount(); ++i)
            places.push_back(doc->IndexOf(selection_->At(i)->GetId()));
        // Descending order keeps the lower indexes valid while higher ones are deleted. Places {2,
        // 5, -1} become {5, 2, -1}: 5 goes, then 2, and -1 is skipped.
        std::sort(places.rbegin(), places.rend());
        for (int at : places)
            if (at >= 0) clone->Delete(at);
    }
    CommitWithPreview(std::move(clone));
    return true;
}

// ---- array copies ----

namespace {
constexpr const char* kArray = "DLG_PASTE_ARRAY";
constexpr const char* kRotate = "DLG_ROTATE_CLONE";

// What the array dialog remembers.
struct SArrayStored {
    double gapH = 1.0, gapV = 1.0;  // mm
    int rows = 1, columns = 1;
};
constexpr SKey<SArrayStored> kArrayKeys[] = {
    Mm<&SArrayStored::gapH>("DIS_HORZ"), Mm<&SArrayStored::gapV>("DIS_VERT"),
    Int<&SArrayStored::rows>("PASTE_ROWS"), Int<&SArrayStored::columns>("PASTE_COLS")};

// What the rotated-copies dialog remembers; the angles in thousandths of a degree.
struct SRotateStored {
    double start = 0.0, step = 30.0;
    int count = 4;
    int rotateShapes = 1, relativeCentre = 1;
};
constexpr SKey<SRotateStored> kRotateKeys[] = {
    Mm<&SRotateStored::start>("ANGLE_START"), Mm<&SRotateStored::step>("ANGLE_STEP"),
    Int<&SRotateStored::count>("COUNT"), Int<&SRotateStored::rotateShapes>("ROTATE_SHAPE"),
    Int<&SRotateStored::relativeCentre>("RELATIVE_CENTER")};

// Passing bounded false lets the spin arrows step past min and max; Reread still keeps typed
// values within them.
SNumberField Field(double value, double lo, double hi, double step, bool integer, bool bounded = true) {
    SNumberField f;
    f.value = value;
    f.min = lo;
    f.max = hi;
    f.step = step;
    f.integer = integer;
    f.spinBounded = bounded;
    return f;
}
}  // namespace

CPasteArrayModel::CPasteArrayModel(CCanvas* doc) : CPreviewDialog(doc), selection_(Selection(doc)) {
    SArrayStored stored;
    vl::settings::Read(TmpParamSection(kArray), stored, kArrayKeys);
    // Gaps may be negative down to -3000 mm, which brings cells closer together than the box's
    // size.
    gapH = Field(std::clamp(stored.gapH, -3000.0, 3000.0), -3000, 3000, 1.0, false, false);
    gapV = Field(std::clamp(stored.gapV, -3000.0, 3000.0), -3000, 3000, 1.0, false, false);
    rows = Field(Clamp(stored.rows, 1, 1000), 1, 1000, 1, true);
    columns = Field(Clamp(stored.columns, 1, 1000), 1, 1000, 1, true);
}

CPasteArrayModel::~CPasteArrayModel() = default;

bool CPasteArrayModel::TooMany() const {
    // Cells minus the original, times the selected shapes, computed in double. A 1000 x 1000 grid
    // of one shape gives 999999, more than kMaxShapes; a 10 x 10 grid of 1000 shapes gives 99000,
    // which is allowed.
    const double copies = columns.value * rows.value - 1.0;
    return copies * selection_->GetCount() > kMaxShapes;
}

void CPasteArrayModel::BuildPreview() {
    ShapeListPtr made = NewShapeList();
    if (!TooMany() && selection_->GetCount() > 0) {
        const RectF b = selection_->GetRect(1);
        // The fields are integer fields; the casts truncate any fraction.
        const int cols = static_cast<int>(columns.value), nrows = static_cast<int>(rows.value);
        for (int i = 0; i < nrows; ++i) {
            for (int j = 0; j < cols; ++j) {
                // Cell (0, 0) is the originals' own place, so no copy is made there.
                if (i == 0 && j == 0) continue;
                ShapeListPtr copy = selection_->CloneDeep();  // new shapes, ids of their own
                // Each step adds the box size plus the gap: a 10 mm width with a 2 mm gap puts
                // column 3 at 36 mm.
                copy->Offset(j * (b.Width + gapH.value), i * (b.Height + gapV.value));
                made->Splice(*copy);
            }
        }
    }
    ShowPreview(made.get());
}

bool CPasteArrayModel::Ok() {
    if (TooMany()) return false;
    BuildPreview();
    vl::settings::Write(
        TmpParamSection(kArray),
        SArrayStored{gapH.value, gapV.value, static_cast<int>(rows.value), static_cast<int>(columns.value)},
        kArrayKeys);
    // One cell (or no copy) adds nothing, and OK still commits its step: one undo step per OK.
    CommitWithPreview(doc_->Document().GetShapes()->Clone());
    return true;
}

// ---- rotated copies ----

CRotateCloneModel::CRotateCloneModel(CCanvas* doc) : CPreviewDialog(doc), selection_(Selection(doc)) {
    SRotateStored stored;
    vl::settings::Read(TmpParamSection(kRotate), stored, kRotateKeys);
    start = Field(std::clamp(stored.start, 0.0, 360.0), 0, 360, 1, false);
    step = Field(std::clamp(stored.step, 0.0, 360.0), 0, 360, 1, false);
    count = Field(Clamp(stored.count, 1, 1000), 1, 1000, 1, true);
    rotateShapes = stored.rotateShapes;
    relativeCentre = stored.relativeCentre;
    // The centre fields are effectively unbounded, and their spin is not limited.
    const double big = 1e9;
    centreX = Field(0, -big, big, 1.0, false, false);
    centreY = Field(0, -big, big, 1.0, false, false);
    // The selection's centre, kept in hundredths; it stays (0, 0) when nothing is selected.
    if (selection_->GetCount() > 0) {
        RectF b = selection_->GetRect(0);
        selX_ = Hundredths(b.X + b.Width / 2);
        selY_ = Hundredths(b.Y + b.Height / 2);
    }
    // An absolute centre starts at the selection's centre, and a relative one starts at 0, which
    // means the same point.
    if (!relativeCentre) {
        centreX.value = selX_;
        centreY.value = selY_;
    }
}

CRotateCloneModel::~CRotateCloneModel() = default;

void CRotateCloneModel::RelativeCentreChanged() {
    // The flag has already flipped. Becoming relative subtracts the selection's centre and
    // becoming absolute adds it back: with selX_ 50, an absolute 60 becomes 10, and 10 becomes 60
    // again.
    const double sign = relativeCentre ? -1.0 : 1.0;
    centreX.value = Hundredths(centreX.value + sign * selX_);
    centreY.value = Hundredths(centreY.value + sign * selY_);
}

void CRotateCloneModel::BuildPreview() {
    ShapeListPtr made = NewShapeList();
    if (selection_->GetCount() > 0) {
        PointF centre(static_cast<float>(centreX.value + (relativeCentre ? selX_ : 0.0)),
                      static_cast<float>(centreY.value + (relativeCentre ? selY_ : 0.0)));
        const PointF own = selection_->GetRectCenter();
        // Copies run for k = 1 to count-1 at start + k x step, since the originals are the count's
        // first member. Start 0, step 30 and count 4 give copies at 30, 60 and 90 degrees.
        double angle = start.value + step.value;
        for (int k = 1; k < static_cast<int>(count.value); ++k, angle += step.value) {
            ShapeListPtr copy = selection_->CloneDeep();  // new shapes, ids of their own
            if (rotateShapes) {
                copy->Rotate(angle, centre);
            } else {
                // The copy keeps its orientation: only the selection's centre turns about the
                // centre (a turn about each copy's own box would let asymmetric shapes drift).
                const double a = angle * M_PI / 180.0, dx = own.X - centre.X, dy = own.Y - centre.Y;
                const double rx = centre.X + dx * std::cos(a) - dy * std::sin(a);
                const double ry = centre.Y + dx * std::sin(a) + dy * std::cos(a);
                // For own (10, 0), centre (0, 0) and 90 degrees, the rotated centre is (0, 10), so
                // the copy moves by (-10, 10).
                copy->Offset(rx - own.X, ry - own.Y);
            }
            made->Splice(*copy);
        }
    }
    ShowPreview(made.get());
}

bool CRotateCloneModel::Ok() {
    // Has no failure path; it always commits and returns true.
    BuildPreview();
    vl::settings::Write(
        TmpParamSection(kRotate),
        SRotateStored{start.value, step.value, static_cast<int>(count.value), rotateShapes, relativeCentre},
        kRotateKeys);
    // One cell (or no copy) adds nothing, and OK still commits its step: one undo step per OK.
    CommitWithPreview(doc_->Document().GetShapes()->Clone());
    return true;
}

// ---- text ----

namespace {
constexpr const char* kText = "DLG_TEXT";
// The most of its text the dialog remembers for the next new text (the settings file is read back
// through a far smaller buffer anyway); the text itself goes to the shape whole.
constexpr size_t kRememberedTextMax = 16383;

// Heights in millimetres, from the largest entry to the smallest; TextSizeIndex matches against
// this column.
const STextSize kSizes[kTextSizeCount] = {
    {22.14, "特大号", "63pt"}, {18.97, "特号", "54pt"}, {14.82, "初号", "42pt"}, {12.7, "小初", "36pt"},
    {9.17, "一号", "26pt"},    {8.47, "小一", "24pt"},  {7.76, "二号", "22pt"},  {6.35, "小二", "18pt"},
    {5.64, "三号", "16pt"},    {5.29, "小三", "15pt"},  {4.94, "四号", "14pt"},  {4.23, "小四", "12pt"},
    {3.7, "五号", "10.5pt"},   {3.18, "小五", "9pt"},   {2.56, "六号", "7.5pt"}, {2.29, "小六", "6.5pt"},
    {1.94, "七号", "5.5pt"},
};

// A record of the model's values whose text points into buffer.
SText Record(const CTextModel& m, std::string& buffer) {
    SText r;
    // pText points into buffer, so the caller's buffer must outlive every use of the record.
    buffer = m.text;
    r.pText = buffer.data();
    // A face name longer than the array is cut to fit.
    std::strncpy(r.szFaceName, m.face.c_str(), sizeof r.szFaceName - 1);
    r.bBold = m.bold;
    r.bItalic = m.italic;
    r.bUnderline = m.underline;
    r.dHeight = m.height;
    return r;
}
}  // namespace

const STextSize& TextSize(int index) {
    // An index out of range gives the first or the last entry.
    return kSizes[std::clamp(index, 0, kTextSizeCount - 1)];
}

int TextSizeIndex(double height) {
    int found = 0;
    // The comparison is made in float with a 0.001 tolerance, and a later match overrides an
    // earlier one. A height of 4.94 finds index 10; an unlisted height gives 0.
    const float h = static_cast<float>(height);
    for (int i = 0; i < kTextSizeCount; ++i)
        if (std::fabs(h - kSizes[i].height) < 0.001) found = i;
    return found;
}

std::string CTextModel::RememberedText(const std::string& typed) {
    return vl::Utf8CutBytes(typed, kRememberedTextMax);
}

namespace {
// What the text dialog remembers: the text with its line breaks kept as "KENTERK".
struct STextStored {
    std::string text;
    double height = 4.94;  // mm
    std::string face;
};
constexpr SKey<STextStored> kTextKeys[] = {Text<&STextStored::text>("TEXT"),
                                           Mm<&STextStored::height>("HEIGHT"),
                                           Text<&STextStored::face>("FACENAME")};
}  // namespace

CTextModel::CTextModel(CCanvas* doc, float x, float y) : CPreviewDialog(doc) {
    STextStored stored;
    vl::settings::Read(TmpParamSection(kText), stored, kTextKeys);
    // The marker is turned back into line breaks, matching Remember's encoding.
    text = vl::ReplaceAll(stored.text, "KENTERK", "\r\n");
    if (text.empty()) text = LangText("DLG_TEXT", "DEFAULT_TEXT", "Text");  // the language's word
    face = stored.face;
    if (face.empty()) face = "Arial";
    height = stored.height;
    // The negated test catches zero, negative values and not-a-number alike.
    if (!(height > 0.0)) height = 0.1;
    sizeIndex = TextSizeIndex(height);
    std::string buffer;
    SText r = Record(*this, buffer);
    // Every document shape is deselected directly on the list, outside any undo step.
    doc_->Document().EditShapesInPlace()->Select(FALSE);
    // A null result leaves Valid() false.
    source_ = NewTextShape(&r, x, y);
    if (source_) {
        // In the colour new shapes take, as a new rectangle or line does.
        source_->SetColor(doc_->Settings().shared.drawColor);
        source_->Select(TRUE);
    }
}

CTextModel::CTextModel(CCanvas* doc) : CPreviewDialog(doc) {
    const CShapeList* list = doc_->Document().GetShapes();
    const CShape* first = list->GetFirstSelectedShape();
    // Returning here leaves source_ null and edited_ unset, so Valid() is false.
    if (!first || first->GetShapeType() != SHAPE_TYPE_TEXT) return;
    SText r = static_cast<const CShapeText*>(first)->GetText();
    // The fields are copied out of the record before FreeText releases it.
    text = r.pText ? r.pText : "";
    face = r.szFaceName;
    bold = r.bBold;
    italic = r.bItalic;
    underline = r.bUnderline;
    height = r.dHeight;
    CShapeText::FreeText(r);
    sizeIndex = TextSizeIndex(height);
    edited_ = ShapeRef(*list, list->FindShape(first));
    // This copy is what FindUnchanged compares against at OK and what the preview starts from.
    source_ = first->Clone();
}

CTextModel::~CTextModel() {
    // Closing without Ok or Cancel still clears the preview and remembers the text.
    if (!done_) Cancel();
}

void CTextModel::PickSize(int index) {
    sizeIndex = std::clamp(index, 0, kTextSizeCount - 1);
    height = TextSize(sizeIndex).height;
    if (!(height > 0.0)) height = 0.1;
}

void CTextModel::BuildPreview() {
    ShapeListPtr made = NewShapeList();
    // Empty text gives an empty preview.
    if (source_ && !text.empty()) {
        ShapePtr clone = source_->Clone();
        const RectF before = clone->GetRect(0);
        std::string buffer;
        SText r = Record(*this, buffer);
        static_cast<CShapeText*>(clone.get())->SetText(r);
        const RectF after = clone->GetRect(0);
        // SetText may move the box; this puts its top-left back. For example, a before.X of 10 and
        // an after.X of 12 give an offset of -2.
        clone->Offset(before.X - after.X, before.Y - after.Y);
        if (toCurves) {
            // In curve mode the text is replaced by its separate figures, all selected.
            ShapeListPtr pieces = SplitShapeFigures(clone.get());
            pieces->Select(TRUE);
            made->Splice(*pieces);
        } else {
            made->Add(std::move(clone));
        }
    }
    ShowPreview(made.get());
}

void CTextModel::Remember() const {
    // The text is cut to 16383 bytes first, then its line breaks are encoded as the marker.
    vl::settings::Write(TmpParamSection(kText),
                        STextStored{vl::ReplaceAll(RememberedText(text), "\r\n", "KENTERK"), height, face},
                        kTextKeys);
}

bool CTextModel::Ok() {
    // done_ prevents a second commit once Ok, Cancel or a refusal has run.
    if (done_ || !source_ || !CanOk()) return false;
    BuildPreview();
    const CShapeList* doc = doc_->Document().GetShapes();
    const int at = Editing() ? FindUnchanged(*doc, edited_, *source_) : -1;
    // On refusal the text is still remembered, and done_ is set so the destructor does not run
    // Cancel again.
    if (Editing() && at < 0) {
        RefuseGone(*this);
        Remember();
        done_ = refused_ = true;
        return false;
    }
    ShapeListPtr clone = doc->Clone();
    if (at >= 0) clone->Delete(at);
    // Deselects the document's shapes, so that after the commit only the preview's shapes can be
    // selected.
    clone->Select(FALSE);
    CommitWithPreview(std::move(clone));
    Remember();
    done_ = true;
    return true;
}

void CTextModel::Cancel() {
    // Makes repeated calls, and the call from the destructor, do nothing after the first.
    if (done_) return;
    CPreviewDialog::Cancel();
    Remember();
    done_ = true;
}

// ---- text on an arc ----

namespace {
constexpr const char* kEffect = "DLG_TEXT_EFFECT";
// The arc's angles, in degrees.
struct SEffectStored {
    int end = 180, start = 0;
};
constexpr SKey<SEffectStored> kEffectKeys[] = {Int<&SEffectStored::end>("END_ANGLE"),
                                               Int<&SEffectStored::start>("START_ANGLE")};
}  // namespace

CTextEffectModel::CTextEffectModel(CCanvas* doc) : CPreviewDialog(doc) {
    SEffectStored stored;
    vl::settings::Read(TmpParamSection(kEffect), stored, kEffectKeys);
    // The end is clamped after the start, so it is never below it: a stored start of 200 and end
    // of 90 become 180 and 180.
    int s = Clamp(stored.start, 0, 180);
    int e = Clamp(stored.end, s, 360);
    start = Field(s, 0, 180, 1, true);
    end = Field(e, s, 360, 1, true);
    const CShapeList* list = doc_->Document().GetShapes();
    // The first selected text in list order is used. Without one, text_ stays null and Valid() is
    // false.
    for (int i = 0; i < list->GetCount(); ++i) {
        const CShape* sh = list->GetShape(i);
        if (sh->IsSelect() && sh->GetShapeType() == SHAPE_TYPE_TEXT) {
            edited_ = ShapeRef(*list, i);
            text_ = sh->Clone();
            break;
        }
    }
}

CTextEffectModel::~CTextEffectModel() {
    if (!done_) Cancel();
}

bool CTextEffectModel::SetStart(const std::string& typed) {
    // The end's lower bound follows only when the start actually changed. Start 0 and end 90, then
    // typing 120, raises the end to 120.
    if (!start.Reread(typed)) return false;
    end.min = start.value;
    if (end.value < start.value) end.value = start.value;
    return true;
}

bool CTextEffectModel::SetEnd(const std::string& typed) {
    // The bound is refreshed before the reread, so a typed end below the start is not taken.
    end.min = start.value;
    return end.Reread(typed);
}

void CTextEffectModel::BuildPreview() {
    ShapeListPtr made = NewShapeList();
    if (const CShape* text = text_.get()) {
        const RectF r = text->GetRect(0);
        SText rec = *static_cast<const CShapeText*>(text)->GetTextP();
        BuildTextOnArc(&rec, made.get(), r.X, r.Y, r.Width, r.Height, start.value, end.value, r.Width);
    }
    ShowPreview(made.get());
}

bool CTextEffectModel::Ok() {
    if (done_ || !Valid()) return false;
    BuildPreview();
    // The values are written in the struct's order, end then start, and before the document is
    // checked.
    vl::settings::Write(TmpParamSection(kEffect),
                        SEffectStored{static_cast<int>(end.value), static_cast<int>(start.value)},
                        kEffectKeys);
    const CShapeList* doc = doc_->Document().GetShapes();
    const int at = FindUnchanged(*doc, edited_, *text_);
    if (at < 0) {
        RefuseGone(*this);
        done_ = refused_ = true;
        return false;
    }
    ShapeListPtr clone = doc->Clone();
    clone->Delete(at);
    clone->Select(FALSE);
    if (CShapeList* p = PreviewList()) {
        p->DeleteSelectedShapes();  // the guide
        // What remains, the laid-out characters, is selected, so the characters come out of the
        // commit selected.
        p->Select(TRUE);
    }
    CommitWithPreview(std::move(clone));
    done_ = true;
    return true;
}

void CTextEffectModel::Cancel() {
    if (done_) return;
    CPreviewDialog::Cancel();
    done_ = true;
}

}  // namespace canvas
