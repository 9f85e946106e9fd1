/*
 * Builds the grid of saved cakes and runs the full-size view and the delete question that open
 * over it. cakes_, galleryFrames and frames_ are parallel lists: one index means the same cake in
 * each, and dropFrame erases from all three together. A callback on every frame loads and releases
 * thumbnails by scroll position. Touches go to the topmost thing open, first the confirmation,
 * then the full-size cake, then the back button and the grid. Worker results come back with a
 * cake's name and a weak handle to the screen, because indices can shift or the screen can go in
 * the meantime.
 */
#include "home/GalleryScreen.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/Layout.hpp"
#include "app/ParentalGate.hpp"
#include "app/SceneRoutes.hpp"
#include "app/SoundNames.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/core/Touch.hpp"
#include "engine/input/Event.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/input/EventListener.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/Log.hpp"
#include "home/ButtonHit.hpp"

namespace {

constexpr const char* kButtonSound = "general_button3.mp3";
constexpr const char* kPopupButtonSound = "click_btn.mp3";

constexpr int kBackgroundZ = 0;
constexpr int kGridZ = 1;
constexpr int kTopZ = 2;
constexpr int kViewerZ = 50;
constexpr int kDeletePopupZ = 60;  // over the full-size cake it asks about

// Places and sizes in design units. The grid fills the screen below the title: three columns
// of frames 240 apart, rows 380 apart (two and a bit rows in view), clear of a banner below.
constexpr engine::Vec2 kTitleAt{414, 962};
constexpr engine::Vec2 kBackAt{65, 965};
constexpr engine::Vec2 kGridAt{24, 56};
constexpr engine::Size kGridSize{720, 824};
constexpr int kColumns = 3;
constexpr float kColumnPitch = 240;
constexpr float kRowPitch = 380;
constexpr float kGridMargin = 12;  // above the first row and below the last
// The frame's window, in the frame picture's own pixels (origin bottom-left).
constexpr engine::Vec2 kWindowCentre{108, 182};
// Thumbnails are scaled to fit inside this, so one of another shape leaves part of the window
// uncovered instead of being stretched or cut.
constexpr engine::Size kWindow{176, 316};
// Thumbnails of the rows in view are decoded; those more than this many rows out are let go.
constexpr float kKeptRowsOutOfView = 2;
constexpr engine::Vec2 kEmptyAt{384, 450};

// A finger that moves further than this between down and up scrolled rather than tapped.
constexpr float kTapSlop = 20;

// The full-size cake fits this box, in a white border, under the back and delete buttons.
constexpr engine::Vec2 kViewerAt{384, 490};
// Leaves out the white border, which openViewer adds outside the fitted picture.
constexpr engine::Size kViewerBox{680, 820};
constexpr float kViewerBorder = 12;
constexpr engine::Vec2 kViewerCloseAt{65, 965};
constexpr engine::Vec2 kViewerDeleteAt{703, 965};

// The confirmation stands where the quit popup does, its yes and no in the same places.
constexpr engine::Vec2 kDeletePanelAt{384, 512};
constexpr engine::Vec2 kDeleteButtonsAt[2] = {{265, 425}, {500, 425}};
// These equal the 1-based button numbers that onTouchesBegan passes to deleteChosen. The button's
// slot in deleteButtons is one less.
constexpr int kYes = 1;
constexpr int kNo = 2;

constexpr engine::Color4B kShade{10, 10, 10, 210};
constexpr float kShadeScale = 1.5f;  // × layoutScale: covers the edges of a squeezed scene
constexpr engine::Color4B kPhotoBorder{255, 255, 255, 255};
constexpr float kElasticPeriod = 0.3f;
constexpr float kOpenSeconds = 0.3f;
constexpr float kCloseSeconds = 0.3f;
constexpr float kLockAtOpening = 0.5f;
// Must stay longer than the press bounce (2 × 0.1 s), so that the button's action starts while
// further touches are still refused.
constexpr float kLockAfterPress = 0.4f;
constexpr float kPressHalfSeconds = 0.1f;
constexpr float kPressedScale = 0.9f;
constexpr float kEmptyBobRest = 2.0f;

// Stretches each axis by its own ratio. Places go through here, while pictures take the single
// layoutScale() and so keep their proportions.
engine::Vec2 design(engine::Vec2 p) { return {p.x * designRatioX(), p.y * designRatioY()}; }

// The position is used as given, in the parent's coordinates, so callers pass it through design()
// first.
engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, const std::string& name, engine::Vec2 at,
                          int z = 0) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(at);
    sprite->setScale(layoutScale());
    parent->addChild(sprite, z);
    return sprite;
}

