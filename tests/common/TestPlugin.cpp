// A tiny plug-in for the loader tests. Built in three forms by compile definitions:
// complete, without ReleaseInterface, and with a NewInterface that returns null.
#include "TestPluginApi.h"

namespace {
int g_live = 0;
int g_next = 1;

class CTestPluginIns : public CTestPluginApi {
public:
    CTestPluginIns() : id_(g_next++) { ++g_live; }
    ~CTestPluginIns() override { --g_live; }
    int Id() const override { return id_; }
    int LiveCount() const override { return g_live; }

private:
    int id_;
};
}  // namespace

extern "C" __attribute__((visibility("default"))) void* NewInterface() {
#ifdef VL_TEST_NULL_OBJECT
    return nullptr;
#else
    return static_cast<CTestPluginApi*>(new CTestPluginIns());
#endif
}

#ifndef VL_TEST_NO_RELEASE
extern "C" __attribute__((visibility("default"))) void ReleaseInterface(void* p) {
    delete static_cast<CTestPluginApi*>(p);
}
#endif
