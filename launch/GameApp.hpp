#pragma once
// The application object the engine drives: GL surface attributes, the one-time launch work
// (view, design resolution, frame rate, first-run defaults, ad clock, view scale, first
// scene) and the background/foreground pair.

#include "engine/base/Application.hpp"

class GameApp : public engine::Application {
public:
    GameApp() = default;
    ~GameApp() override;

    // The launch sequence; always true (missing stored keys are repaired, never fatal).
    bool applicationDidFinishLaunching() override;
    // Pauses the frame loop and silences music and effects.
    void applicationDidEnterBackground() override;
    // Resumes the frame loop; volumes come back only when sound is switched on.
    void applicationWillEnterForeground() override;
    // RGBA 8888, depth 24, stencil 8, no multisampling.
    void initGLContextAttrs() override;
};

// Title of the view launch creates when the host supplied none.
inline constexpr const char* kViewName = "Tortivo";

// The library's start entry point for the Android glue: logs one line (tag "main") and
// creates the one GameApp, destroying one left from an earlier call. `jniEnv` is passed
// through untouched (the game never sees JNI types).
extern "C" void tortivo_app_init(void* jniEnv);

// The library's end, when the host activity is destroyed: destroys the GameApp and puts the
// shared game state back to its start, so that a later tortivo_app_init begins as a new process
// would. The engine's scenes must be gone first (Director::reset).
extern "C" void tortivo_app_end();
