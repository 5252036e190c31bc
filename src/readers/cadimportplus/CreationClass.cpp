#include "CreationClass.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "readers/common/DxfNumber.h"

namespace cadplus {

namespace {

// Room reserved for the items a count announces (bounded: a POLYLINE's count is not checked).
size_t Room(long long count) {
    // A count of -3 reserves nothing, and a count of 1000000 reserves 4096; the vectors still grow
    // if more items come.
    return static_cast<size_t>(std::clamp<long long>(count, 0, 1 << 12));
}

// A real value that is a number but not a finite one. Only values with a letter (nan, inf, an
// exponent) or of great length can be one: the others are not parsed a second time.
bool NotFinite(const std::string& value) {
    // "12.5" returns false at once, while "1e999" and "nan" are parsed; a value over 300
    // characters is parsed whatever it holds.
    if (value.size() <= 300 && value.find_first_of("nNiIeE") == std::string::npos) return false;
    return readers::ReadDxfReal(value).kind == readers::DxfReal::NotFinite;
}

// The kinds of entity records this reader draws.
bool DrawnKind(std::string_view type) {
    // Only these types are counted as met in ENTITIES, so records of any other type never count
    // toward LostEveryEntity.
    for (std::string_view k :
         {"LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE", "INSERT"})
        if (type == k) return true;
    return false;
}

}  // namespace

void CCadImportPlus_CreationClass::setVariableInt(const std::string& key, int value, int) {
    // insUnits stays -1 when the header has no $INSUNITS.
    if (key == "$INSUNITS") insUnits = value;
}

void CCadImportPlus_CreationClass::setVariableVector(const std::string& key, double v1, double v2, double,
                                                     int) {
    if (key != "$UCSORG") return;
    // Only x and y of $UCSORG are kept; z is dropped.
    ucsX = v1;
    ucsY = v2;
}

void CCadImportPlus_CreationClass::processCodeValuePair(unsigned int code, const std::string& value) {
    // Checked for every group, so a single non-finite coordinate marks the whole record.
    if (readers::IsRealGroupCode(static_cast<int>(code)) && NotFinite(value)) record_.notFinite = true;
    switch (code) {
        case 0:
            // Group 0 closes the previous record: its groups become finished_, which the library's
            // callback for that record then reads.
            finished_ = record_;
            record_ = SRecordGroups{value};
            if (inEntities_ && DrawnKind(value)) ++entitiesMet_;
            break;
        case 2:
            // A section begins: whatever block was left open before it ends here (entities of the
            // ENTITIES section never belong to a block).
            if (record_.type == "SECTION") {
                nesting_.assign(1, 0);
                block_ = nullptr;
                inEntities_ = value == "ENTITIES";
            }
            break;
        case 70:
            // atoi gives 0 for text that is not a number.
            record_.flags = std::atoi(value.c_str());
            break;
        case 62:
            record_.has62 = true;
            record_.colour62 = std::atoi(value.c_str());
            break;
        case 6:
            record_.has6 = true;
            break;
        case 370:
            record_.has370 = true;
            break;
        case 420:
            record_.has420 = true;
            break;
        default:
            break;
    }
}

void CCadImportPlus_CreationClass::UseLayer(const std::string& name) {
    // Reuses the first layer with exactly this name; otherwise a layer with default settings is
    // created. Either way it becomes the current layer.
    for (const auto& l : layers)
        if (l->name == name) {
            layer_ = l.get();
            return;
        }
    auto l = std::make_unique<CDX_Layer>();
    l->name = name;
    layer_ = l.get();
    layers.push_back(std::move(l));
}

SEntityLists* CCadImportPlus_CreationClass::Container() {
    // When the top of nesting_ says a block is open but no block is current, the entity has no
    // container and is dropped; the same happens without a current layer.
    if (!nesting_.empty() && nesting_.back() == 1) return block_ ? &block_->entities : nullptr;
    return layer_ ? &layer_->entities : nullptr;
}

template <class T>
T* CCadImportPlus_CreationClass::Place(std::unique_ptr<T> e,
                                       std::vector<std::unique_ptr<T>> SEntityLists::*list) {
    // An entity with a value that is not a finite number has no place to be drawn.
    if (finished_.notFinite) return nullptr;
    e->SetAttributes(attributes);
    SEntityLists* c = Container();
    if (!c) return nullptr;
    // Only entities placed in layer context count as taken, so entities that went into a block
    // left open do not count.
    if (InLayerContext()) ++entitiesTaken_;
    // The list takes ownership of the same object, so the pointer stays valid for the vertex and
    // control-point callbacks.
    T* raw = e.get();
    (c->*list).push_back(std::move(e));
    return raw;
}

void CCadImportPlus_CreationClass::addLayer(const DL_LayerData& data) {
    auto l = std::make_unique<CDX_Layer>();
    l->name = data.name;
    l->flags = data.flags;
    // The raw record: absent colour, line type and weight are 0, "" and 0. A negative colour
    // number is the colour of a layer that is off.
    const bool own = finished_.type == "LAYER";
    l->off = data.off || (own && finished_.has62 && finished_.colour62 < 0);
    l->color = own && finished_.has62 ? std::abs(attributes.getColor()) : 0;
    l->lineType = own && finished_.has6 ? attributes.getLinetype() : std::string();
    l->width = own && finished_.has370 ? attributes.getWidth() : 0;
    l->color24 = own && finished_.has420 ? attributes.getColor24() : -1;
    layer_ = l.get();
    layers.push_back(std::move(l));
    // A LAYER record ends any block context.
    nesting_.assign(1, 0);
}

void CCadImportPlus_CreationClass::addBlock(const DL_BlockData& data) {
    // Looks up or creates the layer that the block's attributes name, so that layer exists.
    UseLayer(attributes.getLayer());
    auto b = std::make_unique<CDX_Block>();
    b->SetAttributes(attributes);
    b->name = data.name;
    b->flags = data.flags;
    // A base point that is not finite counts as the origin.
    const bool finite = !finished_.notFinite;
    // The finiteness check covers the whole BLOCK record, not only its base point groups.
    b->bx = finite ? data.bpx : 0;
    b->by = finite ? data.bpy : 0;
    b->bz = finite ? data.bpz : 0;
    block_ = b.get();
    blocks.push_back(std::move(b));
    nesting_.push_back(1);
}

void CCadImportPlus_CreationClass::endBlock() {
    block_ = nullptr;
    // Only a block level is popped, so an ENDBLK after a SECTION reset leaves the single layer
    // context in place.
    if (!nesting_.empty() && nesting_.back() == 1) nesting_.pop_back();
}

void CCadImportPlus_CreationClass::addPoint(const DL_PointData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Point>();
    e->x = d.x, e->y = d.y, e->z = d.z;
    Place(std::move(e), &SEntityLists::points);
}

void CCadImportPlus_CreationClass::addLine(const DL_LineData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Line>();
    e->x1 = d.x1, e->y1 = d.y1, e->z1 = d.z1, e->x2 = d.x2, e->y2 = d.y2, e->z2 = d.z2;
    Place(std::move(e), &SEntityLists::lines);
}

void CCadImportPlus_CreationClass::addArc(const DL_ArcData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Arc>();
    e->cx = d.cx, e->cy = d.cy, e->cz = d.cz, e->radius = d.radius, e->startAngle = d.angle1,
    e->endAngle = d.angle2;
    Place(std::move(e), &SEntityLists::arcs);
}

void CCadImportPlus_CreationClass::addCircle(const DL_CircleData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Circle>();
    e->cx = d.cx, e->cy = d.cy, e->cz = d.cz, e->radius = d.radius;
    Place(std::move(e), &SEntityLists::circles);
}

void CCadImportPlus_CreationClass::addEllipse(const DL_EllipseData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Ellipse>();
    e->cx = d.cx, e->cy = d.cy, e->cz = d.cz, e->mx = d.mx, e->my = d.my, e->mz = d.mz;
    e->ratio = d.ratio, e->angle1 = d.angle1, e->angle2 = d.angle2;
    // Only the z of the extrusion direction is kept; without an extrusion, extrusionZ keeps its
    // default.
    if (const DL_Extrusion* x = getExtrusion()) e->extrusionZ = x->getDirection()[2];
    Place(std::move(e), &SEntityLists::ellipses);
}

void CCadImportPlus_CreationClass::addPolyline(const DL_PolylineData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Polyline>();
    e->number = d.number, e->m = d.m, e->n = d.n, e->elevation = d.elevation, e->flags = d.flags;
    // The count is the vertices' own (see PrepareForLibrary): room for them at once.
    e->vertices.reserve(Room(d.number));
    // Place returns null for a refused or homeless polyline; polyline_ is then null, and addVertex
    // drops that polyline's vertices.
    polyline_ = Place(std::move(e), &SEntityLists::polylines);
}

void CCadImportPlus_CreationClass::addVertex(const DL_VertexData& d) {
    if (!polyline_) return;
    // A vertex that is not finite refuses its whole polyline.
    if (finished_.type == "VERTEX" && finished_.notFinite) polyline_->refused = true;
    const int flags = finished_.type == "VERTEX" ? finished_.flags : 0;
    // Flags 128 are skipped, while 192 (128 | 64) is kept as a point.
    if ((flags & 128) && !(flags & 64)) return;  // a polyface face record, not a point
    polyline_->vertices.push_back(SPlusVertex{d.x, d.y, d.z, d.bulge, flags});
}

void CCadImportPlus_CreationClass::addSpline(const DL_SplineData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_SPLine>();
    e->degree = d.degree, e->nKnots = d.nKnots, e->nControl = d.nControl, e->nFit = d.nFit,
    e->flags = d.flags;
    // The announced counts only size the reservations; the lists fill from the callbacks below.
    e->controlPoints.reserve(Room(d.nControl));
    e->fitPoints.reserve(Room(d.nFit));
    e->knots.reserve(Room(d.nKnots));
    // The library's record leaves the tangents unset unless the file gives them: not read.
    spline_ = Place(std::move(e), &SEntityLists::splines);
}

void CCadImportPlus_CreationClass::addControlPoint(const DL_ControlPointData& d) {
    // With no spline placed, its control points, fit points and knots are dropped.
    if (spline_) spline_->controlPoints.push_back({d.x, d.y, d.z, d.w});
}

void CCadImportPlus_CreationClass::addFitPoint(const DL_FitPointData& d) {
    if (spline_) spline_->fitPoints.push_back({d.x, d.y, d.z});
}

void CCadImportPlus_CreationClass::addKnot(const DL_KnotData& d) {
    if (spline_) spline_->knots.push_back(d.k);
}

void CCadImportPlus_CreationClass::addInsert(const DL_InsertData& d) {
    UseLayer(attributes.getLayer());
    auto e = std::make_unique<CDX_Insert>();
    e->blockName = d.name;
    e->ipx = d.ipx, e->ipy = d.ipy, e->ipz = d.ipz, e->sx = d.sx, e->sy = d.sy, e->sz = d.sz;
    e->angle = d.angle, e->cols = d.cols, e->rows = d.rows, e->colSp = d.colSp, e->rowSp = d.rowSp;
    Place(std::move(e), &SEntityLists::inserts);
}

void CCadImportPlus_CreationClass::Append(CCadImportPlus_CreationClass& other) {
    // The source is cleared, so other keeps no moved-from elements.
    auto move = [](auto& to, auto& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
        from.clear();
    };
    // A layer whose name already exists here gives its entities to that layer and stays, emptied,
    // in other; a layer with a new name moves over whole and leaves a null behind.
    for (auto& l : other.layers) {
        CDX_Layer* own = nullptr;
        for (const auto& mine : layers)
            if (mine->name == l->name) {
                own = mine.get();
                break;
            }
        if (!own) {
            layers.push_back(std::move(l));
            continue;
        }
        SEntityLists& to = own->entities;
        SEntityLists& from = l->entities;
        move(to.inserts, from.inserts);
        move(to.points, from.points);
        move(to.ellipses, from.ellipses);
        move(to.circles, from.circles);
        move(to.arcs, from.arcs);
        move(to.lines, from.lines);
        move(to.polylines, from.polylines);
        move(to.splines, from.splines);
    }
    // Clears the emptied layers and the nulls left behind.
    other.layers.clear();
    move(blocks, other.blocks);
    // Both counters are summed, so LostEveryEntity covers both readers' records.
    entitiesMet_ += other.entitiesMet_;
    entitiesTaken_ += other.entitiesTaken_;
}

}  // namespace cadplus
