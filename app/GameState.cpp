/*
 * Defines the variables the screens share and decides when a full-screen ad is due. The spacing
 * test reads only the shared clocks, so its answer is as old as their last sampling. The reset
 * repeats the initial values given here, so a changed initialiser or a new variable must be
 * carried over to it.
 */
#include "app/GameState.hpp"

#include <algorithm>
#include <string>

#include "engine/render/Texture2D.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"

#include "app/EpochClock.hpp"
#include "app/HostActivity.hpp"
#include "app/Language.hpp"


bool isBG_Sound = true;

float Win_SizeX = 0.0f;
float Win_SizeY = 0.0f;
engine::Size CurscreenSize;
bool isIphone5 = false;
int I5_Height = 0;

bool IsHomeScreen = false;
bool isLoading = false;
bool isPlayAreaPopupOpen = false;
bool isVideoPopup = false;
bool IsLastViewOpn = false;
bool isFirstTime = false;

std::int64_t AdDisplayTime = 0;
std::int64_t AdCounter = 0;
int SECOND_AFTER_AD = 0;
int CountAdd = 0;
int RDCount = 0;
bool Reward_Success = false;

int LevelRateCount = 0;

bool parentalGateOff = false;

engine::Ptr<engine::Texture2D> lastCakeSnapshot;
engine::Ptr<engine::Texture2D> lastFinalSnapshot;
bool lastCakeSnapshotUnwritten = false;
bool lastFinalSnapshotUnwritten = false;


// For example, 2147483647 is kept as it is, while 2147483648 comes out as -2147483648.
std::int32_t storedAdClock(std::int64_t epochSeconds) {
    // Keep the low 32 bits (C++20 defines the conversion as modular); see the 2038 note in
    // the header.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(epochSeconds));
}

bool adSpacingElapsed() {
    // Strictly greater: with a spacing of 60, a difference of 60 is still too soon and 61 passes.
    return AdDisplayTime - AdCounter > static_cast<std::int64_t>(SECOND_AFTER_AD);
}

bool isFullScreenAdDue() {
    // Both clocks are sampled ahead of the early returns, so they are refreshed even when the
    // answer is no.
    AdDisplayTime = epochSecondsNow();
    AdCounter = static_cast<std::int64_t>(engine::UserDefault::instance().getInt(StoredKey::AdCounter));
    if (IsHomeScreen) return false;
    if (!HostActivity::isNetworkConnected()) return false;
    return adSpacingElapsed();
}

void resetGameState() {
    // Overwrites the cake in place, so references to it stay valid; its choices go back to 1 as
    // well.
    theCake() = Cake{};
    isBG_Sound = true;
    Win_SizeX = 0.0f;
    Win_SizeY = 0.0f;
    CurscreenSize = engine::Size();
    isIphone5 = false;
    I5_Height = 0;
    IsHomeScreen = false;
    isLoading = false;
    isPlayAreaPopupOpen = false;
    isVideoPopup = false;
    IsLastViewOpn = false;
    isFirstTime = false;
    AdDisplayTime = 0;
    AdCounter = 0;
    SECOND_AFTER_AD = 0;
    CountAdd = 0;
    RDCount = 0;
    Reward_Success = false;
    LevelRateCount = 0;
    parentalGateOff = false;
    resetLanguage();
    lastCakeSnapshot = nullptr;
    lastFinalSnapshot = nullptr;
    lastCakeSnapshotUnwritten = false;
    lastFinalSnapshotUnwritten = false;
}
