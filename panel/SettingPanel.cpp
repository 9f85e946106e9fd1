/*
 * Turns touches on the button layer over a kitchen into menu moves, sound switching, photos, the
 * store page and scene changes. init builds the buttons at scale 0 and a button is scaled up when
 * it is offered, so scale decides both what shows and what can be touched. A began touch passes
 * the popup, the lock and the overlay flags in turn, then goes to one button, which bounces,
 * renews the lock and runs its press method. Nodes carry the state: the menu button's opacity
 * tells open from closed, and a running action on panelLock means locked.
 */
#include "panel/SettingPanel.hpp"

#include <cstdlib>

#include "app/BuildSettings.hpp"
#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/ParentalGate.hpp"
#include "app/SceneRoutes.hpp"
#include "app/WebAddress.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/services/AudioEngine.hpp"
#include "loading/LoadingScreen.hpp"
#include "panel/PanelKitchen.hpp"

namespace {

constexpr const char* kButtonSound = "general_button3.mp3";
constexpr const char* kSoundOnPicture = "SettingItem3.png";
constexpr const char* kSoundOffPicture = "SettingItem4.png";

constexpr int kPanelLockZ = 0;
constexpr int kMenuButtonZ = 5;
constexpr int kRightButtonsZ = 10;
constexpr int kFinishParticlesZ = 100;

constexpr float kLockAfterCreation = 1.5f;
// Longer than the slowest menu move (kSoundFoldSeconds, 0.5 s), so the next press finds the items
// at rest. Raise it along with that time.
constexpr float kLockAfterPress = 0.6f;
constexpr double kPressedScale = 0.9;  // × layoutScale, the press bounce and the Next pulse
constexpr float kPressHalfSeconds = 0.2f;
constexpr float kPulseHalfSeconds = 0.5f;
constexpr float kMenuTurnSeconds = 0.4f;
// As long as the whole press bounce (2 × 0.2 s), so the Home button finishes it before the scene
// changes.
constexpr float kHomeBeforeLeaving = 0.4f;
constexpr float kPhotoBeforeSaving = 0.2f;

// Unfolded places, in widths of the menu button to its right, and the spins on the way.
constexpr double kHomeUnfold = 1.15;
constexpr double kSoundUnfold = 2.3;
constexpr float kHomeFoldSeconds = 0.25f;
constexpr float kSoundFoldSeconds = 0.5f;
// Whole turns, so the pictures end upright: 2160 / 360 = 6 for Home and 2880 / 360 = 8 for the
// sound switch. Folding spins the same angle backwards.
constexpr float kHomeSpin = 2160.0f;
constexpr float kSoundSpin = 2880.0f;
constexpr float kAfterFold = 1.0f;

// The menu's open state is kept in the button's opacity, one step apart so that the eye sees no
// difference. Setting this opacity for any other purpose would break the menu.
constexpr std::uint8_t kMenuClosed = 255;
constexpr std::uint8_t kMenuOpen = 254;

constexpr float kMusicVolumeOn = 0.5f;
constexpr float kEffectsVolumeOn = 1.0f;

float timesPressed(float scale) { return static_cast<float>(scale * kPressedScale); }

// A button at scale 0 has an empty box and cannot be touched, even on its very anchor.
bool touches(const engine::Node* button, engine::Vec2 point) {
    const engine::Rect box = button->getBoundingBox();
    return !box.empty() && box.containsPoint(point);
}

// The button starts hidden and untouchable at scale 0, whatever its visible flag says; scaling it
// up is what offers it to the player.
engine::Sprite* addButton(engine::Node* panel, const char* picture, const char* name, engine::Vec2 at,
                          int z) {
    engine::Sprite* button = engine::Sprite::create(picture);
    button->setName(name);
    button->setScale(0.0f);
    button->setPosition(at);
    panel->addChild(button, z);
    return button;
}

// A scene that could not be built (null) leaves the running one in place.
void replaceRunningScene(engine::SceneTree& tree, engine::Scene* scene) {
    if (scene) tree.replaceScene(scene);
}

}  // namespace

// ================================================================== creation

