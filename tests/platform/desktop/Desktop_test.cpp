// The window build without a display: SDL's offscreen video driver and dummy audio driver
// stand in for the screen and the sound card; events are pushed as the desktop would send them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Director.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/Platform.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/desktop/DesktopFrontEnd.hpp"
#include "platform/desktop/DesktopWindow.hpp"
#include "platform/desktop/SdlAudio.hpp"
#include "platform/desktop/WindowCanvas.hpp"
#include "platform/standin/StandInApp.hpp"

namespace fs = std::filesystem;
using platform::desktop::DesktopWindow;
using platform::desktop::WindowEvent;

namespace {

// SDL reads these variables when its subsystems start, so they must be set before any test opens a
// window or the audio. The final 1 overwrites values already set in the shell.
struct NoDisplay : testing::Environment {
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};
// The pointer is not used again; its initialiser registers the environment before main runs the
// tests. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto* const kNoDisplay = testing::AddGlobalTestEnvironment(new NoDisplay);

// Returns an empty directory of the test's own: leftovers under the same name go first, and the
// process id keeps parallel runs apart.
fs::path scratch(const std::string& name) {
    const fs::path p = fs::path(testing::TempDir()) / ("desktop_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// One second of a quiet 440 Hz tone, 16-bit mono WAV.
void writeTone(const fs::path& path) {
    // As many samples as the rate has per second, so the tone lasts one second.
    const std::uint32_t rate = 22050, n = rate;
    std::ofstream f(path, std::ios::binary);
    // The numbers are written in the machine's own byte order. WAV wants little-endian, so the
    // helper relies on running on such a machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The size field counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the
    // data header and 2 for each sample, here 36 + 44100 = 44136.
    f.write("RIFF", 4); u32(36 + n * 2); f.write("WAVE", 4);
    // A 16-byte format block: PCM, one channel, the sample rate, 44100 bytes a second, 2 bytes a
    // sample frame and 16 bits a sample.
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(n * 2);
    // A square wave that flips every 25 samples, so a period is 50 samples and the pitch 22050 /
    // 50 = 441 Hz. An amplitude of 2000 out of 32767 keeps it quiet.
    for (std::uint32_t i = 0; i < n; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * ((i / 25) % 2 ? 1 : -1))));
}

// Stamps the window's id on the event as the desktop would. Key events go out without one. The
// event is passed by value and SDL copies it into its queue, so callers can hand over temporaries.
void push(SDL_Window* w, SDL_Event e) {
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) e.button.windowID = SDL_GetWindowID(w);
    if (e.type == SDL_MOUSEMOTION) e.motion.windowID = SDL_GetWindowID(w);
    if (e.type == SDL_WINDOWEVENT) e.window.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
}
// SDL_Event is a union, so the position must be written to the member that belongs to the type:
// motion for movement, button for presses and releases.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
}
// Only the scancode is filled in, so these tests reach the window by the key's position and not by
// its symbol.
SDL_Event key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}
SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Polls until the queue is empty and returns the events as readable text. Tests also call it for
// its effect alone, to have pending events handled or thrown away.
std::vector<std::string> drain(DesktopWindow& w) {
    // Indexed by the event's kind, so the names must stay in the order of the enum in WindowEvent.
    static const char* kNames[] = {"down", "move", "up", "back", "quit", "background", "foreground", "resized"};
    std::vector<std::string> out;
    WindowEvent e;
    while (w.poll(e)) {
        std::string s = kNames[e.kind];
        // The touch kinds come first in the enum, up to TouchUp, and only they carry a position.
        // It is cut to whole pixels.
        if (e.kind <= WindowEvent::TouchUp) s += " " + std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.y));
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST(DesktopWindowSize, IsThreeByFourPortraitFittingTheScreen) {
    struct Case {
        int screenW, screenH, w, h;
    };
    // The longer fit wins down to nine tenths of the screen. 1920 × 1080 is bound by its height:
    // 972 high and 972 × 3 / 4 = 729 wide. 1024 × 1400 is bound by its width: 921 wide and 921 × 4
    // / 3 = 1228 high. 800 × 2000 gives 720 and 960 the same way.
    for (const Case c : {Case{1920, 1080, 729, 972}, Case{1024, 1400, 921, 1228}, Case{800, 2000, 720, 960}}) {
        int w = 0, h = 0;
        platform::desktop::defaultWindowSize(c.screenW, c.screenH, w, h);
        EXPECT_EQ(w, c.w) << c.screenW << "x" << c.screenH;
        EXPECT_EQ(h, c.h) << c.screenW << "x" << c.screenH;
        EXPECT_LE(w, c.screenW);
        EXPECT_LE(h, c.screenH);
    }
}

