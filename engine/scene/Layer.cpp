/*
 * Sets up window-shaped nodes: each init runs its base's init first, then takes the visible size
 * and a centred anchor that does not shift the position. The size is read once, so a later change
 * of the visible size does not reach a node already made.
 */
#include "engine/scene/Layer.hpp"

#include "engine/scene/SceneTree.hpp"

namespace engine {
namespace {

// Layers and scenes: window-sized, placed by their lower-left corner, turning about their centre.
void shapeLikeTheWindow(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    node.setContentSize(SceneTree::primary().visibleSize());
}

}  // namespace

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    shapeLikeTheWindow(*this);
    return true;
}

ColorLayer* ColorLayer::create(Color4B color) { return createAutoreleased<ColorLayer>(color); }

ColorLayer* ColorLayer::create(Color4B color, float width, float height) {
    return createAutoreleased<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return init(Color4B{0, 0, 0, 0}); }

bool ColorLayer::init(Color4B color) {
    const Size s = SceneTree::primary().visibleSize();
    return init(color, s.width, s.height);
}

bool ColorLayer::init(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    // Runs after Layer::init so that the given size replaces the window's. The anchor is a
    // fraction, so a 100 × 40 layer turns about (50, 20).
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    shapeLikeTheWindow(*this);
    return true;
}

}  // namespace engine