// Hangs beside the popup's window, not inside it, so the shade keeps its full size while the
// window scales in and out.
engine::ColorLayer* addShade(engine::Node* parent, const char* name) {
    engine::ColorLayer* shade = engine::ColorLayer::create(kShade);
    shade->setName(name);
    shade->setScale(kShadeScale * layoutScale());
    parent->addChild(shade);
    return shade;
}

// Each popup uses this twice: an outer layer that holds the shade and is removed as a whole, and
// an inner window that alone is scaled.
engine::Layer* addWindowLayer(engine::Node* parent, const char* name, int z) {
    engine::Layer* layer = engine::Layer::create();
    layer->setName(name);
    parent->addChild(layer, z);
    return layer;
}

// A popup's content scales in from nothing, as the home screen's popups do.
void scaleIn(engine::Node* window) {
    // The window ends at 1, not at layoutScale(), because the sprites inside already carry the
    // layout scale themselves.
    window->setScale(0.0f);
    window->runAction(engine::EaseElasticInOut::create(engine::ScaleTo::create(kOpenSeconds, 1.0f), kElasticPeriod));
}

// Shrinks away, then goes with its shade.
void closeAndRemove(engine::Node* layer, engine::Node* window) {
    // An opening scale that is still running would otherwise go on setting the scale against the
    // closing one.
    window->stopAllActions();
    window->runAction(engine::EaseElasticInOut::create(engine::ScaleTo::create(kCloseSeconds, 0.0f), kElasticPeriod));
    // The outer layer waits exactly as long as the window shrinks, then removes itself with
    // everything under it. Callers must drop their pointers to these nodes at once, as closeViewer
    // and closeDeletePopup do.
    layer->runAction(engine::Sequence::create({engine::DelayTime::create(kCloseSeconds), engine::RemoveSelf::create()}));
}

// Names count from 1 while indices count from 0: numbered("galleryFrames", 0) gives
// "galleryFrames[1]".
std::string numbered(const char* member, std::size_t index) {
    return std::string(member) + "[" + std::to_string(index + 1) + "]";
}

}  // namespace

// What the grid knows of one frame beside its sprite.
struct GalleryScreen::Frame {
    // A child of the frame's sprite, so it moves, and leaves the scene, together with the frame.
    engine::Sprite* thumb = nullptr;  // the decoded thumbnail, while near the view
    // Keeps showThumbnail, which runs on every frame for a row in view, from asking the worker
    // again before it has answered.
    bool rebuilding = false;          // its thumbnail is being made again on the worker
    // Stays set for the rest of the visit, so a thumbnail that failed is not requested again on
    // every frame.
    bool noThumbnail = false;         // it cannot be made (the frame stays empty)
};

// ================================================================== creation

engine::Scene* GalleryScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // If the gallery cannot be made, the scene is still returned, only without it.
    if (GalleryScreen* gallery = GalleryScreen::create()) scene->addChild(gallery);
    return scene;
}

GalleryScreen* GalleryScreen::create() { return engine::createAutoreleased<GalleryScreen>(); }

// Worker results that arrive later find the screen gone.
GalleryScreen::~GalleryScreen() { self_.reset(); }

// The order matters. The cakes are listed before addGrid makes a frame for each, the background
// comes first because lock() runs its action on it, and layOutFrames needs both the scroll view
// and the empty table.
bool GalleryScreen::init() {
    if (!Layer::init()) return false;
    setName("GalleryScreen");
    // Holds a pointer to this screen that callbacks reach through weak_ptr copies. It is set
    // before the first thumbnail can be requested.
    self_ = std::make_shared<GalleryScreen*>(this);
    cakes_ = CakeGallery::listCakes();

    addBackground();
    addTitle();
    addBackButton();
    addGrid();
    addEmptyTable();
    layOutFrames();
    schedule([this](float) {
        // Read at the end of the frame, so that the next touch knows whether the grid was still
        // moving before the scroll view stops it.
        updateThumbnails();
        scrollWasMoving_ = galleryScroll->isMoving() || galleryScroll->isDragging();
    }, "updateThumbnails");
    listenToInput();
    return true;
}

