// The shape library: the document model every tool, command, plug-in and reader works on.
//
// A drawing is a CShapeList of CShape objects. Every shape keeps its outline in a GraphicsPath in
// page millimetres (y grows downwards), a COLORREF that selects its layer, selected and locked
// flags and its lead lines (SGuideLine). Kinds (ESHAPE_TYPE): image (CShapeImage), vector
// (CShapeVector), text (CShapeText), group (CShapeGroup).
//
// All shape code lives in this library (libShape): the virtual functions are defined here only,
// so a shape made by a plug-in that is later unloaded keeps a working vtable. Shapes are made with
// CShape::NewShape, Clone or (vector shapes) their constructor, and freed with CShape::Release or
// by a list that owns them. Callers hold what they own in the handles at the end of this file:
// ShapePtr for a shape no list owns, ShapeListPtr for a list and its shapes.
//
// Sharing: CShapeList::Clone does not copy the shapes; the clone holds the same shapes as the
// original, each shape counting the lists (or other owners) that hold it. Reading never copies:
// GetShape, At, GetFirstSelectedShape and every const query hand out const shapes (a group's
// members and a picture included). A change goes through one named accessor, EditShape (and the
// list operations that change shapes, which use it): it copies a shared shape first and puts the
// copy in the list's place, so a change reaches only the list it was made through, as with a deep
// copy. The pointer EditShape returns is that list's own until the list is cloned or the shape is
// changed through another list; keep a shape between events by its id (GetId, IndexOf), never by
// a pointer. A CShapeView hands shapes of other lists to readers without holding them. The count is
// atomic, so a clone may be read and freed on another thread while the original is edited.
//
// Ways into a list, three: Add (the list takes over a shape no list owns), AddShared (one more
// holder of a shape another list holds) and Splice (shapes move from a list, this one included,
// with that list's holds). None of them copies a shape.
//
// Identity: every shape has an id no other shape of the running program has. The copy a list
// makes of a shared shape to change it keeps the id (a group's members keep theirs), so the same
// shape seen in the document, an undo step and a backup has one id; Clone, Read and NewShape make
// new shapes with new ids. Ids are not saved.
//
// Angles: degrees; a positive rotation turns clockwise on screen (the page's y grows downwards).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Export.h"
#include "interfaces/SharedEnums.h"
#include "interfaces/WinTypes.h"
#include "platform/ByteIO.h"
#include "platform/geometry/GraphicsPath.h"
#include "platform/image/Image.h"

class CShape;
class CShapeList;

// The owning handles of a shape no list owns (ShapePtr: freed with CShape::Release) and of a list
// with its shapes (ShapeListPtr: the shapes freed with the container); see the end of this file.
struct ShapeDeleter {
    void operator()(CShape* shape) const;
};
struct ShapeListDeleter {
    void operator()(CShapeList* list) const;
};
using ShapePtr = std::unique_ptr<CShape, ShapeDeleter>;
using ShapeListPtr = std::unique_ptr<CShapeList, ShapeListDeleter>;

// A shape's identity (see the note at the top); 0 is no shape.
using ShapeId = uint64_t;
inline constexpr ShapeId kNoShapeId = 0;

// Lead lines of a shape: a lead-in line before the cut starts at the path's first point and a
// lead-out line after it ends at the path's last point, on the inner (0) or outer (1) side of the
// contour. Lengths in mm.
struct SGuideLine {
    int nSide = 1;             // 0 inner side, 1 outer side
    int bLeadIn = 0;           // lead-in on
    double dLeadInLen = 5.0;   // mm
    int bLeadOut = 0;          // lead-out on
    double dLeadOutLen = 5.0;  // mm
};

