/*
 * Answers the game's host calls on a desktop. A call must pass hasMethod and an argument count
 * check before its name picks a branch, so a refused call does nothing beyond a possible log line.
 * Ad results come back through callbacks into runNative, which prefers an installed runner to a
 * direct call. Notices and message boxes are plain state here: advance and messageTouch make them
 * go. A gallery save goes through resolveGalleryName before anything is created or copied.
 */
#include "platform/sim/SimHost.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "platform/Paths.hpp"
#include "platform/sim/SimAds.hpp"

namespace fs = std::filesystem;

namespace platform::sim {

namespace {

constexpr const char* kStringArg = "(Ljava/lang/String;)V";
constexpr const char* kLinkCopied = "Link copied";

// Compares whole path components, so "a/../b" is caught at its second component while "a..b"
// passes.
bool hasDotDot(const std::string& name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// A lone "/" is kept, since cutting it would turn the root directory into an empty path.
std::string withoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Compares component by component rather than as text, so "/data/ab" is not taken to lie in
// "/data/a". Equal paths count as inside. Links and ".." are not resolved here, so the caller
// passes canonical paths.
bool isInside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

std::string wrongArguments(const std::string& name, const std::string& signature, std::size_t n) {
    return name + " " + signature + " called with " + std::to_string(n) + " argument(s): not called";
}

}  // namespace

bool MessageBoxLayout::inOk(double x, double y) const {
    return x >= okX && x <= okX + okW && y >= okY && y <= okY + okH;
}

// Sizes follow the shorter side, so the box fits in portrait and landscape alike. For 1000 x 2000
// the body is 700 x 360 at (150, 820), and the button is 238 x 86.4 at (381, 1057.6), a tenth of
// the body's height above its lower edge.
MessageBoxLayout messageBoxLayout(double w, double h) {
    MessageBoxLayout l{};
    const double side = std::min(w, h);
    l.bodyW = side * 0.7;
    l.bodyH = side * 0.36;
    l.bodyX = (w - l.bodyW) / 2;
    l.bodyY = (h - l.bodyH) / 2;
    l.okW = l.bodyW * 0.34;
    l.okH = l.bodyH * 0.24;
    l.okX = l.bodyX + (l.bodyW - l.okW) / 2;
    l.okY = l.bodyY + l.bodyH - l.okH - l.bodyH * 0.1;
    return l;
}

bool callNative(const HostNatives& n, const std::string& name, const std::string& arg) {
    // Calling an empty std::function would throw, so an absent native is turned into false here.
    auto run = [](const std::function<void()>& f) {
        if (!f) return false;
        f();
        return true;
    };
    if (name == "soundOn") return run(n.soundOn);
    if (name == "soundOff") return run(n.soundOff);
    if (name == "bannerAdScaleFaild") return run(n.bannerAdScaleFaild);
    if (name == "bannerAdNotShow") return run(n.bannerAdNotShow);
    if (name == "rewardAdShowDone") return run(n.rewardAdShowDone);
    if (name == "rewardAdShowFailed") return run(n.rewardAdShowFailed);
    if (name == "fulladCloseAnroid") return run(n.fulladCloseAnroid);
    if (name == "applovinIdSet") {
        if (!n.applovinIdSet) return false;
        (void)n.applovinIdSet();  // the key is a secret: it is asked for, never shown
        return true;
    }
    if (name == "bannerAdScaleGet") {
        if (!n.bannerAdScaleGet) return false;
        float h = 0;
        // The whole text must be a finite number: "50" passes, "50px" stops before the end, and an
        // empty text is an error. "inf" parses, which is why isfinite is needed as well.
        auto [p, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), h);
        if (ec != std::errc() || p != arg.data() + arg.size() || !std::isfinite(h)) return false;
        n.bannerAdScaleGet(h);
        return true;
    }
    return false;
}

SimHost::SimHost(SimAds* ads) : SimHost(ads, Options{}) {}
SimHost::SimHost(SimAds* ads, Options options) : ads_(ads), options_(std::move(options)) {}

// The table hasMethod searches. A new host method needs an entry here and a branch in call; with
// the entry alone, call reports it as found and does nothing.
const std::vector<SimHost::MethodInfo>& SimHost::methods() {
    static const std::vector<MethodInfo> m = {
        {"NetworkisConnected", "()Z"},
        {"QuitGame", "(I)V"},
        {"callShare", kStringArg},
        {"ShareGameLink", kStringArg},
        {"SaveImageToGallery", kStringArg},
        {"displayAppLovinRewardAd", "()Z"},
        {"displayAppLovinFullAd", "()Z"},
        {"allLoadAd", "()V"},
    };
    return m;
}

void SimHost::setMissing(const std::string& name, bool missing) {
    if (missing) missing_.insert(name);
    else missing_.erase(name);
}

// The signature must match to the letter, so QuitGame with "()V" is not found. An empty class path
// in the options skips the class test, and a name marked missing fails whatever its signature.
bool SimHost::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    if (!options_.classPath.empty() && classPath != options_.classPath) return false;
    if (missing_.count(name)) return false;
    for (const auto& m : methods())
        if (name == m.name && signature == m.signature) return true;
    return false;
}

