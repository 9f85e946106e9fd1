#include "platform/WindowFrame.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "engine/render/PngIO.hpp"
#include "engine/services/Log.hpp"

namespace platform {

namespace {

// The wallpaper of the kitchen's wall, a shade quieter so that the game stands out from it.
constexpr double kWall[] = {0.93, 0.85, 0.74};
constexpr double kStripeAlpha = 0.22;
constexpr double kStripePitch = 64.0, kStripeWidth = 28.0;
// The soft shadow the game casts onto the bars, as wide as this share of the shorter window side.
constexpr double kShadowShare = 0.025;

cairo_surface_t* surfaceOf(engine::Texture2D& t) {
    auto& px = t.mutablePixels();
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_ARGB32,
                                               t.getPixelsWide(), t.getPixelsHigh(), t.getPixelsWide() * 4);
}

// A shadow falling away from one edge of the game: (x0, y0) on the edge, (x1, y1) where it ends.
void edgeShadow(cairo_t* cr, double x, double y, double w, double h, double x0, double y0, double x1, double y1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.45, 0.32, 0.18, 0.28);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.32, 0.18, 0.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

PixelRect viewportPixels(const engine::GLView& view) {
    const engine::Rect v = view.getViewportRect();
    PixelRect r;
    r.x = static_cast<int>(std::lround(v.origin.x));
    r.y = static_cast<int>(std::lround(v.origin.y));
    r.w = std::max(1, static_cast<int>(std::lround(v.size.width)));
    r.h = std::max(1, static_cast<int>(std::lround(v.size.height)));
    return r;
}

void paintBars(engine::Texture2D& window, PixelRect game) {
    const int W = window.getPixelsWide(), H = window.getPixelsHigh();
    if (W <= 0 || H <= 0) return;
    cairo_surface_t* s = surfaceOf(window);
    cairo_t* cr = cairo_create(s);
    // Everything but the game's rectangle.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_rectangle(cr, game.x, game.y, game.w, game.h);
    cairo_clip(cr);

    cairo_set_source_rgb(cr, kWall[0], kWall[1], kWall[2]);
    cairo_paint(cr);
    // Stripes run along the bars' long side, like the wall's: upright beside a wide game's
    // sides, lying above and below a tall one.
    const bool sideBars = W - game.w >= H - game.h;
    cairo_set_source_rgba(cr, 1, 1, 1, kStripeAlpha);
    if (sideBars) {
        // Anchored on the game's edges, so that both bars look alike.
        for (double x = game.x - kStripeWidth; x > -kStripePitch; x -= kStripePitch) cairo_rectangle(cr, x, 0, kStripeWidth, H);
        for (double x = game.x + game.w; x < W; x += kStripePitch) cairo_rectangle(cr, x, 0, kStripeWidth, H);
    } else {
        for (double y = game.y - kStripeWidth; y > -kStripePitch; y -= kStripePitch) cairo_rectangle(cr, 0, y, W, kStripeWidth);
        for (double y = game.y + game.h; y < H; y += kStripePitch) cairo_rectangle(cr, 0, y, W, kStripeWidth);
    }
    cairo_fill(cr);

    const double d = std::max(3.0, kShadowShare * std::min(W, H));
    const double gx = game.x, gy = game.y, gr = game.x + game.w, gb = game.y + game.h;
    edgeShadow(cr, gx - d, gy, d, game.h, gx, 0, gx - d, 0);
    edgeShadow(cr, gr, gy, d, game.h, gr, 0, gr + d, 0);
    edgeShadow(cr, gx, gy - d, game.w, d, 0, gy, 0, gy - d);
    edgeShadow(cr, gx, gb, game.w, d, 0, gb, 0, gb + d);

    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    window.pixelsChanged();
}

void placeGame(engine::Texture2D& window, const engine::Texture2D& game, PixelRect viewport) {
    const int W = window.getPixelsWide(), H = window.getPixelsHigh();
    const int gw = game.getPixelsWide(), gh = game.getPixelsHigh();
    if (W <= 0 || H <= 0 || gw <= 0 || gh <= 0) return;
    if (gw == viewport.w && gh == viewport.h && viewport.x >= 0 && viewport.y >= 0 && viewport.x + gw <= W &&
        viewport.y + gh <= H) {
        // Drawn at the viewport's size: a copy row by row, every frame of a phone.
        const auto& from = game.pixels();
        auto& to = window.mutablePixels();
        for (int y = 0; y < gh; ++y)
            std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(y) * gw, gw,
                        to.begin() + static_cast<std::ptrdiff_t>(viewport.y + y) * W + viewport.x);
        window.pixelsChanged();
        return;
    }
    // The game's pixels are read, never written: the surface only wraps them.
    auto* gamePixels = const_cast<std::uint32_t*>(game.pixels().data());
    cairo_surface_t* src =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(gamePixels), CAIRO_FORMAT_ARGB32, gw, gh, gw * 4);
    cairo_surface_t* dst = surfaceOf(window);
    cairo_t* cr = cairo_create(dst);
    cairo_rectangle(cr, viewport.x, viewport.y, viewport.w, viewport.h);
    cairo_clip(cr);
    cairo_translate(cr, viewport.x, viewport.y);
    cairo_scale(cr, static_cast<double>(viewport.w) / gw, static_cast<double>(viewport.h) / gh);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no seam at the edges
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(dst);
    cairo_surface_destroy(dst);
    cairo_surface_destroy(src);
    window.pixelsChanged();
}

engine::Ptr<engine::Texture2D> composeWindow(const engine::Texture2D& game, int windowWidth, int windowHeight,
                                             PixelRect viewport) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    engine::Ptr<engine::Texture2D> out(engine::Texture2D::createTransparent(windowWidth, windowHeight));
    if (!out) return {};
    paintBars(*out, viewport);
    placeGame(*out, game, viewport);
    return out;
}

bool saveWindowPicture(const engine::Texture2D& game, int windowWidth, int windowHeight, PixelRect viewport,
                       const std::string& path) {
    const engine::Ptr<engine::Texture2D> picture = composeWindow(game, windowWidth, windowHeight, viewport);
    std::string error = "the picture cannot be made";
    if (picture && engine::savePng(*picture, path, error)) return true;
    engine::logError("render", "cannot save screenshot \"" + path + "\": " + error);
    return false;
}

}  // namespace platform
