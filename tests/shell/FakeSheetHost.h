// A recording stand-in for the canvas host: every call is logged; queries answer from tables the
// test fills. Handles are 1, 2, 3... in creation order.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "interfaces/CanvasApi.h"
#include "interfaces/Language.h"
#include "interfaces/SheetHostApi.h"

// One logged host call. op names the entry point, and the other fields hold whichever arguments
// that call records, or zero otherwise.
struct HostCall {
    HostCall(std::string o, intptr_t h = 0, int c = 0, int v = 0)
        : op(std::move(o)), handle(h), code(c), value(v) {}
    std::string op;  // "Exec", "Static", "Mouse", "Create", "Destroy", "SetName", "Key"...
    intptr_t handle = 0;
    int code = 0;      // command, static code, mouse kind, key
    int value = 0;     // int behind data for SET_* and static ints, mouse flags
    double real = 0;   // double behind data where one is passed (a move's dx)
    double real2 = 0;  // a move's dy
    // Text argument: a file path, a name, a language folder, or mouse coordinates as "x,y".
    std::string text;
};

// Host that logs calls into calls and answers queries from the public tables, which tests fill
// before running commands and inspect afterwards.
class FakeSheetHost : public CSheetHostApi {
public:
    std::vector<HostCall> calls;
    std::set<std::pair<intptr_t, int>> enabled;          // (handle, cmd) answered TRUE
    std::map<std::pair<intptr_t, int>, int> intAnswers;  // (handle, GET cmd) -> value
    std::map<int, int> staticAnswers;                    // GET static code -> value
    std::map<intptr_t, std::string> paths;               // GET_PATH answers
    std::set<std::string> unreadable;                    // files OPEN and IMPORT fail on
    // SAVE / SAVE_AS (handle, command): the ESAVE_RESULT the canvas reports; none: cancelled.
    std::function<int(intptr_t, int)> onSave;
    float selectedRect[4] = {0, 0, 0, 0};  // GET_SELECTED_RECT answer
    std::string name = "Untitled";
    int created = 0;
    vl::INoticeTarget* frame = nullptr;  // where the canvas sends the main frame's notices

    // Marks a command as enabled on one canvas; IsCommandEnabled answers TRUE only for pairs added
    // here.
    void Enable(intptr_t h, int cmd) { enabled.insert({h, cmd}); }
    // All logged calls of one operation, in call order.
    std::vector<HostCall> Of(const std::string& op) const {
        std::vector<HostCall> out;
        for (const auto& c : calls)
            if (c.op == op) out.push_back(c);
        return out;
    }
    // True if any logged call matches the operation, handle and code; argument values are not
    // compared.
    bool Has(const std::string& op, intptr_t h, int code) const {
        for (const auto& c : calls)
            if (c.op == op && c.handle == h && c.code == code) return true;
        return false;
    }

