// The dialogs the document's commands open. Each answers true with the user's values, or false
// when it was cancelled; without a window layer every dialog counts as cancelled.
#include "Canvas.h"

namespace canvas {

bool CCanvas::AskSize(SSizeAnswer&) {
    return false;
}

}  // namespace canvas
