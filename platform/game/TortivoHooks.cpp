/*
 * Connects the game to the platform layer by filling one GameHooks table with functions and
 * lambdas. The lambdas capture nothing: they read or write the game's globals at the moment they
 * are called, so an answer follows the game as it runs. The state snapshot and the screen
 * description both take the stage from the cake, and the registration hook gathers the autoplay
 * moves of the home screen and the kitchen stages.
 */
#include "platform/game/TortivoHooks.hpp"

#include <utility>

#include "app/GameState.hpp"
#include "app/HostActivity.hpp"
#include "app/Language.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "kitchen/Tortivo.hpp"
#include "launch/GameApp.hpp"
#include "launch/HostNatives.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/HomeMoves.hpp"
#include "platform/game/StageMoves.hpp"

namespace platform {

namespace {

// Searches only the direct children of the running scene, so a kitchen nested deeper is not found.
// Null means that no scene is running or that it holds no kitchen, and callers must check for it.
Tortivo* runningKitchen() {
    engine::Scene* s = engine::Director::getInstance()->getRunningScene();
    if (!s) return nullptr;
    for (engine::Node* child : s->getChildren())
        if (auto* k = dynamic_cast<Tortivo*>(child)) return k;
    return nullptr;
}

// The cake's keys differ from its field names: a cake with stage 3 and fruit 5 gives View_InSeq 3
// and WhichFruit 5.
JsonValue gameState() {
    JsonValue s;
    const Cake& cake = theCake();
    s.set("View_InSeq", cake.stage);
    s.set("WhichFruit", cake.fruit);
    s.set("WhichShapeSelect", cake.shape);
    s.set("which_table", cake.table);
    s.set("which_candle", cake.candle);
    s.set("isBG_Sound", isBG_Sound);
    s.set("Win_SizeX", Win_SizeX);
    s.set("Win_SizeY", Win_SizeY);
    s.set("CurscreenSize", JsonObject{{"width", CurscreenSize.width}, {"height", CurscreenSize.height}});
    s.set("isIphone5", isIphone5);
    s.set("I5_Height", I5_Height);
    s.set("IsHomeScreen", IsHomeScreen);
    s.set("isLoading", isLoading);
    s.set("isPlayAreaPopupOpen", isPlayAreaPopupOpen);
    s.set("isVideoPopup", isVideoPopup);
    s.set("IsLastViewOpn", IsLastViewOpn);
    s.set("isFirstTime", isFirstTime);
    s.set("AdDisplayTime", AdDisplayTime);
    s.set("AdCounter", AdCounter);
    s.set("SECOND_AFTER_AD", SECOND_AFTER_AD);
    s.set("CountAdd", CountAdd);
    s.set("RDCount", RDCount);
    s.set("Reward_Success", Reward_Success);
    s.set("LevelRateCount", LevelRateCount);
    // The key toolStep is present only while a kitchen is running; on other screens it is left
    // out, not set to zero.
    if (Tortivo* k = runningKitchen()) s.set("toolStep", k->toolStep());
    return s;
}

// What each screen's autoplay screenshot shows, by screen; a stage keeps its row.
constexpr std::pair<const char*, const char*> kScreenshotNames[] = {
    {"MainScreen", "home"},       {"Tortivo/0", "mill"},  {"Tortivo/1", "fruit-cut"},
    {"Tortivo/2", "batter"},      {"Tortivo/3", "mould"}, {"Tortivo/4", "oven"},
    {"Tortivo/5", "cream"},       {"Tortivo/6", "decoration"}, {"Tortivo/7", "tasting"},
};

}  // namespace

GameHooks tortivoHooks() {
    GameHooks h;
    h.makeApplication = [] { return std::make_unique<GameApp>(); };
    h.hostClassPath = hostActivityClassPath;
    h.natives.soundOn = HostNative::soundOn;
    h.natives.soundOff = HostNative::soundOff;
    h.natives.bannerAdScaleGet = HostNative::bannerAdScaleGet;
    h.natives.bannerAdScaleFaild = HostNative::bannerAdScaleFaild;
    h.natives.bannerAdNotShow = HostNative::bannerAdNotShow;
    h.natives.applovinIdSet = HostNative::applovinIdSet;
    h.natives.rewardAdShowDone = HostNative::rewardAdShowDone;
    h.natives.rewardAdShowFailed = HostNative::rewardAdShowFailed;
    h.natives.fulladCloseAnroid = HostNative::fulladCloseAnroid;
    h.state = gameState;
    // The name Tortivo is shared by the kitchen stages, so the number comes from the cake. It is
    // read at the call: asking after the cake's stage has changed gives the new one.
    h.describeScreen = [](engine::Scene* scene) {
        ScreenInfo info = describeScreenByType(scene);
        // Read as the kitchen arrives: the stage index it was built for.
        if (info.name == "Tortivo") info.stage = theCake().stage;
        return info;
    };
    // Each screen's owner adds its autoplay moves here as they land (home, then each stage).
    h.registerAutoplay = [](AutoplayRegistry& moves) {
        moves.requireMoves("Tortivo");  // every kitchen stage is played, never waited out
        addHomeScreenMoves(moves);
        addMillStageMoves(moves);
        addFruitStageMoves(moves);
        addBatterStageMoves(moves);
        addMouldStageMoves(moves);
        addOvenStageMoves(moves);
        addCreamStageMoves(moves);
        addDecorationStageMoves(moves);
        addTastingStageMoves(moves);
        // The rows use the screen names that the moves register under, such as Tortivo/3 for the
        // mould, so a renamed screen must change in both places.
        for (const auto& [screen, shows] : kScreenshotNames) moves.nameShot(screen, shows);
        // Loading and ad have no row in the table; a condition tells when they are showing.
        moves.shootWhen("loading", [](GameHands& g) { return g.find("loadingAnimation") != nullptr; });
        moves.shootWhen("ad", [](GameHands& g) { return g.adShowing(); });
    };
    h.startAtStage = [](int stage, const AutoplayChoices& c) {
        requestCakeStart({.stage = stage, .fruit = c.fruit, .shape = c.shape, .table = c.table, .candle = c.candle});
    };
    h.turnParentalGateOff = [] { parentalGateOff = true; };
    h.chooseLanguage = [](const std::string& asked, const std::string& system) {
        languageAsked = asked;
        systemLanguage = system;
    };
    h.words = [](const std::string& key) { return gameText(key); };
    return h;
}

}  // namespace platform
