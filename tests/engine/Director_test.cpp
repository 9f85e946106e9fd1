// The frame loop, scene switches, the view and the clocks.
#include "engine/base/Director.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/actions/Actions.hpp"
#include "engine/base/GLView.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/services/Log.hpp"

using namespace engine;
using scenetest::SceneTest;
using scenetest::SpyNode;
using scenetest::SpyScene;

namespace {

// Adds no members: it gives these tests a suite name of their own, while set-up and tear-down stay
// those of SceneTest.
class DirectorTest : public SceneTest {};

}  // namespace

// Each stage of the frame pushes one word and the whole list is compared at the end, so a stage
// that is missing, doubled or out of place fails the test.
TEST_F(DirectorTest, OneFrameRunsTasksSwitchInputActionsTimersDrawingAndReleaseInThatOrder) {
    std::vector<std::string> order;
    runScene();
    // Everything below happens in the one frame that follows.
    director()->postTask([&] { order.push_back("task"); });
    Scene* second = Scene::create();
    // Set only after runScene, so the one "switch" in the expected list is the replacement by
    // second.
    director()->setBeforeSceneSwitchHook([&](SceneSwitch, Scene*, Scene*) { order.push_back("switch"); });
    director()->replaceScene(second);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        order.push_back("touch");
        return false;
    };
    // The listener and the actor hang on second, which is not running yet. They are reached in
    // this frame only because the switch comes before input, actions and timers.
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, second);
    director()->queueTouch(TouchPhase::Began, 1, 5, 5);
    Node* actor = Node::create();
    second->addChild(actor);
    actor->runAction(CallFunc::create([&] { order.push_back("action"); }));
    actor->schedule([&](float) { order.push_back("timer"); }, "t");
    director()->setRenderCallback([&](Scene* s) {
        EXPECT_EQ(s, second);
        order.push_back("render");
    });
    // Without a request a headless frame draws nothing, and "render" would be missing from the
    // list.
    director()->requestFrame();
    struct Watch : Ref {
        std::vector<std::string>* order = nullptr;
        ~Watch() override { order->push_back("release"); }
    };
    auto* watch = new Watch();  // adopted by nobody: released at the end of the frame
    watch->order = &order;
    // The pool now holds the only reference, so the destructor runs when the pool is drained.
    // "release" coming last shows that this happens after drawing.
    watch->autorelease();
    frame();
    EXPECT_EQ(order, std::vector<std::string>({"task", "switch", "touch", "action", "timer", "render", "release"}));
}

