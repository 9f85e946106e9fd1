#pragma once
// The simulated host activity: every static method the game calls on the Android activity,
// registered by name and JNI signature behind the engine's host-call interface, behaving as
// the game relies on:
//
//   NetworkisConnected ()Z                   a non-loopback interface is up with an address
//                                            (or the forced answer of --online / --offline)
//   QuitGame (I)V                            asks the front end to quit cleanly
//   callShare, ShareGameLink
//              (Ljava/lang/String;)V         the text goes to the clipboard, a "Link copied"
//                                            notice shows for a moment, a log line says so
//   SaveImageToGallery (Ljava/lang/String;)V the file, named inside the writable directory,
//                                            is copied to <pictures>/Tortivo/ under a
//                                            timestamped name
//   allLoadAd ()V                            the simulated AppLovin network loads
//   displayAppLovinFullAd ()Z                shows its full-screen ad
//   displayAppLovinRewardAd ()Z              shows its rewarded video
//
// AppLovin answers through the library's exported natives, given as a table of functions.
// Any method can be made missing, to exercise the game's "lookup failed" paths.
// Main thread only.

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/services/HostCalls.hpp"
#include "engine/services/Platform.hpp"
#include "platform/headless/Json.hpp"

namespace platform::sim {

class SimAds;

// The natives the library exports to its host (the app shell supplies them). Empty entries are
// natives that are not there; calling them does nothing.
struct HostNatives {
    std::function<void()> soundOn;
    std::function<void()> soundOff;
    std::function<void(float height)> bannerAdScaleGet;
    std::function<void()> bannerAdScaleFaild;
    std::function<void()> bannerAdNotShow;
    std::function<std::string()> applovinIdSet;
    std::function<void()> rewardAdShowDone;
    std::function<void()> rewardAdShowFailed;
    std::function<void()> fulladCloseAnroid;
};

// Calls the native called `name` (with `arg`, null when it takes none) by running `call`.
// The host activity calls natives on its own thread; the natives hand their work to the main
// thread themselves. The default runs `call` at once.
using NativeRunner = std::function<void(const std::string& name, const JsonValue& arg, std::function<void()> call)>;

// Calls a native of the table by name, as the script's `native` command asks; false when the
// name is not one of the natives or the table lacks it. `arg` is the height for bannerAdScaleGet.
bool callNative(const HostNatives& natives, const std::string& name, const std::string& arg = {});

// A message box the host shows for the game (title, text and one OK button), drawn over the
// game by the overlay. It never holds the game up: the frames go on under it, and it goes when
// OK is tapped or the back key is pressed.
struct HostMessage {
    std::string title;
    std::string text;
};

// Where the box's parts are, in pixels of the game's screen (y down): centred over the game,
// whatever the shape of the window around it.
struct MessageBoxLayout {
    double bodyX, bodyY, bodyW, bodyH;  // the box
    double okX, okY, okW, okH;          // its OK button
    bool inOk(double x, double y) const;
};
MessageBoxLayout messageBoxLayout(double gameWidth, double gameHeight);

struct GalleryResult {
    bool ok = false;
    std::string source;  // the file inside the writable directory
    std::string saved;   // the copy in the pictures folder
    std::string error;   // why it was refused
};

class SimHost final : public engine::HostBackend {
public:
    struct Options {
        // The class the methods live on; empty: any class path finds them.
        std::string classPath;
        // Forced network answer; empty asks the system.
        std::optional<bool> network;
        // Where gallery copies go (a "Tortivo" folder is made inside); empty: the user's XDG
        // pictures folder (platform::defaultPicturesDir).
        std::string picturesDir;
        // The writable directory; empty: the engine's.
        std::string writableDir;
        // Seconds since the epoch for gallery names; empty: the system clock.
        std::function<std::time_t()> clock;
        // How long the "Link copied" notice stays on screen.
        double noticeSeconds = 2.0;
    };

    explicit SimHost(SimAds* ads = nullptr);
    SimHost(SimAds* ads, Options options);

