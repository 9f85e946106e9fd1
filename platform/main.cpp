// tortivo: the game on a desktop machine — in a window, or headless for scripts, tests and
// the autoplay. The command line picks the front end; the game itself is the same in both.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/services/Log.hpp"
#include "platform/Locale.hpp"
#include "platform/Options.hpp"
#include "platform/Paths.hpp"
#include "platform/headless/HeadlessDriver.hpp"

#if TORTIVO_HAVE_DESKTOP
#include "platform/desktop/DesktopFrontEnd.hpp"
#endif

// The game this binary runs. The real one is linked in when the game library is part of the
// build; otherwise the stand-in screen runs, so that the front ends can be tried on their own.
#if TORTIVO_HAVE_GAME
#include "platform/game/TortivoHooks.hpp"
static platform::GameHooks builtGameHooks() { return platform::tortivoHooks(); }
#else
#include "platform/standin/StandInApp.hpp"
static platform::GameHooks builtGameHooks() { return platform::standin::standInHooks(); }
#endif

namespace {

// The game, asked to open its first cake at --stage when one is given.
platform::GameHooks gameHooks(const platform::Options& o) {
    platform::GameHooks hooks = builtGameHooks();
    // A game may leave a hook empty, so each one is tested before it is called; a missing hook
    // costs the option, not the run.
    if (o.stage) {
        if (hooks.startAtStage)
            hooks.startAtStage(*o.stage, {o.fruit, o.shape, o.table, o.candle});
        else
            std::fprintf(stderr, "tortivo: this game has no stages to open; --stage is ignored\n");
    }
    if (o.noParentalGate && hooks.turnParentalGateOff) hooks.turnParentalGateOff();
    // The hook is called even when o.language is empty; the system locale beside it then gives the
    // game something to choose by.
    if (hooks.chooseLanguage)
        hooks.chooseLanguage(o.language, platform::systemLocale());
    else if (!o.language.empty())
        std::fprintf(stderr, "tortivo: this game speaks one language; --lang is ignored\n");
    return hooks;
}

// A bad command line ends with the same exit code as a script that does not parse, so a caller
// sees one code for both kinds of bad input.
int usageError(const std::string& message) {
    std::fprintf(stderr, "tortivo: %s\nTry 'tortivo --help'.\n", message.c_str());
    return platform::kExitBadScript;
}

platform::AutoplayOptions autoplayOptions(const platform::Options& o) {
    platform::AutoplayOptions a;
    a.choices = {o.fruit, o.shape, o.table, o.candle};
    // No seed given means seed 1, not a random one, so two unseeded autoplays start from the same
    // seed.
    a.seed = o.seed ? *o.seed : 1u;
    // A cake count turns looping on by itself: cakes at 3 without --loop gives loop true, while
    // cakes at 0 leaves it to --loop alone.
    a.loop = o.loop || o.cakes > 0;
    a.cakes = o.cakes;
    a.shotsDir = o.shotsDir;
    return a;
}

int runHeadless(const platform::Options& o, const std::string& packDir) {
    platform::Script script;
    // The script is read before the driver exists, so one that does not parse ends the run before
    // the game starts. With autoplay nothing is read and the empty script goes unused.
    if (!o.autoplay) {
        // "--script -": the commands come from standard input.
        const auto parsed = o.script == "-" ? platform::readScript(std::cin, "<stdin>") : platform::loadScript(o.script);
        if (!parsed.ok()) {
            std::fprintf(stderr, "%s\n", parsed.error->toString().c_str());
            return platform::kExitBadScript;
        }
        script = parsed.script;
    }
    platform::HeadlessConfig c;
    // The width alone decides for both sizes; when it is 0, HeadlessConfig keeps its own defaults.
    if (o.windowWidth > 0) {
        c.width = o.windowWidth;
        c.height = o.windowHeight;
    }
    c.dataDir = o.dataDir;
    // Easy to swap: o.assetsDir is the user's own folder and goes to userAssetsDir, while
    // assetsDir takes the built-in pack.
    c.userAssetsDir = o.assetsDir;
    c.assetsDir = packDir;
    c.picturesDir = o.picturesDir;
    c.logPath = o.log;
    c.echoProblems = true;
    c.epoch = o.epoch;
    // Fixed at 1 when none is given, whereas runWindow hands the optional on as it is and leaves
    // that choice to the front end.
    c.seed = o.seed ? *o.seed : 1u;
    c.network = o.network;
    c.ads = o.ads;
    platform::HeadlessDriver driver(gameHooks(o), c);
    if (!driver.start()) {
        std::fprintf(stderr, "tortivo: %s\n", driver.error().c_str());
        return platform::kExitFailed;
    }
    return o.autoplay ? driver.runAutoplay(autoplayOptions(o)) : driver.runScript(script);
}

#if TORTIVO_HAVE_DESKTOP
// Sets *noDisplay only when the front end fails to start and otherwise leaves it alone, so the
// caller must clear it first. The flag tells a window that never opened from a game that ran and
// ended with an error code.
int runWindow(const platform::Options& o, const std::string& packDir, bool* noDisplay) {
    platform::desktop::DesktopConfig c;
    c.width = o.windowWidth;
    c.height = o.windowHeight;
    c.dataDir = o.dataDir;
    c.userAssetsDir = o.assetsDir;
    c.assetsDir = packDir;
    c.picturesDir = o.picturesDir;
    c.logPath = o.log;
    c.seed = o.seed;
    c.network = o.network;
    c.ads = o.ads;
    c.mute = o.mute;
    platform::desktop::DesktopFrontEnd game(gameHooks(o), c);
    if (!game.start()) {
        *noDisplay = true;
        std::fprintf(stderr, "tortivo: %s\n", game.error().c_str());
        return platform::kExitFailed;
    }
    return o.autoplay ? game.runAutoplay(autoplayOptions(o)) : game.run();
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const platform::OptionsResult r = platform::parseOptions(argc, argv);
    if (!r.ok()) return usageError(r.error);
    platform::Options o = r.options;
    // Help and version are answered before the data folder is made or locked, so they work without
    // a home folder and while another copy is running.
    if (o.help) {
        std::fputs(platform::usageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s\n", platform::versionText().c_str());
        return 0;
    }
    if (o.dataDir.empty()) o.dataDir = platform::defaultDataDir();
    if (o.picturesDir.empty()) o.picturesDir = platform::defaultPicturesDir();
    if (o.dataDir.empty() || o.picturesDir.empty()) {
        // Never the folder the game happened to be started in: the cakes would be lost there.
        std::fprintf(stderr, "tortivo: no home folder (HOME is not set and the password database has none for this "
                             "user); give --data-dir DIR and --pictures-dir DIR\n");
        return platform::kExitFailed;
    }
    // With an error_code a failure is reported here instead of thrown, and a folder that already
    // exists is no error. The folder has to be there before it can be locked below.
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "tortivo: cannot make the data folder %s: %s\n", o.dataDir.c_str(), ec.message().c_str());
        return platform::kExitFailed;
    }
    std::string lockError;
    // The lock is asked for before either front end starts and opens the folder. Only InUse stops
    // the run; Unavailable prints a warning and play goes on without the guard.
    switch (platform::lockDataFolder(o.dataDir, lockError)) {
        case platform::FolderLock::Held: break;
        case platform::FolderLock::InUse:
            std::fprintf(stderr, "tortivo: the data folder %s is in use by another copy of the game; close that one, "
                                 "or give this one a --data-dir of its own\n", o.dataDir.c_str());
            return platform::kExitFailed;
        case platform::FolderLock::Unavailable:
            std::fprintf(stderr, "tortivo: cannot lock the data folder %s (%s); a second copy of the game on it would "
                                 "not be stopped\n", o.dataDir.c_str(), lockError.c_str());
            break;
    }
    // The user's own folder comes first and the built-in pack gives the rest.
    o.assetsDir = platform::userAssetsDir(o.assetsDir);
    // Either folder may be empty. The warning below needs both to be, and even then the game
    // starts.
    const std::string packDir = platform::defaultAssetsDir(argv[0]);
    if (packDir.empty() && o.assetsDir.empty())
        std::fprintf(stderr, "tortivo: no picture and sound pack found (build the asset pack or pass --assets DIR); "
                             "pictures show as placeholders\n");

#if TORTIVO_HAVE_DESKTOP
    if (!o.headless) {
        bool noDisplay = false;
        const int code = runWindow(o, packDir, &noDisplay);
        // Only an autoplay whose window failed to start falls through to the headless run. A game
        // that ran returns its own code, and a failed start without autoplay returns the failure,
        // since there is no player to serve without a window.
        if (!noDisplay || !o.autoplay) {
            engine::logRepeatedErrorCounts();
            return code;
        }
        std::fprintf(stderr, "tortivo: no window here: the autoplay runs headless\n");
    }
#else
    // Autoplay needs no window, so in this build it goes headless even without --headless; only
    // ordinary play is refused.
    if (!o.headless && !o.autoplay) {
        std::fprintf(stderr, "tortivo: this build has no window; run it with --headless\n");
        return platform::kExitFailed;
    }
#endif
    const int code = runHeadless(o, packDir);
    // By now runHeadless has returned and its driver is destroyed, so the driver can log nothing
    // after these counts.
    engine::logRepeatedErrorCounts();
    return code;
}
