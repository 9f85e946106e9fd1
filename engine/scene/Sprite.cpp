/*
 * Builds sprites and swaps their picture: both init overloads that take an argument run the plain
 * one first, and either way of setting a picture ends in the texture overload, which also resizes
 * the node.
 */
#include "engine/scene/Sprite.hpp"

#include "engine/render/TextureCache.hpp"

namespace engine {

Sprite* Sprite::create(const std::string& fileName) { return createAutoreleased<Sprite>(fileName); }

Sprite* Sprite::createWithTexture(Texture2D* texture) { return createAutoreleased<Sprite>(texture); }

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& fileName) {
    if (!init()) return false;
    setTexture(fileName);
    return true;
}

bool Sprite::init(Texture2D* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    setTexture(TextureCache::instance().addImage(fileName));
    // Stored last because the texture overload just called clears fileName_.
    fileName_ = fileName;
}

void Sprite::setTexture(Texture2D* texture) {
    texture_ = texture;
    fileName_.clear();
    setContentSize(texture ? texture->getContentSize() : Size());
}

}  // namespace engine
