#include "interfaces/PathModel.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VL_POISON(p, n) ((void)(p), (void)(n))
#define VL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Segments come from slabs of kSlabBytes that stay with the process: a job of a million
// segments hands its records back, and the next job takes them again instead of asking the
// system for every record. A thread carves records one after the other from a slab of its own
// (no list to walk, so writing a chain streams through memory); the slab's first record holds
// the count of its records still in use, and a slab whose count drops to zero is free again as
// a whole. A record kept for long keeps its slab from being reused, nothing worse. Free slabs
// go back to the system only when ReleaseFreeSegmentSlabs asks for it.
// The free slab at the lowest address is carved first: a large job then writes its slabs in
// ascending order, one after the other where they lie so, which the processor's prefetching
// follows (the order they were freed in, taken back last first, would run against it at every
// slab), and a small job keeps taking the same slab.
constexpr size_t kSlabBytes = kSegmentSlabBytes;
constexpr size_t kSlabRecords = kSegmentSlabRecords;  // the first record's room holds the header

struct SlabHeader {
    std::atomic<size_t> live;  // records carved and not freed, plus those not carved yet
};
static_assert(sizeof(SlabHeader) <= sizeof(SSegment));

SSegment* FirstRecord(SlabHeader* h) {
    return reinterpret_cast<SSegment*>(h) + 1;
}

SlabHeader* SlabOf(const SSegment* s) {
    return reinterpret_cast<SlabHeader*>(reinterpret_cast<uintptr_t>(s) & ~uintptr_t{kSlabBytes - 1});
}

struct SegmentPool {
    std::mutex mutex;
    // The free slabs, a heap with the lowest address on top. Its room grows as slabs are
    // mapped, so that freeing never allocates.
    std::vector<SlabHeader*> freeSlabs;
    size_t mapped = 0;
    uintptr_t regionNext = 0, regionEnd = 0;  // slabs mapped and never handed out yet
};

SegmentPool& Pool() {
    static SegmentPool* pool = new SegmentPool;  // never destroyed: threads may free late
    return *pool;
}

// Slabs are mapped from the system, not taken from the heap: handed back, they leave no holes
// in it and their memory goes straight back. They are mapped kRegionSlabs at a time, aligned to
// their size (the unaligned ends of a region are never touched, so they cost no memory).
constexpr size_t kRegionSlabs = 32;

// The next slab of the region being handed out (called with the pool locked).
void* MapSlab(SegmentPool& pool) {
    if (pool.freeSlabs.capacity() < pool.mapped + 1)
        pool.freeSlabs.reserve(std::max<size_t>(2 * pool.freeSlabs.capacity(), 64));
    if (pool.regionNext == pool.regionEnd) {
        const size_t span = (kRegionSlabs + 1) * kSlabBytes;
        void* mem = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mem == MAP_FAILED) throw std::bad_alloc();
        const uintptr_t start = reinterpret_cast<uintptr_t>(mem);
        pool.regionNext = (start + kSlabBytes - 1) & ~uintptr_t{kSlabBytes - 1};
        pool.regionEnd = pool.regionNext + kRegionSlabs * kSlabBytes;
#ifdef MADV_POPULATE_WRITE
        // The slabs' pages in one go rather than one fault per page as records are carved
        // (nothing lost where the system cannot).
        ::madvise(reinterpret_cast<void*>(pool.regionNext), kRegionSlabs * kSlabBytes, MADV_POPULATE_WRITE);
#endif
    }
    void* slab = reinterpret_cast<void*>(pool.regionNext);
    pool.regionNext += kSlabBytes;
    ++pool.mapped;
    return slab;
}

// A slab to carve: a free one, else a new one. Every record counts as in use until freed.
SlabHeader* TakeSlab() {
    SegmentPool& pool = Pool();
    SlabHeader* h = nullptr;
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.freeSlabs.empty()) {
            std::pop_heap(pool.freeSlabs.begin(), pool.freeSlabs.end(), std::greater<>());
            h = pool.freeSlabs.back();
            pool.freeSlabs.pop_back();
        }
    }
    if (!h) {
        std::lock_guard<std::mutex> lock(pool.mutex);
        h = new (MapSlab(pool)) SlabHeader;
    }
    h->live.store(kSlabRecords, std::memory_order_relaxed);
    return h;
}

// n records of the slab are no longer in use; the last one frees the slab.
void Release(SlabHeader* h, size_t n) {
    if (h->live.fetch_sub(n, std::memory_order_acq_rel) != n) return;
    SegmentPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.freeSlabs.push_back(h);  // within the room reserved when it was mapped
    std::push_heap(pool.freeSlabs.begin(), pool.freeSlabs.end(), std::greater<>());
}

