// The Log stand-in: one UTF-8 file per day under "<program folder>Log/", one line per entry:
//   2026-12-12 13:45:07 [W] text (src\Canvas.cpp:120)
// Lines may come from any thread; one lock keeps them whole and in order.
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "common/PluginLoader.h"
#include "common/Utils.h"
#include "interfaces/LogApi.h"
#include "platform/Files.h"

namespace {

// Any level other than info or warning is tagged "E".
const char* LevelTag(int level) {
    switch (level) {
        case LOG_INFO:
            return "I";
        case LOG_WARNING:
            return "W";
        default:
            return "E";
    }
}

// A line break inside a text would forge a line of its own in the file.
std::string OneLine(const char* text) {
    // A null text is written as an empty one.
    std::string s = text ? text : "";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

class CLogIns : public CLogApi {
public:
    int Init(int level, int enable) override {
        std::lock_guard g(lock_);
        enabled_ = enable != 0;
        // The level only appears in this line; it is not stored and filters nothing.
        if (enabled_) WriteLocked(LOG_INFO, "session start, level " + std::to_string(level), "Log", 0);
        return 0;
    }

    int Write(int level, const char* text, const char* source, int line) override {
        // An out-of-range level is written as an error, not dropped.
        if (level < LOG_INFO || level > LOG_ERROR) level = LOG_ERROR;
        std::lock_guard g(lock_);
        // While disabled, nothing is written and 1 is returned.
        if (!enabled_) return 1;
        return WriteLocked(level, OneLine(text), OneLine(source), line) ? 0 : 1;
    }

    int WriteError(const char* text, const char* source, int line) override {
        return Write(LOG_ERROR, text, source, line);
    }

    int Close() override {
        std::lock_guard g(lock_);
        if (file_) std::fclose(file_);
        file_ = nullptr;
        // Clearing the name makes the next line reopen the file.
        fileName_.clear();
        return 0;
    }

    ~CLogIns() override { Close(); }

private:
    // The caller must hold lock_. The day is computed on each call, so the first line after
    // midnight closes the old file and opens the new day's file in append mode. A failed open
    // clears fileName_, so the next line tries to open the file again.
    bool WriteLocked(int level, const std::string& text, const std::string& source, int line) {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char day[16], stamp[32];
        std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
        std::string folder = GetModuleFolder() + "Log/";
        std::string name = folder + day + ".log";
        if (name != fileName_) {
            if (file_) std::fclose(file_);
            vl::EnsureFolder(folder);
            file_ = std::fopen(name.c_str(), "ab");
            fileName_ = file_ ? name : std::string();
        }
        if (!file_) return false;
        std::fprintf(file_, "%s [%s] %s (%s:%d)\n", stamp, LevelTag(level), text.c_str(), source.c_str(),
                     line);
        // Flushed after each line, so the line is in the file even if Close is never called.
        std::fflush(file_);
        return true;
    }

    std::mutex lock_;
    // Starts true, so Write works before Init.
    bool enabled_ = true;
    FILE* file_ = nullptr;
    std::string fileName_;
};

}  // namespace

VL_PLUGIN_EXPORTS(CLogIns, CLogApi)
