#pragma once
// Autoplay: a whole cake played with touches only, like a child following the hand hints.
//
// Each screen contributes its "moves": a function that plays that screen's part through an
// AutoplayPlayer (tap this, drag that there, wait for the hint) and returns when the screen has
// done its part. The screen's owner registers them under the screen's key ("MainScreen",
// "Tortivo/3"); screens without moves (the splash, the loading screen) are simply waited out.
//
// The run: whenever a new screen is up, its moves are played; afterwards the autoplay waits for
// the screen to change. With a shots folder, a screenshot is taken when each screen's moves are
// done, named by what it shows when the registry names the screen ("01-home.png",
// "03-mill.png"; else by its key, "02-Tortivo-0.png"), and once each time one of the
// registry's sights first comes into view ("02-loading.png", "04-ad.png"). The moves that
// finish the cake return AutoplayResult::CakeDone: the run ends there, or goes on to the next
// cake with `loop` (the moves of the last screen then lead back to the first:
// moreCakesToCome()).

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/GameHands.hpp"

namespace platform {

// The choices of the cake; 0 means the autoplay picks one at random (from the run's seed).
struct AutoplayChoices {
    int fruit = 0;   // 1..5
    int shape = 0;   // 1..7
    int table = 0;   // 1..10
    int candle = 0;  // 1..10
};

enum class AutoplayResult { Continue, CakeDone };

class AutoplayRegistry;

// What moves play with. Every call plays the game on; a call that cannot do what it was asked
// (a node that never appears) marks the player failed, and the rest of the moves do nothing.
class AutoplayPlayer {
public:
    AutoplayPlayer(GameHands& hands, AutoplayChoices choices, unsigned seed);

    // ----------------------------------------------------------- touching
    // Touch down, one frame, up — at a node's centre (waiting up to `timeout` seconds for it to
    // appear) or at a world point.
    void tap(const std::string& name, double timeout = 10.0);
    void tapAt(engine::Vec2 world);
    // Down at the first, a move every frame along the line, up at the second.
    void drag(const std::string& from, const std::string& to, double seconds, double timeout = 10.0);
    void dragAt(engine::Vec2 from, engine::Vec2 to, double seconds);
    void dragTo(const std::string& from, engine::Vec2 to, double seconds, double timeout = 10.0);
    // Down, moves through each point in turn (a stroke), up at the last.
    void stroke(const std::vector<engine::Vec2>& points, double secondsPerSegment);
    void backKey();
    // A full-screen ad covering the game is watched for a moment and then closed, as a child
    // would before touching the game again; every touch above does this first.
    void closeAd();
    static constexpr double kAdWatchSeconds = 2.5;
    static constexpr double kAdCloseSeconds = 3.0;

    // ----------------------------------------------------------- waiting and looking
    void wait(double seconds);
    // Waits until a node of that name is in the running scene and visible; false on timeout
    // (without failing: the moves decide).
    bool waitFor(const std::string& name, double timeout = 10.0);
    // Waits until the condition holds (checked every frame); false on timeout.
    bool waitUntil(const std::function<bool()>& condition, double timeout = 10.0);
    bool has(const std::string& name);
    // World centre of the node's bounding box; fails the player when there is no such node.
    engine::Vec2 centre(const std::string& name);
    engine::Node* find(const std::string& name) { return hands_.find(name); }
    ScreenInfo screen() { return hands_.screen(); }

    // ----------------------------------------------------------- the cake's choices
    int fruit() const { return choices_.fruit; }
    int shape() const { return choices_.shape; }
    int table() const { return choices_.table; }
    int candle() const { return choices_.candle; }
    // A random number in [lo, hi] from the run's generator (for moves that choose freely).
    int pick(int lo, int hi);
    // Another cake follows the one being played: the moves that finish it start the next one.
    bool moreCakesToCome() const { return moreCakes_; }

    // ----------------------------------------------------------- outcome
    // Marks the run failed with one line (the first failure is kept).
    void fail(const std::string& message);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Saves a screenshot into the shots folder under this label (nothing without a folder).
    void shot(const std::string& label);
    // The screen's own screenshot, named by what it shows (taken by moves that know the best
    // moment; otherwise the autoplay takes it when the moves are done).
    void screenShot();
    // Ends a screen that leaves through a button (a stage's Next): waits for the button to show,
    // takes the screen's screenshot while the finished screen is still up, then taps it.
    void finishStage(const std::string& button, double timeout = 10.0);

