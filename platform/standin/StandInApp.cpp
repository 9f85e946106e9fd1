/*
 * Builds a scene with one layer of coloured boxes whose play box leads to the next-numbered scene,
 * and packs the small game into a set of hooks. Launching picks a design size and runs screen 1;
 * after that, the first play tap on a screen starts the following one. Two counts outlive a
 * screen, gScreens and the taps in the store, and the state hook reports both. The design size has
 * to be set before a screen is built, because the layout is worked out from the visible size.
 */
#include "platform/standin/StandInApp.hpp"

#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/base/Director.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"

namespace platform::standin {

namespace {

int gScreens = 0;  // screens built so far in this process

class StandInScreen final : public engine::Layer {
public:
    // If the layer can't be allocated or initialised, the scene still comes back, but without
    // children; describeScreen allows for that. On success autorelease gives up this function's
    // own reference, and the scene keeps the layer alive.
    static engine::Scene* createScene(int number) {
        engine::Scene* scene = engine::Scene::create();
        auto* layer = new (std::nothrow) StandInScreen();
        if (layer && layer->initWithNumber(number)) {
            layer->autorelease();
            scene->addChild(layer);
        } else {
            delete layer;
        }
        return scene;
    }
    const char* typeName() const override { return "StandInScreen"; }
    int number() const { return number_; }

private:
    bool initWithNumber(int number) {
        if (!engine::Layer::init()) return false;
        number_ = number;
        ++gScreens;
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        auto* bg = engine::ColorLayer::create({250, 236, 214, 255});
        bg->setName("background");
        addChild(bg, -1);
        play_ = box("playButton", {92, 184, 92, 255}, size.width / 2, size.height * 0.45f, 240, 110);
        share_ = box("shareButton", {66, 139, 202, 255}, size.width / 2, size.height * 0.28f, 240, 90);
        // Centres at 0.25, 0.5 and 0.75 of the width: 192, 384 and 576 when it is 768. The nodes
        // aren't kept, so hit never returns one and tapping them does nothing.
        for (int i = 1; i <= 3; ++i)
            box("items[" + std::to_string(i) + "]", {240, 173, 78, 255}, size.width * (0.25f * static_cast<float>(i)),
                size.height * 0.75f, 90, 90);

        auto* touch = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch even when it starts outside both boxes; onTouchEnded is
        // called only for a claimed touch.
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            down_ = hit(t->getLocation());
            return true;
        };
        // A press counts only when the finger lifts over the box it went down on; sliding off or
        // across to the other box does nothing.
        touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            if (down_ && down_ == hit(t->getLocation())) pressed(down_);
            down_ = nullptr;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [](engine::KeyCode k, engine::Event*) {
            if (k == engine::KeyCode::Back) engine::Host::instance().callVoid(kHostClass, "QuitGame", "(I)V", {"0"});
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }

    // cx and cy give the centre, but the node is placed by its lower left corner. With a visible
    // size of 768 by 1024 the play box is centred at (384, 460.8) and so placed at (264, 405.8).
    engine::Node* box(const std::string& name, engine::Color4B c, float cx, float cy, float w, float h) {
        auto* n = engine::ColorLayer::create(c, w, h);
        n->setName(name);
        n->setPosition(cx - w / 2, cy - h / 2);
        addChild(n);
        return n;
    }

    engine::Node* hit(engine::Vec2 world) {
        for (engine::Node* n : {play_, share_})
            if (n->getBoundingBox().containsPoint(convertToNodeSpace(world))) return n;
        return nullptr;
    }

