/*
 * Turns each enable rule into a yes/no test over the statistics counted in SCommandState, so one
 * call decides whether a command's menu entry is live. The rules only read the counts and flags;
 * they change nothing, and the letters match the fields.
 */
#include "canvas/core/CommandRules.h"

namespace canvas {

bool EvaluateRule(EEnableRule rule, const SCommandState& s) {
    switch (rule) {
        case EEnableRule::Always:
            return true;
        case EEnableRule::Never:
            return false;
        case EEnableRule::CanUndo:
            return s.hasHistory && s.undoPosition > 0;
        case EEnableRule::CanRedo:
            // Redo needs a step after the current one. With historyLength 3, position 1 gives 1 <
            // 2 and is enabled, while position 2 is not.
            return s.hasHistory && s.undoPosition < s.historyLength - 1;
        case EEnableRule::ClipboardFilled:
            return !s.clipboardEmpty;
        case EEnableRule::SelectedAny:
            return s.S > 0;
        case EEnableRule::SelectedMany:
            return s.S > 1;
        case EEnableRule::VectorAny:
            return s.V > 0;
        case EEnableRule::VectorMany:
            return s.V > 1;
        case EEnableRule::OneVector:
            return s.S == 1 && s.V == 1;
        case EEnableRule::OneVectorOfMany:
            // Only the selected vector count must be one. Other selected kinds are allowed, and
            // the document must hold a second vector shape.
            return s.V == 1 && s.Vt > 1;
        case EEnableRule::ShapesAny:
            return s.N > 0;
        case EEnableRule::ShapesAutoOrder:
            return s.N > 0 && !s.manualOrder;
        case EEnableRule::NotOnlyImages:
            // An empty selection (I = 0, S = 0) gives false.
            return s.I < s.S;
        case EEnableRule::LockedAny:
            return s.L > 0;
        case EEnableRule::FirstNotHead:
            return s.first > 0;
        case EEnableRule::FirstNotTail:
            // A first of -1 fails the lower bound, and the last index N - 1 fails the upper one.
            return s.first >= 0 && s.first < s.N - 1;
        case EEnableRule::ImageAny:
            return s.I > 0;
        case EEnableRule::OneText:
            return s.S == 1 && s.T == 1;
        case EEnableRule::FirstIsImage:
            return s.firstIsImage;
        case EEnableRule::GroupAny:
            return s.G > 0;
    }
    // Reached only for a value outside the listed enumerators, which is then disabled.
    return false;
}

}  // namespace canvas
