// The single actions: what each changes, halfway and at its end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/actions/Actions.hpp"
#include "engine/nodes/ProgressTimer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/services/Log.hpp"

using namespace engine;
using scenetest::SceneTest;

namespace {

// Gives each test a running scene and a node at (100, 200), off the origin so that a move to a
// point and a move by an offset end in different places.
class ActionsTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The scene has to be running before the actions are: those of a node outside the running
        // scene wait, and frames would pass without moving anything.
        scene = runScene();
        node = addNode(scene);
        node->setPosition(100, 200);
    }
    Scene* scene = nullptr;
    Node* node = nullptr;
};

// One action and the value it should show after 30 and after 60 frames. The action comes from a
// function, so it is created only when its row's turn comes, after setup.
struct ToCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<FiniteTimeAction*()> make;  // 1 s long
    std::function<float(const Node*)> read;
    float halfway;
    float end;
};

}  // namespace

// At 60 frames a second a 1 s action is half done after 30 frames. The halfway value has a small
// tolerance but the end has none, so an end reached by adding up rounded steps could fail.
TEST_F(ActionsTest, ReachesHalfwayAtHalfTimeAndEndsExactlyOnItsValue) {
    auto x = [](const Node* n) { return n->getPositionX(); };
    auto none = [](Node*) {};
    // MoveTo 300 from 100 passes (100 + 300) / 2 = 200, while MoveBy -50 passes 100 - 25 = 75.
    // Opacity reads as a whole number, so FadeOut and FadeIn, both at 127.5 halfway, read 128.
    const std::vector<ToCase> cases = {
        {"MoveTo", none, [] { return MoveTo::create(1, {300, 0}); }, x, 200, 300},
        {"MoveBy", none, [] { return MoveBy::create(1, {-50, 7}); }, x, 75, 50},
        {"ScaleTo x", none, [] { return ScaleTo::create(1, 3.0f, 0.5f); }, [](const Node* n) { return n->getScaleX(); }, 2, 3},
        {"ScaleTo y", none, [] { return ScaleTo::create(1, 3.0f, 0.5f); }, [](const Node* n) { return n->getScaleY(); }, 0.75f, 0.5f},
        {"ScaleTo uniform", none, [] { return ScaleTo::create(1, 0.0f); }, [](const Node* n) { return n->getScaleY(); }, 0.5f, 0},
        {"RotateTo", none, [] { return RotateTo::create(1, -60); }, [](const Node* n) { return n->getRotation(); }, -30, -60},
        // The short way from 350 to 10 goes through 360 and still ends reading 10.
        {"RotateTo short way", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1, 10); },
         [](const Node* n) { return n->getRotation(); }, 360, 10},
        {"RotateBy", none, [] { return RotateBy::create(1, 2160); }, [](const Node* n) { return n->getRotation(); }, 1080, 2160},
        {"FadeTo", none, [] { return FadeTo::create(1, 253); }, [](const Node* n) { return float(n->getOpacity()); }, 254, 253},
        {"FadeOut", none, [] { return FadeOut::create(1); }, [](const Node* n) { return float(n->getOpacity()); }, 128, 0},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1); },
         [](const Node* n) { return float(n->getOpacity()); }, 128, 255},
    };
    for (const ToCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each row keeps the scale, rotation or opacity left by one row out of the
        // next.
        Node* n = addNode(scene);
        n->setPosition(100, 200);
        c.setup(n);
        n->runAction(c.make());
        frames(30);
        EXPECT_NEAR(c.read(n), c.halfway, 1e-3f);
        frames(30);
        EXPECT_EQ(c.read(n), c.end);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// The move gives 50 in x before the drag and 50 after it, ending at (200, 250). If it worked only
// from the position it started at, its next step would put y back to 200.
TEST_F(ActionsTest, MoveByAddsToPositionChangesMadeMeanwhile) {
    node->runAction(MoveBy::create(1, {100, 0}));
    frames(30);
    node->setPosition(node->getPosition() + Vec2(0, 50));  // a drag in the middle of the move
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 250, 1e-3f);
}

// Each 0.3 s move takes 18 frames, so frame 36 is the last of the way back.
TEST_F(ActionsTest, AMoveAndItsReverseEndWhereTheyBegan) {
    auto* move = MoveBy::create(0.3f, {-10, -10});
    node->runAction(Sequence::create(move, move->reverse()));
    frames(36);
    EXPECT_EQ(node->getPosition(), Vec2(100, 200));
}

