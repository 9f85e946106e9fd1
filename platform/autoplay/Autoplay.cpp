/*
 * Plays a whole cake by synthetic touches. The run loop looks up the moves registered for the
 * screen that is up, hands them the player, and then waits until the screen's serial changes. The
 * player turns names into points, waits and touches, and once an error is recorded its touches and
 * waits do nothing, so moves need not check after each call. Both the run loop and the player
 * drive the game through a wrapper that advances it frame by frame and checks the registered
 * sights after each frame.
 */
#include "platform/autoplay/Autoplay.hpp"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/scene/Node.hpp"
#include "engine/services/Log.hpp"
#include "platform/headless/SceneQuery.hpp"

namespace platform {

namespace {

// Walks up through the parents, because a node whose own flag is set is still unseen under a
// hidden ancestor. Null counts as not visible, so the result of a failed find can be passed
// straight in.
bool visibleInScene(const engine::Node* n) {
    if (!n) return false;
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

// ======================================================================== the player
AutoplayPlayer::AutoplayPlayer(GameHands& hands, AutoplayChoices choices, unsigned seed)
    : hands_(hands), random_(seed) {
    choose(choices);
}

// Choices left open are made once a cake, up front, so that every stage reads the same ones.
void AutoplayPlayer::choose(AutoplayChoices given) {
    choices_ = given;
    // The order of these draws is part of what a seed means: swapping two of them would give the
    // same seed a different cake. A choice that was given draws nothing.
    if (choices_.fruit == 0) choices_.fruit = pick(1, 5);
    if (choices_.shape == 0) choices_.shape = pick(1, 7);
    if (choices_.table == 0) choices_.table = pick(1, 10);
    if (choices_.candle == 0) choices_.candle = pick(1, 10);
}

// By rejection from the generator's own words: the standard distributions differ between C++
// libraries, and a seed must make the same choices in every build (the browser's included).
int AutoplayPlayer::pick(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint32_t span = static_cast<std::uint32_t>(hi - lo) + 1;
    // The highest word accepted, chosen so that the accepted words divide evenly among the
    // results. For a span of 10, 4294967295 % 10 is 5, so the limit is 4294967295 - 6 =
    // 4294967289, which leaves 4294967290 words, 429496729 for each result. For a span that is a
    // power of two nothing is rejected.
    const std::uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % span + 1) % span;
    std::uint32_t v = 0;
    do v = static_cast<std::uint32_t>(random_());
    while (v > limit);
    return lo + static_cast<int>(v % span);
}

void AutoplayPlayer::fail(const std::string& message) {
    // The text itself is the failed flag, so the message must not be empty.
    if (error_.empty()) error_ = message;
}

void AutoplayPlayer::wait(double seconds) {
    if (failed() || hands_.stopped()) return;
    hands_.run(seconds);
}

bool AutoplayPlayer::waitUntil(const std::function<bool()>& condition, double timeout) {
    double waited = 0;
    while (!failed() && !hands_.stopped()) {
        // Checked before the timeout, so a condition that comes true on the last frame still
        // counts and a timeout of 0 still looks once. With frames of 0.25 s and a timeout of 1 s,
        // four frames run and the condition is checked five times. False can also mean that the
        // player failed or the program stopped.
        if (condition()) return true;
        if (waited >= timeout) return false;
        const double step = hands_.frameSeconds();
        hands_.run(step);
        waited += step;
    }
    return false;
}

bool AutoplayPlayer::has(const std::string& name) { return hands_.find(name) != nullptr; }

bool AutoplayPlayer::waitFor(const std::string& name, double timeout) {
    // The node is looked up again on every check, so it may be created or replaced during the
    // wait.
    return waitUntil([&] { return visibleInScene(hands_.find(name)); }, timeout);
}

engine::Vec2 AutoplayPlayer::centre(const std::string& name) {
    engine::Node* n = hands_.find(name);
    if (!n) {
        fail("no node '" + name + "' on " + hands_.screen().key());
        return {};
    }
    return worldCentre(*n);
}

void AutoplayPlayer::tap(const std::string& name, double timeout) {
    if (failed()) return;
    if (!waitFor(name, timeout)) {
        fail("'" + name + "' did not appear on " + hands_.screen().key() + " within " +
             std::to_string(static_cast<int>(timeout)) + " s");
        return;
    }
    tapAt(centre(name));
}

// Does nothing unless an ad is up. The back key is sent only if the ad outlasts the watching time,
// since otherwise the key would reach the game's own screen.
void AutoplayPlayer::closeAd() {
    if (failed() || hands_.stopped() || !hands_.adShowing()) return;
    // Headless cards close by themselves; in a window the ad waits for its close button, which
    // a child reaches with the back key after watching for a moment.
    if (waitUntil([this] { return !hands_.adShowing(); }, kAdWatchSeconds)) return;
    backKey();
    if (!waitUntil([this] { return !hands_.adShowing(); }, kAdCloseSeconds)) fail("the ad would not close");
}

void AutoplayPlayer::tapAt(engine::Vec2 p) {
    closeAd();
    // Checked again because closing the ad plays frames, during which the player may fail or the
    // program stop.
    if (failed() || hands_.stopped()) return;
    hands_.touchDown(p);
    // The press and the release each get a frame of their own, so the game has handled one before
    // the next arrives.
    hands_.run(hands_.frameSeconds());
    hands_.touchUp(p);
    hands_.run(hands_.frameSeconds());
}

void AutoplayPlayer::dragAt(engine::Vec2 from, engine::Vec2 to, double seconds) {
    stroke({from, to}, seconds);
}

void AutoplayPlayer::drag(const std::string& from, const std::string& to, double seconds, double timeout) {
    if (failed()) return;
    // Each wait has its own timeout, so with the default 10 s this can take up to 20 s.
    if (!waitFor(from, timeout) || !waitFor(to, timeout)) {
        fail("'" + from + "' or '" + to + "' did not appear on " + hands_.screen().key());
        return;
    }
    dragAt(centre(from), centre(to), seconds);
}

void AutoplayPlayer::dragTo(const std::string& from, engine::Vec2 to, double seconds, double timeout) {
    if (failed()) return;
    if (!waitFor(from, timeout)) {
        fail("'" + from + "' did not appear on " + hands_.screen().key());
        return;
    }
    dragAt(centre(from), to, seconds);
}

void AutoplayPlayer::stroke(const std::vector<engine::Vec2>& points, double secondsPerSegment) {
    closeAd();
    if (failed() || hands_.stopped() || points.empty()) return;
    hands_.touchDown(points.front());
    hands_.run(hands_.frameSeconds());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vec2 a = points[i - 1], b = points[i];
        // At 60 frames a second a 0.5 s segment becomes 30 moves, and move 15 lands halfway. A
        // segment that rounds to 0 frames still gets one, which keeps the division below valid and
        // takes the finger to the segment's end.
        const int frames = std::max(1, static_cast<int>(std::lround(secondsPerSegment / hands_.frameSeconds())));
        for (int f = 1; f <= frames && !hands_.stopped(); ++f) {
            const float t = static_cast<float>(f) / static_cast<float>(frames);
            hands_.touchMove(a + (b - a) * t);
            hands_.run(hands_.frameSeconds());
        }
    }
    // Sent even when the program stopped during the stroke, so that each touch down has its
    // matching up.
    hands_.touchUp(points.back());
    hands_.run(hands_.frameSeconds());
}

void AutoplayPlayer::backKey() {
    if (failed() || hands_.stopped()) return;
    // Unlike the touches, this does not close an ad first: closeAd itself relies on it.
    hands_.backKey();
    hands_.run(hands_.frameSeconds());
}

void AutoplayPlayer::shot(const std::string& label) {
    if (shotsDir_.empty() || failed()) return;
    std::string name = label;
    // A screen key may hold a slash, which would be read as a folder. As the second shot,
    // "Tortivo/3" is saved as "02-Tortivo-3.png".
    for (char& c : name)
        if (c == '/' || c == ' ') c = '-';
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++shotCount_);
    const std::string path = (std::filesystem::path(shotsDir_) / (prefix + name + ".png")).string();
    if (hands_.shot(path)) engine::logInfo("autoplay", "screenshot " + path);
    // Set even when saving failed, so the run does not try again for this screen.
    screenShot_ = true;
}

