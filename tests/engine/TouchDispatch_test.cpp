// Who hears a touch and in which order: drawing order, claiming, swallowing, the dispatcher
// switch, nodes outside the running scene, listeners changing during delivery; and keys.
#include "engine/input/EventDispatcher.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/services/Log.hpp"

using namespace engine;
using scenetest::SceneTest;

namespace {

// The listeners write into one shared log, so the order of its entries is the order of delivery.
// The callbacks reach the log through the fixture, and touches go in through the Director's queue
// like real input.
class TouchDispatchTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
    }

    // A listener on the node that logs "<name>:<phase>" and claims when `claim` says so.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = false, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is copied into each callback, because the listener is called long after the
        // argument of this method is gone.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    void touch(TouchPhase phase, float x = 10, float y = 10, int id = 1) {
        // A queued touch waits for the main loop, so the frame is what delivers it. Coordinates
        // are view pixels with y down, and the id tells fingers apart.
        director()->queueTouch(phase, id, x, y);
        frame();
    }
    void tap() {
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved, 20, 20);
        touch(TouchPhase::Ended, 20, 20);
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

}  // namespace

// Listeners are added in index order in each case, so an expected log that starts with a different
// index shows that drawing order decides, not the order of registration. The node drawn last is
// asked first.
TEST_F(TouchDispatchTest, TheNodeDrawnOnTopIsAskedFirst) {
    struct Case {
        const char* name;
        std::function<void(Node* root, std::vector<Node*>& named)> build;  // fills named[0..]
        Log expected;
    } cases[] = {
        {"siblings of equal z: the later one is on top",
         [](Node* root, std::vector<Node*>& n) {
             n = {Node::create(), Node::create()};
             root->addChild(n[0]);
             root->addChild(n[1]);
         },
         {"1:began", "0:began"}},
        {"higher z is on top whatever the order of adding",
         [](Node* root, std::vector<Node*>& n) {
             n = {Node::create(), Node::create()};
             root->addChild(n[0], 5);
             root->addChild(n[1], 1);
         },
         {"0:began", "1:began"}},
        {"a child is over its parent, a negative-z child under it",
         [](Node* root, std::vector<Node*>& n) {
             n = {Node::create(), Node::create(), Node::create()};
             root->addChild(n[0]);
             n[0]->addChild(n[1], 0);
             n[0]->addChild(n[2], -1);
         },
         {"1:began", "0:began", "2:began"}},
        {"a subtree is over an earlier sibling's whole subtree",
         [](Node* root, std::vector<Node*>& n) {
             n = {Node::create(), Node::create(), Node::create()};
             root->addChild(n[0], 2);
             // Z orders are compared between siblings only: 100 lifts this child within its
             // parent, but the parent's 2 stays below the next sibling's 3, so the whole subtree
             // is asked after it.
             n[0]->addChild(n[1], 100);
             root->addChild(n[2], 3);
         },
         {"2:began", "1:began", "0:began"}},
        {"a reordered node counts as added last among equals",
         [](Node* root, std::vector<Node*>& n) {
             n = {Node::create(), Node::create()};
             root->addChild(n[0]);
             root->addChild(n[1]);
             // The value is the one the node already has. Setting it still renews the node's place
             // among equals, so it moves on top of its later sibling.
             n[0]->setLocalZOrder(0);
         },
         {"0:began", "1:began"}},
        {"hidden nodes still hear",
         [](Node* root, std::vector<Node*>& n) {
             n = {Node::create()};
             root->addChild(n[0]);
             n[0]->setVisible(false);
         },
         {"0:began"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = addNode(scene);
        std::vector<Node*> named;
        c.build(root, named);
        for (std::size_t i = 0; i < named.size(); ++i) listen(named[i], std::to_string(i));
        log.clear();
        touch(TouchPhase::Began);
        EXPECT_EQ(log, c.expected);
        // The finger must be lifted before the next case puts the same id down again. Removing the
        // root afterwards cleans up its nodes, which takes their listeners away so that they do
        // not appear in later cases.
        touch(TouchPhase::Ended);
        root->removeFromParent();
    }
}

TEST_F(TouchDispatchTest, ListenersOnOneNodeAreAskedInTheOrderTheyWereAdded) {
    Node* n = addNode(scene);
    listen(n, "first");
    listen(n, "second");
    touch(TouchPhase::Began);
    // Within one node the first listener added goes first, the reverse of siblings, where the
    // later one is on top.
    EXPECT_EQ(log, Log({"first:began", "second:began"}));
}

TEST_F(TouchDispatchTest, OnlyClaimersHearTheRestOfATouch) {
    listen(addNode(scene), "under", true);
    listen(addNode(scene), "over", false);
    tap();
    EXPECT_EQ(log, Log({"over:began", "under:began", "under:moved", "under:ended"}));
}

TEST_F(TouchDispatchTest, ASwallowingClaimerKeepsTheTouchFromListenersBelow) {
    listen(addNode(scene), "under", true);
    auto* over = listen(addNode(scene), "over", true, true);
    tap();
    // Swallowing holds back the whole touch, its beginning included, so the lower listener gets no
    // chance to claim it.
    EXPECT_EQ(log, Log({"over:began", "over:moved", "over:ended"}));
    // Not claiming, it swallows nothing.
    log.clear();
    // Callbacks may be replaced on a registered listener, and the next touch uses the new one. The
    // swallow flag is still set here but has no effect without a claim.
    over->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("over:began");
        return false;
    };
    tap();
    EXPECT_EQ(log, Log({"over:began", "under:began", "under:moved", "under:ended"}));
}

TEST_F(TouchDispatchTest, ADisabledDispatcherDeliversNothing) {
    listen(addNode(scene), "a", true);
    director()->getEventDispatcher()->setEnabled(false);
    tap();
    EXPECT_TRUE(log.empty());
    director()->getEventDispatcher()->setEnabled(true);
    touch(TouchPhase::Began);
    // Disabling drops the events of that time but not the claim: the move is lost, yet the
    // listener still hears the end of the touch it claimed earlier.
    director()->getEventDispatcher()->setEnabled(false);
    touch(TouchPhase::Moved);
    director()->getEventDispatcher()->setEnabled(true);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, Log({"a:began", "a:ended"}));
}