// The text record of a text shape. Text is UTF-8; lines are separated by "\r\n" (or "\n").
struct SText {
    char* pText = nullptr;     // owned by whoever made the record (see CShapeText)
    int32_t nReserved = 0;     // kept as it is
    char szFaceName[64] = {};  // font family, UTF-8, zero-terminated
    int bBold = 0;
    int bItalic = 0;
    int bUnderline = 0;
    double dHeight = 0.0;  // character height in mm (the font's em size)
    int bVertical = 0;     // characters stacked top to bottom, columns right to left
};

class VL_EXPORT CShape {
public:
    // A new empty shape of the kind with the default colour (black); null for an unknown kind.
    // The caller owns it until a list takes it.
    static CShape* NewShape(ESHAPE_TYPE type);
    static CShape* NewShape(int type);
    // Frees a shape no list owns, or drops one hold of a shared one (null is ignored).
    static void Release(CShape* shape);
    // Whether more than one list (or owner) holds the shape.
    bool IsShared() const { return owners_.load(std::memory_order_acquire) > 1; }
    // The shape's identity: kept by the copies lists make to change it, new for Clone and Read.
    ShapeId GetId() const { return id_; }
    // How many shapes have been copied in this process (Clone, and the copies lists make of
    // shared shapes to change them): a diagnostic for the tests of reads that must not copy.
    static uint64_t CopiesMade();

    // Virtual operations, in this order.
    virtual ~CShape();
    // Stream form of one shape: kind, version, length and every attribute, little-endian.
    virtual BOOL Save(vl::ByteWriter& out) const;
    // Reads what Save wrote for a shape of this kind (FALSE, with the shape unchanged in meaning
    // but possibly partly read, on a short, damaged or foreign record). See also ReadShape.
    virtual BOOL Read(vl::ByteReader& in);
    virtual ESHAPE_TYPE GetShapeType() const;
    // pixel: a point in view pixels without the page origin (page mm / zoom); zoom: mm per pixel.
    // TRUE when the point lies within 4 pixels of the outline (vector shapes, groups' members),
    // or inside the box (images, texts).
    virtual BOOL Hit(Point pixel, double zoom) const;
    // A deep, independent copy: kind, path, colour, flags, lead lines and kind-specific data, as a
    // new shape with an id of its own, in the caller's handle.
    ShapePtr Clone() const { return ShapePtr(MakeClone()); }
    // Takes every attribute of another shape of the same kind (FALSE and no change otherwise).
    virtual BOOL Copy(const CShape* from);
    // TRUE when the page point (mm) lies inside the shape's area: inside the closed outline
    // (alternate rule) for vector shapes and groups' members, inside the box for images and texts.
    virtual BOOL Contains(const PointF& point) const;
    virtual void Offset(double dx, double dy);
    // Moves and scales the shape so that its bounds (GetRect(0)) become rect; x and y are scaled
    // independently. A zero-width or zero-height shape keeps its size in that direction.
    virtual void Resize(const RectF& rect);
    // A quarter turn counterclockwise on screen about centre.
    virtual void RotateLeft(const PointF& centre);
    // A quarter turn clockwise on screen about centre.
    virtual void RotateRight(const PointF& centre);
    // Turns by degrees about centre; positive is clockwise on screen.
    virtual void Rotate(double degrees, const PointF& centre);
    // Mirrors about the vertical line at x (every point's x becomes 2x - x). A mirror reverses the
    // turning sense: a path that ran clockwise on screen runs counterclockwise afterwards.
    virtual void MirrorX(float x);
    // Mirrors about the horizontal line at y (y becomes 2y - y); the turning sense reverses too.
    virtual void MirrorY(float y);
    // Bounds in mm (x, y, width, height): flag 0 the outline; nonzero the outline and the lead lines.
    virtual RectF GetRect(int flag = 0) const;
    // GetRect(0) in view pixels without the page origin (divided by zoom, mm per pixel).
    virtual RectF GetRectUI(double zoom) const;
    virtual void SetColor(COLORREF colour);
    // Nonzero when every figure of the outline is closed (close flag, or ends within 1e-6 mm).
    virtual BOOL IsClose() const;
    // Closes every open figure whose two ends lie within tolerance (mm) of each other; a negative
    // tolerance (-1.0) closes every figure. Returns IsClose() afterwards.
    virtual BOOL Close(double tolerance);
    virtual void SetGuideLine(const SGuideLine& guide);
    // Replaces the outline by a copy of path (null empties it).
    virtual void SetPath(const GraphicsPath* path);
    virtual void Select(BOOL select);