TEST_F(DirectorTest, ASceneSwitchTakesEffectAtTheNextFrameAndTheOldSceneIsReleased) {
    // secondGone is still 0 when the body ends, so second dies later than that. Its counter
    // therefore must not be a local of this test.
    int& firstGone = counter();
    int& secondGone = counter();
    SpyScene* first = SpyScene::create(&firstGone);
    director()->runWithScene(first);
    // runWithScene only notes the request: there is no running scene until a frame has carried it
    // out.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    frame();
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(first->isRunning());

    SpyScene* second = SpyScene::create(&secondGone);
    // The request comes from an action, after this frame's switch step has passed, so first stays
    // for the rest of the frame. second is held by nobody else and lives on because the director
    // takes it before the pool is drained.
    first->runAction(CallFunc::create([&] { director()->replaceScene(second); }));
    frame();
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(director()->hasPendingSceneSwitch());
    frame();
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(firstGone, 1);
    EXPECT_EQ(secondGone, 0);
    // Replacing swaps the scene on top of the stack; a push would have made this 2.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, HooksSeeEverySwitchWithItsKindAndScenes) {
    // The running flags are sampled inside the hook, because isRunning() gives another answer once
    // the switch is complete.
    struct Seen {
        std::string when, kind;
        Scene *out, *in;
        bool outRunning, inRunning;
    };
    std::vector<Seen> seen;
    auto hook = [&](const char* when) {
        // `when` is captured by value: it is a parameter of the outer lambda and would be gone by
        // the time the director calls the hook.
        return [&seen, when](SceneSwitch k, Scene* out, Scene* in) {
            // The very first switch has no scene going out, hence the null check on `out`. Each of
            // the four switches here brings a scene in.
            seen.push_back({when, sceneSwitchName(k), out, in, out && out->isRunning(), in->isRunning()});
        };
    };
    director()->setBeforeSceneSwitchHook(hook("before"));
    director()->setAfterSceneSwitchHook(hook("after"));
    // Held here: a scene made now and asked for frames later would be gone by then.
    Ptr<Scene> pa(Scene::create()), pb(Scene::create()), pc(Scene::create());
    Scene *a = pa.get(), *b = pb.get(), *c = pc.get();
    director()->runWithScene(a);
    frame();
    director()->replaceScene(b);
    frame();
    director()->pushScene(c);
    frame();
    director()->popScene();
    frame();
    // Four switches with two hooks each make 8 entries. This is an ASSERT because the loop below
    // indexes up to seen[7].
    ASSERT_EQ(seen.size(), 8u);
    const char* kinds[] = {"run", "replace", "push", "pop"};
    Scene* outs[] = {nullptr, a, b, c};
    // The pop brings b back, as the push left it on the stack beneath c.
    Scene* ins[] = {a, b, c, b};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kinds[i]);
        // Entries come in pairs, "before" at 2i and "after" at 2i + 1: the push, i = 2, is at 4
        // and 5.
        const Seen& before = seen[2 * i];
        const Seen& after = seen[2 * i + 1];
        EXPECT_EQ(before.when, "before");
        EXPECT_EQ(after.when, "after");
        EXPECT_EQ(before.kind, kinds[i]);
        EXPECT_EQ(after.kind, kinds[i]);
        EXPECT_EQ(before.out, outs[i]);
        EXPECT_EQ(before.in, ins[i]);
        EXPECT_EQ(after.in, ins[i]);
        // The outgoing scene is still running when the first hook is called. For the first switch
        // there is none, so false is expected.
        EXPECT_EQ(before.outRunning, outs[i] != nullptr);
        EXPECT_FALSE(before.inRunning);
        EXPECT_TRUE(after.inRunning);
    }
}

TEST_F(DirectorTest, APushedSceneCoversTheRunningOneWhichWaitsAndComesBackOnPop) {
    Scene* below = runScene();
    Node* n = addNode(below);
    // 60 units in one second is one unit for each frame of 1/60 s: 10 frames bring the node to 10,
    // the 20 covered frames add nothing, and 10 more after the pop bring it to 20.
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    int& coverGone = counter();
    director()->pushScene(SpyScene::create(&coverGone));
    frames(20);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3f);  // covered from the frame of the push on
    EXPECT_EQ(director()->getSceneCount(), 2u);
    director()->popScene();
    frames(10);
    EXPECT_EQ(director()->getRunningScene(), below);
    EXPECT_EQ(coverGone, 1);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3f);
}

TEST_F(DirectorTest, PoppingTheOnlySceneIsReportedAndIgnored) {
    Scene* only = runScene();
    // Capturing starts after the scene is up, so the single warning counted below belongs to the
    // pop.
    ScopedLogCapture warnings;
    director()->popScene();
    frame();
    EXPECT_EQ(director()->getRunningScene(), only);
    EXPECT_EQ(warnings.count(LogLevel::Warning), 1u);
}

