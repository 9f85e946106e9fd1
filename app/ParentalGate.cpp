/*
 * Asks for a few numbers, written as words, to be tapped in order on a keypad before an action
 * that leaves the game may run. guard either runs the action at once or puts a gate over the
 * asker's whole scene, holding the action in leave_. Touches go from touched to keyPressed, which
 * moves entered_ along answer_; a wrong number leads to askAgain, the last right one to
 * close(true), which runs the action. g_shown keeps it to one gate at a time, and closing_ shuts
 * off input once a close has begun.
 */
#include "app/ParentalGate.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/SoundNames.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/UserDefault.hpp"

namespace {

// Over everything a screen puts into its scene, the popups included.
constexpr int kGateZ = 1000;
constexpr engine::Color4B kShade{10, 10, 10, 210};
constexpr float kShadeScale = 1.5f;  // × layoutScale: covers the edges of a squeezed scene
constexpr float kElasticPeriod = 0.3f;
constexpr float kOpenSeconds = 0.5f;
constexpr float kCloseSeconds = 0.3f;
constexpr float kKeyPressHalfSeconds = 0.1f;
constexpr float kKeyPressedScale = 0.9f;
// A number tapped right fades on the panel, so the adult sees how far they are.
constexpr std::uint8_t kWordDone = 90;
// A wrong number: the panel shakes its head with a gentle "no", and asks again.
constexpr const char* kWrongSound = "parental_gate_no.mp3";
// Lets askAgain find and stop a shake that is still running without stopping the window's other
// actions.
constexpr int kShakeTag = 0x6a7e;
constexpr float kShakeStep = 14.0f;  // design units, each way
constexpr float kShakeStepSeconds = 0.05f;

// Places in design units: the window's centre, the words in a row under the panel's
// instruction, the keypad in three rows like a phone's (1 2 3 on top), the close button on the
// panel's top right corner.
constexpr engine::Vec2 kPanelAt{384, 512};
constexpr float kWordsY = 672;
constexpr float kWordsSpacing = 170;
constexpr float kKeysTopY = 560;
constexpr float kKeysSpacing = 130;
constexpr float kKeysRowSpacing = 120;
constexpr engine::Vec2 kCloseAt{654, 802};

// Set in init and cleared when the gate leaves its scene or is destroyed; it does not own the
// gate.
ParentalGate* g_shown = nullptr;

engine::Vec2 design(float x, float y) { return {x * designRatioX(), y * designRatioY()}; }

engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, const std::string& name,
                          engine::Vec2 at) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(layoutScale());
    parent->addChild(sprite);
    return sprite;
}

// The point must be in the space of the button's parent, since that is where its bounding box is
// measured.
bool hit(const engine::Node* button, engine::Vec2 point) {
    if (!button) return false;
    const engine::Rect box = button->getBoundingBox();
    return !box.empty() && box.containsPoint(point);
}

}  // namespace

// ================================================================== asking

bool ParentalGate::isOn() {
    // On unless switched off: a missing key counts as true, and parentalGateOff overrides whatever
    // is stored.
    return !parentalGateOff && engine::UserDefault::instance().getBool(StoredKey::ParentalGate, true);
}

void ParentalGate::guard(engine::Node* asker, std::function<void()> leave) {
    if (!isOn()) {
        if (leave) leave();
        return;
    }
    // While a gate is shown, a second request is dropped along with its action; it is not queued.
    if (g_shown || !asker) return;
    // Climbs to the root so that kGateZ is weighed against the scene's direct children; added
    // deeper, the gate could end up under a sibling of its parent.
    engine::Node* top = asker;
    while (top->getParent()) top = top->getParent();
    if (ParentalGate* gate = create(std::move(leave))) top->addChild(gate, kGateZ);
}

bool ParentalGate::isShown() { return g_shown != nullptr; }

ParentalGate* ParentalGate::create(std::function<void()> leave) {
    ParentalGate* gate = engine::createAutoreleased<ParentalGate>();
    if (gate) gate->leave_ = std::move(leave);
    return gate;
}