void AutoplayPlayer::screenShot() { shot(registry_ ? registry_->shotName(screen()) : screen().key()); }

void AutoplayPlayer::finishStage(const std::string& button, double timeout) {
    const bool shown = waitUntil(
        [this, &button] {
            // A button may be visible while its scale is still 0; it counts as shown only once it
            // has a size.
            engine::Node* b = find(button);
            return b && b->isVisible() && b->getScale() > 0;
        },
        timeout);
    if (!shown) {
        fail(button + " never appeared");
        return;
    }
    screenShot();
    tap(button, timeout);
}

// ====================================================================== the registry
void AutoplayRegistry::add(const std::string& key, AutoplayMoves moves) { moves_[key] = std::move(moves); }

// The pointer leads into the map and stays valid when other screens are added.
const AutoplayMoves* AutoplayRegistry::find(const std::string& key) const {
    const auto it = moves_.find(key);
    return it == moves_.end() ? nullptr : &it->second;
}

bool AutoplayRegistry::requiresMoves(const std::string& screenName) const {
    return std::find(required_.begin(), required_.end(), screenName) != required_.end();
}

std::string AutoplayRegistry::shotName(const ScreenInfo& screen) const {
    const auto it = shotNames_.find(screen.key());
    return it == shotNames_.end() ? screen.key() : it->second;
}

std::vector<std::string> AutoplayRegistry::keys() const {
    std::vector<std::string> k;
    // The keys come out in the map's sorted order, not in the order of registration.
    for (const auto& [key, m] : moves_) k.push_back(key);
    return k;
}

