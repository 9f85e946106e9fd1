#pragma once
// How the splash, the loading screen and the step panel open the home screen: through a
// factory registered here (launch registers MainScreen::createScene). Until one is registered
// they open a bare, named stand-in scene, so that every timeline still runs to its end.

namespace engine { class Scene; }

using SceneFactory = engine::Scene* (*)();

// Registers the home screen's createScene; null puts the stand-in back.
void setHomeSceneFactory(SceneFactory factory);
// A new home scene from the registered factory (the stand-in when none is registered).
engine::Scene* createHomeScene();
// Name carried by the stand-in scene.
inline constexpr const char* kHomeStandInName = "HomeScreenStandIn";