engine::Scene* SettingPanel::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // If the panel cannot be built, the caller still gets a scene, only an empty one.
    if (SettingPanel* panel = SettingPanel::create()) scene->addChild(panel);
    return scene;
}

SettingPanel* SettingPanel::create() { return engine::createAutoreleased<SettingPanel>(); }

SettingPanel::~SettingPanel() = default;

bool SettingPanel::init() {
    if (!Layer::init()) return false;
    const float x = designRatioX();
    const float y = designRatioY();
    const float scale = layoutScale();

    // Has no picture: it exists to carry actions. Keep decorative actions off it, because
    // onTouchesBegan takes any action running here as a lock.
    panelLock = engine::Sprite::create();
    panelLock->setName("panelLock");
    panelLock->setPosition(512 * x, 384 * y);
    panelLock->setScale(scale);
    addChild(panelLock, kPanelLockZ);
    panelLock->runAction(engine::DelayTime::create(kLockAfterCreation));

    // The menu items fold away under the menu button, which is drawn over them.
    const engine::Vec2 menuPlace{65 * x, 965 * y};
    // All three start on the same spot. The z values 1 to 3 are provisional for the menu button
    // only, which is raised to 5 below and so covers Home (2) and sound (3) as they slide in and
    // out.
    menuButton = addButton(this, "SettingItem1.png", "menuButton", menuPlace, 1);
    homeButton = addButton(this, "SettingItem2.png", "homeButton", menuPlace, 2);
    soundButton = addButton(this, "SettingItem3.png", "soundButton", menuPlace, 3);
    menuButton->setLocalZOrder(kMenuButtonZ);
    menuButton->setScale(scale);

    // Next and rate share one place, so a stage is expected to show one of them at a time; with
    // both scaled up, the touch order in onTouchesBegan gives the press to Next.
    nextButton = addButton(this, "CommonDoneButton.png", "nextButton", {705 * x, 965 * y}, kRightButtonsZ);
    rateButton = addButton(this, "HS_rate_us_diff.png", "rateButton", {705 * x, 965 * y}, kRightButtonsZ);
    // A provisional place: ShowCameraButton moves the button beside the rate button before scaling
    // it up.
    cameraButton = addButton(this, "btn_camera.png", "cameraButton", {65 * x, 865 * y - 15}, kRightButtonsZ);

    // The sound setting lives outside the panel, so a new panel has to take its picture from it
    // rather than assume sound is on.
    soundButton->setTexture(isBG_Sound ? kSoundOnPicture : kSoundOffPicture);

    finishParticles = engine::ParticleSystem::create("NewFullScreen.plist");
    finishParticles->setName("finishParticles");
    finishParticles->setPosition(384 * x, 512 * y);
    finishParticles->setScale(scale);
    addChild(finishParticles, kFinishParticlesZ);
    // Keeps the burst quiet until ViewComplete restarts it.
    finishParticles->stopSystem();

    Video_Popup();

    listenToInput();
    return true;
}

void SettingPanel::listenToInput() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();

    // Not swallowing: the kitchen underneath gets the same touches.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->setEnabled(true);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// ================================================================== what the stages call

void SettingPanel::EnableNextButton() {
    const float scale = layoutScale();
    nextButton->setScale(scale);
    // Runs until the button is pressed: onTouchesBegan stops all its actions, and nothing there
    // starts the pulse again.
    nextButton->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::ScaleTo::create(kPulseHalfSeconds, timesPressed(scale)),
        engine::ScaleTo::create(kPulseHalfSeconds, scale),
    })));
}

void SettingPanel::ViewComplete() {
    finishParticles->resetSystem();
    engine::Audio::instance().playEffect("PARTICLE2.mp3");
}

void SettingPanel::play_vocal() { praise.play(); }

// ================================================================== menu

