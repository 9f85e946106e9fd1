#pragma once
// Simulated ad networks for the desktop and headless builds: AdMob and Unity Ads behind the
// engine's ad kit, and the AppLovin network that the simulated host activity drives.
//
// They behave like the real SDKs as far as the game can tell:
// - a placement becomes available a moment after it is asked to load (fill "ready"), much
//   later ("slow"), or never, in which case the network reports the failure;
// - a full-screen ad covers the game with a card labelled "Advertisement (simulated)" and a
//   close button; a rewarded video counts down, then grants its reward; closing it before the
//   end is a skip; tapping the card elsewhere is a click on the ad;
// - the AdMob banner occupies a strip of its height at the bottom of the window while shown;
// - every event is raised in the order the SDK raises it, and delivered through `post` (the
//   engine's main-thread task queue), so listeners run at the start of a later frame exactly as
//   they do when a real SDK calls from its own thread.
//
// Time is game time: the front end calls advance(dt) once per frame on the main thread.
// Everything here runs on the main thread; only `post` may hand work across.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/AdKit.hpp"
#include "platform/headless/Json.hpp"

namespace platform::sim {

enum class AdFill { Ready, Never, Slow };
const char* adFillName(AdFill f);
std::optional<AdFill> adFillFromName(const std::string& name);  // "ready", "none"/"never", "slow"

struct SimAdsOptions {
    AdFill fill = AdFill::Ready;
    double loadSeconds = 0.5;      // until a placement is available, fill Ready
    double slowLoadSeconds = 8.0;  // the same, fill Slow
    double failSeconds = 1.0;      // until a load fails, fill Never
    int bannerHeight = 100;        // window pixels
    // Full-screen cards close by themselves this long after they appear (headless runs); when
    // empty they wait for the close button (the window).
    std::optional<double> autoCloseSeconds;
    double rewardSeconds = 5.0;    // a rewarded video's countdown
    bool skipRewarded = false;     // auto-closing rewarded videos close half-way (no reward)
    bool reloadAfterShow = true;   // a full-screen placement reloads itself after its close
    std::string rewardCurrency = "coins";
    double rewardAmount = 1.0;
};

// The card covering the game, as the overlay painter and the touch router see it.
struct AdCard {
    std::string network;    // "admob", "unity", "applovin"
    std::string placement;  // empty for AppLovin
    bool rewarded = false;
    double shownFor = 0.0;       // seconds on screen
    double countdown = 0.0;      // rewarded: seconds left until the reward (0 once earned)
    bool rewardEarned = false;
};

// Where the card's parts are, in window pixels (y down).
struct AdCardLayout {
    double closeX, closeY, closeSize;  // the close button's top-left corner and side
    double bodyX, bodyY, bodyW, bodyH;  // the card itself
    bool inClose(double x, double y) const;
    bool inBody(double x, double y) const;
};
AdCardLayout adCardLayout(double windowWidth, double windowHeight);

// How the simulated AppLovin network answers the host; each one runs on the main thread.
struct AppLovinAnswers {
    std::function<void()> fullClosed;     // a full-screen ad closed
    std::function<void()> rewardDone;     // a rewarded video was watched to its end
    std::function<void()> rewardFailed;   // a rewarded video failed or was skipped
    std::function<void(int height)> bannerShown;  // the host's banner is up, that many pixels
    std::function<void()> bannerFailed;   // the host's banner could not be loaded
};

class SimAds final : public engine::AdKit {
public:
    using Post = std::function<void(std::function<void()>)>;
    // A call on an ad network: network, placement, call, result (null when it has none).
    using CallObserver = std::function<void(const std::string&, const std::string&, const std::string&,
                                            const JsonValue&)>;
    // An event handed to a listener: network, handler, placement, its other arguments.
    using EventObserver = std::function<void(const std::string&, const std::string&, const std::string&,
                                             const JsonArray&)>;

    explicit SimAds(Post post, SimAdsOptions options = {});
    ~SimAds() override;
    SimAds(const SimAds&) = delete;
    SimAds& operator=(const SimAds&) = delete;

