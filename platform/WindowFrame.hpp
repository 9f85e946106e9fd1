#pragma once
// What the player sees of a window whose shape is not the game's: the game's picture in the
// view's viewport, and calm bars of the kitchen's striped wallpaper beside it (at the sides of
// a wide window, above and below a tall one). Both front ends use it: the window draws the bars
// once per window size and the game's frame into its place; headless screenshots are composed
// of the same two parts, so that they show what a window would.

#include <string>

#include "engine/base/GLView.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Texture2D.hpp"

namespace platform {

// A rectangle of whole window pixels: top-left corner (y down) and size.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// The view's viewport rounded to whole pixels, at least 1 × 1.
PixelRect viewportPixels(const engine::GLView& view);

// Paints the bars over the whole of `window` but `game`, which is left as it was.
void paintBars(engine::Texture2D& window, PixelRect game);

// Puts the game's frame into its viewport of a window picture that has its bars already
// (copied as it is when it has the viewport's size, else scaled into it).
void placeGame(engine::Texture2D& window, const engine::Texture2D& game, PixelRect viewport);

// A picture of windowWidth × windowHeight pixels: the bars, and `game` scaled into `viewport`.
// Null for a size of 0 or less.
engine::Ptr<engine::Texture2D> composeWindow(const engine::Texture2D& game, int windowWidth, int windowHeight,
                                             PixelRect viewport);
// Saves that picture as a PNG (atomically); false after one error line naming the file.
bool saveWindowPicture(const engine::Texture2D& game, int windowWidth, int windowHeight, PixelRect viewport,
                       const std::string& path);

}  // namespace platform