    // The shape's own path in mm, edited in place by callers. An outline left for later (texts)
    // is built here first.
    GraphicsPath* GetPath() {
        EnsurePath();
        return &path_;
    }
    const GraphicsPath* GetPath() const {
        EnsurePath();
        return &path_;
    }
    // A new path in view pixels without the page origin (every point divided by zoom); the
    // caller deletes it.
    GraphicsPath* GetPathUI(double zoom) const;
    // The number of points of the outline (GetPath()->GetPointCount()); a text's outline left for
    // later is not built for it.
    int GetPointCount() const;
    // The outline for reading, without building an outline left for later: the shape's own path,
    // or, while a text's outline waits, the same outline made into scratch and not kept (valid
    // until scratch changes). Any thread, as GetPath.
    const GraphicsPath& ReadOutline(GraphicsPath& scratch) const;
    // Whether the outline waits to be built (ReadOutline then makes it into its scratch).
    bool IsOutlinePending() const { return pathPending_.load(std::memory_order_acquire); }
    // A number naming the outline up to a move, as GraphicsPath::FormStamp does for a built one;
    // while the outline waits, every change of the text or its placement gives a new number.
    uint64_t OutlineStamp() const { return path_.FormStamp(); }
    // The outline's ContentStamp as it stands, without building an outline that waits: while it
    // waits every change of the text or its placement gives a new number, and so does its build.
    // Any thread, as GetPath.
    uint64_t ContentStampAsIs() const;

    BOOL IsSelect() const { return selected_ ? TRUE : FALSE; }
    BOOL IsLock() const { return locked_ ? TRUE : FALSE; }
    void Lock(BOOL lock);
    COLORREF GetColor() const { return colour_; }
    SGuideLine GetGuideLine() const { return guide_ ? *guide_ : SGuideLine(); }

    // Reverses the direction of the outline. A closed figure keeps its start point; an open one
    // then starts at its former end. Groups reverse their members.
    void ReverseDir();
    // The first and the last point of the outline (both (0, 0) for an empty path).
    void GetInAndOutPoint(PointF& in, PointF& out) const;
    // Restarts a closed single figure at fraction t (0..1) of the segment that starts at point
    // index (a Bezier segment is split there, so the outline is unchanged). FALSE and no change for
    // an open path, more than one figure, an index that does not start a segment or t outside 0..1.
    BOOL SetInPoint(int index, double t);

    // Nonzero when the point data forms closed figures: every figure's last point carries the
    // close flag, or its ends lie within 1e-6 of each other (figures of at least 3 points).
    static BOOL IsClose(const PathData& data);

    // The temporary flattened copy of the outline (all figures, mm), for algorithms that walk
    // points. InitPathTmp builds it (again), GetPathDataTmp returns it (null before InitPathTmp or
    // after ExitPathTmp), ExitPathTmp frees it. Clone does not copy it.
    void InitPathTmp(float flatness = 0.01f);
    PathData* GetPathDataTmp();
    void ExitPathTmp();
    // A spare pointer for algorithms (never owned, never saved or cloned).
    void SetShapeTmp(const CShape* shape) { shapeTmp_ = shape; }
    const CShape* GetShapeTmp() const { return shapeTmp_; }

