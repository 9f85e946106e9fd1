/*
 * Simulates three ad networks on one clock: AdMob and Unity Ads behind the engine's interfaces,
 * AppLovin through methods of SimAds itself. advance() moves the clock, ages the open card and
 * fires due timers, which carry placements from loading to available or failed. A successful
 * full-screen show hands its callbacks to openCard(), and finishCard() later runs the closing one.
 * All networks share the single card_, so showing code must check that it is empty first. AdMob
 * and Unity events reach their listeners through post_, while AppLovin answers are called
 * directly.
 */
#include "platform/sim/SimAds.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/services/Log.hpp"

namespace platform::sim {

namespace {

// A network that answered "no fill" tries again by itself after this long, so a run that
// switches to "ads ready" sees its ads arrive.
constexpr double kRetrySeconds = 30.0;
// Unity Ads moves its placements from NOT_AVAILABLE to WAITING this long after init.
constexpr double kUnityWakeSeconds = 0.1;
// A rewarded video that closes by itself does so this long after its reward.
constexpr double kRewardedLinger = 0.5;

// Accepts a string only if all of it is one finite number: "1.5" passes, while "5x", "inf" and an
// empty string give nullopt.
std::optional<double> number(const std::string& s) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

const char* adFillName(AdFill f) {
    switch (f) {
    case AdFill::Ready: return "ready";
    case AdFill::Never: return "none";
    case AdFill::Slow: return "slow";
    }
    // Reached only by a value outside the enumeration, which is treated as ready.
    return "ready";
}

std::optional<AdFill> adFillFromName(const std::string& name) {
    if (name == "ready") return AdFill::Ready;
    // "never" is accepted as a second spelling; adFillName() writes "none", so names still survive
    // a round trip.
    if (name == "none" || name == "never") return AdFill::Never;
    if (name == "slow") return AdFill::Slow;
    return std::nullopt;
}

// Edges count as inside. The close square lies within the body, so a caller that tells the two
// apart has to test this one first.
bool AdCardLayout::inClose(double x, double y) const {
    return x >= closeX && x <= closeX + closeSize && y >= closeY && y <= closeY + closeSize;
}
bool AdCardLayout::inBody(double x, double y) const {
    return x >= bodyX && x <= bodyX + bodyW && y >= bodyY && y <= bodyY + bodyH;
}

// Painting and touch handling both take their geometry from here, so the button is hit where it is
// drawn. All sizes are fractions of w and h: 1000 by 2000 gives a body of 880 by 1760 at (60, 120)
// and a close square of 90 at (827.5, 142.5).
AdCardLayout adCardLayout(double w, double h) {
    AdCardLayout l{};
    l.bodyX = w * 0.06;
    l.bodyY = h * 0.06;
    l.bodyW = w * 0.88;
    l.bodyH = h * 0.88;
    l.closeSize = std::min(w, h) * 0.09;
    l.closeX = l.bodyX + l.bodyW - l.closeSize * 1.25;
    l.closeY = l.bodyY + l.closeSize * 0.25;
    return l;
}

// ============================================================================ AdMob
class SimAds::AdMobSim final : public engine::AdMob {
public:
    // These three names are the only ones that can load; show() refuses any other, and load()
    // answers it with a failure.
    explicit AdMobSim(SimAds& ads) : ads_(ads) {
        placements_["home"] = {Kind::Banner, Load::Idle};
        placements_["gameover"] = {Kind::FullScreen, Load::Idle};
        placements_["rewarded"] = {Kind::Rewarded, Load::Idle};
    }

    // Starts no loading by itself: each AdMob placement waits for its own cache() call, which is
    // ignored until this flag is set.
    void init() override {
        initialized_ = true;
        ads_.call("admob", "", "init");
    }

    void setListener(engine::AdMobListener* l) override {
        listener_ = l;
        ads_.call("admob", "", "setListener");
    }

    void cache(const std::string& name) override {
        ads_.call("admob", name, "cache");
        if (!initialized_) {
            engine::logWarning("ads", "AdMob: cache(\"" + name + "\") before init is ignored");
            return;
        }
        load(name);
    }

