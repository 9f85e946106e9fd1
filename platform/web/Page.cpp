/*
 * Connects the game to the browser page: JavaScript snippets do the page's work, and C++ callbacks
 * turn mouse, touch, key and visibility events into PageEvents for WebFrontEnd. Positions are
 * scaled by gRatio, which canvasPixels refreshes, so it should run before input is used and after
 * a resize. loadStorage has to finish before the game reads its kept files, and syncStorage sends
 * later changes back. The waiting functions suspend the C++ caller while the browser goes on
 * running.
 */
#include "platform/web/Page.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/web/WebFrontEnd.hpp"

namespace platform::web::page {

namespace {

EM_JS(void, jsSetTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, jsShowProblem, (const char* text), {
    const box = document.getElementById('problem');
    if (box) { box.textContent = UTF8ToString(text); box.hidden = false; }
});

// One sync runs at a time. Requests made meanwhile only set a flag, so three calls during a
// running sync lead to a single further pass, which picks up the changes of all three. The false
// argument means from memory to the browser's storage.
EM_JS(void, jsSyncStorage, (), {
    if (Module.tortivoSyncing) { Module.tortivoSyncAgain = true; return; }
    Module.tortivoSyncing = true;
    FS.syncfs(false, function done(error) {
        // A failure is only logged; going on from here is what clears the running flag, without
        // which no later sync would start.
        if (error) console.error('tortivo: storage: the browser did not keep the files (' + error + ')');
        if (Module.tortivoSyncAgain) {
            Module.tortivoSyncAgain = false;
            FS.syncfs(false, done);
            return;
        }
        Module.tortivoSyncing = false;
    });
});

// The folder must be mounted before it can be filled, and mkdir's error is ignored because the
// folder may already exist. Syncing the other way before this has finished would make the
// browser's copy match a folder that is still empty.
EM_ASYNC_JS(void, jsLoadStorage, (const char* folder), {
    const dir = UTF8ToString(folder);
    try { FS.mkdir(dir); } catch (e) {}
    FS.mount(IDBFS, {}, dir);
    await new Promise(function(resolve) {
        // True means from the browser's storage into memory. The promise is resolved after an
        // error too, so the program starts with no kept files instead of waiting forever.
        FS.syncfs(true, function(error) {
            if (error) console.error('tortivo: storage: nothing kept could be read (' + error + '); starting afresh');
            resolve();
        });
    });
});

EM_JS(void, jsOfferDownload, (const char* path), {
    const p = UTF8ToString(path);
    try {
        const bytes = FS.readFile(p);
        const url = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
        const a = document.createElement('a');
        a.href = url;
        // The last path component becomes the suggested name: "/a/b/pic.png" is offered as
        // "pic.png".
        a.download = p.split('/').pop();
        document.body.appendChild(a);
        a.click();
        a.remove();
        // The browser fetches the blob after click has returned, so the address is released later
        // rather than at once; without the release the bytes would stay in memory.
        setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    } catch (e) {
        console.error('tortivo: cannot offer ' + p + ' as a download (' + e + ')');
    }
});

// Writing is asynchronous, so the caller does not learn of a refusal, which goes to the console.
// Where the page has no clipboard interface nothing happens.
EM_JS(void, jsCopyText, (const char* text), {
    const t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(t).catch(function(e) { console.error('tortivo: clipboard: ' + e); });
});

// The address must begin with http or https in lower case; another scheme or a relative address
// returns 0 without opening a window.
EM_JS(int, jsOpenUrl, (const char* url), {
    const u = UTF8ToString(url);
    if (u.indexOf('http:' + '/' + '/') !== 0 && u.indexOf('https:' + '/' + '/') !== 0) return 0;
    return window.open(u, '_blank', 'noopener') ? 1 : 0;
});

// alert holds up the page until it is dismissed, so no frames run meanwhile.
EM_JS(void, jsAlert, (const char* title, const char* text), {
    alert(UTF8ToString(title) + "\n\n" + UTF8ToString(text));
});

EM_JS(void, jsReportGame, (double x, double y, double w, double h), {
    Module.tortivoGame = {x: x, y: y, w: w, h: h};
    if (window.tortivoPlaceButtons) window.tortivoPlaceButtons();
});

EM_JS(void, jsReportScreen, (const char* key), { Module.tortivoScreen = UTF8ToString(key); });
// Only the first call counts; later ones leave the time as it was.
EM_JS(void, jsReportHome, (), { if (Module.tortivoHomeMs == null) Module.tortivoHomeMs = performance.now(); });
// Keeps the latest 20000 times: the 20001st entry pushes out the oldest, so a long session does
// not grow the array without end.
EM_JS(void, jsReportFrame, (double ms), {
    const f = Module.tortivoFrames || (Module.tortivoFrames = []);
    f.push(ms);
    if (f.length > 20000) f.splice(0, f.length - 20000);
});

// Suspends C++ until the next frame, which is also when the browser gets to deliver the input
// events that the callbacks below pass on.
EM_ASYNC_JS(void, jsWaitForAnimationFrame, (), {
    await new Promise(function(resolve) {
        // A hidden page has no animation frames: it wakes now and then to keep its clock.
        if (document.hidden) setTimeout(resolve, 100);
        else requestAnimationFrame(function() { resolve(); });
    });
});

// Gives the browser one turn for its own events without waiting for a frame.
EM_ASYNC_JS(void, jsYield, (), { await new Promise(function(resolve) { setTimeout(resolve, 0); }); });

// Writes three doubles: width and height in device pixels, then the ratio. HEAPF64 is indexed by
// doubles, so byte address 64 becomes index 8. A width of 400.4 at ratio 2 gives 801, and the
// minimum of 1 keeps a collapsed canvas from having no size.
EM_JS(void, jsCanvasCssSize, (double* size), {
    const c = document.getElementById('game');
    const r = c.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    HEAPF64[size >> 3] = Math.max(1, Math.round(r.width * ratio));
    HEAPF64[(size >> 3) + 1] = Math.max(1, Math.round(r.height * ratio));
    HEAPF64[(size >> 3) + 2] = ratio;
});

double gRatio = 1;
int gFinger = -1;     // the touch that is the child's finger; other fingers are ignored
bool gMouseDown = false;

// Turns CSS pixels into canvas pixels: at ratio 1.5, x = 100 is posted as 150.
void post(PageEvent::Kind kind, double cssX, double cssY) {
    WebFrontEnd::post({kind, cssX * gRatio, cssY * gRatio});
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    // Only the main button counts. Moves are let past the test because no button changes in them;
    // gMouseDown decides whether they belong to a drag.
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const double x = e->targetX, y = e->targetY;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        gMouseDown = true;
        post(PageEvent::Down, x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (gMouseDown) post(PageEvent::Move, x, y);
        break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        // A release whose press was not on the canvas is left to the page, so its own buttons keep
        // working.
        if (!gMouseDown) return EM_FALSE;
        gMouseDown = false;
        post(PageEvent::Up, x, y);
        break;
    default: return EM_FALSE;
    }
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const double x = t.targetX, y = t.targetY;
        // Only a new touch can claim the free slot. If a second finger is already down when the
        // first lifts, it stays ignored until it is lifted and put down again.
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && gFinger < 0) {
            gFinger = t.identifier;
            post(PageEvent::Down, x, y);
        } else if (t.identifier == gFinger && type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            post(PageEvent::Move, x, y);
        } else if (t.identifier == gFinger &&
                   (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)) {
            // A cancelled touch is posted as Up too, so the game is not left with a finger that
            // never lifts.
            gFinger = -1;
            post(PageEvent::Up, x, y);
        }
    }
    // No scrolling, zooming or mouse events made up from the touch.
    return EM_TRUE;
}

