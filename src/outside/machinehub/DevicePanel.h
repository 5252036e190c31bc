// The device panel and dialogs (Qt). Every widget is touched on the user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "LinkPoller.h"
#include "interfaces/WinTypes.h"

class CMachineHubOwner;

namespace machinehub {

// What the panel needs of the plug-in object.
struct SPanelHost {
    CLinkPoller* poller = nullptr;
    std::function<CMachineHubOwner*()> owner;  // the active canvas, or null
    std::function<void(int code)> showError;   // FaultBook
    std::string settingsPath;
};

// Creates the panel as a child of parent (a QWidget*); returns it.
HWND CreatePanel(HWND parent, const SPanelHost& host);
// Shows the link state on the panel (any thread: handed to the panel's thread).
void ShowLinkState(HWND panel, SLinkState state);
// Sets the panel's texts again in the current language.
void RetranslatePanel(HWND panel, SLinkState state);
bool RunLinkDialog(const SPanelHost& host);
void RunJobFileDialog(const SPanelHost& host);
void RunDocumentDialog(const SPanelHost& host);

}  // namespace machinehub
