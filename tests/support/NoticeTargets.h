// A notice target for cores that need a window to report to: answers 0 and keeps the code and
// data of every message sent.
#pragma once

#include <utility>
#include <vector>

#include "platform/Notice.h"

namespace vltest {

class RecordingTarget : public vl::INoticeTarget {
public:
    LRESULT Send(UINT, WPARAM code, LPARAM data) override {
        sent.emplace_back(static_cast<int>(code), static_cast<int>(data));
        return 0;
    }
    void Post(UINT, WPARAM, LPARAM) override {}
    std::vector<std::pair<int, int>> sent;
};

}  // namespace vltest
