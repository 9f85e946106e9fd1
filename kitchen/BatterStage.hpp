#pragma once
// Stage 2: the batter. Six ingredients wait at the sides of the mixing bowl — the fruit cut in
// stage 1 in its bowl, flour, sugar, an egg with a spare egg beside it, baking powder and
// milk. The player carries each over the bowl, where it pours itself in (an egg cracks). A tool
// in hand keeps under the finger the point where it was taken, and acts with its mouth, spout or
// crack: that part anywhere over the bowl's opening pours. Once the six are in (the spare egg is
// optional) the tools leave and the blender comes; stirring in the bowl fades the ingredients
// into the batter and smooths it through four pictures. Next is enabled when the blender has
// gone.
//
// Steps: 0 choosing an ingredient → 1 carrying it (→ 200 → 0 when let go away from the bowl)
// → 200 pouring → 0 … after the sixth tool 200 → 2 blender waiting → 3 mixing (→ 200 → 2 when
// let go) → 200 done.
// (Numbers are the steps' as dumps show them (toolStep); 200 is the lock, which keeps the step.)
//
// Numbering: tools count from 1 as the game does — sideTools[n], toolHomes[n] and toolDone[n]
// are tool n (1 fruit bowl, 2 flour, 3 sugar, 4 egg, 5 powder, 6 milk), toolDone[7] is the spare
// egg, and index 0 stays empty; fruitBowlPieces counts fruits from 1. The ingredient layers are
// the bowl's slots, from 0: 0 milk, 1 flour, 2 the first egg cracked, 3 the second, 4 the fruit,
// 5 the powder.
//
// Opacity carries state: a tool (or the spare egg) at 255 can be taken, at 254 it has been
// poured, at 0 it is hidden (an egg in hand, or cracked).

#include <array>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

namespace engine {
class ParticleSystem;
}

class StageServices;

struct BatterStage final : KitchenStage {
    static constexpr int kTools = 6;
    // selectedTool of the spare egg.
    static constexpr int kSpareEgg = 7;
    static constexpr int kIngredientSlots = 6;
    static constexpr int kFruits = 5;

    // ---------------------------------------------------------------- the mixing bowl
    engine::Sprite* mixBowl = nullptr;            // grows in; parent of everything in it
    engine::Sprite* mixBowlFront = nullptr;       // over the contents
    std::array<engine::Sprite*, kIngredientSlots> ingredientLayers{};  // slots 0..5, see above
    engine::Sprite* sugarLayer = nullptr;
    engine::Sprite* batterSprite = nullptr;       // fades in over the ingredients while mixing

    // The steps, by the numbers the dumps show.
    enum class Step { Choosing = 0, Carrying = 1, BlenderWaiting = 2, Mixing = 3 };
    StageSteps<Step> step{Step::Choosing};
    StepGate& gate() override { return step; }

    // ---------------------------------------------------------------- the side tools
    // Tool 4 (the egg) is the mixing work node: began touches also come in its space
    // (StageTouch::inWork), for the spare egg it carries.
    std::array<engine::Sprite*, kTools + 1> sideTools{};
    std::array<engine::Vec2, kTools + 1> toolHomes{};
    std::array<engine::Sprite*, kFruits + 1> fruitBowlPieces{};  // only the chosen fruit's
    engine::Sprite* fruitBowlFront = nullptr;
    engine::Sprite* flourFill = nullptr;
    engine::Sprite* flourFront = nullptr;
    engine::Sprite* spareEgg = nullptr;           // child of tool 4
    engine::Sprite* powderFill = nullptr;
    engine::Sprite* powderFront = nullptr;
    engine::Sprite* toolHintHand = nullptr;       // shows a tool travelling to the bowl

    // ---------------------------------------------------------------- blender, egg, pours
    engine::Sprite* blender = nullptr;            // fades in once the six tools are in
    engine::Sprite* eggSprite = nullptr;          // the egg in hand, cracking over the bowl
    engine::ParticleSystem* fruitFallParticles = nullptr;
    engine::ParticleSystem* milkParticles = nullptr;
    engine::ParticleSystem* powderParticles = nullptr;
    engine::ParticleSystem* flourParticles = nullptr;
    engine::ParticleSystem* sugarParticles = nullptr;

    // ---------------------------------------------------------------- progress
    // Where the tool in hand goes home to when it is let go short of the bowl.
    engine::Vec2 dragReturnPoint;
    int selectedTool = 0;                         // 1..7, the tool in hand or last poured
    int eggCount = 0;                             // eggs cracked into the bowl
    std::array<int, kSpareEgg + 1> toolDone{};    // 1 once poured
    int mixCounter = 0;                           // mixing moves counted
    int mixStage = 0;                             // batter picture 1..4 is mixStage + 1; done at 4
    // The held sprite (a tool, the egg, the blender) from the finger, kept from the pick-up on.
    engine::Vec2 grabOffset{};

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(StageServices& kitchen) override;
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void moved(StageServices& kitchen, const StageTouch& touch) override;
    void ended(StageServices& kitchen, const StageTouch& touch) override;
    void startHint(StageServices& kitchen) override;
    WorkNodes workNodes() const override { return {sideTools[4], nullptr}; }

    // The selected tool is poured: once all six are, the tools leave and the blender comes.
    // The kitchen's CheckToolDone calls it in this stage.
    void CheckToolDone(StageServices& kitchen) override;

private:
    void pickUpTool(StageServices& kitchen, const StageTouch& touch);
    void dragTool(StageServices& kitchen, const StageTouch& touch);
    void pour(StageServices& kitchen);
    void crackEgg(StageServices& kitchen);
    void returnTool(StageServices& kitchen);
    void toolsLeave(StageServices& kitchen);
    void pickUpBlender(StageServices& kitchen, const StageTouch& touch);
    void mix(StageServices& kitchen, const StageTouch& touch);
    void batterDone(StageServices& kitchen);
    void returnBlender(StageServices& kitchen);
    // The sprite that follows the finger for the selected tool: the egg for tools 4 and 7.
    engine::Sprite* heldSprite() const;
    // Where the selected tool acts (its mouth, the carton's spout, the egg's crack), in the
    // kitchen's space, as it is drawn now: on the held sprite, or on the tool at home.
    engine::Vec2 actingPart(const StageServices& kitchen) const;
    engine::Vec2 actingPartAtHome(const StageServices& kitchen, int tool) const;
    // The held tool follows the finger; true when what acts is over the bowl.
    bool carryTo(StageServices& kitchen, engine::Vec2 finger);
    // Kitchen points against the bowl as drawn: in its opening, over it (in it or above it, where
    // a pour falls into it), on the bowl's picture. q is the point in the bowl's pixels.
    bool inBowlPixels(engine::Vec2 p, engine::Vec2& q) const;
    bool inOpening(engine::Vec2 p) const;
    bool overOpening(engine::Vec2 p) const;
    bool onBowlPicture(engine::Vec2 p) const;
    engine::Vec2 openingCentre() const;
    // The hand shows the tool taken where it acts and carried over the bowl; the blender taken by
    // its head.
    void showTheWay(StageServices& kitchen, engine::Vec2 from, float delay = 0);
    void showTheBlender(StageServices& kitchen, float delay);
    engine::Vec2 blenderHead() const;
};
