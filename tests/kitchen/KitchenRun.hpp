#pragma once
// The real game in a headless run, launched and waited to its home screen (the shared
// LaunchedGame), then entered into a kitchen stage the way the screen before it does (the home
// screen's play for stage 0, the step panel's Next for the others: View_InSeq set, a fresh
// kitchen scene). From there tests play with touches, keys and the clock and read what the
// player would see.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/scene/Layer.hpp"
#include "kitchen/Tortivo.hpp"
#include "panel/SettingPanel.hpp"
#include "tests/support/LaunchedGame.hpp"

namespace kitchentest {

using gametest::kEpochStart;
using gametest::kFrame;
using gametest::kMargin;
// Splash (6 s) → home screen, with the ad networks loaded on the way.
inline constexpr double kLaunchToHome = 6.1;

using RunOptions = gametest::Launch;

// Runs the game until the condition holds; false after `seconds`.
inline bool runUntil(platform::GameRun& run, const std::function<bool()>& condition, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        if (condition()) return true;
        run.step();
    }
    return condition();
}

// Waits for the pointing hand to show the next move, then looks at it a moment, as a child does
// (a stage ignores touches while it is still setting the move up).
inline bool followHint(platform::GameRun& run, double seconds = 15) {
    constexpr double kLookSeconds = 0.6;
    const bool shown = runUntil(run, [&run] {
        engine::Node* hand = run.node("handHint");
        return hand && hand->getOpacity() > 0;
    }, seconds);
    run.run(kLookSeconds);
    return shown;
}

class KitchenRun : public gametest::LaunchedGame {
protected:
    void start(RunOptions options = {}) { launchToHome(options); }

    // A fresh kitchen at the stage, running from the next frame on; `fromHome` as the home
    // screen's play leaves the flags. The clock of since() starts with the kitchen.
    Tortivo* enter(int stage, bool fromHome = false) {
        theCake().stage = stage;
        IsHomeScreen = fromHome;
        engine::Director::getInstance()->replaceScene(Tortivo::createScene(theCake()));
        startClock();
        run_->step();
        run_->clearEvents();
        return kitchen();
    }

    Tortivo* kitchen() { return run_->nodeAs<Tortivo>("Tortivo"); }
    SettingPanel* panel() { return run_->nodeAs<SettingPanel>("stepPanel"); }

    // The kitchen as a photo or a kept cake must show it, drawn here on its own as it stands
    // now: unsqueezed, lifted by 44 × 3.85, the whole step panel and the pointing hand left out,
    // on a 768 × 1363 canvas.
    engine::RenderTexture* drawKitchenAsPhoto() {
        Tortivo* k = kitchen();
        const engine::Vec2 place = k->getPosition();
        const float scaleX = k->getScaleX(), scaleY = k->getScaleY();
        k->setScale(1.0f, 1.0f);
        k->setPosition(place.x, place.y + 169.4f);
        panel()->setVisible(false);
        k->handHint->setVisible(false);
        engine::RenderTexture* canvas = engine::RenderTexture::create(768, 1363);
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->drawNode(k);
        canvas->end();
        k->handHint->setVisible(true);
        panel()->setVisible(true);
        k->setScale(scaleX, scaleY);
        k->setPosition(place);
        return canvas;
    }

    // The scene that follows a kitchen left by Home: the home screen (or the stand-in for it).
    static bool isHome(engine::Scene* scene) {
        if (!scene) return false;
        if (scene->getName() == kHomeStandInName) return true;
        const auto& kids = scene->getChildren();
        return !kids.empty() && std::string(kids.front()->typeName()) == "MainScreen";
    }
    engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

    // The stage tests' name for sounds().
    int soundsNamed(const std::string& name) { return sounds(name); }
};

// A stage played frame by frame with touches in kitchen space, keeping every toolStep value the
// stage went through (the fixtures compare it with the path a child takes).
class StagePlay : public KitchenRun {
protected:
    using Vec2 = engine::Vec2;

    // ------------------------------------------------------------ time, watching toolStep
    void frame() {
        run_->step();
        if (kitchen && trace.back() != kitchen->toolStep()) trace.push_back(kitchen->toolStep());
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void wait(double seconds) { frames(static_cast<int>(seconds * 60 + 0.5)); }
    // Runs frames until the condition holds; false after `seconds`.
    template <class Condition>
    bool waitUntil(Condition condition, double seconds = 5.0) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }

    // ------------------------------------------------------------ touches in kitchen space
    Vec2 world(Vec2 k) const { return kitchen->convertToWorldSpace(k); }
    void down(Vec2 k) {
        run_->driver().touchDown(world(k));
        frame();
    }
    void move(Vec2 k) {
        run_->driver().touchMove(world(k));
        frame();
    }
    void up(Vec2 k) {
        run_->driver().touchUp(world(k));
        frame();
    }
    void tap(Vec2 k) {
        down(k);
        up(k);
    }

    Tortivo* kitchen = nullptr;
    std::vector<int> trace;  // toolStep each time it changed
};

// Points compare to within float rounding of the design-space arithmetic.
inline ::testing::AssertionResult near(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 0.01f) {
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x
                                         << ", " << expected.y << ")";
}

}  // namespace kitchentest