    // Reads one shape of any kind as Save wrote it; null when the record is short or damaged.
    static CShape* ReadShape(vl::ByteReader& in);

protected:
    CShape();
    CShape(const CShape& other);
    CShape& operator=(const CShape&) = delete;
    // The copy Clone hands out (each kind makes its own).
    virtual CShape* MakeClone() const;
    // Kind-specific parts of Save/Read (the base writes the common part).
    virtual void SaveBody(vl::ByteWriter& out) const;
    virtual BOOL ReadBody(vl::ByteReader& in, uint32_t version);
    // Applies an affine map (page mm) to everything the shape holds; with reverses set the
    // outline's direction is reversed afterwards (a closed figure keeps its start).
    virtual void ApplyMatrix(const Matrix& m, bool reverses);
    void CopyBase(const CShape& from);
    // Texts build their outline when it is first needed: path_ is empty while pathPending_ is
    // set, and every reader of path_ calls EnsurePath first (any thread: the build is locked).
    void EnsurePath() const {
        if (pathPending_.load(std::memory_order_acquire)) BuildPendingPath();
    }
    void BuildPendingPath() const;
    // path_ and its pending state from other (used by copies).
    void CopyPath(const CShape& other);
    // Gives this copy of original the ids of original (and of its members).
    virtual void TakeIdentity(const CShape& original);

public:
    // The copy a list makes of this shape to change it: the same shape (the id kept, a group's
    // members' too), to take this one's place in a list once changed, as EditShape does. A copy
    // that is to stand beside this shape is a Clone.
    ShapePtr CopyForChange() const;

protected:
    // Takes the lead lines (kept only when they differ from SGuideLine's defaults).
    void StoreGuide(const SGuideLine& guide);

    // Every shape of a drawing holds these, so they are packed: the lead lines are held only
    // when they differ from the defaults (null: the defaults, as most shapes have them), and
    // the small fields come last, where a derived kind's first fields follow without a gap.
    GraphicsPath path_;
    std::unique_ptr<SGuideLine> guide_;
    PathData* pathTmp_ = nullptr;
    const CShape* shapeTmp_ = nullptr;
    ShapeId id_;
    COLORREF colour_ = 0;
    // The lists (or other owners) that hold this shape; a copy starts with one.
    mutable std::atomic<int> owners_{1};
    std::atomic<bool> pathPending_{false};
    bool selected_ = false;
    bool locked_ = false;

    friend class CShapeList;
    friend class CShapeGroup;
};

// Vector kinds set with SetVectorType.
enum EVECTOR_TYPE : int {
    VECTOR_TYPE_RECT = 0,
    VECTOR_TYPE_ELLIPSE = 1,
    VECTOR_TYPE_NONE = -1,  // a free path (the default)
};

class VL_EXPORT CShapeVector : public CShape {
public:
    CShapeVector();
    ~CShapeVector() override;

    ESHAPE_TYPE GetShapeType() const override;
    BOOL Copy(const CShape* from) override;

    // The outline becomes the rectangle (closed, 4 points from the top-left, clockwise on screen;
    // with a corner radius, rounded corners of that radius).
    void SetShapeRect(const RectF& rect);
    // The outline becomes the ellipse inscribed in rect (13 points, see GraphicsPath::AddEllipse).
    void SetShapeEllipse(const RectF& rect);
    // Rounds the corners of the rectangle last set with SetShapeRect by radius mm (clamped to half
    // the shorter side); 0 gives sharp corners. The outline is rebuilt from that rectangle.
    void SetCornerRadio(double radius);
    double GetCornerRadio() const { return cornerRadius_; }
    void SetVectorType(int type);
    int GetVectorType() const { return vectorType_; }
    // The lead lines in mm: lead-in start, lead-in end (the path's first point), lead-out start
    // (the path's last point), lead-out end. Each line leaves the contour at right angles on the
    // side the record names. Nonzero when the shape has lead lines (either one on with a length
    // above 0) and a path of at least two distinct points; the points are set in either case.
    BOOL GetGuideLinePoints(PointF points[4]) const;

protected:
    CShapeVector(const CShapeVector& other);
    CShape* MakeClone() const override;
    void SaveBody(vl::ByteWriter& out) const override;
    BOOL ReadBody(vl::ByteReader& in, uint32_t version) override;
    void ApplyMatrix(const Matrix& m, bool reverses) override;

private:
    int vectorType_ = VECTOR_TYPE_NONE;
    RectF shapeRect_;  // the rectangle of SetShapeRect (for SetCornerRadio)
    double cornerRadius_ = 0.0;
};

