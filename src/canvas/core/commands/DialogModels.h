// The canvas dialogs without windows: their fields with ranges and spin steps, the values they
// remember in Data/tmpParam.ini, and for the editing dialogs the preview they build into the
// component's preview list and the one commit of OK. The Qt windows (src/canvas/dialogs) bind
// their controls to these models and add nothing but the look.
#pragma once

#include <string>

#include "canvas/core/services/BackupEntry.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/CanvasUi.h"
#include "outside/shape/Shape.h"

namespace canvas {

class CCanvas;
class CAutoBackupRegistry;

// One number field. Reread is the rule of a field that drives a preview, run when the field
// loses the focus: an empty text keeps the value; otherwise the text is read as a number (text
// that is not one reads as 0) and taken when it lies in [min, max], else the value stays.
// Spin: delta -1 (the upper arrow) adds step, +1 subtracts it; a step leaving the range (when
// spinBounded) is ignored, other deltas do nothing.
struct SNumberField {
    double value = 0.0;
    double min = 0.0;
    double max = 0.0;
    double step = 1.0;
    bool integer = false;
    bool spinBounded = true;

    bool InRange(double v) const { return v >= min && v <= max; }
    // True when the value changed.
    bool Reread(const std::string& text);
    bool Spin(int delta);
    // The value as the field shows it (integers without decimals, others without trailing zeros).
    std::string Text() const;
};

// Reads a number as atof/atoi would: leading blanks, then the longest number; 0 otherwise.
double ReadNumber(const std::string& text, bool integer);
// The shown form of a number: at most six decimals, trailing zeros dropped.
std::string FormatNumber(double value);

// The part every editing dialog shares: the canvas and the preview list.
class CPreviewDialog {
public:
    explicit CPreviewDialog(CCanvas* doc) : doc_(doc) {}
    virtual ~CPreviewDialog() = default;
    CPreviewDialog(const CPreviewDialog&) = delete;
    CPreviewDialog& operator=(const CPreviewDialog&) = delete;

    CCanvas* Doc() const { return doc_; }
    // The preview list the document's services lend (null without one).
    CShapeList* PreviewList() const;
    // Shows [MSG] key of the component's text file through the document's services.
    void ShowMessageText(const char* key) const;
    // Cancel: the preview emptied (its shapes freed) and the canvas repainted.
    virtual void Cancel();

protected:
    // Empties the preview list, freeing its shapes.
    void ClearPreview();
    // Moves the shapes of made into the preview list (made is emptied, not released) and repaints.
    void ShowPreview(CShapeList* made);
    // Appends the preview's shapes to clone (a clone of the document) and commits it as one undo
    // step; the preview is emptied without freeing what moved.
    void CommitWithPreview(ShapeListPtr clone);
    void Repaint();

    CCanvas* doc_;
};

// ---- the one-value dialog ----
struct SOneParamKind {
    const char* titleKey;  // in section DLG_ONE_PARAM
    const char* labelKey;
};
// The title and label keys of a kind; null keys for a kind outside 0-6.
SOneParamKind OneParamKeys(int kind);
// The kind's clamp (kinds 1, 2 and unknown kinds: unchanged); not-a-number becomes the lower bound.
double ClampOneParam(int kind, double value);

// ---- the size dialog ----
class CSizeModel {
public:
    enum EField { kWidth, kHeight, kPercentWidth, kPercentHeight };
    explicit CSizeModel(const SSizeAnswer& start);
    // A field changed (the value is already set): with keep proportions the other three follow;
    // a zero initial side (a line) stays 0 and is never divided by.
    void FieldChanged(EField which);
    // Whether the field's value may be taken: 0.01 to 9999999, except the zero side of a line.
    bool Valid(EField which) const;
    SSizeAnswer Answer() const { return a_; }
    double& Value(EField which);
    int& KeepRatio() { return a_.keepRatio; }
    bool ZeroSide(EField which) const;

private:
    SSizeAnswer a_;
    double initialW_, initialH_;
};

// ---- the lead-line dialog ----
class CGuideLineModel {
public:
    CGuideLineModel();  // the remembered values
    SGuideLine guide;
    static bool ValidLength(double mm) { return mm >= 0.0 && mm <= 100.0; }
    // OK: false (nothing written) when a length is out of range.
    bool Ok();
};

// ---- the job-order options ----
class COrderModel {
public:
    explicit COrderModel(const SOrderParam& start) : options(start) {}
    SOrderParam options;
    // The block height's whole part must lie in 1-1000.
    static bool ValidBlockHeight(double mm);
    bool RulesEnabled() const { return options.CHECK_START_POINT != 0; }
    bool BlockControlsEnabled() const { return options.CHECK_BLOCK && options.CHECK_ORDER; }
    bool ChecksEnabled() const { return options.CHECK_ORDER != 0; }
    bool Ok() const;
};

// ---- the image resolution dialog ----
class CImageDotsModel {
public:
    explicit CImageDotsModel(UINT present) : current(present), wanted(present) {}
    UINT current, wanted;
    // The upper arrow (delta -1) raises the resolution by one, the lower one lowers it.
    void Spin(int delta);
    bool Ok() const { return wanted >= 10 && wanted <= 500; }
};

// ---- the image crop dialog (dialog client pixels) ----
struct SPixRect {
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool operator==(const SPixRect&) const = default;
};
class CImageCropModel {
public:
    // The image (millimetre rectangle mm) laid out in the picture area.
    CImageCropModel(const RectF& mm, const SPixRect& area);
    const SPixRect& Image() const { return image_; }
    const SPixRect& Crop() const { return crop_; }
    const SPixRect& Area() const { return area_; }
    int Mode() const { return mode_; }
    // The handle under a point: 0-8, or -1.
    int HitTest(int px, int py) const;
    // The handle boxes (6 x 6) in the order of the modes.
    SPixRect Handle(int index) const;
    void MouseDown(int px, int py);
    void MouseMove(int px, int py);
    void MouseUp(int px, int py);
    // While a new rectangle is drawn: from the press point to the end point.
    bool Drawing(SPixRect& band) const;
    // OK: the crop in millimetres.
    RectF CropMm() const;

private:
    RectF mm_;
    SPixRect area_, image_, crop_;
    int mode_ = -1;
    int lastX_ = 0, lastY_ = 0;
    int pressX_ = 0, pressY_ = 0;
    int endX_ = 0, endY_ = 0;
};

// ---- the restore offer's "delete all" ----
// Deletes the listed backup folders and empties entries; a folder is deleted only when it is one
// of ours (CAutoBackupRegistry::IsOwnBackupFolder: directly in a folder the backups are made in,
// named as the backup names folders, holding only backup files); any other is kept and logged.
// Returns the number deleted.
int DeleteRestoreFolders(const CAutoBackupRegistry& registry, BackupEntries& entries);

}  // namespace canvas
