#pragma once
// Stage 5: creaming the cake. The bare cake stands beside its stand, a bowl of cream slides in
// and a spoon fades in. A tap on the spoon (or the bowl it rests in) scoops cream; the loaded
// spoon is then dragged over the cake, and wherever its scoop passes the picture of the bare cake
// (the cover) is rubbed away and the creamed cake under it shows. Once the scoop has rubbed over
// ten hidden markers on the cake's top, the whole cover goes, the burst plays, the spoon goes
// home and fades, the bowl slides out and Next is enabled.
//
// The step runs 0 → 1 (the scoop) → 3 → 4 (spreading) → 200, and from a finger lifted while
// spreading 200 → 3 (the spoon back home, counted markers and holes kept) → 4 … until the
// tenth marker leaves it at 200.
// (Numbers are the steps' as dumps show them (toolStep); 200 is the lock, which keeps the step.)

#include <array>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

class StageServices;

struct CreamStage final : KitchenStage {
    static constexpr int kMarkers = 10;

    // The steps, by the numbers the dumps show.
    enum class Step { SpoonWaiting = 0, Scooping = 1, SpoonLoaded = 3, Spreading = 4 };
    StageSteps<Step> step{Step::SpoonWaiting};
    StepGate& gate() override { return step; }

    // ---------------------------------------------------------------- the cake
    engine::Sprite* creamStand = nullptr;  // also the rub-sound timer of the strokes
    engine::Sprite* tableCake = nullptr;   // the bare cake of the fruit and shape
    engine::Sprite* creamCoat = nullptr;   // its creamed look, shown once the cover lies over it

    // ---------------------------------------------------------------- the cream bowl and the spoon
    engine::Sprite* creamBowl = nullptr;       // slides in from the left
    engine::Sprite* creamBowlCream = nullptr;  // sinks when the spoon scoops
    engine::Sprite* creamBowlFront = nullptr;
    engine::Sprite* creamSpoon = nullptr;      // fades in; held by the point it was taken at
    engine::Sprite* creamSpoonLoad = nullptr;  // the cream in its scoop, thinning with each marker

    // ---------------------------------------------------------------- the markers
    // Behind the background, never seen; opacity 255 = not rubbed yet, 254 = rubbed.
    // Numbered 1..10 (index 0 unused).
    std::array<engine::Sprite*, kMarkers + 1> creamCheckpoints{};
    int creamCheckpointCount = 0;

    // Where the held spoon is from the finger, as it was when taken (no jump on pick-up).
    engine::Vec2 spoonFromFinger;
    // The eraser dot's size: what one stroke point rubs.
    engine::Size rubbedSize;
    // Where the spoon goes home to when it is let go.
    engine::Vec2 dragReturnPoint;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(StageServices& kitchen) override;
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void moved(StageServices& kitchen, const StageTouch& touch) override;
    void ended(StageServices& kitchen, const StageTouch& touch) override;
    void startHint(StageServices& kitchen) override;
    engine::Node* standSlot() const override { return creamStand; }
    // The bare table cake, as it stands once its entrance is over; then its cream coat shows.
    void paintCover(StageServices& kitchen) override;

private:
    void scoop(StageServices& kitchen);
    void holdSpoon(StageServices& kitchen, const StageTouch& touch);
    // The middle of the spoon's scoop, where its cream sits, in kitchen space.
    engine::Vec2 scoopPoint() const;
    // The square a stroke rubs around the scoop.
    engine::Rect rubbedArea(const StageServices& kitchen) const;
    void rubMarker(StageServices& kitchen);
    void complete(StageServices& kitchen);
    void returnSpoon(StageServices& kitchen);
};
