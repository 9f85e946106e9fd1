#include "kitchen/OvenStage.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/GameState.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "kitchen/StageKit.hpp"

using namespace stagekit;

namespace {

constexpr const char* kDoorClosedArt = "cake_p4_oven_doorC.png";
constexpr const char* kDoorOpenArt = "cake_p4_oven_doorO.png";
constexpr const char* kSwitchOffArt = "cake_p4_oven_switchOff.png";
constexpr const char* kSwitchOnArt = "cake_p4_oven_switchOn.png";
constexpr const char* kDoorOpenSound = "oven_door_open.mp3";
constexpr const char* kDoorCloseSound = "oven_door_close.mp3";
// schedule and unschedule must be given this same key, or the clock would go on ticking after the
// bake.
constexpr const char* kClockTick = "UpdateClockTime";


// Local z-orders that put the mould and the door over one another.
constexpr int kDoorOverMould = 1;
// The first closing lifts the door to 1 and it stays there, so the mould needs 2 to pass in front
// of it on the way out.
constexpr int kMouldOverDoor = 2;
constexpr int kClockZ = 100;

constexpr float kKnobOn = 60.0f;
constexpr float kKnobSeconds = 0.5f;
constexpr float kMoveSeconds = 0.5f;
constexpr float kDoorLockSeconds = 1.75f;  // the mould's way in or out
constexpr float kEntryLockSeconds = 1.2f;
constexpr float kMouldOutside = 0.7f;      // × layoutScale
constexpr float kMouldInside = 0.5f;

// The clock waits this high above the screen and comes down by a screen height.
constexpr engine::Vec2 kClockAbove{-20.0f, 1254.0f};
constexpr float kClockScale = 0.8f;
// At one degree a tick, the 360th tick brings the hand to 360 and the 361st ends the bake, so the
// sweep lasts about 7.2 seconds when ticks come on time.
constexpr float kTickSeconds = 0.02f;
constexpr float kFullTurn = 360.0f;
constexpr float kLightBlinkSeconds = 0.2f;
constexpr std::uint8_t kLightDim = 200;
// Longer than the clock's 0.5 second way back up, so the lock covers that move.
constexpr float kAfterBakeLock = 0.6f;
constexpr float kAfterBakeHint = 0.55f;

// A tap is a 30 × 30 square from the finger up and to the right.
constexpr float kTapSquare = 30.0f;

// The crust: the batter's own shape with its light and shade, in the golden brown of a baked
// top. Whatever the fruit tinted the batter, the baked cake comes out the same warm brown.
constexpr float kCrustR = 214, kCrustG = 148, kCrustB = 68;

engine::Texture2D* crustOf(const engine::Texture2D& batter) {
    const std::vector<std::uint32_t>& raw = batter.pixels();
    std::vector<std::uint32_t> out(raw.size(), 0);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::uint32_t p = raw[i];
        const std::uint32_t a = p >> 24;
        if (a == 0) continue;
        // Premultiplied: the channels over alpha are the colour's own.
        const float r = ((p >> 16) & 0xff) / static_cast<float>(a), g = ((p >> 8) & 0xff) / static_cast<float>(a),
                    b = (p & 0xff) / static_cast<float>(a);
        const float light = 0.3f * r + 0.59f * g + 0.11f * b;  // 0..1
        const float shade = 0.68f + 0.42f * light;
        const auto channel = [&](float c) {
            return static_cast<std::uint32_t>(std::clamp(c * shade, 0.0f, 255.0f) * a / 255.0f + 0.5f);
        };
        out[i] = (a << 24) | (channel(kCrustR) << 16) | (channel(kCrustG) << 8) | channel(kCrustB);
    }
    return engine::Texture2D::createWithPixels(batter.getPixelsWide(), batter.getPixelsHigh(), std::move(out));
}

bool tapped(engine::Vec2 finger, const engine::Rect& target) {
    return engine::Rect{finger, {kTapSquare, kTapSquare}}.intersectsRect(target);
}

// The door's window, for opening it; the dropped-open door, for closing it. Their sizes are
// points of the art, not scaled.
engine::Rect doorRect() { return {D(197, 298), {153, 92}}; }
engine::Rect droppedDoorRect() { return {D(185, 195), {190, 30}}; }

// Where the hand points at the door when it is to be opened.
engine::Vec2 doorHint() { return {270 * X(), 330 * Y() + 60}; }

// The dropped-open door as it is drawn: the picture's front flap, below the closing rectangle's
// top. A child aiming at the flap's middle closes the door. Every other control is tall enough
// for the hand 60 above its middle; the flat flap is not, so its hint puts the fingertip on it.
engine::Vec2 droppedDoorMiddle() { return {297 * X(), 213 * Y()}; }

}  // namespace

// ================================================================== set-up

