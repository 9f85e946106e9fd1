#pragma once
// Layer: content size = the visible window size; its position is its lower-left corner and it
// scales and rotates about its centre. Scene: the root of a screen, shaped like a layer.

#include "engine/scene/Node.hpp"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

protected:
    Layer() = default;
};

class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    bool init() override;
    bool init(Color4B color);
    bool init(Color4B color, float width, float height);
    const char* typeName() const override { return "ColorLayer"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    ColorLayer() = default;
};

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }

protected:
    Scene() = default;
};

}  // namespace engine
