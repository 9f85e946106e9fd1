// The node tree: order of children, lookups, refusals, running state, drawing order; sprites
// and layers.
#include "engine/scene/Node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/services/Log.hpp"

using namespace engine;
using scenetest::SceneTest;
using scenetest::SpyNode;

namespace {

class NodeTest : public SceneTest {};

// Lists the children's names in the order the node stores them, which is what the ordering test
// compares.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

// Records each draw with the translation it was drawn at.
class DrawSpy : public Node {
public:
    // The log is borrowed, so it must outlive every draw of the node.
    static DrawSpy* create(std::vector<std::string>* log) {
        DrawSpy* n = createAutoreleased<DrawSpy>();
        n->log_ = log;
        return n;
    }
    void draw(Renderer&, const AffineTransform& nodeToTarget) override {
        // The translation is cut to whole numbers, which keeps the expected strings exact for the
        // integer positions used here.
        log_->push_back(getName() + "@" + std::to_string(int(nodeToTarget.tx)) + "," + std::to_string(int(nodeToTarget.ty)));
    }

protected:
    DrawSpy() = default;
    // The constructor is protected, so the engine's creation helper needs friendship to build this
    // type.
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

TEST_F(NodeTest, ChildrenAreInDrawingOrderByZThenArrival) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 3, "a");
    parent->addChild(Node::create(), -1, "b");
    parent->addChild(Node::create(), 3, "c");
    parent->addChild(Node::create(), 0, "d");
    // Sorted by z this gives -1, 0, 3, 3, and the two equal values keep the order in which they
    // were added.
    EXPECT_EQ(names(parent), std::vector<std::string>({"b", "d", "a", "c"}));
    parent->getChildByName("a")->setLocalZOrder(3);  // a reorder arrives anew
    EXPECT_EQ(names(parent), std::vector<std::string>({"b", "d", "c", "a"}));
}

TEST_F(NodeTest, FindsAndRemovesChildrenByTagAndName) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    parent->addChild(tagged, 0, 42);
    parent->addChild(Node::create(), 0, "named");
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_NE(parent->getChildByName("named"), nullptr);
    parent->removeChildByTag(42);
    parent->removeChildByName("named");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // No frame has passed, so the node can still be asked for its parent after removal.
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(NodeTest, RefusesToAddANodeTwiceOrUnderItself) {
    ScopedLogCapture errors;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    b->addChild(c);
    c->addChild(b);    // already has a parent
    c->addChild(a);    // its own ancestor
    a->addChild(a);    // itself
    a->addChild(nullptr);
    // One error for each of the four refused calls; the two valid ones before them log nothing.
    // The checks below show that the tree kept its shape.
    EXPECT_EQ(errors.count(LogLevel::Error), 4u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(b->getParent(), a);
}

TEST_F(NodeTest, RunningStateFollowsTheRunningScene) {
    Scene* scene = runScene();
    SpyNode::Counts& parentCounts = spyCounts();
    SpyNode::Counts& childCounts = spyCounts();
    SpyNode* parent = SpyNode::create(&parentCounts);
    SpyNode* child = SpyNode::create(&childCounts);
    parent->addChild(child);
    // Having a parent is not enough: the parent itself is not in a running scene yet.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(childCounts.entered, 1);
    // A reference of the test's own keeps the parent and its subtree through the time outside the
    // scene; the release at the end balances it.
    parent->retain();
    // Passing false detaches without clean-up, but the subtree still has to leave the running
    // state.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(childCounts.exited, 1);
    Node* late = Node::create();
    parent->addChild(late);
    // A node added to a stopped parent stays stopped until that parent enters the scene again.
    EXPECT_FALSE(late->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(late->isRunning());
    // Entered once for each time it was added to the scene.
    EXPECT_EQ(parentCounts.entered, 2);
    parent->release();
}

TEST_F(NodeTest, VisitDrawsNegativeZFirstSkipsHiddenSubtreesAndChainsTransforms) {
    std::vector<std::string> log;
    DrawSpy* root = DrawSpy::create(&log);
    root->setName("root");
    root->setPosition(100, 0);
    DrawSpy* under = DrawSpy::create(&log);
    under->setName("under");
    under->setPosition(1, 2);
    DrawSpy* over = DrawSpy::create(&log);
    over->setName("over");
    over->setPosition(10, 20);
    DrawSpy* hidden = DrawSpy::create(&log);
    hidden->setName("hidden");
    DrawSpy* insideHidden = DrawSpy::create(&log);
    insideHidden->setName("insideHidden");
    root->addChild(over, 1);
    root->addChild(under, -1);
    root->addChild(hidden, 0);
    hidden->addChild(insideHidden);
    // Hiding the parent must silence its child as well, though the child itself remains visible.
    hidden->setVisible(false);
    over->setScale(2);
    DrawSpy* overChild = DrawSpy::create(&log);
    overChild->setName("overChild");
    overChild->setPosition(5, 5);
    over->addChild(overChild);

    Renderer target(1, 1);
    // The last two numbers move everything by (0, 1000), so the root at (100, 0) is drawn at (100,
    // 1000).
    root->visit(target, AffineTransform{1, 0, 0, 1, 0, 1000});
    // The child with negative z comes before its parent, the others after it. The last entry shows
    // the scale at work: its offset of 5 is doubled by the parent, giving 110 + 2 * 5 = 120 and
    // 1020 + 2 * 5 = 1030.
    EXPECT_EQ(log, std::vector<std::string>({"under@101,1002", "root@100,1000", "over@110,1020", "overChild@120,1030"}));
}

TEST_F(NodeTest, ASpriteOfAMissingPictureShowsThePlaceholderAndSaysSo) {
    ScopedLogCapture errors;
    Sprite* sprite = Sprite::create("no such picture.png");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
    // The sprite takes on the size of the placeholder, as it would with a real picture.
    EXPECT_EQ(sprite->getContentSize(), sprite->getTexture()->getContentSize());
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const auto lines = errors.linesAt(LogLevel::Error);
    // Exactly one line, so a missing picture is reported without repeats.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("no such picture.png"), std::string::npos);
}

TEST_F(NodeTest, SwitchingAPictureTakesItsSize) {
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createTransparent(8, 8));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
    sprite->setTexture(Texture2D::createTransparent(40, 10));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 10));
    // The cast gives the null argument a definite type. Without a texture the size falls back to
    // zero instead of keeping the last picture's.
    sprite->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(Sprite::create()->getContentSize(), Size(0, 0));
}

TEST_F(NodeTest, AColourLayerKeepsItsColourInTheNodesColourAndOpacity) {
    ColorLayer* full = ColorLayer::create(Color4B{10, 20, 30, 254});
    EXPECT_EQ(full->getColor(), (Color3B{10, 20, 30}));
    // An alpha of 254 rather than 255 tells a stored value apart from a plain opaque default.
    EXPECT_EQ(full->getOpacity(), 254);
    // No size was passed, so the layer fills the 768 by 1024 area; the strip below keeps the size
    // it was given.
    EXPECT_EQ(full->getContentSize(), Size(768, 1024));
    EXPECT_TRUE(full->isIgnoreAnchorPointForPosition());
    ColorLayer* strip = ColorLayer::create(Color4B{0, 0, 0, 128}, 300, 40);
    EXPECT_EQ(strip->getContentSize(), Size(300, 40));
}
