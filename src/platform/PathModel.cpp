#include "interfaces/PathModel.h"

#include <cmath>
#include <new>
#include <utility>

namespace {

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
    return new SSegment{};
}
SPath* NewPath() {
    return new SPath{};
}
SPathGroup* NewPathGroup() {
    return new SPathGroup{};
}
void DeleteSegment(SSegment* s) {
    delete s;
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
    while (h) {
        SSegment* n = h->next;
        delete h;
        h = n;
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
