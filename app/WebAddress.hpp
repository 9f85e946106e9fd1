#pragma once
// The addresses the home screen sends out of the game (the store pages and the privacy page)
// are build settings, so a mistyped or tampered build could hand the browser, or the share
// sheet of a child's device, anything at all. Only a plain https address leaves the game;
// anything else is reported in one line and not sent.

#include <string>
#include <string_view>

// An absolute https address with a host name and no user part ("https://a@b" shows one host
// and opens another), printable ASCII without spaces, at most kMaxWebAddressLength long.
bool isSafeWebAddress(std::string_view address);

inline constexpr std::size_t kMaxWebAddressLength = 2048;

// The address for a log line: anything unprintable becomes '?', so the line stays one line.
std::string printableAddress(std::string_view address);

// Opens the address through the platform's open-URL service when it is safe; otherwise one
// error line naming `what` ("the developer's store page") and nothing is opened. The service's
// answer is not looked at.
void openWebPage(std::string_view address, const char* what);