TEST_F(TouchDispatchTest, ListenersOfNodesOutsideTheRunningSceneHearNothing) {
    Node* detached = Node::create();
    // A created node without a parent is held only by the autorelease pool, so it needs its own
    // reference to live through the frames below. The release at the end balances it.
    detached->retain();
    listen(detached, "detached", true);
    Scene* covered = scene;
    listen(addNode(covered), "covered", true);
    // Pushing covers the first scene without destroying it. Its listener stays registered but
    // silent, and hears touches again after the pop without being added anew.
    director()->pushScene(Scene::create());
    frame();
    tap();
    EXPECT_TRUE(log.empty());
    director()->popScene();
    frame();
    tap();
    EXPECT_EQ(log, Log({"covered:began", "covered:moved", "covered:ended"}));
    detached->release();
}

TEST_F(TouchDispatchTest, ListenersAddedDuringDeliveryHearTheNextTouchAndRemovedOnesAreNotCalled) {
    Node* top = addNode(scene);
    Node* middle = addNode(top);
    Node* low = addNode(scene);
    low->setLocalZOrder(-1);
    auto* lowListener = listen(low, "low");
    auto* topListener = EventListenerTouchOneByOne::create();
    topListener->onTouchBegan = [&](Touch*, Event*) {
        // The listener sits on the middle node, which is above both others, so it runs before
        // them. Removal takes effect at once and the lower listener is skipped, while the one
        // added to the node below is left out of this touch even though its turn would still have
        // been to come.
        log.push_back("top:began");
        director()->getEventDispatcher()->removeEventListener(lowListener);
        listen(top, "late");
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(topListener, middle);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, Log({"top:began"}));
    touch(TouchPhase::Ended);
    log.clear();
    // The callback is replaced so that it does not add another listener or remove the old one a
    // second time.
    topListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top:began");
        return false;
    };
    touch(TouchPhase::Began, 10, 10, 2);
    EXPECT_EQ(log, Log({"top:began", "late:began"}));
}

TEST_F(TouchDispatchTest, ListenersGoWithTheirNodesCleanupOrDestruction) {
    Node* a = addNode(scene);
    listen(a, "a", true);
    Node* b = Node::create();
    scene->addChild(b);
    listen(b, "b");
    EventDispatcher* d = director()->getEventDispatcher();
    EXPECT_EQ(d->listenerCount(), 2u);
    a->removeFromParent();
    EXPECT_EQ(d->listenersForTarget(a).size(), 0u);
    // Removal with clean-up dropped the first node's listener above. This reference keeps the
    // second node alive through a removal without clean-up, so its listener is seen to survive
    // until the node itself is destroyed.
    b->retain();
    b->removeFromParentAndCleanup(false);  // kept: it may come back
    EXPECT_EQ(d->listenersForTarget(b).size(), 1u);
    b->release();
    frame();  // the pool lets go of b
    EXPECT_EQ(d->listenerCount(), 0u);
}

