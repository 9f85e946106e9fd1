/*
 * Maps progress to one of a list of pictures and sets it on the sprite only when it changes. start
 * remembers the current picture, update picks the frame, and stop puts the remembered one back if
 * asked to.
 */
#include "engine/actions/Animate.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.hpp"

namespace engine {

Animate* Animate::create(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame) {
    return createAutoreleased<Animate>(std::move(frames), delayPerFrame, restoreOriginalFrame);
}

bool Animate::init(std::vector<std::string> frames, float delayPerFrame, bool restoreOriginalFrame) {
    frames_ = std::move(frames);
    delay_ = std::max(0.0f, delayPerFrame);
    restore_ = restoreOriginalFrame;
    // An empty list gives duration 0, so the action ends on its first step.
    setDuration(delay_ * static_cast<float>(frames_.size()));
    return true;
}

void Animate::start(Node* target) {
    ActionInterval::start(target);
    shown_ = 0;
    originalTexture_ = Ptr<Texture2D>();
    originalFile_.clear();
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        originalTexture_ = sprite->getTexture();
        originalFile_ = sprite->getFileName();
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    const std::size_t n = frames_.size();
    // The same tolerance as for the end of an action: frame i shows from i · delay on, even
    // when the summed frame times fall a hair short of it.
    const double reached = std::floor(static_cast<double>(t) * static_cast<double>(n) + kActionTimeTolerance) + 1.0;
    // With 4 frames, t = 0.5 gives floor(2.00001) + 1 = 3, the third picture. Progress below 0
    // from an easing is raised to 1 before the cast to unsigned, and 1 or more shows the last
    // picture.
    const std::size_t due = t >= 1.0f ? n : std::clamp<std::size_t>(static_cast<std::size_t>(std::max(1.0, reached)), 1, n);
    if (due == shown_) return;
    shown_ = due;
    sprite->setTexture(frames_[due - 1]);
}

void Animate::stop() {
    if (restore_) {
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) {
            // The file name is preferred; a sprite without one gets back the texture object held
            // since start.
            if (!originalFile_.empty())
                sprite->setTexture(originalFile_);
            else
                sprite->setTexture(originalTexture_.get());
        }
    }
    originalTexture_ = Ptr<Texture2D>();
    // Comes last because it clears target_, which the restore above needs.
    ActionInterval::stop();
}

}  // namespace engine