void OvenStage::build(StageServices& kitchen) {
    const float scale = layoutScale();
    lock(kitchen, kEntryLockSeconds);

    ovenBody = addSprite(kitchen, "cake_p4_oven.png", "ovenBody", 0, D(365, 355), scale);
    ovenDoor = addSprite(kitchen, kDoorClosedArt, "ovenDoor", 0, D(365, 355), scale);
    ovenSwitch = addSprite(kitchen, kSwitchOffArt, "ovenSwitch", 0, D(535, 410), scale);
    ovenKnob1 = addSprite(kitchen, "cake_p4_oven_btn.png", "ovenKnob1", 0, D(540, 322), scale);
    ovenKnob2 = addSprite(kitchen, "cake_p4_oven_btn.png", "ovenKnob2", 0, D(540, 247), scale);

    // Added after the door, so that it draws over the open door on its way in.
    mould = addSprite(kitchen, numbered("cake_p3_shape_container_%d.png", kitchen.cake().shape), "mould", 0,
                      {140 * X() - kScreenWidth, 215 * Y()}, scale * kMouldOutside);
    ovenLight = addSprite(kitchen, "cake_p4_oven_light.png", "ovenLight", 0, D(290, 355), scale);
    ovenLight->setOpacity(0);
    mouldFill = addSprite(mould, numbered("cake_p3_fruitshape_sel%d_%d.png", kitchen.cake().fruit, kitchen.cake().shape),
                          "mouldFill", 0, centreOf(mould), 1);
    mouldFront = addSprite(mould, numbered("cake_p3_shape_containerF_%d.png", kitchen.cake().shape), "mouldFront", 0,
                           centreOf(mould), 1);
    // Browns over the batter while the clock runs, so that the cake comes out baked.
    if (engine::Texture2D* batter = mouldFill->getTexture()) {
        if (engine::Texture2D* crust = crustOf(*batter)) {
            mouldCrust = engine::Sprite::createWithTexture(crust);
            mouldCrust->setName("mouldCrust");
            mouldCrust->setPosition(centreOf(mouldFill));
            mouldCrust->setOpacity(0);
            mouldFill->addChild(mouldCrust);
        }
    }

    clockLayer = addLayer(kitchen, "clockLayer", kClockZ, kClockAbove);
    clockLayer->setScale(kClockScale);
    clockFace = addSprite(clockLayer, "CommonClock.png", "clockFace", 0, D(384, 512), scale);
    clockHourHand = addSprite(clockLayer, "CommonClockHour.png", "clockHourHand", 0, D(384, 410), scale);
    clockMinuteHand = addSprite(clockLayer, "CommonClockMinut.png", "clockMinuteHand", 0, D(384, 450), scale);
    clockMinuteHand->setAnchorPoint({0.6f, 0.05f});
    // The kitchen's frame points the hand at the door once the entry lock is over.
}

// ================================================================== touches

// The hand points down at the oven's door.
void OvenStage::startHint(StageServices& kitchen) {
    kitchen.hand().setRotation(kStageHandRotation);
    blinkHint(kitchen, 1.0f, {270 * X(), 330 * Y() + 60});
}

void OvenStage::began(StageServices& kitchen, const StageTouch& touch) {
    const Step now = step.now();
    switch (now) {
        case Step::DoorToOpen:
        case Step::DoorToReopen:
            if (!tapped(touch.finger, doorRect())) return;
            kitchen.Common_Method();
            step = now == Step::DoorToOpen ? Step::DoorToClose : Step::CakeOut;
            openDoor(kitchen, now == Step::DoorToOpen);
            break;
        case Step::DoorToClose:
            if (!tapped(touch.finger, droppedDoorRect())) return;
            kitchen.Common_Method();
            step = Step::SwitchToTurnOn;
            closeDoor(kitchen);
            break;
        case Step::SwitchToTurnOn:
        case Step::SwitchToTurnOff:
            if (!tapped(touch.finger, ovenSwitch->getBoundingBox())) return;
            kitchen.Common_Method();
            step = now == Step::SwitchToTurnOn ? Step::Knob1ToTurnOn : Step::Knob1ToTurnBack;
            flipSwitch(kitchen, now == Step::SwitchToTurnOn);
            break;
        case Step::Knob1ToTurnOn:
        case Step::Knob1ToTurnBack:
            if (!tapped(touch.finger, ovenKnob1->getBoundingBox())) return;
            kitchen.Common_Method();
            step = now == Step::Knob1ToTurnOn ? Step::Knob2ToTurnOn : Step::Knob2ToTurnBack;
            turnKnob1(kitchen, now == Step::Knob1ToTurnOn);
            break;
        case Step::Knob2ToTurnOn:
        case Step::Knob2ToTurnBack:
            if (!tapped(touch.finger, ovenKnob2->getBoundingBox())) return;
            kitchen.Common_Method();
            step = now == Step::Knob2ToTurnOn ? Step::Baking : Step::DoorToReopen;
            turnKnob2(kitchen, now == Step::Knob2ToTurnOn);
            break;
        default: break;  // the bake (its touches never get here) and the end
    }
}

// ================================================================== the door