    // A banner still counts as available while it is showing; a full-screen or rewarded ad does
    // not.
    bool isAvailable(const std::string& name) override {
        const auto it = placements_.find(name);
        const bool ok = it != placements_.end() &&
                        (it->second.load == Load::Available ||
                         (it->second.kind == Kind::Banner && it->second.load == Load::Showing));
        ads_.call("admob", name, "isAvailable", ok);
        return ok;
    }

    // A refused show is reported to the call observer but sends the listener nothing. An open card
    // of any network blocks the full-screen kinds, while a banner can still go up beneath it.
    void show(const std::string& name) override {
        const auto it = placements_.find(name);
        if (it == placements_.end() || it->second.load != Load::Available ||
            (it->second.kind != Kind::Banner && ads_.card_)) {
            ads_.call("admob", name, "show", false);
            return;
        }
        Placement& p = it->second;
        ads_.call("admob", name, "show", true);
        if (p.kind == Kind::Banner) {
            p.load = Load::Showing;  // stays up until hide()
            return;
        }
        // Leaving Available at once makes a second show() fail until the ad has closed and loaded
        // again.
        p.load = Load::Showing;
        deliver("adViewWillPresentScreen", name, {}, [name](engine::AdMobListener& l) { l.adViewWillPresentScreen(name); });
        const bool rewarded = p.kind == Kind::Rewarded;
        ads_.openCard(
            "admob", name, rewarded,
            [this, name](bool) {
                deliver("adViewWillDismissScreen", name, {}, [name](engine::AdMobListener& l) { l.adViewWillDismissScreen(name); });
                deliver("adViewDidDismissScreen", name, {}, [name](engine::AdMobListener& l) { l.adViewDidDismissScreen(name); });
                // The placement must be Idle before load(), which ignores any other state. The
                // reward needs no handling here, as the callback below has already sent it at the
                // moment it was earned.
                placements_[name].load = Load::Idle;
                if (ads_.options_.reloadAfterShow) load(name);
            },
            [this, name] {
                // The values are copied now, so a later change of options can't alter a reward
                // that is waiting in the queue.
                const std::string cur = ads_.options_.rewardCurrency;
                const double amount = ads_.options_.rewardAmount;
                deliver("reward", name, {cur, amount},
                        [name, cur, amount](engine::AdMobListener& l) { l.reward(name, cur, amount); });
            },
            [this, name] {
                deliver("adViewWillLeaveApplication", name, {},
                        [name](engine::AdMobListener& l) { l.adViewWillLeaveApplication(name); });
            });
    }

    // The banner goes back to Available rather than Idle, so it can be shown again without another
    // load.
    void hide(const std::string& name) override {
        ads_.call("admob", name, "hide");
        const auto it = placements_.find(name);
        if (it != placements_.end() && it->second.kind == Kind::Banner && it->second.load == Load::Showing)
            it->second.load = Load::Available;
    }

    int getCurrentHeight(const std::string& name) override {
        const int h = bannerShowing(name) ? ads_.options_.bannerHeight : 0;
        ads_.call("admob", name, "getCurrentHeight", h);
        return h;
    }

    // Whether a banner is on screen (the named one, or any for an empty name).
    bool bannerShowing(const std::string& name = {}) const {
        for (const auto& [n, p] : placements_)
            if (p.kind == Kind::Banner && p.load == Load::Showing && (name.empty() || name == n)) return true;
        return false;
    }

    // Queues an event for the listener instead of calling it from inside the network's own code.
    // The listener is looked up when the task runs, so one set in the meantime receives the event;
    // with none set, the event is dropped and onEvent_ isn't told either.
    void deliver(const std::string& handler, const std::string& placement, JsonArray args,
                 std::function<void(engine::AdMobListener&)> fn) {
        std::weak_ptr<bool> alive = ads_.alive_;
        ads_.post_([this, alive, handler, placement, args = std::move(args), fn = std::move(fn)] {
            // The expiry test must come first: once SimAds is gone, `this` dangles and listener_
            // can't be read.
            if (alive.expired() || !listener_) return;
            if (ads_.onEvent_) ads_.onEvent_("admob", handler, placement, args);
            fn(*listener_);
        });
    }

private:
    struct Placement {
        Kind kind = Kind::FullScreen;
        Load load = Load::Idle;
    };

