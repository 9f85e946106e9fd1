#pragma once
// The headless front end: the game on a fixed 1/60 s step with no window and no sound
// device, played by a touch script, the autoplay or a test, observed through the event log,
// screenshots and dumps.
//
// It installs the simulated host activity and ad networks behind the engine's interfaces,
// records every service call into the event log, and offers the game the same hands a window
// would: touches in view coordinates, the back key, the lifecycle, natives from the host's own
// thread. While a simulated ad card is up, touches and the back key go to the card, as they
// would to an ad's activity on a phone.
//
// One driver at a time: it owns the engine's process-wide state while it lives and puts it
// back to a fresh state when it goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.hpp"
#include "platform/GameHands.hpp"
#include "platform/GameHooks.hpp"
#include "platform/headless/EventLog.hpp"
#include "platform/headless/Script.hpp"
#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

namespace engine {
class FrameRenderer;
class Scene;
}

namespace platform {

struct HeadlessConfig {
    int width = 768, height = 1024;  // the device's screen in pixels
    std::string dataDir;             // the writable directory (required)
    std::string userAssetsDir;       // the user's own pictures and sounds, before the pack (may be empty)
    std::string assetsDir;           // the built-in resource pack (may be empty)
    std::string picturesDir;         // gallery copies; empty: the XDG rule
    std::string logPath;             // the event log file; empty: none
    bool keepEvents = false;         // keep every event in memory (tests)
    bool echoProblems = false;       // print warnings and errors on stderr too
    std::optional<std::int64_t> epoch;  // the epoch clock's start; empty: now
    std::uint32_t seed = 1;
    std::optional<bool> network;     // forced network answer; empty: the system's
    sim::AdFill ads = sim::AdFill::Ready;
    double adAutoCloseSeconds = 3.0; // ad cards close by themselves after this long
};

// Exit codes of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadScript = 2;
inline constexpr int kExitTargetMissing = 3;

class HeadlessDriver final : public GameHands {
public:
    static constexpr double kStep = 1.0 / 60.0;

    HeadlessDriver(GameHooks hooks, HeadlessConfig config);
    ~HeadlessDriver() override;
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    // Creates the application and launches it (the first scene runs at the first frame).
    // False, with the reason in error(), when the log cannot be opened or launch fails.
    bool start();
    const std::string& error() const { return error_; }

    // ---------------------------------------------------------------- stepping
    // One frame of 1/60 s.
    void step();
    void steps(int frames);
    // Game seconds run so far (frames × 1/60).
    double now() const { return static_cast<double>(frames_) * kStep; }
    std::uint64_t frames() const { return frames_; }

    // ---------------------------------------------------------------- GameHands
    void run(double seconds) override;
    double frameSeconds() const override { return kStep; }
    void touchDown(engine::Vec2 world) override;
    void touchMove(engine::Vec2 world) override;
    void touchUp(engine::Vec2 world) override;
    void backKey() override;
    engine::Node* find(const std::string& name) override;
    ScreenInfo screen() override;
    bool shot(const std::string& path) override;
    bool stopped() const override { return stopped_; }
    bool adShowing() override { return ads_ && ads_->card() != nullptr; }

    // ---------------------------------------------------------------- the rest of the script
    void background();
    void foreground();
    // Writes the dump; false after one error line.
    bool dump(const std::string& path);
    // The dump as JSON: the running scene, the screen, the game state and the stored keys.
    JsonValue dumpJson();
    // Calls one of the exported natives from another thread, as the host would, and waits for
    // that call to return (its work then waits in the main-thread queue). False when the game
    // does not export it or the argument does not read.
    bool callNativeFromHostThread(const std::string& name, const std::string& arg = {});
    // Ends the run: the store is flushed, stopped() becomes true.
    void quit();

    // Runs a parsed script; one of the exit codes. A target that names no node stops the run
    // with "FILE:LINE: message" on stderr and an `error` event (code 3), and so does a shot or
    // dump that cannot be written (code 1). A target outside the screen is a warning
    // "FILE:LINE: ..." (a log line); its touch lands beside the game.
    int runScript(const Script& script);
    // Runs the autoplay with the game's moves; 0 when the cake was made.
    int runAutoplay(const AutoplayOptions& options);

    // ---------------------------------------------------------------- what it holds
    EventLog& events() { return log_; }
    sim::SimAds& ads() { return *ads_; }
    sim::SimHost& host() { return *host_; }
    engine::Scene* runningScene() const;
    engine::Application* application() const { return app_.get(); }
    const GameHooks& hooks() const { return hooks_; }
    // World (design space) ↔ view (window pixels, y down).
    engine::Vec2 worldToView(engine::Vec2 world) const;
    engine::Vec2 viewToWorld(engine::Vec2 view) const;

private:
    void touch(int phase, engine::Vec2 world);
    // Draws the scene (where it changed) with the simulated host's and networks' overlay.
    engine::FrameRenderer& renderFrame(engine::Scene* scene);
    void watchScene();
    // Whether a world point lies on the game's screen (the design area); why not, in words.
    bool onScreen(engine::Vec2 world) const;
    std::string offScreen(engine::Vec2 world) const;
    // The point a script target names, or empty with the reason in *why.
    std::optional<engine::Vec2> resolve(const ScriptTarget& t, std::string* why);

    GameHooks hooks_;
    HeadlessConfig config_;
    EventLog log_;
    std::unique_ptr<sim::SimAds> ads_;
    sim::SimHost* host_ = nullptr;  // owned by the engine's Host facade
    std::unique_ptr<engine::Application> app_;
    std::uint64_t frames_ = 0;
    bool started_ = false;
    bool stopped_ = false;
    bool background_ = false;
    bool cardTouch_ = false;  // the touch in progress began on an ad card
    engine::Ptr<engine::Scene> lastScene_;
    unsigned long long serial_ = 0;
    ScreenInfo screen_;
    engine::Size gameScreen_;  // the part of the window the game had at launch, in pixels
    std::string error_;
};

}  // namespace platform
