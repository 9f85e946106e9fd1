#pragma once
// Turning a scene into a frame: what the Director calls when a picture is wanted (every frame
// in a window, on request in headless runs), and screenshots.

#include <string>

#include "engine/math/Geometry.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class Node;

class FrameRenderer {
public:
    // Frames of width × height pixels showing designSize units (stretched to fill).
    FrameRenderer(int width, int height, Size designSize);

    // Clears to the background and draws the scene — the root of the world, whose own transform
    // (the banner's view scale) applies — then returns the finished frame (top row first).
    // A null scene gives a frame of background only.
    Texture2D* render(Node* scene, Color4F background = {0, 0, 0, 1});
    // The latest frame.
    Texture2D* frame() const { return renderer_.target(); }
    Renderer& renderer() { return renderer_; }
    Size designSize() const { return design_; }

    // Writes the latest frame as a PNG (atomically, see savePng); false and one error line on
    // failure.
    bool saveScreenshot(const std::string& path);

private:
    Renderer renderer_;
    Size design_;
};

// One-off: renders the scene into a new frame and saves it.
bool renderSceneToPng(Node* scene, int width, int height, Size designSize, const std::string& path);

}  // namespace engine