void OvenStage::openDoor(StageServices& kitchen, bool mouldGoesIn) {
    play(kDoorOpenSound);
    ovenDoor->setTexture(kDoorOpenArt);
    const float scale = layoutScale();

    if (mouldGoesIn) {
        lock(kitchen, kitchen.stageDelay() + 0.5f + 0.55f);
        mould->runAction(engine::Sequence::create({
            engine::Spawn::create(engine::MoveBy::create(kitchen.stageDelay(), {kScreenWidth, 0}), playing(kEntrySound)),
            engine::MoveTo::create(kMoveSeconds, {280 * X(), 215 * Y()}),
            engine::Spawn::create(engine::MoveTo::create(kMoveSeconds, D(300, 290)),
                                  engine::ScaleTo::create(kMoveSeconds, scale * kMouldInside)),
            engine::CallFunc::create([&kitchen] { blinkHint(kitchen, 0, handPointingAt(kitchen.hand(), droppedDoorMiddle())); }),
        }));
        return;
    }

    // The cake comes out: the stage ends here whatever is tapped afterwards.
    step.lock();
    lock(kitchen, kDoorLockSeconds);
    kitchen.ToolComplete_Par(mould->getPosition());
    mould->setLocalZOrder(kMouldOverDoor);
    mould->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::MoveTo::create(kMoveSeconds, D(280, 210)),
                              engine::ScaleTo::create(kMoveSeconds, scale * kMouldOutside)),
        engine::MoveTo::create(kMoveSeconds, {280 * X() + 340, 210 * Y()}),
        engine::CallFunc::create([this, &kitchen] {
            play(kDoorCloseSound);
            ovenDoor->setTexture(kDoorClosedArt);
            kitchen.enableNext();
        }),
    }));
}

void OvenStage::closeDoor(StageServices& kitchen) {
    play(kDoorCloseSound);
    ovenDoor->setTexture(kDoorClosedArt);
    ovenDoor->setLocalZOrder(kDoorOverMould);
    blinkHint(kitchen, 0, above(ovenSwitch->getPosition()));
}

// ================================================================== switch and knobs

void OvenStage::flipSwitch(StageServices& kitchen, bool on) {
    if (on) {
        play("oven_turn_on.mp3");
        ovenSwitch->setTexture(kSwitchOnArt);
    } else {
        ovenSwitch->setTexture(kSwitchOffArt);
    }
    blinkHint(kitchen, 0, above(ovenKnob1->getPosition()));
}

void OvenStage::turnKnob1(StageServices& kitchen, bool on) {
    ovenKnob1->runAction(engine::RotateTo::create(kKnobSeconds, on ? kKnobOn : 0.0f));
    blinkHint(kitchen, 0, above(ovenKnob2->getPosition()));
}

void OvenStage::turnKnob2(StageServices& kitchen, bool on) {
    if (!on) {
        ovenKnob2->runAction(engine::RotateTo::create(kKnobSeconds, 0.0f));
        blinkHint(kitchen, 0, doorHint());
        return;
    }
    ovenKnob2->runAction(engine::RotateTo::create(kKnobSeconds, kKnobOn));
    startBaking(kitchen);
}

// ================================================================== the bake

void OvenStage::startBaking(StageServices& kitchen) {
    isPlayAreaPopupOpen = true;
    ovenLight->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::FadeTo::create(kLightBlinkSeconds, 255),
        engine::FadeTo::create(kLightBlinkSeconds, kLightDim),
    })));
    clockLayer->runAction(engine::Sequence::create({
        engine::MoveBy::create(kMoveSeconds, {0, -kScreenHeight}),
        engine::CallFunc::create([this, &kitchen] {
            engine::Audio::instance().playEffect("Time clock.mp3", true);
            kitchen.scheduleEvery(kClockTick, kTickSeconds, [this, &kitchen](float) { tickClock(kitchen); });
        }),
    }));
}

void OvenStage::tickClock(StageServices& kitchen) {
    // Past a full turn as well as at it: a hand that ever skipped 360 must still end the bake,
    // or the swallowed touches would never come back.
    if (clockMinuteHand->getRotation() < kFullTurn) {
        clockAngle += 1.0f;
        clockMinuteHand->setRotation(clockAngle);
        if (mouldCrust)
            mouldCrust->setOpacity(static_cast<std::uint8_t>(255.0f * std::min(clockAngle, kFullTurn) / kFullTurn));
        return;
    }
    endBaking(kitchen);
}

void OvenStage::endBaking(StageServices& kitchen) {
    kitchen.unscheduleKey(kClockTick);
    if (mouldCrust) mouldCrust->setOpacity(255);
    engine::Audio::instance().stopAllEffects();
    play("oven_timer_end.mp3");
    clockMinuteHand->setRotation(0.0f);
    clockAngle = 0.0f;
    ovenLight->stopAllActions();
    ovenLight->setOpacity(0);
    isPlayAreaPopupOpen = false;
    lock(kitchen, kAfterBakeLock);
    clockLayer->runAction(engine::MoveTo::create(kMoveSeconds, kClockAbove));
    step = Step::SwitchToTurnOff;
    blinkHint(kitchen, kAfterBakeHint, above(ovenSwitch->getPosition()));
}