// Pushes raw SDL events and compares the whole translated sequence, so an extra event fails the
// test as surely as a missing one.
TEST(DesktopWindow, TheLeftButtonIsOneFingerAndKeysAndWindowEventsBecomeTheGamesOwn) {
    std::string err;
    auto w = DesktopWindow::open(300, 400, "Tortivo", &err);
    ASSERT_TRUE(w) << err;
    EXPECT_STREQ(SDL_GetWindowTitle(w->sdlWindow()), "Tortivo");
    EXPECT_TRUE(SDL_GetWindowFlags(w->sdlWindow()) & SDL_WINDOW_RESIZABLE);
    // Opening a window can queue events of its own; they are cleared so that the list below holds
    // only what the test pushed.
    drain(*w);

    SDL_Window* s = w->sdlWindow();
    push(s, mouse(SDL_MOUSEMOTION, 5, 5));                       // hovering is no touch
    push(s, mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));  // nor is another button
    push(s, mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    push(s, mouse(SDL_MOUSEMOTION, 15, 25));
    push(s, mouse(SDL_MOUSEBUTTONUP, 16, 26));
    // Back is sent when the key is released. Escape and the Android-style back key mean the same,
    // and the letter A yields nothing.
    push(s, key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    push(s, key(SDL_KEYUP, SDL_SCANCODE_AC_BACK));
    push(s, key(SDL_KEYUP, SDL_SCANCODE_A));
    push(s, mouse(SDL_MOUSEBUTTONDOWN, 30, 40));
    push(s, window(SDL_WINDOWEVENT_FOCUS_LOST));  // a finger that is down is lifted first
    push(s, window(SDL_WINDOWEVENT_MINIMIZED));   // already away: no second background
    push(s, window(SDL_WINDOWEVENT_FOCUS_GAINED));
    push(s, window(SDL_WINDOWEVENT_CLOSE));
    // The finger lifted by the loss of focus ends where it last was, at 30,40, and its "up" comes
    // before "background". The game therefore does not go away with a touch still open.
    EXPECT_EQ(drain(*w), (std::vector<std::string>{"down 10,20", "move 15,25", "up 16,26", "back", "back", "down 30,40",
                                                   "up 30,40", "background", "foreground", "quit"}));

    EXPECT_FALSE(w->isFullscreen());
    push(s, key(SDL_KEYDOWN, SDL_SCANCODE_F11));
    // The key press takes effect only when the queue is polled, so the drain must come before the
    // check.
    drain(*w);
    EXPECT_TRUE(w->isFullscreen());
}

// Alternates between an upright and a wide frame, so the texture behind the window must change its
// size twice after the first frame.
TEST(DesktopWindow, ShowsFramesOfAnySizeStretched) {
    std::string err;
    auto w = DesktopWindow::open(240, 320, "Tortivo", &err);
    ASSERT_TRUE(w) << err;
    engine::Ptr<engine::Texture2D> a = engine::Texture2D::createTransparent(768, 1024);
    engine::Ptr<engine::Texture2D> b = engine::Texture2D::createTransparent(1024, 768);
    w->present(*a);
    w->present(*b);  // the streaming texture follows the frame's size
    w->present(*a);
    // The frames' sizes leave the window's own size alone.
    EXPECT_EQ(w->width(), 240);
    EXPECT_EQ(w->height(), 320);
    // Both references go before the pool is drained, so the textures can be freed while the window
    // is still open.
    a = nullptr;
    b = nullptr;
    engine::AutoreleasePool::instance().drain();
}

TEST(DesktopWindow, UploadsOnlyTheRectanglesThatChanged) {
    // Through a renderer (a GPU's), and on the window surface (a machine without one).
    for (const auto how : {platform::desktop::Presenting::Renderer, platform::desktop::Presenting::Surface}) {
        SCOPED_TRACE(how == platform::desktop::Presenting::Renderer ? "renderer" : "surface");
        std::string err;
        auto w = DesktopWindow::open(64, 48, "Tortivo", &err, how);
        ASSERT_TRUE(w) << err;
        // Confirms that the requested way of presenting is the one in use; otherwise both passes
        // of the loop might test the same path.
        EXPECT_EQ(w->onSurface(), how == platform::desktop::Presenting::Surface);
        engine::Ptr<engine::Texture2D> frame =
            engine::Texture2D::createWithPixels(64, 48, std::vector<std::uint32_t>(64 * 48, 0xFFFF0000u));
        // What the window shows at a pixel, read back.
        const auto shown = [&](int x, int y) { return w->shownPixels().at(static_cast<std::size_t>(y) * 64 + x); };
        // An empty list means that nothing changed, yet the first frame must still go up whole,
        // all 64 × 48 = 3072 pixels.
        w->present(*frame, {});
        EXPECT_EQ(w->uploadedPixels(), 64u * 48u) << "a window without a picture gets all of it";
        EXPECT_EQ(shown(5, 5), 0xFFFF0000u);

        // Paints a block of 10 × 10 pixels, the very rectangle named in the next call to present.
        for (int y = 10; y < 20; ++y)
            for (int x = 30; x < 40; ++x) frame->mutablePixels()[y * 64 + x] = 0xFF0000FFu;
        frame->mutablePixels()[0] = 0xFF00FF00u;  // changed, but not said to have changed
        w->present(*frame, {{30, 10, 10, 10}});
        // The counter adds up over the window's life: 3072 from the first frame and 100 from the
        // block make 3172.
        EXPECT_EQ(w->uploadedPixels(), 64u * 48u + 100u);
        EXPECT_EQ(shown(35, 15), 0xFF0000FFu);
        // One pixel left of the block, so the upload did not spill over its edge.
        EXPECT_EQ(shown(29, 15), 0xFFFF0000u);
        EXPECT_EQ(shown(0, 0), 0xFFFF0000u) << "only the rectangles named are uploaded";

        // The same empty list that sent the whole frame the first time sends nothing now, because
        // the window already has a picture.
        w->present(*frame, {});
        EXPECT_EQ(w->uploadedPixels(), 64u * 48u + 100u) << "nothing changed, nothing uploaded";
        frame = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
}

// The window's picture kept on the CPU: after any run of partial updates it is the picture
// composed afresh from the last frame, and the rectangles it reports hold every pixel that
// changed on the way.
TEST(WindowCanvas, PartialUpdatesComposeWhatAFreshPictureShowsAndNameEveryPixelThatChanged) {
    // A window size and the rectangle in it where the game's frame is drawn; the rest of the
    // window is bars.
    struct Shape {
        int w, h;
        platform::PixelRect game;
    };
    // The frame is 48 × 64: bars at the sides, above and below, scaled up, down, and 1:1.
    for (const Shape shape : {Shape{150, 100, {37, 0, 75, 100}}, Shape{60, 110, {0, 15, 60, 80}},
                              Shape{70, 64, {11, 0, 48, 64}}, Shape{41, 50, {3, 2, 33, 44}}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        // A fixed start makes the noise the same on every run, so a failure can be repeated.
        std::uint32_t seed = 7;
        const auto noise = [&] {
            // A linear congruential step that wraps at 32 bits. The low 8 bits are dropped and the
            // upper 24 become the colour, with alpha forced to 255.
            seed = seed * 1664525u + 1013904223u;
            return 0xFF000000u | (seed >> 8);
        };
        std::vector<std::uint32_t> px(48 * 64);
        for (std::uint32_t& p : px) p = noise();
        engine::Ptr<engine::Texture2D> frame = engine::Texture2D::createWithPixels(48, 64, px);
        platform::desktop::WindowCanvas canvas;
        const auto all = canvas.update(*frame, {}, shape.game, shape.w, shape.h);
        // Fatal on purpose, since the next check reads all[0].
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0], (engine::PixelRect{0, 0, shape.w, shape.h})) << "the first picture is all new";
        // The cost of one whole picture, kept to measure the partial updates against at the end.
        const std::uint64_t first = canvas.scaledPixels();
        // Changes at the corners, the edges and inside, one and several at a time.
        const std::vector<std::vector<engine::PixelRect>> changes = {
            {{0, 0, 1, 1}}, {{47, 63, 1, 1}}, {{20, 30, 5, 3}, {0, 40, 48, 2}}, {{46, 0, 2, 64}}, {{10, 10, 1, 1}}};
        for (const auto& rects : changes) {
            // A copy, because the update overwrites the canvas's pixels and the scan below needs
            // the old ones.
            const std::vector<std::uint32_t> before = canvas.pixels();
            for (const engine::PixelRect& r : rects)
                for (int y = r.y; y < r.bottom(); ++y)
                    for (int x = r.x; x < r.right(); ++x) frame->mutablePixels()[y * 48 + x] = noise();
            // The pixels were written behind the texture's back, so it is told of the change
            // before the canvas reads it again.
            frame->pixelsChanged();
            const auto shown = canvas.update(*frame, rects, shape.game, shape.w, shape.h);
            // A new canvas holds no picture and so composes everything, which makes it the
            // reference for the one updated piece by piece.
            platform::desktop::WindowCanvas fresh;
            fresh.update(*frame, {}, shape.game, shape.w, shape.h);
            ASSERT_EQ(canvas.pixels(), fresh.pixels()) << "the picture after a change is the picture made afresh";
            // Checks one direction only: a window pixel that changed must lie in a reported
            // rectangle. A rectangle may also hold pixels that stayed the same.
            for (int y = 0; y < shape.h; ++y)
                for (int x = 0; x < shape.w; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * shape.w + x;
                    if (before[i] == canvas.pixels()[i]) continue;
                    const bool named = std::any_of(shown.begin(), shown.end(), [&](const engine::PixelRect& r) {
                        return r.contains(engine::PixelRect{x, y, 1, 1});
                    });
                    ASSERT_TRUE(named) << "window pixel " << x << "," << y << " changed unannounced";
                }
        }
        // The five changes together touch 1 + 1 + 15 + 96 + 128 + 1 = 242 of the frame's 3072
        // pixels, so even their sum must stay below one full scaling.
        EXPECT_LT(canvas.scaledPixels() - first, first) << "the changes cost less than the whole picture";
        EXPECT_TRUE(canvas.update(*frame, {}, shape.game, shape.w, shape.h).empty()) << "no change, nothing to show";
        frame = nullptr;
        engine::AutoreleasePool::instance().drain();
    }
}

TEST(SdlAudio, PlaysEffectsWithIdsStopsThemAndKeepsMusicAndVolumes) {
    const fs::path dir = scratch("audio");
    writeTone(dir / "tone.wav");
    // Sounds are looked up by name in the search paths. The setting is shared by the whole
    // process, which is why it is cleared at the end.
    engine::FileUtils::instance().setSearchPaths({dir.string()});
    std::vector<std::string> errors;
    engine::setLogSink([&](engine::LogLevel l, const std::string&, const std::string& t) {
        if (l == engine::LogLevel::Error) errors.push_back(t);
    });
    {
        auto audio = platform::desktop::SdlAudio::open();
        ASSERT_TRUE(audio);
        // This one loops and so is still playing at the later checks. Its gain of 0.5 sets it
        // apart from the second effect, which plays at full gain.
        const unsigned a = audio->playEffect("tone.wav", true, 1.0f, -1.0f, 0.5f);
        const unsigned b = audio->playEffect("tone.wav", false, 1.0f, 0.0f, 1.0f);
        EXPECT_NE(a, 0u);
        EXPECT_NE(b, 0u);
        EXPECT_NE(a, b);
        // Channel -1 makes SDL_mixer count all the channels that are playing.
        EXPECT_EQ(Mix_Playing(-1), 2);
        audio->setEffectsVolume(0.5f);
        // playEffect returns an id, not a channel, so the channel is found by its volume. Of the
        // maximum 128 the first effect gets 128 × 0.5 × 0.5 = 32, a quarter, while the second gets
        // 64. Passing -1 to Mix_Volume reads the volume without setting it.
        int channelOfA = -1;
        for (int ch = 0; ch < 32; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) && Mix_Volume(ch, -1) == MIX_MAX_VOLUME / 4) channelOfA = ch;
        EXPECT_GE(channelOfA, 0);  // effects volume 0.5 × its gain 0.5
        audio->stopEffect(a);
        EXPECT_FALSE(Mix_Playing(channelOfA));
        audio->stopEffect(a);  // stopping twice (or a finished id) is harmless
        audio->stopAllEffects();
        EXPECT_EQ(Mix_Playing(-1), 0);

        // Id 0 stands for a sound that did not start; the game can go on without it.
        EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
        EXPECT_EQ(audio->playEffect("missing.wav", false, 1, 0, 1), 0u);
        ASSERT_EQ(errors.size(), 1u);  // one line per missing sound, not per play
        EXPECT_NE(errors[0].find("missing.wav"), std::string::npos);

        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        audio->playBackgroundMusic("tone.wav", true);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->pauseBackgroundMusic();
        // Paused music counts as not playing here, although it can be resumed.
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        audio->resumeBackgroundMusic();
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        audio->setBackgroundMusicVolume(0.5f);
        // Asks the mixer itself: 0.5 of 128 is 64. The check after it reads the same value back
        // through the audio object.
        EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
        audio->stopBackgroundMusic();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    }
    // The sink refers to the local list of errors, so it must be removed before the test returns.
    engine::setLogSink({});
    engine::FileUtils::instance().setSearchPaths({});
    fs::remove_all(dir);
}

