#include "platform/desktop/WindowIcon.hpp"

#include <SDL.h>

namespace platform::desktop {

#if TORTIVO_HAVE_WINDOW_ICON
namespace {
constexpr int kIconSize = 64;
// RGBA bytes, straight alpha, top row first.
constexpr unsigned char kIconPixels[] = {
#include "WindowIcon.inc"
};
static_assert(sizeof(kIconPixels) == kIconSize * kIconSize * 4, "the window icon is 64 x 64 RGBA pixels");
}  // namespace

void setWindowIcon(SDL_Window* window) {
    // SDL copies the pixels into the window system's own icon, so the surface may go at once.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(kIconPixels), kIconSize,
                                                           kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
#else
void setWindowIcon(SDL_Window*) {}
#endif

}  // namespace platform::desktop
