// What the three parameter pages know without their windows: the records, the profile values
// they keep between runs, the ranges an entry must meet, the finger-width slider and the arrow
// steps. A page binds its controls to one of these models and regenerates the preview whenever a
// call here reports an accepted change.
//
// Every entry is also refused when the generator could not draw the record it would give (see
// the Check functions of Generators.h): the previous value is put back, as for an out-of-range one.
#pragma once

#include <string>
#include <string_view>

#include "content/joinerkit/core/JoinerKitRecords.h"

namespace joinerkit {

// The plug-in's own key in the profile store; each page keeps a section below it.
std::string ProfileKey(std::string_view section);
int GetProfileInt(std::string_view section, std::string_view key, int def);
void WriteProfileInt(std::string_view section, std::string_view key, int value);
// The pages' records are kept in tables of keys (PageModels.cpp); lengths are stored as the
// value x 1000, rounded to the nearest whole number (a truncation would read 2.3 back as 2.299).

// The dialog's remembered tab ("DLG_JOINER_KIT" "nActiveTab", default 0).
int ReadActiveTab();
void WriteActiveTab(int index);

// The page fields an entry or an arrow can change.
enum class EField {
    Width,
    Depth,
    Height,
    Thickness,
    LaserWidth,
    Radius,
    XSpace,
    YSpace,
    YCount,
    Modulus,
    Bore1,
    Count1,
    Bore2,
    Count2,
};

// The finger-width slider, in tenths of a millimetre.
struct SSlider {
    int minimum = 30;
    int maximum = 250;
    int position = 250;
};

class CRectBoxModel {
public:
    static constexpr const char* kSection = "DLG_RECT_BOX";
    // Defaults, then the stored values, forced into range.
    CRectBoxModel();
    void Save() const;
    void ClampToRanges();
    // A typed value: true when taken (regenerate), false when refused (the previous value back).
    bool Enter(EField field, double value);
    // One arrow step (+1 or -1): true when taken.
    bool Step(EField field, int direction);
    // The slider's range from the sizes; the finger width goes to its maximum.
    void UpdateFluteSlider();
    void SetFluteFromSlider(int position);

    SRectBoxParam rec;
    SSlider slider;
};

class CFilletBoxModel {
public:
    static constexpr const char* kSection = "DLG_FILLET_BOX";
    CFilletBoxModel();
    void Save() const;
    void ClampToRanges();
    // The height: out of range it becomes 10 (and false is returned).
    bool Enter(EField field, double value);
    bool Step(EField field, int direction);
    // The radio pair: width and depth outside the new lower bound..850 go to that bound, a height
    // outside 10..850 to 10. Always regenerates; the return tells whether a size was changed.
    bool SetInSize(int inSize);
    void UpdateFluteSlider();
    void SetFluteFromSlider(int position);
    // The smallest width and depth: 20 for inner sizes, 25 for outer ones.
    double MinSide() const { return rec.bInSize ? 20.0 : 25.0; }

    SFilletBoxParam rec;
    SSlider slider;
};

class CGearModel {
public:
    static constexpr const char* kSection = "DLG_GEAR";
    CGearModel();
    void Save() const;
    void ClampToRanges();
    bool Enter(EField field, double value);
    // The hidden angle slider, whole degrees 0..90.
    void SetAngleFromSlider(int position) { rec.dPreviewAngle = position; }

    SGearPairParam rec;
};

}  // namespace joinerkit
