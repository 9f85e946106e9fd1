#pragma once
// The application object a front end drives. The order of calls is fixed: initGLContextAttrs
// (before the surface exists), then applicationDidFinishLaunching once, then any number of
// applicationDidEnterBackground / applicationWillEnterForeground pairs — all on the main thread.

namespace engine {

class Director;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application constructed last and still alive, or null.
    static Application* getInstance();
    // The engine the front end runs this application in: its director, for the launch work
    // (the view, the first scene, pausing in the background).
    Director& director() const;

    // Passes the surface attributes to GLView::setGLContextAttrs. Default: keeps the defaults.
    virtual void initGLContextAttrs() {}
    // The launch work (view, design resolution, first scene). false stops the front end.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went out of sight: typically pauses the Director and the sound.
    virtual void applicationDidEnterBackground() {}
    // The app is back: typically resumes them.
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
