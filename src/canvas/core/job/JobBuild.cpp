/*
 * Builds the controller's segment chains from a job source taken on the user-interface thread.
 * TakeJobSourceAndResetSweepMinPower copies the layer parameters, resets the live set's sweep
 * minimum powers, then snapshots the document, the shared settings, the AccountDesk user record
 * and the sheet. BuildOutput and BuildSelectionOutput then read only that source: JobShapes
 * flattens the shapes, OrderCopy orders them, the machine record comes from the controller or
 * PlantConfig, StrokeChain builds the chains, and OptimizeStartPoints moves their start points
 * last. The whole-document build also drops shapes of unusable layers and re-bases the result.
 */
#include "canvas/core/job/JobBuild.h"

#include <optional>
#include <utility>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/document/LayerSetCopy.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/job/DriverCall.h"
#include "canvas/core/job/JobOrder.h"
#include "canvas/core/services/CanvasSettings.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/DriverApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/PlantConfigApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"

namespace canvas {

namespace {

// A rotary counts only when it is switched on and both its diameter and pulse are positive; a zero
// in either takes PlantConfig's record instead of the controller's.
bool UsesRotary(const SUserParam& user) {
    return user.bRotary && user.dRotaryDiameter > 0.0 && user.dRotaryPulse > 0.0;
}

// Orders a flattened copy unless the operator orders by hand; the ordered list replaces the copy.
// An ordering that yields nothing keeps the unordered copy.
ShapeListPtr OrderCopy(ShapeListPtr copy, CPassBookApi* layers, const SSharedSettings& settings,
                       const SUserParam& user, CAlgorithmApi* algorithm) {
    if (settings.orderMan) return copy;
    // OrderForOutput returns null when the layer set is null, so a source without layers keeps its
    // unordered copy.
    ShapeListPtr ordered = OrderForOutput(settings.order, layers, copy.get(), user, algorithm);
    return ordered ? std::move(ordered) : std::move(copy);
}

// Moves the start points of the built chains as the order options ask (not while the operator
// orders by hand), nearest to the machine's zero corner.
void OptimizeStartPoints(CStrokeChainApi& strokeChain, const SSharedSettings& settings,
                         const SFactoryParam& factory, std::vector<SLayerParam>& layerCopies, SPathSet* out) {
    if (settings.orderMan || !settings.order.CHECK_START_POINT) return;
    // A nonzero MACHINE_ZERO puts the zero corner at the set's right edge (x = out->width), else
    // at x 0; y is 0 either way.
    const float x = factory.machine.MACHINE_ZERO ? static_cast<float>(out->width) : 0.0f;
    strokeChain.OptimizeStartPoints(out, static_cast<ESTART_POINT_TYPE>(settings.order.START_POINT),
                                    LayerPointers(layerCopies), x, 0.0f);
}

}  // namespace

std::vector<SLayerParam> CopyLayerParams(CPassBookApi* layers) {
    std::vector<SLayerParam> out;
    if (!layers) return out;
    const int count = layers->GetCount();
    for (int i = 0; i < count; ++i) {
        SLayerParam* layer = layers->GetAt(static_cast<unsigned>(i));
        // Null entries are skipped, so after one the copy's index no longer matches the layer's
        // index in the set.
        if (layer) out.push_back(*layer);
    }
    return out;
}

std::vector<SLayerParam*> LayerPointers(std::vector<SLayerParam>& copies) {
    std::vector<SLayerParam*> out;
    out.reserve(copies.size());
    for (SLayerParam& l : copies) out.push_back(&l);
    return out;
}

void ResetSweepMinPower(const SPluginTable& plugins, CPassBookApi* layers) {
    if (!layers || !plugins.plantConfig) return;
    const int count = layers->GetCount();
    for (int i = 0; i < count; ++i) {
        SLayerParam* layer = layers->GetAt(static_cast<unsigned>(i));
        if (!layer) continue;
        // This writes the layers of the set passed in, not copies.
        layer->sweep.laser[0].POWER_MIN = 5.0;
        layer->sweep.laser[1].POWER_MIN = 5.0;
    }
}

SFactoryParam ReadBuildFactoryParam(ICanvasServices& services, const SUserParam& user) {
    SFactoryParam factory;
    if (UsesRotary(user)) {
        int rc = ReadFactoryParamsChecked(services, &factory);
        // A failed read leaves the default record apart from the pulse and the build goes on,
        // whereas BuildSelectionOutput stops with the driver's code.
        if (rc != 0) factory.motor[1].MOTOR_PULSE_PER_MM = 1.0;
    } else if (services.Plugins().plantConfig) {
        services.Plugins().plantConfig->GetFactoryParam(&factory);
    }
    return factory;
}

SJobSource TakeJobSourceAndResetSweepMinPower(CCanvas* doc, bool selection) {
    SJobSource source;
    source.selection = selection;
    if (!doc) return source;
    ICanvasServices& services = doc->Services();
    const SPluginTable& plugins = services.Plugins();
    source.services = &services;
    CPassBookApi* layers = doc->Document().GetLayers();
    source.layers = CopyLayerParams(layers);
    // The copies are taken first, so chains are built with the minimum powers as they were, while
    // the snapshot taken next holds the reset values.
    ResetSweepMinPower(plugins, layers);
    // (Taken after the reset: the job file is written with the set as it is now.)
    if (std::optional<SDocumentSnapshot> snap =
            TakeDocumentSnapshot(doc->Document(), ESnapshotLayers::Records))
        source.document = std::move(*snap);
    source.settings = doc->Settings().shared;
    // Without AccountDesk haveUser stays false, and both builds then return 0 with out untouched.
    if (plugins.accountDesk) {
        plugins.accountDesk->GetUserParam(&source.user);
        source.haveUser = true;
    }
    source.sheet = doc->Import().Sheet();
    return source;
}

ShapeListPtr JobShapes(const SJobSource& source) {
    const CShapeList* shapes = source.document.shapes.get();
    if (!shapes) return NewShapeList();
    return source.selection ? SelectionJobShapes(shapes, source.LayerSet()) : CloneShapesFlat(shapes);
}

int BuildOutput(const SJobSource& source, SPathSet* out, BOOL keepScanOffsets, BOOL vectorOnly) {
    if (!out || !source.haveUser || !source.services) return 0;
    ICanvasServices& services = *source.services;
    const SPluginTable& plugins = services.Plugins();
    if (!plugins.strokeChain) return 0;
    SUserParam user = source.user;
    SFactoryParam factory = ReadBuildFactoryParam(services, user);
    CPassBookApi* layers = source.LayerSet();

    std::vector<SLayerParam> layerCopies = source.layers;
    // Only the copies change; the snapshot's layer set keeps its work types.
    if (vectorOnly)
        for (SLayerParam& l : layerCopies) l.WORK_TYPE = 0;
    const SSharedSettings& settings = source.settings;
    ShapeListPtr list = OrderCopy(JobShapes(source), layers, settings, user, plugins.algorithm);

    // Taken before any shape is dropped: the bounds of every candidate, including shapes with no
    // layer and shapes of switched-off layers.
    RectF all = list->GetRect(0);
    bool leftOut = false;
    std::vector<char> drop(static_cast<size_t>(list->GetCount()), 0);
    for (int i = list->GetCount() - 1; i >= 0; --i) {
        const CShape* s = list->GetShape(i);
        const SLayerParam* layer = layers ? layers->FindByColor(s->GetColor()) : nullptr;
        // A colour with no layer is dropped without setting leftOut, so only a switched-off layer
        // triggers the re-basing below.
        if (!layer) {
            drop[static_cast<size_t>(i)] = 1;
        } else if (!layer->OUTPUT) {
            drop[static_cast<size_t>(i)] = 1;
            leftOut = true;
        } else if (vectorOnly && s->GetShapeType() == SHAPE_TYPE_IMAGE) {
            drop[static_cast<size_t>(i)] = 1;
        }
    }
    DeleteShapes(list.get(), drop);
    RectF kept = list->GetRect(0);
    // user is the local copy, so the source's table stays enabled.
    if (!keepScanOffsets) user.sOffsetTable.bEnable = 0;

    // The chains are laid out against the pre-drop bounds in all.
    plugins.strokeChain->BuildChains(list.get(), all.X, all.Y, all.Width, all.Height,
                                     LayerPointers(layerCopies), &user, &factory, ReadRotateSweepSetting(),
                                     out);
    // Runs only when a switched-off layer removed something and shapes remain. Example: all at
    // (10, 20), kept at (15, 20) after a left-edge shape goes: dx 5, dy 0, the groups shift by 5,
    // out->x becomes 5 and width grows by 5.
    if (leftOut && list->GetCount() > 0) {
        // Measured from the bounds of every candidate shape, so switching a layer off moves nothing.
        double dx = static_cast<double>(kept.X) - all.X, dy = static_cast<double>(kept.Y) - all.Y;
        ScalePathGroups(1.0, dx, dy, out->groups);
        out->x = dx;
        out->y = dy;
        out->width += dx;
        out->height += dy;
    }
    // Runs after the re-basing, so a right-hand zero corner uses the widened width.
    OptimizeStartPoints(*plugins.strokeChain, settings, factory, layerCopies, out);
    return 0;
}

int BuildOutput(CCanvas* doc, SPathSet* out, BOOL keepScanOffsets, BOOL vectorOnly) {
    if (!doc || !out) return 0;
    return BuildOutput(TakeJobSourceAndResetSweepMinPower(doc), out, keepScanOffsets, vectorOnly);
}

int BuildSimulationOutput(const SJobSource& source, SPathSet* out) {
    return BuildOutput(source, out, 0, 0);
}

SOutputExtent DocumentOutputExtent(CCanvas* doc) {
    SOutputExtent out;
    if (!doc) return out;
    CPassBookApi* layers = doc->Document().GetLayers();
    CShapeView flat = ShapesFlat(doc->Document().GetShapes());  // read only: nothing is copied
    for (int i = 0; i < flat->GetCount(); ++i) {
        const CShape* s = flat->At(i);
        // Without a layer set every shape counts (the build then decides).
        SLayerParam* layer = layers ? layers->FindByColor(s->GetColor()) : nullptr;
        // With a set, a shape counts only when its layer exists and outputs; in every case it
        // needs at least two points.
        if ((layers && !(layer && layer->OUTPUT)) || s->GetPointCount() < 2) continue;
        const RectF r = s->GetRect(0);
        // The post-increment makes the first counted shape set the bounds; later ones are unioned
        // in.
        out.bounds = out.count++ == 0 ? r : RectF::Union(out.bounds, r);
    }
    return out;
}

ShapeListPtr SelectionJobShapes(CCanvas* doc) {
    if (!doc) return NewShapeList();
    return SelectionJobShapes(doc->Document().GetShapes(), doc->Document().GetLayers());
}

ShapeListPtr SelectionJobShapes(const CShapeList* shapes, CPassBookApi* layers) {
    // No selected shape gives an empty list before any walk.
    if (!shapes || shapes->GetSelectedCount(1) == 0) return NewShapeList();
    CShapeView top;  // read only: the shapes are not copied
    for (int i = 0; i < shapes->GetCount(); ++i)
        if (shapes->At(i)->IsSelect()) top.Add(shapes->At(i));
    ShapeListPtr out = CloneShapesFlat(top.get());
    if (layers) {
        std::vector<char> drop(static_cast<size_t>(out->GetCount()), 0);
        for (int i = out->GetCount() - 1; i >= 0; --i) {
            SLayerParam* layer = layers->FindByColor(out->At(i)->GetColor());
            // Unlike BuildOutput, a shape whose colour has no layer is kept; only a layer with
            // output off drops it.
            drop[static_cast<size_t>(i)] = layer && !layer->OUTPUT;
        }
        DeleteShapes(out.get(), drop);
    }
    DropDegenerateShapes(out.get());
    return out;
}

int BuildSelectionOutput(const SJobSource& source, SPathSet* out) {
    if (!out || !source.haveUser || !source.services) return 0;
    ICanvasServices& services = *source.services;
    const SPluginTable& plugins = services.Plugins();
    if (!plugins.strokeChain) return 0;
    ShapeListPtr shapes = JobShapes(source);
    // An empty selection returns 0 before the machine record is read, leaving out untouched.
    if (shapes->GetCount() == 0) return 0;
    SUserParam user = source.user;
    SFactoryParam factory;
    if (UsesRotary(user)) {
        int rc = ReadFactoryParamsChecked(services, &factory);
        // A failed controller read aborts the build with its code (DRIVER_ERR_FAILED without the
        // driver).
        if (rc != 0) return rc;
    } else if (plugins.plantConfig) {
        plugins.plantConfig->GetFactoryParam(&factory);
    }
    CPassBookApi* layers = source.LayerSet();
    std::vector<SLayerParam> layerCopies = source.layers;
    const SSharedSettings& settings = source.settings;
    ShapeListPtr list = OrderCopy(std::move(shapes), layers, settings, user, plugins.algorithm);
    // No shapes are dropped and nothing is re-based, so the bounds are those of the ordered
    // selection.
    RectF all = list->GetRect(0);
    plugins.strokeChain->BuildChains(list.get(), all.X, all.Y, all.Width, all.Height,
                                     LayerPointers(layerCopies), &user, &factory, ReadRotateSweepSetting(),
                                     out);
    OptimizeStartPoints(*plugins.strokeChain, settings, factory, layerCopies, out);
    return 0;
}

int BuildSelectionOutput(CCanvas* doc, SPathSet* out) {
    if (!doc || !out) return 0;
    // true makes JobShapes apply SelectionJobShapes to the snapshot rather than flatten every
    // shape.
    return BuildSelectionOutput(TakeJobSourceAndResetSweepMinPower(doc, true), out);
}

}  // namespace canvas