    void load(const std::string& name) {
        const auto it = placements_.find(name);
        if (it == placements_.end()) {
            // An unknown name gets its failure after the usual delay, and no entry is made for it
            // in placements_.
            ads_.after(ads_.options_.failSeconds, [this, name] {
                const std::string err = "No ad unit is configured for placement " + name;
                deliver("adViewDidFailToReceiveAdWithError", name, {err},
                        [name, err](engine::AdMobListener& l) { l.adViewDidFailToReceiveAdWithError(name, err); });
            });
            return;
        }
        // Repeated cache() calls are harmless: while an ad is loading, available or showing, no
        // second timer is started.
        if (it->second.load != Load::Idle) return;
        it->second.load = Load::Loading;
        if (ads_.options_.fill == AdFill::Never) {
            // Back to Idle before the error is delivered, so a listener may call cache() from its
            // handler. Nothing retries here by itself.
            ads_.after(ads_.options_.failSeconds, [this, name] {
                placements_[name].load = Load::Idle;
                const std::string err = "Request Error: No ad to show.";
                deliver("adViewDidFailToReceiveAdWithError", name, {err},
                        [name, err](engine::AdMobListener& l) { l.adViewDidFailToReceiveAdWithError(name, err); });
            });
            return;
        }
        ads_.after(ads_.loadDelay(), [this, name] {
            placements_[name].load = Load::Available;
            deliver("adViewDidReceiveAd", name, {}, [name](engine::AdMobListener& l) { l.adViewDidReceiveAd(name); });
        });
    }

    SimAds& ads_;
    engine::AdMobListener* listener_ = nullptr;
    bool initialized_ = false;
    std::map<std::string, Placement> placements_;
};

// ======================================================================== Unity Ads
class SimAds::UnitySim final : public engine::UnityAds {
public:
    using State = engine::UnityAdsPlacementState;

    explicit UnitySim(SimAds& ads) : ads_(ads) {
        placements_["video"] = {false, State::NotAvailable};
        placements_["rewardedVideo"] = {true, State::NotAvailable};
    }

    // Loading starts here, with no call per placement. A repeated init() is reported but sets no
    // second round of timers.
    void init() override {
        ads_.call("unity", "", "init");
        if (initialized_) return;
        initialized_ = true;
        for (auto& [name, p] : placements_) {
            const std::string n = name;
            ads_.after(kUnityWakeSeconds, [this, n] { load(n); });
        }
    }

    void setListener(engine::UnityAdsListener* l) override {
        listener_ = l;
        ads_.call("unity", "", "setListener");
    }

    bool isReady(const std::string& id) override {
        const auto it = placements_.find(id);
        const bool ok = it != placements_.end() && it->second.state == State::Ready;
        ads_.call("unity", id, "isReady", ok);
        return ok;
    }

    // Unlike AdMob, a refused show is also answered with an error event, whose placement is empty
    // because the id is only in the message. An open card of any network is reason enough to
    // refuse.
    void show(const std::string& id) override {
        const auto it = placements_.find(id);
        if (it == placements_.end() || it->second.state != State::Ready || ads_.card_) {
            ads_.call("unity", id, "show", false);
            const std::string msg = "Placement " + id + " is not ready";
            deliver("unityAdsDidError", "", {"SHOW_ERROR", msg},
                    [msg](engine::UnityAdsListener& l) { l.unityAdsDidError(engine::UnityAdsError::ShowError, msg); });
            return;
        }
        ads_.call("unity", id, "show", true);
        // Taken out of Ready before the card opens, so isReady() is false while the ad runs and
        // the state change is posted ahead of the start event.
        setState(id, State::Waiting);
        deliver("unityAdsDidStart", id, {}, [id](engine::UnityAdsListener& l) { l.unityAdsDidStart(id); });
        ads_.openCard(
            "unity", id, it->second.rewarded,
            [this, id](bool earned) {
                // A plain video finishes as Completed whenever it is closed; a rewarded one does
                // so only if the reward was earned, else as Skipped. This finish state is how the
                // reward is told, so openCard() gets no reward callback.
                const bool rewarded = placements_[id].rewarded;
                const auto st = !rewarded || earned ? engine::UnityAdsFinishState::Completed
                                                    : engine::UnityAdsFinishState::Skipped;
                deliver("unityAdsDidFinish", id, {engine::unityAdsName(st)},
                        [id, st](engine::UnityAdsListener& l) { l.unityAdsDidFinish(id, st); });
                // The placement has been Waiting since show(), so the timer can go straight to
                // fill(). Without reloadAfterShow it stays Waiting.
                if (ads_.options_.reloadAfterShow) ads_.after(ads_.loadDelay(), [this, id] { fill(id); });
            },
            {},
            [this, id] { deliver("unityAdsDidClick", id, {}, [id](engine::UnityAdsListener& l) { l.unityAdsDidClick(id); }); });
    }

