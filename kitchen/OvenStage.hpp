#pragma once
// Stage 4: baking the filled mould in the oven against the clock. Taps only: the player opens
// the door (the mould slides in), closes it, switches the oven on, turns both knobs, watches
// the clock's minute hand sweep one turn while the light blinks, switches off, turns the knobs
// back and opens the door; the cake comes out and Next is enabled.
//
// The step runs 0 → 1 → … → 10, one per accepted tap, and each value waits for one control:
// 0 and 9 the door, 1 the dropped door (closing), 2 and 6 the switch, 3 and 7 knob 1, 4 and 8
// knob 2. 5 is the bake, when every touch is swallowed (isPlayAreaPopupOpen) until the clock
// sets 6. 10 passes inside the last tap, which leaves the stage locked (200).
//
// A control is tapped when the 30 × 30 square whose lower-left corner is the finger meets its
// rectangle, so a tap counts a little below and left of the finger.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

class StageServices;

struct OvenStage final : KitchenStage {
    // The steps, by the numbers the dumps show: each waits for one control, Baking for the clock
    // (every touch swallowed meanwhile) and CakeOut passes inside the last tap.
    enum class Step {
        DoorToOpen = 0,
        DoorToClose = 1,
        SwitchToTurnOn = 2,
        Knob1ToTurnOn = 3,
        Knob2ToTurnOn = 4,
        Baking = 5,
        SwitchToTurnOff = 6,
        Knob1ToTurnBack = 7,
        Knob2ToTurnBack = 8,
        DoorToReopen = 9,
        CakeOut = 10,
    };
    StageSteps<Step> step{Step::DoorToOpen};
    StepGate& gate() override { return step; }

    // ---------------------------------------------------------------- the oven (all z 0)
    engine::Sprite* ovenBody = nullptr;    // "cake_p4_oven.png"
    engine::Sprite* ovenDoor = nullptr;    // closed or open picture; z 1 from the first closing
    engine::Sprite* ovenSwitch = nullptr;  // off or on picture
    engine::Sprite* ovenKnob1 = nullptr;   // turned to 60 while baking
    engine::Sprite* ovenKnob2 = nullptr;
    engine::Sprite* ovenLight = nullptr;   // transparent; blinks while baking

    // ---------------------------------------------------------------- the filled mould
    // The shape chosen in the mould stage (the cake's shape) filled with the fruit's batter
    // (the cake's fruit); it keeps these pictures when baked. Waits off-screen left, draws over the
    // open door going in and coming out (z 2 then), under the closed door while baking.
    engine::Sprite* mould = nullptr;       // "cake_p3_shape_container_%d.png"
    engine::Sprite* mouldFill = nullptr;   // "cake_p3_fruitshape_sel%d_%d.png", child of the mould
    engine::Sprite* mouldFront = nullptr;  // "cake_p3_shape_containerF_%d.png", over the fill
    // The fill's shape in golden brown, over the fill: transparent until the bake, it comes in
    // with the minute hand and is whole when the clock rings.
    engine::Sprite* mouldCrust = nullptr;

    // ---------------------------------------------------------------- the clock
    // Waits above the screen; comes down for the bake and goes back up after it.
    engine::Layer* clockLayer = nullptr;       // kitchen z 100, scale 0.8
    engine::Sprite* clockFace = nullptr;       // "CommonClock.png"
    engine::Sprite* clockHourHand = nullptr;   // "CommonClockHour.png"; never moves
    engine::Sprite* clockMinuteHand = nullptr; // "CommonClockMinut.png"; one turn per bake
    // The minute hand's degrees: one more each tick of the bake, 0 again at its end.
    float clockAngle = 0.0f;

    // Builds the stage's objects on the kitchen and starts their entrance.
    void build(StageServices& kitchen) override;
    // The stage's part of the began handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void startHint(StageServices& kitchen) override;

    // The bake: the second knob starts it, then the clock ticks it on (the frame offers the same
    // two to probes as TimerActionStart and UpdateClockTime).
    void startBaking(StageServices& kitchen);
    void tickClock(StageServices& kitchen);

private:
    // The first opening lets the mould in, the second lets the cake out.
    void openDoor(StageServices& kitchen, bool mouldGoesIn);
    void closeDoor(StageServices& kitchen);
    void flipSwitch(StageServices& kitchen, bool on);
    void turnKnob1(StageServices& kitchen, bool on);
    // Turning it on starts the bake.
    void turnKnob2(StageServices& kitchen, bool on);
    void endBaking(StageServices& kitchen);
};
