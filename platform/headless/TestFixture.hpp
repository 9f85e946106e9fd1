#pragma once
// The game in a test: a headless run in its own temporary data folder, driven by name or
// point, read back through its event log and dumps. It knows no test framework; tests assert
// on what it returns.
//
//   platform::GameRun run(myGameHooks(), {.network = true});
//   run.run(6.0);                         // splash → home
//   ASSERT_TRUE(run.tap("playButton"));
//   EXPECT_EQ(run.count("scene"), 3);
//   EXPECT_EQ(run.dump()["state"]["View_InSeq"].asInt(), 0);
//
// Only one GameRun may live at a time (the engine is one per process).

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessDriver.hpp"

namespace platform {

class GameRun {
public:
    // Starts the game at once. An empty dataDir gets a fresh temporary folder (removed with the
    // run); events are always kept in memory. started() tells whether launch worked.
    explicit GameRun(GameHooks hooks, HeadlessConfig config = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool started() const { return started_; }
    const std::string& error() const { return driver_->error(); }
    HeadlessDriver& driver() { return *driver_; }
    const std::string& dataDir() const { return dataDir_; }

    // ------------------------------------------------------------- time
    void step(int frames = 1) { driver_->steps(frames); }
    void run(double seconds) { driver_->run(seconds); }
    double now() const { return driver_->now(); }

    // ------------------------------------------------------------- touches and keys
    // By node name (the centre of its world box, plus an offset) or world point. The named
    // forms return false, touching nothing, when no node has the name.
    bool tap(const std::string& name, engine::Vec2 offset = {});
    void tapAt(engine::Vec2 world);
    bool drag(const std::string& from, const std::string& to, double seconds);
    void dragAt(engine::Vec2 from, engine::Vec2 to, double seconds);
    bool down(const std::string& name);
    void downAt(engine::Vec2 world);
    void moveAt(engine::Vec2 world);
    void upAt(engine::Vec2 world);
    void back();
    void background() { driver_->background(); }
    void foreground() { driver_->foreground(); }
    // An exported native, called from another thread as the host would.
    bool native(const std::string& name, const std::string& arg = {});
    // A whole script, given as its text; the run's exit code (2 for a malformed script, with
    // the message in scriptError()).
    int script(const std::string& text);
    const std::string& scriptError() const { return scriptError_; }

    // ------------------------------------------------------------- looking
    engine::Node* node(const std::string& name) { return driver_->find(name); }
    template <class T>
    T* nodeAs(const std::string& name) {
        return dynamic_cast<T*>(node(name));
    }
    // World centre of a node's box (0, 0 when there is none).
    engine::Vec2 centre(const std::string& name);
    ScreenInfo screen() { return driver_->screen(); }
    JsonValue dump() { return driver_->dumpJson(); }

    // ------------------------------------------------------------- the event log
    const std::vector<Event>& events() const { return driver_->events().events(); }
    // The events of one kind, oldest first.
    std::vector<Event> events(const std::string& ev) const;
    // How many events of the kind there are; with a field, only those whose field has the value.
    int count(const std::string& ev) const;
    int count(const std::string& ev, const std::string& field, const JsonValue& value) const;
    // The latest event of the kind, or null.
    const Event* last(const std::string& ev) const;
    // Forgets the events so far (a test then looks at what follows only).
    void clearEvents() { driver_->events().clearMemory(); }

    sim::SimAds& ads() { return driver_->ads(); }
    sim::SimHost& host() { return driver_->host(); }

private:
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<HeadlessDriver> driver_;
    bool started_ = false;
    std::string scriptError_;
};

}  // namespace platform
