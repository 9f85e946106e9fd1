#pragma once
// The kitchen frame: one instance per stage visit, made for a cake (app/Cake.hpp). Each instance
// owns the stage its cake has reached (0 milling … 7 tasting), put in by kitchen/KitchenScene.cpp;
// Next asks the stage flow (kitchen/StageFlow.hpp) for a fresh kitchen at the following stage.
//
// The frame here is what every stage shares: the loading overlay (stages 0, 1, 3, 7), the step
// panel, the background, the hand hint, the hit probe, the completion burst, the touch gates
// and the coordinate conversions. Each stage is a class of its own (kitchen/<Name>Stage.hpp)
// whose file reads top to bottom as that stage; the frame hands it each touch as a StageTouch,
// and itself as the stage's StageServices (kitchen/StageServices.hpp), the only face of the
// frame a stage sees.
//
// Touch locks are state, not swallowed touches: any action running on backgroundSprite, the
// popup and loading flags, and the stage's own lock (began only; see StepGate) keep the stages'
// touch steps away; so
// does a cake that has moved on to the next stage while this kitchen still runs.
//
// Main thread only, like every screen.

#include <memory>
#include <string>
#include <vector>

#include "app/Cake.hpp"
#include "app/GameState.hpp"
#include "app/PraiseVoice.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "kitchen/KitchenStage.hpp"
#include "kitchen/StageServices.hpp"
#include "panel/PanelKitchen.hpp"

namespace engine {
class Event;
class Texture2D;
class ParticleSystem;
class RenderTexture;
class Scene;
class Touch;
}  // namespace engine

class SettingPanel;

class Tortivo : public engine::Layer, public PanelKitchen, public StageServices {
public:
    // ============================================================== creation
    // An empty scene holding one new kitchen for `cake` (left out when it cannot be built).
    static engine::Scene* createScene(Cake& cake);
    // Allocates without throwing and runs init; null (and nothing left over) on failure.
    static Tortivo* create(Cake& cake);
    ~Tortivo() override;
    // Builds the frame and `stage`, the one `cake` has reached, taking it over; false only when
    // the base layer fails. The kitchen works on the cake it is given, which outlives it.
    bool init(Cake& cake, std::unique_ptr<KitchenStage>& stage);
    Cake& cake() const override { return *cake_; }
    const char* typeName() const override { return "Tortivo"; }

    // ============================================================== touches
    // Each runs its gates, converts the touch and hands it to the stage. Began claims
    // every touch it is offered (true on every path), so moved and ended always follow.
    virtual bool onTouchesBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchesEnded(engine::Touch* touch, engine::Event* event);

    // Host "NetworkisConnected": true only when the method is found and answers true.
    bool isInternetConnected();
    // The step panel's rewarded-unlock popup unlocks these (see PanelKitchen).
    std::vector<engine::Sprite*> videoLockBadges() override;
    // The hand hint (see PanelKitchen).
    std::vector<engine::Node*> photoGuides() override;
    // Next was pressed on the step panel: the stage flow moves the cake on (kitchen/StageFlow.hpp).
    void nextPressed() override;

    // ============================================================== routines the stages share
    // Runs on handHint: wait `delay`, jump to `from`, then forever (2.6 s a cycle) fade in over
    // 0.5 s, move to `to` over 0.7 s, fade out over 0.5 s, move back over 0.7 s, wait 0.2 s.
    // `from` equal to `to` blinks in place (a tap hint). Does not stop a hint already running:
    // stop it first (HandIndication_StopAction) to replace it.
    // The kitchen remembers the last hint for the step the stage then waits in, and shows it
    // again while the stage still waits there with the hand gone and nothing touched for
    // kHintAgainSeconds (see watchForAnIdleChild).
    void HandIndication_Action(float delay, engine::Vec2 from, engine::Vec2 to) override;
    // Stops the hand's actions, makes it transparent and parks it. The stage puts the hand away
    // for good: the remembered hint is forgotten.
    void HandIndication_StopAction() override;
    // A tap accepted, in the step it leaves (the stage then moves on itself): "Tap Button.mp3",
    // hand stopped (the hint stays remembered for that step, should the stage come back to it).
    void Common_Method() override;
    // A drag ended on its target: the stage locked (until it moves to a step), hand
    // stopped, hitProbe parked.
    void IntersectCommon_Method() override;
    // A tool finished: a praise voice, the completion burst restarted at `point` (kitchen
    // space), "PARTICLE1.mp3".
    void ToolComplete_Par(engine::Vec2 point) override;
    // The kitchen's praise voices (the finished tools', and the decoration's now and then).
    PraiseVoice praise;
    // A tool of the stage is finished: the stage's completion test (the batter's: once all its
    // tools are poured, the blender comes; the decoration's, every second: once every category
    // has been used, the celebration and Next).
    void CheckToolDone() override;

