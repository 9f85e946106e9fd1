#pragma once
// What the kitchen frame offers the stage it holds: everything a stage reaches outside its own
// objects goes through here, so a stage knows nothing of the frame's class (kitchen/Tortivo.hpp
// implements it and hands itself to each call of KitchenStage). The hand, the probe and the
// burst exist only once the stage's build has returned (see KitchenStage::build): reach them
// from actions and call-backs, never from build itself.
//
// Points are in the kitchen's space (the space of node() and of StageTouch) unless said
// otherwise. Main thread only, like every screen.

#include <functional>
#include <string>

#include "app/Cake.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {
class FiniteTimeAction;
class Node;
class Sprite;
class Texture2D;
}  // namespace engine

class StageServices {
public:
    using Callback = std::function<void(float dt)>;

    // ============================================================== the cake and the kitchen
    virtual Cake& cake() const = 0;                       // the cake being made; outlives the kitchen
    virtual engine::Node& node() = 0;                     // parent of the stage's objects; its space is the kitchen's
    const engine::Node& node() const { return const_cast<StageServices*>(this)->node(); }
    virtual float stageDelay() const = 0;                 // the base of stage timings (0.7 s)

    // ============================================================== the hand hint
    // Wait `delay`, then point from `from` to `to` over and over (equal points blink in place);
    // a hint already running is not stopped. The frame replays the last one on an idle child.
    virtual void HandIndication_Action(float delay, engine::Vec2 from, engine::Vec2 to) = 0;
    virtual void HandIndication_StopAction() = 0;         // hand hidden and parked; the last hint forgotten
    virtual engine::Sprite& hand() = 0;                   // to turn it and measure it; move it only by hints
    const engine::Sprite& hand() const { return const_cast<StageServices*>(this)->hand(); }

    // ============================================================== the probe
    // The small square a stage puts where its tool acts and tests against its targets.
    virtual void placeProbe(engine::Vec2 at) = 0;         // the probe's centre to `at`
    virtual engine::Vec2 probePosition() const = 0;       // where it stands now (parked when unused)
    virtual engine::Rect probeBox() const = 0;            // its bounding box, for hit tests

    // ============================================================== the lock and the moments
    virtual void lockWhile(engine::FiniteTimeAction* action) = 0;  // runs it; no touch reaches the stage meanwhile
    virtual void Common_Method() = 0;                     // a tap accepted: tap sound, hand stopped
    virtual void IntersectCommon_Method() = 0;            // a drag on target: stage locked, hand stopped, probe parked
    virtual void ToolComplete_Par(engine::Vec2 point) = 0;  // a tool finished: praise, burst at `point`, its sound
    virtual void sayPraise() = 0;                         // one of the praise voices, alone
    virtual void CheckToolDone() = 0;                     // the stage's completion test, while the cake is here

    // ============================================================== scheduling (on the kitchen node)
    virtual void scheduleEvery(const std::string& key, float seconds, Callback fn) = 0;  // until unscheduled
    virtual void scheduleAfter(float seconds, const std::string& key, Callback fn) = 0;  // once
    virtual void unscheduleKey(const std::string& key) = 0;

    // ============================================================== the step panel (no-ops without one)
    virtual void enableNext() = 0;                        // Next shown, pulsing: the stage is done
    virtual void viewComplete() = 0;                      // the panel's celebration of a finished stage
    virtual void openVideoPopup() = 0;                    // a locked item touched: the rewarded-unlock popup
    virtual void keepCake() = 0;                          // the kitchen as it looks now kept in the gallery
    virtual void showCameraButton() = 0;                  // photos can be taken from now on
    virtual void scaleRateButton(float scale) = 0;        // the rate button shown at `scale`

    // ============================================================== the cover (stages 5 to 7; see Tortivo.hpp)
    virtual void addPaintTexture() = 0;                   // the cover, transparent, over the kitchen
    virtual void drawOnCover(engine::Node* node) = 0;     // `node` drawn into the open cover (inside paintCover)
    virtual void clearCover() = 0;                        // every pixel of the cover transparent
    virtual void updateRT(float dt) = 0;                  // the cover filled with the stage's cake picture
    virtual void draw_color_RT(engine::Vec2 start, engine::Vec2 end, int offsetX, int offsetY) = 0;  // a rub stroke
    virtual void eraseAt(engine::Vec2 point, float scale) = 0;  // one bite out of the cover
    virtual std::string Maintaincake() = 0;               // the cake surface saved; its full path
    virtual engine::Texture2D* cakeSnapshotPicture() = 0;   // the saved cake surface, never null
    virtual engine::Texture2D* finalSnapshotPicture() = 0;  // the decorated cake for tasting, never null

protected:
    StageServices() = default;
    ~StageServices() = default;
};
