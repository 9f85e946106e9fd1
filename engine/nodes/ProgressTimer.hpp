#pragma once
// A progress bar over a sprite: shows the part of the sprite's picture that the percentage
// uncovers. Bar type only (the game's one use): the midpoint is where the bar grows from and the
// bar change rate says which axes grow — midpoint (0, 0) with rate (1, 0) fills from left to
// right at full height; midpoint (0.5, 0.5) with rate (1, 1) grows out of the centre.
//
// The timer is the node that is placed and drawn; the sprite only lends its picture, flip,
// colour and opacity (multiplied by the timer's own opacity). Anchor (0.5, 0.5), content size =
// the sprite's.

#include "engine/actions/IntervalActions.hpp"
#include "engine/core/Ref.hpp"
#include "engine/scene/Node.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Bar };

    static ProgressTimer* create(Sprite* sprite);
    bool init() override;
    bool init(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Fractions of the content size, each clamped to 0..1. Default (0.5, 0.5).
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    // Per axis 0 (always full) .. 1 (grows with the percentage), clamped. Default (1, 1).
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return rate_; }
    // 0..100 (clamped; NaN keeps the old value).
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }

    // The uncovered part of the content rectangle, in node space.
    Rect visibleRect() const;

    const char* typeName() const override { return "ProgressTimer"; }
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    ProgressTimer() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    Ptr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.0f, 1.0f};
    float percentage_ = 0.0f;
};

// An action that runs a progress bar from one percentage to another. On any other node it
// does nothing.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float seconds, float fromPercentage, float toPercentage);
    bool init(float seconds, float fromPercentage, float toPercentage);
    void update(float t) override;
    const char* typeName() const override { return "ProgressFromTo"; }

protected:
    ProgressFromTo() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    float from_ = 0.0f, to_ = 100.0f;
};

}  // namespace engine