engine::HostResult SimHost::call(const std::string& classPath, const std::string& name,
                                 const std::string& signature, const std::vector<std::string>& args) {
    engine::HostResult r;
    if (!hasMethod(classPath, name, signature)) return r;
    // The count check is what makes args[0] below valid: a signature with one String and an empty
    // args gives 1 against 0 and returns here, with found not set, as for a missing method.
    const auto sig = engine::parseJniSignature(signature);
    if (!sig || sig->parameters.size() != args.size()) {
        // JNI would crash on a call with the wrong arguments; here it is one line and no call.
        engine::logError("host", wrongArguments(name, signature, args.size()));
        return r;
    }
    // found means only that the method exists and was called properly. A gallery save that is
    // refused still returns found; its failure shows in the log and the file observer.
    r.found = true;
    if (name == "NetworkisConnected") {
        r.boolValue = networkConnected();
    } else if (name == "QuitGame") {
        // Set before the handler runs, so quitRequested already answers true inside it, and also
        // when no handler is installed. The int argument is not used.
        quitRequested_ = true;
        engine::logInfo("host", "QuitGame: the program ends");
        if (quit_) quit_();
    } else if (name == "callShare" || name == "ShareGameLink") {
        share(args[0]);
    } else if (name == "SaveImageToGallery") {
        saveImageToGallery(args[0]);
    } else if (name == "allLoadAd") {
        if (natives_.applovinIdSet) {
            // The host asks for its SDK key when it starts the network; the key is a secret and
            // only its presence is told.
            const std::string key = natives_.applovinIdSet();
            // Only whether the key is empty may reach the log. The native is called directly
            // rather than through runNative, because its return value is needed at once.
            engine::logInfo("host", key.empty() ? "AppLovin: no SDK key set; the simulated network runs without one"
                                                : "AppLovin: SDK key received");
        }
        if (ads_) {
            // The callbacks hold this, so the host must outlive their use by the ads object. They
            // read natives_ when an answer arrives, so a table set after loading is still
            // honoured.
            AppLovinAnswers a;
            a.fullClosed = [this] { runNative("fulladCloseAnroid", nullptr, natives_.fulladCloseAnroid); };
            a.rewardDone = [this] { runNative("rewardAdShowDone", nullptr, natives_.rewardAdShowDone); };
            a.rewardFailed = [this] { runNative("rewardAdShowFailed", nullptr, natives_.rewardAdShowFailed); };
            a.bannerShown = [this](int h) {
                // The function is copied together with the height, so a runner may keep the call
                // for later even if natives_ is replaced meanwhile. An absent native becomes an
                // empty function, which runNative drops.
                auto f = natives_.bannerAdScaleGet;
                runNative("bannerAdScaleGet", h, f ? std::function<void()>([f, h] { f(static_cast<float>(h)); })
                                                   : std::function<void()>());
            };
            a.bannerFailed = [this] { runNative("bannerAdScaleFaild", nullptr, natives_.bannerAdScaleFaild); };
            ads_->appLovinLoad(a);
        }
    } else if (name == "displayAppLovinFullAd") {
        r.boolValue = ads_ && ads_->appLovinShowFull();
    } else if (name == "displayAppLovinRewardAd") {
        if (ads_) {
            r.boolValue = ads_->appLovinShowReward();
        } else {
            // With no ad network the game still gets its failure answer through the native,
            // besides the method's own return value.
            runNative("rewardAdShowFailed", nullptr, natives_.rewardAdShowFailed);
        }
    }
    return r;
}

