/*
 * Builds the home screen and turns touches on it into presses. Each add method places one node and
 * gives it its entrance, and most buttons then loop an idle wobble in the same action sequence. A
 * touch acts as soon as it lands: it goes to the popups first and then, if none is shown, to
 * homeButtonsTouched, which starts play or hands a button and its action to pressButton. Any
 * action running on homeBackground locks the screen, so that node must not be animated for other
 * reasons.
 */
#include "home/MainScreen.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "app/NativeBridge.hpp"
#include "app/ParentalGate.hpp"
#include "app/SoundNames.hpp"
#include "engine/actions/Animate.hpp"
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
#include "home/ButtonHit.hpp"
#include "home/GalleryScreen.hpp"
#include "home/Popups.hpp"
#include "kitchen/Tortivo.hpp"

namespace {

constexpr const char* kButtonSound = "general_button3.mp3";

constexpr int kHomeZ = 0;
constexpr int kMoreAppsPictureZ = -1;  // behind the frame of its button
constexpr int kPlayBurstZ = 200;
constexpr int kBottomStripZ = 10;

// The title and the play button wait off-screen (above, to the left) for their entrance.
constexpr float kTitleDrop = 1024.0f;
// Added to the start and taken off again by the slide: at ratio 1 the button waits at 180 - 768 =
// -588 and ends at 180.
constexpr float kPlaySlide = 768.0f;
constexpr double kMoreAppsRise = 2.8;  // × I5_Height
constexpr double kPrivacyRise = 2.9;   // × I5_Height
// Squeezes the whole layer, not single sprites. Touches are converted into the layer's space, so
// the hit tests follow the squeeze.
constexpr float kTallLayerScaleY = 0.8f;

// Outlasts the entrances: the title and play are in place by 1.8 s, and share and gallery finish
// last, both at 2.7 s. Shortening it would let touches reach buttons that are still arriving.
constexpr float kHomeLockAtStart = 3.0f;
constexpr float kHomeLockAfterPress = 0.5f;
constexpr float kMusicAfterInit = 1.0f;
constexpr float kMusicVolumeOn = 0.5f;
constexpr float kEffectsVolumeOn = 1.0f;

// Play: a tap counts within this many design units (× X, × Y) of the button's centre.
constexpr float kPlayReach = 100.0f;
constexpr float kPlaySpinSeconds = 0.4f;
// Added to the spin, so the kitchen scene is made 0.8 s after the press.
constexpr float kPlayBeforeKitchen = 0.4f;

constexpr float kPressHalfSeconds = 0.2f;
// Multiplied by the design ratios at each call, so it is a fraction of the button's normal size
// and not an absolute scale.
constexpr float kPressedScale = 0.9f;

// The idle wobble every button but more apps shares: two little jumps, a squash and stretch
// through four scales and back, a rock through three angles, then a rest.
constexpr float kWobbleJumpSeconds = 0.5f;
constexpr float kWobbleJumpHeight = 20.0f;
constexpr unsigned kWobbleJumps = 2;
constexpr float kWobbleStepSeconds = 0.3f;

// Practically forever (see Repeat), so that the loop can follow the entrance in one sequence.
constexpr std::uint64_t kForever = 4294967295u;

constexpr int kMoreAppsFrames = 6;
constexpr float kMoreAppsFrameSeconds = 1.2f;

// Read afresh each time one is constructed. Positions use x and y separately, while pictures use
// the one scale so that they are not distorted at rest.
struct Ratios {
    float x = designRatioX();
    float y = designRatioY();
    float scale = layoutScale();
};

engine::FiniteTimeAction* wobble(const Ratios& r, const engine::Vec2 (&scales)[4], const float (&angles)[3],
                                 float rest) {
    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::JumpBy::create(kWobbleJumpSeconds, {0, 0}, kWobbleJumpHeight, kWobbleJumps));
    for (const engine::Vec2& s : scales) steps.push_back(engine::ScaleTo::create(kWobbleStepSeconds, s.x * r.x, s.y * r.y));
    // Without this step the button would keep the last squashed shape through the rocking and the
    // rest.
    steps.push_back(engine::ScaleTo::create(kWobbleStepSeconds, r.scale));
    for (float a : angles) steps.push_back(engine::RotateTo::create(kWobbleStepSeconds, a));
    steps.push_back(engine::DelayTime::create(rest));
    return engine::Sequence::create(steps);
}