    // ----------------------------------------------------------------- the ad kit
    void init() override;
    engine::AdMob& admob() override;
    engine::UnityAds& unityAds() override;

    // ------------------------------------------------------------------ AppLovin
    // Loads the full-screen and rewarded ads and the host's banner ("allLoadAd").
    void appLovinLoad(const AppLovinAnswers& answers);
    // Shows the full-screen ad; false when none is loaded (nothing shows).
    bool appLovinShowFull();
    // Shows the rewarded video; false when none is loaded (rewardFailed follows).
    bool appLovinShowReward();

    // ------------------------------------------------------------------ behaviour
    void setFill(AdFill fill) { options_.fill = fill; }
    AdFill fill() const { return options_.fill; }
    SimAdsOptions& options() { return options_; }
    // Advances the networks' clock (main thread, once per frame).
    void advance(double dt);
    double now() const { return now_; }

    // ------------------------------------------------------------------ the screen
    // The card on screen, if any.
    const AdCard* card() const;
    // Height in window pixels of the banner strip on screen (AdMob's or the host's), 0 if none.
    int bannerHeight() const;
    // The close button.
    void closeCard();
    // A touch while a card is up, in window pixels (y down); true when the card took it (it
    // takes every touch while it is up). A tap on the close button closes; elsewhere on the card
    // it is a click on the ad.
    bool touch(int phase, double x, double y, double windowWidth, double windowHeight);
    static constexpr int kTouchBegan = 0, kTouchMoved = 1, kTouchEnded = 2;

    // ------------------------------------------------------------------ injection
    // Hands one listener event to the game as a network would: network "admob" or "unity",
    // handler as the listener names it, arguments as the script gives them. False when the
    // event is unknown or its arguments do not read.
    bool inject(const std::string& network, const std::string& placement, const std::string& handler,
                const std::vector<std::string>& args);

    // ------------------------------------------------------------------ observing
    void setCallObserver(CallObserver o) { onCall_ = std::move(o); }
    void setEventObserver(EventObserver o) { onEvent_ = std::move(o); }

private:
    class AdMobSim;
    class UnitySim;
    friend class AdMobSim;
    friend class UnitySim;

    struct Timer {
        double at;
        std::uint64_t seq;
        std::function<void()> fn;
    };
    enum class Kind { Banner, FullScreen, Rewarded };
    enum class Load { Idle, Loading, Available, Showing };

    void after(double seconds, std::function<void()> fn);
    double loadDelay() const;
    void call(const std::string& network, const std::string& placement, const std::string& what,
              const JsonValue& result = nullptr);
    // Posts a listener call; the event is reported when it reaches the main thread.
    void deliver(const std::string& network, const std::string& handler, const std::string& placement,
                 JsonArray args, std::function<void()> fn);
    void openCard(const std::string& network, const std::string& placement, bool rewarded,
                  std::function<void(bool rewarded)> onClosed, std::function<void()> onReward,
                  std::function<void()> onClick);
    void finishCard(bool byButton);

    Post post_;
    SimAdsOptions options_;
    double now_ = 0.0;
    std::uint64_t seq_ = 0;
    std::vector<Timer> timers_;
    std::shared_ptr<bool> alive_;
    CallObserver onCall_;
    EventObserver onEvent_;

    std::unique_ptr<AdMobSim> admob_;
    std::unique_ptr<UnitySim> unity_;

    struct OpenCard {
        AdCard card;
        std::function<void(bool)> onClosed;
        std::function<void()> onReward;
        std::function<void()> onClick;
        bool clicked = false;
    };
    std::optional<OpenCard> card_;

    // AppLovin: two slots and the host's banner.
    AppLovinAnswers appLovin_;
    Load appLovinFull_ = Load::Idle;
    Load appLovinReward_ = Load::Idle;
    int hostBanner_ = 0;
    bool appLovinStarted_ = false;
    void appLovinLoadSlot(Load& slot);
};

}  // namespace platform::sim