void SettingPanel::OpenSettingPanel() {
    // An open menu is left alone; unfolding again would send the items through another round of
    // spins.
    if (menuButton->getOpacity() != kMenuClosed) return;
    menuButton->setOpacity(kMenuOpen);

    const float scale = layoutScale();
    const engine::Vec2 menu = menuButton->getPosition();
    // Distances scale with the button as drawn. With the menu at x = 65 and 100 wide, Home lands
    // at 65 + 1.15 × 100 = 180 and the sound switch at 65 + 2.3 × 100 = 295.
    const double width = menuButton->getBoundingBox().size.width;
    homeButton->runAction(engine::EaseBackOut::create(engine::Spawn::create({
        engine::ScaleTo::create(kHomeFoldSeconds, scale),
        engine::MoveTo::create(kHomeFoldSeconds, {static_cast<float>(menu.x + kHomeUnfold * width), menu.y}),
        engine::RotateBy::create(kHomeFoldSeconds, kHomeSpin),
    })));
    soundButton->runAction(engine::EaseBackOut::create(engine::Spawn::create({
        engine::ScaleTo::create(kSoundFoldSeconds, scale),
        engine::MoveTo::create(kSoundFoldSeconds, {static_cast<float>(menu.x + kSoundUnfold * width), menu.y}),
        engine::RotateBy::create(kSoundFoldSeconds, kSoundSpin),
    })));
}

void SettingPanel::CloseSettingPanel() {
    // Marked closed before the items have arrived, so the state changes with the press and not
    // with the end of the animation.
    menuButton->setOpacity(kMenuClosed);

    // Must stay equal to menuPlace in init, or the items would fold to a spot beside the menu
    // button.
    const engine::Vec2 menuPlace{65 * designRatioX(), 965 * designRatioY()};
    // The zero-length ScaleTo comes after the move, so Home stays visible on its way in and then
    // vanishes at once, which also makes it untouchable. The closing delay changes nothing on
    // screen.
    homeButton->runAction(engine::Sequence::create({
        engine::EaseBackIn::create(engine::Spawn::create({
            engine::MoveTo::create(kHomeFoldSeconds, menuPlace),
            engine::RotateBy::create(kHomeFoldSeconds, -kHomeSpin),
        })),
        engine::ScaleTo::create(0.0f, 0.0f),
        engine::DelayTime::create(kAfterFold),
    }));
    soundButton->runAction(engine::Sequence::create({
        engine::EaseBackIn::create(engine::Spawn::create({
            engine::MoveTo::create(kSoundFoldSeconds, menuPlace),
            engine::RotateBy::create(kSoundFoldSeconds, -kSoundSpin),
        })),
        engine::ScaleTo::create(0.0f, 0.0f),
        engine::DelayTime::create(kAfterFold),
    }));
}

// ================================================================== input

bool SettingPanel::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 gl = touch->getLocation();
    // The popup's buttons are children of popupLayer, which slides, so their boxes can only be
    // compared with a point in that layer's own space.
    if (isVideoPopup && popupLayer) popupTouchPoint = popupLayer->convertToNodeSpace(gl);
    panelTouchPoint = convertToNodeSpace(gl);

    // Tested before the lock: the popup has its own blocking in PopupButtonsTouched, and a panel
    // lock still running does not hold its buttons back.
    if (isVideoPopup) {
        PopupButtonsTouched();
        return true;
    }
    if (panelLock->getNumberOfRunningActions() > 0) return true;
    if (isPlayAreaPopupOpen || isLoading) return true;

    // The first hit wins, so where boxes overlap the earlier button gets the press: the menu
    // before the items sliding under it, and Next before rate.
    engine::Sprite* const order[] = {menuButton, homeButton, soundButton, nextButton, rateButton, cameraButton};
    engine::Sprite* pressed = nullptr;
    for (engine::Sprite* button : order) {
        if (touches(button, panelTouchPoint)) {
            pressed = button;
            break;
        }
    }
    if (!pressed) return true;

    engine::Audio::instance().playEffect(kButtonSound);
    const float scale = layoutScale();
    // Ends the endless pulse of Next, or an unfinished move, which would otherwise go on changing
    // the scale against the bounce.
    pressed->stopAllActions();
    pressed->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kPressHalfSeconds, timesPressed(scale)),
        engine::ScaleTo::create(kPressHalfSeconds, scale),
    }));

    // The lock is renewed before the press method runs. pressHome adds its own sequence to
    // panelLock, and clearing the actions after that would cancel the scene change.
    panelLock->stopAllActions();
    panelLock->runAction(engine::DelayTime::create(kLockAfterPress));

    // The last branch takes whatever is left, which is the camera. A button added to the order
    // above needs its own branch here, or pressing it would take a photo.
    if (pressed == menuButton) pressMenu();
    else if (pressed == homeButton) pressHome();
    else if (pressed == soundButton) pressSound();
    else if (pressed == nextButton) pressNext();
    else if (pressed == rateButton) pressRate();
    else pressCamera();
    return true;
}

