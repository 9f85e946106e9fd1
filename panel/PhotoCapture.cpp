// Photo of the kitchen as the player sees it, saved and handed to the host's gallery.

#include "panel/SettingPanel.hpp"

// Not built yet: the camera button is built at scale 0 and nothing shows it, so no player
// reaches these; the button's press already calls them.
void SettingPanel::CaptureScreenShot() {}
void SettingPanel::ShowSaveImage() {}
