// The rewarded-unlock popup: watch a video to unlock the items behind a lock badge.

#include "app/HostNatives.hpp"
#include "panel/SettingPanel.hpp"

// Not built yet: no popup members exist, so a locked item cannot be unlocked and the popup
// buttons never answer. The panel already calls these from its initialiser and its began
// handler.
void SettingPanel::Video_Popup() {}
void SettingPanel::PopupButtonsTouched() {}

bool SettingPanel::isInternetConnected() { return HostActivity::isNetworkConnected(); }
