#pragma once
// How the splash, the loading screen and the step panel open the home screen: through a
// factory registered here, MainScreen::createScene from the start. Registering null puts a
// bare, named stand-in scene in its place, for runs that want the timeline without it.

namespace engine { class Scene; }

using SceneFactory = engine::Scene* (*)();

// Registers the factory of the home scene; null puts the stand-in in its place.
void setHomeSceneFactory(SceneFactory factory);
// A new home scene from the registered factory (the stand-in when it is null).
engine::Scene* createHomeScene();
// Name carried by the stand-in scene.
inline constexpr const char* kHomeStandInName = "HomeScreenStandIn";
