#pragma once
// The loading picture with a small frame animation. The kitchen puts it over stages 0, 1, 3
// and 7 for 3 s; after the last stage it is a scene of its own that shows a full-screen ad
// when one is due and then opens the home screen.
//
// Building one sets isLoading (what keeps the game's other handlers away while it is up) and
// runs the full-screen-ad due test; its animation shows the "ad coming" frames when due.

#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine { class Scene; class Touch; class Event; }

class LoadingScreen : public engine::Layer {
public:
    // An empty scene holding one new loading layer (left out when it cannot be built).
    static engine::Scene* createScene();
    static LoadingScreen* create();

    bool init() override;
    const char* typeName() const override { return "LoadingScreen"; }

    // Each keeps the touch position in the layer's space; none swallows the touch.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    engine::Sprite* loadingPicture = nullptr;    // "lodingscreen.png"
    engine::Sprite* loadingAnimation = nullptr;  // "loading_img1.png" or, ad due, "loading_img11.png"
    engine::Vec2 touchPoint;

    // Whether the due test passed when this screen was built.
    bool isAdDue() const { return adDue_; }

protected:
    LoadingScreen() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // After the last stage: an ad when due, then home.
    void runLastStagePath();

    bool adDue_ = false;
};