TEST(DesktopFrontEnd, PlaysTheGameWithTheMouseAndQuitsCleanlyOnBack) {
    const fs::path dir = scratch("frontend");
    platform::desktop::DesktopConfig c;
    c.width = 300;
    c.height = 400;
    c.dataDir = (dir / "data").string();
    c.network = true;
    c.logPath = (dir / "run.jsonl").string();
    {
        // The front end lives in a block of its own, so it is destroyed before the log is opened
        // for reading.
        platform::desktop::DesktopFrontEnd game(platform::standin::standInHooks(), c);
        ASSERT_TRUE(game.start()) << game.error();
        game.run(0.1);
        EXPECT_EQ(game.screen().key(), "StandInScreen/1");
        SDL_Window* w = game.sdlWindow();
        ASSERT_NE(w, nullptr);
        // The play button's centre: design (384, 460) of 768 × 1024, in a 300 × 400 window.
        const int x = 150, y = static_cast<int>(400 * (1024 - 460) / 1024.0);
        // Window heights count down from the top and design heights up from the bottom, so y is
        // 400 × 564 / 1024, cut to 220.
        push(w, mouse(SDL_MOUSEBUTTONDOWN, x, y));
        push(w, mouse(SDL_MOUSEBUTTONUP, x, y));
        game.run(0.1);
        EXPECT_EQ(engine::UserDefault::instance().getInt(platform::standin::kTapKey), 1);
        // The tap is counted at once, but the next screen is looked for only after 0.7 seconds
        // more, to leave time for the change.
        game.run(0.7);
        EXPECT_EQ(game.screen().key(), "StandInScreen/2");

        push(w, window(SDL_WINDOWEVENT_FOCUS_LOST));
        game.run(0.1);
        // Losing the focus must both pause the director and silence the effects; one without the
        // other would leave the game half running.
        EXPECT_TRUE(engine::Director::getInstance()->isPaused());
        EXPECT_FLOAT_EQ(engine::Audio::instance().getEffectsVolume(), 0.0f);
        push(w, window(SDL_WINDOWEVENT_FOCUS_GAINED));
        game.run(0.1);
        EXPECT_FALSE(engine::Director::getInstance()->isPaused());

        push(w, key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));  // the stand-in asks the host to quit
        // The key only asks for the quit, so the loop has to run on before stopped() can be true.
        game.run(0.2);
        EXPECT_TRUE(game.stopped());
    }
    std::ifstream in(dir / "run.jsonl");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These are plain text searches, so they depend on the order of the fields in the log line and
    // on its having no spaces.
    EXPECT_NE(text.find("\"ev\":\"lifecycle\",\"event\":\"background\""), std::string::npos);
    EXPECT_NE(text.find("\"method\":\"QuitGame\""), std::string::npos);
    EXPECT_NE(text.find("\"ev\":\"lifecycle\",\"event\":\"quit\""), std::string::npos);
    fs::remove_all(dir);
}

