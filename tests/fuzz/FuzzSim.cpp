// The simulated controller: a run of requests (with simulated time between them), each taken
// from the input as u16 command, u16 length, payload, u8 time step.
#include <cstring>

#include "FuzzSupport.h"
#include "outside/motionkit/sim/SimController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mksim::SimController sim;
    size_t at = 0;
    uint16_t seq = 0;
    while (at + 4 <= size) {
        uint16_t command = 0, length = 0;
        std::memcpy(&command, data + at, 2);
        std::memcpy(&length, data + at + 2, 2);
        at += 4;
        length = static_cast<uint16_t>(std::min<size_t>(length, size - at));
        mk::proto::Frame f;
        f.seq = ++seq;
        f.command = static_cast<uint16_t>(command % (mk::proto::kCommandCount + 1));
        f.payload.assign(data + at, data + at + length);
        at += length;
        sim.HandleFrame(f);
        if (at < size) sim.Advance(static_cast<double>(data[at++]) * 997.0);
    }
    sim.Advance(1e7);
    return 0;
}