// ================================================================== building

ParentalGate::~ParentalGate() {
    // Covers a gate that was built but never entered a scene. The comparison keeps an old gate
    // from clearing the mark of a newer one.
    if (g_shown == this) g_shown = nullptr;
}

bool ParentalGate::init() {
    if (!Layer::init()) return false;
    setName("parentalGate");
    g_shown = this;
    // Comes before build, which picks the word pictures from answer_.
    drawAnswer();
    build();
    listenToInput();
    engine::Audio::instance().playEffect(kPopupOpenSound);
    return true;
}

void ParentalGate::onExit() {
    // Cleared here and not only in the destructor, because something may still hold a reference
    // after the gate has left the scene.
    if (g_shown == this) g_shown = nullptr;
    Layer::onExit();
}

void ParentalGate::drawAnswer() {
    const std::array<int, kAnswerLength> before = answer_;
    // A question asked again is another one.
    do drawNumbers();
    while (answer_ == before);
}

// Draws each number from 1 to kKeys and redraws it while it equals an earlier one: after 4 and 7,
// another 7 is thrown away and a 2 stays. There must be at least as many keys as numbers to draw,
// or the loop would not end.
void ParentalGate::drawNumbers() {
    for (int i = 0; i < kAnswerLength; ++i) {
        bool repeated = true;
        while (repeated) {
            answer_[i] = 1 + std::rand() % kKeys;
            repeated = false;
            for (int j = 0; j < i; ++j) repeated = repeated || answer_[j] == answer_[i];
        }
    }
}

void ParentalGate::build() {
    shade = engine::ColorLayer::create(kShade);
    shade->setName("parentalGateShade");
    shade->setScale(kShadeScale * layoutScale());
    addChild(shade);

    window = engine::Layer::create();
    window->setName("parentalGateWindow");
    window->setScale(0.0f);
    addChild(window);
    panel = addSprite(window, "ParentalGatePanel.png", "parentalGatePanel", design(kPanelAt.x, kPanelAt.y));
    for (int i = 0; i < kAnswerLength; ++i) {
        // Counted from the middle word: indexes 0, 1 and 2 land at x = 214, 384 and 554.
        const float x = kPanelAt.x + static_cast<float>(i - 1) * kWordsSpacing;
        words[i] = addSprite(window, "ParentalGateWord_" + std::to_string(answer_[i]) + ".png",
                             "parentalGateWords[" + std::to_string(i + 1) + "]", design(x, kWordsY));
    }
    for (int n = 1; n <= kKeys; ++n) {
        // Key 6 gives row 1, column 2, and so x = 384 + 130 = 514 and y = 560 - 120 = 440.
        const int row = (n - 1) / 3, column = (n - 1) % 3;
        const float x = kPanelAt.x + static_cast<float>(column - 1) * kKeysSpacing;
        const float y = kKeysTopY - static_cast<float>(row) * kKeysRowSpacing;
        const std::string number = std::to_string(n);
        keys[n - 1] = addSprite(window, "ParentalGateKey_" + number + ".png", "parentalGateKeys[" + number + "]",
                                design(x, y));
    }
    closeButton = addSprite(window, "ParentalGateClose.png", "parentalGateClose", design(kCloseAt.x, kCloseAt.y));

    window->runAction(
        engine::EaseElasticInOut::create(engine::ScaleTo::create(kOpenSeconds, 1.0f), kElasticPeriod));
}

void ParentalGate::listenToInput() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // On top and swallowing: nothing beneath hears a touch while the gate is shown.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touched(t); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);

    auto* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        // The Back key is a refusal, like the close button; during a close it is ignored, so the
        // closing does not start twice.
        if (key == engine::KeyCode::Back && !closing_) close(false);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keyboard, this);
}

// ================================================================== answering

