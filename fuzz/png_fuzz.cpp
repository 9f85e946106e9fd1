// libFuzzer target: the picture-loading path (PNG bytes → premultiplied texture) and drawing the
// result, scaled and turned, into a small target.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/PngIO.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture2D.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    // A lower side limit keeps each run fast; the checks are the same as for 8192.
    engine::Ptr<engine::Texture2D> tex = engine::decodePng(data, size, error, 512);
    if (tex) {
        engine::Renderer target(16, 16);
        const engine::AffineTransform turn{0.6f, -0.8f, 0.8f, 0.6f, 8, 2};
        target.drawTexture(tex.get(), target.bottomLeftOrigin() * turn, {12, 9}, 200, {255, 128, 0});
        (void)target.pixelAt(8, 8);
    }
    engine::AutoreleasePool::instance().drain();
    return 0;
}