    // ---------------------------------------------------------------- hooks
    void setNatives(HostNatives natives) { natives_ = std::move(natives); }
    const HostNatives& natives() const { return natives_; }
    void setNativeRunner(NativeRunner runner) { runner_ = std::move(runner); }
    // Receives the text that callShare / ShareGameLink put on the clipboard.
    void setClipboard(std::function<void(const std::string&)> clipboard) { clipboard_ = std::move(clipboard); }
    // Asked to end the program cleanly (flush the store, then leave the frame loop).
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
    // Told of every file the host touches: name, op ("gallery"), ok.
    void setFileObserver(std::function<void(const std::string&, const std::string&, bool)> o) { onFile_ = std::move(o); }
    // Told of every notice it puts on screen.
    void setNoticeObserver(std::function<void(const std::string&)> o) { onNotice_ = std::move(o); }
    // Gives the notices' words by key in the game's language ("host.link_copied"); without it
    // they are English.
    void setWords(std::function<std::string(const std::string& key)> words) { words_ = std::move(words); }

    // ---------------------------------------------------------------- behaviour
    void setNetwork(std::optional<bool> forced) { options_.network = forced; }
    // Makes a method missing (every signature of that name), or present again.
    void setMissing(const std::string& name, bool missing = true);
    bool isMissing(const std::string& name) const { return missing_.count(name) != 0; }
    Options& options() { return options_; }
    // Counts down the notice (main thread, once per frame).
    void advance(double dt);
    // The notice on screen, empty when none.
    const std::string& notice() const { return notice_; }
    // The message box on screen (the oldest one asked for first), or null.
    void showMessage(const std::string& title, const std::string& text);
    const HostMessage* message() const { return messages_.empty() ? nullptr : &messages_.front(); }
    // OK: the box goes (and the next one waiting, if any, comes).
    void closeMessage();
    // A touch while a box is up, in pixels of the game's screen (y down); true when the box
    // took it (it takes every touch while it is up). Lifting the finger on OK closes it.
    bool messageTouch(int phase, double x, double y, double gameWidth, double gameHeight);
    // The text last put on the clipboard.
    const std::string& clipboardText() const { return clipboardText_; }
    // Whether a quit was asked for.
    bool quitRequested() const { return quitRequested_; }

    // ---------------------------------------------------------------- the interface
    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    engine::HostResult call(const std::string& classPath, const std::string& name, const std::string& signature,
                            const std::vector<std::string>& args) override;

    // ---------------------------------------------------------------- the pieces
    // The method names and signatures this host offers.
    struct MethodInfo {
        const char* name;
        const char* signature;
    };
    static const std::vector<MethodInfo>& methods();
    // Whether a non-loopback interface is up with an address.
    static bool systemHasNetwork();
    // What NetworkisConnected answers now.
    bool networkConnected() const;
    // The gallery copy (the method's body): refuses names outside the writable directory, "..",
    // absolute paths elsewhere and missing files, with one error line.
    GalleryResult saveImageToGallery(const std::string& name);
    // The file a gallery name stands for, or empty with the reason in *why.
    static std::string resolveGalleryName(const std::string& writableDir, const std::string& name, std::string* why);
    // The pictures folder gallery copies go to (…/Tortivo).
    std::string galleryDir() const;

private:
    void share(const std::string& text);
    void showNotice(const std::string& text);
    void runNative(const std::string& name, const JsonValue& arg, std::function<void()> fn);

    SimAds* ads_;
    Options options_;
    HostNatives natives_;
    NativeRunner runner_;
    std::function<void(const std::string&)> clipboard_;
    std::function<void()> quit_;
    std::function<void(const std::string&, const std::string&, bool)> onFile_;
    std::function<void(const std::string&)> onNotice_;
    std::function<std::string(const std::string&)> words_;
    std::set<std::string> missing_;
    std::string notice_;
    double noticeLeft_ = 0.0;
    std::vector<HostMessage> messages_;
    std::string clipboardText_;
    bool quitRequested_ = false;
};

// The game's message boxes as the simulated host's own (see HostMessage), with web addresses
// left to another backend (the desktop's browser).
class HostMessageBoxes final : public engine::PlatformBackend {
public:
    HostMessageBoxes(SimHost& host, std::unique_ptr<engine::PlatformBackend> urls)
        : host_(host), urls_(std::move(urls)) {}
    void messageBox(const std::string& title, const std::string& text) override { host_.showMessage(title, text); }
    bool openUrl(const std::string& url) override { return urls_ && urls_->openUrl(url); }

private:
    SimHost& host_;
    std::unique_ptr<engine::PlatformBackend> urls_;
};

}  // namespace platform::sim
