/*
 * Keeps a window-sized picture by scaling a frame into the game's rectangle on the CPU. The first
 * call, or any change of window, game or frame size, recomputes the sampling tables, paints the
 * bars and scales the visible frame over them. Later calls map each changed frame rectangle
 * through those tables to the window pixels that read it and rescale just these. The tables are
 * valid for the stored sizes only, so the two are replaced together.
 */
#include "platform/desktop/WindowCanvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::desktop {

namespace {

// (p × (256 − w) + q × w) / 256, rounded, on all four channels at once: two channels per
// 32-bit word, each in 16 bits, where 255 × 256 + 128 still fits.
inline std::uint32_t lerp(std::uint32_t p, std::uint32_t q, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((p & 0x00FF00FFu) * v + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    // Alpha and green are shifted down to multiply, and their results land in the high byte of
    // each half, already in place, so nothing is shifted back. With p 0, q 255 and w 128 a channel
    // gives (32640 + 128) / 256 = 128.
    const std::uint32_t ag = (((p >> 8) & 0x00FF00FFu) * v + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

}  // namespace

std::vector<WindowCanvas::Tap> WindowCanvas::taps(int to, int from) {
    std::vector<Tap> out(static_cast<std::size_t>(std::max(0, to)));
    for (int i = 0; i < to; ++i) {
        // The centre of window pixel i, in frame pixels, in 1/256.
        const double u = (i + 0.5) * from / to - 0.5;
        // For 2 frame pixels over 4 window pixels, i = 0 gives u = -0.25 and fixed = -64, so first
        // is -1 and weight 192; clamping makes both taps pixel 0. For i = 1, u = 0.25 blends
        // pixels 0 and 1 with weight 64.
        const long fixed = std::lround(u * 256.0);
        const long first = fixed >> 8;  // floor, also left of the first pixel
        const int weight = static_cast<int>(fixed - first * 256);
        // A neighbour of no weight is not read: a frame at the window's size reaches no further
        // than the pixels that changed.
        out[static_cast<std::size_t>(i)] = {static_cast<int>(std::clamp<long>(first, 0, from - 1)),
                                            static_cast<int>(std::clamp<long>(first + (weight ? 1 : 0), 0, from - 1)),
                                            weight};
    }
    return out;
}

engine::PixelRect WindowCanvas::reach(const engine::PixelRect& r) const {
    // The frame pixels a window column reads only move right from column to column.
    const auto from = [](const std::vector<Tap>& t, int lo, int hi) {
        // The range runs from the first tap whose second pixel reaches lo to the first whose first
        // pixel is at or past hi. With 2 pixels over 4, a change in pixel 1 gives columns 1 to 3.
        // When shrinking, a pixel that no tap reads gives an empty range.
        const auto first = std::partition_point(t.begin(), t.end(), [&](const Tap& k) { return k.second < lo; });
        const auto end = std::partition_point(first, t.end(), [&](const Tap& k) { return k.first < hi; });
        return std::pair<int, int>{static_cast<int>(first - t.begin()), static_cast<int>(end - t.begin())};
    };
    const auto [x0, x1] = from(columns_, r.x, r.right());
    const auto [y0, y1] = from(rows_, r.y, r.bottom());
    const engine::PixelRect window{0, 0, width_, height_};
    return engine::PixelRect{game_.x + x0, game_.y + y0, x1 - x0, y1 - y0}.intersection(window);
}

// Nothing is bounds-checked here: the area must lie inside both the window and the game's
// rectangle, as the callers ensure by clipping.
void WindowCanvas::scale(const engine::Texture2D& frame, const engine::PixelRect& area) {
    if (area.empty()) return;
    const std::uint32_t* src = frame.pixels().data();
    const std::size_t fw = static_cast<std::size_t>(frameW_);
    scaled_ += static_cast<std::uint64_t>(area.area());
    // At equal sizes every weight is 0, so blending would return the same pixels as this copy.
    if (frameW_ == game_.w && frameH_ == game_.h) {
        for (int y = area.y; y < area.bottom(); ++y)
            std::memcpy(&pixels_[static_cast<std::size_t>(y) * width_ + area.x],
                        src + static_cast<std::size_t>(y - game_.y) * fw + (area.x - game_.x),
                        static_cast<std::size_t>(area.w) * 4);
        return;
    }
    // A game rectangle starting at x = -10 has its first visible pixel at column 10 of the table.
    const Tap* cols = columns_.data() + (area.x - game_.x);
    for (int y = area.y; y < area.bottom(); ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y - game_.y)];
        const std::uint32_t* a = src + static_cast<std::size_t>(row.first) * fw;
        const std::uint32_t* b = src + static_cast<std::size_t>(row.second) * fw;
        const std::uint32_t wy = static_cast<std::uint32_t>(row.weight);
        std::uint32_t* out = &pixels_[static_cast<std::size_t>(y) * width_ + area.x];
        for (int x = 0; x < area.w; ++x) {
            const Tap& c = cols[x];
            const std::uint32_t wx = static_cast<std::uint32_t>(c.weight);
            out[x] = lerp(lerp(a[c.first], a[c.second], wx), lerp(b[c.first], b[c.second], wx), wy);
        }
    }
}

std::vector<engine::PixelRect> WindowCanvas::update(const engine::Texture2D& frame,
                                                    const std::vector<engine::PixelRect>& changed, PixelRect game,
                                                    int width, int height) {
    const int fw = frame.getPixelsWide(), fh = frame.getPixelsHigh();
    if (width <= 0 || height <= 0 || fw <= 0 || fh <= 0 || game.w <= 0 || game.h <= 0) return {};
    const engine::PixelRect window{0, 0, width, height};
    const engine::PixelRect inside = engine::PixelRect{game.x, game.y, game.w, game.h}.intersection(window);
    if (pixels_.empty() || width != width_ || height != height_ || !(game == game_) || fw != frameW_ || fh != frameH_) {
        width_ = width;
        height_ = height;
        frameW_ = fw;
        frameH_ = fh;
        game_ = game;
        // Sizes and tables must be in place before scale, which reads them.
        columns_ = taps(game.w, fw);
        rows_ = taps(game.h, fh);
        engine::Ptr<engine::Texture2D> bars(engine::Texture2D::createTransparent(width, height));
        if (!bars) return {};
        paintBars(*bars, game);
        pixels_ = bars->pixels();
        scale(frame, inside);
        return {window};
    }
    std::vector<engine::PixelRect> shown;
    const engine::PixelRect whole{0, 0, fw, fh};
    for (const engine::PixelRect& r : changed) {
        const engine::PixelRect c = r.intersection(whole);
        if (c.empty()) continue;
        // Changed rectangles that overlap are not merged: their shared window pixels are scaled
        // and reported more than once.
        const engine::PixelRect to = reach(c).intersection(inside);
        if (to.empty()) continue;
        scale(frame, to);
        shown.push_back(to);
    }
    return shown;
}

}  // namespace platform::desktop
