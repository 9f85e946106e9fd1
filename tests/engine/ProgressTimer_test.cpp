/*
 * Draws progress bars off-screen and compares their outline as text, then checks how the
 * percentage is limited and how an action drives it over time. Each drawing case goes through
 * drawnBar, which builds a new scene and renders one frame, so no case sees the pixels of another.
 * The action test uses the scene fixture instead, because an action advances with the frames that
 * are run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.hpp"
#include "SceneTestSupport.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/nodes/ProgressTimer.hpp"
#include "engine/scene/Layer.hpp"

using namespace engine;
using namespace rendertest;

namespace {

// The drawn pixels of a 10 × 4 bar centred in a 10 × 4 frame, as one row of '#'/'.' per pixel
// row, top first.
std::string drawnBar(Vec2 midpoint, Vec2 rate, float percent) {
    Ptr<Scene> scene = Scene::create();
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solidTexture(10, 4, argb(255, 255, 255, 255))));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(midpoint);
    bar->setBarChangeRate(rate);
    bar->setPercentage(percent);
    bar->setPosition(5, 2);
    scene->addChild(bar);
    FrameRenderer frames(10, 4, {10, 4});
    frames.render(scene.get(), {0, 0, 0, 0});
    std::string s;
    // pixelAt counts y upwards, so the rows are read from 3 down to 0.
    for (int y = 3; y >= 0; --y) {
        for (int x = 0; x < 10; ++x) {
            const std::uint32_t v = frames.renderer().pixelAt(x, y);
            // A partly covered pixel becomes '?' instead of being rounded to drawn or empty: alpha
            // 128, for example, lies between the two bounds.
            s += (v >> 24) > 200 ? '#' : (v >> 24) < 55 ? '.' : '?';
        }
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(ProgressTimer, BarGrowsFromItsMidpointAtItsChangeRate) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percent;
        const char* expected;
    };
    // Out of the centre, 50 % of 10 x 4 leaves 5 x 2 around (5, 2): x runs from 2.5 to 7.5, so
    // columns 2 and 7 are half covered and read '?'.
    const Case cases[] = {
        {"left to right, empty", {0, 0}, {1, 0}, 0, "..........\n..........\n..........\n..........\n"},
        {"left to right, 30 %", {0, 0}, {1, 0}, 30, "###.......\n###.......\n###.......\n###.......\n"},
        {"left to right, full", {0, 0}, {1, 0}, 100, "##########\n##########\n##########\n##########\n"},
        {"right to left, 40 %", {1, 0}, {1, 0}, 40, "......####\n......####\n......####\n......####\n"},
        {"bottom up, 50 %", {0, 0}, {0, 1}, 50, "..........\n..........\n##########\n##########\n"},
        {"out of the centre, 50 %", {0.5f, 0.5f}, {1, 1}, 50, "..........\n..?####?..\n..?####?..\n..........\n"},
        {"over 100 % is full", {0, 0}, {1, 0}, 250, "##########\n##########\n##########\n##########\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(drawnBar(c.midpoint, c.rate, c.percent), c.expected) << c.what;
}

TEST(ProgressTimer, PercentageStaysWithin0To100AndIgnoresNaN) {
    Ptr<ProgressTimer> bar = ProgressTimer::create(Sprite::createWithTexture(solidTexture(4, 4, 0xFFFFFFFFu)));
    // Starts from 42 so that an ignored NaN can be told from one turned into 0 or 100.
    bar->setPercentage(42);
    bar->setPercentage(std::nanf(""));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 42);
    bar->setPercentage(-3);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    EXPECT_EQ(bar->getContentSize(), Size(4, 4)) << "the sprite's size";
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

class ProgressTimerActions : public scenetest::SceneTest {};

TEST_F(ProgressTimerActions, ProgressFromToFillsTheBarOverItsDuration) {
    Scene* scene = runScene();
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(solidTexture(10, 4, 0xFFFFFFFFu)));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(10.0f, 0.0f, 100.0f));
    // 300 frames make half of the ten seconds, so one frame moves the bar by about 0.17 % and the
    // tolerance of 0.5 allows for three frames.
    frames(300);
    EXPECT_NEAR(bar->getPercentage(), 50.0f, 0.5f);
    EXPECT_NEAR(bar->visibleRect().size.width, 5.0f, 0.05f);
    frames(301);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
}