// The scale is a parameter because share, rate us and gallery start at 0 and grow in.
engine::Sprite* addSprite(engine::Node* parent, const char* picture, const char* name, engine::Vec2 at, float scale,
                          int z) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(scale);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

// ================================================================== creation

engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // If the home layer cannot be made, the scene is returned empty.
    if (MainScreen* home = MainScreen::create()) scene->addChild(home);
    return scene;
}

MainScreen* MainScreen::create() { return engine::createAutoreleased<MainScreen>(); }

// The scene graph owns every node.
MainScreen::~MainScreen() = default;

bool MainScreen::init() {
    if (!Layer::init()) return false;
    setName("MainScreen");
    IsHomeScreen = true;
    // The kitchen is built from this shared cake, so each arrival at the home screen starts it
    // over from this stage.
    theCake().stage = Stage::Milling;

    addBackground();
    // Follows addBackground because it is handed homeBackground, which is still unset before that.
    attachPopups(this, homeBackground);
    addTitle();
    addPlayButton();
    addShareButton();
    addRateUsButton();
    addMoreAppsButton();
    addPrivacyButton();
    addGalleryButton();
    // Reads the play button's position, so it has to come after addPlayButton.
    addPlayBurst();

    scheduleOnce([this](float) { LoadBgMusic(); }, kMusicAfterInit, "LoadBgMusic");

    if (isIphone5) setScaleY(kTallLayerScaleY);

    if (LevelRateCount >= 1 && !NativeBridge::GetUserDefaultBool(StoredKey::IsRivewDone)) {
        // Reset as the question is shown, so that it does not appear again until the count has
        // risen once more.
        LevelRateCount = 0;
        RatePopupOpen();
    }

    addBottomStrip();
    listenToInput();
    return true;
}

void MainScreen::addBackground() {
    const Ratios r;
    homeBackground = addSprite(this, "mainscreen_Bg.png", "homeBackground", {384 * r.x, 512 * r.y}, r.scale, kHomeZ);
    // This delay is the opening lock. onTouchesBegan and the back key look only at whether the
    // background has a running action.
    homeBackground->runAction(engine::DelayTime::create(kHomeLockAtStart));
}

void MainScreen::addTitle() {
    const Ratios r;
    // Only kTitleDrop is undone by the move, so I5_Height remains in the resting place. At ratio 1
    // with I5_Height at 0, the title waits at 1889 and lands at 865.
    const engine::Vec2 start{345 * r.x, 865 * r.y + kTitleDrop + static_cast<float>(I5_Height)};
    homeTitle = addSprite(this, "mainscreen_title.png", "homeTitle", start, r.scale, kHomeZ);
    // The title lands after 1.3 s, and the effect is played at that moment. The wobble starts 0.2
    // s later.
    homeTitle->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        engine::MoveTo::create(0.3f, {start.x, start.y - kTitleDrop}),
        engine::CallFunc::create([] { engine::Audio::instance().playEffect("tortivo_cooking_games.mp3"); }),
        engine::DelayTime::create(0.2f),
        engine::Repeat::create(wobble(r, {{1.0f, 0.9f}, {1.1f, 1.0f}, {1.0f, 1.1f}, {0.9f, 1.0f}}, {-1, 1, 0}, 2.0f),
                               kForever),
    }));
}

void MainScreen::addPlayButton() {
    const Ratios r;
    const engine::Vec2 start{180 * r.x - kPlaySlide, 670 * r.y};
    playButton = addSprite(this, "HS_Play-Button.png", "playButton", start, r.scale, kHomeZ);
    // Slides in from 1.3 s to 1.8 s, going slightly past its place and back because of the easing.
    // The wobble begins a second after that.
    playButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.3f),
        engine::EaseBackOut::create(engine::MoveTo::create(0.5f, {start.x + kPlaySlide, start.y})),
        engine::DelayTime::create(1.0f),
        engine::Repeat::create(wobble(r, {{0.9f, 1.0f}, {1.0f, 1.1f}, {1.1f, 1.0f}, {1.0f, 0.9f}}, {-2, 2, 0}, 2.0f),
                               kForever),
    }));
}

