// InkPanel stand-in: paints shapes into the QPainter of a drawing record. Outlines take their
// shape's colour (the layer colour), texts their glyph outlines, images their picture turned onto
// their corners. In the canvas view (bPlain 0) with the show-path flag, each outline also gets its
// order number and a direction mark at its start; shapes of layers whose output is off are hidden
// when the record carries the layer set. Groups are drawn member by member (numbered as if the
// list had been expanded), skipped whole when their members' box lies outside the drawn area.
//
// What it costs follows what the screen shows: outlines are turned into view paths simplified to
// the pixel grid (points closer than kMergePixels to the last one kept are merged into it, an
// outline within half a pixel becomes a dot). View paths are made per zoom band: the zooms of a
// band (kBandsPerOctave to an octave) share the view path made for the band's finest zoom, drawn
// scaled, so that a picture at any zoom depends on the outline and that zoom only. In the canvas
// view the view paths are kept between frames, keyed by the outline's form stamp
// (GraphicsPath::FormStamp, kept by a move and new for every other change of the outline), with
// the last few bands each outline was drawn at: a shape that did not change is not turned into
// pixels again at a zoom of a band it was drawn at lately (a zoom within the band, or back to it);
// a moved one is drawn from the same view paths (the same picture to within the rounding of the
// moved float points): an outline of straight lines keeps the indices of the points its view path
// keeps and is drawn from its points where they are, any other is shifted by how far its first
// point moved since its view paths were made; any other change of the outline, an edit, a turn,
// an undo to another copy, finds no entry and builds its own. Kept as indices (four bytes a point
// instead of sixteen), a view path at a new zoom costs little memory to make.
//
// Pictures are converted for drawing once, keyed by the picture's content stamp
// (vl::Image::ContentStamp, new for every change of the picture); one drawn at half its size or
// less on the device is drawn from a copy halved (pixel means) as often as it stays at least that size,
// made once, with the same transform onto its corners. Every draw (canvas view, single shapes,
// plain pictures) takes them from the same cache, so they all show the same picture.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>
#include <QVarLengthArray>
#include <atomic>
#include <cstdint>
#include <memory>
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
    int DrawShapeList(const CShapeList* list, SDrawContext* context) override;
    int DrawShape(const CShape* shape, SDrawContext* context) override;
    // The view paths (and group boxes) of the canvas view for the list's shapes in the context's
    // area at its scale, kept as a frame would keep them; the cache is locked shape by shape, so
    // that a frame painted meanwhile waits for one shape at most.
    int PrepareShapeList(const CShapeList* list, SDrawContext* context) override;
    int DrawShapeListUntil(const CShapeList* list, SDrawContext* context,
                           const std::atomic<bool>* stop) override;

    // Outline points closer than this to the last point kept (view pixels) are merged into it.
    static constexpr double kMergePixels = 0.4;
    // An outline within this many pixels either way is drawn as a dot of the same ink.
    static constexpr double kDotPixels = 0.5;
    // Zoom bands to an octave, and how many bands an outline keeps its view paths for.
    static constexpr int kBandsPerOctave = 8;
    static constexpr size_t kKeptBands = 4;

    struct SFigure {
        int first;  // in lines
        int count;
        bool closed;
    };
    // An outline in view pixels (page origin at 0, 0) at a band's own zoom, simplified to the
    // pixel grid, curves flattened: the figures' points in lines, or, for an outline of straight
    // lines that stays as it is while the band is kept (indexed), the indices of the outline's
    // points kept, which are scaled to the band's zoom as they are drawn (figures index lines or
    // kept, in order and without gaps).
    struct SBand {
        int band = 0;
        bool indexed = false;                 // kept, not lines
        uint64_t lastUse = 0;                 // the frame that last drew it
        PointF at;                            // mm: the outline's first point when it was made
        std::vector<QPointF> lines;           // of its exact size
        std::unique_ptr<uint32_t[]> kept;     // as many as the figures count
        QVarLengthArray<SFigure, 1> figures;  // most outlines have one
    };
    // What is kept of an outline: its box and its view paths at the bands it was drawn at.
    struct SViewPath {
        RectF box;              // mm: every point of the outline, control points included
        PointF boxAt;           // mm: the outline's first point when box was taken
        bool boxKnown = false;  // box is set
        // The length (mm) of a closed outline's figures, for the ink of its dot; -1 not known
        // yet, -2 an outline with an open figure (a dot of a whole pixel's ink).
        double dotLength = -1.0;
        std::vector<SBand> bands;  // the most recently drawn last; at most kKeptBands
        uint64_t lastUse = 0;      // the frame that last drew or tested it
    };
    // The band of a zoom (mm per pixel), and the band's own zoom (its finest).
    static int BandOf(double scale);
    static double BandScale(int band);
    // Fills out with the outline of path at the band's zoom (box: the path's point box, mm);
    // indexed: path stays as it is while out is drawn (not an outline made for this band only),
    // so that straight lines may keep the indices of its points.
    static void BuildBand(const GraphicsPath& path, int band, const RectF& box, bool indexed, SBand& out);

private:
    struct SFrame;
    struct SOutline;
    // false when frame.stop was set before every shape was drawn.
    bool DrawAll(const CShapeList* list, const CShape* single, SFrame& frame);
    void Draw(const CShape* shape, SFrame& frame);
    void DrawGroup(const CShapeGroup* group, SFrame& frame);
    void Prepare(const CShape* shape, SFrame& frame);
    // The entry of an outline: from the cache in the canvas view, else frame's scratch entry.
    SViewPath& Entry(uint64_t stamp, SFrame& frame);
    // The entry's box where the outline lies now (taken when the entry has none).
    static RectF Box(SOutline& outline, SViewPath& view);
    // The entry's view path for the frame's zoom band, made when the entry has none.
    const SBand& Band(SOutline& outline, SViewPath& view, SFrame& frame);
    bool GroupBox(const CShapeGroup* group, SFrame& frame, RectF& box);
    void Sweep();
    void DrawImage(const CShapeImage* shape, SFrame& frame);
    // The picture converted for drawing, halved level times (under the lock).
    QImage Picture(const vl::Image& image, int level);
    // That picture (from Picture) drawn smoothly through place into a size pixels large copy,
    // kept for the next draw through the same place (under the lock).
    QImage Fitted(const vl::Image& image, const QImage& picture, const QTransform& place, const QSize& size);
    void SweepPictures();

    // Pictures converted for drawing: the picture as it is and its halved copies, each made when
    // first drawn at that size; dropped when not drawn for two canvas frames, and the least
    // recently drawn first past kPictureBytes.
    struct SPicture {
        std::vector<QImage> levels;  // [k]: halved k times (0: full size); null until drawn so
        // The last reduced draw's pixels on screen (see DrawImage) and the place it was drawn
        // through.
        QImage fitted;
        QTransform fittedPlace;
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
