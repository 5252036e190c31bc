// The canvas dialogs that preview into the document and commit their own result: offsets, array
// copies, rotated copies, text, text on an arc, and the image crop. Each answers true after OK.
#pragma once

class CShapeImage;

namespace canvas {

class CCanvas;

bool RunOffsetDialog(CCanvas* doc, bool ex);
bool RunPasteArrayDialog(CCanvas* doc);
bool RunRotateCloneDialog(CCanvas* doc);
bool RunNewTextDialog(CCanvas* doc, float x, float y);
bool RunEditTextDialog(CCanvas* doc);
bool RunTextEffectDialog(CCanvas* doc);
bool RunImageCropDialog(CShapeImage* image);

}  // namespace canvas