    int Init(vl::INoticeTarget* target, UINT) override {
        frame = target;
        calls.push_back({"Init"});
        return 0;
    }
    int Exit() override {
        calls.push_back({"Exit"});
        return 0;
    }
    // Handles count up from 1 and are never reused, so the first canvas a test creates is 1.
    CanvasHandle CreateCanvas(ICanvasView*) override {
        ++created;
        calls.push_back({"Create", created});
        return reinterpret_cast<CanvasHandle>(static_cast<intptr_t>(created));
    }
    void DestroyCanvas(CanvasHandle h) override { calls.push_back({"Destroy", H(h)}); }
    void StaticCommand(int code, void* data) override {
        HostCall c{"Static", 0, code};
        auto it = staticAnswers.find(code);
        // Only these four codes write an answer. An absent answer writes 0, so the caller always
        // reads a defined value for them.
        bool isGet = code == STATIC_CMD_GET_RULER_UNIT || code == STATIC_CMD_GET_SHOW_RULER ||
                     code == STATIC_CMD_GET_OBJECT_XY || code == STATIC_CMD_GET_ZERO;
        // For set codes, the argument is copied into the log: the gap width as a double, and the
        // ruler and object settings as an int.
        if (isGet && data)
            *static_cast<int*>(data) = it == staticAnswers.end() ? 0 : it->second;
        else if (code == STATIC_CMD_SET_GAP_WIDTH && data)
            c.real = *static_cast<double*>(data);
        else if ((code == STATIC_CMD_SET_RULER_UNIT || code == STATIC_CMD_SET_SHOW_RULER ||
                  code == STATIC_CMD_SET_OBJECT_XY) &&
                 data)
            c.value = *static_cast<int*>(data);
        calls.push_back(c);
    }
    void ExecCommand(CanvasHandle h, int cmd, void* data) override {
        HostCall c{"Exec", H(h), cmd};
        // GET commands in this range, except GET_PATH, and also GET_LAYERS_CHANGED write an answer
        // only when the table has one; otherwise the caller's variable keeps its value.
        if (((cmd >= CANVAS_CMD_GET_SELECTED_COUNT && cmd <= CANVAS_CMD_GET_SHOW_GRID &&
              cmd != CANVAS_CMD_GET_PATH) ||
             cmd == CANVAS_CMD_GET_LAYERS_CHANGED) &&
            data) {
            auto it = intAnswers.find({H(h), cmd});
            if (it != intAnswers.end()) *static_cast<int*>(data) = it->second;
        } else if (cmd == CANVAS_CMD_GET_PATH && data) {
            // operator[] creates an empty path for a handle that has none, so an unset path
            // answers an empty string. At most 259 characters are copied.
            std::strncpy(static_cast<char*>(data), paths[H(h)].c_str(), 259);
        } else if ((cmd == CANVAS_CMD_OPEN || cmd == CANVAS_CMD_IMPORT) && data) {
            c.text = static_cast<const char*>(data);
            // As a canvas does: a project read takes its path, an import adds a shape.
            if (!unreadable.count(c.text)) {
                if (cmd == CANVAS_CMD_OPEN)
                    paths[H(h)] = c.text;
                else
                    ++intAnswers[{H(h), CANVAS_CMD_GET_COUNT}];
            }
        } else if (cmd == CANVAS_CMD_GET_SELECTED_RECT && data) {
            std::memcpy(data, selectedRect, sizeof selectedRect);
        } else if (cmd == CANVAS_CMD_MOVE_BY && data) {
            c.real = static_cast<const float*>(data)[0];
            c.real2 = static_cast<const float*>(data)[1];
        } else if ((cmd == CANVAS_CMD_SET_WIDTH || cmd == CANVAS_CMD_SET_HEIGHT) && data) {
            c.real = *static_cast<double*>(data);
        } else if (cmd == CANVAS_CMD_SAME_DIS_HORZ || cmd == CANVAS_CMD_SAME_DIS_VERT) {
            if (data) c.real = *static_cast<double*>(data);
        } else if (cmd == CANVAS_CMD_SET_CORNER_RADIUS && data) {
            c.real = *static_cast<double*>(data);
        } else if (cmd >= CANVAS_CMD_SET_TOOL && cmd <= CANVAS_CMD_SET_POLYGON_SIDES && data) {
            c.value = *static_cast<int*>(data);
        } else if ((cmd == CANVAS_CMD_SET_LAYER || cmd == CANVAS_CMD_ROTATE) && data) {
            c.value = *static_cast<int*>(data);
        } else if (cmd == CANVAS_CMD_SET_LANGUAGE && data) {
            c.text = static_cast<const SLanguage*>(data)->szFolder;
        }
        // Every command is logged, whether or not data was read, and the log entry is made before
        // the save result is written.
        calls.push_back(c);
        if (cmd == CANVAS_CMD_SAVE || cmd == CANVAS_CMD_SAVE_AS) {
            // Without onSave, every save reports cancelled; the result is written only when data
            // is given.
            const int result = onSave ? onSave(H(h), cmd) : SAVE_RESULT_CANCELLED;
            if (data) *static_cast<int*>(data) = result;
        }
    }
    BOOL IsCommandEnabled(CanvasHandle h, int cmd) override {
        return enabled.count({H(h), cmd}) ? TRUE : FALSE;
    }
    void OnMouse(CanvasHandle h, int kind, UINT flags, int x, int y) override {
        // code holds the mouse kind and value the flags; the coordinates go into text.
        HostCall c{"Mouse", H(h), kind, static_cast<int>(flags)};
        c.text = std::to_string(x) + "," + std::to_string(y);
        calls.push_back(c);
    }
    void OnVScroll(CanvasHandle h, UINT code, UINT, void*) override {
        calls.push_back({"VScroll", H(h), int(code)});
    }
    void OnHScroll(CanvasHandle h, UINT code, UINT, void*) override {
        calls.push_back({"HScroll", H(h), int(code)});
    }
    void OnMouseWheel(CanvasHandle h, UINT flags, short delta, int, int) override {
        // The wheel delta is logged in code and the flags in value.
        calls.push_back({"Wheel", H(h), delta, int(flags)});
    }
    // Scrolling the view and translating messages are not logged.
    void ScrollView(CanvasHandle, BOOL, UINT, int) override {}
    void OnKeyDown(CanvasHandle h, UINT key, UINT, UINT flags) override {
        calls.push_back({"Key", H(h), int(key), int(flags)});
    }
    void OnKeyUp(CanvasHandle h, UINT key, UINT, UINT flags) override {
        calls.push_back({"KeyUp", H(h), int(key), int(flags)});
    }
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    // Every canvas shares the one name field, whatever the handle.
    std::string GetName(CanvasHandle) override { return name; }
    void SetName(CanvasHandle h, const std::string& n) override {
        HostCall c{"SetName", H(h)};
        c.text = n;
        calls.push_back(c);
    }
    void SetDefaultName(const std::string& n) override {
        HostCall c{"SetDefaultName"};
        c.text = n;
        calls.push_back(c);
    }

    // Turns a canvas handle back into the integer that CreateCanvas made it from.
    static intptr_t H(CanvasHandle h) { return reinterpret_cast<intptr_t>(h); }
};
