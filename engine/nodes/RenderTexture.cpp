/*
 * Keeps a texture that nodes can be drawn into, and shows that texture as a node itself. A private
 * renderer, bound to the texture in init, carries out clearing, drawing and pixel reads. A drawing
 * round runs from begin or beginWithClear through drawNode calls to end, which drops leftover
 * clips and flushes; saving flushes again before it writes the PNG.
 */
#include "engine/nodes/RenderTexture.hpp"

#include <algorithm>

#include "engine/render/PngIO.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace engine {

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height) {
    return createAutoreleased<RenderTexture>(width, height);
}

bool RenderTexture::init() { return init(1, 1); }

bool RenderTexture::init(int width, int height) {
    if (!Node::init()) return false;
    // A bad size is corrected rather than refused: 0 x 64 becomes 1 x 64.
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        logError("render", "render texture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is out of range; using the nearest valid size");
        width = std::clamp(width, 1, kMaxPictureSide);
        height = std::clamp(height, 1, kMaxPictureSide);
    }
    texture_ = Texture2D::createTransparent(width, height);
    if (!texture_) return false;
    // The renderer gets a plain pointer to the texture, so the two must be replaced together.
    renderer_ = std::make_unique<Renderer>(texture_.get());
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(texture_->getContentSize());
    return true;
}

int RenderTexture::getPixelsWide() const { return texture_->getPixelsWide(); }
int RenderTexture::getPixelsHigh() const { return texture_->getPixelsHigh(); }

// Does not clear, so new drawing lands on top of what the texture already holds.
void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::end() {
    drawing_ = false;
    while (renderer_->clipDepth() > 0) renderer_->popClip();
    renderer_->flush();
}

void RenderTexture::clear(float r, float g, float b, float a) { renderer_->clear(Color4F{r, g, b, a}); }

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    // The renderer's base transform takes the place of a parent's, so the node's place in a scene
    // does not count here.
    node->visit(*renderer_, renderer_->bottomLeftOrigin());
}

void RenderTexture::drawNodeAt(Node* node, const std::vector<Vec2>& positions) {
    if (!node) return;
    // The node itself is moved for each stamp, so its own position is kept here and put back after
    // the loop.
    const Vec2 home = node->getPosition();
    const AffineTransform origin = renderer_->bottomLeftOrigin();
    for (const Vec2& p : positions) {
        node->setPosition(p);
        node->visit(*renderer_, origin);
    }
    node->setPosition(home);
}

std::uint32_t RenderTexture::readPixel(int x, int y) { return renderer_->pixelAt(x, y); }

Color4B RenderTexture::readPixelRGBA(int x, int y) {
    // Alpha is in the top byte, then red, green and blue. The colours are stored multiplied by
    // alpha, which is undone here with rounding: 64 at alpha 128 gives (64 * 255 + 64) / 128 =
    // 128. Alpha 0 gives black and avoids a division by zero.
    const std::uint32_t v = readPixel(x, y);
    const std::uint32_t a = v >> 24;
    const auto unpremultiply = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    return {unpremultiply((v >> 16) & 0xFF), unpremultiply((v >> 8) & 0xFF), unpremultiply(v & 0xFF),
            static_cast<std::uint8_t>(a)};
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    // The name is appended directly to the writable path, so one with a slash or a dot name could
    // lead out of that directory.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..") {
        logError("render", "cannot save render texture as \"" + fileName + "\": not a plain file name");
        return false;
    }
    const std::string path = FileUtils::instance().getWritablePath() + fileName;
    // Brings pending drawing into the texture before its pixels are written.
    renderer_->flush();
    std::string error;
    if (savePng(*texture_, path, error)) return true;
    // A snapshot is saved at every colour choice: a full disk is said once.
    logErrorOnce("render", path + ": " + error, "cannot save render texture as \"" + path + "\": " + error);
    return false;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    renderer.drawTexture(texture_.get(), nodeToTarget, getContentSize(), getOpacity());
}

}  // namespace engine