void SettingPanel::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    panelTouchPoint = convertToNodeSpace(touch->getLocation());
}

void SettingPanel::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    panelTouchPoint = convertToNodeSpace(touch->getLocation());
}

void SettingPanel::onKeyReleased(engine::KeyCode, engine::Event*) {}

// ================================================================== the buttons

void SettingPanel::pressMenu() {
    if (menuButton->getOpacity() == kMenuClosed) {
        menuButton->runAction(engine::RotateBy::create(kMenuTurnSeconds, 360.0f));
        OpenSettingPanel();
    } else {
        menuButton->runAction(engine::RotateBy::create(kMenuTurnSeconds, -360.0f));
        CloseSettingPanel();
    }
}

void SettingPanel::leaveKitchen() {
    engine::Audio& audio = engine::Audio::instance();
    // This also cuts off the click that onTouchesBegan has just started, which is why it is played
    // again.
    audio.stopAllEffects();
    audio.playEffect(kButtonSound);
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.removeAllTextures();
    cache.removeUnusedTextures();
    // Halts the kitchen for the short wait before the scene changes, so that none of its own
    // timers or actions moves the stage on meanwhile.
    if (engine::Node* kitchen = getParent()) {
        kitchen->unscheduleAllCallbacks();
        kitchen->stopAllActions();
    }
}

void SettingPanel::pressHome() {
    leaveKitchen();
    // Runs on panelLock rather than on the kitchen, whose actions leaveKitchen has just stopped.
    // It also runs beside the 0.6 s press lock, so touches stay ignored until the scene is
    // replaced at 0.4 s.
    panelLock->runAction(engine::Sequence::create({
        engine::DelayTime::create(kHomeBeforeLeaving),
        engine::CallFunc::create([this] {
            // After the last stage the way home passes the loading screen and its ad.
            replaceRunningScene(getSceneTree(), IsLastViewOpn ? LoadingScreen::createScene() : createHomeScene());
        }),
    }));
}

// Sets volumes only: the music is not stopped, so switching back on needs no knowledge of which
// track was playing.
void SettingPanel::pressSound() {
    engine::Audio& audio = engine::Audio::instance();
    if (isBG_Sound) {
        isBG_Sound = false;
        audio.setEffectsVolume(0.0f);
        audio.setBackgroundMusicVolume(0.0f);
        soundButton->setTexture(kSoundOffPicture);
    } else {
        isBG_Sound = true;
        audio.setEffectsVolume(kEffectsVolumeOn);
        audio.setBackgroundMusicVolume(kMusicVolumeOn);
        soundButton->setTexture(kSoundOnPicture);
    }
}

// The kitchen moves the cake on (its sounds stopped first); the press is heard over that.
void SettingPanel::pressNext() {
    // A parent that is no PanelKitchen, such as the plain scene from createScene, makes the cast
    // null and leaves only the click. Nothing after this call uses the panel's members, so keep it
    // that way if the kitchen may replace its scene here.
    if (auto* kitchen = dynamic_cast<PanelKitchen*>(getParent())) kitchen->nextPressed();
    engine::Audio::instance().playEffect(kButtonSound);
}

// The store page is outside the game: past the parental gate only.
void SettingPanel::pressRate() {
    // The action captures nothing from the panel, so it does not depend on the panel still being
    // there when the gate lets it run.
    ParentalGate::guard(this, [] { openWebPage(BuildSettings::appStorePage, "the game's store page"); });
}

void SettingPanel::pressCamera() {
    // The photo is taken at once, and its result waits in photoWritten_ until ShowSaveImage reads
    // it 0.2 s later to choose its message. The 0.6 s press lock outlasts that wait, so a second
    // photo cannot change the result in between.
    CaptureScreenShot();
    scheduleOnce([this](float) { ShowSaveImage(); }, kPhotoBeforeSaving, "ShowSaveImage");
}
