/*
 * Keeps the pointer to the installed ad kit and supplies a do-nothing kit when there is none, so
 * callers of adKit need no null check. The choice is made anew on each call, so installing or
 * removing a kit affects later calls, not references already obtained. Separately, three constant
 * tables pair the Unity Ads enum values with their names, and two small templates search them in
 * either direction for the public conversion functions.
 */
#include "engine/platform/AdKit.hpp"

#include <array>
#include <utility>

namespace engine {

namespace {

// What a build without any ad network sees: nothing loads, nothing shows, nothing is raised.
class EmptyAdMob final : public AdMob {
public:
    void init() override {}
    // The listener is dropped, not remembered, so one set before a kit is installed does not carry
    // over to that kit.
    void setListener(AdMobListener*) override {}
    void cache(const std::string&) override {}
    bool isAvailable(const std::string&) override { return false; }
    void show(const std::string&) override {}
    void hide(const std::string&) override {}
    int getCurrentHeight(const std::string&) override { return 0; }
};

class EmptyUnityAds final : public UnityAds {
public:
    void init() override {}
    void setListener(UnityAdsListener*) override {}
    bool isReady(const std::string&) override { return false; }
    void show(const std::string&) override {}
};

class EmptyAdKit final : public AdKit {
public:
    void init() override {}
    AdMob& admob() override { return admob_; }
    UnityAds& unityAds() override { return unity_; }

private:
    EmptyAdMob admob_;
    EmptyUnityAds unity_;
};

// A function-local static is built on the first call, so this works even when called during the
// start-up of other globals. The modules it hands out are its own members and live as long as it
// does.
EmptyAdKit& emptyKit() {
    static EmptyAdKit kit;
    return kit;
}

AdKit* gInstalled = nullptr;

// The array size has to match the number of rows. A spare slot would hold a null name, which
// fromName would then compare with its input.
constexpr std::array<std::pair<UnityAdsPlacementState, const char*>, 5> kStates{{
    {UnityAdsPlacementState::Ready, "READY"},
    {UnityAdsPlacementState::NotAvailable, "NOT_AVAILABLE"},
    {UnityAdsPlacementState::Disabled, "DISABLED"},
    {UnityAdsPlacementState::Waiting, "WAITING"},
    {UnityAdsPlacementState::NoFill, "NO_FILL"},
}};
constexpr std::array<std::pair<UnityAdsFinishState, const char*>, 3> kFinish{{
    {UnityAdsFinishState::Error, "ERROR"},
    {UnityAdsFinishState::Skipped, "SKIPPED"},
    {UnityAdsFinishState::Completed, "COMPLETED"},
}};
constexpr std::array<std::pair<UnityAdsError, const char*>, 10> kErrors{{
    {UnityAdsError::NotInitialized, "NOT_INITIALIZED"},
    {UnityAdsError::InitializeFailed, "INITIALIZE_FAILED"},
    {UnityAdsError::InvalidArgument, "INVALID_ARGUMENT"},
    {UnityAdsError::VideoPlayerError, "VIDEO_PLAYER_ERROR"},
    {UnityAdsError::InitSanityCheckFail, "INIT_SANITY_CHECK_FAIL"},
    {UnityAdsError::AdBlockerDetected, "AD_BLOCKER_DETECTED"},
    {UnityAdsError::FileIoError, "FILE_IO_ERROR"},
    {UnityAdsError::DeviceIdError, "DEVICE_ID_ERROR"},
    {UnityAdsError::ShowError, "SHOW_ERROR"},
    {UnityAdsError::InternalError, "INTERNAL_ERROR"},
}};

template <class Table, class E>
const char* nameOf(const Table& t, E v) {
    for (const auto& [e, n] : t)
        if (e == v) return n;
    // Reached for a value without a row, such as an enumerator added without extending its table.
    // The text is not itself a table entry, so fromName does not turn it back into a value.
    return "UNKNOWN";
}

// E comes first because it cannot be deduced from the arguments: callers name it and the table
// type is deduced. The whole text must match, including case, so "NO_FILL" is found while
// "no_fill" and an empty name give nullopt.
template <class E, class Table>
std::optional<E> fromName(const Table& t, std::string_view name) {
    for (const auto& [e, n] : t)
        if (name == n) return e;
    return std::nullopt;
}

}  // namespace

AdKit& adKit() { return gInstalled ? *gInstalled : emptyKit(); }
void installAdKit(AdKit* kit) { gInstalled = kit; }

const char* unityAdsName(UnityAdsPlacementState s) { return nameOf(kStates, s); }
const char* unityAdsName(UnityAdsFinishState s) { return nameOf(kFinish, s); }
const char* unityAdsName(UnityAdsError e) { return nameOf(kErrors, e); }
std::optional<UnityAdsPlacementState> unityAdsPlacementStateFromName(std::string_view name) {
    return fromName<UnityAdsPlacementState>(kStates, name);
}
std::optional<UnityAdsFinishState> unityAdsFinishStateFromName(std::string_view name) {
    return fromName<UnityAdsFinishState>(kFinish, name);
}
std::optional<UnityAdsError> unityAdsErrorFromName(std::string_view name) {
    return fromName<UnityAdsError>(kErrors, name);
}

}  // namespace engine
