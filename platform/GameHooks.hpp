#pragma once
// What a front end needs from the game it runs: the application object, the natives the game
// exports to its host, the host class its static methods live on, the game state for dumps,
// the name of the screen that is up, and the autoplay moves. main() fills it from the game;
// tests fill it from whatever they run.

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Application.hpp"
#include "platform/GameHands.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/headless/Json.hpp"
#include "platform/sim/SimHost.hpp"

namespace engine {
class Scene;
}

namespace platform {

struct GameHooks {
    // Makes the one application object (the engine then launches it).
    std::function<std::unique_ptr<engine::Application>()> makeApplication;
    // The natives the library exports to its host; the simulated host calls them.
    sim::HostNatives natives;
    // The class path the game looks host methods up on (empty: any).
    std::string hostClassPath;
    // The shared game state (a JSON object) for dumps; empty: none.
    std::function<JsonValue()> state;
    // The screen that is up: its name and stage (the serial is the front end's). Empty: the
    // running scene's first child's type name.
    std::function<ScreenInfo(engine::Scene*)> describeScreen;
    // Adds the game's autoplay moves.
    std::function<void(AutoplayRegistry&)> registerAutoplay;
    // Asks the game to open its first cake at `stage` (0..7) with these choices instead of the
    // home screen (`--stage`); called before launch. Empty: the game has no stages to open.
    std::function<void(int stage, const AutoplayChoices& choices)> startAtStage;
    // Turns the parental gate before the game's outward actions off for the run
    // (`--no-parental-gate`); called before launch. Empty: the game has no gate.
    std::function<void()> turnParentalGateOff;
    // Tells the game which language the run asks for (`--lang`, empty: none) and which one the
    // system speaks (a locale such as "de_DE.UTF-8", empty: unknown); the game chooses among
    // them and its stored setting at launch. Called before launch. Empty: one language only.
    // A web front end would hand the browser's language in as the system's.
    std::function<void(const std::string& asked, const std::string& system)> chooseLanguage;
    // The game's text of a key in its language (the simulated host's notices). Empty: English.
    std::function<std::string(const std::string& key)> words;
};

// The default screen description: the type name of the scene's first child (the screen's
// layer), or of the scene itself when it has none.
ScreenInfo describeScreenByType(engine::Scene* scene);

}  // namespace platform