    // Follows the same rules as AdMob's deliver(): the lifetime test comes first, and the listener
    // is looked up when the task runs.
    void deliver(const std::string& handler, const std::string& placement, JsonArray args,
                 std::function<void(engine::UnityAdsListener&)> fn) {
        std::weak_ptr<bool> alive = ads_.alive_;
        ads_.post_([this, alive, handler, placement, args = std::move(args), fn = std::move(fn)] {
            if (alive.expired() || !listener_) return;
            if (ads_.onEvent_) ads_.onEvent_("unity", handler, placement, args);
            fn(*listener_);
        });
    }

private:
    struct Placement {
        bool rewarded = false;
        State state = State::NotAvailable;
    };

    // The state changes at once but its event is only posted, so isReady() can be ahead of what
    // the listener has heard. Setting the same state again sends nothing.
    void setState(const std::string& id, State to) {
        const State from = placements_[id].state;
        if (from == to) return;
        placements_[id].state = to;
        deliver("unityAdsPlacementStateChanged", id, {engine::unityAdsName(from), engine::unityAdsName(to)},
                [id, from, to](engine::UnityAdsListener& l) { l.unityAdsPlacementStateChanged(id, from, to); });
    }

    // With no fill the placement goes Waiting, NoFill after failSeconds, then back here after
    // kRetrySeconds. The fill option is read anew each round, so a switch to ready takes effect at
    // the next retry.
    void load(const std::string& id) {
        setState(id, State::Waiting);
        if (ads_.options_.fill == AdFill::Never) {
            ads_.after(ads_.options_.failSeconds, [this, id] {
                setState(id, State::NoFill);
                ads_.after(kRetrySeconds, [this, id] { load(id); });
            });
            return;
        }
        ads_.after(ads_.loadDelay(), [this, id] { fill(id); });
    }

    void fill(const std::string& id) {
        // Keeps a second timer for the same placement from announcing it ready twice.
        if (placements_[id].state == State::Ready) return;
        setState(id, State::Ready);
        deliver("unityAdsReady", id, {}, [id](engine::UnityAdsListener& l) { l.unityAdsReady(id); });
    }

