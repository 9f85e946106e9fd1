#pragma once
// The first scene: the splash pictures while the ad networks start, then the home screen.
//
// Timeline: at 2 s the host loads its ads; at 5 s the ad plug-in layer starts and loads; at
// 6 s the home screen replaces the splash. Touches are not handled.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine { class Scene; }

class SplashScreen : public engine::Layer {
public:
    // An empty scene holding one new splash layer (left out when it cannot be built).
    static engine::Scene* createScene();
    static SplashScreen* create();

    bool init() override;
    const char* typeName() const override { return "SplashScreen"; }

    // Second phase, 2 s after init: the host loads its ads; the ad kit starts 3 s later.
    void setPackageName();
    // Replaces the running scene with the home screen (or the cake a start option asked for).
    void CallMethod();

    engine::Sprite* firstSplash = nullptr;   // "SplashScreen.png"
    engine::Sprite* secondSplash = nullptr;  // "SplashScreen2.png", drawn on top

protected:
    SplashScreen() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
};
