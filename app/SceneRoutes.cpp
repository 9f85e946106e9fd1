#include "app/SceneRoutes.hpp"

#include <optional>

#include "app/GameState.hpp"
#include "engine/scene/Layer.hpp"

namespace {

SceneFactory gHomeSceneFactory = nullptr;
KitchenSceneFactory gKitchenSceneFactory = nullptr;
std::optional<CakeStart> gCakeStart;

// Stands in for a screen whose route is unregistered: a bare scene carrying a name that says
// what it is, so a run (or a test) can see where that screen would open.
engine::Scene* createStandIn(const char* name) {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->setName(name);
    return scene;
}

}  // namespace

void setHomeSceneFactory(SceneFactory factory) { gHomeSceneFactory = factory; }

engine::Scene* createHomeScene() {
    return gHomeSceneFactory ? gHomeSceneFactory() : createStandIn(kHomeStandInName);
}

void setKitchenSceneFactory(KitchenSceneFactory factory) { gKitchenSceneFactory = factory; }

engine::Scene* createKitchenScene() {
    return gKitchenSceneFactory ? gKitchenSceneFactory(theCake()) : createStandIn(kKitchenStandInName);
}

void requestCakeStart(const CakeStart& start) { gCakeStart = start; }

engine::Scene* createSceneAfterSplash() {
    if (!gCakeStart) return createHomeScene();
    const CakeStart start = *gCakeStart;
    gCakeStart.reset();
    theCake() = start;
    IsHomeScreen = true;
    return createKitchenScene();
}
