#pragma once
// Message boxes and web addresses in the window build, through SDL (no shell involved).

#include "engine/services/Platform.hpp"

struct SDL_Window;

namespace platform::desktop {

class SdlPlatform final : public engine::PlatformBackend {
public:
    explicit SdlPlatform(SDL_Window* parent = nullptr) : parent_(parent) {}
    void setParent(SDL_Window* parent) { parent_ = parent; }
    // A simple box with one OK button, over the game window; blocks until it is closed.
    void messageBox(const std::string& title, const std::string& text) override;
    // SDL_OpenURL: the desktop's browser; false (and one error line) when it fails.
    bool openUrl(const std::string& url) override;

private:
    SDL_Window* parent_;
};

}  // namespace platform::desktop
