#include "app/HomeScene.hpp"

#include "engine/scene/Layer.hpp"
#include "home/MainScreen.hpp"

namespace {

SceneFactory gHomeSceneFactory = &MainScreen::createScene;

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
