// The page's program: the address's options (the page turns them into a command line, see
// shell/index.html), the browser's storage loaded into the data folder, then the game.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/Director.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/Options.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "platform/web/Page.hpp"
#include "platform/web/WebFrontEnd.hpp"

namespace {

// The data folder lives in the browser's storage; the pack is preloaded beside it.
constexpr const char* kStorage = "/tortivo";
constexpr const char* kDataDir = "/tortivo/data";
constexpr const char* kPicturesDir = "/tortivo/pictures";
constexpr const char* kPackDir = "/pack";
constexpr const char* kShotsDir = "/shots";

EM_JS(char*, browserLanguage, (), {
    const l = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    const text = l.replace("-", "_");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });

int fail(const std::string& line) {
    std::fprintf(stderr, "tortivo: %s\n", line.c_str());
    platform::web::page::showProblem("Tortivo cannot start here: " + line);
    platform::web::page::setTitle("Tortivo: failed: " + line);
    return platform::kExitFailed;
}

}  // namespace

// What the page asks of the running game (window.tortivo in shell/index.html).
extern "C" {

EMSCRIPTEN_KEEPALIVE void tortivo_back() { platform::web::WebFrontEnd::post({platform::web::PageEvent::Back}); }

// The first node of that name: its box in CSS pixels of the page (x, y, w, h), or false.
EMSCRIPTEN_KEEPALIVE int tortivo_node_box(const char* name, double* box) {
    auto* front = platform::web::WebFrontEnd::current();
    engine::Node* node = front ? front->find(name) : nullptr;
    if (!node) return 0;
    const engine::Rect r = platform::worldBoundingBox(*node);
    engine::Director* d = engine::Director::getInstance();
    const engine::Vec2 a = d->convertToUI({r.minX(), r.maxY()}), b = d->convertToUI({r.maxX(), r.minY()});
    const double ratio = emscripten_get_device_pixel_ratio();
    box[0] = a.x / ratio;
    box[1] = a.y / ratio;
    box[2] = (b.x - a.x) / ratio;
    box[3] = (b.y - a.y) / ratio;
    return 1;
}

// The stored setting's text, or null when there is none.
EMSCRIPTEN_KEEPALIVE char* tortivo_stored(const char* key) {
    auto& store = engine::UserDefault::instance();
    if (!store.hasKey(key)) return nullptr;
    const std::string value = store.getString(key);
    char* out = static_cast<char*>(std::malloc(value.size() + 1));
    if (out) std::memcpy(out, value.c_str(), value.size() + 1);
    return out;
}

}  // extern "C"

int main(int argc, char** argv) {
    const platform::OptionsResult r = platform::parseOptions(argc, argv);
    if (!r.ok()) return fail(r.error);
    const platform::Options& o = r.options;

    platform::web::page::loadStorage(kStorage);
    std::error_code ec;
    for (const char* dir : {kDataDir, kPicturesDir}) std::filesystem::create_directories(dir, ec);

    platform::GameHooks hooks = platform::tortivoHooks();
    if (o.stage && hooks.startAtStage) hooks.startAtStage(*o.stage, {o.fruit, o.shape, o.table, o.candle});
    if (o.noParentalGate && hooks.turnParentalGateOff) hooks.turnParentalGateOff();
    if (hooks.chooseLanguage) {
        char* system = browserLanguage();
        hooks.chooseLanguage(o.language, system ? system : "");
        std::free(system);
    }

    platform::web::WebConfig c;
    c.dataDir = kDataDir;
    c.assetsDir = kPackDir;
    c.picturesDir = kPicturesDir;
    c.seed = o.seed;
    // The simulated host's answer to "is there a network?": the browser's, unless the address says.
    c.network = o.network ? o.network : std::optional<bool>(browserOnline() != 0);
    c.ads = o.ads;
    c.mute = o.mute;
    c.fast = o.headless;
    // Static: the game lives as long as the page, and leaving main must not end it.
    static platform::web::WebFrontEnd game(std::move(hooks), c);
    if (!game.start()) return fail(game.error());
    if (!o.autoplay) return game.run();

    platform::AutoplayOptions a;
    a.choices = {o.fruit, o.shape, o.table, o.candle};
    a.seed = o.seed ? *o.seed : 1u;
    a.loop = o.loop || o.cakes > 0;
    a.cakes = o.cakes;
    if (!o.shotsDir.empty()) {
        std::filesystem::create_directories(kShotsDir, ec);
        a.shotsDir = kShotsDir;
    }
    return game.runAutoplay(a);
}
