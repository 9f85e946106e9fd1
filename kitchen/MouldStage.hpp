#pragma once
// Stage 3: the mould. A panel with a scrolling strip of seven mould shapes slides down and the
// player taps one (the cake's shape, kept for the later stages); shapes 2, 4 and 6 wear a lock
// badge and open the rewarded-unlock popup instead, until one watched video unlocks all three.
// The chosen mould pops up on the table and the bowl of batter slides in; a tap on the bowl
// tips it over the mould and pours the batter in, which enables Next.
//
// Step 0 while a shape is chosen and the bowl waits → locked (200) from the pour on. The
// choice is not a step: it is the touch-ended tap test on the strip, and the strip stops taking
// touches once a shape is chosen.
//
// Tables count shapes as the game does, from 1: moulds[3] is shape 3's mould, and index 0 of
// every table stays empty; lockBadges has slots for the even shapes only.

#include <array>

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"

namespace engine {
class ScrollView;
}

class StageServices;

struct MouldStage final : KitchenStage {
    static constexpr int kShapes = 7;
    template <class T>
    using PerShape = std::array<T, kShapes + 1>;

    // The one step, by the number the dumps show: the bowl waits while a shape is chosen.
    enum class Step { BowlWaiting = 0 };
    StageSteps<Step> step{Step::BowlWaiting};
    StepGate& gate() override { return step; }

    // ---------------------------------------------------------------- the shape panel
    engine::Layer* shapePanelLayer = nullptr;     // starts a screen above and slides down
    engine::Sprite* shapePanel = nullptr;
    engine::ScrollView* shapeStrip = nullptr;     // its own touches scroll the strip
    PerShape<engine::Sprite*> shapeButtons{};     // content of the strip, tags 1001..1007
    PerShape<engine::Sprite*> lockBadges{};       // on shapes 2, 4 and 6; locked at opacity 255

    // ---------------------------------------------------------------- the moulds on the table
    PerShape<engine::Sprite*> moulds{};           // all at scale 0 until one is chosen
    PerShape<engine::Sprite*> mouldFills{};       // the batter in mould n, grows with the pour
    PerShape<engine::Sprite*> mouldFronts{};      // the near rim, drawn over the batter

    // ---------------------------------------------------------------- the batter
    engine::Sprite* batterStream = nullptr;       // the pour, flipped: from the bowl's lip down
    engine::Sprite* batterBowl = nullptr;         // waits off-screen left
    engine::Sprite* bowlBatter = nullptr;         // the finished batter of stage 2
    engine::Sprite* batterBowlFront = nullptr;

    // Builds the stage's objects on the kitchen and starts their entrance actions.
    void build(StageServices& kitchen) override;
    // The stage's part of each touch handler, after the kitchen's gates and conversions.
    void began(StageServices& kitchen, const StageTouch& touch) override;
    void ended(StageServices& kitchen, const StageTouch& touch) override;
    void startHint(StageServices& kitchen) override;
    bool showsLoadingOverlay() const override { return true; }
    std::vector<engine::Sprite*> videoLockBadges() const override {
        return {lockBadges.begin(), lockBadges.end()};
    }

    // Whether shape n waits behind a video.
    bool isLocked(int n) const;

private:
    void choose(StageServices& kitchen, int n);
    void pour(StageServices& kitchen);
};