TEST_F(TouchDispatchTest, AListenerIsRegisteredOnce) {
    ScopedLogCapture errors;
    Node* n = addNode(scene);
    auto* l = listen(n, "once");
    // The second registration is refused and logs one error. Had it been accepted, the touch would
    // have been heard twice.
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    EXPECT_EQ(errors.count(LogLevel::Error), 1u);
    touch(TouchPhase::Began);
    EXPECT_EQ(log, Log({"once:began"}));
}

TEST_F(TouchDispatchTest, HandlersSeeTheTouchInWorldAndViewCoordinates) {
    director()->getOpenGLView()->setFrameSize(1080, 1920);  // stretched 768 × 1024 design
    Node* n = addNode(scene);
    n->setPosition(100, 100);
    Vec2 world, local, view;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), n);
        world = t->getLocation();
        view = t->getLocationInView();
        local = n->convertTouchToNodeSpace(*t);
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    touch(TouchPhase::Began, 540, 480);
    EXPECT_EQ(view, Vec2(540, 480));
    // The stretch is separate for each axis: 540 × 768 / 1080 = 384, and 480 × 1024 / 1920 = 256
    // from the top, which is 1024 - 256 = 768 from the bottom. The node at (100, 100) sees the
    // point as (284, 668).
    EXPECT_NEAR(world.x, 384, 1e-3f);
    EXPECT_NEAR(world.y, 768, 1e-3f);
    EXPECT_NEAR(local.x, 284, 1e-3f);
    EXPECT_NEAR(local.y, 668, 1e-3f);
}

TEST_F(TouchDispatchTest, KeysReachKeyboardListenersAndBackIsEscape) {
    static_assert(KeyCode::Back == KeyCode::Escape);
    std::vector<std::string> keys;
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back(std::string("released ") + keyCodeName(k)); };
    l->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(std::string("pressed ") + keyCodeName(k)); };
    Node* n = addNode(scene);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    // Both events wait in the queue and arrive in one frame in the order queued. Escape and Back
    // are the same value, so the name reported is "back" whichever was used.
    director()->queueKey(KeyCode::Escape, true);
    director()->queueKey(KeyCode::Escape, false);
    frame();
    EXPECT_EQ(keys, std::vector<std::string>({"pressed back", "released back"}));
    director()->getEventDispatcher()->setEnabled(false);
    director()->queueKey(KeyCode::Back, false);
    frame();
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(TouchDispatchTest, AFingerThatComesDownOnABarBesideTheGameTouchesNothing) {
    // A wide window: the 768 × 1024 design fills 576 × 768 in its middle, 224 from each side.
    director()->getOpenGLView()->setFrameSize(1024, 768);
    director()->getOpenGLView()->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);
    listen(scene, "game", true);
    // At x = 100 the finger is left of the game's edge at 224, so its beginning is dropped. No
    // touch is then tracked for it, and the later move and end have nothing to belong to, which is
    // why the active count stays at zero.
    touch(TouchPhase::Began, 100, 300);  // on the left bar
    touch(TouchPhase::Moved, 500, 300);  // onto the game: still the same finger
    touch(TouchPhase::Ended, 500, 300);
    EXPECT_EQ(log, Log({}));
    EXPECT_EQ(director()->getActiveTouchCount(), 0u);

    Vec2 world;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        world = t->getLocation();
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    // The edge itself belongs to the game: (224, 0) maps to x = 0 and, with y turned upwards, to
    // 1024. The second listener does not claim, so it only records the position.
    touch(TouchPhase::Began, 224, 0);  // the game's top-left corner is on the game
    EXPECT_EQ(log, Log({"game:began"}));
    EXPECT_NEAR(world.x, 0, 1e-3f);
    EXPECT_NEAR(world.y, 1024, 1e-3f);
    // A finger on the game may slide onto a bar: its moves go on, outside the design.
    touch(TouchPhase::Moved, 1000, 384);
    EXPECT_EQ(log, Log({"game:began", "game:moved"}));
}
