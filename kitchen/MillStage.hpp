#pragma once
// Stage 0: milling flour. The player opens the mill's door, tips the bowl of wheat into the
// hopper, closes the door, switches the mill on and waits ten seconds while the bar fills,
// switches it off, opens the door again and carries two spoonfuls of flour into the flour bowl.
// Next is enabled once the spoon is home from the second spoonful.
//
// The step runs 0 → 1 → 2 (→ 1 when the bowl is let go before it pours) → 3 → 4 → 6 → 7 → 8 →
// 10 → 11 (→ 10 when the spoon is let go before it drops) → 8 → 10 → 11 → 200. 5 and 9 only
// pass inside one tap; the lock (200) covers every animation and the finished stage.
// (Numbers are the steps' as dumps show them (toolStep); 200 is the lock, which keeps the step.)

#include "engine/scene/Layer.hpp"
#include "kitchen/KitchenStage.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {
class ParticleSystem;
class ProgressTimer;
}  // namespace engine

class StageServices;

struct MillStage final : KitchenStage {
    // The steps, by the numbers the dumps show; Grinding and Dipping pass inside one tap.
    enum class Step {
        DoorClosed = 0,
        BowlWaiting = 1,
        BowlHeld = 2,
        DoorToClose = 3,
        SwitchToTurnOn = 4,
        Grinding = 5,
        SwitchToTurnOff = 6,
        DoorToReopen = 7,
        SpoonEmpty = 8,
        Dipping = 9,
        SpoonLoaded = 10,
        SpoonHeld = 11,
    };
    StageSteps<Step> step{Step::DoorClosed};
    StepGate& gate() override { return step; }

    // ---------------------------------------------------------------- the mill (work node)
    // Began touches also come in its space (StageTouch::inWork) at steps 0, 3, 4, 6 and 7;
    // the children below are hit-tested there.
    engine::Sprite* millMachine = nullptr;        // slides in from the left
    engine::Sprite* millWheat = nullptr;          // heap in the hopper, grows when poured
    engine::Sprite* millFlour = nullptr;          // the same heap ground, fades in while grinding
    engine::Sprite* millFront = nullptr;
    engine::Sprite* millDoorClosed = nullptr;
    engine::Sprite* millDoorOpen = nullptr;       // behind the machine (z -1)
    engine::ProgressTimer* millProgress = nullptr;  // fills left to right over the grinding
    engine::Sprite* millSwitch = nullptr;

    // ---------------------------------------------------------------- the wheat bowl
    engine::Sprite* wheatBowl = nullptr;          // waits off-screen right
    engine::Sprite* wheatBowlGrain = nullptr;
    engine::Sprite* wheatBowlFront = nullptr;
    engine::Sprite* wheatBowlShadow = nullptr;    // hidden while the bowl is held
    engine::ParticleSystem* grainStream = nullptr;  // the pour into the hopper

    // ---------------------------------------------------------------- flour bowl and spoon
    engine::Sprite* flourBowl = nullptr;          // waits off-screen right
    engine::Sprite* flourBowlFlour = nullptr;     // grows with each spoonful
    engine::Sprite* flourBowlFront = nullptr;
    engine::Sprite* flourSpoon = nullptr;         // fades in when the door opens again
    engine::Sprite* flourSpoonLoad = nullptr;     // the flour in the scoop

    // Scoops and drops so far: even = empty and waiting to scoop (0, 2), odd = loaded (1, 3).
    int spoonTrips = 0;
    // Where the held tool is from the finger: as it was when the finger took it, so it does not
    // jump on pick-up.
    engine::Vec2 heldFromFinger;
    // Where the held tool goes home to when it is let go short of its target.
    engine::Vec2 dragReturnPoint;

    void build(StageServices& kitchen) override;
    void startHint(StageServices& kitchen) override;
    bool showsLoadingOverlay() const override { return true; }
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void moved(StageServices& kitchen, const StageTouch& touch) override;
    void ended(StageServices& kitchen, const StageTouch& touch) override;
    WorkNodes workNodes() const override;

private:
    void openDoor(StageServices& kitchen);
    void closeDoor(StageServices& kitchen);
    void pickUpWheatBowl(engine::Vec2 finger);
    void dragWheatBowl(StageServices& kitchen, engine::Vec2 finger);
    void pour(StageServices& kitchen);
    void returnWheatBowl(StageServices& kitchen);
    void switchOn(StageServices& kitchen);
    void switchOff(StageServices& kitchen);
    void scoop(StageServices& kitchen);
    void pickUpSpoon(StageServices& kitchen, engine::Vec2 finger);
    void dragSpoon(StageServices& kitchen, engine::Vec2 finger);
    void dropFlour(StageServices& kitchen);
    void returnSpoon(StageServices& kitchen);
    // The held tool follows the finger (its y raised to the lowest a drag reaches).
    void follow(StageServices& kitchen, engine::Sprite* tool, engine::Vec2 finger) const;
    // The pour and drop tests, on the tools where they are now.
    bool bowlOverHopper(const StageServices& kitchen) const;
    bool scoopOverFlourBowl(const StageServices& kitchen) const;
    // The middle of the spoon's scoop, where its load sits, in kitchen space.
    engine::Vec2 scoopPoint() const;
    // The hint for the loaded spoon: from its scoop to the flour bowl.
    void hintScoopToBowl(StageServices& kitchen, float delay) const;
    // Tapped, and standing still (not dipping or coming back).
    bool spoonTapped(engine::Vec2 finger) const;
};
