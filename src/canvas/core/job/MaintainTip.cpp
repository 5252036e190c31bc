/*
 * Builds the maintenance tip from the due flags, numbering only the due jobs from 1 in a fixed
 * order, and builds the OK caption with its countdown seconds; both take their words from the
 * language texts.
 */
#include "canvas/core/job/MaintainTip.h"

#include "common/LangText.h"

namespace canvas {

std::string MaintenanceMessage(const SMaintenanceDue& due) {
    const struct {
        bool due;
        const char* key;
    } jobs[] = {{due.lens, "KEY_CLEAN_LENS"},
                {due.dust, "KEY_CLEAN_DUST"},
                {due.oil, "KEY_ADD_OIL"},
                {due.water, "KEY_CHANGE_WATER"}};
    std::string text;
    int n = 1;
    for (const auto& job : jobs) {
        if (!job.due) continue;
        text += std::to_string(n++) + ". " + LangText("DLG_MAINTAIN_TIP", job.key) + "\r\n\r\n";
    }
    // A language text may hold a written backslash followed by r; each such pair becomes a CR LF
    // pair in the result.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'r') {
            out += "\r\n";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string MaintenanceOkCaption(int seconds) {
    return LangText("COMMON", "BTN_OK") + "(" + std::to_string(seconds) + ")";
}

}  // namespace canvas
