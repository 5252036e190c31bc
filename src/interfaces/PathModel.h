// The path model: plain rings of records that carry geometry between the libraries that do not
// work on shapes (segment chains of a job, reader results, spline conversion, outline tracing).
//
// Every ring is circular and doubly linked and reached through its first element (the head);
// head->prev is the last element, a ring of one links to itself, an empty ring is null.
// Records are allocated one by one, zeroed, by the functions below and freed by them only:
// there is one allocator for the whole process, so a ring built in one library may be freed
// in another. Segments come from slabs the process keeps and reuses: freeing a ring hands its
// records back for the next job rather than to the system. A path owns its segment ring, a group its path
// ring, a set its group ring. Coordinates are millimetres.
#pragma once

#include <cstddef>

#include "Export.h"
#include "WinTypes.h"

enum EPATH_TYPE : int {
    PATH_LINE = 0,    // chain of line segments; each end is the next start
    PATH_CIRCLE = 2,  // full circle as one segment spanning its bounding square
    PATH_BEZIER = 3,  // cubic chain as its control polygon, three segments per cubic
    PATH_ARC = 4,     // arc: one segment spanning the full ellipse's box; z0 start, z1 sweep
                      // (degrees, negative = clockwise); the path's minZ is the major-axis rotation
};

struct SSegment {
    double x0, y0, z0;
    double x1, y1, z1;
    SSegment* prev;
    SSegment* next;
};

struct SPath {
    int kind;  // EPATH_TYPE
    double minX, minY, minZ;
    double maxX, maxY, maxZ;
    SSegment* segments;
    SPath* prev;
    SPath* next;
};

struct SPathGroup {
    int index;  // 1-based palette index in reader results, 0 in segment chains
    COLORREF color;
    SPath* paths;
    SPathGroup* prev;
    SPathGroup* next;
};

struct SPathSet {
    SPathGroup* groups;
    double x, y;  // the job origin
    double width, height;
};

static_assert(sizeof(SSegment) == 64);
static_assert(sizeof(SPath) == 80);
static_assert(sizeof(SPathGroup) == 32);
static_assert(sizeof(SPathSet) == 40);

// Points of the path model are equal within this distance.
constexpr double kPathPointEpsMm = 1e-6;

// ---- allocation ----------------------------------------------------------------------------
VL_EXPORT SSegment* NewSegment();      // zeroed, links null
VL_EXPORT SPath* NewPath();            // zeroed, links null
VL_EXPORT SPathGroup* NewPathGroup();  // zeroed, links null
VL_EXPORT void DeleteSegment(SSegment* s);
VL_EXPORT void DeletePath(SPath* p);  // the path record only, not its segments
// Frees the group *p (not its paths) and sets *p to null; nothing for null.
VL_EXPORT void DeletePathGroup(SPathGroup** p);

// Segments are carved from slabs of kSegmentSlabBytes, aligned to their size; a slab's first
// record's room holds its count, the rest are records.
inline constexpr size_t kSegmentSlabBytes = 64 * 1024;
inline constexpr size_t kSegmentSlabRecords = kSegmentSlabBytes / sizeof(SSegment) - 1;

// Up to max records (at least one) lying one after the other in memory, from the slab
// the thread is carving; *count receives how many. A writer that knows its segments come one
// after the other takes them so rather than one call per record. Unlike NewSegment's, the
// records are not zeroed: the caller writes every field. Each is freed like any other segment;
// the records of a run left unused go back with ReturnSegmentRun.
VL_EXPORT SSegment* TakeSegmentRun(size_t max, size_t* count);
// Hands back the n unused records at the end of a run that this thread took, from `from` on
// (the thread's next records are carved from there again when it took no run since).
VL_EXPORT void ReturnSegmentRun(SSegment* from, size_t n);

// ---- ring building -------------------------------------------------------------------------
// Appends e at the end of the ring whose head is *head (e becomes the head of an empty ring).
VL_EXPORT void AppendSegment(SSegment** head, SSegment* e);
VL_EXPORT void AppendPath(SPath** head, SPath* e);
VL_EXPORT void AppendPathGroup(SPathGroup** head, SPathGroup* e);
// Convenience: appends a new line segment (z 0) to the path's ring and returns it.
VL_EXPORT SSegment* AddLineSegment(SPath* path, double x0, double y0, double x1, double y1);

// ---- copies --------------------------------------------------------------------------------
// Deep copy in new segments; *out = null when src is null.
VL_EXPORT void CopySegmentRing(const SSegment* src, SSegment** out);
// Deep copy of a path ring, each path with its own copy of its segments; *out = null for null.
VL_EXPORT void CopyPathRing(const SPath* src, SPath** out);

// ---- freeing -------------------------------------------------------------------------------
// Sets *head to null first, then frees every segment of the ring.
VL_EXPORT void FreeSegmentRing(SSegment** head);
// Frees the paths of the ring in ring order, each with its segment ring when withSegments.
VL_EXPORT void FreePathChain(SPath* head, BOOL withSegments);
// Frees a whole group ring with its paths and segments and sets *head to null.
VL_EXPORT void FreePathGroupRing(SPathGroup** head);
// Hands the slabs none of whose segments are in use back to the system, so that their memory
// serves other allocations (a reader turning a large result into shapes calls this as it frees
// the result); later segments come from new slabs.
VL_EXPORT void ReleaseFreeSegmentSlabs();

// ---- queries and transforms ----------------------------------------------------------------
// 1 when the path has segments and its first start equals its last end within 1e-6 in x and y.
VL_EXPORT BOOL IsPathClosed(const SPath* path);
// x' = ox + s*x, y' = oy + s*y on every path bound and segment end of every group; z untouched.
VL_EXPORT void ScalePathGroups(double s, double ox, double oy, SPathGroup* ring);
// x' = ox + sx*x, y' = oy + sy*y, otherwise as ScalePathGroups.
VL_EXPORT void TransformPathGroups(double sx, double sy, double ox, double oy, SPathGroup* ring);
// Extremes over both ends of every segment; 0 (outputs untouched) for a null ring, else 1.
// Walks until the head comes round again or a null link is met.
VL_EXPORT BOOL GetSegmentRingBounds(const SSegment* ring, double* minX, double* minY, double* maxX,
                                    double* maxY);
// Number of elements of a ring (0 for null); stops at a null link.
VL_EXPORT int CountSegments(const SSegment* ring);
VL_EXPORT int CountPaths(const SPath* ring);
VL_EXPORT int CountPathGroups(const SPathGroup* ring);

// Walks a ring from its head: for (T* e : RingRange(head)) ... Stops at a null link too.
template <typename T>
class RingRange {
public:
    explicit RingRange(T* head) : head_(head) {}
    class iterator {
    public:
        iterator(T* head, T* cur) : head_(head), cur_(cur) {}
        T* operator*() const { return cur_; }
        iterator& operator++() {
            cur_ = cur_->next;
            if (cur_ == head_) cur_ = nullptr;
            return *this;
        }
        bool operator!=(const iterator& o) const { return cur_ != o.cur_; }

    private:
        T* head_;
        T* cur_;
    };
    iterator begin() const { return iterator(head_, head_); }
    iterator end() const { return iterator(head_, nullptr); }

private:
    T* head_;
};
