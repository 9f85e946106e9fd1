#pragma once
// The window build: the game in an SDL2 window on real time, with sound through SDL2_mixer,
// SDL's browser, the clipboard for shared links, and the simulated host activity (its message
// boxes included) and ad networks drawn over the game.
//
// The frame: window events become the game's touches, keys and lifecycle; the networks and
// the host advance; the Director runs one frame of real time (clamped); the scene is drawn at
// design resolution, the overlay painted on it, and the result scaled into the view's viewport
// with the bars of platform/WindowFrame beside it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/FrameRenderer.hpp"
#include "platform/GameHands.hpp"
#include "platform/GameHooks.hpp"
#include "platform/headless/EventLog.hpp"
#include "platform/sim/HostedTouches.hpp"
#include "platform/sim/Overlay.hpp"
#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

struct SDL_Window;

namespace platform::desktop {

class DesktopWindow;

struct DesktopConfig {
    int width = 0, height = 0;  // 0: 3:4 portrait fitting the screen
    std::string dataDir;
    std::string userAssetsDir;  // the user's own pictures and sounds, looked up before the pack
    std::string assetsDir;      // the built-in pack
    std::string picturesDir;
    std::string logPath;        // the event log; empty: none (log lines go to the terminal)
    std::optional<std::uint32_t> seed;
    std::optional<bool> network;
    sim::AdFill ads = sim::AdFill::Ready;
    bool mute = false;
};

class DesktopFrontEnd final : public GameHands {
public:
    DesktopFrontEnd(GameHooks hooks, DesktopConfig config);
    ~DesktopFrontEnd() override;
    DesktopFrontEnd(const DesktopFrontEnd&) = delete;
    DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

    // Opens the window and the sound device and launches the game; false with the reason in
    // error() when there is no display or the game does not launch.
    bool start();
    const std::string& error() const { return error_; }
    // The SDL window (null before start).
    SDL_Window* sdlWindow() const;
    // Plays until the window closes or the game quits; the exit code.
    int run();
    // Plays the autoplay in the window; the exit code (0 when the cake was made or, with loop,
    // when the window was closed). With a count of cakes it ends after the last one; a single
    // cake without one stays up until the window is closed.
    int runAutoplay(const AutoplayOptions& options);

    // ---------------------------------------------------------------- GameHands
    void run(double seconds) override;
    double frameSeconds() const override { return lastDt_ > 0 ? lastDt_ : 1.0 / 60.0; }
    void touchDown(engine::Vec2 world) override;
    void touchMove(engine::Vec2 world) override;
    void touchUp(engine::Vec2 world) override;
    void backKey() override;
    engine::Node* find(const std::string& name) override;
    ScreenInfo screen() override { return screen_; }
    bool shot(const std::string& path) override;
    bool stopped() const override { return stopped_; }
    bool adShowing() override { return ads_ && ads_->card() != nullptr; }

private:
    void frame();
    void handleWindowEvents();
    void touch(int phase, double viewX, double viewY);
    void render(engine::Scene* scene);
    void quit();

    GameHooks hooks_;
    DesktopConfig config_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<sim::SimAds> ads_;
    sim::SimHost* host_ = nullptr;
    std::unique_ptr<sim::HostedTouches> touches_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<engine::FrameRenderer> frames_;
    sim::OverlaidFrames overlaid_;
    EventLog log_;
    bool logging_ = false;
    double gameSeconds_ = 0;
    double lastDt_ = 0;
    std::uint64_t lastTicks_ = 0;
    bool stopped_ = false;
    bool background_ = false;
    bool rendered_ = false;
    engine::Ptr<engine::Scene> lastScene_;
    unsigned long long serial_ = 0;
    ScreenInfo screen_;
    engine::Size gameScreen_;  // the part of the window the game had at launch, in pixels
    std::string error_;
};

}  // namespace platform::desktop
