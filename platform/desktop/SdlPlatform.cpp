/*
 * Hands message boxes and addresses to SDL and logs an error line when a call returns non-zero;
 * only openUrl also tells its caller.
 */
#include "platform/desktop/SdlPlatform.hpp"

#include <SDL.h>

#include "engine/services/Log.hpp"

namespace platform::desktop {

void SdlPlatform::messageBox(const std::string& title, const std::string& text) {
    // With a null parent_ the box belongs to no window.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent_) != 0)
        engine::logError("platform", "cannot show the message \"" + text + "\": " + SDL_GetError());
}

bool SdlPlatform::openUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    engine::logError("platform", "cannot open " + url + ": " + SDL_GetError());
    return false;
}

}  // namespace platform::desktop
