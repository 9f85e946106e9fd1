// The moments every stage has: pointing at the next action, accepting a tap, ending a drag on
// its target, celebrating a finished tool.

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/SoundNames.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/services/AudioEngine.hpp"
#include "kitchen/OvenStage.hpp"
#include "kitchen/Tortivo.hpp"
#include "panel/SettingPanel.hpp"

namespace {

// One hint cycle: 0.5 + 0.7 + 0.5 + 0.7 + 0.2 = 2.6 s.
constexpr float kHintFadeSeconds = 0.5f;
constexpr float kHintMoveSeconds = 0.7f;
constexpr float kHintPauseSeconds = 0.2f;
// As many cycles as the hand could ever need; the stage stops it long before.
constexpr std::uint64_t kHintCycles = 4294967295u;

}  // namespace

void Tortivo::HandIndication_Action(float delay, engine::Vec2 from, engine::Vec2 to) {
    rememberedHint = {from, to, true, false, 0};
    runHint(from, to, delay);
}

void Tortivo::runHint(engine::Vec2 from, engine::Vec2 to, float delay) {
    auto* cycle = engine::Sequence::create({
        engine::FadeTo::create(kHintFadeSeconds, 255),
        engine::MoveTo::create(kHintMoveSeconds, to),
        engine::FadeTo::create(kHintFadeSeconds, 0),
        engine::MoveTo::create(kHintMoveSeconds, from),
        engine::DelayTime::create(kHintPauseSeconds),
    });
    handHint->runAction(engine::Sequence::create({
        engine::DelayTime::create(delay),
        engine::MoveTo::create(0.0f, from),
        engine::Repeat::create(cycle, kHintCycles),
    }));
}

void Tortivo::HandIndication_StopAction() {
    hideHand();
    rememberedHint = {};
}

void Tortivo::hideHand() {
    handHint->stopAllActions();
    handHint->setOpacity(0);
    handHint->setPosition(kParkPosition);
}

void Tortivo::Common_Method() {
    // A tap in the very frame the stage began to wait: the hint is for the step it leaves.
    if (rememberedHint.given && !rememberedHint.bound) {
        rememberedHint.bound = true;
        rememberedHint.step = toolStep();
    }
    engine::Audio::instance().playEffect(kTapButtonSound);
    hideHand();
}

void Tortivo::IntersectCommon_Method() {
    stage_->gate().lock();
    hideHand();
    hitProbe->setPosition(kParkPosition);
}

// ================================================================== the hand comes back

bool Tortivo::stageWaits() const {
    return !stage_->gate().locked() && backgroundSprite->getNumberOfRunningActions() == 0 &&
           !isPlayAreaPopupOpen && !isVideoPopup && !isLoading;
}

void Tortivo::watchForAnIdleChild(float dt) {
    secondsUntouched = fingerDown ? 0.0f : secondsUntouched + dt;
    RememberedHint& hint = rememberedHint;
    if (!hint.given || !stageWaits()) return;
    if (!hint.bound) {
        // The hint is for the step the stage now waits in, whether or not a finger is down (a
        // stage may point at the target of the tool just taken).
        hint.bound = true;
        hint.step = toolStep();
        return;
    }
    if (fingerDown) return;
    // The stage went on to another step: what the hint showed is done.
    if (toolStep() != hint.step) {
        hint = {};
        return;
    }
    const bool handAway = handHint->getNumberOfRunningActions() == 0 && handHint->getOpacity() == 0;
    if (handAway && secondsUntouched >= kHintAgainSeconds) runHint(hint.from, hint.to, 0);
}

void Tortivo::ToolComplete_Par(engine::Vec2 point) {
    praise.play();
    completionParticles->setPosition(point);
    completionParticles->resetSystem();
    engine::Audio::instance().playEffect(kParticleBurstSound);
}

void Tortivo::CheckToolDone() {
    if (cakeStillHere()) stage_->CheckToolDone(*this);
}

// ================================================================== the oven's bake

void Tortivo::TimerActionStart() {
    if (OvenStage* oven = stageAs<OvenStage>()) oven->startBaking(*this);
}

void Tortivo::UpdateClockTime() {
    if (OvenStage* oven = stageAs<OvenStage>()) oven->tickClock(*this);
}

// ================================================================== the stage services

void Tortivo::placeProbe(engine::Vec2 at) { hitProbe->setPosition(at); }
engine::Vec2 Tortivo::probePosition() const { return hitProbe->getPosition(); }
engine::Rect Tortivo::probeBox() const { return hitProbe->getBoundingBox(); }

void Tortivo::lockWhile(engine::FiniteTimeAction* action) { backgroundSprite->runAction(action); }

void Tortivo::scheduleEvery(const std::string& key, float seconds, Callback fn) { schedule(std::move(fn), key, seconds); }
void Tortivo::scheduleAfter(float seconds, const std::string& key, Callback fn) {
    scheduleOnce(std::move(fn), seconds, key);
}
void Tortivo::unscheduleKey(const std::string& key) { unschedule(key); }

void Tortivo::enableNext() {
    if (stepPanel) stepPanel->EnableNextButton();
}
void Tortivo::viewComplete() {
    if (stepPanel) stepPanel->ViewComplete();
}
void Tortivo::openVideoPopup() {
    if (stepPanel) stepPanel->OpenVideoPopup();
}
void Tortivo::keepCake() {
    if (stepPanel) stepPanel->KeepCake();
}
void Tortivo::showCameraButton() {
    if (stepPanel) stepPanel->ShowCameraButton();
}
void Tortivo::scaleRateButton(float scale) {
    if (stepPanel) stepPanel->rateButton->setScale(scale);
}

void Tortivo::drawOnCover(engine::Node* node) { paintTexture->drawNode(node); }
void Tortivo::clearCover() { paintTexture->clear(0, 0, 0, 0); }