void MainScreen::addShareButton() {
    const Ratios r;
    // Starts at scale 0, where its box is empty and buttonTouched refuses it.
    shareButton = addSprite(this, "HS_share.png", "shareButton", {85 * r.x, 530 * r.y}, 0.0f, kHomeZ);
    // The three parts start together and the group lasts as long as the longest: the hops and the
    // growing end after 0.5 s, while the full turn goes on to 0.9 s.
    shareButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(1.8f),
        engine::Spawn::create({
            engine::RotateBy::create(0.9f, -360.0f),
            engine::JumpBy::create(0.5f, {0, 0}, 50 * r.y, 3),
            engine::ScaleTo::create(0.5f, r.scale),
        }),
        engine::DelayTime::create(1.5f),
        engine::Repeat::create(wobble(r, {{0.9f, 1.1f}, {0.9f, 1.0f}, {1.1f, 0.9f}, {1.0f, 0.9f}}, {-2, 2, 0}, 3.0f),
                               kForever),
    }));
}

void MainScreen::addRateUsButton() {
    const Ratios r;
    rateUsButton = addSprite(this, "HS_rate_us.png", "rateUsButton", {275 * r.x, 530 * r.y}, 0.0f, kHomeZ);
    // Grows in from 2.1 s to 2.4 s, between the start of share's entrance and the start of the
    // gallery button's.
    rateUsButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(2.1f),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, r.scale)),
        engine::DelayTime::create(2.0f),
        engine::Repeat::create(wobble(r, {{1.1f, 1.2f}, {1.2f, 1.1f}, {1.0f, 0.9f}, {0.9f, 1.0f}}, {2, -2, 0}, 4.0f),
                               kForever),
    }));
}

void MainScreen::addMoreAppsButton() {
    const Ratios r;
    // Computed in double and narrowed once at the end, since the rise factor is a double.
    const engine::Vec2 at{670 * r.x, static_cast<float>(kMoreAppsRise * I5_Height + 930.0 * r.y)};
    moreAppsButton = addSprite(this, "mainscreen_moreapp.png", "moreAppsButton", at, 1.0f, kHomeZ);
    // Drawn once per screen, so that the button does not beat in step with anything else.
    const float rest = 1.5f + static_cast<float>(std::rand() / (static_cast<double>(RAND_MAX) + 1.0));
    // The move ends where the button already stands, so it serves as a 0.8 s wait. The first beat
    // comes after 3.7 + 0.8 s plus the drawn rest of 1.5 to 2.5 s, about 6 to 7 s in. Only that
    // beat brings the button from scale 1 to the layout scale.
    moreAppsButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(3.7f),
        engine::EaseBackOut::create(engine::MoveTo::create(0.8f, moreAppsButton->getPosition())),
        engine::Repeat::create(engine::Sequence::create({
                                   engine::DelayTime::create(rest),
                                   engine::JumpBy::create(0.5f, {0, 0}, 7.0f, 2),
                                   engine::ScaleTo::create(0.5f, 0.85f * r.scale),
                                   engine::ScaleTo::create(0.5f, r.scale),
                               }),
                               kForever),
    }));

    // A child is placed in its parent's own unscaled units, counted from the lower left corner, so
    // half the content size is the centre whatever scale the button has.
    const engine::Size frame = moreAppsButton->getContentSize();
    moreAppsPicture = addSprite(moreAppsButton, "Hs_moreimg1.png", "moreAppsPicture",
                                {frame.width * 0.5f, frame.height * 0.5f}, 1.0f, kMoreAppsPictureZ);
    std::vector<std::string> frames;
    for (int k = 1; k <= kMoreAppsFrames; ++k) frames.push_back("Hs_moreimg" + std::to_string(k) + ".png");
    // Runs on the child, so the changing pictures and the button's beat go on independently.
    moreAppsPicture->runAction(engine::RepeatForever::create(engine::Animate::create(frames, kMoreAppsFrameSeconds)));
}

void MainScreen::addPrivacyButton() {
    const Ratios r;
    const engine::Vec2 at{95 * r.x, static_cast<float>(kPrivacyRise * I5_Height + 997.0 * r.y)};
    // Has no entrance and no wobble, so it stands in place from the first frame.
    privacyButton = addSprite(this, "Privacy_Policy.png", "privacyButton", at, r.scale, kHomeZ);
}

