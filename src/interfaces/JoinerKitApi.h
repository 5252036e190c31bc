// The box and gear generator JoinerKit (JoinerKit.so), loaded for each use. Slot order is
// binding.
#pragma once

#include "Language.h"

class CInkPanelApi;
class CShapeList;

class CJoinerKitApi {
public:
    virtual ~CJoinerKitApi() = default;  // 0
    // The modal generator; null when inkPanel is null or the dialog is cancelled, else a new
    // list of the generated shapes that the caller owns (CShapeList::Release).
    virtual CShapeList* RunDialog(CInkPanelApi* inkPanel, SLanguage* lang) = 0;  // 1
};