// The game's message box in each shape of window: where it is drawn (its white body, found in
// what the window shows) and what a tap on it does.
TEST(DesktopFrontEnd, AMessageBoxSitsCentredOverTheGameInEveryShapeAndOnlyOkClosesIt) {
    const fs::path dir = scratch("message-box");
    struct Shape {
        int w, h;
        int gameX, gameW;  // where the 3:4 game sits between its bars
    };
    // In 1024 × 768 the game is 768 × 3 / 4 = 576 wide and starts at (1024 - 576) / 2 = 224. In
    // 900 × 900 it is 675 wide, and its start of 112.5 is cut to 112.
    for (const Shape shape : {Shape{768, 1024, 0, 768}, Shape{1024, 768, 224, 576}, Shape{900, 900, 112, 675}}) {
        SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
        platform::desktop::DesktopConfig c;
        c.width = shape.w;
        c.height = shape.h;
        c.dataDir = (dir / "data").string();
        c.mute = true;
        platform::desktop::DesktopFrontEnd game(platform::standin::standInHooks(), c);
        ASSERT_TRUE(game.start()) << game.error();
        // The game's own fit (the stand-in stretches itself over the window).
        engine::Director::getInstance()->getOpenGLView()->setDesignResolutionSize(768, 1024,
                                                                                  engine::ResolutionPolicy::ShowAll);
        game.run(0.1);
        engine::Platform::instance().messageBox("Image Saved", "Successfully!");
        game.run(0.1);
        const std::string shot = (dir / "shot.png").string();
        ASSERT_TRUE(game.shot(shot));
        std::string error;
        engine::PngPixels picture;
        ASSERT_TRUE(engine::loadPngPixels(shot, picture, error)) << error;
        ASSERT_EQ(picture.width, shape.w) << picture.height;
        // The bounds start turned inside out, so the first matching pixel sets all four. If none
        // matches, right stays -1, which the check after the loop catches.
        int left = shape.w, right = -1, top = shape.h, bottom = -1;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((picture.pixels[static_cast<std::size_t>(y) * picture.width + x] & 0xffffffu) == 0xfafafau) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no box on screen";
        EXPECT_GE(left, shape.gameX);
        EXPECT_LE(right, shape.gameX + shape.gameW);
        EXPECT_GE(top, 0);
        EXPECT_LE(bottom, shape.h);
        // For 1024 × 768 the middle is 224 + 288 = 512. The slack of 3 pixels covers rounding and
        // edges that are blended into another colour.
        EXPECT_NEAR((left + right) / 2.0, shape.gameX + shape.gameW / 2.0, 3.0) << "centred over the game";
        EXPECT_NEAR((top + bottom) / 2.0, shape.h / 2.0, 3.0);
        EXPECT_GT(right - left, shape.gameW / 2) << "a box a child can read";

        // A tap on the play button under the box is the box's: the game behind it does not see it.
        SDL_Window* w = game.sdlWindow();
        // Near the play button's top left corner, design (275, 515) from the top: on the box, not on OK.
        const int playX = shape.gameX + 275 * shape.gameW / 768, playY = 515 * shape.h / 1024;
        // In 1024 × 768 this lands at 224 + 206 = 430 across and 386 down.
        push(w, mouse(SDL_MOUSEBUTTONDOWN, playX, playY));
        push(w, mouse(SDL_MOUSEBUTTONUP, playX, playY));
        game.run(0.1);
        // (The stand-in lays its buttons out for the window's shape: they are where the game's are
        // in portrait only.)
        const bool portrait = shape.w < shape.h;
        if (portrait) EXPECT_EQ(engine::UserDefault::instance().getInt(platform::standin::kTapKey), 0);
        const int cy = (top + bottom) / 2;
        // A point 8 pixels in from the left edge at half height, on the box's plain body. The same
        // index is read again after OK, so it tells an open box from a closed one.
        const std::size_t inBox = static_cast<std::size_t>(cy) * picture.width + left + 8;
        ASSERT_TRUE(game.shot(shot));
        ASSERT_TRUE(engine::loadPngPixels(shot, picture, error)) << error;
        EXPECT_EQ(picture.pixels[inBox] & 0xffffffu, 0xfafafau) << "still up";
        // OK, low in the middle of the box.
        const int okX = (left + right) / 2, okY = bottom - (bottom - top) / 5;
        // One fifth of the box's height above its lower edge, in the middle across.
        push(w, mouse(SDL_MOUSEBUTTONDOWN, okX, okY));
        push(w, mouse(SDL_MOUSEBUTTONUP, okX, okY));
        game.run(0.1);
        ASSERT_TRUE(game.shot(shot));
        ASSERT_TRUE(engine::loadPngPixels(shot, picture, error)) << error;
        EXPECT_NE(picture.pixels[inBox] & 0xffffffu, 0xfafafau) << "closed by OK";
        // The same tap as before, now without the box in its way. That it is counted this time
        // shows that the box was what held it back.
        push(w, mouse(SDL_MOUSEBUTTONDOWN, playX, playY));
        push(w, mouse(SDL_MOUSEBUTTONUP, playX, playY));
        game.run(0.1);
        if (portrait)
            EXPECT_EQ(engine::UserDefault::instance().getInt(platform::standin::kTapKey), 1) << "the game answers again";
        // The tap count outlives this front end, and the next shape uses the same data directory,
        // so it is put back to 0 for the next round.
        engine::UserDefault::instance().setInt(platform::standin::kTapKey, 0);
    }
    fs::remove_all(dir);
}

