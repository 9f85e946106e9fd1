#pragma once
// Layer: content size = the visible window size; its position is its lower-left corner and it
// scales and rotates about its centre. Scene: the root of a screen, shaped like a layer.

#include "engine/scene/Node.hpp"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    // Content size = the visible size of the engine's tree (SceneTree::primary()) at this moment:
    // a layer is made before it enters a tree. Anchor (0.5, 0.5), ignored for the position.
    bool init() override;
    const char* typeName() const override { return "Layer"; }

protected:
    Layer() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// A layer filled with one colour: the RGB goes to the node's colour, the alpha to its opacity.
class ColorLayer : public Layer {
public:
    // The size of the visible window.
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    bool init() override;
    bool init(Color4B color);
    bool init(Color4B color, float width, float height);
    const char* typeName() const override { return "ColorLayer"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    ColorLayer() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

// The root of a screen. Shaped like a layer (visible size, scales about its centre); its own
// transform is part of the world, which is how the banner's view scale squeezes a whole screen.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
    // The tree that runs the scene (the director, as it switches the scene in); every node
    // learns it from the scene when it enters.
    void enterTree(SceneTree* tree) { setSceneTree(tree); }

protected:
    Scene() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

}  // namespace engine
