#pragma once
// A picture on a node. Default anchor (0.5, 0.5); content size = the picture's size.

#include <string>

#include "engine/render/BlendFunc.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scene/Node.hpp"

namespace engine {

class Sprite : public Node {
public:
    // A sprite showing the picture; a missing picture shows the placeholder (never null
    // unless allocation fails).
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture2D* texture);
    // An empty sprite (no picture, zero size).
    static Sprite* create();

    bool init() override;
    bool init(const std::string& fileName);
    bool init(Texture2D* texture);

    // Switches the picture by resource name (through the texture cache; a missing one shows
    // the placeholder); the content size becomes the new picture's size.
    void setTexture(const std::string& fileName);
    // Switches to a texture (null: no picture, size 0 × 0); the file name is forgotten.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The resource name it was made from (empty when made from a texture).
    const std::string& getFileName() const { return fileName_; }

    // Mirrors the picture inside its rectangle (the bounding box does not change).
    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // How the picture combines with what is below it (default kBlendNormal).
    void setBlendFunc(BlendFunc f) { blend_ = f; }
    BlendFunc getBlendFunc() const { return blend_; }

    const char* typeName() const override { return "Sprite"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    Sprite() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Ptr<Texture2D> texture_;
    std::string fileName_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = kBlendNormal;
};

}  // namespace engine
