// Drawing of the built-in node kinds of engine/scene: each hands its own content to the renderer;
// Node::visit has already placed it (nodeToTarget) and decided that it is visible.
#include "engine/render/Renderer.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    renderer.drawTexture(getTexture(), nodeToTarget, getContentSize(), getOpacity(), getColor(), getBlendFunc(),
                         isFlippedX(), isFlippedY());
}

void ColorLayer::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    const Size s = getContentSize();
    renderer.fillRect(nodeToTarget, Rect(0, 0, s.width, s.height), getColor(), getOpacity());
}

}  // namespace engine