class VL_EXPORT CShapeText : public CShape {
public:
    CShapeText();
    ~CShapeText() override;

    ESHAPE_TYPE GetShapeType() const override;
    BOOL Copy(const CShape* from) override;
    BOOL Hit(Point pixel, double zoom) const override;
    BOOL Contains(const PointF& point) const override;
    BOOL IsClose() const override;
    BOOL Close(double tolerance) override;
    // While the outline waits, its bounds are worked out from the glyphs without keeping it.
    RectF GetRect(int flag = 0) const override;

    // A copy of the record whose pText is a new buffer the caller frees with FreeText.
    SText GetText() const;
    static void FreeText(SText& text);
    // The shape's own record (its pText stays owned by the shape).
    const SText* GetTextP() const { return &text_; }
    // Copies the record and rebuilds the outline from the font (Qt's font engine; a
    // QGuiApplication must exist, otherwise the outline stays empty). The outline keeps the
    // shape's present placement: a new text starts with its top-left at (0, 0), later texts keep
    // the moves, turns and mirrors made since.
    void SetText(const SText& text);
    // SetText for a new text placed by its outline's box: before the placement, the bottom edge's
    // left end (align 0), middle (1) or right end (2) of the box lies at (0, 0). Moves and turns
    // made afterwards apply as usual; nothing of the outline is built until it is needed.
    void SetTextAt(const SText& text, int align);
    // SetTextAt for a text that stands on its base line: before the placement, the first line's
    // base line passes through (0, 0), at the left end (align 0), middle (1) or right end (2) of
    // the outline's box, whatever ink the letters have below it. A line that starts with white
    // space counts it as ink: its ink starts the spaces' advance right of where it would stand
    // without them.
    void SetTextOnBaseLine(const SText& text, int align);

    // The points of the outline that a text of rec's face, bold, italic and underline makes of
    // text (UTF-8, its lines split at line feeds), whatever the record's own text, height and
    // placement: the glyphs' outlines are scaled, never flattened. Each character counts its
    // glyphs laid out alone as a line is (in the face, or in the face Qt falls back to for a
    // character the face lacks), found once per face and character and kept for the process;
    // one point more for the move a path may end with, and each line's rule when underlined.
    // That is what the shape's outline holds, or a little more where glyphs join across
    // characters (ligatures, joined scripts). Safe on any thread. 0 without a QGuiApplication,
    // as no outline is made then.
    static long long OutlinePointsOf(const SText& rec, std::string_view text);

protected:
    CShapeText(const CShapeText& other);
    CShape* MakeClone() const override;
    void SaveBody(vl::ByteWriter& out) const override;
    BOOL ReadBody(vl::ByteReader& in, uint32_t version) override;
    void ApplyMatrix(const Matrix& m, bool reverses) override;

private:
    friend class CShape;
    void Rebuild();
    // Builds path_ from the record (called by EnsurePath under the build lock).
    void BuildOutlineNow();
    // After a copy of other's base: its placement, and its pending outline's state or its outline
    // if built meanwhile (read under the build lock while other's outline waits).
    void CopyPending(const CShapeText& other);
    // The outline that building would give now, into out, without settling the placement (under
    // the build lock); the bounds and point count are kept for the next questions.
    void MakeOutline(GraphicsPath& out) const;
    // The point count and bounds of the waiting outline (under the build lock).
    void Measure() const;
    SText text_;
    std::string textBuf_;
    Matrix place_;             // from the text's own layout (mm, top-left at 0, 0) to the page
    int anchor_ = -1;          // SetTextAt's align while the outline waits to be built, else -1
    bool onBaseLine_ = false;  // the waiting anchor is the first base line's, not the box's bottom
    // What the waiting outline measures with the present placement: points (-1: not known) and
    // bounds (known while boxKnown_); written under the build lock.
    mutable int pendingCount_ = -1;
    mutable bool boxKnown_ = false;
    mutable RectF pendingBox_;
    // Whether a view has drawn the waiting outline (ReadOutline); such a text is built when it is
    // next moved or turned.
    mutable std::atomic<bool> shown_{false};
};