TEST(DesktopFrontEnd, ACountedAutoplayEndsTheProgramAfterItsLastCake) {
    const fs::path dir = scratch("counted-autoplay");
    platform::desktop::DesktopConfig c;
    c.width = 300;
    c.height = 400;
    c.dataDir = (dir / "data").string();
    c.mute = true;
    platform::desktop::DesktopFrontEnd game(platform::standin::standInHooks(), c);
    ASSERT_TRUE(game.start()) << game.error();
    platform::AutoplayOptions o;
    o.loop = true;  // as the command line gives --cakes
    // The count is what ends the run, although loop is set as well.
    o.cakes = 1;
    // Before, the window stayed up after the cake and this call never came back.
    EXPECT_EQ(game.runAutoplay(o), 0);
    EXPECT_TRUE(game.stopped()) << "the program ends, the settings flushed, as headless";
    fs::remove_all(dir);
}

TEST(DesktopFrontEnd, LooksNamesUpInTheUsersFolderBeforeThePackAndSkipsOneThatIsNotThere) {
    const fs::path dir = scratch("asset-folders");
    fs::create_directories(dir / "mine");
    fs::create_directories(dir / "pack");
    // The files hold plain text, not sound: only the path that a name resolves to is checked, and
    // nothing plays them.
    std::ofstream(dir / "mine" / "tap.mp3") << "the user's own";
    std::ofstream(dir / "pack" / "tap.mp3") << "built in";
    std::ofstream(dir / "pack" / "bell.mp3") << "built in";
    platform::desktop::DesktopConfig c;
    c.width = 300;
    c.height = 400;
    c.dataDir = (dir / "data").string();
    c.assetsDir = (dir / "pack").string();
    c.mute = true;
    // The first pass has a user folder with its own tap.mp3; the second names a folder that does
    // not exist.
    for (const bool userFolderThere : {true, false}) {
        c.userAssetsDir = (dir / (userFolderThere ? "mine" : "not-there")).string();
        // Declared before the front end, so it is in place when start looks at the folders and is
        // still there when the front end is destroyed.
        engine::ScopedLogCapture capture;
        platform::desktop::DesktopFrontEnd game(platform::standin::standInHooks(), c);
        ASSERT_TRUE(game.start()) << game.error();
        auto& files = engine::FileUtils::instance();
        EXPECT_EQ(files.fullPathForFilename("tap.mp3"), ((userFolderThere ? dir / "mine" : dir / "pack") / "tap.mp3").string());
        // The user's folder has no bell.mp3, so in both passes the search goes on to the pack.
        EXPECT_EQ(files.fullPathForFilename("bell.mp3"), (dir / "pack" / "bell.mp3").string());
        // The missing folder costs exactly one warning and does not stop the start; with the
        // folder in place there is none.
        EXPECT_EQ(capture.count(engine::LogLevel::Warning), userFolderThere ? 0u : 1u);
    }
    // The search paths are process-wide and may name folders that are about to be deleted, so they
    // are cleared first.
    engine::FileUtils::instance().setSearchPaths({});
    fs::remove_all(dir);
}
