/*
 * Draws small pictures into small pixel buffers and compares the resulting pixels with values
 * worked out by hand. The first half drives a Renderer directly with explicit transforms:
 * blending, flips, clips, tints and fills. The second half builds a scene of nodes and lets a
 * FrameRenderer draw it, so positions, anchors, z order and visibility are tested through the same
 * pixels. Colours are premultiplied ARGB words, and an untouched pixel reads 0, which is why many
 * checks simply ask for zero or non-zero. Rows count from the bottom when read through the
 * renderer, but from the top when read from a texture.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "RenderTestSupport.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;
using namespace rendertest;

namespace {

// Draws a 4 × 4 picture of one pixel value exactly over a 4 × 4 target of another.
std::uint32_t blendOnce(std::uint32_t dst, std::uint32_t src, BlendFunc blend, std::uint8_t opacity = 255) {
    // Picture and target share one size and one pixel grid, so there are no partly covered edge
    // pixels and reading a single pixel is enough. The target is filled by writing its pixels
    // directly, and pixelsChanged follows before the draw.
    Renderer r(4, 4);
    r.target()->mutablePixels().assign(16, dst);
    r.target()->pixelsChanged();
    r.drawTexture(solidTexture(4, 4, src), r.bottomLeftOrigin(), {4, 4}, opacity, {}, blend);
    return r.pixelAt(1, 2);
}

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

// Each row is worked out on premultiplied values. Half red over blue keeps the source's 128 red
// and adds 255 × (255 − 128) / 255 = 127 blue, with alpha 128 + 127 = 255. The straight-alpha row
// expects the same result: its red is already scaled, and scaling it by alpha again would give 64.
// An eraser multiplies colour and alpha alike by 1 − dot alpha, so a dot of alpha 64 turns 255
// into 191 and 128 into 96.
TEST(Renderer, BlendsPremultipliedPixelsByTheBlendFunction) {
    struct Case {
        const char* what;
        std::uint32_t dst, src;
        BlendFunc blend;
        std::uint8_t opacity;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"source-over: half red over blue", argb(255, 0, 0, 255), argb(128, 128, 0, 0), kBlendNormal, 255,
         argb(255, 128, 0, 127)},
        {"source-over onto nothing is the source", 0, argb(128, 128, 0, 0), kBlendNormal, 255, argb(128, 128, 0, 0)},
        {"source-over with opacity 128", 0, argb(255, 255, 0, 0), kBlendNormal, 128, argb(128, 128, 0, 0)},
        {"straight-alpha factors act as source-over", argb(255, 0, 0, 255), argb(128, 128, 0, 0),
         BlendFunc{BlendFunc::kSrcAlpha, BlendFunc::kOneMinusSrcAlpha}, 255, argb(255, 128, 0, 127)},
        {"additive adds light", argb(255, 32, 32, 32), argb(128, 64, 64, 64), kBlendAdditive, 255,
         argb(255, 96, 96, 96)},
        {"additive saturates", argb(255, 192, 192, 192), argb(255, 128, 128, 128), BlendFunc{1, 1}, 255,
         argb(255, 255, 255, 255)},
        {"eraser scales by 1 - dot alpha", argb(255, 128, 64, 192), argb(64, 64, 64, 64), kBlendEraser, 255,
         argb(191, 96, 48, 144)},
        {"eraser adds no colour of its own", argb(255, 0, 255, 0), argb(128, 128, 0, 0), kBlendEraser, 255,
         argb(127, 0, 127, 0)},
        {"an opaque eraser dot cuts a hole", argb(200, 100, 50, 25), argb(255, 255, 255, 255), kBlendEraser, 255, 0},
        {"eraser strength follows the opacity", argb(255, 255, 255, 255), argb(255, 255, 255, 255), kBlendEraser,
         128, argb(127, 127, 127, 127)},
    };
    for (const Case& c : cases) {
        const std::uint32_t got = blendOnce(c.dst, c.src, c.blend, c.opacity);
        // The exact products are rarely whole numbers, for instance 128 × 191 / 255 = 95.87, so a
        // difference of one step is accepted as rounding.
        EXPECT_LE(channelDistance(got, c.expected), 1) << c.what << ": got " << hex(got) << ", want " << hex(c.expected);
    }
}

// Guards against a visible jump when a fade leaves full opacity. Two renderers with equal
// backgrounds draw the same picture at 255 and at 254, and no pixel may differ by more than one
// step.
TEST(Renderer, Opacity254DrawsLike255WithinRounding) {
    std::vector<std::uint32_t> px;
    for (unsigned i = 0; i < 64; ++i) {
        // Alpha runs from 255 down to 66, and each colour channel is a fraction of it, so none
        // exceeds alpha and the pixels stay valid premultiplied values. The last one, i = 63, has
        // alpha 66, red 66, green 33 and blue 0.
        const unsigned a = 255 - i * 3;
        px.push_back(argb(a, a * (i % 4) / 3, a / 2, a * (63 - i) / 63));
    }
    Ptr<Texture2D> tex = Texture2D::createWithPixels(8, 8, px);
    Renderer full(8, 8), almost(8, 8);
    full.clear({0.2f, 0.4f, 0.6f, 1});
    almost.clear({0.2f, 0.4f, 0.6f, 1});
    full.drawTexture(tex.get(), full.bottomLeftOrigin(), {8, 8}, 255);
    almost.drawTexture(tex.get(), almost.bottomLeftOrigin(), {8, 8}, 254);
    // Keeps the largest difference over the 64 pixels, so a failure reports one number instead of
    // one line per pixel.
    int worst = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) worst = std::max(worst, channelDistance(full.pixelAt(x, y), almost.pixelAt(x, y)));
    EXPECT_LE(worst, 1);
}

TEST(Renderer, PicturesKeepTheirTopUpAndFlipInsideTheirRectangle) {
    // 2 × 2 picture, top row first: red green / blue white.
    const std::uint32_t red = argb(255, 255, 0, 0), green = argb(255, 0, 255, 0), blue = argb(255, 0, 0, 255),
                        white = argb(255, 255, 255, 255);
    // The four corners have four different colours, so a swapped row or column cannot go
    // unnoticed.
    Ptr<Texture2D> tex = Texture2D::createWithPixels(2, 2, {red, green, blue, white});
    struct Case {
        bool flipX, flipY;
        std::uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {false, false, red, green, blue, white},
        {true, false, green, red, white, blue},
        {false, true, blue, white, red, green},
        {true, true, white, blue, green, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        Renderer r(2, 2);
        // A flip mirrors the picture within the same 2 × 2 rectangle. If it mirrored about the
        // origin instead, the picture would land outside the target and the corners would read 0.
        r.drawTexture(tex.get(), r.bottomLeftOrigin(), {2, 2}, 255, {}, kBlendNormal, c.flipX, c.flipY);
        // pixelAt counts from the bottom-left, as the engine's space does.
        EXPECT_EQ(hex(r.pixelAt(0, 1)), hex(c.topLeft));
        EXPECT_EQ(hex(r.pixelAt(1, 1)), hex(c.topRight));
        EXPECT_EQ(hex(r.pixelAt(0, 0)), hex(c.bottomLeft));
        EXPECT_EQ(hex(r.pixelAt(1, 0)), hex(c.bottomRight));
    }
}

TEST(Renderer, DrawsUnderAFullAffineTransformIncludingSkew) {
    // A 20 × 10 picture rotated 30° inside a space squeezed to 0.6 vertically: a skewed
    // parallelogram. Pixels whose centre is clearly inside get the colour, clearly outside none.
    const float c = std::cos(30 * kPi / 180), s = std::sin(30 * kPi / 180);
    // Squeezing after rotating is what makes the skew: the picture's two sides no longer meet at a
    // right angle, so the result cannot be expressed as a rotation plus a scale of the picture's
    // own axes.
    const AffineTransform squeeze{1, 0, 0, 0.6f, 0, 0};
    const AffineTransform place{c, -s, s, c, 20, 30};  // clockwise 30°, at (20, 30)
    Renderer r(64, 64);
    // Read from the right: place turns and moves the picture, squeeze flattens the result, and
    // bottomLeftOrigin turns upward coordinates into rows counted from the top. The picture's
    // corner (0, 0) goes to (20, 30), then (20, 18), then 64 − 18 = 46 rows down.
    const AffineTransform nodeToTarget = r.bottomLeftOrigin() * squeeze * place;
    r.drawTexture(solidTexture(20, 10, argb(255, 255, 0, 0)), nodeToTarget, {20, 10});

    // Checks go backwards, from pixel to picture, because in the picture's own space the skewed
    // shape is a plain 20 × 10 rectangle again.
    const AffineTransform targetToNode = nodeToTarget.inverse();
    int inside = 0, outside = 0;
    for (int py = 0; py < 64; ++py)
        for (int px = 0; px < 64; ++px) {
            const Vec2 n = targetToNode.apply({px + 0.5f, py + 0.5f});  // py counted from the top here
            // Signed distance to the nearest side in picture units, negative outside. The
            // picture's middle (10, 5) gives 5, while (−2, 5) gives −2.
            const float margin = std::min({n.x, 20 - n.x, n.y, 10 - n.y});
            const std::uint32_t got = r.target()->pixelAt(px, py);
            // Pixels near the outline are partly covered and have no exact expected value, so they
            // are skipped. Half a pixel's diagonal is about 0.71 pixels, which the 0.6 squeeze
            // stretches to at most 1.18 picture units, so 1.5 leaves such pixels out.
            if (margin > 1.5f) {
                ++inside;
                EXPECT_EQ(hex(got), hex(argb(255, 255, 0, 0))) << px << "," << py;
            } else if (margin < -1.5f) {
                ++outside;
                EXPECT_EQ(got, 0u) << px << "," << py;
            }
        }
    // Without these counts the test could pass by skipping everything. About 17 × 7 × 0.6 = 71
    // pixels lie clearly inside, and several thousand of the 4096 clearly outside.
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 1000);
}

TEST(Renderer, ClipsToPushedRectanglesUntilPopped) {
    Renderer r(8, 8);
    Ptr<Texture2D> red = solidTexture(8, 8, argb(255, 255, 0, 0));
    // This clip spans x 2 to 6 and y 2 to 5. The next spans x 3 to 11 and y 0 to 8, so each one
    // cuts away something the other would allow.
    r.pushClip(r.bottomLeftOrigin(), Rect(2, 2, 4, 3));
    r.pushClip(r.bottomLeftOrigin(), Rect(3, 0, 8, 8));  // nested clips intersect
    r.drawTexture(red.get(), r.bottomLeftOrigin(), {8, 8});
    r.popClip();
    r.popClip();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The overlap of both clips, a 3 × 3 block. Were only the latest clip in force, rows
            // 0, 1 and 5 to 7 would be red as well.
            const bool in = x >= 3 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(r.pixelAt(x, y) != 0, in) << x << "," << y;
        }
    // Pixel (0, 7) lies outside both clips, so it is coloured only if both pops took effect.
    r.drawTexture(red.get(), r.bottomLeftOrigin(), {8, 8});
    EXPECT_NE(r.pixelAt(0, 7), 0u) << "no clip once popped";
}

// Draws each dot twice, once without a clip and once under a clip that cuts nothing, and demands
// identical pixels. Whatever route the renderer takes for an eraser must therefore round, mirror
// and cut at the borders as cairo does.
TEST(Renderer, EraserDotsAtTheirOwnSizeMatchCairosDestOutPixelForPixel) {
    // A lopsided 9 × 3 dot of graded alpha, so flips and edges show (and rows are longer than
    // the four pixels the eraser does at once).
    std::vector<std::uint32_t> px;
    for (int i = 0; i < 27; ++i) {
        // Alpha climbs from 0 to 255 over the 27 pixels, for example 127 at i = 13. All channels
        // equal alpha, which is premultiplied white, so no two neighbours are alike and a shift by
        // one pixel shows.
        const std::uint32_t a = static_cast<std::uint32_t>(255 * i / 26);
        px.push_back(a << 24 | a << 16 | a << 8 | a);
    }
    Ptr<Texture2D> dot = Texture2D::createWithPixels(9, 3, px);
    const std::uint32_t paint = argb(250, 200, 120, 40);
    struct Case {
        const char* what;
        Vec2 at;  // the dot's lower-left corner in the target's space
        bool flipX, flipY;
    };
    // The border cases cut the 9 × 3 dot on different sides of the 12 × 9 target: at (−3, 1) three
    // columns fall off the left, at (6, 7) three columns and one row are lost, and at (4, 1) a
    // single column goes.
    const Case cases[] = {
        {"inside", {2, 3}, false, false},          {"mirrored", {2, 3}, true, false},
        {"upside down", {2, 3}, false, true},      {"both flips", {2, 3}, true, true},
        {"over the left edge", {-3, 1}, false, false}, {"over the top right", {6, 7}, true, true},
        {"mirrored over the right edge", {4, 1}, true, false},
        {"between pixels", {2.4f, 3.6f}, false, false}, {"off the target", {20, 20}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renderer direct(12, 9), viaCairo(12, 9);
        for (Renderer* r : {&direct, &viaCairo}) {
            r->target()->mutablePixels().assign(12 * 9, paint);
            r->target()->pixelsChanged();
        }
        // A clip covering everything keeps the second renderer on cairo's own path.
        viaCairo.pushClip(viaCairo.bottomLeftOrigin(), Rect(0, 0, 12, 9));
        const AffineTransform at = AffineTransform{1, 0, 0, 1, c.at.x, c.at.y};
        direct.drawTexture(dot.get(), direct.bottomLeftOrigin() * at, {9, 3}, 255, {}, kBlendEraser, c.flipX, c.flipY);
        viaCairo.drawTexture(dot.get(), viaCairo.bottomLeftOrigin() * at, {9, 3}, 255, {}, kBlendEraser, c.flipX,
                             c.flipY);
        viaCairo.popClip();
        // No rounding slack here, unlike the blend test. ASSERT stops at the first differing
        // pixel, which keeps a systematic error from printing a line for each of the 108 pixels.
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(hex(direct.pixelAt(x, y)), hex(viaCairo.pixelAt(x, y))) << x << "," << y;
    }
}

// Cairo keeps an error once it has been given a matrix with no inverse, and ignores later drawing
// on that context. The renderer has to keep such transforms away from it, and the final ordinary
// draw shows that the context still works.
TEST(Renderer, CollapsedOrNonFiniteTransformsDrawNothingAndLaterDrawsStillWork) {
    Renderer r(4, 4);
    Ptr<Texture2D> red = solidTexture(4, 4, argb(255, 255, 0, 0));
    // All points land on (2, 2), so this matrix has no inverse.
    const AffineTransform zeroScale = r.bottomLeftOrigin() * AffineTransform{0, 0, 0, 0, 2, 2};
    const AffineTransform nan = r.bottomLeftOrigin() * AffineTransform{std::nanf(""), 0, 0, 1, 0, 0};
    r.drawTexture(red.get(), zeroScale, {4, 4});
    r.drawTexture(red.get(), nan, {4, 4});
    r.fillRect(zeroScale, Rect(0, 0, 4, 4), {255, 0, 0}, 255);
    // A clip under a collapsed transform still needs its matching pop, and the pair must leave no
    // clip behind for the draw below.
    r.pushClip(zeroScale, Rect(0, 0, 4, 4));
    r.popClip();
    EXPECT_EQ(r.pixelAt(2, 2), 0u);
    r.drawTexture(red.get(), r.bottomLeftOrigin(), {4, 4});
    EXPECT_EQ(hex(r.pixelAt(2, 2)), hex(argb(255, 255, 0, 0)));
}

TEST(Renderer, TintMultipliesTheColourOfWhiteAndColouredPictures) {
    struct Case {
        const char* what;
        std::uint32_t pixel;
        Color3B tint;
        std::uint32_t expected;
    };
    // Tinting multiplies each colour channel by tint / 255 and leaves alpha alone. In the third
    // row 200 × 128 / 255 gives 100, 100 × 255 / 255 stays 100 and 50 × 0 gives 0.
    const Case cases[] = {
        {"white picture takes the tint", argb(255, 255, 255, 255), {255, 128, 0}, argb(255, 255, 128, 0)},
        {"translucent white keeps its alpha", argb(128, 128, 128, 128), {0, 0, 255}, argb(128, 0, 0, 128)},
        {"coloured picture is multiplied", argb(255, 200, 100, 50), {128, 255, 0}, argb(255, 100, 100, 0)},
        {"white tint changes nothing", argb(255, 200, 100, 50), {255, 255, 255}, argb(255, 200, 100, 50)},
    };
    for (const Case& c : cases) {
        Renderer r(2, 2);
        r.drawTexture(solidTexture(2, 2, c.pixel), r.bottomLeftOrigin(), {2, 2}, 255, c.tint);
        EXPECT_LE(channelDistance(r.pixelAt(0, 0), c.expected), 1) << c.what << ": " << hex(r.pixelAt(0, 0));
    }
}

TEST(Renderer, StretchesThePictureOverItsContentRectangle) {
    Renderer r(8, 4);
    Ptr<Texture2D> tex = Texture2D::createWithPixels(2, 1, {argb(255, 255, 0, 0), argb(255, 0, 0, 255)});
    // Content rectangle (0, 0, 8, 4) drawn from a 2 × 1 picture: left half red, right half blue.
    r.drawTexture(tex.get(), r.bottomLeftOrigin(), {8, 4});
    // The two probes sit in opposite corners, away from the seam at x = 4 where the two colours
    // may mix.
    EXPECT_EQ(hex(r.pixelAt(0, 0)), hex(argb(255, 255, 0, 0)));
    EXPECT_EQ(hex(r.pixelAt(7, 3)), hex(argb(255, 0, 0, 255)));
}

TEST(Renderer, FillsRectanglesWithStraightColourAndOpacity) {
    Renderer r(4, 4);
    // The colour is given straight and stored premultiplied: 10 × 210 / 255 is about 8, with alpha
    // 210. The rectangle covers x 1 to 2 and y 0 to 1, so the two empty probes lie just left of it
    // and just above it.
    r.fillRect(r.bottomLeftOrigin(), Rect(1, 0, 2, 2), {10, 10, 10}, 210);
    EXPECT_LE(channelDistance(r.pixelAt(1, 1), argb(210, 8, 8, 8)), 1) << hex(r.pixelAt(1, 1));
    EXPECT_EQ(r.pixelAt(0, 0), 0u);
    EXPECT_EQ(r.pixelAt(1, 2), 0u);
}

TEST(Renderer, DesignSpaceStretchesOverTheWholeTarget) {
    Renderer r(20, 10);
    // Design 40 × 20 on 20 × 10 pixels: design point (30, 15) is pixel (15, 7.5) from the bottom-left.
    r.fillRect(r.designToTarget({40, 20}), Rect(30, 14, 2, 2), {255, 255, 255}, 255);
    // Halving the 2 × 2 design rectangle at (30, 14) leaves exactly one pixel, (15, 7), fully
    // covered. Its left neighbour must stay empty.
    EXPECT_EQ(hex(r.pixelAt(15, 7)), hex(argb(255, 255, 255, 255)));
    EXPECT_EQ(r.pixelAt(14, 7), 0u);
}
// ------------------------------------------------------------------ scene drawing
// (appended to Render_test.cpp once the scene graph links)

namespace {

// A frame renderer whose design space is its pixel grid, transparent background.
struct Frame {
    // Design size equals pixel size, so one scene unit is one pixel and node positions can be read
    // straight off as pixel numbers.
    explicit Frame(int w, int h) : frames(w, h, {static_cast<float>(w), static_cast<float>(h)}) {}
    std::uint32_t at(int x, int y) { return frames.renderer().pixelAt(x, y); }
    // Clearing to transparent makes an undrawn pixel read 0, which the tests rely on to prove that
    // nothing was drawn.
    void render(Node* scene) { frames.render(scene, {0, 0, 0, 0}); }
    FrameRenderer frames;
};

const std::uint32_t kRed = argb(255, 255, 0, 0), kGreen = argb(255, 0, 255, 0), kBlue = argb(255, 0, 0, 255);

}  // namespace

TEST(SceneDrawing, SpriteSitsCentredOnItsPositionByDefault) {
    Ptr<Scene> scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(solidTexture(4, 2, kRed));
    s->setPosition(10, 6);
    scene->addChild(s);
    Frame f(20, 20);
    f.render(scene.get());
    // Covers x 8..11, y 5..6 counted from the bottom-left.
    EXPECT_EQ(hex(f.at(8, 5)), hex(kRed));
    EXPECT_EQ(hex(f.at(11, 6)), hex(kRed));
    // The four empty probes are each one pixel beyond a different side, so a shift or a wrong size
    // in either direction is caught.
    EXPECT_EQ(f.at(7, 5), 0u);
    EXPECT_EQ(f.at(12, 5), 0u);
    EXPECT_EQ(f.at(8, 4), 0u);
    EXPECT_EQ(f.at(8, 7), 0u);
}

// The scene version of the skew test: here the node tree has to combine the parent's scale with
// the child's rotation by itself, and the matrix below is the independent answer.
TEST(SceneDrawing, ChildRotatedInsideAParentSqueezedVerticallyIsSkewed) {
    Ptr<Scene> scene = Scene::create();
    Node* parent = Node::create();
    parent->setPosition(32, 20);
    parent->setScale(1.0f, 0.8f);
    scene->addChild(parent);
    Sprite* child = Sprite::createWithTexture(solidTexture(30, 12, kRed));
    child->setPosition(0, 20);
    child->setRotation(40);
    parent->addChild(child);
    Frame f(64, 64);
    f.render(scene.get());

    // Worked out by hand: centre the picture on its anchor, turn 40° clockwise, place at
    // (0, 20), squeeze 0.8 vertically, place at (32, 20). The result is a parallelogram,
    // not a rectangle: an engine that applied the parent's scale after decomposing, or
    // ignored it for rotated children, draws other pixels.
    const float c = std::cos(40 * kPi / 180), s = std::sin(40 * kPi / 180);
    // The rightmost matrix acts first. The shift by (−15, −6) is half of 30 × 12, which puts the
    // picture's centre on the child's position. No vertical flip is needed, because Frame::at
    // counts from the bottom too.
    const AffineTransform expected = AffineTransform{1, 0, 0, 0.8f, 32, 20} * AffineTransform{c, -s, s, c, 0, 20} *
                                     AffineTransform{1, 0, 0, 1, -15, -6};
    const AffineTransform pixelToContent = expected.inverse();
    int inside = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const Vec2 n = pixelToContent.apply({x + 0.5f, y + 0.5f});
            const float margin = std::min({n.x, 30 - n.x, n.y, 12 - n.y});
            // As in the direct test, partly covered outline pixels are left out. With a squeeze of
            // only 0.8, half a pixel's diagonal is about 0.88 units, well under 1.5.
            if (margin > 1.5f) {
                ++inside;
                EXPECT_EQ(hex(f.at(x, y)), hex(kRed)) << x << "," << y;
            } else if (margin < -1.5f) {
                EXPECT_EQ(f.at(x, y), 0u) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 100);
}

TEST(SceneDrawing, DrawsByZOrderThenArrivalWithNegativeZBehindTheParent) {
    struct Case {
        const char* what;
        int zFirst, zSecond;  // two children of a blue parent, all covering the same pixels
        std::uint32_t expected;
    };
    // A child with negative z is drawn before its parent and is hidden by it, while z 0 or more is
    // drawn after. With −1 and 0, red ends up under the blue parent and green over it.
    const Case cases[] = {
        {"both behind the parent", -2, -1, kBlue},
        {"one in front wins", -1, 0, kGreen},
        {"equal z: the later arrival is on top", 0, 0, kGreen},
        {"higher z on top whatever the arrival", 3, 1, kRed},
    };
    for (const Case& c : cases) {
        Ptr<Scene> scene = Scene::create();
        Sprite* parent = Sprite::createWithTexture(solidTexture(4, 4, kBlue));
        parent->setPosition(4, 4);
        scene->addChild(parent);
        Sprite* first = Sprite::createWithTexture(solidTexture(4, 4, kRed));
        Sprite* second = Sprite::createWithTexture(solidTexture(4, 4, kGreen));
        for (Sprite* child : {first, second}) child->setPosition(2, 2);  // centre of the parent's content
        parent->addChild(first, c.zFirst);
        parent->addChild(second, c.zSecond);
        Frame f(8, 8);
        f.render(scene.get());
        // The parent covers 2 to 6 on both axes and the children exactly the same area, so this
        // pixel shows whichever of the three was drawn last.
        EXPECT_EQ(hex(f.at(4, 4)), hex(c.expected)) << c.what;
    }
}

TEST(SceneDrawing, HiddenNodesAndZeroScaleNodesDrawNothingWhileTheRestDraws) {
    Ptr<Scene> scene = Scene::create();
    Node* hiddenParent = Node::create();
    hiddenParent->setVisible(false);
    scene->addChild(hiddenParent);
    Sprite* underHidden = Sprite::createWithTexture(solidTexture(8, 8, kRed));
    underHidden->setPosition(4, 4);
    hiddenParent->addChild(underHidden);
    Sprite* flat = Sprite::createWithTexture(solidTexture(8, 8, kRed));
    flat->setPosition(4, 4);
    // A zero scale gives the node a transform without an inverse, the scene's counterpart of the
    // collapsed transforms above.
    flat->setScale(0);
    scene->addChild(flat);
    Sprite* after = Sprite::createWithTexture(solidTexture(2, 2, kGreen));
    after->setPosition(7, 7);
    scene->addChild(after);
    Frame f(8, 8);
    f.render(scene.get());
    // Both red sprites would cover the whole 8 × 8 target if drawn, so one empty pixel clears them
    // both.
    EXPECT_EQ(f.at(2, 2), 0u);
    EXPECT_EQ(hex(f.at(7, 7)), hex(kGreen)) << "drawing goes on after a collapsed node";
}

TEST(SceneDrawing, ColourLayerFillsItsSizeWithItsColourAndOpacity) {
    Ptr<Scene> scene = Scene::create();
    scene->addChild(ColorLayer::create({10, 10, 10, 210}, 6, 3));
    Frame f(8, 8);
    f.render(scene.get());
    // A layer grows from its lower-left corner instead of being centred like a sprite. Its 6 × 3
    // area ends at pixel (5, 2), and (6, 0) and (0, 3) are the first ones outside. The expected 8
    // is 10 × 210 / 255.
    EXPECT_LE(channelDistance(f.at(0, 0), argb(210, 8, 8, 8)), 1) << hex(f.at(0, 0));
    EXPECT_LE(channelDistance(f.at(5, 2), argb(210, 8, 8, 8)), 1);
    EXPECT_EQ(f.at(6, 0), 0u);
    EXPECT_EQ(f.at(0, 3), 0u);
}

TEST(SceneDrawing, SwitchedPictureDrawsAtItsOwnSize) {
    // What a frame animation does to a sprite at every frame.
    Ptr<Scene> scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(solidTexture(2, 2, kRed));
    s->setPosition(8, 8);
    scene->addChild(s);
    Frame f(16, 16);
    f.render(scene.get());
    EXPECT_EQ(hex(f.at(8, 8)), hex(kRed));
    EXPECT_EQ(f.at(4, 8), 0u);

    // Changing the texture must also change the content size, or the new picture would be squeezed
    // into the old 2 × 2 area. At 8 wide and centred on x = 8 it covers x 4 to 11.
    s->setTexture(solidTexture(8, 2, kBlue));
    f.render(scene.get());
    EXPECT_EQ(s->getContentSize(), Size(8, 2));
    EXPECT_EQ(hex(f.at(4, 8)), hex(kBlue)) << "wider picture, still centred";
    EXPECT_EQ(hex(f.at(11, 8)), hex(kBlue));
    EXPECT_EQ(f.at(12, 8), 0u);
}

TEST(SceneDrawing, ScreenshotIsWrittenUpright) {
    ScratchDir scratch;
    Ptr<Scene> scene = Scene::create();
    Sprite* top = Sprite::createWithTexture(solidTexture(8, 2, kRed));
    top->setPosition(4, 7);  // the top two rows of an 8 × 8 design
    scene->addChild(top);
    // An 8 × 8 design on 16 × 16 pixels doubles everything, so the red strip fills the top four
    // rows of the file.
    ASSERT_TRUE(renderSceneToPng(scene.get(), 16, 16, {8, 8}, scratch.file("shot.png")));
    std::string error;
    Ptr<Texture2D> shot = loadPngTexture(scratch.file("shot.png"), error);
    // Stops here on a failed load, since the lines below dereference the texture.
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->getPixelsWide(), 16);
    EXPECT_EQ(hex(shot->pixelAt(3, 0)), hex(kRed)) << "the file's first row is the top of the screen";
    EXPECT_EQ(hex(shot->pixelAt(3, 15)), hex(argb(255, 0, 0, 0))) << "opaque black background below";
}