class VL_EXPORT CShapeImage : public CShape {
public:
    CShapeImage();
    ~CShapeImage() override;

    ESHAPE_TYPE GetShapeType() const override;
    BOOL Copy(const CShape* from) override;
    BOOL Hit(Point pixel, double zoom) const override;
    BOOL Contains(const PointF& point) const override;
    BOOL IsClose() const override;
    BOOL Close(double tolerance) override;

    // Takes the picture (the shape owns it from then on) and places it at rect (mm); the original
    // pixel size becomes the picture's size. filename is kept for display.
    void SetImage(vl::Image* image, const RectF& rect, const std::string& filename = std::string());
    // Loads a picture file (BMP, PNG, JPEG, TIFF) and places it at rect; FALSE when it cannot be read.
    BOOL LoadImage(const std::string& filename, const RectF& rect);
    // The shape's picture (null when it has none); owned by the shape. A const shape's picture is
    // read only.
    const vl::Image* GetImage() const { return image_; }
    vl::Image* GetImage() { return image_; }
    const std::string& GetFilename() const { return filename_; }
    // The picture's pixel size as it was loaded (before any crop).
    SIZE GetOriginalPixelSize() const { return originalSize_; }
    int GetBpp() const;
    // Where the picture's corners lie on the page (mm): top-left, top-right, bottom-right,
    // bottom-left of the picture as stored (after moves, turns and mirrors).
    void GetCorners(PointF corners[4]) const;
    // Crops to rect (mm, in the shape's unturned frame): the picture keeps the pixels inside and
    // the shape the rectangle; a rectangle with a negative size is normalised, one outside the
    // picture or of no pixel leaves everything unchanged (FALSE).
    BOOL Crop(const RectF& rect);
    // Inverts the picture's colours.
    BOOL Reverse();

protected:
    CShapeImage(const CShapeImage& other);
    CShape* MakeClone() const override;
    void SaveBody(vl::ByteWriter& out) const override;
    BOOL ReadBody(vl::ByteReader& in, uint32_t version) override;
    void ApplyMatrix(const Matrix& m, bool reverses) override;

private:
    void RebuildPath();
    vl::Image* image_ = nullptr;
    std::string filename_;
    SIZE originalSize_;
    PointF corners_[4];  // top-left, top-right, bottom-right, bottom-left
};

class VL_EXPORT CShapeGroup : public CShape {
public:
    CShapeGroup();
    ~CShapeGroup() override;

    ESHAPE_TYPE GetShapeType() const override;
    BOOL Copy(const CShape* from) override;
    BOOL Hit(Point pixel, double zoom) const override;
    BOOL Contains(const PointF& point) const override;
    BOOL IsClose() const override;
    BOOL Close(double tolerance) override;
    void SetColor(COLORREF colour) override;
    void SetGuideLine(const SGuideLine& guide) override;

    // The members (owned by the group): read only through a const group; a group got for a
    // change (EditShape) changes its members through the other.
    const CShapeList* GetShapeList() const { return members_.get(); }
    CShapeList* GetShapeList() { return members_.get(); }
    // The outline becomes the members' outlines one after the other (call after changing members).
    void ResetPath();

protected:
    CShapeGroup(const CShapeGroup& other);
    CShape* MakeClone() const override;
    void TakeIdentity(const CShape& original) override;
    void SaveBody(vl::ByteWriter& out) const override;
    BOOL ReadBody(vl::ByteReader& in, uint32_t version) override;
    void ApplyMatrix(const Matrix& m, bool reverses) override;

private:
    ShapeListPtr members_;
};

