// The order in which a job's shapes are cut: layer by layer or shape by shape, optionally in
// horizontal bands worked alternately from the left and the right, each part ordered by
// nearest neighbour and inner contours first, then start points. Texts on vector layers are
// broken into their outlines first so that every letter is ordered on its own.
//
// The sorting itself is the Algorithm plug-in's. Every function takes it as a parameter; null
// (Algorithm not loaded) keeps the list order and chooses no start points.
#pragma once

#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/ParamRecords.h"
#include "outside/shape/Shape.h"

class CAlgorithmApi;
class CPassBookApi;

namespace canvas {

// A new list of list's shapes in cutting order (null when list or layers is null); list is only
// read, the new list shares its shapes (a shape given a new start point is copied first).
// user->nOrderMode 1 orders shape by shape, anything else layer by layer.
ShapeListPtr OrderForOutput(SOrderParam options, CPassBookApi* layers, const CShapeList* list,
                            const SUserParam& user, CAlgorithmApi* algorithm);

// A new list of list's shapes (shared as OrderForOutput's), ordered layer by layer (shapes whose
// colour has no layer are left out) or shape by shape.
ShapeListPtr OrderByLayer(const CShapeList* list, CPassBookApi* layers, const SOrderParam& options,
                          CAlgorithmApi* algorithm);
ShapeListPtr OrderByShape(const CShapeList* list, CPassBookApi* layers, const SOrderParam& options,
                          CAlgorithmApi* algorithm);
// Moves the shapes of list (all of them, with their holds) band by band into output; both lists
// own their shapes.
void OrderInBands(CShapeList* list, const SOrderParam& options, CShapeList* output, CAlgorithmApi* algorithm);
// Replaces every text on a cut layer (work types 0 and 1) by its figures, inner ones first.
void ExpandTextsForCut(CShapeList* list, CPassBookApi* layers, CAlgorithmApi* algorithm);

}  // namespace canvas