// In the row of share and rate us, on the right of them: clear of every other button and of
// play's square in any window.
void MainScreen::addGalleryButton() {
    const Ratios r;
    galleryButton = addSprite(this, "HS_gallery.png", "galleryButton", {465 * r.x, 530 * r.y}, 0.0f, kHomeZ);
    // Grows in from 2.4 s to 2.7 s, just before the opening lock ends at 3 s.
    galleryButton->runAction(engine::Sequence::create({
        engine::DelayTime::create(2.4f),
        engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, r.scale)),
        engine::DelayTime::create(2.5f),
        engine::Repeat::create(wobble(r, {{1.1f, 0.9f}, {0.9f, 1.1f}, {1.1f, 1.0f}, {1.0f, 1.1f}}, {-2, 2, 0}, 3.5f),
                               kForever),
    }));
}

void MainScreen::addPlayBurst() {
    const Ratios r;
    playBurst = engine::ParticleSystem::create("explosion_0.plist");
    playBurst->setName("playBurst");
    // Where the play button ends its slide, not where it waits for it.
    playBurst->setPosition(playButton->getPositionX() + kPlaySlide, playButton->getPositionY());
    playBurst->setScale(r.scale);
    addChild(playBurst, kPlayBurstZ);
    // Keeps the burst quiet until pressPlay restarts it with resetSystem.
    playBurst->stopSystem();
}

void MainScreen::addBottomStrip() {
    engine::Sprite* bottomStrip = engine::Sprite::create("DDBlack_Part.png");
    bottomStrip->setName("bottomStrip");
    // Anchored at the middle of its top edge, so from y = -125 the strip hangs downwards, wholly
    // below the layer's origin.
    bottomStrip->setAnchorPoint({0.5f, 1.0f});
    bottomStrip->setPosition(320 * designRatioX(), -125);
    bottomStrip->setScale(1.0f);
    addChild(bottomStrip, kBottomStripZ);
}

void MainScreen::listenToInput() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();

    auto* touchListener = engine::EventListenerTouchOneByOne::create();
    touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchesMoved(t, e); };
    touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
    // Play turns it off; every screen turns it back on as it arrives.
    dispatcher->setEnabled(true);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// ================================================================== music

void MainScreen::LoadBgMusic() {
    engine::Audio& audio = engine::Audio::instance();
    // The flag is set once the music has been started, so coming back to the home screen does not
    // begin the track again.
    if (!isFirstTime) {
        isFirstTime = true;
        audio.playBackgroundMusic("main screen.mp3", true);
    }
    // With sound off the volumes stay where the step panel's switch left them.
    if (isBG_Sound) {
        // Applied even when the music was already playing, so each arrival with sound on brings
        // both volumes back to these levels.
        audio.setBackgroundMusicVolume(kMusicVolumeOn);
        audio.setEffectsVolume(kEffectsVolumeOn);
    }
}

// ================================================================== touches

bool MainScreen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    // Both forms are kept: popups are given the world point, while the home buttons are tested in
    // this layer's space.
    homeTouchWorldPoint = touch->getLocation();
    homeTouchPoint = convertToNodeSpace(homeTouchWorldPoint);

    // While locked the touch is still claimed but reaches neither popups nor buttons.
    if (homeBackground->getNumberOfRunningActions() > 0) return true;

    // Popups are modal: while one is shown the home buttons below it are not tested.
    popupsTouched(homeTouchWorldPoint);
    if (isPopupShown()) return true;

    homeButtonsTouched();
    return true;
}

void MainScreen::onTouchesMoved(engine::Touch* touch, engine::Event*) {
    // Only keeps the stored point current. Presses were already decided when the finger came down,
    // so moving or lifting triggers nothing.
    homeTouchPoint = convertToNodeSpace(touch->getLocation());
}

void MainScreen::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    homeTouchPoint = convertToNodeSpace(touch->getLocation());
}