void GalleryScreen::addBackground() {
    galleryBackground = addSprite(this, "gallery_bg.png", "galleryBackground", design({384, 512}), kBackgroundZ);
    lock(kLockAtOpening);
}

void GalleryScreen::addTitle() { galleryTitle = addSprite(this, "gallery_title.png", "galleryTitle", design(kTitleAt), kTopZ); }

void GalleryScreen::addBackButton() {
    galleryBackButton = addSprite(this, "gallery_back.png", "galleryBackButton", design(kBackAt), kTopZ);
}

void GalleryScreen::addGrid() {
    // A size goes through design() like a place, so the grid's width and height stretch by
    // separate ratios.
    const engine::Vec2 size = design({kGridSize.width, kGridSize.height});
    galleryScroll = engine::ScrollView::create({size.x, size.y});
    galleryScroll->setName("galleryScroll");
    galleryScroll->setDirection(engine::ScrollView::Direction::Vertical);
    galleryScroll->setPosition(design(kGridAt));
    // Still while something is open over it.
    galleryScroll->setTouchGate([this] { return !cakeViewer && !deletePopupLayer && !ParentalGate::isShown() && !locked(); });
    addChild(galleryScroll, kGridZ);
    // Laid out, the newest row at the top, by layOutFrames.
    for (std::size_t i = 0; i < cakes_.size(); ++i) {
        // The empty position is a placeholder until layOutFrames runs at the end of init.
        engine::Sprite* frame = addSprite(galleryScroll->getContainer(), "gallery_frame.png", numbered("galleryFrames", i), {});
        galleryFrames.push_back(frame);
        // One entry in each list per cake. Every later use of an index relies on the lists having
        // the same length.
        frames_.push_back(std::make_unique<Frame>());
    }
}

void GalleryScreen::addEmptyTable() {
    galleryEmpty = addSprite(this, "gallery_empty.png", "galleryEmpty", design(kEmptyAt), kGridZ);
    // A jump with no offset lands where it began, so the table hops on the spot (0.5 s up and
    // down, then 2 s of rest) and does not drift over many rounds.
    galleryEmpty->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(kEmptyBobRest),
        engine::JumpBy::create(0.5f, {0, 0}, 12 * designRatioY(), 1),
    })));
}

void GalleryScreen::listenToInput() {
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchesBegan(t, e); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchesEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
}

// ================================================================== the grid

void GalleryScreen::layOutFrames() {
    const float x = designRatioX(), y = designRatioY();
    const engine::Size view = galleryScroll->getViewSize();
    const engine::Size before = galleryScroll->getContentSize();
    // How far the grid was scrolled down from its top, kept across the change.
    const float scrolled = galleryScroll->getContentOffset().y + before.height - view.height;

    // Rounds up to whole rows: 7 cakes give (7 + 2) / 3 = 3 rows, 6 give 2, and none give 0.
    const std::size_t rows = (cakes_.size() + kColumns - 1) / kColumns;
    // Never shorter than the view, since frames are placed down from the top and a short grid must
    // still hang from there. At ratio 1, 6 cakes need 24 + 760 = 784 and get the view's 824, while
    // 7 need 24 + 1140 = 1164 and scroll.
    const float height = std::max(view.height, (2 * kGridMargin + static_cast<float>(rows) * kRowPitch) * y);
    galleryScroll->setContentSize({view.width, height});
    for (std::size_t i = 0; i < galleryFrames.size(); ++i) {
        const float column = static_cast<float>(i % kColumns), row = static_cast<float>(i / kColumns);
        // The y axis points up, so rows are subtracted from the height. With 8 cakes at ratio 1
        // the height is 1164, and index 7 falls in column 1, row 2: x = 1.5 × 240 = 360, y = 1164
        // - (12 + 2.5 × 380) = 202.
        galleryFrames[i]->setPosition((column + 0.5f) * kColumnPitch * x,
                                      height - (kGridMargin + (row + 0.5f) * kRowPitch) * y);
        // Names follow the position in the list, so after a frame is dropped every later one takes
        // a new number, and so does its thumbnail.
        galleryFrames[i]->setName(numbered("galleryFrames", i));
        if (frames_[i]->thumb) frames_[i]->thumb->setName(numbered("galleryThumbs", i));
    }
    const float lowest = galleryScroll->minContainerOffset().y;
    // Turns the distance from the top back into an offset, where 0 shows the bottom of the grid.
    // Going from 10 cakes to 9 at ratio 1 shrinks the height from 1544 to 1164. If the grid was
    // scrolled down by 420, the offset would be 420 - 340 = 80, and the clamp makes it 0, the new
    // bottom.
    galleryScroll->setContentOffset({0.0f, std::clamp(scrolled - (height - view.height), lowest, 0.0f)});
    // Set on each layout, so the empty table also appears when the last cake is dropped during the
    // visit.
    galleryEmpty->setVisible(cakes_.empty());
}

