#pragma once
// Layer: content size = the visible window size; its position is its lower-left corner and it
// scales and rotates about its centre. Scene: the root of a screen, shaped like a layer.

#include "engine/scene/Node.hpp"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    // Content size = the Director's visible size at this moment; anchor (0.5, 0.5), ignored
    // for the position.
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

protected:
    Scene() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);
};

}  // namespace engine
