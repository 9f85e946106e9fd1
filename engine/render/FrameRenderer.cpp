/*
 * Draws a scene tree into a renderer's target and writes that target out as a PNG; drawing has to
 * be flushed before the picture is read.
 */
#include "engine/render/FrameRenderer.hpp"

#include "engine/render/PngIO.hpp"
#include "engine/scene/Node.hpp"
#include "engine/services/Log.hpp"

namespace engine {

FrameRenderer::FrameRenderer(int width, int height, Size designSize)
    : renderer_(width, height), design_(designSize) {}

Texture2D* FrameRenderer::render(Node* scene, Color4F background) {
    renderer_.clear(background);
    if (scene) scene->visit(renderer_, renderer_.designToTarget(design_));
    // Unbalanced clips from a node must not leak into the next frame.
    while (renderer_.clipDepth() > 0) renderer_.popClip();
    renderer_.flush();
    return renderer_.target();
}

bool FrameRenderer::saveScreenshot(const std::string& path) {
    if (!renderer_.target()) return false;
    // Brings in anything drawn through renderer() since the last render, so the file shows it too.
    renderer_.flush();
    std::string error;
    if (savePng(*renderer_.target(), path, error)) return true;
    logError("render", "cannot save screenshot \"" + path + "\": " + error);
    return false;
}

bool renderSceneToPng(Node* scene, int width, int height, Size designSize, const std::string& path) {
    // This renderer and its frame last only for the call; the background is render's default,
    // opaque black.
    FrameRenderer frames(width, height, designSize);
    frames.render(scene);
    return frames.saveScreenshot(path);
}

}  // namespace engine