// The emptiness test comes first, so a runner is not handed a call that cannot be made. The name
// and argument only describe the call to the runner; fn already has its argument bound.
void SimHost::runNative(const std::string& name, const JsonValue& arg, std::function<void()> fn) {
    if (!fn) return;  // a native the library does not export
    if (runner_) runner_(name, arg, std::move(fn));
    else fn();
}

bool SimHost::systemHasNetwork() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An interface may be listed without an address, and then there is no family to read.
        if (!a->ifa_addr) continue;
        const int family = a->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = a->ifa_flags;
        // The loop stops at the first match. Loopback is up and running even on a machine that is
        // offline, so it must not count.
        found = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    // The list belongs to the caller once getifaddrs succeeds, so the loop ends through found
    // rather than by returning early.
    freeifaddrs(list);
    return found;
}

bool SimHost::networkConnected() const {
    // Tests whether an answer was forced, not what it is: a forced false returns false without
    // asking the system.
    return options_.network ? *options_.network : systemHasNetwork();
}

void SimHost::share(const std::string& text) {
    // Kept even when no clipboard hook is set, so clipboardText works without a real clipboard.
    clipboardText_ = text;
    if (clipboard_) clipboard_(text);
    engine::logInfo("host", std::string(kLinkCopied) + ": " + text);
    showNotice(words_ ? words_("host.link_copied") : std::string(kLinkCopied));
}

// There is one notice at a time: a new one replaces the old and starts the full time again.
void SimHost::showNotice(const std::string& text) {
    notice_ = text;
    noticeLeft_ = options_.noticeSeconds;
    if (onNotice_) onNotice_(text);
}

void SimHost::showMessage(const std::string& title, const std::string& text) {
    // May move the stored boxes, so a pointer from message() must not be kept across this call or
    // closeMessage.
    messages_.push_back({title, text});
}

void SimHost::closeMessage() {
    if (!messages_.empty()) messages_.erase(messages_.begin());
}

// Only the release is tested against OK; where the press began does not matter. The releasing
// touch is still reported as taken after the box has closed, so it does not fall through to the
// game. The size must be the one the box was drawn with.
bool SimHost::messageTouch(int phase, double x, double y, double w, double h) {
    if (messages_.empty()) return false;
    if (phase == SimAds::kTouchEnded && messageBoxLayout(w, h).inOk(x, y)) closeMessage();
    return true;
}

void SimHost::advance(double dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative steps.
    if (notice_.empty() || !(dt > 0)) return;
    noticeLeft_ -= dt;
    // Repeated subtraction, such as twenty steps of 0.1 from 2.0, can leave a tiny remainder; the
    // tolerance keeps that from costing an extra frame.
    if (noticeLeft_ <= 1e-9) notice_.clear();
}