TEST_F(DirectorTest, PauseStopsActionsTimersDrawingAndTheGameClock) {
    Scene* scene = runScene();
    Node* n = addNode(scene);
    int ticks = 0, draws = 0;
    n->runAction(MoveBy::create(1, {60, 0}));
    n->schedule([&](float) { ++ticks; }, "t");
    director()->setRenderCallback([&](Scene*) { ++draws; });
    // Makes the number of draws follow the number of frames; headless drawing otherwise waits for
    // a request.
    director()->setRenderEveryFrame(true);
    frames(5);
    const double clock = director()->gameTime();
    director()->pause();
    frames(5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(draws, 5);
    EXPECT_NEAR(n->getPositionX(), 5, 1e-3f);
    // Compared exactly, not within a tolerance: a paused frame adds nothing at all to the game
    // clock.
    EXPECT_EQ(director()->gameTime(), clock);
    director()->requestFrame();  // a screenshot is still drawn
    frame();
    EXPECT_EQ(draws, 6);
    director()->resume();
    frames(5);
    EXPECT_EQ(ticks, 10);
    // The action goes on from where it stopped, 5 + 5 units, with no jump to catch up on the
    // paused frames.
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3f);
}

TEST_F(DirectorTest, HeadlessDrawsOnlyWhenAPictureIsAskedFor) {
    runScene();
    int draws = 0;
    director()->setRenderCallback([&](Scene*) { ++draws; });
    frames(10);
    EXPECT_EQ(draws, 0);
    director()->requestFrame();
    // One request is used up by one drawn frame, so three frames add a single draw.
    frames(3);
    EXPECT_EQ(draws, 1);
}

TEST_F(DirectorTest, TasksFromOtherThreadsRunAtTheStartOfTheNextFrame) {
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 100; ++j) director()->postTask([&] { ++ran; });
        });
    // With the posting threads finished, all 4 × 100 tasks are queued before the frame starts,
    // which makes the count of 400 exact. The zero below shows that posting runs nothing by
    // itself.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ran, 0);
    frame();
    EXPECT_EQ(ran, 400);
    // A task posting a task: the second waits for the following frame.
    int chain = 0;
    director()->postTask([&] {
        ++chain;
        // Posted while the queue is being worked off. Leaving it to the next frame means that a
        // task which keeps posting itself cannot hold a frame forever.
        director()->postTask([&] { ++chain; });
    });
    frame();
    EXPECT_EQ(chain, 1);
    frame();
    EXPECT_EQ(chain, 2);
}

TEST_F(DirectorTest, TheEpochClockAdvancesWithWholeSecondsOfFramesPausedOrNot) {
    director()->setEpochStart(1000000);
    EXPECT_EQ(director()->time(), 1000000);
    frames(60 * 60);
    EXPECT_EQ(director()->time(), 1000060);
    // 3659 frames are just under 61 seconds, and the epoch clock counts whole seconds only, so it
    // still shows 60.
    frames(59);
    EXPECT_EQ(director()->time(), 1000060);
    frame();  // 61 game seconds: 61 epoch seconds
    EXPECT_EQ(director()->time(), 1000061);
    EXPECT_NEAR(director()->gameTime(), 61.0, 1e-3);
    // A paused game (in the background) stops its own time, not the clock on the wall.
    director()->pause();
    // Another 61 seconds of frames: 1000061 + 61 = 1000122. The epoch clock counts frames even
    // while paused and does not follow gameTime().
    frames(61 * 60);
    EXPECT_EQ(director()->time(), 1000122);
    EXPECT_NEAR(director()->gameTime(), 61.0, 1e-3);
}

TEST_F(DirectorTest, TheRandomSeedMakesRunsRepeat) {
    director()->setRandomSeed(42);
    // The two initialisers run in the order written, so a is the first number after seeding and b
    // the second.
    const int a = std::rand(), b = std::rand();
    director()->setRandomSeed(42);
    EXPECT_EQ(std::rand(), a);
    EXPECT_EQ(std::rand(), b);
    EXPECT_EQ(director()->getRandomSeed(), 42u);
}

