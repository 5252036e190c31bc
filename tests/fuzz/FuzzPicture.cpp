// Pictures of every format the image class reads (BMP, PNG, JPEG, TIFF by their signatures).
#include "FuzzSupport.h"
#include "platform/image/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vl::Image im;
    if (im.Decode(data, size)) {
        // A picture that loaded is whole.
        if (!im.IsValid() || !im.GetBits(im.GetHeight() - 1)) __builtin_trap();
    }
    return 0;
}
