// InkPanel stand-in: paints shapes into the QPainter of a drawing record. Outlines take their
// shape's colour (the layer colour), texts their glyph outlines, images their picture turned onto
// their corners. In the canvas view (bPlain 0) with the show-path flag, each outline also gets its
// order number and a direction mark at its start; shapes of layers whose output is off are hidden
// when the record carries the layer set.
#pragma once

#include "interfaces/InkPanelApi.h"

class CInkPanelIns : public CInkPanelApi {
public:
    int DrawShapeList(CShapeList* list, SDrawContext* context) override;
    int DrawShape(CShape* shape, SDrawContext* context) override;

private:
    void Draw(CShape* shape, SDrawContext* ctx, int order);
};
