#pragma once
// A small stand-in for the game: one screen with a play button, a share button and a row of
// three numbered items, all named, so that the front ends can be run and tested before (and
// without) the real game. Tapping play makes a sound, counts the tap in the store, asks the
// host for the network and moves on to the next screen half a second later; share asks the
// host to share a link; the back key asks the host to quit.

#include <memory>

#include "engine/base/Application.hpp"
#include "platform/GameHooks.hpp"

namespace platform::standin {

inline constexpr const char* kHostClass = "org/tortivo/standin/Activity";
inline constexpr const char* kTapKey = "standInTaps";

class StandInApp final : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// Hooks that run the stand-in: its application, natives that post to the main thread and
// log, its state (screens shown, taps) and autoplay moves that tap play on three screens.
GameHooks standInHooks();

}  // namespace platform::standin
