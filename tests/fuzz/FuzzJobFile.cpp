// Controller job files: decoding, and the preview bitmap of what decodes.
#include <vector>

#include "FuzzSupport.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/MotionKit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<mk::job::Record> records;
    // Only inputs that decode completely go on to the preview.
    const mk::job::DecodeResult res = mk::job::DecodeAll(std::vector<uint8_t>(data, data + size), &records);
    if (res.ok) {
        const std::string job = vlfuzz::InputFile(data, size, "in.hv");
        const std::string bmp = vlfuzz::ScratchFolder() + "out.bmp";
        // The first byte picks a square side from 1 to 64: a byte of 130 gives 130 % 64 = 2, so 3.
        // Empty input uses 8.
        const int side = size > 0 ? 1 + data[0] % 64 : 8;
        MK_CreatePreviewBMP(job.c_str(), bmp.c_str(), side, side, 0);
    }
    return 0;
}
