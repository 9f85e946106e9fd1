/*
 * Turns calls made on the engine's singletons into entries of one event log. Installing hands each
 * service a callback that holds a pointer to the log; from then on the service drives the flow,
 * and small helpers convert its values to JSON before they are written. Disconnecting puts empty
 * callbacks in the same slots, so it must run before the log is destroyed.
 */
#include "platform/headless/ServiceEvents.hpp"

#include <charconv>
#include <cstdio>

#include "engine/services/AudioEngine.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"
#include "engine/services/UserDefault.hpp"

namespace platform {

namespace {

const char* levelName(engine::LogLevel l) {
    switch (l) {
    case engine::LogLevel::Debug: return "debug";
    case engine::LogLevel::Info: return "info";
    case engine::LogLevel::Warning: return "warning";
    case engine::LogLevel::Error: return "error";
    }
    return "info";
}

// The return type in the JNI signature picks the JSON type: "()Z" gives a boolean, "()V" gives
// null, and other types give the result's string. A method that was not found, or a signature that
// does not parse, also gives null.
JsonValue hostResult(const engine::HostCall& c) {
    if (!c.result.found) return nullptr;
    const auto sig = engine::parseJniSignature(c.signature);
    if (!sig || sig->result == "V") return nullptr;
    if (sig->result == "Z") return c.result.boolValue;
    return c.result.stringValue;
}

}  // namespace

JsonValue storedValueJson(const std::string& type, const std::string& text) {
    if (type == "bool") return text == "true";
    if (type == "int") {
        long long v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The number counts only if the whole text was consumed. "3.5" stored as an int stops at
        // the dot, and a value too large for long long sets ec; both fall through and are kept as
        // strings.
        if (ec == std::errc() && p == text.data() + text.size()) return v;
    } else if (type == "float" || type == "double") {
        double v = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && p == text.data() + text.size()) return v;
    }
    return text;
}

void connectServiceEvents(EventLog& log, ServiceEventOptions options) {
    EventLog* l = &log;
    engine::Audio::instance().setObserver([l](const engine::AudioCall& c) {
        using Op = engine::AudioCall::Op;
        switch (c.op) {
        case Op::PlayEffect: l->sound(c.name, false, c.loop, c.id); break;
        // Music is logged with id 0, while effects carry the id that a later stop refers to.
        case Op::PlayMusic: l->sound(c.name, true, c.loop, 0); break;
        case Op::StopEffect: l->soundStop(c.id); break;
        case Op::StopAllEffects: l->soundStopAll(); break;
        case Op::SetMusicVolume: l->volume(true, c.volume); break;
        case Op::SetEffectsVolume: l->volume(false, c.volume); break;
        default: l->record("audio", {{"op", engine::audioOpName(c.op)}, {"name", c.name}}); break;
        }
    });
    engine::UserDefault::instance().setObserver([l](const engine::StoreEvent& e) {
        if (e.kind == engine::StoreEvent::Kind::Set) l->store(e.key, e.type, storedValueJson(e.type, e.value));
        else if (e.ok) l->storeFlushed();
        else l->record("flush", {{"ok", false}});
    });
    engine::Host::instance().setObserver([l](const engine::HostCall& c) {
        l->host(c.name, c.signature, c.result.found, c.args, hostResult(c));
    });
    engine::Platform::instance().setObserver([l](const engine::PlatformCall& c) {
        if (c.kind == engine::PlatformCall::Kind::MessageBox) l->message(c.title, c.text);
        else l->record("url", {{"url", c.url}, {"ok", c.ok}});
    });
    // The options are captured by value because the sink outlives this call.
    engine::setLogSink([l, options](engine::LogLevel level, const std::string& tag, const std::string& text) {
        l->logLine(levelName(level), tag, text);
        const bool problem = level == engine::LogLevel::Warning || level == engine::LogLevel::Error;
        if (options.echoAll || (options.echoProblems && problem))
            std::fprintf(problem ? stderr : stdout, "%s [%s] %s\n", levelName(level), tag.c_str(), text.c_str());
    });
}

void disconnectServiceEvents() {
    engine::Audio::instance().setObserver({});
    engine::UserDefault::instance().setObserver({});
    engine::Host::instance().setObserver({});
    engine::Platform::instance().setObserver({});
    engine::setLogSink({});
}

}  // namespace platform
