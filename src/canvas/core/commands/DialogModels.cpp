/*
 * Holds the models that dialogs work on, with no window code in them: number fields that read,
 * format and spin their values, and a preview helper that fills the services' preview list and
 * later adds it to a cloned shape list committed to the document. Next come the key table and
 * ranges for the one-value dialogs, a size model that keeps sizes and percentages in step, and
 * lead-line settings read at construction and saved on Ok. Last are the order and image-dot
 * checks, an image crop model, and the deletion of restore folders. The crop model fits the image
 * into a pixel area, lets handles or a drawn band change the crop, and maps it back to
 * millimetres.
 */
#include "canvas/core/commands/DialogModels.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "canvas/core/Canvas.h"
#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/services/CanvasSettings.h"
#include "platform/Files.h"

namespace canvas {

// ---- fields ----

double ReadNumber(const std::string& text, bool integer) {
    // Text with no leading number reads as 0, as atoi and atof give.
    return integer ? static_cast<double>(std::atoi(text.c_str())) : std::atof(text.c_str());
}

std::string FormatNumber(double value) {
    // NaN and infinities show as "0".
    if (!std::isfinite(value)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", value);
    std::string s = buf;
    // Trailing zeros go, then a bare point: 2.5 prints "2.500000" and becomes "2.5", and 3 becomes
    // "3".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.0000001 prints "-0.000000" and trims to "-0", shown as "0".
    if (s == "-0") s = "0";
    return s;
}

bool SNumberField::Reread(const std::string& text) {
    // Blank or whitespace-only text leaves the value as it was.
    bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) return false;
    double v = ReadNumber(text, integer);
    // Returns true only when the value actually changed, so an unchanged or out-of-range entry
    // counts as no edit.
    if (!InRange(v) || v == value) return false;
    value = v;
    return true;
}

bool SNumberField::Spin(int delta) {
    double v;
    // A delta of -1 raises the value by step and 1 lowers it; any other delta changes nothing.
    if (delta == -1)
        v = value + step;
    else if (delta == 1)
        v = value - step;
    else
        return false;
    // Steps of a tenth add up binary fractions: keep the value on the step's decimals.
    v = std::round(v * 1e6) / 1e6;
    // Unbounded spinners may step past the field's range.
    if (spinBounded && !InRange(v)) return false;
    value = v;
    return true;
}

std::string SNumberField::Text() const {
    // Integer fields truncate toward zero: 2.7 shows as "2".
    return integer ? std::to_string(static_cast<long long>(value)) : FormatNumber(value);
}

// ---- preview ----

CShapeList* CPreviewDialog::PreviewList() const {
    // Null without a canvas, so every preview step below does nothing then.
    return doc_ ? doc_->Services().Preview() : nullptr;
}

void CPreviewDialog::ShowMessageText(const char* key) const {
    if (doc_) doc_->Services().ShowMessageText(key);
}

void CPreviewDialog::ClearPreview() {
    if (CShapeList* p = PreviewList()) p->DeleteAll();
}

void CPreviewDialog::Repaint() {
    if (doc_) doc_->Viewport().Redraw();
}

void CPreviewDialog::ShowPreview(CShapeList* made) {
    // The old preview goes first, so each call shows only the shapes just made.
    ClearPreview();
    if (CShapeList* p = PreviewList(); p && made) {
        p->Splice(*made);
    }
    Repaint();
}

void CPreviewDialog::CommitWithPreview(ShapeListPtr clone) {
    if (CShapeList* p = PreviewList()) {
        // The preview's shapes join the clone before the commit, so the document receives what was
        // shown.
        clone->Splice(*p);
    }
    doc_->Document().CommitShapeList(std::move(clone), FALSE);
}

void CPreviewDialog::Cancel() {
    ClearPreview();
    Repaint();
}

// ---- one value ----

SOneParamKind OneParamKeys(int kind) {
    static const SOneParamKind kKeys[] = {
        {"TITLE_PATH_WIDTH", "TYPE_PATH_WIDTH"},
        {"TITLE_ATTACH_LINE_HORZ", "TYPE_ATTACH_LINE_HORZ"},
        {"TITLE_ATTACH_LINE_VERT", "TYPE_ATTACH_LINE_VERT"},
        {"TITLE_ATTACH_LINE_DIST", "TYPE_ATTACH_LINE_DIST"},
        {"TITLE_GRAPHIC_CLOSE", "TYPE_GRAPHIC_CLOSE"},
        {"TITLE_GRAPHIC_OVERLAP", "TYPE_GRAPHIC_OVERLAP"},
        {"TITLE_GRAPHIC_LINK", "TYPE_GRAPHIC_LINK"},
    };
    // Kinds outside 0 to 6 get a pair of null keys.
    if (kind < 0 || kind > 6) return {nullptr, nullptr};
    return kKeys[kind];
}

double ClampOneParam(int kind, double v) {
    double lo, hi;
    switch (kind) {
        case ONE_PARAM_PATH_WIDTH:
            lo = 0.1, hi = 100;
            break;
        case ONE_PARAM_ATTACH_LINE_DIST:
            lo = 0, hi = 10;
            break;
        case ONE_PARAM_GRAPHIC_CLOSE:
        case ONE_PARAM_GRAPHIC_OVERLAP:
        case ONE_PARAM_GRAPHIC_LINK:
            lo = 0, hi = 5;
            break;
        default:
            return v;
    }
    // NaN and values at or below the bottom go to the bottom: a path width of 0.05 becomes 0.1,
    // and 250 becomes 100.
    if (std::isnan(v) || v <= lo) return lo;
    if (v >= hi) return hi;
    return v;
}

// ---- size ----

CSizeModel::CSizeModel(const SSizeAnswer& start)
    : a_(start), initialW_(start.width), initialH_(start.height) {
    // Percentages start at 100 whatever the start held; the first sizes stay as the base for every
    // later ratio.
    a_.percentWidth = a_.percentHeight = 100.0;
}

double& CSizeModel::Value(EField which) {
    switch (which) {
        case kWidth:
            return a_.width;
        case kHeight:
            return a_.height;
        case kPercentWidth:
            return a_.percentWidth;
        default:
            // Any field other than the three above maps to the height percentage.
            return a_.percentHeight;
    }
}

bool CSizeModel::ZeroSide(EField which) const {
    // A side that started at zero, negative or NaN cannot be scaled, so it stays 0 and always
    // passes Valid.
    return (which == kWidth && !(initialW_ > 0.0)) || (which == kHeight && !(initialH_ > 0.0));
}

bool CSizeModel::Valid(EField which) const {
    if (ZeroSide(which)) return true;
    double v = const_cast<CSizeModel*>(this)->Value(which);
    return v >= 0.01 && v <= 9999999.0;
}

void CSizeModel::FieldChanged(EField which) {
    const bool flatW = ZeroSide(kWidth), flatH = ZeroSide(kHeight);
    if (flatW) a_.width = 0.0;
    if (flatH) a_.height = 0.0;
    // With keepRatio, one percentage drives both sides: from 40 by 20, typing a width of 60 gives
    // 150 percent and a height of 30.
    if (!a_.keepRatio) return;
    double percent;
    switch (which) {
        case kPercentWidth:
            percent = a_.percentWidth;
            break;
        case kPercentHeight:
            percent = a_.percentHeight;
            break;
        case kWidth:
            // Editing a flat side gives no ratio to spread.
            if (flatW) return;
            percent = a_.width * 100.0 / initialW_;
            break;
        default:
            if (flatH) return;
            percent = a_.height * 100.0 / initialH_;
            break;
    }
    a_.percentWidth = a_.percentHeight = percent;
    a_.width = initialW_ * percent / 100.0;
    a_.height = initialH_ * percent / 100.0;
}

// ---- lead lines ----

namespace {
constexpr const char* kGuide = "DLG_GUIDE_LINE";
using G = SGuideLine;
constexpr vl::settings::SKey<G> kGuideKeys[] = {
    vl::settings::Mm<&G::dLeadInLen>("GUIDE_IN_LEN"), vl::settings::Mm<&G::dLeadOutLen>("GUIDE_OUT_LEN"),
    vl::settings::Int<&G::bLeadIn>("GUIDE_IN"), vl::settings::Int<&G::bLeadOut>("GUIDE_OUT"),
    vl::settings::Int<&G::nSide>("GUIDE_TYPE")};
}  // namespace

CGuideLineModel::CGuideLineModel() {
    // Starts from the values saved by the last Ok.
    vl::settings::Read(TmpParamSection(kGuide), guide, kGuideKeys);
}

bool CGuideLineModel::Ok() {
    // Nothing is saved unless both lengths pass.
    if (!ValidLength(guide.dLeadInLen) || !ValidLength(guide.dLeadOutLen)) return false;
    vl::settings::Write(TmpParamSection(kGuide), guide, kGuideKeys);
    return true;
}

// ---- order ----

bool COrderModel::ValidBlockHeight(double mm) {
    if (!std::isfinite(mm)) return false;
    double whole = std::trunc(mm);
    // Only the whole part counts: 0.9 fails and 1000.7 passes.
    return whole >= 1.0 && whole <= 1000.0;
}

bool COrderModel::Ok() const {
    return ValidBlockHeight(options.BLOCK_COUNT) && options.START_POINT >= 0 && options.START_POINT <= 2;
}

// ---- image dots ----

void CImageDotsModel::Spin(int delta) {
    // A delta of -1 adds one, and 1 takes one away but never below zero.
    if (delta == -1)
        ++wanted;
    else if (delta == 1 && wanted > 0)
        --wanted;
}

// ---- image crop ----

CImageCropModel::CImageCropModel(const RectF& mm, const SPixRect& area) : mm_(mm), area_(area) {
    const double aw = area.w, ah = area.h;
    int w, h;
    if (!(mm.Width > 0) || !(mm.Height > 0)) {
        w = area.w;
        h = area.h;
    } else if (aw * mm.Height < ah * mm.Width) {
        w = area.w;
        h = static_cast<int>(aw * mm.Height / mm.Width);
    } else {
        h = area.h;
        w = static_cast<int>(ah * mm.Width / mm.Height);
    }
    image_ = {area.x + (area.w - w) / 2, area.y + (area.h - h) / 2, w, h};
    // The crop starts as the whole image.
    crop_ = image_;
}

SPixRect CImageCropModel::Handle(int index) const {
    const SPixRect& c = crop_;
    // Drawn boxes sit just outside the crop, in row order from top-left (0) to bottom-right (8),
    // with 4 at the centre.
    switch (index) {
        case 0:
            return {c.x - 6, c.y - 6, 6, 6};
        case 1:
            return {c.x + c.w / 2 - 3, c.y - 6, 6, 6};
        case 2:
            return {c.x + c.w, c.y - 6, 6, 6};
        case 3:
            return {c.x - 6, c.y + c.h / 2 - 3, 6, 6};
        case 4:
            return {c.x + c.w / 2 - 3, c.y + c.h / 2 - 3, 6, 6};
        case 5:
            return {c.x + c.w, c.y + c.h / 2 - 3, 6, 6};
        case 6:
            return {c.x - 6, c.y + c.h, 6, 6};
        case 7:
            return {c.x + c.w / 2 - 3, c.y + c.h, 6, 6};
        default:
            return {c.x + c.w, c.y + c.h, 6, 6};
    }
}

int CImageCropModel::HitTest(int px, int py) const {
    // Boxes centred on the corners, the edge middles and the centre (the left one lies left of
    // the edge), tried in mode order.
    const SPixRect& c = crop_;
    const int cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    const SPixRect boxes[9] = {
        {c.x - 3, c.y - 3, 6, 6},
        {cx - 3, c.y - 3, 6, 6},
        {c.Right() - 3, c.y - 3, 6, 6},
        {c.x - 6, cy - 3, 6, 6},
        {cx - 3, cy - 3, 6, 6},
        {c.Right() - 3, cy - 3, 6, 6},
        {c.x - 3, c.Bottom() - 3, 6, 6},
        {cx - 3, c.Bottom() - 3, 6, 6},
        {c.Right() - 3, c.Bottom() - 3, 6, 6},
    };
    for (int i = 0; i < 9; ++i) {
        const SPixRect& b = boxes[i];
        // Boxes are half-open, and the first hit in index order wins where boxes overlap.
        if (px >= b.x && px < b.Right() && py >= b.y && py < b.Bottom()) return i;
    }
    return -1;
}

void CImageCropModel::MouseDown(int px, int py) {
    mode_ = HitTest(px, py);
    // Off every handle but inside the image, a press starts drawing a band (mode 9); elsewhere the
    // mode stays -1 and moves do nothing.
    if (mode_ < 0 && px >= image_.x && px <= image_.Right() && py >= image_.y && py <= image_.Bottom()) {
        mode_ = 9;
        pressX_ = endX_ = px;
        pressY_ = endY_ = py;
    }
    lastX_ = px;
    lastY_ = py;
}

void CImageCropModel::MouseMove(int px, int py) {
    if (mode_ == 9) {
        endX_ = std::clamp(px, image_.x, image_.Right());
        endY_ = std::clamp(py, image_.y, image_.Bottom());
        return;
    }
    if (mode_ < 0 || mode_ > 8) return;
    int dx = px - lastX_, dy = py - lastY_;
    lastX_ = px;
    lastY_ = py;
    int left = crop_.x, top = crop_.y, right = crop_.Right(), bottom = crop_.Bottom();
    if (mode_ == 4) {
        // Moving the whole crop keeps its size: the step is cut so no edge leaves the image, so
        // with left at 10 and the image at 0, a dx of -15 becomes -10.
        dx = std::clamp(dx, image_.x - left, image_.Right() - right);
        dy = std::clamp(dy, image_.y - top, image_.Bottom() - bottom);
        left += dx, right += dx, top += dy, bottom += dy;
    } else {
        // Corner modes move two edges; 1 and 7 move only top or bottom, and 3 and 5 only left or
        // right.
        if (mode_ == 0 || mode_ == 3 || mode_ == 6) left += dx;
        if (mode_ == 2 || mode_ == 5 || mode_ == 8) right += dx;
        if (mode_ == 0 || mode_ == 1 || mode_ == 2) top += dy;
        if (mode_ == 6 || mode_ == 7 || mode_ == 8) bottom += dy;
    }
    // Each edge stays inside the image and at least 2 pixels from the opposite one: the edge
    // being dragged stops there.
    left = std::clamp(left, image_.x, image_.Right() - 2);
    right = std::clamp(right, image_.x + 2, image_.Right());
    top = std::clamp(top, image_.y, image_.Bottom() - 2);
    bottom = std::clamp(bottom, image_.y + 2, image_.Bottom());
    // When clamping leaves the sides under 2 pixels apart, the dragged side is pushed back to 2
    // from the other.
    if (right - left < 2) {
        if (mode_ == 0 || mode_ == 3 || mode_ == 6)
            left = right - 2;
        else
            right = left + 2;
    }
    if (bottom - top < 2) {
        if (mode_ == 0 || mode_ == 1 || mode_ == 2)
            top = bottom - 2;
        else
            bottom = top + 2;
    }
    crop_ = {left, top, right - left, bottom - top};
}

void CImageCropModel::MouseUp(int, int) {
    // A click with no drag keeps the previous crop; the band replaces it only when the pointer
    // moved.
    if (mode_ == 9 && (endX_ != pressX_ || endY_ != pressY_)) {
        SPixRect r{std::min(pressX_, endX_), std::min(pressY_, endY_), std::abs(endX_ - pressX_),
                   std::abs(endY_ - pressY_)};
        // A band thinner than 2 pixels grows to 2 inside the image.
        if (r.w < 2) r.w = 2, r.x = std::min(r.x, image_.Right() - 2);
        if (r.h < 2) r.h = 2, r.y = std::min(r.y, image_.Bottom() - 2);
        crop_ = r;
    }
    // Every release ends the drag.
    mode_ = -1;
}

bool CImageCropModel::Drawing(SPixRect& band) const {
    // Reports the band only while it is being drawn, normalised so that its width and height are
    // never negative.
    if (mode_ != 9) return false;
    band = {std::min(pressX_, endX_), std::min(pressY_, endY_), std::abs(endX_ - pressX_),
            std::abs(endY_ - pressY_)};
    return true;
}

RectF CImageCropModel::CropMm() const {
    // With no image pixels, the whole shape is the crop.
    if (image_.w <= 0 || image_.h <= 0) return mm_;
    // Pixels map linearly onto millimetres: for 50 mm across 100 pixels at x 50, a crop left at 60
    // lands 5 mm right of the shape's left.
    const double sx = mm_.Width / image_.w, sy = mm_.Height / image_.h;
    return RectF(static_cast<float>(mm_.X + (crop_.x - image_.x) * sx),
                 static_cast<float>(mm_.Y + (crop_.y - image_.y) * sy),
                 static_cast<float>(mm_.Width * crop_.w / image_.w),
                 static_cast<float>(mm_.Height * crop_.h / image_.h));
}

// ---- restore offer ----

int DeleteRestoreFolders(const CAutoBackupRegistry& registry, BackupEntries& entries) {
    int deleted = 0;
    for (const auto& e : entries) {
        // The list file names the folders: only one of ours is deleted, never a folder it points
        // at elsewhere.
        if (registry.IsOwnBackupFolder(e->szFolder)) {
            vl::DeleteFolderTree(e->szFolder);
            ++deleted;
        } else if (vl::FolderExists(e->szFolder)) {
            // A foreign folder that still exists is logged and left alone.
            registry.Services().LogWarning(
                (std::string("自动备份目录未删除(不是备份目录): ") + e->szFolder).c_str(), __LINE__);
        }
    }
    // Every entry is dropped, deleted or not, so the offer is not made again for them.
    entries.clear();
    return deleted;
}

}  // namespace canvas
