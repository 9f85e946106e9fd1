#pragma once
// Sound effects that more than one screen plays.

// A tap the game accepted (kitchen tools, popup buttons).
inline constexpr const char* kTapButtonSound = "Tap Button.mp3";
// The sparkle burst of a finished tool or of the play button.
inline constexpr const char* kParticleBurstSound = "PARTICLE1.mp3";
// A popup (or the parental gate) opening and closing.
inline constexpr const char* kPopupOpenSound = "pop up Window open.mp3";
inline constexpr const char* kPopupCloseSound = "pop up Window close.mp3";
