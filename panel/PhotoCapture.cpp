// Photo of the kitchen as the player sees it, saved and handed to the host's gallery, and the same
// picture kept as a cake for the game's own gallery.

#include <vector>

#include "app/CakeGallery.hpp"
#include "app/GameState.hpp"
#include "app/Language.hpp"
#include "app/Layout.hpp"
#include "app/NativeBridge.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"
#include "panel/PanelKitchen.hpp"
#include "panel/SettingPanel.hpp"

namespace {

constexpr const char* kPhotoFile = "cake_eatingview_Photo.png";
// The host reads names relative to the writable directory, with a leading "/".
constexpr const char* kPhotoForHost = "/cake_eatingview_Photo.png";

// Photo heights in design units: the squeezed kitchen is drawn unsqueezed, which makes it taller
// than the screen.
constexpr float kTallPhotoHeight = 1363.0f;
constexpr float kPhotoHeight = 1024.0f;
// × I5_Height: how far the unsqueezed kitchen is lifted so that the photo shows it whole.
constexpr double kKitchenLift = 3.85;

// Beside the rate button: one and a bit button widths to its left, as the menu spaces its items.
constexpr float kCameraBesideRate = 1.15f;

}  // namespace

void SettingPanel::ShowCameraButton() {
    const float scale = layoutScale();
    const engine::Vec2 rate = rateButton->getPosition();
    cameraButton->setPosition(rate.x - kCameraBesideRate * rateButton->getContentSize().width * scale, rate.y);
    cameraButton->setScale(scale);
}

engine::RenderTexture* SettingPanel::RenderKitchen() {
    engine::Node* kitchen = getParent();
    if (!kitchen) return nullptr;

    const engine::Size window = getSceneTree().visibleSize();
    const float height = designRatioY() * (isIphone5 ? kTallPhotoHeight : kPhotoHeight);
    engine::RenderTexture* canvas = engine::RenderTexture::create(static_cast<int>(window.width), static_cast<int>(height));
    if (!canvas) return nullptr;

    // Everything the capture changes is put back exactly as it was: moving the kitchen up and
    // down again in float arithmetic would leave it a little off after every photo.
    const engine::Vec2 kitchenPlace = kitchen->getPosition();
    const float kitchenScaleX = kitchen->getScaleX();
    const float kitchenScaleY = kitchen->getScaleY();
    std::vector<engine::Node*> hidden = {menuButton, homeButton, soundButton, nextButton, rateButton, cameraButton};
    if (auto* k = dynamic_cast<PanelKitchen*>(kitchen))
        for (engine::Node* guide : k->photoGuides()) hidden.push_back(guide);
    std::vector<bool> shown;
    for (engine::Node* node : hidden) shown.push_back(node->isVisible());

    if (isIphone5) {
        kitchen->setScale(kitchenScaleX, 1.0f);
        kitchen->setPositionY(static_cast<float>(kitchenPlace.y + I5_Height * kKitchenLift));
    }
    for (engine::Node* node : hidden) node->setVisible(false);

    canvas->beginWithClear(0, 0, 0, 0);
    canvas->drawNode(kitchen);
    canvas->end();

    for (std::size_t i = 0; i < hidden.size(); ++i) hidden[i]->setVisible(shown[i]);
    kitchen->setScale(kitchenScaleX, kitchenScaleY);
    kitchen->setPosition(kitchenPlace);
    return canvas;
}

void SettingPanel::KeepCake() {
    if (engine::RenderTexture* picture = RenderKitchen()) CakeGallery::keepCake(*picture->getTexture());
    else engine::logError("gallery", "no kitchen to keep the cake of");
}

void SettingPanel::CaptureScreenShot() {
    photoWritten_ = false;
    engine::TextureCache::instance().removeAllTextures();
    if (!getParent()) {
        engine::logError("photo", std::string("no kitchen to take a photo of; ") + kPhotoFile + " not written");
        return;
    }
    engine::RenderTexture* canvas = RenderKitchen();
    if (!canvas) {
        engine::logError("photo", std::string("no memory for the photo; ") + kPhotoFile + " not written");
        return;
    }
    // Written whole or not at all (a failure says which file and why in one line): only a photo
    // that is really there is reported as saved.
    photoWritten_ = canvas->saveToFile(kPhotoFile);
    // Every photo is a cake for the gallery too, whatever became of the file above.
    CakeGallery::keepCake(*canvas->getTexture());
}

void SettingPanel::ShowSaveImage() {
    engine::Platform& platform = engine::Platform::instance();
    if (!photoWritten_) {
        platform.messageBox(gameText("host.photo_not_saved.title"), gameText("host.photo_not_saved"));
        return;
    }
    // The copy is asked for before the box shows: a box that waits for OK (the desktop's own do)
    // must not hold the photo back from the pictures folder until the child closes it.
    NativeBridge::SaveToImage(kPhotoForHost);
    platform.messageBox(gameText("host.photo_saved.title"), gameText("host.photo_saved"));
}
