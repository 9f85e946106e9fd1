#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RenderTestSupport.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/TextureCache.hpp"

using namespace engine;
using namespace rendertest;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Texture2D* twoRowTexture(std::uint32_t top, std::uint32_t bottom) {
    return Texture2D::createWithPixels(2, 2, {top, top, bottom, bottom});
}

}  // namespace

TEST(Png, DecodesToPremultipliedPixelsTopRowFirst) {
    std::string error;
    Ptr<Texture2D> t = loadPngTexture(dataDir() + "/rgba_4x2.png", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_EQ(t->getContentSize(), Size(4, 2));
    const std::uint32_t expected[8] = {
        argb(255, 255, 0, 0), argb(255, 0, 255, 0), argb(128, 0, 0, 128), 0,              // top row
        argb(255, 255, 255, 255), argb(255, 0, 0, 0), argb(64, 64, 64, 64), argb(255, 200, 100, 50),
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hex(t->pixels()[i]), hex(expected[i])) << "pixel " << i;
}

TEST(Png, BadPicturesGiveThePlaceholderAndOneErrorLineNamingTheFile) {
    ScratchDir scratch;
    scratch.write("empty.png", "");
    FileSetup files({dataDir(), scratch.path()}, scratch.path());
    TextureCache::instance().removeAllTextures();
    for (const char* name : {"no_such_picture.png", "truncated.png", "not_a_png.png", "too_wide_9000x4.png", "empty.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Texture2D* first = TextureCache::instance().addImage(name);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_GT(first->getPixelsWide(), 0);
        // Asking again is served from the cache: still the placeholder, no second report.
        EXPECT_EQ(TextureCache::instance().addImage(name), first);
        EXPECT_EQ(log.errors(), 1u);
        EXPECT_EQ(log.errorsMentioning(name), 1u);
    }
    TextureCache::instance().removeAllTextures();
}

TEST(Png, RefusesPicturesOverTheSideOrPixelLimitBeforeAllocating) {
    const std::string bytes = readAll(dataDir() + "/too_wide_9000x4.png");
    std::string error;
    EXPECT_EQ(decodePng(bytes.data(), bytes.size(), error), nullptr);
    EXPECT_NE(error.find("9000"), std::string::npos) << error;

    // Within the side limit, but 25 million pixels (100 MB): refused from its header alone.
    const std::string square = readAll(dataDir() + "/too_many_pixels_5000x5000.png");
    EXPECT_EQ(decodePng(square.data(), square.size(), error), nullptr);
    EXPECT_NE(error.find("5000 x 5000"), std::string::npos) << error;
    EXPECT_NE(error.find("pixels"), std::string::npos) << error;

    const std::string good = readAll(dataDir() + "/rgba_4x2.png");
    EXPECT_EQ(decodePng(good.data(), good.size(), error, 3), nullptr) << "4 pixels wide is over a limit of 3";
    EXPECT_NE(decodePng(good.data(), good.size(), error, 4), nullptr) << error;
    EXPECT_EQ(decodePng(good.data(), good.size(), error, 4, 7), nullptr) << "8 pixels are over a limit of 7";
    EXPECT_NE(decodePng(good.data(), good.size(), error, 4, 8), nullptr) << error;
}

TEST(TextureCache, RereadsARewrittenPictureOnlyAfterRemoveAllTextures) {
    ScratchDir scratch;
    FileSetup files({scratch.path()}, scratch.path());
    TextureCache& cache = TextureCache::instance();
    cache.removeAllTextures();
    const std::uint32_t red = argb(255, 255, 0, 0), blue = argb(255, 0, 0, 255);
    std::string error;
    ASSERT_TRUE(savePng(*solidTexture(2, 2, red), scratch.file("pic.png"), error)) << error;

    Ptr<Texture2D> shown = cache.addImage("pic.png");
    ASSERT_EQ(hex(shown->pixels()[0]), hex(red));
    ASSERT_TRUE(savePng(*solidTexture(2, 2, blue), scratch.file("pic.png"), error)) << error;
    EXPECT_EQ(hex(cache.addImage("pic.png")->pixels()[0]), hex(red)) << "served from the cache until emptied";

    cache.removeAllTextures();
    cache.removeUnusedTextures();
    EXPECT_EQ(hex(cache.addImage("pic.png")->pixels()[0]), hex(blue));
    EXPECT_EQ(hex(shown->pixels()[0]), hex(red)) << "a texture still shown keeps its pixels";

    // A full path (a snapshot in the writable folder) is loaded as it is.
    EXPECT_EQ(hex(cache.addImage(scratch.file("pic.png"))->pixels()[0]), hex(blue));
    cache.removeAllTextures();
}

TEST(Png, SavedPictureIsUprightWithStraightAlpha) {
    ScratchDir scratch;
    const std::uint32_t top = argb(255, 255, 0, 0);
    const std::uint32_t bottom = argb(128, 0, 64, 0);  // green at half alpha, premultiplied
    std::string error;
    ASSERT_TRUE(savePng(*twoRowTexture(top, bottom), scratch.file("shot.png"), error)) << error;

    // Read back with cairo's own PNG reader, independent of ours: row 0 is the top row.
    cairo_surface_t* s = cairo_image_surface_create_from_png(scratch.file("shot.png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
    EXPECT_EQ(hex(at(0, 0)), hex(top));
    EXPECT_LE(channelDistance(at(1, 1), bottom), 1) << hex(at(1, 1));
    cairo_surface_destroy(s);

    // Straight alpha in the file: what our decoder premultiplies again comes back the same.
    Ptr<Texture2D> back = loadPngTexture(scratch.file("shot.png"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_LE(channelDistance(back->pixels()[3], bottom), 1);
}

TEST(Png, FailedSaveLeavesTheOldFileAndNoTemporary) {
    ScratchDir scratch;
    const std::string path = scratch.file("snap.png");
    std::string error;
    ASSERT_TRUE(savePng(*solidTexture(2, 2, argb(255, 255, 0, 0)), path, error)) << error;
    const std::string before = readAll(path);

    // A folder where the temporary file would go makes the write fail before touching the old file.
    std::filesystem::create_directory(path + ".tmp");
    EXPECT_FALSE(savePng(*solidTexture(2, 2, argb(255, 0, 0, 255)), path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readAll(path), before);
    std::filesystem::remove(path + ".tmp");

    // A target that cannot be replaced (a folder of that name): the temporary is cleaned up.
    std::filesystem::create_directory(scratch.file("dir.png"));
    std::filesystem::create_directory(scratch.file("dir.png/inside"));
    EXPECT_FALSE(savePng(*solidTexture(2, 2, 0), scratch.file("dir.png"), error));
    EXPECT_FALSE(std::filesystem::exists(scratch.file("dir.png.tmp")));
}