// Returning true keeps the browser from acting on the key itself, such as leaving the page; other
// keys stay with the browser.
EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
    const std::string key = e->key;
    if (key == "Escape" || key == "Backspace" || key == "BrowserBack" || key == "GoBack") {
        WebFrontEnd::post({PageEvent::Back});
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    WebFrontEnd::post({e->hidden ? PageEvent::Hidden : PageEvent::Shown});
    // A page being closed is hidden first and may get no frame after it: the settings are
    // written and handed to the browser's storage now (the loop waits between two frames).
    if (e->hidden) WebFrontEnd::keepNow();
    return EM_FALSE;
}

class WebPlatform final : public engine::PlatformBackend {
public:
    void messageBox(const std::string& title, const std::string& text) override {
        jsAlert(title.c_str(), text.c_str());
    }
    bool openUrl(const std::string& url) override { return jsOpenUrl(url.c_str()) != 0; }
};

}  // namespace

bool makeContext(std::string* error) {
    EmscriptenWebGLContextAttributes attrs;
    // Fills in the defaults first, so the fields not set below still hold valid values.
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // An opaque canvas keeps the page behind from showing through where the game writes alpha
    // below one.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#game", &attrs);
    // Emscripten reports failure as zero or a negative code, so testing for zero alone would miss
    // most failures.
    if (context <= 0) {
        if (error) *error = "this browser has no WebGL2 (turned off, or no graphics driver)";
        return false;
    }
    emscripten_webgl_make_context_current(context);
    return true;
}

void listen() {
    emscripten_set_mousedown_callback("#game", nullptr, EM_TRUE, onMouse);
    // Moves and the release are followed outside the canvas too, so that a drag that leaves it ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    // Touch events keep going to the element where the touch began, so the canvas is enough here,
    // unlike for the mouse.
    emscripten_set_touchstart_callback("#game", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback("#game", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback("#game", nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback("#game", nullptr, EM_TRUE, onTouch);
    // Listening on the window makes keys work without the canvas having focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
}

void canvasPixels(int& width, int& height) {
    double size[3] = {1, 1, 1};
    jsCanvasCssSize(size);
    gRatio = size[2];
    width = static_cast<int>(size[0]);
    height = static_cast<int>(size[1]);
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#game", &w, &h);
    // Setting a canvas's size clears it even when the numbers are the same, so it is done only on
    // a real change.
    if (w != width || h != height) emscripten_set_canvas_element_size("#game", width, height);
}

void setTitle(const std::string& title) { jsSetTitle(title.c_str()); }
void showProblem(const std::string& text) { jsShowProblem(text.c_str()); }
void syncStorage() { jsSyncStorage(); }
void loadStorage(const std::string& folder) { jsLoadStorage(folder.c_str()); }
void offerDownload(const std::string& path) { jsOfferDownload(path.c_str()); }
void copyText(const std::string& text) { jsCopyText(text.c_str()); }
std::unique_ptr<engine::PlatformBackend> platform() { return std::make_unique<WebPlatform>(); }
void reportScreen(const std::string& key) { jsReportScreen(key.c_str()); }
void reportHome() { jsReportHome(); }
// The reverse of post: the page places its buttons in CSS pixels, so at ratio 2 a width of 800 is
// reported as 400.
void reportGameRect(int x, int y, int w, int h) { jsReportGame(x / gRatio, y / gRatio, w / gRatio, h / gRatio); }
void reportFrame(double ms) { jsReportFrame(ms); }
void waitForAnimationFrame() { jsWaitForAnimationFrame(); }
void yieldToPage() { jsYield(); }

}  // namespace platform::web::page
