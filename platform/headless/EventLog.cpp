/*
 * Records what happens during a run as a stream of timed events. The typed methods only choose an
 * event name and its fields; all of them go through record, which stamps the time, writes a line
 * of JSON if a file is open, calls the observer if there is one, and keeps the event in memory if
 * asked to.
 */
#include "platform/headless/EventLog.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace platform {

// A missing key gives a shared static null instead of failing, so it looks the same as a field
// stored as null. If a key occurs twice, the first one wins.
const JsonValue& Event::operator[](std::string_view key) const {
    static const JsonValue null;
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return null;
}

EventLog::~EventLog() { closeFile(); }

// Any file already open is closed first, and an existing file at the path is emptied. On failure
// file_ stays null, so record goes on without writing; error may be null.
bool EventLog::openFile(const std::string& path, std::string* error) {
    closeFile();
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        if (error) *error = path + ": cannot write the event log: " + std::strerror(errno);
        return false;
    }
    return true;
}

void EventLog::closeFile() {
    if (file_) std::fclose(file_);
    // Clearing the pointer makes a second close harmless, as when the destructor follows an
    // explicit call.
    file_ = nullptr;
}

// Fields sit beside t and ev rather than in a nested object: a key event at 1.5 s becomes
// {"t":1.5,"ev":"key","key":"back"}. A field named t or ev would therefore repeat a key. The line
// break is left to record.
std::string EventLog::formatLine(const Event& e) {
    std::string out = "{\"t\":";
    appendJsonNumber(out, e.t);
    out += ",\"ev\":";
    appendJsonString(out, e.ev);
    for (const auto& [k, v] : e.fields) {
        out += ',';
        appendJsonString(out, k);
        out += ':';
        out += toJson(v);
    }
    out += '}';
    return out;
}

void EventLog::record(std::string ev, JsonObject fields) {
    Event e;
    // Milliseconds are enough to order and compare events; 1/60 s steps would otherwise print
    // as long binary fractions.
    const double t = clock_ ? clock_() : 0.0;
    // For example, one frame of 1/60 s is 0.01666..., which becomes 16.67 ms, rounds to 17 and is
    // stored as 0.017.
    e.t = std::round(t * 1000.0) / 1000.0;
    e.ev = std::move(ev);
    e.fields = std::move(fields);
    if (file_) {
        std::string line = formatLine(e);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file_);
        // Flushed per line: a run that dies still leaves a readable log up to its last event.
        std::fflush(file_);
    }
    if (observer_) observer_(e);
    // This must stay last, since the move empties the event that the file and the observer still
    // need.
    if (keep_) events_.push_back(std::move(e));
}

void EventLog::scene(const std::string& name, int stage) {
    JsonObject f{{"name", name}};
    // Stage 0 is a real stage and is written; a negative number means the screen has none, and the
    // field is left out.
    if (stage >= 0) f.emplace_back("stage", stage);
    record("scene", std::move(f));
}

void EventLog::sound(const std::string& name, bool music, bool loop, long long id) {
    record("sound", {{"name", name}, {"kind", music ? "music" : "effect"}, {"loop", loop}, {"id", id}});
}

void EventLog::soundStop(long long id) { record("sound_stop", {{"id", id}}); }
// Shares its event name with the single stop, so a reader tells them apart by whether all or id is
// present.
void EventLog::soundStopAll() { record("sound_stop", {{"all", true}}); }

void EventLog::volume(bool music, double value) {
    record("volume", {{"kind", music ? "music" : "effects"}, {"value", value}});
}

void EventLog::host(const std::string& method, const std::string& sig, bool found,
                    const std::vector<std::string>& args, JsonValue result) {
    // Arguments are logged as JSON strings, even those that look like numbers.
    JsonArray a(args.begin(), args.end());
    record("host", {{"method", method}, {"sig", sig}, {"found", found}, {"args", std::move(a)},
                    {"result", std::move(result)}});
}

void EventLog::native(const std::string& name, JsonValue arg) {
    record("native", {{"name", name}, {"arg", std::move(arg)}});
}

void EventLog::store(const std::string& key, const std::string& type, JsonValue value) {
    record("store", {{"key", key}, {"type", type}, {"value", std::move(value)}});
}

void EventLog::storeFlushed() { record("flush"); }

void EventLog::ad(const std::string& network, const std::string& placement,
                  const std::string& call, JsonValue result) {
    record("ad", {{"network", network}, {"placement", placement}, {"call", call},
                  {"result", std::move(result)}});
}

void EventLog::adEvent(const std::string& network, const std::string& handler,
                       const std::string& placement, JsonArray args) {
    record("ad_event", {{"network", network}, {"handler", handler}, {"placement", placement},
                        {"args", std::move(args)}});
}

void EventLog::message(const std::string& title, const std::string& text) {
    record("message", {{"title", title}, {"text", text}});
}

void EventLog::url(const std::string& u) { record("url", {{"url", u}}); }

void EventLog::file(const std::string& name, const std::string& op, bool ok) {
    record("file", {{"name", name}, {"op", op}, {"ok", ok}});
}

void EventLog::logLine(const std::string& level, const std::string& tag, const std::string& text) {
    // A line logged at error level is still a log event; only error() below produces an error
    // event.
    record("log", {{"level", level}, {"tag", tag}, {"text", text}});
}

void EventLog::error(const std::string& text) { record("error", {{"text", text}}); }

void EventLog::touch(const char* phase, float x, float y, float wx, float wy) {
    record("touch", {{"phase", phase}, {"x", x}, {"y", y}, {"wx", wx}, {"wy", wy}});
}

void EventLog::key(const std::string& k) { record("key", {{"key", k}}); }
void EventLog::lifecycle(const std::string& event) { record("lifecycle", {{"event", event}}); }
void EventLog::notice(const std::string& text) { record("notice", {{"text", text}}); }

}  // namespace platform
