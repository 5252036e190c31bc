// The dialogs the document's commands open. Each answers true with the user's values, or false
// when it was cancelled; without a window layer every dialog counts as cancelled.
#include "Canvas.h"
#include "CanvasModule.h"

namespace canvas {

bool CCanvas::AskSize(SSizeAnswer&) {
    return false;
}

bool CCanvas::AskOrder(SOrderParam&) {
    return false;
}

bool CCanvas::AskAttachDistance(double&) {
    return false;
}

bool CCanvas::AskPasteArray() {
    return false;
}

bool CCanvas::AskRotateClone() {
    return false;
}

bool CCanvas::AskTextEffect() {
    return false;
}

}  // namespace canvas