    void pressed(engine::Node* n) {
        if (n == share_) {
            engine::Host::instance().callVoid(kHostClass, "ShareGameLink", "(Ljava/lang/String;)V",
                                              {"https://tortivo.org/standin"});
            return;
        }
        // The screen stays up for half a second after the tap. Without this flag a second tap in
        // that time would be counted too and queue another scene change. It is never reset, as the
        // next screen is a new object.
        if (leaving_) return;
        leaving_ = true;
        engine::Audio::instance().playEffect("tap.mp3");
        auto& store = engine::UserDefault::instance();
        store.setInt(kTapKey, store.getInt(kTapKey) + 1);
        store.flush();
        // The answer is dropped: the game moves on with or without a network.
        engine::Host::instance().callBool(kHostClass, "NetworkisConnected", "()Z");
        // Copied out so that the callback holds no pointer to the layer it is about to replace.
        const int next = number_ + 1;
        play_->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f),
            engine::CallFunc::create([next] { engine::Director::getInstance()->replaceScene(createScene(next)); })));
    }

    int number_ = 0;
    engine::Node* play_ = nullptr;
    engine::Node* share_ = nullptr;
    engine::Node* down_ = nullptr;
    bool leaving_ = false;
};

// Only the pointer is captured and the task runs later, so the text must outlive this call; the
// callers pass string literals.
void postLogged(const char* what) {
    engine::Director::getInstance()->postTask([what] { engine::logInfo("standin", std::string("native ") + what); });
}

}  // namespace

bool StandInApp::applicationDidFinishLaunching() {
    engine::Director* d = engine::Director::getInstance();
    if (!d->getOpenGLView()) d->setOpenGLView(engine::GLView::create("Tortivo"));
    const engine::Size frame = d->getOpenGLView()->getFrameSize();
    // A 1920 by 1080 frame gets 1024 by 768; a square one falls to the portrait size. ExactFit
    // stretches each axis by its own factor to fill the frame.
    if (frame.width > frame.height) d->getOpenGLView()->setDesignResolutionSize(1024, 768, engine::ResolutionPolicy::ExactFit);
    else d->getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::ExactFit);
    d->runWithScene(StandInScreen::createScene(1));
    return true;
}

void StandInApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->pause();
    engine::Audio::instance().setBackgroundMusicVolume(0);
    engine::Audio::instance().setEffectsVolume(0);
}

// The volumes go to fixed levels, not to those in force before the pause.
void StandInApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->resume();
    engine::Audio::instance().setBackgroundMusicVolume(0.5f);
    engine::Audio::instance().setEffectsVolume(1);
}

GameHooks standInHooks() {
    GameHooks h;
    h.makeApplication = [] { return std::make_unique<StandInApp>(); };
    h.hostClassPath = kHostClass;
    h.natives.soundOn = [] { postLogged("soundOn"); };
    h.natives.soundOff = [] { postLogged("soundOff"); };
    h.natives.bannerAdScaleGet = [](float) { postLogged("bannerAdScaleGet"); };
    h.natives.bannerAdScaleFaild = [] { postLogged("bannerAdScaleFaild"); };
    h.natives.bannerAdNotShow = [] {};
    h.natives.applovinIdSet = [] { return std::string(); };
    h.natives.rewardAdShowDone = [] { postLogged("rewardAdShowDone"); };
    h.natives.rewardAdShowFailed = [] {};
    h.natives.fulladCloseAnroid = [] { postLogged("fulladCloseAnroid"); };
    h.state = [] {
        JsonValue s;
        s.set("screensBuilt", gScreens);
        s.set("taps", engine::UserDefault::instance().getInt(kTapKey));
        return s;
    };
    // The stage is filled in only when the first child is a StandInScreen; otherwise the
    // description stays as describeScreenByType gave it.
    h.describeScreen = [](engine::Scene* scene) {
        ScreenInfo info = describeScreenByType(scene);
        if (scene && !scene->getChildren().empty())
            if (auto* s = dynamic_cast<StandInScreen*>(scene->getChildren().front())) info.stage = s->number();
        return info;
    };
    h.registerAutoplay = [](AutoplayRegistry& reg) {
        for (int n = 1; n <= 3; ++n)
            reg.add("StandInScreen/" + std::to_string(n), [n](AutoplayPlayer& p) {
                p.wait(0.5);
                p.tap("playButton");
                // The third move also taps play before it reports the end.
                return n == 3 ? AutoplayResult::CakeDone : AutoplayResult::Continue;
            });
    };
    return h;
}

}  // namespace platform::standin
