// Whole cakes played by the autoplay from the home screen to the last bite, through the headless
// game: every fruit with every shape, each with its own table and candle. What the stages hand on
// must arrive: the choices, the two cake snapshots, the stages in their order, and the cake the
// gallery keeps.
//
// A cake takes about half a second here, a little over a second under the sanitizers (most of
// the time is drawing, in cairo): all 35 are played in both builds, each a test of its own so
// that they run side by side.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "tests/app/CakeFiles.hpp"
#include "kitchen/TastingStage.hpp"
#include "tests/kitchen/KitchenRun.hpp"

namespace {

struct Cake {
    int fruit, shape;
};

// The table and candle go round with the pairs, so that every one of them is chosen somewhere.
int tableFor(const Cake& c) { return (c.fruit * 7 + c.shape) % kTableCount + 1; }
int candleFor(const Cake& c) { return (c.fruit + c.shape * 3) % kCandleCount + 1; }

std::vector<Cake> cakes() {
    std::vector<Cake> all;
    for (int fruit = 1; fruit <= kFruitCount; ++fruit)
        for (int shape = 1; shape <= kShapeCount; ++shape) all.push_back({fruit, shape});
    return all;
}

class WholeCake : public kitchentest::KitchenRun, public ::testing::WithParamInterface<Cake> {};

TEST_P(WholeCake, IsPlayedFromTheHomeScreenToTheBitesWithEveryChoiceHandedOn) {
    const Cake c = GetParam();
    start({.seed = static_cast<std::uint32_t>(c.fruit * 10 + c.shape)});
    if (HasFatalFailure()) return;
    platform::AutoplayRegistry moves;
    platform::tortivoHooks().registerAutoplay(moves);
    platform::AutoplayOptions options;
    options.choices = {c.fruit, c.shape, tableFor(c), candleFor(c)};
    options.seed = static_cast<unsigned>(c.fruit * 10 + c.shape);
    platform::Autoplay autoplay(run_->driver(), moves, options);

    ASSERT_EQ(autoplay.run(), 0) << autoplay.error();
    EXPECT_EQ(autoplay.cakes(), 1);
    const std::vector<std::string> stages = {"MainScreen", "Tortivo/0", "Tortivo/1", "Tortivo/2", "Tortivo/3",
                                             "Tortivo/4",  "Tortivo/5", "Tortivo/6", "Tortivo/7"};
    EXPECT_EQ(autoplay.played(), stages);

    EXPECT_EQ(theCake().stage, Stage::Tasting);
    EXPECT_EQ(theCake().fruit, c.fruit);
    EXPECT_EQ(theCake().shape, c.shape);
    EXPECT_EQ(theCake().table, tableFor(c));
    EXPECT_EQ(theCake().candle, candleFor(c));
    EXPECT_TRUE(IsLastViewOpn);

    // Both snapshots were written, and the tasting cake is the final one as written.
    std::string error;
    const engine::Ptr<engine::Texture2D> cakeShot = engine::loadPngTexture(run_->dataDir() + "/cakemaitain.png", error);
    EXPECT_TRUE(cakeShot) << error;
    const engine::Ptr<engine::Texture2D> finalShot =
        engine::loadPngTexture(run_->dataDir() + "/cakemaitain_final.png", error);
    ASSERT_TRUE(finalShot) << error;
    Tortivo* k = kitchen();
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->stageAs<TastingStage>()->finalCake, nullptr);
    EXPECT_EQ(k->stageAs<TastingStage>()->finalCake->getTexture()->pixels(), finalShot->pixels());
    EXPECT_EQ(k->stageAs<TastingStage>()->tableCover->getFileName(), "cake_p6_tableapply_1_" + std::to_string(tableFor(c)) + ".png");
    EXPECT_EQ(k->stageAs<TastingStage>()->candle->getFileName(), "cake_p6_apply_candle_" + std::to_string(candleFor(c)) + ".png");

    // The gallery kept the cake: one picture and its thumbnail.
    const std::vector<std::string> kept = caketest::filesIn(caketest::cakesFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(CakeGallery::isCakeName(kept[0])) << kept[0];
    EXPECT_EQ(caketest::filesIn(caketest::thumbsFolder()), kept);

    // Nothing on the way had to fall back or failed.
    EXPECT_EQ(run_->count("log", "level", platform::JsonValue("warning")), 0);
    EXPECT_EQ(run_->count("log", "level", platform::JsonValue("error")), 0);
}

INSTANTIATE_TEST_SUITE_P(FruitsAndShapes, WholeCake, ::testing::ValuesIn(cakes()), [](const auto& info) {
    return "Fruit" + std::to_string(info.param.fruit) + "Shape" + std::to_string(info.param.shape);
});

}  // namespace