    SimAds& ads_;
    engine::UnityAdsListener* listener_ = nullptr;
    bool initialized_ = false;
    std::map<std::string, Placement> placements_;
};

// ============================================================================ the kit
SimAds::SimAds(Post post, SimAdsOptions options)
    : post_(std::move(post)), options_(std::move(options)), alive_(std::make_shared<bool>(true)),
      admob_(std::make_unique<AdMobSim>(*this)), unity_(std::make_unique<UnitySim>(*this)) {}

// Uninstalls only itself: if another kit has been installed since, that one stays in place.
SimAds::~SimAds() {
    if (&engine::adKit() == this) engine::installAdKit(nullptr);
}

void SimAds::init() { call("kit", "", "init"); }
engine::AdMob& SimAds::admob() { return *admob_; }
engine::UnityAds& SimAds::unityAds() { return *unity_; }

// The due time counts from the current clock, and seq_ records the order of setting, which decides
// between timers due at the same moment.
void SimAds::after(double seconds, std::function<void()> fn) {
    timers_.push_back({now_ + seconds, seq_++, std::move(fn)});
}

double SimAds::loadDelay() const {
    return options_.fill == AdFill::Slow ? options_.slowLoadSeconds : options_.loadSeconds;
}

void SimAds::call(const std::string& network, const std::string& placement, const std::string& what,
                  const JsonValue& result) {
    if (onCall_) onCall_(network, placement, what, result);
}

// Steps the simulation by dt seconds; zero, negative and NaN steps do nothing. The card is aged
// before the timers run. With rewardSeconds 5 and steps of 2, shownFor goes 2, 4, 6 and countdown
// 3, 1, 0, so the reward comes on the third step.
void SimAds::advance(double dt) {
    if (!(dt > 0)) return;
    now_ += dt;
    if (card_) {
        AdCard& c = card_->card;
        c.shownFor += dt;
        if (c.rewarded && !c.rewardEarned) {
            c.countdown = std::max(0.0, options_.rewardSeconds - c.shownFor);
            if (c.shownFor >= options_.rewardSeconds) {
                c.rewardEarned = true;
                if (card_->onReward) card_->onReward();
            }
        }
        // card_ is tested again because onReward may have led to the card being closed.
        if (card_ && options_.autoCloseSeconds) {
            const AdCard& k = card_->card;
            // A plain ad closes at autoCloseSeconds. A rewarded one ignores that number: with
            // rewardSeconds 5 it closes at 2.5 if skipRewarded is set, else at 5.5. The reward is
            // handled above this, so one long step past both marks still earns it before a skip
            // closes the card.
            const bool due = !k.rewarded ? k.shownFor >= *options_.autoCloseSeconds
                           : options_.skipRewarded ? k.shownFor >= options_.rewardSeconds * 0.5
                           : k.rewardEarned && k.shownFor >= options_.rewardSeconds + kRewardedLinger;
            if (due) finishCard(false);
        }
    }
    // Timers in order of their time, then of their setting; a timer may set new ones.
    for (;;) {
        // Searched afresh on each pass, since a callback may add timers and so invalidate
        // iterators. The clock already stands at the end of the step: after advance(10), a timer
        // that was due at 1 and sets another for 2 seconds later gets 12, not 3.
        auto it = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.at != b.at ? a.at < b.at : a.seq < b.seq;
        });
        // The small margin lets a timer fire on time when summed steps fall just short of it
        // through rounding.
        if (it == timers_.end() || it->at > now_ + 1e-9) break;
        // Taken out of the list before it is called, as the call may reallocate timers_ and must
        // not find itself there again.
        auto fn = std::move(it->fn);
        timers_.erase(it);
        fn();
    }
}

// Replaces card_ without closing what was there, so callers must first make sure that no card is
// open, or its onClosed would never run. Empty callbacks are allowed.
void SimAds::openCard(const std::string& network, const std::string& placement, bool rewarded,
                      std::function<void(bool)> onClosed, std::function<void()> onReward,
                      std::function<void()> onClick) {
    OpenCard c;
    c.card.network = network;
    c.card.placement = placement;
    c.card.rewarded = rewarded;
    c.card.countdown = rewarded ? options_.rewardSeconds : 0.0;
    c.onClosed = std::move(onClosed);
    c.onReward = std::move(onReward);
    c.onClick = std::move(onClick);
    card_ = std::move(c);
}

// Closes the card and tells its network whether the reward was earned, which comes from the card
// and not from the argument. Does nothing when no card is open.
void SimAds::finishCard(bool) {
    if (!card_) return;
    OpenCard c = std::move(*card_);
    // Cleared before the callback, so that code reached from it sees no open card and may show the
    // next ad.
    card_.reset();
    if (c.onClosed) c.onClosed(c.card.rewardEarned);
}

// The pointer leads into card_ and is good only until that card is closed or replaced.
const AdCard* SimAds::card() const { return card_ ? &card_->card : nullptr; }

// AdMob and host banners share one strip, so the taller counts and they aren't added up: 50 and 60
// give 60.
int SimAds::bannerHeight() const {
    const int admob = admob_->bannerShowing() ? options_.bannerHeight : 0;
    return std::max(admob, hostBanner_);
}

void SimAds::closeCard() { finishCard(true); }