    // ============================================================== the rest of the stage services
    // (see kitchen/StageServices.hpp; the hand, the probe, the lock and the panel are the members below)
    engine::Node& node() override { return *this; }
    float stageDelay() const override { return baseDelay; }
    engine::Sprite& hand() override { return *handHint; }
    void placeProbe(engine::Vec2 at) override;
    engine::Vec2 probePosition() const override;
    engine::Rect probeBox() const override;
    void lockWhile(engine::FiniteTimeAction* action) override;
    void sayPraise() override { praise.play(); }
    void scheduleEvery(const std::string& key, float seconds, Callback fn) override;
    void scheduleAfter(float seconds, const std::string& key, Callback fn) override;
    void unscheduleKey(const std::string& key) override;
    void enableNext() override;
    void viewComplete() override;
    void openVideoPopup() override;
    void keepCake() override;
    void showCameraButton() override;
    void scaleRateButton(float scale) override;
    void drawOnCover(engine::Node* node) override;
    void clearCover() override;

    // ============================================================== the oven's bake (kitchen/OvenStage.cpp)
    // Starts the bake: touches swallowed (isPlayAreaPopupOpen), the light blinking, the clock
    // down with its ticking, then UpdateClockTime every 0.02 s.
    void TimerActionStart();
    // One tick: the minute hand one degree on; once it has reached 360, the end of the bake
    // (clock and light off, touches back, the switch to turn off).
    void UpdateClockTime();

    // ============================================================== paint and snapshot textures
    // (kitchen/PaintTextures.cpp) The cover of stages 5 to 7 is a picture of the cake lying
    // exactly over the cake objects; rubbing cuts holes in it. Its pixels are the kitchen's
    // space: kitchen point (x, y) is pixel (x, y).

    // Creates paintTexture (transparent, the size of the design) centred on the kitchen at z 2.
    void addPaintTexture() override;
    // A rub stroke between two kitchen points (a moved touch's movedTo and movedFrom):
    // an eraser dot every unit from `start` (the touch now) towards `end` (where it was), the
    // end itself left out, every dot shifted down-left by the offset in design units. A move of
    // one unit or less draws nothing. Starts "cream rub.mp3" unless the stage's rub-sound timer
    // (its stand) still runs from a stroke of the last 3.96 s. The holes are in the pixels when
    // it returns.
    void draw_color_RT(engine::Vec2 start, engine::Vec2 end, int offsetX, int offsetY) override;
    // One eraser dot of `scale` centred on a kitchen point: a bite.
    void eraseAt(engine::Vec2 point, float scale) override;
    // Fills paintTexture with the stage's cake picture (scheduled; dt is ignored): stage 5 the
    // bare table cake (then shows its cream coat), stage 6 the cake snapshot (then shows the new
    // colour cake), stage 7 the final cake (then hides it).
    void updateRT(float dt) override;
    // Saves the cake surface (what HideSSItem leaves) as "cakemaitain.png" and keeps it in
    // memory; returns the file's full path. No snapshot holds the hand hint, the completion
    // burst or the step panel. A file that cannot be written is one error line, is removed
    // where it can be, and is never read back in this game, so that no older cake stands in for
    // this one.
    std::string Maintaincake() override;
    // Shows or hides what a cake snapshot leaves out (panels, table, background, topping,
    // candle and pieces, each only where the stage has it).
    void HideSSItem(bool show);
    // Saves the decorated cake without the candle as "cakemaitain_final.png" for the tasting
    // stage and keeps it in memory; returns the file's full path. The stage flow calls it when
    // Next leaves the decoration stage. A failed write is handled as for Maintaincake.
    std::string TakeScreenShot();
    // The pictures the next stages show, never failing: the file as written (the copy, unread,
    // when this game could not write it), else the copy kept in memory by this game, else the creamed table cake of the chosen fruit and shape
    // laid out as such a snapshot would hold it (one warning line names the file that could
    // not be read). Valid for this frame unless given to a sprite.
    engine::Texture2D* cakeSnapshotPicture() override;   // "cakemaitain.png", for the colour cover
    engine::Texture2D* finalSnapshotPicture() override;  // "cakemaitain_final.png", the tasting cake

