#pragma once
// Helpers for the scene-graph tests: a fresh Director with a portrait view and a running
// scene, frame stepping, and spy nodes that count what happens to them.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Node.hpp"

namespace scenetest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Counts destructor, onEnter and onExit calls into counters owned by the test.
class SpyNode : public engine::Node {
public:
    struct Counts {
        int destroyed = 0, entered = 0, exited = 0;
    };
    static SpyNode* create(Counts* counts) {
        SpyNode* n = engine::createAutoreleased<SpyNode>();
        if (n) n->counts_ = counts;
        return n;
    }
    ~SpyNode() override {
        if (counts_) ++counts_->destroyed;
    }
    void onEnter() override {
        Node::onEnter();
        if (counts_) ++counts_->entered;
    }
    void onExit() override {
        if (counts_) ++counts_->exited;
        Node::onExit();
    }

protected:
    SpyNode() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    Counts* counts_ = nullptr;
};

// A scene that counts its destruction (to see that a replaced scene is released).
class SpyScene : public engine::Scene {
public:
    static SpyScene* create(int* destroyed) {
        SpyScene* s = engine::createAutoreleased<SpyScene>();
        if (s) s->destroyed_ = destroyed;
        return s;
    }
    ~SpyScene() override {
        if (destroyed_) ++*destroyed_;
    }

protected:
    SpyScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    int* destroyed_ = nullptr;
};

// A fresh Director with a 768 × 1024 view (design resolution 768 × 1024), and helpers.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->setOpenGLView(engine::GLView::createWithFrameSize("test", 768, 1024));
        director()->getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
    }
    void TearDown() override { director()->reset(); }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Counters that outlive the test body: spies still in the scene at the end count their
    // exit and destruction when TearDown resets the Director.
    SpyNode::Counts& spyCounts() { return spyCounts_.emplace_back(); }
    int& counter() { return counters_.emplace_back(0); }

    // Runs a new scene and steps one frame so that it is the running one.
    engine::Scene* runScene() {
        engine::Scene* scene = engine::Scene::create();
        director()->runWithScene(scene);
        frame();
        return scene;
    }
    // A new node added to the running scene.
    engine::Node* addNode(engine::Node* parent) {
        engine::Node* n = engine::Node::create();
        parent->addChild(n);
        return n;
    }
    void frame(float dt = kFrame) { director()->mainLoop(dt); }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) director()->mainLoop(dt);
    }
    // Steps frames until `done` holds; returns how many it took (-1 past `limit`).
    int framesUntil(const std::function<bool()>& done, float dt = kFrame, int limit = 100000) {
        for (int i = 1; i <= limit; ++i) {
            director()->mainLoop(dt);
            if (done()) return i;
        }
        return -1;
    }

private:
    std::deque<SpyNode::Counts> spyCounts_;
    std::deque<int> counters_;
};

}  // namespace scenetest