// Returns whether the card took the touch, which is true for any touch while one is open, even
// outside its body. Only the release acts, judged by where it ends. x and y must be in the same
// units as w and h.
bool SimAds::touch(int phase, double x, double y, double w, double h) {
    if (!card_) return false;
    if (phase != kTouchEnded) return true;
    const AdCardLayout l = adCardLayout(w, h);
    if (l.inClose(x, y)) {
        closeCard();
    } else if (l.inBody(x, y) && !card_->clicked) {
        card_->clicked = true;  // one click per ad, as the networks count it
        if (card_->onClick) card_->onClick();
    }
    return true;
}

// ========================================================================= AppLovin
void SimAds::appLovinLoadSlot(Load& slot) {
    // Makes repeated loads harmless, including a retry timer that fires after the slot has been
    // loaded some other way.
    if (slot != Load::Idle) return;
    slot = Load::Loading;
    // The timers run after this call has returned, so they keep the slot's address; it has to be a
    // member of this object, as both callers' slots are.
    Load* s = &slot;
    if (options_.fill == AdFill::Never) {
        after(options_.failSeconds, [this, s] {
            *s = Load::Idle;
            after(kRetrySeconds, [this, s] { appLovinLoadSlot(*s); });
        });
        return;
    }
    after(loadDelay(), [s] { *s = Load::Available; });
}

// Each call replaces the answers, and pending callbacks read appLovin_ when they fire, so they
// reach the newest set. The ad slots are topped up each time.
void SimAds::appLovinLoad(const AppLovinAnswers& answers) {
    appLovin_ = answers;
    call("applovin", "", "load");
    appLovinLoadSlot(appLovinFull_);
    appLovinLoadSlot(appLovinReward_);
    if (appLovinStarted_) return;  // the host's banner is set up once
    appLovinStarted_ = true;
    if (options_.fill == AdFill::Never) {
        // The banner gets one failure answer and no retry, unlike the two ad slots.
        after(options_.failSeconds, [this] {
            if (appLovin_.bannerFailed) appLovin_.bannerFailed();
        });
        return;
    }
    after(loadDelay(), [this] {
        // Stored before the callback, so bannerHeight() already includes the strip when the host
        // is told of it.
        hostBanner_ = options_.bannerHeight;
        if (appLovin_.bannerShown) appLovin_.bannerShown(hostBanner_);
    });
}

// A refusal is told by the return value alone; fullClosed is kept for an ad that was really shown.
bool SimAds::appLovinShowFull() {
    if (appLovinFull_ != Load::Available || card_) {
        call("applovin", "", "showFull", false);
        return false;
    }
    call("applovin", "", "showFull", true);
    appLovinFull_ = Load::Showing;
    openCard("applovin", "", false,
             [this](bool) {
                 // Idle has to come before the reload, which skips any other state. fullClosed
                 // comes last, when the slot is already settled for the next ad.
                 appLovinFull_ = Load::Idle;
                 if (options_.reloadAfterShow) appLovinLoadSlot(appLovinFull_);
                 if (appLovin_.fullClosed) appLovin_.fullClosed();
             },
             {}, {});
    return true;
}

// Reports through rewardDone or rewardFailed besides the return value. A refusal calls
// rewardFailed before returning; otherwise rewardDone comes as the reward is earned, with the card
// still open, or rewardFailed when the card is closed too early.
bool SimAds::appLovinShowReward() {
    if (appLovinReward_ != Load::Available || card_) {
        call("applovin", "", "showReward", false);
        if (appLovin_.rewardFailed) appLovin_.rewardFailed();
        return false;
    }
    call("applovin", "", "showReward", true);
    appLovinReward_ = Load::Showing;
    openCard("applovin", "", true,
             [this](bool earned) {
                 appLovinReward_ = Load::Idle;
                 if (options_.reloadAfterShow) appLovinLoadSlot(appLovinReward_);
                 if (!earned && appLovin_.rewardFailed) appLovin_.rewardFailed();
             },
             [this] {
                 if (appLovin_.rewardDone) appLovin_.rewardDone();
             },
             {});
    return true;
}

