// A fault book that keeps every code it is asked to show, in order.
#pragma once

#include <vector>

#include "interfaces/FaultBookApi.h"

namespace vltest {

struct RecordingErrors : CFaultBookApi {
    std::vector<int> codes;
    int SetLanguage(const SLanguage*) override { return 0; }
    int ShowError(int code) override {
        codes.push_back(code);
        return 1;
    }
};

}  // namespace vltest