    GameHands& hands() { return hands_; }

private:
    friend class Autoplay;
    // The given choices, and those left open drawn from the generator.
    void choose(AutoplayChoices given);

    GameHands& hands_;
    AutoplayChoices choices_;
    std::mt19937 random_;
    std::string error_;
    std::string shotsDir_;
    const AutoplayRegistry* registry_ = nullptr;  // names the screenshots
    int shotCount_ = 0;
    bool screenShot_ = false;  // the current screen's moves took its screenshot themselves
    bool moreCakes_ = false;
};

using AutoplayMoves = std::function<AutoplayResult(AutoplayPlayer&)>;

class AutoplayRegistry {
public:
    // Registers (or replaces) the moves of a screen.
    void add(const std::string& screenKey, AutoplayMoves moves);
    // What the screenshot of a screen is called (what it shows: "home", "mill"); screens not
    // named go by their key.
    void nameShot(const std::string& screenKey, const std::string& name) { shotNames_[screenKey] = name; }
    std::string shotName(const ScreenInfo& screen) const;
    // A screenshot called `name`, taken the first frame `inView` holds during the run (the
    // loading screen, an ad), whatever screen is up.
    using Sight = std::function<bool(GameHands&)>;
    void shootWhen(const std::string& name, Sight inView) { sights_.push_back({name, std::move(inView)}); }
    const std::vector<std::pair<std::string, Sight>>& sights() const { return sights_; }
    // Screens of this name are played, never waited out ("Tortivo": every kitchen stage): one
    // that has no moves ends the run at once, as far as the game can be played so far.
    void requireMoves(const std::string& screenName) { required_.push_back(screenName); }
    bool requiresMoves(const std::string& screenName) const;
    // The moves of a screen, or null.
    const AutoplayMoves* find(const std::string& screenKey) const;
    std::vector<std::string> keys() const;

private:
    std::map<std::string, AutoplayMoves> moves_;
    std::vector<std::string> required_;
    std::map<std::string, std::string> shotNames_;
    std::vector<std::pair<std::string, Sight>> sights_;
};

struct AutoplayOptions {
    AutoplayChoices choices;
    unsigned seed = 1;
    // Cake after cake, each with the given choices and the open ones drawn afresh; with cakes
    // above 0, only that many.
    bool loop = false;
    int cakes = 0;
    std::string shotsDir;   // empty: no screenshots
    // A screen that has no moves, or whose moves are done, may stay up this long before the
    // autoplay gives up as stuck.
    double stuckSeconds = 60.0;
};

class Autoplay {
public:
    Autoplay(GameHands& hands, const AutoplayRegistry& registry, AutoplayOptions options);
    // Plays until the cake is done (or, with loop, until the program stops or the cakes asked
    // for are made). 0 when the cake was made (with loop: every cake until then); 1 when it got stuck or a move failed; kNoMovesYet when it reached a screen that
    // must be played but has no moves (`error()` says why in one line).
    static constexpr int kNoMovesYet = 4;
    int run();
    const std::string& error() const { return error_; }
    // The screens played, in order (their keys).
    const std::vector<std::string>& played() const { return played_; }
    int cakes() const { return cakes_; }

private:
    // The game's hands, looked through after every frame for the registry's sights.
    class Watch final : public GameHands {
    public:
        Watch(GameHands& hands, Autoplay& autoplay) : hands_(hands), autoplay_(autoplay) {}
        void run(double seconds) override;
        double frameSeconds() const override { return hands_.frameSeconds(); }
        void touchDown(engine::Vec2 p) override { hands_.touchDown(p); }
        void touchMove(engine::Vec2 p) override { hands_.touchMove(p); }
        void touchUp(engine::Vec2 p) override { hands_.touchUp(p); }
        void backKey() override { hands_.backKey(); }
        engine::Node* find(const std::string& name) override { return hands_.find(name); }
        ScreenInfo screen() override { return hands_.screen(); }
        bool shot(const std::string& path) override { return hands_.shot(path); }
        bool stopped() const override { return hands_.stopped(); }
        bool adShowing() override { return hands_.adShowing(); }

    private:
        GameHands& hands_;
        Autoplay& autoplay_;
    };

    bool waitForChange(unsigned long long from, const std::string& why);
    void lookForSights();

    Watch watch_;
    GameHands& hands_;
    const AutoplayRegistry& registry_;
    AutoplayOptions options_;
    AutoplayPlayer player_;
    std::string error_;
    std::vector<std::string> played_;
    std::vector<bool> sighted_;
    int cakes_ = 0;
};

}  // namespace platform
