#pragma once
// Turning a scene into a frame: what the Director calls when a picture is wanted (every frame
// in a window, on request in headless runs), and screenshots.
//
// A frame costs what changes. Before drawing, the scene is walked once with a recording renderer
// (nothing is drawn): every drawing call it would make, grouped by node, with the pixels it may
// touch. Against the recording of the frame before, a node whose calls differ — moved, scaled,
// turned, faded, tinted, another picture, a new place in the drawing order, added, removed,
// hidden — damages the pixels it covered and those it covers now; a picture drawn into (a render
// texture) damages only the part that was drawn into. A change undone before the frame (a
// snapshot that moves and hides things and puts them back) damages nothing. Only the damaged
// rectangles are cleared and drawn again, clipped to them; a frame with no damage draws nothing.
//
// The pixels are those of a full redraw, exactly: every pixel of the frame is either untouched
// (nothing that covers it changed) or drawn again from the scene as it is. Cairo fits the
// sampling of a resampled picture to the area it draws, so a scaled or turned picture that the
// damage reaches is drawn whole (the damage grows to its bounds), unless it is composited from
// its prescaled copy: a big picture drawn the same way as in the frame before gets one (see
// Renderer::prepareCopies), which also spares resampling it every frame.
//
// The damage is in the frame's own pixels (origin top-left, y down) under the same mapping the
// frame is drawn with, so a front end can upload exactly those rectangles to the screen.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Geometry.hpp"
#include "engine/math/PixelRect.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class Node;

class FrameRenderer {
public:
    enum class Mode {
        Incremental,  // redraws only what changed (the default)
        Full,         // clears and redraws every pixel of every frame
    };

    // Frames of width × height pixels showing designSize units (stretched to fill).
    FrameRenderer(int width, int height, Size designSize, Mode mode = Mode::Incremental);
    ~FrameRenderer();

    // Draws the scene — the root of the world, whose own transform (the banner's view scale)
    // applies — over the background where it changed, then returns the finished frame (top row
    // first). A null scene gives a frame of background only.
    Texture2D* render(Node* scene, Color4F background = {0, 0, 0, 1});
    // The latest frame.
    Texture2D* frame() const { return renderer_->target(); }
    Renderer& renderer() { return *renderer_; }
    Size designSize() const { return design_; }
    Mode mode() const { return mode_; }

    // The rectangles the last render drew (disjoint, within the frame); empty when the frame
    // stayed as it was. All of the frame after a full redraw.
    const std::vector<PixelRect>& damage() const { return damage_; }
    bool damageTouches(const PixelRect& area) const;

    // The frame's pixels were painted over from outside the scene: the next render draws them
    // again. invalidateAll makes the next render a full redraw.
    void invalidate(const PixelRect& rect);
    void invalidateAll() { wholeNext_ = true; }
    // An area the caller paints over the finished frame whenever the frame changes under it (an
    // overlay): damage that touches it grows to all of it, so that it can be painted afresh over
    // clean pixels. Empty: none.
    void setOverlayArea(const PixelRect& area) { overlay_ = area; }

    // A new shape: frames of width × height pixels, or the same frame showing another design size
    // (the next render redraws all of it).
    void resize(int width, int height);
    void setDesignSize(Size designSize);

    // Writes the latest frame as a PNG (atomically, see savePng); false and one error line on
    // failure. Shot after shot, only the rows that changed since the last one are compressed
    // again (see PngSeries).
    bool saveScreenshot(const std::string& path);

    // What a recording holds for one node: its drawing calls and its place in the order.
    struct NodeDrawing {
        std::uint64_t arrival = 0;
        std::vector<DrawOp> ops;
    };

private:
    class Recording;
    void collectDamage(const Recording& now, std::vector<PixelRect>& out) const;
    void prepareCopies(const Recording& now, const Recording& before);

    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PngSeries> shots_;
    Size design_;
    Mode mode_;
    std::unique_ptr<Recording> last_;
    const Node* lastScene_ = nullptr;
    AffineTransform lastBase_;
    Color4F lastBackground_;
    bool wholeNext_ = true;
    std::vector<PixelRect> pending_;
    std::vector<PixelRect> damage_;
    PixelRect overlay_;
};

// One-off: renders the scene into a new frame and saves it.
bool renderSceneToPng(Node* scene, int width, int height, Size designSize, const std::string& path);

}  // namespace engine