void GalleryScreen::updateThumbnails() {
    const float pitch = kRowPitch * designRatioY();
    // The container moves down by a negative offset, so the visible band in its coordinates starts
    // at the negated value: an offset of -300 with a view 824 high shows 300 to 1124.
    const float viewLow = -galleryScroll->getContentOffset().y;
    const float viewHigh = viewLow + galleryScroll->getViewSize().height;
    for (std::size_t i = 0; i < galleryFrames.size(); ++i) {
        const float centre = galleryFrames[i]->getPositionY();
        const float top = centre + pitch / 2, bottom = centre - pitch / 2;
        // Any overlap counts, so a row that shows only a sliver is loaded too. The whole row pitch
        // is tested, not just the frame's picture.
        if (bottom < viewHigh && top > viewLow) {
            showThumbnail(i);
        } else if (Frame& f = *frames_[i]; f.thumb && (bottom > viewHigh + kKeptRowsOutOfView * pitch ||
                                                      top < viewLow - kKeptRowsOutOfView * pitch)) {
            // Rows between the view and this distance keep what they have, so scrolling back and
            // forth over an edge does not decode the same pictures again and again.
            f.thumb->removeFromParent();
            f.thumb = nullptr;
        }
    }
}

void GalleryScreen::showThumbnail(std::size_t index) {
    Frame& f = *frames_[index];
    // Runs for every frame in view on every tick, so a thumbnail that is shown, pending or
    // impossible must end here at once.
    if (f.thumb || f.rebuilding || f.noThumbnail) return;
    CakeGallery::Cake& cake = cakes_[index];
    if (cake.thumbFresh) {
        std::string error;
        engine::Texture2D* picture = engine::loadPngTexture(cake.thumbPath, error);
        // Counts attempts: a file that fails to decode is included.
        ++thumbnailsDecoded_;
        if (picture) {
            picture->setPath(cake.thumbPath);
            f.thumb = engine::Sprite::createWithTexture(picture);
            f.thumb->setName(numbered("galleryThumbs", index));
            f.thumb->setPosition(kWindowCentre);
            // The smaller ratio fits the whole picture. One of 352 × 480 pixels gives 0.5 by width
            // and about 0.66 by height, so it is shown at 176 × 240. The frame's own scale applies
            // on top of this.
            f.thumb->setScale(std::min(kWindow.width / static_cast<float>(picture->getPixelsWide()),
                                       kWindow.height / static_cast<float>(picture->getPixelsHigh())));
            galleryFrames[index]->addChild(f.thumb);
            return;
        }
        // A thumbnail is only ever a copy: one that does not decode is made again, like a
        // missing one.
        cake.thumbFresh = false;
    }
    // Set before the request, so that thumbnailRebuilt always finds it set and is the one to clear
    // it.
    f.rebuilding = true;
    std::weak_ptr<GalleryScreen*> screen = self_;
    // The name is copied into the callback, because a frame dropped before the answer arrives
    // shifts the indices after it.
    CakeGallery::rebuildThumbnail(cake, [screen, name = cake.name](CakeGallery::Rebuilt outcome) {
        if (std::shared_ptr<GalleryScreen*> alive = screen.lock()) (*alive)->thumbnailRebuilt(name, outcome);
    });
}

void GalleryScreen::thumbnailRebuilt(const std::string& name, CakeGallery::Rebuilt outcome) {
    const int index = indexOf(name);
    // The cake may have been deleted while the worker was busy. Its flags went with its frame, so
    // there is nothing to update.
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    frames_[i]->rebuilding = false;
    switch (outcome) {
    // Nothing is decoded here. The next updateThumbnails loads the file if the row is in view.
    case CakeGallery::Rebuilt::Written: cakes_[i].thumbFresh = true; break;  // shown when in view
    case CakeGallery::Rebuilt::NotWritten: frames_[i]->noThumbnail = true; break;
    case CakeGallery::Rebuilt::NoCake: dropFrame(i); break;
    }
}

