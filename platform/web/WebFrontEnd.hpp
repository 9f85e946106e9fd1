#pragma once
// The browser build: the game on the page's canvas, drawn with WebGL2, with the browser's audio,
// storage, pointer and touch events, and the simulated host activity and ad networks drawn over
// the game, as in the window build.
//
// The frame: the page's events (gathered between frames) become the game's touches, keys and
// lifecycle; the networks and the host advance; the Director runs one frame; the scene is drawn
// at design resolution, the overlay painted on it, and both put into the canvas between the
// wallpaper bars. The loop gives the page back after each frame (on the browser's next animation
// frame) and, with `fast`, runs fixed 1/60 s steps and gives it back only now and then.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/FrameRenderer.hpp"
#include "platform/GameHands.hpp"
#include "platform/GameHooks.hpp"
#include "platform/WindowFrame.hpp"
#include "platform/sim/HostedTouches.hpp"
#include "platform/sim/Overlay.hpp"
#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

namespace platform::web {

struct WebConfig {
    std::string dataDir;
    std::string assetsDir;
    std::string picturesDir;
    std::optional<std::uint32_t> seed;
    std::optional<bool> network;
    sim::AdFill ads = sim::AdFill::Ready;
    bool mute = false;
    bool fast = false;  // fixed steps, as fast as the page runs
};

// What the page hands in between frames (from its event callbacks).
struct PageEvent {
    enum Kind { Down, Move, Up, Back, Hidden, Shown } kind;
    double x = 0, y = 0;  // canvas pixels
};

class WebFrontEnd final : public GameHands {
public:
    WebFrontEnd(GameHooks hooks, WebConfig config);
    ~WebFrontEnd() override;
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    // Makes the WebGL2 context and the sound and launches the game; false with the reason in
    // error() when the page cannot (no WebGL2) or the game does not launch.
    bool start();
    const std::string& error() const { return error_; }
    // Plays until the game quits.
    int run();
    // Plays the autoplay; the exit code (0 when every cake was made).
    int runAutoplay(const AutoplayOptions& options);

    // The page's events, queued for the next frame.
    static void post(PageEvent e);
    // Writes the settings and hands what is stored to the browser now (the page is going away).
    static void keepNow();
    // The last frames' work in milliseconds (the page reports them).
    static WebFrontEnd* current() { return current_; }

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
    void handlePageEvents();
    void fitCanvas();
    void touch(int phase, double viewX, double viewY);
    void render(engine::Scene* scene);
    void present();
    void quit();

    static WebFrontEnd* current_;
    GameHooks hooks_;
    WebConfig config_;
    std::unique_ptr<sim::SimAds> ads_;
    sim::SimHost* host_ = nullptr;
    std::unique_ptr<sim::HostedTouches> touches_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<engine::FrameRenderer> frames_;
    engine::Ptr<engine::Texture2D> overlay_;  // what the host and the networks put over the game
    std::string overlayLook_;
    engine::Ptr<engine::Texture2D> bars_;
    int canvasW_ = 0, canvasH_ = 0;
    PixelRect reportedGame_;
    double lastDt_ = 0;
    double lastMs_ = 0;
    double yieldedAtMs_ = 0;
    double syncedAtMs_ = 0;
    bool stopped_ = false;
    bool background_ = false;
    bool rendered_ = false;
    bool presented_ = false;
    bool homeSeen_ = false;
    engine::Ptr<engine::Scene> lastScene_;
    unsigned long long serial_ = 0;
    ScreenInfo screen_;
    std::string error_;
};

}  // namespace platform::web
