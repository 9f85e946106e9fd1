#include "app/HomeScene.hpp"

#include <optional>

#include "app/GameState.hpp"
#include "engine/scene/Layer.hpp"
#include "home/MainScreen.hpp"
#include "kitchen/Tortivo.hpp"

namespace {

SceneFactory gHomeSceneFactory = &MainScreen::createScene;
std::optional<CakeStart> gCakeStart;

// Stands in for the home screen when null is registered: a bare scene carrying a name that
// says what it is, so a run (or a test) can see where the home screen would open.
engine::Scene* createHomeStandIn() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->setName(kHomeStandInName);
    return scene;
}

}  // namespace

void setHomeSceneFactory(SceneFactory factory) { gHomeSceneFactory = factory; }

engine::Scene* createHomeScene() {
    return gHomeSceneFactory ? gHomeSceneFactory() : createHomeStandIn();
}

void requestCakeStart(const CakeStart& start) { gCakeStart = start; }

engine::Scene* createSceneAfterSplash() {
    if (!gCakeStart) return createHomeScene();
    const CakeStart start = *gCakeStart;
    gCakeStart.reset();
    View_InSeq = start.stage;
    WhichFruit = start.fruit;
    WhichShapeSelect = start.shape;
    which_table = start.table;
    which_candle = start.candle;
    IsHomeScreen = true;
    return Tortivo::createScene();
}