void MainScreen::homeButtonsTouched() {
    const float x = designRatioX();
    const float y = designRatioY();
    // Tested first, so where play's wide square meets another button's box, play wins.
    if (playTouched()) {
        pressPlay();
    } else if (buttonTouched(moreAppsButton, homeTouchPoint)) {
        pressButton(moreAppsButton, kHomeLockAfterPress, kPressedScale * x, kPressedScale * y, &HomePopups::OpenMoreApp);
    } else if (buttonTouched(rateUsButton, homeTouchPoint)) {
        pressButton(rateUsButton, kHomeLockAfterPress, kPressedScale * x, kPressedScale * y, &HomePopups::rateUs);
    } else if (buttonTouched(shareButton, homeTouchPoint)) {
        // Both axes take the horizontal ratio here, and share sets no lock: every tap shares.
        pressButton(shareButton, 0.0f, kPressedScale * x, kPressedScale * x, &HomePopups::shareGame);
    } else if (buttonTouched(privacyButton, homeTouchPoint)) {
        pressButton(privacyButton, kHomeLockAfterPress, kPressedScale * x, kPressedScale * x,
                    &HomePopups::openPrivacyPolicy);
    } else if (buttonTouched(galleryButton, homeTouchPoint)) {
        // The final false skips the parental gate, since the gallery is a screen of the game
        // itself.
        pressButton(galleryButton, kHomeLockAfterPress, kPressedScale * x, kPressedScale * y, [this] { openGallery(); }, false);
    }
}

// A generous square around the centre rather than the picture's outline: small fingers miss.
bool MainScreen::playTouched() const {
    // The box is read at each touch, so its centre follows the wobble. With ratio 1 and the button
    // at rest at (180, 670), taps count from 80 to 280 across and from 570 to 770 up.
    const engine::Rect box = playButton->getBoundingBox();
    const engine::Vec2 centre{box.midX(), box.midY()};
    return std::fabs(homeTouchPoint.x - centre.x) <= kPlayReach * designRatioX() &&
           std::fabs(homeTouchPoint.y - centre.y) <= kPlayReach * designRatioY();
}

void MainScreen::pressPlay() {
    // Nothing may reach any listener any more: a second press would start a second kitchen.
    getEventDispatcher()->setEnabled(false);
    engine::TextureCache& cache = engine::TextureCache::instance();
    // Emptied at the press, 0.8 s before the kitchen scene is made, so this cannot throw out
    // pictures the kitchen has just loaded.
    cache.removeAllTextures();
    cache.removeUnusedTextures();
    // Starts the burst that addPlayBurst left stopped.
    playBurst->resetSystem();
    engine::Audio::instance().playEffect(kParticleBurstSound);
    // The spin and the pause let the burst and its sound play before the scene is replaced.
    playButton->runAction(engine::Sequence::create({
        engine::RotateBy::create(kPlaySpinSeconds, 360.0f),
        engine::DelayTime::create(kPlayBeforeKitchen),
        // The kitchen builds stage 0: init set the stage index.
        engine::CallFunc::create([this] {
            if (engine::Scene* kitchen = Tortivo::createScene(theCake())) getSceneTree().replaceScene(kitchen);
        }),
    }));
}

// Runs the action once the 0.4 s bounce is over. For callers that pass kHomeLockAfterPress, this
// falls inside the 0.5 s lock, so a second press cannot start in between.
void MainScreen::pressButton(engine::Sprite* button, float lockSeconds, float pressedX, float pressedY,
                             std::function<void()> action, bool leavesTheGame) {
    engine::Audio::instance().playEffect(kButtonSound);
    // Zero means no lock at all, not an empty one.
    if (lockSeconds > 0) lockHome(lockSeconds);
    // Beside the idle wobble: neither stops the other. A button that leaves the game waits for
    // an adult to answer the parental gate first.
    button->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kPressHalfSeconds, pressedX, pressedY),
        engine::ScaleTo::create(kPressHalfSeconds, designRatioX(), designRatioY()),
        engine::CallFunc::create([this, action = std::move(action), leavesTheGame] {
            if (leavesTheGame)
                ParentalGate::guard(this, action);
            else
                action();
        }),
    }));
}

void MainScreen::openGallery() {
    // Pushed, not replaced, so this screen stays underneath and the gallery can return to it by
    // popping. If no gallery scene can be made, nothing happens.
    if (engine::Scene* gallery = GalleryScreen::createScene()) getSceneTree().pushScene(gallery);
}

void MainScreen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::Back) return;
    // The back key closes a parental gate, and only that.
    if (ParentalGate::isShown()) return;
    // Ignored during a lock, as touches are, and while the quit popup is already open, so a second
    // one is never stacked on it.
    if (homeBackground->getNumberOfRunningActions() > 0 || quitPopupShown) return;
    QuitPoupCreate();
}

// Adds a delay beside any that is still running, so the screen unlocks when the last of them ends.
void MainScreen::lockHome(float seconds) { homeBackground->runAction(engine::DelayTime::create(seconds)); }
