#pragma once
// Stage 7: eating the decorated cake bite by bite. The cake the player decorated (the final
// snapshot) stands on the table cover chosen in stage 6 with the chosen candle on top; after the
// 4.6 s entrance every tap on the cake takes a bite: crumbs, a crunch and a hole through which
// the table shows. The first bite blows the candle out for good: a puff of smoke rises from its
// flame and the candle fades away in it. There is no end: the stage
// stays until the player leaves through the step panel (Home, the camera or rate); Next is
// never lit here.
//
// The cake on screen is the cover texture alone once it has been filled (4.5 s): the sprite
// finalCake is hidden then, but its box still says where the cake is.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

namespace engine {
class ParticleSystem;
}

class StageServices;

struct TastingStage final : KitchenStage {
    engine::Sprite* tableCover = nullptr;  // the table cloth chosen in stage 6 (the cake's table)
    // The decorated cake; the kitchen points its tap hint just below it.
    engine::Sprite* finalCake = nullptr;
    engine::Sprite* candle = nullptr;      // the cake's candle; shown at 4.5 s, gone at the first bite
    engine::ParticleSystem* biteParticles = nullptr;  // "biting.plist", the crumbs of a bite
    // "candle_smoke.plist": the first bite blows the candle out; it goes in the puff.
    engine::ParticleSystem* candleSmoke = nullptr;
    bool candleBlownOut = false;
    // Bites need no steps: the stage stays at step 0 and never locks.
    StepGate steps;
    StepGate& gate() override { return steps; }

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(StageServices& kitchen) override;
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void startHint(StageServices& kitchen) override;
    bool showsLoadingOverlay() const override { return true; }
    // The final cake under the cover; then the cake itself hides.
    void paintCover(StageServices& kitchen) override;

private:
    // The cake is on the table and answers taps: what the stage offers from now on.
    void entranceEnded(StageServices& kitchen);
    void blowOutCandle();
};