TEST_F(DirectorTest, TheWindowStepIsClampedToAFifteenthOfASecond) {
    // A long hitch of 0.5 s is cut to 1/15, a step exactly at the limit passes unchanged, and a
    // clock that ran backwards gives 0, never a negative step.
    const struct {
        double real;
        float step;
    } cases[] = {{0.016, 0.016f}, {0.5, 1.0f / 15}, {1.0 / 15, 1.0f / 15}, {0.0, 0.0f}, {-1.0, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Director::clampFrameDelta(c.real), c.step) << c.real;
}

TEST_F(DirectorTest, AFrameStartedInsideAFrameIsRefused) {
    Scene* scene = runScene();
    ScopedLogCapture errors;
    int nested = 0;
    scene->runAction(CallFunc::create([&] {
        director()->mainLoop(1);
        // Reached only if the refused call returns to its caller, so nested == 1 shows that the
        // outer frame carried on.
        ++nested;
    }));
    // Read after runScene, so that frames spent on starting the scene do not count.
    const auto frames0 = director()->getTotalFrames();
    frame();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(director()->getTotalFrames(), frames0 + 1);
    EXPECT_EQ(errors.count(LogLevel::Error), 1u);
}

TEST_F(DirectorTest, ResetLetsGoOfEverything) {
    SpyNode::Counts& spy = spyCounts();
    Scene* scene = runScene();
    Node* n = SpyNode::create(&spy);
    scene->addChild(n);
    // Never ends by itself, so only the reset can stop it and let go of the node.
    n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    n->schedule([](float) {}, "t");
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), n);
    frame();
    // Posted after the last frame and dropped by the reset. If it were kept, the frame at the end
    // of the test would run it and fail.
    director()->postTask([] { FAIL() << "a task survived reset"; });
    director()->reset();
    EXPECT_EQ(spy.destroyed, 1);
    EXPECT_EQ(spy.exited, 1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getEventDispatcher()->listenerCount(), 0u);
    EXPECT_EQ(director()->gameTime(), 0.0);
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    // A frame must also work with no scene and no view, the state that reset leaves behind.
    frame();
}

// ------------------------------------------------------------------------------ view

TEST(GLView, StretchesTheDesignResolutionOverTheFrame) {
    GLView* view = GLView::createWithFrameSize("Tortivo", 1080, 1920);
    // Until a design resolution is set, the visible size is the frame size.
    EXPECT_EQ(view->getVisibleSize(), Size(1080, 1920));
    // ExactFit scales each axis by itself, here x by 1080/768 and y by 1920/1024, so the picture
    // may be distorted.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getVisibleSize(), Size(768, 1024));
    EXPECT_EQ(view->getFrameSize(), Size(1080, 1920));
    EXPECT_EQ(view->getViewName(), "Tortivo");
    // View points have y down from the top left, GL points y up from the bottom left. For {270,
    // 1440}: x = 270 × 768/1080 = 192 and y = (1920 − 1440) × 1024/1920 = 256.
    const struct {
        Vec2 view, gl;
    } cases[] = {{{0, 1920}, {0, 0}}, {{0, 0}, {0, 1024}}, {{1080, 0}, {768, 1024}}, {{540, 960}, {384, 512}}, {{270, 1440}, {192, 256}}};
    for (const auto& c : cases) {
        const Vec2 gl = view->convertViewToGL(c.view);
        EXPECT_NEAR(gl.x, c.gl.x, 1e-3f);
        EXPECT_NEAR(gl.y, c.gl.y, 1e-3f);
        const Vec2 back = view->convertGLToView(gl);
        EXPECT_NEAR(back.x, c.view.x, 1e-3f);
        EXPECT_NEAR(back.y, c.view.y, 1e-3f);
    }
    // No frame loop runs in these plain tests, so the pool is emptied by hand.
    AutoreleasePool::instance().drain();
}

