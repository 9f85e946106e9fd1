#pragma once
// Where the screens lead. The splash, the loading screen and the step panel open the home
// screen and the kitchen through factories registered here, so that they need not know the
// screens above them; the launch registers MainScreen::createScene and Tortivo::createScene.
// A route left unregistered (or registered null) opens a bare, named stand-in scene instead,
// for runs that want the timeline without the screen.

#include "app/Cake.hpp"

namespace engine { class Scene; }

using SceneFactory = engine::Scene* (*)();
// A kitchen is made for a cake: the one it works on, at the stage the cake has reached.
using KitchenSceneFactory = engine::Scene* (*)(Cake& cake);

// Registers the factory of the home scene; null puts the stand-in in its place.
void setHomeSceneFactory(SceneFactory factory);
// A new home scene from the registered factory (the stand-in when it is null).
engine::Scene* createHomeScene();
// Name carried by the home screen's stand-in scene.
inline constexpr const char* kHomeStandInName = "HomeScreenStandIn";

// Registers the factory of a kitchen scene; null puts the stand-in in its place.
void setKitchenSceneFactory(KitchenSceneFactory factory);
// A new kitchen scene for theCake() from the registered factory (the stand-in when it is null).
engine::Scene* createKitchenScene();
// Name carried by the kitchen's stand-in scene.
inline constexpr const char* kKitchenStandInName = "KitchenStandIn";

// A cake opened at one stage with the choices of the stages before it, as if they had been
// played: how testers, the autoplay and a parent showing one stage get there at once.
using CakeStart = Cake;
// The splash then opens that cake instead of the home screen (once per request).
void requestCakeStart(const CakeStart& start);
// What the splash leads to: the requested cake (using the request up) or the home screen. The
// cake starts as one from the home screen does (no full-screen ad on its first overlay).
engine::Scene* createSceneAfterSplash();
