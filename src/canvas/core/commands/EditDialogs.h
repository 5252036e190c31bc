// The editing dialogs without windows: offsets, array copies, rotated copies, text and text on
// an arc. Each previews into the component's preview list; Ok() takes what the fields hold,
// rebuilds the preview from them and commits it as one undo step; Cancel() empties the preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/core/commands/DialogModels.h"

namespace canvas {

// The document shape an editing dialog started from is kept by its identity (ShapeRef) beside a
// copy of it as it was: other commits may replace the document's list (and so every shape in it)
// while a dialog is open. At OK it is the shape with that id when it still equals the copy: the
// same stream form (kind, outline, colour, lock, lead lines, the kind's data), selection aside.
// -1 when it was changed or deleted meanwhile: the dialog then commits nothing.
int FindUnchanged(const CShapeList& list, const ShapeRef& ref, const CShape& copy);

// CDlgParallel (ex false: every selected vector shape by a nesting mode) and CDlgParallelEx (ex
// true: the one selected vector shape to a side with an end type); half the entered distance.
class COffsetModel : public CPreviewDialog {
public:
    COffsetModel(CCanvas* doc, bool ex);
    ~COffsetModel() override;
    const bool ex;
    int deleteOld = 1;
    int mode = 0;     // the nesting mode 0-3, or the side 0-2 (0 outside, 1 inside, 2 both)
    int endType = 0;  // 0-2, the one-shape dialog only
    SNumberField distance;
    bool HasShapes() const;
    void BuildPreview();
    // Writes the remembered values and commits; false (nothing done) when there is nothing to
    // offset.
    bool Ok();

private:
    ShapeListPtr selection_;  // the shapes that are offset, as the dialog found them
};

// CDlgPasteArray: copies of the selection in columns and rows with gaps.
class CPasteArrayModel : public CPreviewDialog {
public:
    explicit CPasteArrayModel(CCanvas* doc);
    ~CPasteArrayModel() override;
    SNumberField columns, rows, gapH, gapV;
    static constexpr int kMaxShapes = 100000;
    // Whether the grid would add more than kMaxShapes shapes.
    bool TooMany() const;
    void BuildPreview();
    // Writes the remembered values and commits the copies; a 1 x 1 grid closes without a commit.
    // False (nothing done) when the grid is too large.
    bool Ok();

private:
    ShapeListPtr selection_;  // the shapes copied, as the dialog found them
};

// CDlgRotateClone: copies turned about a centre at start + k x step degrees.
class CRotateCloneModel : public CPreviewDialog {
public:
    explicit CRotateCloneModel(CCanvas* doc);
    ~CRotateCloneModel() override;
    SNumberField start, step, count, centreX, centreY;
    int rotateShapes = 1;
    int relativeCentre = 1;
    // The relative-centre box was clicked (the flag already changed): the fields are converted.
    void RelativeCentreChanged();
    void BuildPreview();
    // Writes the remembered values and commits; count 1 closes without a commit.
    bool Ok();

private:
    ShapeListPtr selection_;          // the shapes copied, as the dialog found them
    double selX_ = 0.0, selY_ = 0.0;  // the selection's centre, in hundredths
};

// The text-size table of the text dialog.
struct STextSize {
    double height;
    const char* chinese;
    const char* points;
};
inline constexpr int kTextSizeCount = 17;
const STextSize& TextSize(int index);
// The entry whose height is within 0.001 of height (the last such), 0 when none.
int TextSizeIndex(double height);

// CDlgText: a new text at a point, or the document's first selected text edited. The model
// previews from its own copy and leaves the document alone until OK, which commits once: the new
// text is added, or the edited text (found again, see FindUnchanged) gives way to the new one.
class CTextModel : public CPreviewDialog {
public:
    // A new text with its top-left at (x, y) mm, from the remembered text, face and height.
    CTextModel(CCanvas* doc, float x, float y);
    // The first selected shape of the document when it is a text; Valid() tells.
    explicit CTextModel(CCanvas* doc);
    ~CTextModel() override;
    bool Valid() const { return source_ != nullptr; }
    bool Editing() const { return edited_.IsSet(); }

    std::string text;  // as typed, lines separated by "\r\n"
    std::string face;
    int bold = 0, italic = 0, underline = 0;
    int toCurves = 0;
    double height = 12.0;
    int sizeIndex = 0;  // the entry shown in the size list
    // A size picked from the list: the height becomes its table height.
    void PickSize(int index);
    bool CanOk() const { return !text.empty(); }
    void BuildPreview();
    // Commits (true). False when the text is empty, or (Refused) when the edited text is no
    // longer in the document: then nothing is committed, the user is told and the model is done.
    bool Ok();
    void Cancel() override;
    bool Refused() const { return refused_; }

    // The text as the dialog remembers it for the next new text: at most 16383 bytes, cut on a
    // character boundary. The shape takes the whole text, whatever its length.
    static std::string RememberedText(const std::string& typed);

private:
    void Remember() const;
    ShapePtr source_;  // what the preview starts from: the new text, or a copy of the edited one
    ShapeRef edited_;  // the edited text, none for a new one
    bool done_ = false;
    bool refused_ = false;
};

// CDlgTextEffect: the selected text laid out along an arc from the start to the end angle. The
// model previews from its own copy; OK replaces the text (found again, see FindUnchanged) by its
// characters in one commit.
class CTextEffectModel : public CPreviewDialog {
public:
    explicit CTextEffectModel(CCanvas* doc);
    ~CTextEffectModel() override;
    bool Valid() const { return text_ != nullptr; }
    SNumberField start, end;  // whole degrees: start 0-180, end start-360
    // The fields' rules, checked when a field is left: true when the value was taken.
    bool SetStart(const std::string& typed);
    bool SetEnd(const std::string& typed);
    void BuildPreview();
    // As CTextModel::Ok: false and Refused when the text is no longer in the document.
    bool Ok();
    void Cancel() override;
    bool Refused() const { return refused_; }

private:
    ShapePtr text_;    // a copy of the text as it was
    ShapeRef edited_;  // the text in the document
    bool done_ = false;
    bool refused_ = false;
};

}  // namespace canvas
