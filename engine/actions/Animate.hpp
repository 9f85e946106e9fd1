#pragma once
// A frame animation on a Sprite: shows each picture (by file name, through the texture cache)
// for `delayPerFrame` seconds; frame i appears at i · delay. When the animation ends (or is
// stopped) the sprite either keeps the last frame or gets back the picture it had at the start.
// On a node that is not a Sprite it only takes its time.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scheduler/Action.hpp"

namespace engine {

class Animate : public ActionInterval {
public:
    static Animate* create(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame = false);
    bool init(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame);

    void start(Node* target) override;
    void update(float t) override;
    void stop() override;

    const std::vector<std::string>& getFrames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }
    bool restoresOriginalFrame() const { return restore_; }
    const char* typeName() const override { return "Animate"; }

protected:
    Animate() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    std::vector<std::string> frames_;
    float delay_ = 0.0f;
    bool restore_ = false;
    std::size_t shown_ = 0;  // frames shown so far this run
    Ptr<Texture2D> originalTexture_;
    std::string originalFile_;
};

}  // namespace engine
