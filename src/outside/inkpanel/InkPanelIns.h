// InkPanel stand-in: paints shapes into the QPainter of a drawing record. Outlines take their
// shape's colour (the layer colour), texts their glyph outlines, images their picture turned onto
// their corners. In the canvas view (bPlain 0) with the show-path flag, each outline also gets its
// order number and a direction mark at its start; shapes of layers whose output is off are hidden
// when the record carries the layer set. Groups are drawn member by member (numbered as if the
// list had been expanded), skipped whole when their members' box lies outside the drawn area.
//
// What it costs follows what the screen shows: outlines are turned into view paths simplified to
// the pixel grid (points closer than kMergePixels to the last one kept are merged into it, an
// outline within a pixel becomes a dot), made from the shape's exact outline for each zoom. In the
// canvas view the view paths are kept between frames, keyed by the outline's content stamp
// (GraphicsPath::ContentStamp, new for every change of the outline) and the zoom, so a shape
// that did not change is not turned into pixels again; any change of the outline, a move, an edit,
// a turn, an undo to another copy, finds no entry and builds its own.
//
// Pictures are converted for drawing once, keyed by the picture's content stamp
// (vl::Image::ContentStamp, new for every change of the picture); one drawn at half its size or
// less on the device is drawn from a copy halved (pixel means) as often as it stays at least that size,
// made once, with the same transform onto its corners. Every draw (canvas view, single shapes,
// plain pictures) takes them from the same cache, so they all show the same picture.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "interfaces/InkPanelApi.h"
#include "interfaces/WinTypes.h"
#include "platform/geometry/GeomTypes.h"

class GraphicsPath;
class CShapeGroup;
class CShapeImage;
namespace vl {
class Image;
}

class CInkPanelIns : public CInkPanelApi {
public:
    int DrawShapeList(CShapeList* list, SDrawContext* context) override;
    int DrawShape(CShape* shape, SDrawContext* context) override;
    // The view paths (and group boxes) of the canvas view for the list's shapes in the context's
    // area at its scale, kept as a frame would keep them; the cache is locked shape by shape, so
    // that a frame painted meanwhile waits for one shape at most.
    int PrepareShapeList(CShapeList* list, SDrawContext* context) override;

    // Outline points closer than this to the last point kept (view pixels) are merged into it.
    static constexpr double kMergePixels = 0.4;
    // An outline within this many pixels either way is drawn as a dot of the same ink.
    static constexpr double kDotPixels = 0.5;

    struct SFigure {
        int first;  // in lines
        int count;
        bool closed;
    };
    // An outline in view pixels (page origin at 0, 0) for one zoom.
    struct SViewPath {
        RectF box;              // mm: every point of the outline, control points included
        bool boxKnown = false;  // box is set
        double scale = 0.0;     // mm per pixel path was made for (0: none yet)
        // Simplified to the pixel grid, curves flattened: the figures' points in lines (figures
        // index them).
        QPolygonF lines;
        std::vector<SFigure> figures;
        bool dot = false;      // the outline lies within a pixel: drawn as a dot at dotAt
        QPointF dotAt;         // view pixels, page origin at 0, 0
        double dotInk = 0.0;   // the dot's ink (0..1): the outline's length in pixels
        uint64_t lastUse = 0;  // the frame that last drew or tested it
    };
    // Fills view with the outline of path at scale (mm per pixel), simplified as above.
    static void BuildViewPath(const GraphicsPath& path, double scale, SViewPath& view);

private:
    struct SFrame;
    void DrawAll(CShapeList* list, CShape* single, SFrame& frame);
    void Draw(CShape* shape, SFrame& frame);
    void DrawGroup(CShapeGroup* group, SFrame& frame);
    void Prepare(CShape* shape, SFrame& frame);
    // The entry of an outline: from the cache in the canvas view, else frame's scratch entry.
    SViewPath& Entry(const GraphicsPath& path, SFrame& frame);
    bool GroupBox(CShapeGroup* group, SFrame& frame, RectF& box);
    void Sweep();
    void DrawImage(CShapeImage* shape, SFrame& frame);
    // The picture converted for drawing, halved level times (under the lock).
    QImage Picture(const vl::Image& image, int level);
    void SweepPictures();

    // Pictures converted for drawing: the picture as it is and its halved copies, each made when
    // first drawn at that size; dropped when not drawn for two canvas frames, and the least
    // recently drawn first past kPictureBytes.
    struct SPicture {
        std::vector<QImage> levels;  // [k]: halved k times (0: full size); null until drawn so
        uint64_t lastUse = 0;
        size_t bytes = 0;
    };
    static constexpr size_t kPictureBytes = size_t(512) << 20;

    std::mutex mutex_;  // the cache below (painted on one thread, prepared on another)
    std::unordered_map<uint64_t, SViewPath> cache_;    // by content stamp
    std::unordered_map<uint64_t, SViewPath> groups_;   // group boxes, by their members' stamps
    uint64_t frame_ = 0;                               // canvas-view lists drawn so far
    size_t sweepAt_ = 4096;                            // the size that makes the next sweep
    std::unordered_map<uint64_t, SPicture> pictures_;  // by the picture's content stamp
    size_t pictureBytes_ = 0;                          // held by pictures_
};