// ============================================================================ the run
Autoplay::Autoplay(GameHands& hands, const AutoplayRegistry& registry, AutoplayOptions options)
    : watch_(hands, *this), hands_(watch_), registry_(registry), options_(std::move(options)),
      player_(watch_, options_.choices, options_.seed), sighted_(registry.sights().size(), false) {
    // The sighted flags were sized from the registry just above, so sights have to be registered
    // before this object is built. The registry is held by reference and must outlive it.
    player_.shotsDir_ = options_.shotsDir;
    player_.registry_ = &registry_;
}

void Autoplay::Watch::run(double seconds) {
    // Frame by frame, so that no sight is missed between two looks.
    double left = seconds;
    // Runs at least one frame, even for 0 seconds. The small tolerance absorbs rounding: taking
    // 0.1 from 1.0 ten times leaves about 1e-16, which would otherwise cost an eleventh frame.
    do {
        const double step = hands_.frameSeconds();
        hands_.run(step);
        left -= step;
        autoplay_.lookForSights();
    } while (left > 1e-9 && !hands_.stopped());
}

void Autoplay::lookForSights() {
    const auto& sights = registry_.sights();
    for (std::size_t i = 0; i < sights.size(); ++i) {
        // The test receives the watching hands, so it must only look: running frames from it would
        // lead back into this loop.
        if (sighted_[i] || !sights[i].second(hands_)) continue;
        sighted_[i] = true;
        // A screen's own screenshot is still to come: this one does not stand for it.
        const bool screenShot = player_.screenShot_;
        player_.shot(sights[i].first);
        player_.screenShot_ = screenShot;
    }
}

bool Autoplay::waitForChange(unsigned long long from, const std::string& why) {
    double waited = 0;
    while (!hands_.stopped()) {
        // Serials are compared rather than keys, so the same kind of screen opened anew counts as
        // a change.
        if (hands_.screen().serial != from) return true;
        if (waited >= options_.stuckSeconds) {
            error_ = "autoplay: stuck on " + hands_.screen().key() + " (" + why + ") for " +
                     std::to_string(static_cast<int>(options_.stuckSeconds)) + " s";
            return false;
        }
        hands_.run(hands_.frameSeconds());
        waited += hands_.frameSeconds();
    }
    // A stopped program is not reported as stuck; the caller's loop sees the stop and ends.
    return true;
}

int Autoplay::run() {
    if (!options_.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.shotsDir, ec);
        if (ec) {
            error_ = "autoplay: cannot make the shots folder " + options_.shotsDir + ": " + ec.message();
            return 1;
        }
    }
    const auto sayChoices = [this] {
        engine::logInfo("autoplay", "fruit " + std::to_string(player_.fruit()) + ", shape " +
                                        std::to_string(player_.shape()) + ", table " + std::to_string(player_.table()) +
                                        ", candle " + std::to_string(player_.candle()));
    };
    sayChoices();
    while (!hands_.stopped()) {
        // Taken before the moves play, so if they have already left the screen, the wait at the
        // end of the loop returns at once.
        const ScreenInfo s = hands_.screen();
        const AutoplayMoves* moves = s.serial ? registry_.find(s.key()) : nullptr;
        if (!moves && s.serial && registry_.requiresMoves(s.name)) {
            player_.shot(registry_.shotName(s) + "-no-moves");
            error_ = "autoplay: " + s.key() + " has no moves yet: the cake stops there";
            return kNoMovesYet;
        }
        if (!moves) {
            if (!waitForChange(s.serial, s.serial ? "it has no moves" : "no scene runs")) {
                player_.shot(registry_.shotName(s) + "-stuck");  // where the run stopped, for whoever reads the log
                return 1;
            }
            continue;
        }
        played_.push_back(s.key());
        player_.screenShot_ = false;
        // Set before the moves run, since they read it. With loop and 3 cakes it is true for the
        // first two and false for the third, after which the run returns 0.
        player_.moreCakes_ = options_.loop && (options_.cakes <= 0 || cakes_ + 1 < options_.cakes);
        const AutoplayResult result = (*moves)(player_);
        if (player_.failed()) {
            error_ = "autoplay: " + s.key() + ": " + player_.error();
            return 1;
        }
        if (!player_.screenShot_) player_.shot(registry_.shotName(s));
        if (result == AutoplayResult::CakeDone) {
            ++cakes_;
            engine::logInfo("autoplay", "cake " + std::to_string(cakes_) + " done");
            if (!player_.moreCakes_) return 0;
            // The options still hold 0 for the open choices, so these are drawn anew, and the
            // generator carries on from where it was.
            player_.choose(options_.choices);
            sayChoices();
        }
        if (!waitForChange(s.serial, "its moves are done")) return 1;
    }
    if (cakes_ == 0 && !options_.loop && error_.empty()) error_ = "autoplay: the program stopped before the cake was done";
    // With loop, a stopped program is a normal end even before the first cake.
    return cakes_ > 0 || options_.loop ? 0 : 1;
}

}  // namespace platform
