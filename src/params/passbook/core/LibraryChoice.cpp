/*
 * Filters thickness entries by tube, and writes a library choice into a layer. ApplyLibraryChoice
 * first stores the key as the colour's last choice, then finds or creates the record for the key
 * and copies its values into the layer's block for that craft.
 */
#include "LibraryChoice.h"

namespace passbook {

bool ThicknessOffered(const SLibThickness& entry, int tubeType, int tubePower) {
    // A negative tube type or power marks an entry shared by all tubes; for example, type -1 with
    // power 60 is offered for every tube.
    if (entry.tubeType < 0 || entry.tubePower < 0) return true;
    return entry.tubeType == tubeType && entry.tubePower == tubePower;
}

void ApplyLibraryChoice(SParamLibrary& library, SLayerParam& layer, const SLibKey& key) {
    if (SLibLastChoice* last = library.FindLastChoice(layer.COLOR)) {
        last->key = key;
    } else {
        auto choice = std::make_unique<SLibLastChoice>();
        choice->color = layer.COLOR;
        choice->key = key;
        library.lastChoices.push_back(std::move(choice));
    }

    // Any craft other than these four only updates the last choice and leaves the layer untouched.
    if (key.craft == EWORK_SWP_SHALLOW || key.craft == EWORK_SWP_DEEP) {
        int i = library.FindSweepRecord(key);
        if (i < 0) {
            auto rec = std::make_unique<SLibSweepRecord>();
            rec->key = key;
            library.sweepRecords.push_back(std::move(rec));
            // The new record was appended, so its position is the last one, and it keeps its
            // default values.
            i = static_cast<int>(library.sweepRecords.size()) - 1;
        }
        const SLibSweepRecord& r = *library.sweepRecords[static_cast<size_t>(i)];
        layer.WORK_TYPE = key.craft;
        layer.sweep.SWEEP_SPEED = r.speed;
        // A sweep record holds a single power, so it fills both POWER_MAX and POWER_MIN of every
        // laser entry.
        for (SLayerLaser& l : layer.sweep.laser) {
            l.ENABLE = 1;
            l.POWER_MAX = r.power;
            l.POWER_MIN = r.power;
            l.FREQ = r.frequency;
        }
        layer.sweep.SWEEP_DPI = r.dpiIndex;
        layer.sweep.SWEEP_INCLINE_LEN = r.inclineLen;
        layer.sweep.SWEEP_TYPE = r.sweepType;
        layer.BLOW = r.blow;
    } else if (key.craft == EWORK_CUT_CUT || key.craft == EWORK_CUT_TRC) {
        int i = library.FindCutRecord(key);
        if (i < 0) {
            auto rec = std::make_unique<SLibCutRecord>();
            rec->key = key;
            library.cutRecords.push_back(std::move(rec));
            i = static_cast<int>(library.cutRecords.size()) - 1;
        }
        const SLibCutRecord& r = *library.cutRecords[static_cast<size_t>(i)];
        layer.WORK_TYPE = key.craft;
        layer.cut.CUT_SPEED = r.speed;
        for (SLayerLaser& l : layer.cut.laser) {
            l.ENABLE = 1;
            l.POWER_MAX = r.powerMax;
            l.POWER_MIN = r.powerMin;
            l.FREQ = r.frequency;
        }
        layer.cut.CUT_JOINT_LEN = r.jointLen;
        layer.BLOW = r.blow;
    }
}

}  // namespace passbook