bool ParentalGate::touched(engine::Touch* touch) {
    // Still claims the touch, so that nothing beneath reacts while the panel shrinks away.
    if (closing_) return true;
    // Taken into the window's space, where the buttons' boxes are, so the window's current scale
    // and shake offset are accounted for.
    const engine::Vec2 p = window->convertToNodeSpace(touch->getLocation());
    if (hit(closeButton, p)) {
        close(false);
        return true;
    }
    for (int n = 1; n <= kKeys; ++n) {
        if (!hit(keys[n - 1], p)) continue;
        keyPressed(n);
        break;
    }
    // A touch that hits nothing is claimed as well; returning false would let it through to the
    // screen below.
    return true;
}

void ParentalGate::keyPressed(int number) {
    engine::Audio::instance().playEffect(kTapButtonSound);
    const float scale = layoutScale();
    engine::Sprite* key = keys[number - 1];
    // A quick second tap would otherwise run two scalings at once. Both targets are absolute, so
    // the key ends at its normal size wherever the first one was cut off.
    key->stopAllActions();
    key->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kKeyPressHalfSeconds, kKeyPressedScale * scale),
        engine::ScaleTo::create(kKeyPressHalfSeconds, scale),
    }));
    // One wrong number ends the try: whoever guesses starts again on other numbers.
    if (number != answer_[entered_]) {
        askAgain();
        return;
    }
    words[entered_]->setOpacity(kWordDone);
    // entered_ is the index of the next number expected. On reaching kAnswerLength it is no longer
    // a valid index, and closing_, set by close, keeps touched from sending another key.
    if (++entered_ == kAnswerLength) close(true);
}

void ParentalGate::askAgain() {
    engine::Audio::instance().playEffect(kWrongSound);
    window->stopActionByTag(kShakeTag);
    // The moves below are relative, so a shake cut off halfway would leave the window off-centre
    // for good.
    window->setPositionX(0.0f);
    const float step = kShakeStep * designRatioX();
    // In steps, the offset runs +1, -1, +1, -1, 0, so the window ends where it began, after 0.05 +
    // 3 × 0.1 + 0.05 = 0.4 s.
    engine::Action* shake = window->runAction(engine::Sequence::create({
        engine::MoveBy::create(kShakeStepSeconds, {step, 0}),
        engine::MoveBy::create(2 * kShakeStepSeconds, {-2 * step, 0}),
        engine::MoveBy::create(2 * kShakeStepSeconds, {2 * step, 0}),
        engine::MoveBy::create(2 * kShakeStepSeconds, {-2 * step, 0}),
        engine::MoveBy::create(kShakeStepSeconds, {step, 0}),
    }));
    shake->setTag(kShakeTag);
    // The new numbers must be drawn before the loop, which shows them and restores the full
    // opacity of words already tapped.
    drawAnswer();
    entered_ = 0;
    for (int i = 0; i < kAnswerLength; ++i) {
        words[i]->setTexture("ParentalGateWord_" + std::to_string(answer_[i]) + ".png");
        words[i]->setOpacity(255);
    }
}

void ParentalGate::close(bool passed) {
    closing_ = true;
    // Ends an opening or a shake still under way, which would otherwise work against the
    // shrinking.
    window->stopAllActions();
    window->runAction(
        engine::EaseElasticInOut::create(engine::ScaleTo::create(kCloseSeconds, 0.0f), kElasticPeriod));
    // Runs on the gate itself and waits as long as the window shrinks, so the layer goes only when
    // the panel is gone.
    runAction(engine::Sequence::create({engine::DelayTime::create(kCloseSeconds), engine::RemoveSelf::create()}));
    // The action that leaves plays its own sounds; a refusal sounds like a popup closing.
    if (!passed) {
        engine::Audio::instance().playEffect(kPopupCloseSound);
        return;
    }
    // Moved to a local so that the callback stays alive even if it tears down the scene and this
    // gate with it. For the same reason no member is touched after the call. A moved-from
    // std::function has no specified content, hence the explicit null.
    std::function<void()> leave = std::move(leave_);
    leave_ = nullptr;
    if (leave) leave();
}
