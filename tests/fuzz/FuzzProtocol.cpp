// Controller link frames: the stream reader (TCP, serial) and single datagrams (UDP).
#include "FuzzSupport.h"
#include "outside/motionkit/Protocol.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mk::proto::DecodeDatagram(data, size);
    mk::proto::FrameReader reader;
    // Fed in two pieces, as a stream brings it.
    const size_t half = size / 2;
    reader.Feed(data, half);
    while (reader.Next()) {
    }
    reader.Feed(data + half, size - half);
    while (auto f = reader.Next()) {
        const std::vector<uint8_t> again = mk::proto::EncodeFrame(*f);
        if (!mk::proto::DecodeDatagram(again.data(), again.size())) __builtin_trap();
    }
    return 0;
}