// Within a jump the height is 4·h·f·(1 - f), where f is the part of that jump done, added to the
// straight line towards the offset. After 15 frames one jump is at f = 0.25 and 15 high, while two
// jumps are at f = 0.5 of the first and 20 high. With offset (100, 40) and height 50, halfway is
// 20 + 50 = 70 up.
TEST_F(ActionsTest, JumpByFollowsOneParabolaPerJumpAndLandsExactly) {
    struct Case {
        unsigned jumps;
        float height;
        Vec2 offset;
        int frameCount;   // of a 1 s jump at 60 frames a second
        Vec2 expected;    // relative to the start
    } cases[] = {
        {1, 20, {0, 0}, 30, {0, 20}},     // apex halfway
        {1, 20, {0, 0}, 15, {0, 15}},     // 4·h·¼·¾
        {2, 20, {0, 0}, 15, {0, 20}},     // first apex
        {2, 20, {0, 0}, 30, {0, 0}},      // touching down between the jumps
        {1, 50, {100, 40}, 30, {50, 70}}, // apex above the middle of the line
        {3, 50, {100, 40}, 60, {100, 40}},
    };
    for (const Case& c : cases) {
        Node* n = addNode(scene);
        n->setPosition(100, 200);
        n->runAction(JumpBy::create(1, c.offset, c.height, c.jumps));
        frames(c.frameCount);
        EXPECT_NEAR(n->getPositionX(), 100 + c.expected.x, 1e-3f) << c.jumps << " jumps after " << c.frameCount;
        EXPECT_NEAR(n->getPositionY(), 200 + c.expected.y, 1e-3f) << c.jumps << " jumps after " << c.frameCount;
    }
    Node* n = addNode(scene);
    n->setPosition(100, 200);
    n->runAction(JumpBy::create(0.5f, {0, 0}, 20, 2));
    // The jumps last 30 frames; the ten more show that the node stays put after landing.
    frames(40);
    EXPECT_EQ(n->getPosition(), Vec2(100, 200));
}

// A MoveTo of 0 s belongs here too: progress cannot be worked out by dividing by its duration, so
// it has to reach its end in one step.
TEST_F(ActionsTest, InstantActionsChangeTheirPropertyAtTheFirstStep) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool(const Node*)> changed;
    } cases[] = {
        {"Hide", [] { return Hide::create(); }, [](const Node* n) { return !n->isVisible(); }},
        {"Place", [] { return Place::create({5, 6}); }, [](const Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"MoveTo 0 s", [] { return MoveTo::create(0, {5, 6}); }, [](const Node* n) { return n->getPosition() == Vec2(5, 6); }},
    };
    for (const Case& c : cases) {
        Node* n = addNode(scene);
        n->runAction(c.make());
        EXPECT_FALSE(c.changed(n)) << c.name << " acted before its first step";
        frame();
        EXPECT_TRUE(c.changed(n)) << c.name;
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << c.name;
    }
    // Show has no row above because a new node is already visible and would fail the check made
    // before the frame. This node is hidden first.
    node->setVisible(false);
    node->runAction(Show::create());
    frame();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, AnimateShowsEachFrameAtItsTimeAndKeepsTheLast) {
    ScopedLogCapture quiet;  // the frames are not real pictures: placeholders
    Sprite* sprite = Sprite::create("start.png");
    scene->addChild(sprite);
    // Each picture lasts 0.5 s, or 30 frames: f1 from the first step, f2 from frame 30, f3 from
    // frame 60.
    sprite->runAction(Animate::create({"f1.png", "f2.png", "f3.png"}, 0.5f));
    frame();
    EXPECT_EQ(sprite->getFileName(), "f1.png");
    frames(28);  // 29 frames: just short of 0.5 s
    EXPECT_EQ(sprite->getFileName(), "f1.png");
    frame();
    EXPECT_EQ(sprite->getFileName(), "f2.png");
    frames(30);
    EXPECT_EQ(sprite->getFileName(), "f3.png");
    // This reaches frame 100, past the end at frame 90, so f3 is seen to stay once the action is
    // gone.
    frames(40);
    EXPECT_EQ(sprite->getFileName(), "f3.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, AnimateCanGiveBackThePictureItStartedFrom) {
    ScopedLogCapture quiet;
    Sprite* sprite = Sprite::create("start.png");
    scene->addChild(sprite);
    // The last argument asks for the starting picture back. Two pictures of 0.2 s end at frame 24,
    // so frame 11 still shows f1 and frame 11 + 13 = 24 shows start.png.
    sprite->runAction(Animate::create({"f1.png", "f2.png"}, 0.2f, true));
    frames(11);
    EXPECT_EQ(sprite->getFileName(), "f1.png");
    frames(13);
    EXPECT_EQ(sprite->getFileName(), "start.png");
    // Stopping early restores as well.
    sprite->runAction(Animate::create({"f1.png", "f2.png"}, 0.2f, true));
    // Frame 15 is 0.25 s in, within f2's time, so the stop below comes well before the natural
    // end.
    frames(15);
    EXPECT_EQ(sprite->getFileName(), "f2.png");
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getFileName(), "start.png");
}

TEST_F(ActionsTest, ProgressFromToFillsAProgressBar) {
    // The bar's texture is made in memory, so no picture file is needed.
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(Texture2D::createTransparent(10, 10)));
    ASSERT_NE(bar, nullptr);
    scene->addChild(bar);
    bar->runAction(ProgressFromTo::create(10, 0, 100));
    frames(300);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-2f);
    frames(300);
    EXPECT_EQ(bar->getPercentage(), 100);
    // On another kind of node it only takes its time.
    node->runAction(ProgressFromTo::create(0.1f, 0, 100));
    // 0.1 s is 6 frames, with one to spare.
    frames(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
