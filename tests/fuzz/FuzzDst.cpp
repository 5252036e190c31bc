// Tajima stitch files through the Reader's stitch reader: within the output budget, every
// position finite and in range.
#include "PlotterFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return vlfuzz::ReadMachineFile(reader::ReadDst, data, size);
}
