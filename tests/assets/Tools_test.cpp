// Tools act where they look: a tool in hand is tested by a small probe its stage places, and the
// pack draws each tool so that its acting part (a spoon's bowl, a blade's edge) sits on that
// probe. Here the acting part, as the pack's manifest records it and its pixels show it, is put
// on the tool's target with real touches, and the stage must answer with its hit.
//
// A stage's tool joins the table with one row: how to get the tool in hand, the picture and the
// manifest settings that hold its acting point, what it is aimed at, and how its hit shows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Manifest.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "tests/kitchen/KitchenRun.hpp"

namespace {

using engine::Vec2;
using kitchentest::followHint;

Tortivo* kitchenOf(platform::GameRun& run) { return run.nodeAs<Tortivo>("Tortivo"); }
Vec2 onKitchen(platform::GameRun& run, Vec2 k) { return kitchenOf(run)->convertToWorldSpace(k); }

struct ToolCase {
    const char* name;
    int stage;
    // Plays the stage up to the moment the tool is to be taken; false when it got stuck.
    std::function<bool(platform::GameRun&)> ready;
    // The node in hand, its picture and the manifest settings of its acting point (picture
    // pixels from the bottom-left corner).
    const char* tool;
    const char* picture;
    const char* actsX;
    const char* actsY;
    // Where a child puts the acting part, in world space.
    std::function<Vec2(platform::GameRun&)> aim;
    // Whether the stage answered with the tool's hit.
    std::function<bool(platform::GameRun&)> hit;
};

std::ostream& operator<<(std::ostream& os, const ToolCase& c) { return os << c.name; }

const std::vector<ToolCase>& toolCases() {
    static const std::vector<ToolCase> cases = {
        {"the flour spoon's bowl on the flour bowl", Stage::Milling,
         [](platform::GameRun& run) {
             if (!followHint(run) || !run.tap("millDoorClosed") || !followHint(run)) return false;
             run.dragAt(run.centre("wheatBowl"), onKitchen(run, {239, 380}), 1.0);
             if (!followHint(run) || !run.tap("millDoorOpen") || !followHint(run) || !run.tap("millSwitch")) return false;
             if (!followHint(run) || !run.tap("millSwitch") || !followHint(run) || !run.tap("millDoorClosed")) return false;
             if (!followHint(run) || !run.tap("flourSpoon")) return false;
             return followHint(run);
         },
         "flourSpoon", "cake_p0_spoon.png", "scoop_x", "scoop_y",
         // The flour bowl, where the hand points.
         [](platform::GameRun& run) { return run.centre("flourBowl"); },
         [](platform::GameRun& run) { return kitchenOf(run)->toolStep() == StepGate::kLockedNumber; }},
        {"the knife's edge on the strawberry's first cut", Stage::Fruit,
         [](platform::GameRun& run) {
             run.run(5.0);
             if (!run.tap("fruitPanelItems[1]")) return false;
             return followHint(run);
         },
         "knifeInHand", "juice_knife_move.png", "edge_x", "edge_y",
         // The cut line on the fruit's top, where the hand shows the cut.
         [](platform::GameRun& run) { return run.centre("cutMarks[1][1]"); },
         [](platform::GameRun& run) { return run.count("sound", "name", platform::JsonValue("knife_cut.mp3")) == 1; }},
    };
    return cases;
}

class Tools : public kitchentest::KitchenRun, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(Tools, TheActingPartPutOnTheTargetHitsIt) {
    const ToolCase& c = GetParam();
    const assetgen::Manifest manifest = assetgen::loadManifest(TORTIVO_ASSET_MANIFEST);
    ASSERT_TRUE(manifest.errors.empty());
    const assetgen::Resource* art = nullptr;
    for (const assetgen::Resource& r : manifest.resources)
        if (r.name == c.picture) art = &r;
    ASSERT_TRUE(art && art->has(c.actsX) && art->has(c.actsY)) << c.picture << " records no acting point";
    const Vec2 acts{static_cast<float>(art->number(c.actsX, 0)), static_cast<float>(art->number(c.actsY, 0))};

    // The acting point is on the drawn tool, not beside it.
    std::string error;
    engine::Ptr<engine::Texture2D> pixels(engine::loadPngTexture(std::string(TORTIVO_ASSET_PACK_DIR) + "/" + c.picture, error));
    ASSERT_TRUE(pixels) << error;
    const int px = static_cast<int>(std::lround(acts.x)), py = pixels->getPixelsHigh() - 1 - static_cast<int>(std::lround(acts.y));
    EXPECT_GT(pixels->pixelAt(px, py) >> 24, 200u) << "the acting point of " << c.picture << " is not on the tool";

    kitchentest::RunOptions offline;
    offline.online = false;
    start(offline);
    if (HasFatalFailure()) return;
    enter(c.stage, true);
    platform::GameRun& run = *run_;
    ASSERT_TRUE(c.ready(run)) << "the stage did not get to the tool";

    // Take the tool, then see where its acting point hangs from the finger.
    const Vec2 grip = run.centre(c.tool == std::string("knifeInHand") ? "knifeTool" : c.tool);
    run.downAt(grip);
    run.moveAt(grip + Vec2{-1, -1});
    engine::Node* tool = run.node(c.tool);
    ASSERT_TRUE(tool);
    const Vec2 fingerToActs = tool->convertToWorldSpace(acts) - (grip + Vec2{-1, -1});

    // Straight onto the aim: no sweep past it.
    const Vec2 to = c.aim(run) - fingerToActs;
    run.moveAt(to);
    EXPECT_TRUE(c.hit(run)) << "the acting point is at (" << tool->convertToWorldSpace(acts).x << ", "
                            << tool->convertToWorldSpace(acts).y << "), aimed at (" << c.aim(run).x << ", "
                            << c.aim(run).y << ")";
    run.upAt(to);
}

INSTANTIATE_TEST_SUITE_P(EachTool, Tools, ::testing::ValuesIn(toolCases()));

}  // namespace
