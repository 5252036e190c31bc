/*
 * Freezes a layer set into an owned copy that answers its reading calls: Take copies the records
 * in order, builds a colour index over them and, when asked, keeps the set's own Save output in
 * memory so a later Save writes those bytes unchanged.
 */
#include "canvas/core/document/LayerSetCopy.h"

#include <cstdio>
#include <cstdlib>

namespace canvas {

std::unique_ptr<CLayerSetCopy> CLayerSetCopy::Take(CPassBookApi* layers, bool chunk) {
    if (!layers) return nullptr;
    auto copy = std::make_unique<CLayerSetCopy>();
    const int count = layers->GetCount();
    copy->records_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (const SLayerParam* l = layers->GetAt(static_cast<unsigned>(i))) copy->records_.push_back(*l);
    // The index holds positions into records_, so records_ must not change after this.
    copy->index_.Build(copy->records_.size(), [&](size_t i) { return copy->records_[i].COLOR; });
    copy->imageColour_ = layers->GetImageColor();
    if (!chunk) return copy;
    char* buf = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buf, &size);
    if (!f) return nullptr;
    const int rc = layers->Save(f);
    // The memory stream's buffer and size are final only after fclose; both it and Save must
    // succeed.
    const bool ok = std::fclose(f) == 0 && rc == 0;
    if (ok) copy->chunk_.assign(buf, buf + size);
    // Freed on both paths, since open_memstream hands the buffer to the caller.
    std::free(buf);
    if (!ok) return nullptr;
    copy->haveChunk_ = true;
    return copy;
}

SLayerParam* CLayerSetCopy::FindByColor(COLORREF colour) {
    // Read only: the copy may be read on several threads at once.
    const size_t at = index_.FindBuilt(colour, [this](size_t i) { return records_[i].COLOR; });
    return at == vl::CLayerColourIndex::npos ? nullptr : &records_[at];
}

SLayerParam* CLayerSetCopy::GetAt(unsigned index) {
    return index < records_.size() ? &records_[index] : nullptr;
}

int CLayerSetCopy::IndexOf(SLayerParam* layer) {
    for (size_t i = 0; i < records_.size(); ++i)
        if (&records_[i] == layer) return static_cast<int>(i);
    return -1;
}

int CLayerSetCopy::GetOutputLayers(std::vector<SLayerParam*>& out) {
    for (SLayerParam& l : records_)
        if (l.OUTPUT) out.push_back(&l);
    // Appends to out without clearing it, and returns the count of every record, output or not.
    return GetCount();
}

int CLayerSetCopy::Save(FILE* file) {
    if (!file) return 1;
    if (!haveChunk_) return 2;
    return std::fwrite(chunk_.data(), 1, chunk_.size(), file) == chunk_.size() ? 0 : 2;
}

}  // namespace canvas
