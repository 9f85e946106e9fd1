#pragma once
// The JSON-lines event log: one object per line, each with `t` (game seconds, to the
// millisecond) and `ev`, then the event's own fields. Tests outside the project read these
// names, so they are fixed here once:
//
//   scene      name, stage (kitchen only)
//   sound      name, kind ("effect" | "music"), loop, id
//   sound_stop id, or all: true
//   volume     kind ("music" | "effects"), value
//   host       method, sig, found, args, result
//   native     name, arg (a native called by the host)
//   store      key, type, value
//   flush
//   ad         network ("admob" | "unity" | "applovin"), placement, call, result
//   ad_event   network, handler, placement, args
//   message    title, text
//   url        url
//   file       name, op, ok
//   log        level, tag, text
//   error      text
//   touch      phase ("began" | "moved" | "ended"), x, y (view pixels), wx, wy (world)
//   key        key
//   lifecycle  event ("launch" | "background" | "foreground" | "quit")
//   notice     text (an on-screen notice of the simulated host)

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/Json.hpp"

namespace platform {

struct Event {
    double t = 0.0;
    std::string ev;
    JsonObject fields;  // without t and ev
    // The field, or null when the event has none of that name.
    const JsonValue& operator[](std::string_view key) const;
};

class EventLog {
public:
    using Clock = std::function<double()>;
    using Observer = std::function<void(const Event&)>;

    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Game time source for `t`; without one every event is at t = 0.
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Starts writing lines to the file (truncated). False, with a reason in *error, when it
    // cannot be opened; the log keeps working in memory then.
    bool openFile(const std::string& path, std::string* error = nullptr);
    void closeFile();
    // Keep every event in memory for events() (the test fixture does; the command line does not).
    void setKeepInMemory(bool keep) { keep_ = keep; }
    const std::vector<Event>& events() const { return events_; }
    void clearMemory() { events_.clear(); }
    // Called for every event after it is written (used by the driver to echo errors).
    void setObserver(Observer o) { observer_ = std::move(o); }

    // Any event; `t` and `ev` are added in front of the fields.
    void record(std::string ev, JsonObject fields = {});

    // --------------------------------------------------------------- typed events
    void scene(const std::string& name, int stage = -1);
    void sound(const std::string& name, bool music, bool loop, long long id);
    void soundStop(long long id);
    void soundStopAll();
    void volume(bool music, double value);
    void host(const std::string& method, const std::string& sig, bool found,
              const std::vector<std::string>& args, JsonValue result);
    void native(const std::string& name, JsonValue arg);
    void store(const std::string& key, const std::string& type, JsonValue value);
    void storeFlushed();
    void ad(const std::string& network, const std::string& placement, const std::string& call,
            JsonValue result);
    void adEvent(const std::string& network, const std::string& handler,
                 const std::string& placement, JsonArray args = {});
    void message(const std::string& title, const std::string& text);
    void url(const std::string& url);
    void file(const std::string& name, const std::string& op, bool ok);
    void logLine(const std::string& level, const std::string& tag, const std::string& text);
    void error(const std::string& text);
    void touch(const char* phase, float x, float y, float wx, float wy);
    void key(const std::string& key);
    void lifecycle(const std::string& event);
    void notice(const std::string& text);

    // The line written for an event (no trailing newline).
    static std::string formatLine(const Event& e);

private:
    Clock clock_;
    std::FILE* file_ = nullptr;
    bool keep_ = false;
    std::vector<Event> events_;
    Observer observer_;
};

}  // namespace platform
