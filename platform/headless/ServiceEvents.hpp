#pragma once
// Connects the engine's services to an event log: every sound, volume, stored key and flush,
// host call, message box, opened address and log line becomes one event.

#include "platform/headless/EventLog.hpp"

namespace platform {

struct ServiceEventOptions {
    // Also print warnings and errors on stderr (command-line runs), besides logging them.
    bool echoProblems = false;
    // Also print every log line on stdout/stderr as the engine's default sink does.
    bool echoAll = false;
};

// Installs observers on Audio, UserDefault, Host, Platform and the log sink that write into
// `log` (replacing the ones installed before). The log must outlive the connection.
void connectServiceEvents(EventLog& log, ServiceEventOptions options = {});
// Removes those observers and restores the default log sink.
void disconnectServiceEvents();

// A stored value as JSON of its own type ("true" → true, "3" → 3, "0.9" → 0.9).
JsonValue storedValueJson(const std::string& type, const std::string& text);

}  // namespace platform
