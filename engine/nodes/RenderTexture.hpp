#pragma once
// An off-screen picture that nodes are drawn into, and a node that shows it.
//
// Mapping: drawing a node into the texture draws it and its subtree with the node's own
// node-to-parent transform only (its ancestors are ignored), so parent-space point (x, y) lands
// on pixel (x, y), origin bottom-left. Drawing is immediate: whatever was drawn is in the pixels
// when drawNode returns; end() is where a bracket is finished and the pixels settled for readers.
//
// Shown as a node, it is a picture of width × height points centred on its position (anchor
// (0.5, 0.5)), like a sprite of its texture; the same texture can also be given to sprites.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.hpp"
#include "engine/scene/Node.hpp"

namespace engine {

class RenderTexture : public Node {
public:
    // width × height pixels, 8-bit RGBA, fully transparent. A size below 1 or over 8192 on a side
    // is reported in one error line and clamped, so the caller always gets a usable texture.
    static RenderTexture* create(int width, int height);
    bool init() override;
    bool init(int width, int height);

    // ---------------------------------------------------------------- drawing
    // Opens a bracket of drawing calls.
    void begin();
    // Clears to the colour (straight, 0..1 per channel) and opens a bracket.
    void beginWithClear(float r, float g, float b, float a);
    // Closes the bracket: every drawing is in the pixels when it returns.
    void end();
    // Sets every pixel to the colour (straight, 0..1), inside a bracket or not.
    void clear(float r = 0, float g = 0, float b = 0, float a = 0);
    // Draws the node and its subtree with only its own node-to-parent transform (see above).
    // An invisible node draws nothing.
    void drawNode(Node* node);
    // Draws the node once at each of the positions (parent space), in order, and puts its own
    // position back: the pixels of as many copies of it drawn one after the other, without
    // making them (a rub stroke stamps one eraser dot along its line).
    void drawNodeAt(Node* node, const std::vector<Vec2>& positions);
    bool isDrawing() const { return drawing_; }

    // -------------------------------------------------------------- the picture
    Texture2D* getTexture() const { return texture_.get(); }
    int getPixelsWide() const;
    int getPixelsHigh() const;
    // Premultiplied ARGB of pixel (x, y), origin bottom-left (the drawing's own convention).
    std::uint32_t readPixel(int x, int y);
    // Straight RGBA of pixel (x, y), origin bottom-left.
    Color4B readPixelRGBA(int x, int y);

    // Writes the picture as "<writable directory>/<fileName>" (PNG with alpha, top row first),
    // synchronously and atomically; true on success. On failure: false, the old file left as it
    // was, and one error line naming the file and the system's reason (once a run for the same
    // file and reason, engine::logErrorOnce). fileName must be a plain name (no folders).
    bool saveToFile(const std::string& fileName);

    const char* typeName() const override { return "RenderTexture"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;
    ~RenderTexture() override;

protected:
    RenderTexture();
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Ptr<Texture2D> texture_;
    std::unique_ptr<Renderer> renderer_;
    bool drawing_ = false;
};

}  // namespace engine