    // ============================================================== the stage
    // The stage this kitchen was built for (one with nothing to build when the number is none;
    // the frame runs alone then). stageAs is null unless the stage is an S.
    KitchenStage* stage() const { return stage_.get(); }
    template <class S>
    S* stageAs() const {
        return dynamic_cast<S*>(stage_.get());
    }

    // ============================================================== common members
    // The touch as the frame last handed it to the stage, each field rewritten by the handlers
    // that fill it (see StageTouch). The stage gets it as an argument; it stays here for probes.
    StageTouch handedTouch;

    // The panel and the background are built before the stage; the hand, the probe and the
    // burst after it, so a stage's build reaches those three only from its actions and
    // call-backs (which run once the kitchen does).
    SettingPanel* stepPanel = nullptr;                        // child, z 50
    engine::Sprite* backgroundSprite = nullptr;               // "cake_view_bg.png"; carries touch locks
    engine::Sprite* handHint = nullptr;                       // "Common_hand.png"
    engine::Sprite* hitProbe = nullptr;                       // "SettingItem4.png", behind the background
    engine::ParticleSystem* completionParticles = nullptr;    // "Activity_comp_part.plist"
    float baseDelay = 0.0f;                                   // 0.7 s, the base of stage timings
    // The stage's step as the dumps show it: its number, 200 while the stage is locked (then
    // began touches are ignored). setToolStep is for probes: 200 locks, any other number puts
    // the stage in that step.
    [[nodiscard]] int toolStep() const { return stage_->gate().number(); }
    void setToolStep(int number) { stage_->gate().setNumber(number); }

    // After this long without a touch, a stage still waiting in the step of its last hint shows
    // that hint again.
    static constexpr float kHintAgainSeconds = 4.0f;

    // The cover texture of stages 5 to 7 (child, z 2), and the eraser dot that every stroke
    // and bite stamps into it (made on first use, held here, never shown).
    engine::RenderTexture* paintTexture = nullptr;
    engine::Ptr<engine::Sprite> eraserDot;

protected:
    Tortivo() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    // The last hint a stage gave. It belongs to the first step the stage waits in after giving
    // it (`step`, once `bound`): a child who leaves that step and comes back to it without
    // having got anywhere (a tool let go off its target goes home) is shown it again.
    struct RememberedHint {
        engine::Vec2 from, to;
        bool given = false;
        bool bound = false;
        int step = 0;
    };
    RememberedHint rememberedHint;
    Cake* cake_ = nullptr;
    std::unique_ptr<KitchenStage> stage_;
    int builtFor_ = -1;  // the cake's stage the stage was made for

    bool init() override;
    bool fingerDown = false;
    float secondsUntouched = 0.0f;
    // Runs every frame: ties the hint to its step, forgets it once the stage waits in another,
    // and replays it when the child has been idle long enough.
    void watchForAnIdleChild(float dt);
    // The stage takes touches in its current step: no lock, no popup, no loading.
    bool stageWaits() const;
    // The cake is still at this kitchen's stage (Next has not moved it on).
    bool cakeStillHere() const;
    void runHint(engine::Vec2 from, engine::Vec2 to, float delay);
    void hideHand();

    void addLoadingOverlay();
    void addStepPanel();
    void listenToTouches();
    // Fills handedTouch's inWork and inWork2 for the stages that read began touches in a work
    // node of their own.
    void convertToStageSpace(engine::Vec2 glPoint);
    // The touch gates of the moved and ended handlers.
    bool movedOrEndedGated() const;
    // Paint and snapshot helpers (kitchen/PaintTextures.cpp).
    engine::Node* standSlot() const;
    engine::Sprite* ensureEraserDot();
    void drawKitchenFrom(engine::RenderTexture* shot, engine::Vec2 origin);
};
