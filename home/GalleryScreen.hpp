#pragma once
// "My cakes": every cake the child has made (app/CakeGallery.hpp), opened over the home screen
// by its gallery button. A scrolling grid of the cakes' thumbnails in frames, three a row, the
// newest first; a tap opens a cake full size over a dark shade, with a back and a delete
// button. Deleting asks the parental gate, then a confirmation. Back (the button or the back
// key) closes what is open — the confirmation, the full-size cake, then the gallery itself,
// which returns to the home screen as it was left. With no cake kept, an empty table waits.
//
// Only the thumbnails in view, and a row either side, are decoded, as the grid scrolls; those
// far out of view are let go again, so a gallery of 200 cakes opens as fast as one screenful.
// A thumbnail that is missing or older than its cake is made again on the worker thread; a cake
// that turns out unreadable leaves the grid, with one line naming it.
//
// Touch locks are state, as on the home screen: while galleryBackground runs an action (just
// after opening, and after every press) touches and the back key are ignored; while the
// full-size cake or the confirmation is shown only their buttons answer.
//
// Nodes carry names a touch script can use: galleryBackground, galleryTitle,
// galleryBackButton, galleryScroll, galleryFrames[n] (n = 1 for the newest cake),
// galleryThumbs[n] (while decoded), galleryEmpty, cakeViewer, cakeViewerShade,
// cakeViewerPicture, cakeViewerClose, cakeViewerDelete, deletePopupLayer, deletePopupShade,
// deletePopupPanel and deleteButtons[1] (yes) and deleteButtons[2] (no).
//
// One instance per visit; main thread only, like every screen.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/CakeGallery.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

namespace engine {
class Event;
class ScrollView;
class Scene;
class Touch;
enum class KeyCode;
}  // namespace engine

class GalleryScreen : public engine::Layer {
public:
    // ============================================================== creation
    // A scene holding one new gallery, read from the folder now. The home screen pushes it.
    static engine::Scene* createScene();
    // Allocates without throwing and runs init; null (and nothing left over) on failure.
    static GalleryScreen* create();
    ~GalleryScreen() override;
    // Lists the kept cakes (a file that is not one is left out with a line naming it), lays
    // out their frames and starts listening. False only when the base layer fails.
    bool init() override;
    const char* typeName() const override { return "GalleryScreen"; }

    // ============================================================== input
    // The open confirmation's buttons, else the full-size cake's, else back; a tap on a frame
    // opens its cake when the finger lifts without having scrolled. True on every path.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);
    // The back key closes the confirmation, else the full-size cake, else the gallery (not
    // while the parental gate is shown: the key closes the gate).
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // ============================================================== what it shows
    // The cakes as listed, newest first (one frame each, in the same order).
    const std::vector<CakeGallery::Cake>& cakes() const { return cakes_; }
    // Thumbnails decoded since the screen was made.
    int thumbnailsDecoded() const { return thumbnailsDecoded_; }

    engine::Sprite* galleryBackground = nullptr;  // "gallery_bg.png"; a running action is the lock
    engine::Sprite* galleryTitle = nullptr;       // "gallery_title.png"
    engine::Sprite* galleryBackButton = nullptr;  // "gallery_back.png"
    engine::ScrollView* galleryScroll = nullptr;  // the grid, scrolling up and down
    std::vector<engine::Sprite*> galleryFrames;   // "gallery_frame.png", one per cake
    engine::Sprite* galleryEmpty = nullptr;       // "gallery_empty.png", shown while there is no cake

    engine::Layer* cakeViewer = nullptr;          // the full-size cake; null while closed
    engine::Sprite* cakeViewerPicture = nullptr;
    engine::Sprite* cakeViewerClose = nullptr;    // "gallery_back.png"
    engine::Sprite* cakeViewerDelete = nullptr;   // "gallery_delete.png"

    engine::Layer* deletePopupLayer = nullptr;    // the confirmation; null while closed
    engine::Sprite* deletePopupPanel = nullptr;   // "DeletePopup.png"
    // Yes and no in slots 0 and 1: "QuitPopupBtn_1.png", "QuitPopupBtn_2.png".
    std::array<engine::Sprite*, 2> deleteButtons{};

protected:
    GalleryScreen() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    struct Frame;

    void addBackground();
    void addTitle();
    void addBackButton();
    void addGrid();
    void addEmptyTable();
    void listenToInput();
    // Places every frame after the cakes changed (names renumbered, the grid's height kept to
    // its content, the scroll offset kept where it can be).
    void layOutFrames();

    // Every frame: decodes the thumbnails of the rows in view, lets go of those far out of it.
    void updateThumbnails();
    // Decodes the frame's thumbnail, or has it made again when it is missing or stale.
    void showThumbnail(std::size_t index);
    void thumbnailRebuilt(const std::string& name, CakeGallery::Rebuilt outcome);
    void dropFrame(std::size_t index);
    int indexOf(const std::string& name) const;

    void lock(float seconds);
    bool locked() const;
    // A press bounce on the button, then the action.
    void press(engine::Sprite* button, const char* sound, void (GalleryScreen::*action)());
    void leave();
    void frameTapped(engine::Vec2 world);
    void openViewer(std::size_t index);
    void closeViewer();
    void askToDelete();
    void openDeletePopup();
    void closeDeletePopup();
    void deleteChosen(int button);

    std::vector<CakeGallery::Cake> cakes_;
    std::vector<std::unique_ptr<Frame>> frames_;  // beside galleryFrames, per cake
    int thumbnailsDecoded_ = 0;
    // The cake shown full size (its name: the grid may change under it meanwhile).
    std::string viewed_;
    // A touch that began on the grid while it stood still, until it lifts.
    bool tapping_ = false;
    engine::Vec2 tapStart_;
    bool scrollWasMoving_ = false;  // the grid's state at the end of the last frame
    // Outlives the screen, so that a worker result arriving after it has gone does nothing.
    std::shared_ptr<GalleryScreen*> self_;
};