TEST(GLView, ShowAllFitsTheWholeDesignCentredWithBarsAndMapsPointsThroughIt) {
    // The smaller of the two ratios is used for both axes. For 1024×768 that is 768/1024 = 0.75,
    // so the design takes 576×768 and the remaining 448 pixels are split into bars of 224.
    struct Case {
        const char* what;
        Size frame;
        Rect viewport;  // y down, window pixels
    } cases[] = {
        {"wider: bars at the sides", {1024, 768}, {224, 0, 576, 768}},
        {"taller: bars above and below", {1080, 1920}, {0, 240, 1080, 1440}},
        {"square", {800, 800}, {100, 0, 600, 800}},
        {"the design's own shape: no bars", {1536, 2048}, {0, 0, 1536, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GLView* view = GLView::createWithFrameSize("Tortivo", c.frame.width, c.frame.height);
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);
        EXPECT_EQ(view->getVisibleSize(), Size(768, 1024));
        EXPECT_EQ(view->getViewportRect(), c.viewport);
        EXPECT_EQ(view->getScaleX(), view->getScaleY());
        const Rect& v = c.viewport;
        // The viewport's bottom left, top right and centre. The bottom is maxY because the
        // window's y runs down.
        const struct {
            Vec2 view, gl;
        } points[] = {{{v.minX(), v.maxY()}, {0, 0}}, {{v.maxX(), v.minY()}, {768, 1024}}, {{v.midX(), v.midY()}, {384, 512}}};
        for (const auto& p : points) {
            const Vec2 gl = view->convertViewToGL(p.view);
            EXPECT_NEAR(gl.x, p.gl.x, 1e-3f);
            EXPECT_NEAR(gl.y, p.gl.y, 1e-3f);
            const Vec2 back = view->convertGLToView(gl);
            EXPECT_NEAR(back.x, p.view.x, 1e-3f);
            EXPECT_NEAR(back.y, p.view.y, 1e-3f);
            // The edges belong to the viewport: points exactly at maxX and maxY count as inside,
            // and one pixel further out does not.
            EXPECT_TRUE(view->isInViewport(p.view));
        }
        EXPECT_FALSE(view->isInViewport({v.minX() - 1, v.midY()}));
        EXPECT_FALSE(view->isInViewport({v.midX(), v.maxY() + 1}));
    }
    // A resize fits the design again: the same design point moves with the viewport.
    GLView* view = GLView::createWithFrameSize("Tortivo", 768, 1024);
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);
    // The design's origin was at (0, 1024), the bottom left of the window; the refit puts it at
    // (224, 768), right of the new side bar.
    view->setFrameSize(1024, 768);
    EXPECT_EQ(view->convertGLToView({0, 0}), Vec2(224, 768));
    AutoreleasePool::instance().drain();
}

TEST(GLView, RefusesUnusableSizesWithOneErrorEach) {
    ScopedLogCapture errors;
    GLView* view = GLView::createWithFrameSize("v", 0, 100);
    // A frame size with a zero side is replaced by the default, so the view stays usable.
    EXPECT_EQ(view->getFrameSize(), GLView::kDefaultFrameSize);
    view->setDesignResolutionSize(-1, 1024, ResolutionPolicy::ExactFit);
    EXPECT_FALSE(view->hasDesignResolution());
    EXPECT_EQ(errors.count(LogLevel::Error), 2u);
    AutoreleasePool::instance().drain();
}

TEST(GLView, KeepsTheContextAttributesItWasGiven) {
    // The attributes are static and shared by the whole process, so they are put back for the
    // tests that follow.
    const GLContextAttrs before = GLView::getGLContextAttrs();
    GLView::setGLContextAttrs({5, 6, 5, 0, 16, 0, 4});
    EXPECT_EQ(GLView::getGLContextAttrs(), (GLContextAttrs{5, 6, 5, 0, 16, 0, 4}));
    GLView::setGLContextAttrs(before);
}

TEST_F(DirectorTest, TheWindowSizeIsTheViewsVisibleSize) {
    EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
    director()->setOpenGLView(GLView::createWithFrameSize("landscape", 2400, 1080));
    // The new view has no design resolution yet, so its frame size is reported.
    EXPECT_EQ(director()->getWinSize(), Size(2400, 1080));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(2400, 1080));
    director()->getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    // The director asks the view each time: a design size set after the view was installed shows
    // at once.
    EXPECT_EQ(director()->getWinSize(), Size(1024, 768));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1024, 768));
}
