// The enable rules of the per-document commands (ECANVAS_CMD); each row of the command table
// (CCanvas::kCommandTable) names its rule. A rule reads only the document's statistics as they
// were last counted, its undo history, the process-wide clipboard and the manual-order flag.
#pragma once

#include "interfaces/CanvasApi.h"

namespace canvas {

// Inputs of the rules (the letters used in the table comments).
struct SCommandState {
    int N = 0;                  // shapes in the document
    int Vt = 0;                 // vector shapes in the document
    int S = 0;                  // selected shapes minus selected locked ones
    int V = 0;                  // selected unlocked vector shapes
    int T = 0;                  // selected unlocked texts
    int I = 0;                  // selected unlocked images
    int G = 0;                  // selected unlocked groups
    int L = 0;                  // selected locked shapes
    int first = -1;             // list index of the first selected shape, negative for none
    bool firstIsImage = false;  // the first selected shape exists and is an image
    bool hasHistory = true;
    int undoPosition = 0;
    int historyLength = 1;
    bool clipboardEmpty = true;
    bool manualOrder = false;
};

enum class EEnableRule {
    Always,
    Never,
    CanUndo,          // undo position > 0
    CanRedo,          // undo position < history length - 1
    ClipboardFilled,  // clipboard list not empty
    SelectedAny,      // S > 0
    SelectedMany,     // S > 1
    VectorAny,        // V > 0
    VectorMany,       // V > 1
    OneVector,        // S = 1 and V = 1
    OneVectorOfMany,  // V = 1 and Vt > 1
    ShapesAny,        // N > 0
    ShapesAutoOrder,  // N > 0 and manual order off
    NotOnlyImages,    // I < S
    LockedAny,        // L > 0
    FirstNotHead,     // first > 0
    FirstNotTail,     // 0 <= first < N - 1
    ImageAny,         // I > 0
    OneText,          // S = 1 and T = 1
    FirstIsImage,     // the first selected shape is an image
    GroupAny,         // G > 0
};

bool EvaluateRule(EEnableRule rule, const SCommandState& state);
// The rule of cmd's row in the command table; every unknown id is disabled (the queries and
// settings, ids above 94, have the rule Never).
BOOL IsCommandEnabledFor(int cmd, const SCommandState& state);

}  // namespace canvas