// Takes the cake out of the grid only and leaves its files alone. Indices at or after this one are
// stale once it returns, so callers must stop using theirs.
void GalleryScreen::dropFrame(std::size_t index) {
    galleryFrames[index]->removeFromParent();
    galleryFrames.erase(galleryFrames.begin() + static_cast<std::ptrdiff_t>(index));
    frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(index));
    cakes_.erase(cakes_.begin() + static_cast<std::ptrdiff_t>(index));
    // Closes the gap and renumbers the frames, which is needed before anything looks a frame up by
    // its place or name.
    layOutFrames();
}

// The way back from a remembered name to a current index. Callers must handle -1, which means that
// the cake has left the list.
int GalleryScreen::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < cakes_.size(); ++i)
        if (cakes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ================================================================== touches

bool GalleryScreen::onTouchesBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 world = touch->getLocation();
    // Cleared first, so that only a touch reaching the grid at the end of this method can become a
    // tap.
    tapping_ = false;
    // The gate swallows touches itself; this is for the frame in which it opens or closes.
    if (locked() || ParentalGate::isShown()) return true;
    if (deletePopupLayer) {
        const engine::Vec2 p = deletePopupLayer->convertToNodeSpace(world);
        for (int n = 1; n <= 2; ++n) {
            if (!buttonTouched(deleteButtons[n - 1], p)) continue;
            engine::Audio::instance().playEffect(kPopupButtonSound);
            // Covers the 0.2 s bounce, so a second tap cannot queue another answer before
            // deleteChosen runs.
            lock(kLockAfterPress);
            const float scale = layoutScale();
            deleteButtons[n - 1]->runAction(engine::Sequence::create({
                engine::ScaleTo::create(kPressHalfSeconds, kPressedScale * scale),
                engine::ScaleTo::create(kPressHalfSeconds, scale),
                engine::CallFunc::create([this, n] { deleteChosen(n); }),
            }));
            break;
        }
        // A touch beside both buttons does nothing, and it does not reach the cake below.
        return true;
    }
    if (cakeViewer) {
        // The sprites are children of the window, so their boxes are compared with a point in the
        // window's own space.
        const engine::Vec2 p = cakeViewer->getChildByName("cakeViewerWindow")->convertToNodeSpace(world);
        if (buttonTouched(cakeViewerDelete, p))
            press(cakeViewerDelete, kButtonSound, &GalleryScreen::askToDelete);
        else if (buttonTouched(cakeViewerClose, p))
            press(cakeViewerClose, kButtonSound, &GalleryScreen::closeViewer);
        else if (!buttonTouched(cakeViewerPicture, p))
            closeViewer();  // a tap beside the picture puts it away
        return true;
    }
    // Tested before the grid is armed, so a press on the back button can never also count as a tap
    // on a frame.
    if (buttonTouched(galleryBackButton, convertToNodeSpace(world))) {
        press(galleryBackButton, kButtonSound, &GalleryScreen::leave);
        return true;
    }
    // A frame opens when the finger lifts where it came down: a drag scrolls instead, and a
    // touch that stops a gliding grid only stops it.
    tapping_ = !scrollWasMoving_;
    tapStart_ = world;
    return true;
}

void GalleryScreen::onTouchesEnded(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 world = touch->getLocation();
    // Measures the straight distance between down and up: 12 across and 16 up is exactly 20 and
    // still a tap, while 15 and 15 is about 21.2 and is not.
    const bool tap = tapping_ && std::hypot(world.x - tapStart_.x, world.y - tapStart_.y) <= kTapSlop;
    tapping_ = false;
    // Checked again on lifting, because something may have opened, or a lock begun, since the
    // finger came down.
    if (tap && !locked() && !cakeViewer && !deletePopupLayer && !ParentalGate::isShown()) frameTapped(world);
}

void GalleryScreen::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::Back || ParentalGate::isShown() || locked()) return;
    if (deletePopupLayer) {
        // The key answers no directly, without the button's bounce.
        deleteChosen(kNo);
    } else if (cakeViewer) {
        closeViewer();
    } else {
        // leave() is silent. For the on-screen button the sound comes from press(), so the key has
        // to play it here.
        engine::Audio::instance().playEffect(kButtonSound);
        leave();
    }
}

