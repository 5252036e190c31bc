#include "content/joinerkit/core/PageModels.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "content/joinerkit/core/Generators.h"
#include "platform/ProfileStore.h"
#include "platform/SettingsTable.h"

namespace joinerkit {

namespace {

constexpr double kMaxSide = 850.0, kMinSide = 10.0;
constexpr double kMinFlute = 3.0, kMaxStoredFlute = 30.0;
constexpr double kMinThickness = 1.0, kMaxThickness = 10.0;
constexpr double kMinKerf = 0.1, kMaxKerf = 0.8;

// Also refuses NaN and infinities, so a bad entry fails before anything is stored.
bool Within(double v, double lo, double hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}
double Clamp(double v, double lo, double hi) {
    return std::clamp(v, lo, hi);
}
bool IsSize(EField f) {
    return f == EField::Width || f == EField::Depth || f == EField::Height;
}

// Points at one of the five fields that both box records have. Any other field gives null, which
// callers read as a field that does not belong to the record.
template <typename R>
double* SharedField(R& rec, EField f) {
    switch (f) {
        case EField::Width:
            return &rec.dWidth;
        case EField::Depth:
            return &rec.dDepth;
        case EField::Height:
            return &rec.dHeight;
        case EField::Thickness:
            return &rec.dThickness;
        case EField::LaserWidth:
            return &rec.dLaserWidth;
        default:
            return nullptr;
    }
}

// The finger-width maximum rounded down to tenths, never below the thickness, and the slider on it.
template <typename R>
void SetFluteMaximum(R& rec, SSlider& slider, double maximum) {
    // Example: sizes of 100 give 25, a 30..250 slider at 250 and a finger width of 25 with t = 3.
    // A maximum of 2.37 becomes 2.3, is raised to t = 3 and leaves the slider at 30..30.
    maximum = std::trunc(maximum * 10) / 10;
    if (maximum < rec.dThickness) maximum = rec.dThickness;
    slider.minimum = static_cast<int>(std::trunc(10 * rec.dThickness));
    slider.maximum = static_cast<int>(std::trunc(10 * maximum));
    slider.position = slider.maximum;
    rec.dFlute = maximum;
}

// The stored keys: lengths as whole thousandths, counts and switches as whole numbers. The two
// boxes share the first eight; each page's section holds its record's keys in this order.
using vl::settings::Int;
using vl::settings::Mm;
using vl::settings::SKey;

// Instantiated per record type, so both boxes read and write the same eight keys. The rounded box
// reads kFilletKeys after these.
template <typename R>
constexpr SKey<R> kBoxKeys[] = {
    Mm<&R::dWidth>("dWidth"),           Mm<&R::dDepth>("dDepth"),  Mm<&R::dHeight>("dHeight"),
    Int<&R::bInSize>("bInSize"),        Mm<&R::dFlute>("dFlute"),  Mm<&R::dThickness>("dThickness"),
    Mm<&R::dLaserWidth>("dLaserWidth"), Int<&R::bNoTop>("bNoTop"),
};

using RFillet = SFilletBoxParam;
constexpr SKey<RFillet> kFilletKeys[] = {
    Mm<&RFillet::sCorner, &SCornerParam::dRadius>("sCorner.dRadius"),
    Mm<&RFillet::sCorner, &SCornerParam::dXSpace>("sCorner.dXSpace"),
    Mm<&RFillet::sCorner, &SCornerParam::dYSpace>("sCorner.dYSpace"),
    Int<&RFillet::sCorner, &SCornerParam::nYCount>("sCorner.nYCount"),
    Int<&RFillet::bNoFlute3Edge>("bNoFlute3Edge"),
};

using RGear = SGearPairParam;
constexpr SKey<RGear> kGearKeys[] = {
    Mm<&RGear::dModulus>("dModulus"),
    Mm<&RGear::sGear1, &SGearData::dCDiameter>("sGear1.dCDiameter"),
    Int<&RGear::sGear1, &SGearData::nGCount>("sGear1.nGCount"),
    Mm<&RGear::sGear2, &SGearData::dCDiameter>("sGear2.dCDiameter"),
    Int<&RGear::sGear2, &SGearData::nGCount>("sGear2.nGCount"),
};

constexpr const char* kDialogSection = "DLG_JOINER_KIT";
constexpr const char* kActiveTabKey = "nActiveTab";

vl::settings::CPlace Place(std::string_view section) {
    return vl::settings::CPlace::ProfileKey(ProfileKey(section));
}

// Width and depth take the caller's lower bound (the rounded box passes MinSide); the height
// always takes 10.
template <typename R>
void ClampShared(R& rec, double minSide) {
    rec.dWidth = Clamp(rec.dWidth, minSide, kMaxSide);
    rec.dDepth = Clamp(rec.dDepth, minSide, kMaxSide);
    rec.dHeight = Clamp(rec.dHeight, kMinSide, kMaxSide);
    rec.dFlute = Clamp(rec.dFlute, kMinFlute, kMaxStoredFlute);
    rec.dThickness = Clamp(rec.dThickness, kMinThickness, kMaxThickness);
    rec.dLaserWidth = Clamp(rec.dLaserWidth, kMinKerf, kMaxKerf);
}

}  // namespace

std::string ProfileKey(std::string_view section) {
    return std::string("Software\\Vorlenta\\JoinerKit\\") + std::string(section);
}

int GetProfileInt(std::string_view section, std::string_view key, int def) {
    return vl::profile::GetInt(ProfileKey(section), key, def);
}

void WriteProfileInt(std::string_view section, std::string_view key, int value) {
    vl::profile::WriteInt(ProfileKey(section), key, value);
}

int ReadActiveTab() {
    return GetProfileInt(kDialogSection, kActiveTabKey, 0);
}

void WriteActiveTab(int index) {
    WriteProfileInt(kDialogSection, kActiveTabKey, index);
}

// ---- finger-jointed box ------------------------------------------------------------------------

CRectBoxModel::CRectBoxModel() {
    // The slider keeps its member defaults here; only a later UpdateFluteSlider fits it to the
    // loaded sizes.
    vl::settings::Read(Place(kSection), rec, kBoxKeys<SRectBoxParam>);
    ClampToRanges();
}

void CRectBoxModel::Save() const {
    vl::settings::Write(Place(kSection), rec, kBoxKeys<SRectBoxParam>);
}

void CRectBoxModel::ClampToRanges() {
    ClampShared(rec, kMinSide);
}

void CRectBoxModel::UpdateFluteSlider() {
    SetFluteMaximum(rec, slider, std::min({rec.dWidth, rec.dHeight, rec.dDepth}) / 4);
}

void CRectBoxModel::SetFluteFromSlider(int position) {
    slider.position = position;
    rec.dFlute = position / 10.0;
}

bool CRectBoxModel::Enter(EField field, double value) {
    double* target = SharedField(rec, field);
    if (!target) return false;
    // Sizes take 10..850, thickness 1..10 and the kerf allowance 0.1..0.8. A value outside its
    // range changes nothing.
    double lo = kMinSide, hi = kMaxSide;
    if (field == EField::Thickness) lo = kMinThickness, hi = kMaxThickness;
    if (field == EField::LaserWidth) lo = kMinKerf, hi = kMaxKerf;
    if (!Within(value, lo, hi)) return false;
    // The whole model is copied, so a refusal by CheckRectBox also undoes the slider and finger
    // width that UpdateFluteSlider reset. Width and height 100 with depth 40 give finger width 10
    // on a 30..100 slider.
    const CRectBoxModel before = *this;
    *target = value;
    if (IsSize(field) || field == EField::Thickness) UpdateFluteSlider();
    if (CheckRectBox(rec)) return true;
    *this = before;
    return false;
}

bool CRectBoxModel::Step(EField field, int direction) {
    double* target = IsSize(field) ? SharedField(rec, field) : nullptr;
    if (!target) return false;
    const double next = *target + direction;
    // The bounds are strict here although Enter accepts them. From 849 the up arrow is refused
    // (850 is not below 850), and from 11 the down arrow is refused (10 is not above 10).
    if (direction > 0 ? !(next < kMaxSide) : !(next > kMinSide)) return false;
    const CRectBoxModel before = *this;
    *target = next;
    UpdateFluteSlider();
    if (CheckRectBox(rec)) return true;
    *this = before;
    return false;
}

// ---- rounded box -------------------------------------------------------------------------------

CFilletBoxModel::CFilletBoxModel() {
    vl::settings::Read(Place(kSection), rec, kBoxKeys<SFilletBoxParam>, kFilletKeys);
    ClampToRanges();
}

void CFilletBoxModel::Save() const {
    vl::settings::Write(Place(kSection), rec, kBoxKeys<SFilletBoxParam>, kFilletKeys);
}

void CFilletBoxModel::ClampToRanges() {
    ClampShared(rec, MinSide());
}

void CFilletBoxModel::UpdateFluteSlider() {
    // Outer sizes lose both walls first. With 100 x 100, t = 3 and R = 5, the inner size is 94, so
    // min(94, 47 - 5) / 3 = 14. A width of 25 gives 1.5 instead, which SetFluteMaximum raises to
    // the thickness.
    const double shrink = rec.bInSize ? 0.0 : 2 * rec.dThickness;
    const double wi = rec.dWidth - shrink, di = rec.dDepth - shrink;
    const double maximum = std::min(di, wi / 2 - rec.sCorner.dRadius) / 3;
    // The radius cap uses the nominal width and depth: 25 for 100 x 100.
    const double radiusCap = std::min(rec.dWidth, rec.dDepth) / 4;
    // The slider's range is set from the maximum first; the radius is lowered afterwards.
    SSlider s;
    // A throwaway record carries only the thickness into SetFluteMaximum, so nothing of rec
    // changes there; rec.dFlute is copied over afterwards.
    SRectBoxParam probe;
    probe.dThickness = rec.dThickness;
    SetFluteMaximum(probe, s, maximum);
    if (rec.sCorner.dRadius > radiusCap) rec.sCorner.dRadius = radiusCap;
    rec.dFlute = probe.dFlute;
    slider = s;
}

void CFilletBoxModel::SetFluteFromSlider(int position) {
    slider.position = position;
    rec.dFlute = position / 10.0;
}

bool CFilletBoxModel::Enter(EField field, double value) {
    const CFilletBoxModel before = *this;
    bool flute = false;
    switch (field) {
        case EField::Width:
        case EField::Depth:
            if (!Within(value, MinSide(), kMaxSide)) return false;
            *SharedField(rec, field) = value;
            flute = true;
            break;
        case EField::Height:
            // An out-of-range height is not simply refused. The record keeps height 10 and the new
            // slider unless CheckFilletBox fails, and false is returned either way.
            if (!Within(value, kMinSide, kMaxSide)) {
                rec.dHeight = kMinSide;
                UpdateFluteSlider();
                if (!CheckFilletBox(rec)) *this = before;
                return false;
            }
            rec.dHeight = value;
            flute = true;
            break;
        case EField::Thickness:
            if (!Within(value, kMinThickness, kMaxThickness)) return false;
            rec.dThickness = value;
            flute = true;
            break;
        case EField::LaserWidth:
            if (!Within(value, kMinKerf, kMaxKerf)) return false;
            rec.dLaserWidth = value;
            break;
        case EField::Radius:
            // Zero is allowed; the value must stay strictly below a quarter of the smaller of
            // width and depth.
            if (!(std::isfinite(value) && value >= 0 && value < std::min(rec.dWidth, rec.dDepth) / 4))
                return false;
            rec.sCorner.dRadius = value;
            flute = true;
            break;
        // The slit spacings have no range of their own; only CheckFilletBox decides.
        case EField::XSpace:
            rec.sCorner.dXSpace = value;
            break;
        case EField::YSpace:
            rec.sCorner.dYSpace = value;
            break;
        case EField::YCount:
            if (!(std::isfinite(value) && value >= INT_MIN && value <= INT_MAX)) return false;
            // The cast truncates toward zero: 2.7 becomes 2, and -1.5 becomes -1.
            rec.sCorner.nYCount = static_cast<int>(value);
            break;
        default:
            return false;
    }
    if (flute) UpdateFluteSlider();
    if (CheckFilletBox(rec)) return true;
    *this = before;
    return false;
}

bool CFilletBoxModel::Step(EField field, int direction) {
    const CFilletBoxModel before = *this;
    // Taken before any change, so the radius bound follows the sizes already in force.
    const double cap = std::min(rec.dWidth, rec.dDepth) / 4;
    double* target = nullptr;
    // Fields with no bounds of their own (the slit spacings) step down only while they stay above
    // 0. The default column distance 0.7 can go up to 1.7 but not down.
    double lo = 0, hi = INFINITY;
    switch (field) {
        case EField::Width:
        case EField::Depth:
            target = SharedField(rec, field), lo = MinSide(), hi = kMaxSide;
            break;
        case EField::Height:
            target = &rec.dHeight, lo = kMinSide, hi = kMaxSide;
            break;
        case EField::Radius:
            target = &rec.sCorner.dRadius, hi = cap;
            break;
        case EField::XSpace:
            target = &rec.sCorner.dXSpace;
            break;
        case EField::YSpace:
            target = &rec.sCorner.dYSpace;
            break;
        case EField::YCount: {
            // Summed in long long so that a step past INT_MAX is caught. Going down, the count
            // must stay above 1, so neither 1 nor 2 can be lowered.
            const long long next = static_cast<long long>(rec.sCorner.nYCount) + direction;
            if (direction > 0 ? next > INT_MAX : !(next > 1)) return false;
            rec.sCorner.nYCount = static_cast<int>(next);
            if (CheckFilletBox(rec)) return true;
            *this = before;
            return false;
        }
        default:
            return false;
    }
    const double next = *target + direction;
    if (direction > 0 ? !(next < hi) : !(next > lo)) return false;
    *target = next;
    // Only size steps reset the slider and finger width. A radius step keeps them, whereas an
    // entered radius resets them.
    if (IsSize(field)) UpdateFluteSlider();
    if (CheckFilletBox(rec)) return true;
    *this = before;
    return false;
}

bool CFilletBoxModel::SetInSize(int inSize) {
    // bInSize moves MinSide: switching to outer sizes raises a width of 22 to 25.
    rec.bInSize = inSize;
    bool changed = false;
    for (double* side : {&rec.dWidth, &rec.dDepth}) {
        if (!Within(*side, MinSide(), kMaxSide)) {
            *side = MinSide();
            changed = true;
        }
    }
    if (!Within(rec.dHeight, kMinSide, kMaxSide)) {
        rec.dHeight = kMinSide;
        changed = true;
    }
    // The slider is reset whether or not a size changed, and no CheckFilletBox call follows.
    UpdateFluteSlider();
    return changed;
}

// ---- gear pair ---------------------------------------------------------------------------------

CGearModel::CGearModel() {
    vl::settings::Read(Place(kSection), rec, kGearKeys);
    ClampToRanges();
}

void CGearModel::Save() const {
    vl::settings::Write(Place(kSection), rec, kGearKeys);
}

void CGearModel::ClampToRanges() {
    // Tooth counts are not forced into a range here; when they are entered, CheckGearPair is their
    // only limit.
    rec.dModulus = Clamp(rec.dModulus, 1.0, 100.0);
    rec.sGear1.dCDiameter = Clamp(rec.sGear1.dCDiameter, 1.0, 3.0);
    rec.sGear2.dCDiameter = Clamp(rec.sGear2.dCDiameter, 1.0, 3.0);
}

bool CGearModel::Enter(EField field, double value) {
    const SGearPairParam before = rec;
    // Counts must fit an int before the truncating cast. Lengths go straight in, and only
    // CheckGearPair judges them.
    const bool whole = std::isfinite(value) && value >= INT_MIN && value <= INT_MAX;
    switch (field) {
        case EField::Modulus:
            rec.dModulus = value;
            break;
        case EField::Bore1:
            rec.sGear1.dCDiameter = value;
            break;
        case EField::Bore2:
            rec.sGear2.dCDiameter = value;
            break;
        case EField::Count1:
            if (!whole) return false;
            rec.sGear1.nGCount = static_cast<int>(value);
            break;
        case EField::Count2:
            if (!whole) return false;
            rec.sGear2.nGCount = static_cast<int>(value);
            break;
        default:
            return false;
    }
    if (CheckGearPair(rec)) return true;
    rec = before;
    return false;
}

}  // namespace joinerkit
