// The laser tube dialog's rules: which powers a tube type lists, which one is chosen, and adding
// and deleting powers of the library's tube table.
#pragma once

#include <vector>

#include "ParamLibrary.h"

namespace passbook {

struct STubeRows {
    std::vector<STubePower*> rows;  // the powers listed, in table order
    int selected = -1;              // row selected; -1 when nothing is listed
    // The chosen power: always the selected row's watts (the given power when nothing is listed).
    int chosen = 0;
};

// The powers of type listed for a selection of p: every power, except 30 and 50 W for type 0;
// the row of p selected, else the first.
STubeRows ListTubePowers(const STubeType* type, int p);

enum class ETubeAdd { Refused, Existing, Added };
// Adds a power (removable 0) to type and sorts the table; watts of 0 or below are refused (negative
// powers mean "every tube" in the thickness entries); a power the type has is not added again.
ETubeAdd AddTubePower(SParamLibrary& library, int type, int watts);
// Removes a removable power of type; false when the type lacks it or it is not removable.
bool DeleteTubePower(SParamLibrary& library, int type, const STubePower* power);

}  // namespace passbook
