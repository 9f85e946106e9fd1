/*
 * Exercises a scroll view's dragging, gliding, timed moves and clipping, first by calling the view
 * directly and then with touches sent through the Director. The direct tests share a small strip
 * whose time advances only when they step it, so speeds and arrival times can be predicted frame
 * by frame. The content offset is the value mostly checked: it is 0 at the left end and grows more
 * negative as the content moves left, down to view width minus content width.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.hpp"
#include "SceneTestSupport.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;
using namespace rendertest;

namespace {

// A strip like the game's fruit panel: a 100 × 40 window onto 300 × 60 of content, scrolling
// sideways, its content raised by the 20 points it is taller than the view.
struct Strip {
    // With a 100 × 40 view and 300 × 60 content, the offset can run from (100 − 300, 40 − 60) =
    // (−200, −20) up to 0. Starting y at −20 lines up the content's top with the view's.
    Strip() {
        scene = Scene::create();
        view = ScrollView::create({100, 40});
        view->setContentSize({300, 60});
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setPosition(10, 10);
        view->setContentOffset({0, -20});
        scene->addChild(view);
        scene->onEnter();  // running, as in the running scene
    }
    // Balances the onEnter above, so the scene is not destroyed while still running.
    ~Strip() { scene->onExit(); }
    // Calls the view's update by hand, with no Director or scheduler involved, so time passes for
    // this view alone at 60 steps a second.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) view->update(1.0f / 60.0f);
    }
    Ptr<Scene> scene;
    // Plain pointer, usable as long as the scene member keeps the view as its child.
    ScrollView* view;
};

}  // namespace

TEST(ScrollView, DragMovesTheOffsetAlongItsDirectionAndStopsAtTheEnds) {
    Strip s;
    ASSERT_TRUE(s.view->beginDrag({50, 20}));
    s.view->dragTo({20, 35});  // 30 left and 15 up: only the horizontal part counts
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-30, -20));
    // The finger is 550 left of where it started, but the offset stops at −200.
    s.view->dragTo({-500, 35});
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-200, -20)) << "the content's right end meets the view's";
    s.view->dragTo({900, 35});
    EXPECT_EQ(s.view->getContentOffset(), Vec2(0, -20)) << "the left end";
    s.view->endDrag();
    // The lower bound is view size minus content size on both axes, including the one that
    // dragging leaves alone.
    EXPECT_EQ(s.view->minContainerOffset(), Vec2(-200, -20));
}

TEST(ScrollView, TakesOnlyTouchesInsideItsViewWhileEnabledAndShown) {
    Strip s;
    // Points are in the view's own space. As a scene point, x = 101 would be inside, because the
    // view stands at x 10 to 110.
    EXPECT_FALSE(s.view->beginDrag({101, 20})) << "right of the view";
    EXPECT_FALSE(s.view->beginDrag({50, -1})) << "below the view";
    s.view->setTouchEnabled(false);
    EXPECT_FALSE(s.view->beginDrag({50, 20}));
    s.view->setTouchEnabled(true);
    s.scene->setVisible(false);
    EXPECT_FALSE(s.view->beginDrag({50, 20})) << "a hidden ancestor hides the view";
    s.scene->setVisible(true);
    bool gateOpen = false;
    // The gate is asked when a drag begins, not while it goes on, as the steps below show.
    s.view->setTouchGate([&gateOpen] { return gateOpen; });
    EXPECT_FALSE(s.view->beginDrag({50, 20})) << "a closed gate";
    gateOpen = true;
    EXPECT_TRUE(s.view->beginDrag({50, 20}));
    gateOpen = false;
    s.view->dragTo({40, 20});
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-10, -20)) << "a gate closing mid-drag lets the drag go on";
    EXPECT_FALSE(s.view->beginDrag({60, 20})) << "one touch at a time";
    s.view->setTouchEnabled(false);
    EXPECT_FALSE(s.view->isDragging()) << "switching touches off lets go";
    // With the drag let go, further movement of the same finger must have no effect.
    s.view->dragTo({0, 20});
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-10, -20));
}

TEST(ScrollView, GlidesOnAfterAFlingSlowsDownAndKeepsToTheBounds) {
    Strip s;
    ASSERT_TRUE(s.view->beginDrag({90, 20}));
    s.view->dragTo({80, 20});
    // A frame passes between the two moves so that the view can measure a speed: 10 points in one
    // step, repeated once.
    s.step(1);
    s.view->dragTo({70, 20});  // 10 points a frame to the left
    s.step(1);
    s.view->endDrag();
    const float released = s.view->getContentOffset().x;
    s.step(1);
    const float firstGlide = s.view->getContentOffset().x - released;
    EXPECT_LT(firstGlide, 0.0f) << "keeps moving left";
    EXPECT_GT(firstGlide, -10.0f) << "more slowly than the finger";
    // Ten seconds, long enough for the glide to die out or reach the end.
    s.step(600);
    EXPECT_FALSE(s.view->isMoving());
    EXPECT_GE(s.view->getContentOffset().x, -200.0f);
    // The glide must go further than two of its first steps, so it fades gradually instead of
    // stopping almost at once.
    EXPECT_LT(s.view->getContentOffset().x, released + 2 * firstGlide);

    // Hard against the end: a fling stops there.
    ASSERT_TRUE(s.view->beginDrag({90, 20}));
    // This would carry the offset far past −200, so the release happens at the bound with leftover
    // speed to the left. That speed must not push the content further.
    s.view->dragTo({-300, 20});
    s.step(1);
    s.view->endDrag();
    s.step(120);
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-200, -20));
}

TEST(ScrollView, ReleasingAStillFingerDoesNotGlide) {
    Strip s;
    ASSERT_TRUE(s.view->beginDrag({90, 20}));
    s.view->dragTo({60, 20});
    // The drag covered 30 points, and releasing at once could fling. Frames without movement have
    // to wear that speed down before the release.
    s.step(3);  // held still for a few frames
    s.view->endDrag();
    s.step(30);
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-30, -20));
}

TEST(ScrollView, OffsetSetOverADurationArrivesOnTime) {
    Strip s;
    // The move from −20 to −10 takes 30 steps of 1/60 s, so 15 steps reach −15. It runs vertically
    // although the strip only drags sideways.
    s.view->setContentOffsetInDuration({0, -10}, 0.5f);
    s.step(15);
    EXPECT_NEAR(s.view->getContentOffset().y, -15.0f, 0.01f) << "halfway after 0.25 s";
    s.step(15);
    // Compared exactly: the move must finish on the requested offset, not on a sum of rounded
    // steps.
    EXPECT_EQ(s.view->getContentOffset(), Vec2(0, -10));
    EXPECT_FALSE(s.view->isMoving());
    s.view->setContentOffset({-50, -20}, false);
    EXPECT_EQ(s.view->getContentOffset(), Vec2(-50, -20)) << "at once";
}

TEST(ScrollView, DrawsItsContentOnlyInsideTheViewRectangle) {
    Ptr<Scene> scene = Scene::create();
    ScrollView* view = ScrollView::create({6, 4});
    view->setContentSize({20, 4});
    view->setPosition(2, 2);
    scene->addChild(view);
    Sprite* wide = Sprite::createWithTexture(solidTexture(20, 8, argb(255, 255, 0, 0)));
    wide->setAnchorPoint({0, 0});
    // With the offset of −3 and the view at (2, 2), the sprite spans x −5 to 15 and y 0 to 8 on
    // the target. It sticks out of the 6 × 4 view on all sides, so a missing clip would show.
    wide->setPosition(-4, -2);
    view->getContainer()->addChild(wide);
    view->setContentOffset({-3, 0});
    FrameRenderer frames(12, 10, {12, 10});
    frames.render(scene.get(), {0, 0, 0, 0});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inView = x >= 2 && x < 8 && y >= 2 && y < 6;
            EXPECT_EQ(frames.renderer().pixelAt(x, y) != 0, inView) << x << "," << y;
        }
    // A clip left behind would cut off whatever is drawn next, so pushes and pops must balance.
    EXPECT_EQ(frames.renderer().clipDepth(), 0);
}

// ------------------------------------------------------------- through the dispatcher

namespace {

class ScrollViewTouches : public scenetest::SceneTest {
protected:
    // View point (window pixels, y down) of a world point in the 768 × 1024 test view.
    static Vec2 view(float x, float y) { return {x, 1024 - y}; }
    // Queues one touch and runs a frame to have it delivered, so successive calls arrive as
    // separate steps in time. World (250, 550) becomes window point (250, 474).
    void touch(TouchPhase phase, Vec2 worldPoint) {
        const Vec2 v = view(worldPoint.x, worldPoint.y);
        director()->queueTouch(phase, 1, v.x, v.y);
        frame();
    }
};

}  // namespace

TEST_F(ScrollViewTouches, DragScrollsTheStripAndTheKitchenBelowStillHearsEveryTouch) {
    Scene* scene = runScene();
    // The kitchen's own listener, on a layer drawn under the strip, claims every touch.
    std::vector<std::string> kitchenHeard;
    Layer* kitchen = Layer::create();
    scene->addChild(kitchen, 0);
    auto* kitchenListener = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, without which the listener would get no moved or ended
    // calls.
    kitchenListener->onTouchBegan = [&](Touch*, Event*) { kitchenHeard.push_back("began"); return true; };
    kitchenListener->onTouchMoved = [&](Touch*, Event*) { kitchenHeard.push_back("moved"); };
    kitchenListener->onTouchEnded = [&](Touch*, Event*) { kitchenHeard.push_back("ended"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(kitchenListener, kitchen);

    ScrollView* strip = ScrollView::create({300, 100});
    strip->setContentSize({900, 100});
    strip->setDirection(ScrollView::Direction::Horizontal);
    strip->setPosition(100, 500);
    scene->addChild(strip, 5);
    frame();

    // The strip covers x 100 to 400 and y 500 to 600 and lies above the kitchen with z 5 against
    // 0. The drag starts inside it, so both are under the finger.
    touch(TouchPhase::Began, {250, 550});
    touch(TouchPhase::Moved, {200, 560});
    touch(TouchPhase::Moved, {130, 540});
    EXPECT_EQ(strip->getContentOffset(), Vec2(-120, 0)) << "follows the finger sideways only";
    touch(TouchPhase::Ended, {130, 540});
    frames(120);  // the fling glides on and settles
    const float settled = strip->getContentOffset().x;
    EXPECT_LT(settled, -120.0f);
    // The left bound is 300 − 900 = −600.
    EXPECT_GE(settled, -600.0f);
    // The strip scrolls without swallowing the touch, so the layer below hears the complete
    // sequence.
    EXPECT_EQ(kitchenHeard, (std::vector<std::string>{"began", "moved", "moved", "ended"}));

    // Switched off, the strip stays put and the kitchen still hears the touch.
    strip->setTouchEnabled(false);
    kitchenHeard.clear();
    touch(TouchPhase::Began, {250, 550});
    touch(TouchPhase::Moved, {150, 550});
    touch(TouchPhase::Ended, {150, 550});
    EXPECT_EQ(strip->getContentOffset().x, settled);
    EXPECT_EQ(kitchenHeard, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(ScrollViewTouches, KeepsItsTouchHandlingAcrossRemovalAndReAdding) {
    Scene* scene = runScene();
    // Held by a Ptr because removal drops the parent's hold, and the strip must survive until it
    // is added again.
    Ptr<ScrollView> strip = ScrollView::create({300, 100});
    strip->setContentSize({900, 100});
    strip->setPosition(100, 500);
    scene->addChild(strip.get());
    frame();
    strip->removeFromParent();  // with clean-up: its listener is unregistered
    scene->addChild(strip.get());
    frame();
    touch(TouchPhase::Began, {250, 550});
    touch(TouchPhase::Moved, {200, 550});
    // 200 − 250 = −50. An offset of 0 would mean that the strip no longer heard touches after
    // coming back.
    EXPECT_EQ(strip->getContentOffset().x, -50.0f);
    touch(TouchPhase::Ended, {200, 550});
}
