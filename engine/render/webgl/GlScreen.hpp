#pragma once
// The browser build's drawing target (WebGL2), as a front end sees it: the context the renderer
// draws with, and the page's canvas, onto which finished pictures are put.
//
// Every texture lives twice: its pixels in memory, and a GL texture uploaded when its version
// changed. A texture drawn into on the GPU (a render texture, the frame) keeps its newest pixels
// there; reading its pixels in memory brings them back first (Texture2D::load).

#include "engine/math/Geometry.hpp"
#include "engine/math/PixelRect.hpp"
#include "engine/render/Texture2D.hpp"

namespace engine::webgl {

// Makes the GL state the renderer needs (shaders, the quad) in the current context; false with
// one error line when the context cannot (no WebGL2). Call once, before any drawing.
bool setUp();
// Starts a picture of the canvas: w × h pixels cleared to the colour (straight alpha).
void beginScreen(int w, int h, Color4F clear);
// Puts the picture onto the canvas stretched over `where` (canvas pixels, origin top-left), with
// bilinear filtering.
void drawToScreen(Texture2D& picture, const PixelRect& where);

}  // namespace engine::webgl