void GalleryScreen::frameTapped(engine::Vec2 world) {
    const engine::Vec2 inView = galleryScroll->convertToNodeSpace(world);
    const engine::Size view = galleryScroll->getViewSize();
    // Frames scrolled out of sight still have boxes above and below the view. Without this test a
    // tap on the title could open a hidden cake.
    if (!engine::Rect(0, 0, view.width, view.height).containsPoint(inView)) return;
    const engine::Vec2 p = galleryScroll->getContainer()->convertToNodeSpace(world);
    for (std::size_t i = 0; i < galleryFrames.size(); ++i) {
        if (!buttonTouched(galleryFrames[i], p)) continue;
        openViewer(i);
        // Must return after the first hit: openViewer may drop the frame, which changes the list
        // this loop walks.
        return;
    }
}

// The delay does nothing except exist. Locks may overlap, and the screen stays locked until the
// longest one has run out.
void GalleryScreen::lock(float seconds) { galleryBackground->runAction(engine::DelayTime::create(seconds)); }

// Counts any action at all, so an animation added to the background would block input for as long
// as it ran.
bool GalleryScreen::locked() const { return galleryBackground->getNumberOfRunningActions() > 0; }

// The action starts after the 0.2 s bounce and is not checked against locked(), which is still
// true then because of the lock set here.
void GalleryScreen::press(engine::Sprite* button, const char* sound, void (GalleryScreen::*action)()) {
    engine::Audio::instance().playEffect(sound);
    lock(kLockAfterPress);
    const float scale = layoutScale();
    button->runAction(engine::Sequence::create({
        engine::ScaleTo::create(kPressHalfSeconds, kPressedScale * scale),
        engine::ScaleTo::create(kPressHalfSeconds, scale),
        engine::CallFunc::create([this, action] { (this->*action)(); }),
    }));
}

// Back to the home screen as it was left, or a new one when the gallery was opened on its own.
void GalleryScreen::leave() {
    // A count above one means another scene waits below this one, as when the home screen pushed
    // the gallery. If a new home scene cannot be made, the gallery simply stays.
    engine::SceneTree& tree = getSceneTree();
    if (tree.sceneCount() > 1)
        tree.popScene();
    else if (engine::Scene* home = createHomeScene())
        tree.replaceScene(home);
}

// ================================================================== the full-size cake

void GalleryScreen::openViewer(std::size_t index) {
    // A copy, so that the path and name hold whatever happens to cakes_ afterwards.
    const CakeGallery::Cake cake = cakes_[index];
    std::string error;
    engine::Texture2D* picture = engine::loadPngTexture(cake.path, error);
    if (!picture) {
        engine::logWarning("gallery", "skipping " + cake.path + ": " + error);
        engine::Audio::instance().playEffect(kPopupCloseSound);
        // The failed cake leaves the grid and no viewer is opened. Its file stays where it is.
        dropFrame(index);
        return;
    }
    picture->setPath(cake.path);
    viewed_ = cake.name;
    engine::Audio::instance().playEffect(kPopupOpenSound);
    lock(kOpenSeconds);

    cakeViewer = addWindowLayer(this, "cakeViewer", kViewerZ);
    addShade(cakeViewer, "cakeViewerShade");
    engine::Layer* window = addWindowLayer(cakeViewer, "cakeViewerWindow", 0);

    const float scale = layoutScale();
    // Fits the longer side and enlarges small pictures as well: 1024 × 1024 gives min(0.664,
    // 0.801), so 680 × 680, while 340 × 410 is doubled.
    const float fit = std::min(kViewerBox.width / static_cast<float>(picture->getPixelsWide()),
                               kViewerBox.height / static_cast<float>(picture->getPixelsHigh()));
    const engine::Vec2 at = design(kViewerAt);
    const float w = (static_cast<float>(picture->getPixelsWide()) * fit + 2 * kViewerBorder) * scale;
    const float h = (static_cast<float>(picture->getPixelsHigh()) * fit + 2 * kViewerBorder) * scale;
    engine::ColorLayer* border = engine::ColorLayer::create(kPhotoBorder, w, h);
    border->setName("cakeViewerBorder");
    // A colour layer is placed by its lower left corner and the picture by its centre, hence the
    // half sizes.
    border->setPosition(at.x - w / 2, at.y - h / 2);
    // Added before the picture at the same depth, so it is drawn behind and only its 12-unit rim
    // shows.
    window->addChild(border);
    cakeViewerPicture = engine::Sprite::createWithTexture(picture);
    cakeViewerPicture->setName("cakeViewerPicture");
    cakeViewerPicture->setPosition(at);
    cakeViewerPicture->setScale(fit * scale);
    window->addChild(cakeViewerPicture);
    cakeViewerClose = addSprite(window, "gallery_back.png", "cakeViewerClose", design(kViewerCloseAt));
    cakeViewerDelete = addSprite(window, "gallery_delete.png", "cakeViewerDelete", design(kViewerDeleteAt));
    scaleIn(window);
}

