// DXF drawings through CadImportPlus: the bytes prepared for dxflib, the library's reading and the
// conversion into shapes within the insert budget.
#include "FuzzSupport.h"
#include "outside/shape/Shape.h"
#include "readers/cadimportplus/PlusImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShapeListPtr shapes(CShapeList::New());
    // A small insert budget keeps every input quick: the drawing's own budget (2^18 shapes and up)
    // lets a few KB of nested inserts take seconds under the sanitizers, which the engine's
    // time-out reports as a hang; the budget's rule is the same at any size.
    cadplus::SPlusImportWork work;
    work.insertBudget = 4096;
    cadplus::ImportData(std::string_view(reinterpret_cast<const char*>(data), size), 0, shapes.get(), nullptr,
                        &work);
    // The shapes made stay within the insert budget, besides one per entity outside blocks.
    if (work.shapesMade > work.insertBudget + static_cast<long long>(size)) __builtin_trap();
    return 0;
}
