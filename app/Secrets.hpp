#pragma once
// Secret settings, read at run time and never from the repository or the build: they come
// from the environment or from a configuration file in the user's configuration folder.
// Their values are never logged; messages name only where a value came from.

#include <string>

// Environment variable holding the AppLovin SDK key.
inline constexpr const char* kAppLovinKeyEnv = "TORTIVO_APPLOVIN_SDK_KEY";
// Setting name of the key in the secrets file ("applovin_sdk_key = ...").
inline constexpr const char* kAppLovinKeySetting = "applovin_sdk_key";

// The secrets file: $XDG_CONFIG_HOME/tortivo/secrets.conf, else ~/.config/tortivo/secrets.conf
// (empty when neither folder is known).
std::string defaultSecretsFilePath();

// Reads the AppLovin SDK key: the environment value when it is set and not empty, otherwise
// the file's `applovin_sdk_key` line (lines of `name = value`, `#` starts a comment). A key
// with spaces or control characters inside is reported in one error line naming its source
// (never its text) and reads as empty. A missing file is not an error.
std::string readAppLovinSdkKey(const char* environmentValue, const std::string& secretsFile);

// The key of this process: read once, on first use, from the environment and the default
// file; the same text afterwards, from any thread. Empty when unset.
const std::string& appLovinSdkKey();
