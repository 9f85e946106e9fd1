// Node-to-parent and node-to-world transforms, bounding boxes and conversions.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/scene/Layer.hpp"

using namespace engine;
using scenetest::SceneTest;

namespace {

class TransformTest : public SceneTest {};

// Compares the lower-left corner and the size to within 1e-3, since turned corners come out of
// sines and cosines and rarely match exactly. The checks are non-fatal, so a wrong row still
// reports its other sides.
void expectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.minX(), want.minX(), 1e-3f) << what;
    EXPECT_NEAR(got.minY(), want.minY(), 1e-3f) << what;
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3f) << what;
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3f) << what;
}

void expectPoint(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

}  // namespace

TEST_F(TransformTest, BoundingBoxIsTheContentUnderAnchorScaleAndRotationInTheParentsSpace) {
    // Rotation is in degrees and turns clockwise with y pointing up. In the quarter turn about the
    // corner, (100, 0) lands on (0, -100) and (0, 50) on (50, 0), which gives the box {0, -100,
    // 50, 100}.
    struct Case {
        const char* name;
        Size size;
        Vec2 anchor, position;
        float scaleX, scaleY, rotation;
        // With ignoreAnchor the position places the lower-left corner, yet scaling still pivots on
        // the anchor. In the last row the pivot is (10 + 50, 20 + 25) = (60, 45), so the halved
        // box starts at (60 - 25, 45 - 12.5) = (35, 32.5).
        bool ignoreAnchor, hidden;
        Rect expected;
    } cases[] = {
        {"plain", {100, 50}, {0, 0}, {10, 20}, 1, 1, 0, false, false, {10, 20, 100, 50}},
        {"centred anchor", {100, 50}, {0.5f, 0.5f}, {100, 100}, 1, 1, 0, false, false, {50, 75, 100, 50}},
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, {100, 100}, 2, 2, 0, false, false, {0, 50, 200, 100}},
        {"scaled per axis", {100, 50}, {0, 0}, {0, 0}, 2, 0.5f, 0, false, false, {0, 0, 200, 25}},
        {"mirrored", {100, 50}, {0.5f, 0.5f}, {100, 100}, -1, 1, 0, false, false, {50, 75, 100, 50}},
        {"quarter turn about the centre", {100, 50}, {0.5f, 0.5f}, {100, 100}, 1, 1, 90, false, false, {75, 50, 50, 100}},
        {"quarter turn clockwise about the corner", {100, 50}, {0, 0}, {0, 0}, 1, 1, 90, false, false, {0, -100, 50, 100}},
        {"eighth turn", {100, 100}, {0.5f, 0.5f}, {0, 0}, 1, 1, 45, false, false, {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        {"scale 0 collapses onto the position", {100, 50}, {0.5f, 0.5f}, {100, 100}, 0, 0, 0, false, false, {100, 100, 0, 0}},
        {"hidden keeps its box", {100, 50}, {0, 0}, {10, 20}, 1, 1, 0, false, true, {10, 20, 100, 50}},
        {"lower-left corner at the position", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, true, false, {10, 20, 100, 50}},
        {"... scaling about the centre", {100, 50}, {0.5f, 0.5f}, {10, 20}, 0.5f, 0.5f, 0, true, false, {35, 32.5f, 50, 25}},
    };
    for (const Case& c : cases) {
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setVisible(!c.hidden);
        expectRect(n->getBoundingBox(), c.expected, c.name);
    }
    Node* zero = Node::create();
    zero->setContentSize({10, 10});
    zero->setScale(0);
    EXPECT_TRUE(zero->getBoundingBox().empty());
}

// The box is read before each change, so a transform cached by that read would come back again if
// a setter did not mark it stale.
TEST_F(TransformTest, TheCachedTransformFollowsEveryChange) {
    Node* n = Node::create();
    n->setContentSize({10, 10});
    // The changes pile up on one node and their order matters: ignoring the anchor moves the box
    // only because the anchor is (1, 1) by then. With a (0, 0) anchor the corner already sits at
    // the position.
    const std::function<void()> changes[] = {
        [&] { n->setPosition(5, 0); },        [&] { n->setScale(2); },
        [&] { n->setScaleY(3); },             [&] { n->setRotation(30); },
        [&] { n->setAnchorPoint({1, 1}); },   [&] { n->setContentSize({20, 10}); },
        [&] { n->setIgnoreAnchorPointForPosition(true); },
    };
    for (const auto& change : changes) {
        const Rect before = n->getBoundingBox();
        change();
        EXPECT_NE(n->getBoundingBox(), before);
    }
}

TEST_F(TransformTest, WorldSpaceComposesEveryAncestorIncludingTheRoot) {
    // The expected points follow by hand from the inside out. In the first row (5, 0) plus the
    // child's (10, 10) is (15, 10), doubled it is (30, 20), and the parent's (100, 100) makes it
    // (130, 120).
    struct Case {
        const char* name;
        std::function<Node*(Node* root)> build;  // returns the innermost node
        Vec2 nodePoint, world;
    } cases[] = {
        {"scaled parent",
         [](Node* root) {
             Node* p = Node::create();
             p->setPosition(100, 100);
             p->setScale(2);
             root->addChild(p);
             Node* c = Node::create();
             c->setPosition(10, 10);
             p->addChild(c);
             return c;
         },
         {5, 0}, {130, 120}},
        {"parent turned clockwise",
         [](Node* root) {
             Node* p = Node::create();
             // A clockwise quarter turn takes the child's (10, 0) to (0, -10).
             p->setRotation(90);
             root->addChild(p);
             Node* c = Node::create();
             c->setPosition(10, 0);
             p->addChild(c);
             return c;
         },
         {0, 0}, {0, -10}},
        {"scaled grandparent",
         [](Node* root) {
             Node* g = Node::create();
             // The half scale also shrinks the parent's offset: (20 + 40) * 0.5 = 30.
             g->setScale(0.5f);
             root->addChild(g);
             Node* p = Node::create();
             p->setPosition(40, 0);
             g->addChild(p);
             Node* c = Node::create();
             c->setPosition(20, 0);
             p->addChild(c);
             return c;
         },
         {0, 0}, {30, 0}},
        {"squeezed root",
         [](Node* root) {
             // The root has no parent, yet its own scale still counts: 100 * 0.5 = 50.
             root->setScaleY(0.5f);
             Node* c = Node::create();
             c->setPosition(0, 100);
             root->addChild(c);
             return c;
         },
         {0, 0}, {0, 50}},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        Node* inner = c.build(root);
        // Both directions are held against fixed numbers, so two errors that cancel each other out
        // cannot pass.
        expectPoint(inner->convertToWorldSpace(c.nodePoint), c.world, c.name);
        expectPoint(inner->convertToNodeSpace(c.world), c.nodePoint, c.name);
    }
}

TEST_F(TransformTest, ConvertingToNodeSpaceAndBackGivesThePointAgain) {
    Node* root = Node::create();
    root->setScale(1.3f, 0.8f);
    Node* a = Node::create();
    a->setContentSize({120, 80});
    a->setAnchorPoint({0.3f, 0.7f});
    a->setPosition(200, 150);
    a->setRotation(-37);
    root->addChild(a);
    Node* b = Node::create();
    b->setContentSize({40, 40});
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(30, -10);
    // Uneven scales mixed with rotations shear the axes, so the way back needs a full matrix
    // inverse. No scale here is 0, because a flattened axis has no inverse.
    b->setScale(-0.6f, 2.5f);
    b->setRotation(171);
    a->addChild(b);
    for (Vec2 p : {Vec2(0, 0), Vec2(384, 512), Vec2(-50, 900), Vec2(700.5f, 3.25f)}) {
        expectPoint(b->convertToWorldSpace(b->convertToNodeSpace(p)), p, "b");
        expectPoint(a->convertToWorldSpace(a->convertToNodeSpace(p)), p, "a");
    }
}

TEST_F(TransformTest, LayersAndScenesScaleAboutTheirCentre) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    // The pivot is the centre without any anchor being set here: the bottom edge goes to 512 - 512
    // * 0.8 = 102.4 and the height to 1024 * 0.8 = 819.2.
    layer->setScaleY(0.8f);
    expectPoint(layer->convertToWorldSpace({384, 512}), {384, 512}, "centre stays");
    expectPoint(layer->convertToWorldSpace({0, 0}), {0, 102.4f}, "bottom edge moves up");
    expectPoint(layer->convertToWorldSpace({768, 1024}), {768, 921.6f}, "top edge moves down");
    expectRect(layer->getBoundingBox(), {0, 102.4f, 768, 819.2f}, "layer box");

    // The scene's own scale (the banner's view scale) is part of the world.
    scene->setScaleY(0.9f);
    Node* n = Node::create();
    n->setPosition(384, 0);
    scene->addChild(n);
    // The node hangs from the scene and not from the layer, so only 0.9 applies: 512 - 512 * 0.9 =
    // 51.2.
    expectPoint(n->convertToWorldSpace({0, 0}), {384, 51.2f}, "scene squeeze");
}