// An ordered list of shapes. The list holds the shapes in it (Delete* let go of them, Remove hands
// one out); Release frees the container only, so empty it first (DeleteAll), or hold the list in
// a ShapeListPtr.
class VL_EXPORT CShapeList {
public:
    static CShapeList* New();
    static void Release(CShapeList* list);

    CShapeList();
    ~CShapeList();  // the container only, like Release
    CShapeList(const CShapeList&) = delete;
    CShapeList& operator=(const CShapeList&) = delete;

    // A new list holding the same shapes, same order and flags, each shared with this list (see
    // the sharing note at the top): a pointer per shape, in the caller's handle.
    ShapeListPtr Clone() const;
    // A new list with a deep copy (CShape::Clone) of every shape, in the caller's handle.
    ShapeListPtr CloneDeep() const;

    int GetCount() const { return static_cast<int>(shapes_.size()); }
    // ---- reading: never copies ----
    // Null when index is out of range.
    const CShape* GetShape(int index) const { return At(index); }
    const CShape* At(int index) const;
    // The index of the shape, or -1.
    int FindShape(const CShape* shape) const;
    // The index of the shape with the id, or -1; the shape at hint (when in range) is looked at
    // first, so a caller that remembers where the shape was finds it at once.
    int IndexOf(ShapeId id, int hint = -1) const;
    // Nonzero when a shape (groups: a member) has the colour.
    BOOL FindColor(COLORREF colour) const;

    // ---- changing a shape: the one accessor ----
    // The shape at index made this list's own for a change (a shared shape is copied first and
    // the copy, with the same id, takes its place); null when index is out of range. Get it again
    // after the list is cloned.
    CShape* EditShape(int index);

    // ---- the three ways in; none copies a shape ----
    // at: the index the (first) shape put in has afterwards, clamped to the end; kEnd, or any
    // negative index, is the end.
    static constexpr int kEnd = -1;
    // Owned: the list takes over a shape no list holds (null is ignored).
    void Add(ShapePtr shape, int at = kEnd);
    // Shared: the list becomes one more holder of a shape another list holds (see the sharing
    // note); the first change through either list copies it.
    void AddShared(const CShape* shape, int at = kEnd);
    // Moved: count shapes of from (all from first on by default), in their order, with from's
    // holds: this list holds them from then on, from no longer does. from may be this list (the
    // shapes move within it, at counting places once they are taken out): the same shapes stay,
    // none copied. Indices out of range are clamped.
    static constexpr int kAll = -1;
    void Splice(CShapeList& from, int first = 0, int count = kAll, int at = kEnd);
    // The same shapes in a new order: order[k] is the index the shape at k comes from. FALSE, and
    // nothing changes, unless order holds every index once.
    BOOL Reorder(const std::vector<int>& order);

    // Take out without freeing: the caller holds the shape from then on. Remove(shape) takes the
    // pointer as it is (one got from EditShape is the list's own, so then the caller's own);
    // Remove(index) hands out the shape made the caller's own (copied first if shared), or null.
    BOOL Remove(CShape* shape);
    ShapePtr Remove(int index);
    // Take out and free (a shared shape loses this list's hold only).
    BOOL Delete(int index);
    BOOL Delete(CShape* shape);
    void DeleteAll();
    int DeleteSelectedShapes();

    // Selection.
    void Select(BOOL select);  // every shape
    const CShape* GetFirstSelectedShape() const;
    // The index of the first selected shape, or -1.
    int GetFirstSelectedIndex() const;
    // flag 0: every selected shape; nonzero: selected shapes that are not locked.
    int GetSelectedCount(int flag = 0) const;

