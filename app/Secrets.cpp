#include "app/Secrets.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <filesystem>

#include "engine/services/Log.hpp"

namespace {

constexpr const char* kTag = "Secrets";

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Only what cannot be a key at all is refused (a pasted line with spaces or control bytes in it);
// the key's length and alphabet are the network's business, and guessing them would lock out a
// real key.
bool isPlausibleAppLovinKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!std::isgraph(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string checked(std::string key, const std::string& source) {
    if (isPlausibleAppLovinKey(key)) return key;
    engine::logError(kTag, "the AppLovin SDK key from " + source +
                               " has spaces or control characters in it; no key is used");
    return {};
}

}  // namespace

std::string defaultSecretsFilePath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return std::string(xdg) + "/tortivo/secrets.conf";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/tortivo/secrets.conf";
    return {};
}

std::string readAppLovinSdkKey(const char* environmentValue, const std::string& secretsFile) {
    if (environmentValue && *environmentValue)
        return checked(std::string(trim(environmentValue)),
                       std::string("the environment variable ") + kAppLovinKeyEnv);
    if (secretsFile.empty()) return {};

    std::error_code ec;
    if (!std::filesystem::exists(secretsFile, ec)) return {};
    std::ifstream in(secretsFile);
    if (!in) {
        engine::logError(kTag, "cannot read the secrets file " + secretsFile + "; no AppLovin SDK key is used");
        return {};
    }
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = line;
        if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        const auto eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        if (trim(text.substr(0, eq)) != kAppLovinKeySetting) continue;
        return checked(std::string(trim(text.substr(eq + 1))), "the secrets file " + secretsFile);
    }
    return {};
}

const std::string& appLovinSdkKey() {
    // A function-local static is initialised exactly once even when several threads ask first.
    static const std::string key = readAppLovinSdkKey(std::getenv(kAppLovinKeyEnv), defaultSecretsFilePath());
    return key;
}
