// A view for headless documents: a fixed client size, and a record of every notice, timer,
// capture, focus and repaint request the canvas makes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "interfaces/CanvasViewApi.h"
#include "interfaces/SharedEnums.h"
#include "platform/geometry/GeomTypes.h"

namespace canvastest {

// Implements ICanvasView with no window: the client rect is the constructor's size, 800 by 600 by
// default, and the screen rect is the same size moved to (100, 100).
class FakeView : public ICanvasView {
public:
    FakeView(int width = 800, int height = 600) : width_(width), height_(height) {}

    // One entry is added per Send or Post, in call order; posted tells which of the two made it.
    struct SNotice {
        bool posted;
        UINT msg;
        WPARAM code;
        PointF point;  // NOTICE_CURSOR_POS
    };
    std::vector<SNotice> notices;
    std::vector<std::string> statusTexts;  // NOTICE_STATUS_TEXT, in order
    // Each counter goes up by one per matching call and is never reset.
    int captures = 0, releases = 0, focus = 0, invalidates = 0, presents = 0;
    int cursor = -1;  // the last cursor set
    // Timer id maps to its interval; KillTimer erases the id, so a timer counts as running exactly
    // while it is in the map.
    std::map<UINT, UINT> timers;

    // Data is read only for the cursor position and status text codes, and only when non-null; the
    // status text is copied into statusTexts, and every send returns 0.
    LRESULT Send(UINT msg, WPARAM code, LPARAM data) override {
        SNotice n{false, msg, code, PointF()};
        if (code == NOTICE_CURSOR_POS && data) n.point = *reinterpret_cast<const PointF*>(data);
        if (code == NOTICE_STATUS_TEXT && data) statusTexts.emplace_back(reinterpret_cast<const char*>(data));
        notices.push_back(n);
        return 0;
    }
    // Posted data is dropped, so a posted entry always keeps a default point.
    void Post(UINT msg, WPARAM code, LPARAM) override { notices.push_back({true, msg, code, PointF()}); }
    void SetTimer(UINT id, UINT ms) override { timers[id] = ms; }
    void KillTimer(UINT id) override { timers.erase(id); }
    bool IsTimerRunning(UINT id) const override { return timers.count(id) != 0; }
    RECT GetClientRect() const override { return RECT{0, 0, width_, height_}; }
    RECT GetScreenRect() const override { return RECT{100, 100, 100 + width_, 100 + height_}; }
    // Only the number of frames is kept; the pixels and sizes are ignored.
    void Present(const uint32_t*, int, int, int) override { ++presents; }
    void Invalidate(bool) override { ++invalidates; }
    void SetFocus() override { ++focus; }
    void SetCursor(int c) override { cursor = c; }
    void SetCapture() override { ++captures; }
    void ReleaseCapture() override { ++releases; }

    // Counts entries with this code that were posted or sent as asked, ignoring msg, e.g.
    // Count(NOTICE_STATUS_TEXT, false) counts sent status texts.
    int Count(int code, bool posted) const {
        int n = 0;
        for (const SNotice& s : notices)
            if (static_cast<int>(s.code) == code && s.posted == posted) ++n;
        return n;
    }

private:
    int width_, height_;
};

}  // namespace canvastest
