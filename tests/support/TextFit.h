// Text fit of windows: every text a window shows is measured with the font its widget draws it
// in and compared with the room the widget gives it. Offscreen, no display needed.
#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;
class QTableWidget;

namespace vltest {

// One line per text of root and its visible children that does not fit: labels (word-wrapped
// ones by height), push buttons, check boxes and radio buttons, group-box titles, tab titles,
// the items of combo boxes and the column titles of list headers. Each line names the widget's
// class, the text, the width it needs and the width it has. Empty when everything fits.
std::vector<std::string> ClippedTexts(QWidget* root);

// The same for the cells of a list: every non-empty cell of a shown column whose text is wider
// than the column leaves for it.
std::vector<std::string> ClippedCells(QTableWidget* list);

// Runs run; every modal window that comes up meanwhile (also one opened by another) is measured
// as ClippedTexts does and closed, from a zero-delay timer inside its own event loop. A window
// that stays after its cancel is closed the plain way, so nothing waits on it. Lines are
// prefixed with the window's name; shown (when given) gets the names in the order they came.
std::vector<std::string> ClippedInModalWindows(const std::function<void()>& run,
                                               std::vector<std::string>* shown = nullptr);

// The lines, one per row and indented, for a test's failure message.
std::string Lines(const std::vector<std::string>& lines);

}  // namespace vltest
