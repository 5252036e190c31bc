// The simulated controller's state file: whatever it holds, the controller starts (fresh when the
// file is damaged), runs and saves a state that loads again.
#include "FuzzSupport.h"
#include "outside/motionkit/sim/SimController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = vlfuzz::ScratchFolder() + "state/";
    vl::EnsureFolderTree(folder);
    vl::DeleteFile(folder + "controller.bin.damaged");
    vl::WriteFileAtomic(folder + "controller.bin",
                        std::string_view(reinterpret_cast<const char*>(data), size));
    {
        mksim::SimController sim(folder);
        sim.Advance(5000);
        sim.SaveIfChanged();
    }
    vl::DeleteFile(folder + "controller.bin.damaged");
    mksim::SimController again(folder);
    if (vl::FileExists(folder + "controller.bin.damaged")) __builtin_trap();  // what it saved loads
    return 0;
}
