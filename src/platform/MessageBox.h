// The system message box. Cores call it without knowing about windows: the Qt layer installs a
// handler that shows a real box; tests install one that records and answers.
#pragma once

#include <functional>
#include <string>

#include "interfaces/Export.h"

namespace vl {

// Buttons and answers with the Windows values the callers compare against.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, unsigned flags)>;

// Shows the box and returns the answer. Without a handler the text goes to stderr and the
// answer is IDOK (IDYES for a yes/no box).
VL_EXPORT int MessageBox(const std::string& text, const std::string& caption = std::string(),
                         unsigned flags = MB_OK);
// Installs a process-wide handler and returns the previous one.
VL_EXPORT MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace vl