// The thread's slab being carved. Trivial, so that reaching it costs no check of whether it was
// made yet; and initial-exec, since every record costs a look-up of it and the general model
// makes that a call into the dynamic linker (the library is loaded with the programs using it).
struct Carver {
    SSegment* cursor = nullptr;
    SSegment* end = nullptr;
};
thread_local Carver tlsCarver __attribute__((tls_model("initial-exec")));

// The records never carved count as freed when the thread ends.
struct CarverEnd {
    ~CarverEnd() {
        Carver& c = tlsCarver;
        if (c.cursor != c.end) Release(SlabOf(c.cursor), static_cast<size_t>(c.end - c.cursor));
        c.cursor = c.end = nullptr;
    }
};

// The thread's carver on a slab with records left.
Carver& CarverWithRoom() {
    Carver& c = tlsCarver;
    if (c.cursor == c.end) {
        thread_local CarverEnd atEnd;  // made with the thread's first slab
        static_cast<void>(&atEnd);
        SlabHeader* h = TakeSlab();
        c.cursor = FirstRecord(h);
        c.end = c.cursor + kSlabRecords;
    }
    return c;
}

SSegment* TakeRecord() {
    SSegment* s = CarverWithRoom().cursor++;
    VL_UNPOISON(s, sizeof(SSegment));
    return s;
}

// Frees the null-terminated list from s, one release per run of records of the same slab.
void ReleaseList(SSegment* s) {
    SlabHeader* run = nullptr;
    size_t n = 0;
    while (s) {
        SSegment* next = s->next;
        SlabHeader* h = SlabOf(s);
        VL_POISON(s, sizeof(SSegment));
        if (h != run) {
            if (run) Release(run, n);
            run = h;
            n = 0;
        }
        ++n;
        s = next;
    }
    if (run) Release(run, n);
}

template <typename T>
void Append(T** head, T* e) {
    if (!*head) {
        e->prev = e->next = e;
        *head = e;
        return;
    }
    T* h = *head;
    e->next = h;
    e->prev = h->prev;
    h->prev->next = e;
    h->prev = e;
}

template <typename T>
int Count(const T* head) {
    int n = 0;
    for (const T* e = head; e; e = (e->next == head) ? nullptr : e->next) ++n;
    return n;
}

}  // namespace

SSegment* NewSegment() {
    SSegment* s = TakeRecord();
    *s = SSegment{};
    return s;
}
SSegment* TakeSegmentRun(size_t max, size_t* count) {
    Carver& c = CarverWithRoom();
    const size_t n = std::min(std::max<size_t>(max, 1), static_cast<size_t>(c.end - c.cursor));
    SSegment* s = c.cursor;
    c.cursor += n;
    VL_UNPOISON(s, n * sizeof(SSegment));
    *count = n;
    return s;
}

void ReturnSegmentRun(SSegment* from, size_t n) {
    if (!from || n == 0) return;
    VL_POISON(from, n * sizeof(SSegment));
    Carver& c = tlsCarver;
    if (from + n == c.cursor) {
        c.cursor = from;  // carved again next
        return;
    }
    Release(SlabOf(from), n);  // a run lies in one slab
}

SPath* NewPath() {
    return new SPath{};
}
SPathGroup* NewPathGroup() {
    return new SPathGroup{};
}
void DeleteSegment(SSegment* s) {
    if (!s) return;
    s->next = nullptr;
    ReleaseList(s);
}
void DeletePath(SPath* p) {
    delete p;
}

void DeletePathGroup(SPathGroup** p) {
    if (!p || !*p) return;
    delete *p;
    *p = nullptr;
}

void AppendSegment(SSegment** head, SSegment* e) {
    Append(head, e);
}
void AppendPath(SPath** head, SPath* e) {
    Append(head, e);
}
void AppendPathGroup(SPathGroup** head, SPathGroup* e) {
    Append(head, e);
}

SSegment* AddLineSegment(SPath* path, double x0, double y0, double x1, double y1) {
    SSegment* s = NewSegment();
    s->x0 = x0;
    s->y0 = y0;
    s->x1 = x1;
    s->y1 = y1;
    Append(&path->segments, s);
    return s;
}

void CopySegmentRing(const SSegment* src, SSegment** out) {
    SSegment* head = nullptr;
    for (const SSegment* s = src; s; s = (s->next == src) ? nullptr : s->next) {
        SSegment* c = NewSegment();
        c->x0 = s->x0, c->y0 = s->y0, c->z0 = s->z0;
        c->x1 = s->x1, c->y1 = s->y1, c->z1 = s->z1;
        Append(&head, c);
    }
    *out = head;
}

