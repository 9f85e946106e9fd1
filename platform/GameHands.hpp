#pragma once
// The hands and eyes that play the game from outside: touches at world points, the clock, a
// look at the running scene. The headless driver and the window both offer them, so a script
// or the autoplay plays the same way in either — through touches only, as a child would.

#include <string>

#include "engine/math/Geometry.hpp"

namespace engine {
class Node;
}

namespace platform {

// Which screen is up: the class of the running scene's top layer, and the kitchen's stage.
struct ScreenInfo {
    // Counts the scenes run so far: each new running scene has a new value; 0 before the first.
    unsigned long long serial = 0;
    std::string name;             // "MainScreen", "Tortivo", ...
    int stage = -1;               // the kitchen's stage, -1 elsewhere
    // "MainScreen", or "Tortivo/3" for a kitchen stage.
    std::string key() const { return stage >= 0 ? name + "/" + std::to_string(stage) : name; }
};

class GameHands {
public:
    virtual ~GameHands() = default;

    // Lets the game run for that long (at least one frame for any positive time).
    virtual void run(double seconds) = 0;
    // One frame's length (1/60 s headless; the window's last frame).
    virtual double frameSeconds() const = 0;

    // Touch phases at a world point (design space, y up); the front end turns them into view
    // coordinates as a screen would deliver them.
    virtual void touchDown(engine::Vec2 world) = 0;
    virtual void touchMove(engine::Vec2 world) = 0;
    virtual void touchUp(engine::Vec2 world) = 0;
    virtual void backKey() = 0;

    // The first node of that name in the running scene, from the top of the drawing order.
    virtual engine::Node* find(const std::string& name) = 0;
    virtual ScreenInfo screen() = 0;
    // Draws the screen and saves it as PNG; false after one error line.
    virtual bool shot(const std::string& path) = 0;
    // True once the program is ending (a quit was asked, the window closed).
    virtual bool stopped() const = 0;
    // Whether a full-screen ad covers the game now (false where there are no ads).
    virtual bool adShowing() { return false; }
};

}  // namespace platform
