/*
 * Hands an address to the platform's browser service only after it has passed a chain of plain
 * text checks. A refused one is logged instead, reduced to printable characters, and the caller is
 * not told. Nothing here keeps state.
 */
#include "app/WebAddress.hpp"

#include <cctype>

#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"

namespace {

constexpr std::string_view kScheme = "https://";

bool printable(char c) { return c > 0x20 && c < 0x7f; }

bool hostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':';
}

bool startsWithScheme(std::string_view address) {
    if (address.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
    return true;
}

}  // namespace

bool isSafeWebAddress(std::string_view address) {
    if (address.size() > kMaxWebAddressLength || !startsWithScheme(address)) return false;
    for (char c : address)
        if (!printable(c)) return false;
    const std::string_view rest = address.substr(kScheme.size());
    // Without a '/', '?' or '#' the search gives npos and the host is all that is left.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == '.' || host.front() == ':') return false;
    for (char c : host)
        if (!hostCharacter(c)) return false;
    return true;
}

std::string printableAddress(std::string_view address) {
    std::string out(address.substr(0, kMaxWebAddressLength));
    for (char& c : out)
        if (!printable(c)) c = '?';
    return out;
}

void openWebPage(std::string_view address, const char* what) {
    if (!isSafeWebAddress(address)) {
        engine::logError("home", std::string("not opening ") + what + " \"" + printableAddress(address) +
                                     "\": not an https address");
        return;
    }
    engine::Platform::instance().openUrl(std::string(address));
}
