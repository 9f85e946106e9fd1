// Drawing of the built-in node kinds. Placeholder bodies until the cairo renderer lands.
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {

void Sprite::draw(Renderer&, const AffineTransform&) {}
void ColorLayer::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
