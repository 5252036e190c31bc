// The editing dialogs without windows: offsets, array copies, rotated copies, text and text on
// an arc. Each previews into the component's preview list; Ok() takes what the fields hold,
// rebuilds the preview from them and commits it as one undo step; Cancel() empties the preview.
#pragma once

#include <string>

#include "canvas/core/DialogModels.h"

namespace canvas {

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
    ShapeRefListPtr selection_;  // the document's shapes that are offset (borrowed)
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
    ShapeRefListPtr selection_;
};

// CDlgRotateClone: copies turned about a centre at start + k x step degrees.
class CRotateCloneModel : public CPreviewDialog {
public:
    explicit CRotateCloneModel(CCanvas* doc);
    ~CRotateCloneModel() override;
    SNumberField start, step, count, centreX, centreY;
    int rotateShapes = 1;
    int relativeCentre = 1;
    // The selection's centre, in hundredths.
    double SelectionCentreX() const { return selX_; }
    double SelectionCentreY() const { return selY_; }
    // The relative-centre box was clicked (the flag already changed): the fields are converted.
    void RelativeCentreChanged();
    void BuildPreview();
    // Writes the remembered values and commits; count 1 closes without a commit.
    bool Ok();

private:
    ShapeRefListPtr selection_;
    double selX_ = 0.0, selY_ = 0.0;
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

// CDlgText: a new text at a point, or the document's first selected text edited. The source
// shape is out of the document while the model lives; every way out puts it back (or releases a
// new one) and the canvas saves it with its backups meanwhile.
class CTextModel : public CPreviewDialog {
public:
    // A new text with its top-left at (x, y) mm, from the remembered text, face and height.
    CTextModel(CCanvas* doc, float x, float y);
    // The first selected shape of the document when it is a text; Valid() tells.
    explicit CTextModel(CCanvas* doc);
    ~CTextModel() override;
    bool Valid() const { return source_ != nullptr; }
    bool Editing() const { return index_ >= 0; }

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
    bool Ok();
    void Cancel() override;

    // The text as the record holds it: at most 16383 bytes, cut on a character boundary.
    static std::string RecordText(const std::string& typed);

private:
    void PutBack();
    void Remember() const;
    CShape* source_ = nullptr;
    int index_ = -1;
    bool done_ = false;
};

// CDlgTextEffect: the selected text laid out along an arc from the start to the end angle.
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
    bool Ok();
    void Cancel() override;

private:
    void PutBack();
    CShape* text_ = nullptr;
    int index_ = -1;
    bool done_ = false;
};

}  // namespace canvas
