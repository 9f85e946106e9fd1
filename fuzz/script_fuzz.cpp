// Touch scripts come from files people write by hand: whatever the bytes, the parser answers
// with commands or one error line, never a crash, and its commands are internally consistent.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/headless/Script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto r = platform::parseScript(text, "fuzz.txt");
    if (r.error) {
        // Line 0 is the whole text refused for its size; every other error names its line.
        if (r.error->line < (size > platform::kScriptMaxBytes ? 0 : 1) || r.error->message.empty()) __builtin_trap();
        // A message quotes bad tokens short, whatever their length.
        if (r.error->message.size() > 400) __builtin_trap();
        return 0;
    }
    int lastLine = 0;
    for (const auto& c : r.script.commands) {
        if (c.line <= lastLine) __builtin_trap();
        lastLine = c.line;
        if (c.seconds < 0 || c.seconds > platform::kScriptMaxSeconds) __builtin_trap();
        if (c.target.named && c.target.name.empty()) __builtin_trap();
    }
    return 0;
}