    // Bounds in mm (flag as CShape::GetRect); an empty rectangle when no shape counts.
    RectF GetRect(int flag = 0) const;
    RectF GetSelectedRect() const;
    RectF GetUnSelectedRect() const;
    PointF GetRectCenter() const;  // the centre of GetRect(0)

    // Every shape of the list.
    void Offset(double dx, double dy);
    // The list's bounds (GetRect(0)) become rect: every shape is mapped by the same scale and move.
    void Resize(const RectF& rect);
    void Rotate(double degrees, const PointF& centre);
    void RotateLeft(const PointF& centre);
    void RotateRight(const PointF& centre);
    void MirrorX(float x);
    void MirrorY(float y);

    // Stream form: count and every shape (see CShape::Save). Read appends the shapes it reads; on
    // a damaged stream it appends nothing and returns FALSE.
    BOOL Save(vl::ByteWriter& out) const;
    BOOL Read(vl::ByteReader& in);

private:
    friend class CShapeView;
    // The shape at index made this list's own: a shared one is replaced by a copy.
    CShape* Own(size_t index);
    // Where a shape put in at at goes.
    size_t PlaceOf(int at) const;
    std::vector<CShape*> shapes_;
};

// A read-only view of shapes that other lists hold, for readers (a selection, a drawing with its
// groups opened): it neither holds nor copies nor frees them, and hands them out only as a const
// list. The lists it was made from must keep the shapes, unchanged, while the view is read, as
// with any pointer to a shape: make it, read it and drop it within one event or task.
class VL_EXPORT CShapeView {
public:
    CShapeView();
    ~CShapeView();  // the view only
    CShapeView(CShapeView&& other) noexcept;
    CShapeView& operator=(CShapeView&& other) noexcept;
    CShapeView(const CShapeView&) = delete;
    CShapeView& operator=(const CShapeView&) = delete;

    // Appends a shape to the view (null is ignored).
    void Add(const CShape* shape);
    // The shapes as a list, for reading: every const query of CShapeList, and every reader that
    // takes a const list.
    const CShapeList& List() const { return *get(); }
    const CShapeList* get() const { return list_ ? list_ : Empty(); }
    const CShapeList* operator->() const { return get(); }

private:
    // What a view moved from shows: an empty list.
    static const CShapeList* Empty();
    CShapeList* list_;  // null once moved from (an empty view)
};

// The owning handle of one shape that no list owns (made by CShape::NewShape, Clone or a kind's
// constructor): the shape is freed with CShape::Release when the handle goes. A list takes the
// shape over with Add: list->Add(std::move(shape)).
inline void ShapeDeleter::operator()(CShape* shape) const {
    CShape::Release(shape);
}

// A shape kept from one event to the next by its identity: its id and where it stood, found again
// in a list by IndexIn (the place it stood is looked at first). Never a pointer: by the next
// event the list may hold a copy of the shape (one changed, or one made because a backup shares
// it), or none.
class VL_EXPORT ShapeRef {
public:
    ShapeRef() = default;
    // The shape at index of list (none when index is out of range).
    ShapeRef(const CShapeList& list, int index);
    bool IsSet() const { return id_ != kNoShapeId; }
    ShapeId Id() const { return id_; }
    // Its index in list, -1 when list holds no shape with its id (or none is kept, or no list).
    int IndexIn(const CShapeList* list) const;
    // The shape as list holds it now, or null.
    const CShape* In(const CShapeList* list) const;
    void Reset() { *this = ShapeRef(); }

private:
    ShapeId id_ = kNoShapeId;
    int at_ = -1;  // where it stood
};

// The owning handle of a list made by CShapeList::New, with its shapes: it lets go of them with
// the container.
inline void ShapeListDeleter::operator()(CShapeList* list) const {
    list->DeleteAll();
    CShapeList::Release(list);
}

inline ShapeListPtr NewShapeList() {
    return ShapeListPtr(CShapeList::New());
}
