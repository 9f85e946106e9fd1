/*
 * Wraps a headless driver so that a test can act and then read the results at once. Named actions
 * look up the node, take its world centre and pass it to the point versions, which send the touch
 * and step a frame so the game can react. Queries scan the driver's in-memory events.
 */
#include "platform/headless/TestFixture.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/headless/SceneQuery.hpp"

namespace platform {

namespace {

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tortivo-run-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards. A
    // failure gives an empty string.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

GameRun::GameRun(GameHooks hooks, HeadlessConfig config) {
    if (config.dataDir.empty()) {
        config.dataDir = makeTempDir();
        ownsDataDir_ = !config.dataDir.empty();
    }
    // Copied before config is moved into the driver, since the destructor needs the path.
    dataDir_ = config.dataDir;
    if (config.picturesDir.empty()) config.picturesDir = dataDir_ + "/Pictures";
    config.keepEvents = true;
    driver_ = std::make_unique<HeadlessDriver>(std::move(hooks), std::move(config));
    started_ = driver_->start();
}

GameRun::~GameRun() {
    // The driver goes first, so that nothing is still using the folder when it is deleted. The
    // error_code overload keeps a failed removal from throwing out of the destructor.
    driver_.reset();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

engine::Vec2 GameRun::centre(const std::string& name) {
    engine::Node* n = node(name);
    return n ? worldCentre(*n) : engine::Vec2{};
}

bool GameRun::tap(const std::string& name, engine::Vec2 offset) {
    engine::Node* n = node(name);
    if (!n) return false;
    tapAt(worldCentre(*n) + offset);
    return true;
}

void GameRun::tapAt(engine::Vec2 p) {
    driver_->touchDown(p);
    step();
    driver_->touchUp(p);
    step();
}

bool GameRun::drag(const std::string& from, const std::string& to, double seconds) {
    // Both ends are resolved before the touch starts, so a missing node sends no touch, and a
    // target that moves during the drag is not followed.
    engine::Node* a = node(from);
    engine::Node* b = node(to);
    if (!a || !b) return false;
    dragAt(worldCentre(*a), worldCentre(*b), seconds);
    return true;
}

void GameRun::dragAt(engine::Vec2 from, engine::Vec2 to, double seconds) {
    // At least one move is sent, even for zero seconds. With n = 4, a drag from x 0 to 100 moves
    // to 25, 50, 75 and 100, and takes six frames with the down and the up.
    const int n = std::max(1, static_cast<int>(std::lround(seconds / HeadlessDriver::kStep)));
    driver_->touchDown(from);
    step();
    for (int f = 1; f <= n; ++f) {
        driver_->touchMove(from + (to - from) * (static_cast<float>(f) / static_cast<float>(n)));
        step();
    }
    driver_->touchUp(to);
    step();
}

bool GameRun::down(const std::string& name) {
    engine::Node* n = node(name);
    if (!n) return false;
    downAt(worldCentre(*n));
    return true;
}

void GameRun::downAt(engine::Vec2 p) {
    driver_->touchDown(p);
    step();
}
void GameRun::moveAt(engine::Vec2 p) {
    driver_->touchMove(p);
    step();
}
void GameRun::upAt(engine::Vec2 p) {
    driver_->touchUp(p);
    step();
}

void GameRun::back() {
    driver_->backKey();
    step();
}

bool GameRun::native(const std::string& name, const std::string& arg) {
    return driver_->callNativeFromHostThread(name, arg);
}

int GameRun::script(const std::string& text) {
    const auto parsed = parseScript(text, "script");
    if (!parsed.ok()) {
        scriptError_ = parsed.error->toString();
        return kExitBadScript;
    }
    // Clears the message of an earlier malformed script, so the error belongs to the latest call.
    scriptError_.clear();
    return driver_->runScript(parsed.script);
}

std::vector<Event> GameRun::events(const std::string& ev) const {
    std::vector<Event> out;
    for (const Event& e : events())
        if (e.ev == ev) out.push_back(e);
    return out;
}

int GameRun::count(const std::string& ev) const {
    int n = 0;
    for (const Event& e : events()) n += e.ev == ev;
    return n;
}

int GameRun::count(const std::string& ev, const std::string& field, const JsonValue& value) const {
    int n = 0;
    for (const Event& e : events()) n += e.ev == ev && e[field] == value;
    return n;
}

// The pointer refers into the driver's own event list; copy the event before stepping further or
// clearing, as either can invalidate it.
const Event* GameRun::last(const std::string& ev) const {
    const auto& all = events();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->ev == ev) return &*it;
    return nullptr;
}

}  // namespace platform