// ======================================================================== injection
bool SimAds::inject(const std::string& network, const std::string& placement, const std::string& handler,
                    const std::vector<std::string>& args) {
    using engine::AdMobListener;
    using engine::UnityAdsListener;
    // Missing trailing arguments fall back to a default. Injection only queues listener events:
    // placement states and the open card stay as they are, and a true result means queued, not
    // received.
    auto arg = [&](std::size_t i, const std::string& dflt) { return i < args.size() ? args[i] : dflt; };
    const std::string p = placement;
    if (network == "admob") {
        auto& a = *admob_;
        if (handler == "adViewDidReceiveAd") {
            a.deliver(handler, p, {}, [p](AdMobListener& l) { l.adViewDidReceiveAd(p); });
        } else if (handler == "adViewDidFailToReceiveAdWithError") {
            const std::string err = arg(0, "Request Error: No ad to show.");
            a.deliver(handler, p, {err}, [p, err](AdMobListener& l) { l.adViewDidFailToReceiveAdWithError(p, err); });
        } else if (handler == "adViewWillPresentScreen") {
            a.deliver(handler, p, {}, [p](AdMobListener& l) { l.adViewWillPresentScreen(p); });
        } else if (handler == "adViewDidDismissScreen") {
            a.deliver(handler, p, {}, [p](AdMobListener& l) { l.adViewDidDismissScreen(p); });
        } else if (handler == "adViewWillDismissScreen") {
            a.deliver(handler, p, {}, [p](AdMobListener& l) { l.adViewWillDismissScreen(p); });
        } else if (handler == "adViewWillLeaveApplication") {
            a.deliver(handler, p, {}, [p](AdMobListener& l) { l.adViewWillLeaveApplication(p); });
        } else if (handler == "reward") {
            const std::string cur = arg(0, options_.rewardCurrency);
            // A missing amount takes the configured one, but a malformed one rejects the whole
            // event: {"coins"} is accepted, {"coins", "5x"} is not.
            const auto amount = args.size() > 1 ? number(args[1]) : std::optional<double>(options_.rewardAmount);
            if (!amount) return false;
            const double v = *amount;
            a.deliver(handler, p, {cur, v}, [p, cur, v](AdMobListener& l) { l.reward(p, cur, v); });
        } else {
            return false;
        }
        return true;
    }
    if (network == "unity") {
        auto& u = *unity_;
        if (handler == "unityAdsDidClick") {
            u.deliver(handler, p, {}, [p](UnityAdsListener& l) { l.unityAdsDidClick(p); });
        } else if (handler == "unityAdsPlacementStateChanged") {
            const auto from = engine::unityAdsPlacementStateFromName(arg(0, ""));
            const auto to = engine::unityAdsPlacementStateFromName(arg(1, ""));
            if (!from || !to) return false;
            const auto f = *from, t = *to;
            u.deliver(handler, p, {args[0], args[1]},
                      [p, f, t](UnityAdsListener& l) { l.unityAdsPlacementStateChanged(p, f, t); });
        } else if (handler == "unityAdsReady") {
            u.deliver(handler, p, {}, [p](UnityAdsListener& l) { l.unityAdsReady(p); });
        } else if (handler == "unityAdsDidError") {
            // With no arguments this is an internal error; an unknown error name is refused. The
            // placement goes to the event observer only, since the handler has no parameter for
            // it.
            const auto e = engine::unityAdsErrorFromName(arg(0, "INTERNAL_ERROR"));
            if (!e) return false;
            const auto err = *e;
            const std::string msg = arg(1, "");
            u.deliver(handler, p, {engine::unityAdsName(err), msg},
                      [err, msg](UnityAdsListener& l) { l.unityAdsDidError(err, msg); });
        } else if (handler == "unityAdsDidStart") {
            u.deliver(handler, p, {}, [p](UnityAdsListener& l) { l.unityAdsDidStart(p); });
        } else if (handler == "unityAdsDidFinish") {
            const auto st = engine::unityAdsFinishStateFromName(arg(0, ""));
            if (!st) return false;
            const auto s = *st;
            u.deliver(handler, p, {engine::unityAdsName(s)}, [p, s](UnityAdsListener& l) { l.unityAdsDidFinish(p, s); });
        } else {
            return false;
        }
        return true;
    }
    // AppLovin has no listener to inject into, so it ends here like any unknown network.
    return false;
}

}  // namespace platform::sim
