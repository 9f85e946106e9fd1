/*
 * Draws nodes into a RenderTexture and checks the pixels: where a node lands, what clearing and
 * the eraser blend do to the picture, how the texture shows in a scene and what saving writes to
 * disk. Drawing goes between begin or beginWithClear and end, and the pixels are read after end. A
 * plain begin keeps the earlier picture, which the eraser tests build on. The saving tests point
 * the writable folder at a scratch directory.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RenderTestSupport.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "tests/support/FailingDisk.hpp"

using namespace engine;
using namespace rendertest;

namespace {

const std::uint32_t kRed = argb(255, 255, 0, 0);

std::string readAll(const std::string& path) {
    // Binary mode keeps the bytes as they are for an exact comparison; a file that cannot be
    // opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Which pixels of the texture are not transparent, as rows of '#' and '.', top row first.
std::string picture(RenderTexture* rt) {
    std::string s;
    for (int y = rt->getPixelsHigh() - 1; y >= 0; --y) {
        // Pixels are premultiplied, so a fully transparent one is 0 and any other value, however
        // faint, counts as drawn.
        for (int x = 0; x < rt->getPixelsWide(); ++x) s += rt->readPixel(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(RenderTexture, ParentSpacePointLandsOnTheSamePixelWhateverTheAncestors) {
    Ptr<RenderTexture> rt = RenderTexture::create(8, 6);
    // The ancestors move, scale and turn: none of it may reach the texture.
    Ptr<Node> grandparent = Node::create();
    grandparent->setPosition(300, -40);
    grandparent->setScale(3.0f, 0.5f);
    grandparent->setRotation(30);
    Node* parent = Node::create();
    parent->setPosition(11, 13);
    parent->setScale(2);
    grandparent->addChild(parent);
    Sprite* dot = Sprite::createWithTexture(solidTexture(2, 2, kRed));
    dot->setAnchorPoint({0, 0});
    dot->setPosition(5, 1);  // lower-left corner on parent-space point (5, 1)
    parent->addChild(dot);
    Sprite* tall = Sprite::createWithTexture(solidTexture(1, 2, kRed));
    tall->setAnchorPoint({0, 0});
    tall->setPosition(1, 2);
    tall->setScaleY(2);  // the node's own transform does apply
    parent->addChild(tall);

    rt->begin();
    rt->drawNode(dot);
    rt->drawNode(tall);
    rt->end();
    // The tall sprite, 2 pixels stretched to 4 from (1, 2), fills column 1 for y 2 to 5, the four
    // top rows. The dot covers x 5 to 6 and y 1 to 2.
    EXPECT_EQ(picture(rt.get()),
              ".#......\n"
              ".#......\n"
              ".#......\n"
              ".#...##.\n"
              ".....##.\n"
              "........\n");
}

TEST(RenderTexture, DrawingANodeDrawsItsSubtreeUnlessItIsHidden) {
    Ptr<RenderTexture> rt = RenderTexture::create(6, 2);
    Ptr<Node> group = Node::create();
    group->setPosition(2, 0);
    for (int i = 0; i < 2; ++i) {
        Sprite* s = Sprite::createWithTexture(solidTexture(1, 1, kRed));
        s->setAnchorPoint({0, 0});
        // The children sit at x 0 and 2 inside the group, whose own x of 2 moves them to columns 2
        // and 4.
        s->setPosition(static_cast<float>(i * 2), 1);
        group->addChild(s);
    }
    rt->begin();
    rt->drawNode(group.get());
    rt->end();
    EXPECT_EQ(picture(rt.get()), "..#.#.\n......\n");

    // begin does not wipe the texture, so without this clear the first picture would remain and
    // the hidden group could not be checked.
    rt->clear();
    group->setVisible(false);
    rt->begin();
    rt->drawNode(group.get());
    rt->end();
    EXPECT_EQ(picture(rt.get()), "......\n......\n");
}

TEST(RenderTexture, ClearsAndBeginsWithAClearColour) {
    Ptr<RenderTexture> rt = RenderTexture::create(3, 3);
    EXPECT_EQ(rt->readPixel(1, 1), 0u) << "starts transparent";
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    EXPECT_EQ(hex(rt->readPixel(0, 0)), hex(kRed));
    EXPECT_EQ(hex(rt->readPixel(2, 2)), hex(kRed));
    // The clear replaces the opaque red instead of blending over it. Half of 255 is 127.5, so the
    // tolerance of 1 accepts either rounding.
    rt->beginWithClear(0, 0, 1, 0.5f);
    rt->end();
    EXPECT_LE(channelDistance(rt->readPixel(1, 1), argb(128, 0, 0, 128)), 1) << "premultiplied half blue";
    rt->clear();
    EXPECT_EQ(rt->readPixel(1, 1), 0u);
}

TEST(RenderTexture, EraserDotCutsAHoleScaledByItsAlphaAndAddsNoColour) {
    Ptr<RenderTexture> rt = RenderTexture::create(16, 16);
    rt->clear(0.5f, 0.25f, 0.75f, 1.0f);
    const std::uint32_t cover = rt->readPixel(0, 0);
    // A white dot at a quarter alpha, and an opaque one at scale 2 (a bite).
    Sprite* soft = Sprite::createWithTexture(solidTexture(4, 4, argb(64, 64, 64, 64)));
    soft->setBlendFunc(kBlendEraser);
    soft->setPosition(4, 4);
    Sprite* bite = Sprite::createWithTexture(solidTexture(2, 2, argb(255, 255, 255, 255)));
    bite->setBlendFunc(kBlendEraser);
    bite->setPosition(12, 12);
    bite->setScale(2);
    rt->begin();
    rt->drawNode(soft);
    rt->drawNode(bite);
    rt->end();

    // Expected colour after erasing: each channel, alpha included, times keep / 255, with 127
    // added to round to nearest. Eraser alpha 64 gives keep 191, so a channel of 128 becomes
    // (24448 + 127) / 255 = 96.
    const auto scaled = [](std::uint32_t v, int keep) {
        const auto c = [&](int shift) { return static_cast<unsigned>((channel(v, shift) * keep + 127) / 255); };
        return argb(c(24), c(16), c(8), c(0));
    };
    EXPECT_LE(channelDistance(rt->readPixel(4, 4), scaled(cover, 255 - 64)), 1) << hex(rt->readPixel(4, 4));
    EXPECT_EQ(rt->readPixel(12, 12), 0u);
    EXPECT_EQ(rt->readPixel(10, 10), 0u) << "the bite covers 4 x 4 at scale 2";
    // The bite spans 10 to 13 in x and y, so column 9 is the first one it leaves alone.
    EXPECT_EQ(rt->readPixel(9, 12), cover);
    EXPECT_EQ(rt->readPixel(0, 15), cover) << "untouched elsewhere";
}

TEST(RenderTexture, DrawingANodeAtPositionsLeavesThePixelsOfACopyDrawnAtEachAndPutsItBack) {
    // A soft eraser dot along a slanted line at fractional positions, some half off the edge,
    // over a picture with some variety in it.
    std::vector<std::uint32_t> soft(6 * 6);
    for (std::size_t i = 0; i < soft.size(); ++i) {
        // Alpha rises by 40 per column and 5 per row, up to 225, so no two pixels match and a
        // shifted or mirrored dot would show.
        const std::uint32_t a = static_cast<std::uint32_t>(40 * (i % 6) + 5 * (i / 6));
        soft[i] = argb(a, a, a, a);
    }
    Ptr<Texture2D> dotPicture = Texture2D::createWithPixels(6, 6, soft);
    std::vector<Vec2> line;
    // Steps of 0.6 and 0.8 put the points one pixel apart, so the 6-pixel dots overlap and later
    // ones erase what earlier ones left.
    for (int j = 0; j < 30; ++j) line.push_back({-1.3f + 0.6f * static_cast<float>(j), 2.45f + 0.8f * static_cast<float>(j)});
    // Each call paints the same picture afresh, so both ways of drawing start equal and a third
    // copy stays uncut for the last check.
    const auto cover = [] {
        Ptr<RenderTexture> rt = RenderTexture::create(20, 30);
        rt->clear(0.9f, 0.5f, 0.2f, 1.0f);
        Sprite* stripe = Sprite::createWithTexture(solidTexture(20, 7, argb(200, 20, 120, 180)));
        stripe->setPosition(10, 12);
        rt->begin();
        rt->drawNode(stripe);
        rt->end();
        return rt;
    };

    Ptr<RenderTexture> stamped = cover();
    Sprite* dot = Sprite::createWithTexture(dotPicture.get());
    dot->setBlendFunc(kBlendEraser);
    dot->setPosition(7, 7);
    stamped->begin();
    stamped->drawNodeAt(dot, line);
    stamped->end();
    EXPECT_EQ(dot->getPosition(), Vec2(7, 7));

    Ptr<RenderTexture> copies = cover();
    copies->begin();
    for (const Vec2& p : line) {
        Sprite* copy = Sprite::createWithTexture(dotPicture.get());
        copy->setBlendFunc(kBlendEraser);
        copy->setPosition(p);
        copies->drawNode(copy);
    }
    copies->end();
    // No tolerance here: drawNodeAt must match the separate draws bit for bit. That would also
    // hold if neither drew anything, hence the comparison with an uncut cover.
    EXPECT_EQ(stamped->getTexture()->pixels(), copies->getTexture()->pixels());
    EXPECT_NE(stamped->getTexture()->pixels(), cover()->getTexture()->pixels()) << "the line cut nothing";
}

TEST(RenderTexture, ShowsItsPictureCentredOnItsPositionAndLendsItToSprites) {
    Ptr<RenderTexture> rt = RenderTexture::create(4, 2);
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    Ptr<Scene> scene = Scene::create();
    rt->setPosition(10, 10);
    scene->addChild(rt.get());
    Sprite* copy = Sprite::createWithTexture(rt->getTexture());
    copy->setPosition(10, 3);
    scene->addChild(copy);
    FrameRenderer frames(20, 20, {20, 20});
    frames.render(scene.get(), {0, 0, 0, 0});
    Renderer& r = frames.renderer();
    EXPECT_EQ(hex(r.pixelAt(8, 9)), hex(kRed));
    EXPECT_EQ(hex(r.pixelAt(11, 10)), hex(kRed));
    // The 4 x 2 picture around (10, 10) covers x 8 to 11 and y 9 to 10, so this point and the next
    // lie just outside it.
    EXPECT_EQ(r.pixelAt(12, 10), 0u);
    EXPECT_EQ(r.pixelAt(10, 11), 0u);
    EXPECT_EQ(hex(r.pixelAt(8, 2)), hex(kRed)) << "the sprite of the texture";

    // Drawing into the texture later shows through the sprite on the next frame.
    rt->beginWithClear(0, 0, 1, 1);
    rt->end();
    frames.render(scene.get(), {0, 0, 0, 0});
    EXPECT_EQ(hex(r.pixelAt(8, 2)), hex(argb(255, 0, 0, 255)));
}

TEST(RenderTexture, SavesAnUprightPngWithAlphaInTheWritableFolder) {
    ScratchDir scratch;
    FileSetup files({}, scratch.path());
    Ptr<RenderTexture> rt = RenderTexture::create(4, 4);
    Sprite* topRow = Sprite::createWithTexture(solidTexture(4, 1, kRed));
    topRow->setAnchorPoint({0, 0});
    topRow->setPosition(0, 3);
    Sprite* faint = Sprite::createWithTexture(solidTexture(1, 1, argb(255, 0, 255, 0)));
    faint->setAnchorPoint({0, 0});
    faint->setOpacity(128);
    rt->begin();
    rt->drawNode(topRow);
    rt->drawNode(faint);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("cake.png"));

    cairo_surface_t* s = cairo_image_surface_create_from_png(scratch.file("cake.png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const auto* rows = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    const auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(rows + y * stride)[x]; };
    EXPECT_EQ(hex(at(2, 0)), hex(kRed)) << "first row of the file = top of the picture";
    // PNG stores colour without the alpha multiplied in, so saving divides and loading multiplies
    // again; rounding may shift a channel by one.
    EXPECT_LE(channelDistance(at(0, 3), argb(128, 0, 128, 0)), 1) << hex(at(0, 3));
    EXPECT_EQ(at(3, 3), 0u) << "transparent stays transparent";
    cairo_surface_destroy(s);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("cake.png.tmp")));
}

TEST(RenderTexture, FailedSaveIsOneErrorLineAndKeepsTheOldFile) {
    ScratchDir scratch;
    FileSetup files({}, scratch.path());
    Ptr<RenderTexture> rt = RenderTexture::create(2, 2);
    rt->beginWithClear(1, 0, 0, 1);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("cakemaitain.png"));
    const std::string before = readAll(scratch.file("cakemaitain.png"));

    // The picture turns blue so that a save that got through, even in part, would leave bytes
    // unlike those of the red file.
    rt->beginWithClear(0, 0, 1, 1);
    rt->end();
    {
        // A full disk, met at every snapshot of the run: said once, with the system's reason.
        LogCapture log;
        failingdisk::FullDisk full;
        for (int save = 0; save < 3; ++save) EXPECT_FALSE(rt->saveToFile("cakemaitain.png"));
        EXPECT_EQ(log.errors(), 1u);
        EXPECT_EQ(log.errorsMentioning("cakemaitain.png"), 1u);
        EXPECT_EQ(log.errorsMentioning(std::strerror(EFBIG)), 1u);
    }
    EXPECT_EQ(readAll(scratch.file("cakemaitain.png")), before);

    // A new capture starts with an empty list, so the two refused names, one leading out of the
    // writable folder and one empty, account for both errors.
    LogCapture log;
    EXPECT_FALSE(rt->saveToFile("../outside.png"));
    EXPECT_FALSE(rt->saveToFile(""));
    EXPECT_EQ(log.errors(), 2u);
}

TEST(RenderTexture, SizeOutOfRangeIsClampedWithOneErrorLine) {
    LogCapture log;
    // Width 0 is raised to 1 while the valid height 5 is kept, and create still returns an object
    // instead of null.
    Ptr<RenderTexture> empty = RenderTexture::create(0, 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getPixelsWide(), 1);
    EXPECT_EQ(empty->getPixelsHigh(), 5);
    EXPECT_EQ(log.errors(), 1u);
}
