// A log that keeps every line written to it, in order.
#pragma once

#include <string>
#include <vector>

#include "interfaces/LogApi.h"

namespace vltest {

class RecordingLog final : public CLogApi {
public:
    struct Line {
        int level;
        std::string text, source;
        int line;
        bool viaWriteError;  // written with WriteError rather than Write
    };
    std::vector<Line> lines;

    int Init(int, int) override { return 0; }
    int Write(int level, const char* text, const char* source, int line) override {
        lines.push_back({level, text, source, line, false});
        return 0;
    }
    int WriteError(const char* text, const char* source, int line) override {
        lines.push_back({LOG_ERROR, text, source, line, true});
        return 0;
    }
    int Close() override { return 0; }

    bool Has(const std::string& text) const {
        for (auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
    // The source lines of the WriteError calls, in order.
    std::vector<int> ErrorLines() const {
        std::vector<int> out;
        for (auto& l : lines)
            if (l.viaWriteError) out.push_back(l.line);
        return out;
    }
};

}  // namespace vltest