std::string SimHost::resolveGalleryName(const std::string& writableDir, const std::string& name, std::string* why) {
    auto refuse = [&](const std::string& reason) {
        if (why) *why = reason;
        return std::string();
    };
    if (name.empty()) return refuse("the name is empty");
    if (name.find('\0') != std::string::npos) return refuse("the name holds a NUL byte");
    // Must come before the prefix test, since "/data/../x" does begin with "/data/".
    if (hasDotDot(name)) return refuse("\"..\" is not allowed");
    const std::string dir = withoutTrailingSlash(writableDir);
    if (dir.empty()) return refuse("there is no writable directory");
    std::string rel;
    // The slash is part of the comparison, so with "/data" as the directory "/data/a.png" gives
    // "a.png", while "/database/a.png" does not match and is refused below as an absolute path.
    if (name.compare(0, dir.size() + 1, dir + "/") == 0) {
        rel = name.substr(dir.size() + 1);  // a full path that already lies inside it
    } else if (name[0] == '/') {
        rel = name.substr(1);
        // "/photo.png" is the top of the writable directory; a deeper absolute path is elsewhere.
        if (rel.find('/') != std::string::npos || rel.empty())
            return refuse("an absolute path outside the writable directory");
    } else {
        rel = name;
    }
    while (!rel.empty() && rel[0] == '/') rel.erase(0, 1);
    if (rel.empty()) return refuse("it names no file");
    // Joining with a path that starts with "/" would discard dir altogether, so the leading
    // slashes had to go first.
    const fs::path full = fs::path(dir) / rel;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return refuse("no such file in the writable directory");
    // A link inside the writable directory must not lead the copy out of it.
    const fs::path real = fs::canonical(full, ec);
    const fs::path realDir = fs::canonical(dir, ec);
    // The second canonical call overwrites ec, but if the first one failed real is empty, and
    // isInside turns that down.
    if (ec || !isInside(real, realDir)) return refuse("it leads outside the writable directory");
    return full.string();
}

std::string SimHost::galleryDir() const {
    const std::string base = options_.picturesDir.empty() ? defaultPicturesDir() : options_.picturesDir;
    return withoutTrailingSlash(base) + "/Tortivo";
}

GalleryResult SimHost::saveImageToGallery(const std::string& name) {
    GalleryResult g;
    const std::string writable =
        options_.writableDir.empty() ? engine::FileUtils::instance().getWritablePath() : options_.writableDir;
    std::string why;
    g.source = resolveGalleryName(writable, name, &why);
    // Shared exit for failures: it logs, tells the observer the name as the game gave it, and
    // returns a copy of g, which keeps source if that was already found.
    auto fail = [&](const std::string& reason) {
        g.ok = false;
        g.error = reason;
        engine::logError("host", "SaveImageToGallery: \"" + name + "\" refused: " + reason);
        if (onFile_) onFile_(name, "gallery", false);
        return g;
    };
    if (g.source.empty()) return fail(why);

    const fs::path dir = galleryDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fail("cannot make " + dir.string() + ": " + ec.message());

    const std::time_t now = options_.clock ? options_.clock() : std::time(nullptr);
    std::tm tm{};
    // The stamp is in local time and takes whole seconds, so two saves within one second get the
    // same one.
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const fs::path src(g.source);
    const std::string stem = src.stem().string(), ext = src.extension().string();
    fs::path dest = dir / (stem + "-" + stamp + ext);
    // With "photo.png" a taken name leads to the same name with "-2" before the extension, then
    // "-3", until one is free.
    for (int n = 2; fs::exists(dest, ec); ++n) dest = dir / (stem + "-" + stamp + "-" + std::to_string(n) + ext);
    // With copy_options::none an existing target is an error, so an earlier picture is not
    // overwritten even if the name was taken since the check.
    fs::copy_file(src, dest, fs::copy_options::none, ec);
    if (ec) return fail("cannot copy to " + dest.string() + ": " + ec.message());

    g.ok = true;
    g.saved = dest.string();
    engine::logInfo("host", "SaveImageToGallery: saved " + g.saved);
    if (onFile_) onFile_(name, "gallery", true);
    return g;
}

}  // namespace platform::sim
