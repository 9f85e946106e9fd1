#pragma once
// Keys of the stored-settings store; the host activity shares the store, so the spellings
// are fixed forever. Apart from the game state so that the parts below it (the language, the
// host bridge) can name a key without the state's other variables.

namespace StoredKey {
inline constexpr const char* isGameLaunchFirstTime1 = "isGameLaunchFirstTime1";
inline constexpr const char* IsRivewDone = "IsRivewDone";
inline constexpr const char* IsVideoComplated = "IsVideoComplated";
inline constexpr const char* SECOND_AFTER_AD = "SECOND_AFTER_AD";
inline constexpr const char* AdCounter = "AdCounter";
inline constexpr const char* AdDisplayTime = "AdDisplayTime";
inline constexpr const char* AdScale = "AdScale";
// Whether a parental gate stands before everything that leaves the game; true when absent.
inline constexpr const char* ParentalGate = "ParentalGate";
// The player's language by code ("es", "pt-BR"); absent: the system's (app/Language.hpp).
inline constexpr const char* Language = "Language";
}  // namespace StoredKey