void GalleryScreen::closeViewer() {
    // Lets callers close without checking first, and makes a second call harmless.
    if (!cakeViewer) return;
    engine::Audio::instance().playEffect(kPopupCloseSound);
    lock(kCloseSeconds);
    closeAndRemove(cakeViewer, cakeViewer->getChildByName("cakeViewerWindow"));
    // The nodes stay on screen until the shrinking ends, but a null pointer already means closed:
    // touches, the back key and the scroll gate stop counting the viewer at once.
    cakeViewer = nullptr;
    cakeViewerPicture = cakeViewerClose = cakeViewerDelete = nullptr;
    viewed_.clear();
}

// ================================================================== deleting

// Only a grown-up deletes: the parental gate first, then the question.
void GalleryScreen::askToDelete() {
    // The gate answers later, when this screen may be gone, so its callback holds only a weak
    // handle.
    std::weak_ptr<GalleryScreen*> screen = self_;
    ParentalGate::guard(this, [screen] {
        if (std::shared_ptr<GalleryScreen*> alive = screen.lock()) (*alive)->openDeletePopup();
    });
}

void GalleryScreen::openDeletePopup() {
    // The question needs a cake on view, and only one may be open at a time.
    if (!cakeViewer || deletePopupLayer) return;
    engine::Audio::instance().playEffect(kPopupOpenSound);
    lock(kOpenSeconds);
    deletePopupLayer = addWindowLayer(this, "deletePopupLayer", kDeletePopupZ);
    addShade(deletePopupLayer, "deletePopupShade");
    engine::Layer* window = addWindowLayer(deletePopupLayer, "deletePopupWindow", 0);
    deletePopupPanel = addSprite(window, "DeletePopup.png", "deletePopupPanel", design(kDeletePanelAt));
    for (int n = 1; n <= 2; ++n)
        deleteButtons[n - 1] = addSprite(window, "QuitPopupBtn_" + std::to_string(n) + ".png",
                                         numbered("deleteButtons", static_cast<std::size_t>(n - 1)),
                                         design(kDeleteButtonsAt[n - 1]));
    scaleIn(window);
}

// Plays no sound and sets no lock. deleteChosen does the first for a no, and closeViewer does both
// for a yes.
void GalleryScreen::closeDeletePopup() {
    if (!deletePopupLayer) return;
    closeAndRemove(deletePopupLayer, deletePopupLayer->getChildByName("deletePopupWindow"));
    deletePopupLayer = nullptr;
    deletePopupPanel = nullptr;
    deleteButtons = {};
}

void GalleryScreen::deleteChosen(int button) {
    // An answer that arrives after the popup has closed is ignored, so one question cannot delete
    // twice.
    if (!deletePopupLayer) return;
    closeDeletePopup();
    if (button != kYes) {
        engine::Audio::instance().playEffect(kPopupCloseSound);
        return;
    }
    // The frame goes once the files have: a cake that cannot be removed stays in the grid.
    const int index = indexOf(viewed_);
    if (index >= 0) {
        std::weak_ptr<GalleryScreen*> screen = self_;
        // The name is copied now because closeViewer below clears viewed_, and the index is looked
        // up afresh when the answer comes.
        CakeGallery::deleteCake(cakes_[static_cast<std::size_t>(index)], [screen, name = viewed_](bool deleted) {
            std::shared_ptr<GalleryScreen*> alive = screen.lock();
            if (!alive || !deleted) return;
            const int at = (*alive)->indexOf(name);
            if (at >= 0) (*alive)->dropFrame(static_cast<std::size_t>(at));
        });
    }
    // Does not wait for the deletion. The frame stays in the grid until the callback reports
    // success.
    closeViewer();
}
