#pragma once
// How the shell reaches the home screen without depending on it: the home screen registers
// its createScene here (home/ builds on app/, never the other way round). Until one is
// registered the shell opens a bare, named stand-in scene so that the timeline still runs.

namespace engine { class Scene; }

using SceneFactory = engine::Scene* (*)();

// Registers the home screen's createScene; null puts the stand-in back.
void setHomeSceneFactory(SceneFactory factory);
// A new home scene from the registered factory (the stand-in when none is registered).
engine::Scene* createHomeScene();
// Name carried by the stand-in scene.
inline constexpr const char* kHomeStandInName = "HomeScreenStandIn";