void CopyPathRing(const SPath* src, SPath** out) {
    SPath* head = nullptr;
    for (const SPath* p = src; p; p = (p->next == src) ? nullptr : p->next) {
        SPath* c = NewPath();
        c->kind = p->kind;
        c->minX = p->minX, c->minY = p->minY, c->minZ = p->minZ;
        c->maxX = p->maxX, c->maxY = p->maxY, c->maxZ = p->maxZ;
        CopySegmentRing(p->segments, &c->segments);
        Append(&head, c);
    }
    *out = head;
}

void FreeSegmentRing(SSegment** head) {
    if (!head) return;
    SSegment* h = *head;
    *head = nullptr;
    if (!h) return;
    if (h->prev) h->prev->next = nullptr;  // open the ring after its last segment
    ReleaseList(h);
}

void ReleaseFreeSegmentSlabs() {
    SegmentPool& pool = Pool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.freeSlabs.empty()) return;
    std::vector<SlabHeader*> freed = pool.freeSlabs;  // the heap keeps its room for later slabs
    pool.freeSlabs.clear();
    pool.mapped -= freed.size();
    std::sort(freed.begin(), freed.end());
    // Neighbouring slabs go back together (every unmapping costs the whole process a flush).
    for (size_t i = 0; i < freed.size();) {
        size_t j = i + 1;
        while (j < freed.size() &&
               reinterpret_cast<char*>(freed[j]) == reinterpret_cast<char*>(freed[j - 1]) + kSlabBytes)
            ++j;
        for (size_t k = i; k < j; ++k) {
            VL_UNPOISON(freed[k], kSlabBytes);
            freed[k]->~SlabHeader();
        }
        ::munmap(freed[i], (j - i) * kSlabBytes);
        i = j;
    }
}

void FreePathChain(SPath* head, BOOL withSegments) {
    if (!head) return;
    if (head->prev) head->prev->next = nullptr;
    while (head) {
        SPath* n = head->next;
        if (withSegments) FreeSegmentRing(&head->segments);
        delete head;
        head = n;
    }
}

void FreePathGroupRing(SPathGroup** head) {
    if (!head || !*head) return;
    SPathGroup* g = *head;
    *head = nullptr;
    if (g->prev) g->prev->next = nullptr;
    while (g) {
        SPathGroup* n = g->next;
        FreePathChain(g->paths, TRUE);
        delete g;
        g = n;
    }
}

BOOL IsPathClosed(const SPath* path) {
    if (!path || !path->segments) return FALSE;
    const SSegment* first = path->segments;
    const SSegment* last = first->prev ? first->prev : first;
    return std::fabs(first->x0 - last->x1) <= kPathPointEpsMm &&
                   std::fabs(first->y0 - last->y1) <= kPathPointEpsMm
               ? TRUE
               : FALSE;
}

void TransformPathGroups(double sx, double sy, double ox, double oy, SPathGroup* ring) {
    for (SPathGroup* g = ring; g; g = (g->next == ring) ? nullptr : g->next) {
        for (SPath* p = g->paths; p; p = (p->next == g->paths) ? nullptr : p->next) {
            p->minX = ox + sx * p->minX;
            p->maxX = ox + sx * p->maxX;
            p->minY = oy + sy * p->minY;
            p->maxY = oy + sy * p->maxY;
            for (SSegment* s = p->segments; s; s = (s->next == p->segments) ? nullptr : s->next) {
                s->x0 = ox + sx * s->x0;
                s->y0 = oy + sy * s->y0;
                s->x1 = ox + sx * s->x1;
                s->y1 = oy + sy * s->y1;
            }
        }
    }
}

void ScalePathGroups(double s, double ox, double oy, SPathGroup* ring) {
    TransformPathGroups(s, s, ox, oy, ring);
}

BOOL GetSegmentRingBounds(const SSegment* ring, double* minX, double* minY, double* maxX, double* maxY) {
    if (!ring) return FALSE;
    double x0 = ring->x0, y0 = ring->y0, x1 = ring->x0, y1 = ring->y0;
    for (const SSegment* s = ring; s; s = (s->next == ring) ? nullptr : s->next) {
        for (auto [x, y] : {std::pair{s->x0, s->y0}, std::pair{s->x1, s->y1}}) {
            x0 = std::fmin(x0, x);
            y0 = std::fmin(y0, y);
            x1 = std::fmax(x1, x);
            y1 = std::fmax(y1, y);
        }
    }
    *minX = x0, *minY = y0, *maxX = x1, *maxY = y1;
    return TRUE;
}

int CountSegments(const SSegment* ring) {
    return Count(ring);
}
int CountPaths(const SPath* ring) {
    return Count(ring);
}
int CountPathGroups(const SPathGroup* ring) {
    return Count(ring);
}
