/*
 * Tests how pictures are decoded, cached and saved, and holds the results against outside judges:
 * cairo's PNG reader, files written directly with libpng, and the pngcheck program. Textures keep
 * 32-bit ARGB premultiplied by alpha with the top row first, while a PNG stores straight alpha, so
 * a translucent channel may come back from a save off by 1. The cache tests tell emptying the
 * cache, after which an unchanged file may still give its old texture, from purge(), which they
 * use to start and end clean. The saving tests make writes fail or compete, then count what is
 * left in the folder.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "RenderTestSupport.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "tests/support/FailingDisk.hpp"
#include "tests/support/Fifo.hpp"

using namespace engine;
using namespace rendertest;

namespace {

// A file that cannot be opened reads as an empty string, so two failed reads would compare equal.
// The tests assert that a file was saved before they compare its bytes.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels 0 and 1 are the top row, 2 and 3 the bottom one. With different colours, a picture saved
// or loaded upside down cannot pass.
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
    // The values are premultiplied: full blue at alpha 128 is kept as 255 * 128 / 255 = 128, white
    // at alpha 64 as 64 in each channel, and a fully transparent pixel as plain 0.
    const std::uint32_t expected[8] = {
        argb(255, 255, 0, 0), argb(255, 0, 255, 0), argb(128, 0, 0, 128), 0,              // top row
        argb(255, 255, 255, 255), argb(255, 0, 0, 0), argb(64, 64, 64, 64), argb(255, 200, 100, 50),
    };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(hex(t->pixels()[i]), hex(expected[i])) << "pixel " << i;
}

TEST(Png, BadPicturesGiveThePlaceholderAndOneErrorLineNamingTheFile) {
    ScratchDir scratch;
    // An empty file can be found and opened, so it fails at a later point than the missing one.
    scratch.write("empty.png", "");
    FileSetup files({dataDir(), scratch.path()}, scratch.path());
    TextureCache::instance().removeAllTextures();
    for (const char* name : {"no_such_picture.png", "truncated.png", "not_a_png.png", "too_wide_9000x4.png", "empty.png"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        Texture2D* first = TextureCache::instance().addImage(name);
        // A bad picture must still give a texture with a size, so that code which lays out or
        // draws it needs no special case.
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
    // 9000 x 4 is only 36000 pixels, so the limit on the side must be what refuses it; the width
    // in the message confirms that.
    EXPECT_EQ(decodePng(bytes.data(), bytes.size(), error), nullptr);
    EXPECT_NE(error.find("9000"), std::string::npos) << error;

    // Within the side limit, but 25 million pixels (100 MB): refused from its header alone.
    const std::string square = readAll(dataDir() + "/too_many_pixels_5000x5000.png");
    EXPECT_EQ(decodePng(square.data(), square.size(), error), nullptr);
    EXPECT_NE(error.find("5000 x 5000"), std::string::npos) << error;
    EXPECT_NE(error.find("pixels"), std::string::npos) << error;

    // The two optional arguments are the longest side and the largest number of pixels, and both
    // limits are inclusive. The 4 x 2 picture passes at 4 and at 8 and fails at 3 and at 7.
    const std::string good = readAll(dataDir() + "/rgba_4x2.png");
    EXPECT_EQ(decodePng(good.data(), good.size(), error, 3), nullptr) << "4 pixels wide is over a limit of 3";
    EXPECT_NE(decodePng(good.data(), good.size(), error, 4), nullptr) << error;
    EXPECT_EQ(decodePng(good.data(), good.size(), error, 4, 7), nullptr) << "8 pixels are over a limit of 7";
    EXPECT_NE(decodePng(good.data(), good.size(), error, 4, 8), nullptr) << error;
}

TEST(TextureCache, AFileRewrittenOnDiskIsReadAfreshOnlyAfterTheCacheIsEmptied) {
    ScratchDir scratch;
    FileSetup files({scratch.path()}, scratch.path());
    TextureCache& cache = TextureCache::instance();
    const std::uint32_t red = argb(255, 255, 0, 0), blue = argb(255, 0, 0, 255);
    std::string error;
    // The blue pictures are made under other names first, so the in-place cases can copy finished
    // bytes over pic.png without going through savePng.
    ASSERT_TRUE(savePng(*solidTexture(2, 2, blue), scratch.file("blue2.png"), error)) << error;
    ASSERT_TRUE(savePng(*solidTexture(3, 3, blue), scratch.file("blue3.png"), error)) << error;
    const std::string path = scratch.file("pic.png");
    struct Case {
        const char* how;
        // Each rewrite changes the file in another way, because a change can show in its size, its
        // modification time or its identity on disk, and one of these alone would miss some cases.
        std::function<void()> rewrite;
    };
    const Case cases[] = {
        {"replaced through a new file (a snapshot)",
         [&] { ASSERT_TRUE(savePng(*solidTexture(2, 2, blue), path, error)) << error; }},
        {"overwritten in place with another size",
         [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << readAll(scratch.file("blue3.png")); }},
        {"overwritten in place with the same size, later",
         [&] {
             // Taken before the write, because writing sets a new time.
             const auto when = std::filesystem::last_write_time(path);
             // The stream is a temporary and closes at the end of this statement. Its bytes are
             // therefore written before the time is set below; a stream still open could write
             // later and undo that time.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << readAll(scratch.file("blue2.png"));
             // Two writes in quick succession can get the same time stamp on a coarse clock. With
             // equal sizes nothing would then tell the files apart, so the time is moved 2 s on.
             std::filesystem::last_write_time(path, when + std::chrono::seconds(2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Clears what the previous case left, so that each case begins by reading the red picture.
        cache.purge();
        ASSERT_TRUE(savePng(*solidTexture(2, 2, red), path, error)) << error;
        // If the two files ever differed in length, the same-size case would pass on the size
        // alone and prove nothing about the time.
        ASSERT_EQ(readAll(path).size(), readAll(scratch.file("blue2.png")).size()) << "the fixture needs equal sizes";
        // The Ptr keeps this texture alive after the cache has been emptied. Its pixels are read
        // before the rewrite, so they come from the old bytes.
        Ptr<Texture2D> shown = cache.addImage("pic.png");
        ASSERT_EQ(hex(shown->pixels()[0]), hex(red));
        c.rewrite();
        EXPECT_EQ(hex(cache.addImage("pic.png")->pixels()[0]), hex(red)) << "served from the cache until emptied";

        cache.removeAllTextures();
        cache.removeUnusedTextures();
        EXPECT_EQ(hex(cache.addImage("pic.png")->pixels()[0]), hex(blue));
        EXPECT_EQ(hex(shown->pixels()[0]), hex(red)) << "a texture still shown keeps its pixels";
        // A full path (a snapshot in the writable folder) is loaded as it is.
        EXPECT_EQ(hex(cache.addImage(path)->pixels()[0]), hex(blue));
    }
    cache.purge();
}

TEST(TextureCache, AnUnchangedFileKeepsItsDecodedPictureWhenTheCacheIsEmptied) {
    ScratchDir scratch;
    FileSetup files({scratch.path()}, scratch.path());
    TextureCache& cache = TextureCache::instance();
    cache.purge();
    std::string error;
    ASSERT_TRUE(savePng(*solidTexture(4, 4, argb(255, 0, 200, 0)), scratch.file("kept.png"), error)) << error;
    Texture2D* first = cache.addImage("kept.png");
    // Adding a picture does not decode it, so it is decoded here; otherwise there would be no
    // decoded picture for the cache to keep.
    first->load();
    cache.removeAllTextures();
    cache.removeUnusedTextures();
    AutoreleasePool::instance().drain();  // nobody but the cache held it
    Texture2D* again = cache.addImage("kept.png");
    // The same pointer shows that the cache kept the texture itself, and not merely its path or
    // size.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->isDecoded()) << "not decoded a second time";
    cache.purge();
}

namespace {

// A picture with smooth shading, edges and noise, so that every row filter has work to do.
std::vector<unsigned char> shadedRgba(int w, int h) {
    // The colours are straight, not premultiplied: they are made without regard to alpha, which is
    // how a PNG stores them.
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            // Red is a smooth ramp across the width. Green wraps round past 255 and so has sharp
            // edges, and the exclusive or in blue makes it jump from pixel to pixel.
            p[0] = static_cast<unsigned char>(x * 255 / w);
            p[1] = static_cast<unsigned char>((y * 7 + x * 3) & 255);
            p[2] = static_cast<unsigned char>(((x * 31) ^ (y * 17)) & 255);
            // The first three columns are fully transparent but still have colour, which
            // premultiplying must turn to 0. Elsewhere alpha rises with y: with h = 23 it goes
            // from 64 in row 0 to 64 + 22 * 191 / 23 = 246 in the last row.
            p[3] = static_cast<unsigned char>(x < 3 ? 0 : 64 + (y * 191) / h);
        }
    return px;
}

// Writes the picture with libpng using one row filter only, as RGBA or RGB.
void writeWithFilter(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h, int filter,
                     bool alpha) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // A single filter flag makes libpng use that filter, so the decoder's code for it is sure to
    // run. PNG_ALL_FILTERS lets libpng choose for each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_set_compression_buffer_size(png, 512);  // several IDAT chunks
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    // The text is set before png_write_info, so its chunk comes ahead of the picture data and a
    // reader has to step over it.
    png_text note{};
    note.compression = PNG_TEXT_COMPRESSION_NONE;
    note.key = const_cast<char*>("Comment");
    note.text = const_cast<char*>("made by a test");
    png_set_text(png, info, &note, 1);
    png_write_info(png, info);
    // Sized for four bytes a pixel; an RGB row fills only the first three quarters.
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        // Source pixels are always four bytes apart, while those in the row are packed to the
        // file's own format. For RGB, pixel 2 of row 0 is read from byte 8 and written at byte 6,
        // and its alpha is dropped.
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < (alpha ? 4 : 3); ++c)
                row[static_cast<std::size_t>(x) * (alpha ? 4 : 3) + c] = rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// The file's pixels as cairo's own PNG reader gives them (premultiplied ARGB, top row first).
std::vector<std::uint32_t> cairoPixels(const std::string& path) {
    // cairo returns a surface object even when it fails, so the status decides and the surface is
    // destroyed either way. A failure gives an empty vector, which the callers notice by its size
    // or contents.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::vector<std::uint32_t> out;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const auto* data = cairo_image_surface_get_data(s);
        // Rows are stride bytes apart, which may be more than 4 * w, so the start of a row is
        // found in bytes before the cast to pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
    }
    cairo_surface_destroy(s);
    return out;
}

}  // namespace

TEST(TextureCache, APictureIsDecodedWhenFirstDrawnToThePixelsOfAnyReader) {
    ScratchDir scratch;
    FileSetup files({scratch.path()}, scratch.path());
    TextureCache::instance().purge();
    constexpr int kW = 37, kH = 23;  // odd sizes: every byte-at-a-time tail runs
    const std::vector<unsigned char> rgba = shadedRgba(kW, kH);
    struct Case {
        const char* what;
        int filter;
        bool alpha;
    };
    const Case cases[] = {
        {"RGBA, no filter", PNG_FILTER_NONE, true},   {"RGBA, Sub", PNG_FILTER_SUB, true},
        {"RGBA, Up", PNG_FILTER_UP, true},            {"RGBA, Average", PNG_FILTER_AVG, true},
        {"RGBA, Paeth", PNG_FILTER_PAETH, true},      {"RGBA, any filter", PNG_ALL_FILTERS, true},
        {"RGB, Sub", PNG_FILTER_SUB, false},          {"RGB, Paeth", PNG_FILTER_PAETH, false},
        {"RGB, Average", PNG_FILTER_AVG, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name holds the filter's number and an "a" for alpha, so each case has a file and a
        // cache entry of its own and none is served an earlier, decoded texture.
        const std::string name = std::string("shaded_") + std::to_string(c.filter) + (c.alpha ? "a" : "") + ".png";
        writeWithFilter(scratch.file(name), rgba, kW, kH, c.filter, c.alpha);
        Texture2D* lazy = TextureCache::instance().addImage(name);
        EXPECT_FALSE(lazy->isDecoded()) << "not decoded before anything draws it";
        EXPECT_EQ(lazy->getContentSize(), Size(kW, kH)) << "the size comes from the header";

        Ptr<Scene> scene = Scene::create();
        Sprite* sprite = Sprite::createWithTexture(lazy);
        // The position is the sprite's centre. (18.5, 11.5) puts its corner at the origin, so each
        // pixel of the picture falls exactly on one pixel of the frame.
        sprite->setPosition(kW / 2.0f, kH / 2.0f);
        scene->addChild(sprite);
        FrameRenderer frames(kW, kH, {kW, kH});
        frames.render(scene.get(), {0, 0, 0, 0});
        EXPECT_TRUE(lazy->isDecoded());

        std::string error;
        // A second way in, which bypasses the cache and decodes at once; both must give the same
        // pixels.
        Ptr<Texture2D> atLoad = loadPngTexture(scratch.file(name), error);
        ASSERT_TRUE(atLoad) << error;
        EXPECT_EQ(lazy->pixels(), atLoad->pixels());
        // There is no tolerance here, so premultiplying has to round as cairo does for each
        // channel.
        EXPECT_EQ(lazy->pixels(), cairoPixels(scratch.file(name)));
        // Drawn at its own size onto nothing, the frame is the picture itself.
        EXPECT_EQ(frames.frame()->pixels(), cairoPixels(scratch.file(name)));
    }
    TextureCache::instance().purge();
}

TEST(PngSeries, ShotsDecodeToTheirPicturesAndOnlyChangedRowsAreCompressedAgain) {
    ScratchDir scratch;
    const std::string path = scratch.file("shot.png");
    constexpr int kW = 40, kH = 100;  // 7 bands of 16 rows
    Ptr<Texture2D> frame = Texture2D::createWithPixels(kW, kH, std::vector<std::uint32_t>(kW * kH, argb(255, 10, 20, 30)));
    // Nearly every pixel differs from its neighbours, so a row put in the wrong place would show.
    // All are opaque, so the series starts out without alpha.
    for (int i = 0; i < kW * kH; ++i) frame->mutablePixels()[i] = argb(255, i & 255, (i / 7) & 255, 99);
    // Rows run from y0 up to but not including y1, so paint(40, 42, ...) changes two rows.
    const auto paint = [&](int y0, int y1, std::uint32_t pixel) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kW; ++x) frame->mutablePixels()[y * kW + x] = pixel;
    };
    // One object serves all the steps, because it can reuse compressed bands only from its own
    // previous save.
    PngSeries series;
    struct Step {
        const char* what;
        std::function<void()> change;
        int bands;  // compressed again
    };
    // Row y belongs to band y / 16. Rows 40 and 41 are in band 2 (32 to 47), rows 60 to 69 lie
    // across bands 3 and 4, and rows 97 to 99 are in band 6, the short one that starts at row 96.
    // One translucent pixel costs all 7 bands, since each pixel then takes four bytes in place of
    // three and no earlier band fits.
    const Step steps[] = {
        {"the first shot", [] {}, 7},
        {"two rows change", [&] { paint(40, 42, argb(255, 200, 0, 0)); }, 1},
        {"nothing changes", [] {}, 0},
        {"rows across two bands change", [&] { paint(60, 70, argb(255, 0, 200, 0)); }, 2},
        {"a pixel turns translucent (RGBA from now on)", [&] { frame->mutablePixels()[5] = argb(128, 60, 0, 0); }, 7},
        {"the last band changes", [&] { paint(97, 100, argb(255, 0, 0, 250)); }, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        std::string error;
        ASSERT_TRUE(series.save(*frame, path, error)) << error;
        EXPECT_EQ(series.bandsCompressedLastTime(), s.bands);
        const std::vector<std::uint32_t> back = cairoPixels(path);
        // The sizes must match before the loop uses one index for both; a file that cairo cannot
        // read gives an empty vector and stops here.
        ASSERT_EQ(back.size(), frame->pixels().size());
        int worst = 0;
        for (std::size_t i = 0; i < back.size(); ++i) worst = std::max(worst, channelDistance(back[i], frame->pixels()[i]));
        EXPECT_LE(worst, 1) << "translucent pixels round-trip through straight alpha within 1";
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// Debian's pngcheck, an outside judge of the files: every chunk's CRC, the one zlib stream the
// picture data makes across its chunks, its check sum.
bool pngcheckPasses(const std::string& path, std::string& said) {
    // The quotes allow spaces in the path, which must not hold a single quote itself. 2>&1 brings
    // the program's error messages into said as well.
    const std::string command = "pngcheck -q '" + path + "' 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return false;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    // pclose waits for the program and gives its exit status. The output has been read to its end
    // by then, so the program cannot be stuck on a full pipe.
    return ::pclose(p) == 0;
}

// What the bands are made of decides how the compressor writes them: fixed codes for a few
// bytes, stored blocks for noise, several blocks for a long band. Each kind of band joins the
// next into one stream that decodes to the picture, and that pngcheck passes.
TEST(PngSeries, EveryKindOfBandJoinsIntoAValidPng) {
    // Asserted first, so that a missing program is not taken for a faulty picture.
    ASSERT_EQ(std::system("command -v pngcheck >/dev/null 2>&1"), 0) << "pngcheck is missing (scripts/setup installs it)";
    ScratchDir scratch;
    std::uint32_t seed = 3;
    const auto noise = [&] {
        // The seed is fixed, so the noise is the same in each run. The shift drops the low bits,
        // which repeat quickly in a generator of this kind, and leaves 24 bits, just enough for
        // three colour channels.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    struct Case {
        const char* what;
        int w, h;
        std::function<std::uint32_t(int x, int y)> pixel;
    };
    // With 16 rows to a band, heights 2 and 3 make a single band, 20 makes two, and 34 and 40 make
    // three. A full band 3000 pixels wide has 3000 * 3 * 16 = 144000 bytes of colour. In the
    // translucent case alpha runs from 1 to 255 and no channel is above it, as premultiplied
    // pixels require.
    const Case cases[] = {
        {"a few pixels", 3, 2, [](int x, int y) { return argb(255, x * 90, y * 100, 7); }},
        {"one colour", 60, 3, [](int, int) { return argb(255, 200, 100, 50); }},
        {"noise", 700, 40, [&](int, int) { return 0xFF000000u | noise(); }},
        {"long smooth bands", 3000, 34, [](int x, int y) { return argb(255, (x / 3) & 255, (x * y / 50) & 255, (x / 40) & 255); }},
        {"translucent noise", 300, 20, [&](int, int) { const std::uint32_t a = 1 + noise() % 255; return argb(a, a / 2, 0, a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> px(static_cast<std::size_t>(c.w) * c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) px[static_cast<std::size_t>(y) * c.w + x] = c.pixel(x, y);
        Ptr<Texture2D> frame = Texture2D::createWithPixels(c.w, c.h, px);
        // A new series for each case, so the first shot compresses every band and only the second
        // can reuse any.
        PngSeries series;
        const std::string path = scratch.file("series.png");
        for (int shot = 0; shot < 2; ++shot) {
            if (shot == 1) {  // the middle band again, its neighbours as they were
                // For heights 40 and 34 the changed row is 20 or 17, in band 1 of 0 to 2, so a
                // newly compressed band has to join a kept one on either side.
                for (int x = 0; x < c.w; ++x) frame->mutablePixels()[static_cast<std::size_t>(c.h / 2) * c.w + x] = argb(255, 1, 2, 3);
                frame->pixelsChanged();
            }
            std::string error;
            ASSERT_TRUE(series.save(*frame, path, error)) << error;
            std::string said;
            EXPECT_TRUE(pngcheckPasses(path, said)) << said;
            const std::vector<std::uint32_t> back = cairoPixels(path);
            ASSERT_EQ(back.size(), frame->pixels().size());
            int worst = 0;
            for (std::size_t i = 0; i < back.size(); ++i) worst = std::max(worst, channelDistance(back[i], frame->pixels()[i]));
            EXPECT_LE(worst, 1);
        }
    }
}

TEST(Png, SavedPictureIsUprightWithStraightAlpha) {
    ScratchDir scratch;
    const std::uint32_t top = argb(255, 255, 0, 0);
    const std::uint32_t bottom = argb(128, 0, 64, 0);  // green at half alpha, premultiplied
    std::string error;
    ASSERT_TRUE(savePng(*twoRowTexture(top, bottom), scratch.file("shot.png"), error)) << error;

    // Read back with cairo's own PNG reader, independent of ours: row 0 is the top row.
    cairo_surface_t* s = cairo_image_surface_create_from_png(scratch.file("shot.png").c_str());
    // Must hold before the data pointer is used, since a failed surface has no pixels to read.
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]; };
    EXPECT_EQ(hex(at(0, 0)), hex(top));
    // Green 64 at alpha 128 is 64 * 255 / 128 = 127.5 in straight form. The file has to round it,
    // so the way back may be off by 1.
    EXPECT_LE(channelDistance(at(1, 1), bottom), 1) << hex(at(1, 1));
    // The pixel data belongs to the surface, so this waits until the last use of at().
    cairo_surface_destroy(s);

    // Straight alpha in the file: what our decoder premultiplies again comes back the same.
    Ptr<Texture2D> back = loadPngTexture(scratch.file("shot.png"), error);
    ASSERT_TRUE(back) << error;
    // Index 3 is the right-hand pixel of the bottom row.
    EXPECT_LE(channelDistance(back->pixels()[3], bottom), 1);
}

TEST(Png, FailedSaveLeavesTheOldFileAndNoTemporary) {
    ScratchDir scratch;
    const std::string path = scratch.file("snap.png");
    std::string error;
    ASSERT_TRUE(savePng(*solidTexture(2, 2, argb(255, 255, 0, 0)), path, error)) << error;
    const std::string before = readAll(path);
    // Counting the entries finds a leftover under any name. The count does not go into subfolders.
    const auto onlyTheFile = [&] {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 1) << "a scratch file is left";
    };

    // A folder that takes nothing new makes the write fail before touching the old file.
    {
        // The block ends the read-only state before the steps below, which have to remove and
        // create entries in the same folder.
        failingdisk::ReadOnlyFolder readOnly(scratch.path());
        EXPECT_FALSE(savePng(*solidTexture(2, 2, argb(255, 0, 0, 255)), path, error));
    }
    // The message must give the system's own reason, so that a user learns that permission was the
    // trouble.
    EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
    EXPECT_EQ(readAll(path), before);
    onlyTheFile();

    // A target that cannot be replaced (a folder of that name): the scratch file is cleaned up.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    // With something inside, the folder cannot be replaced by a rename or removed as an empty one.
    // The entry inside does not change the count, so exactly one is still expected.
    std::filesystem::create_directory(scratch.file("snap.png/inside"));
    EXPECT_FALSE(savePng(*solidTexture(2, 2, 0), path, error));
    onlyTheFile();
}

// A full disk fails inside the encoder for a picture larger than the file's buffer, and at the
// flush for a small one: either way the error is the system's reason, and libpng prints nothing.
TEST(Png, AFullDiskIsTheSystemsReasonAndNoLineOfLibpngsOwn) {
    ScratchDir scratch;
    std::vector<std::uint32_t> noise(256 * 256);
    std::uint32_t seed = 12345;
    for (std::uint32_t& p : noise) p = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
    // Noise hardly compresses: 256 x 256 opaque pixels are 196608 bytes of colour, which overflow
    // the file's buffer during encoding. The 2 x 2 picture uses the first four pixels of the same
    // noise and fits in the buffer, so its failure comes only at the flush.
    for (const int side : {256, 2}) {
        SCOPED_TRACE(side);
        std::string error;
        testing::internal::CaptureStderr();
        bool saved = true;
        {
            // The block keeps the full disk to the save alone, so the checks that follow run under
            // normal conditions.
            failingdisk::FullDisk full;
            saved = savePngPixels(side, side, noise.data(), scratch.file("full.png"), error);
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(saved);
        // Compared whole: this helper's full disk reports EFBIG, and nothing from libpng may be
        // mixed into the text.
        EXPECT_EQ(error, std::string("write failed (") + std::strerror(EFBIG) + ")");
        EXPECT_EQ(printed, "");
        EXPECT_FALSE(std::filesystem::exists(scratch.file("full.png")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 0);
    }
}

// Two games keeping a cake in the same second: a look for a free name and then a write would
// let both take one name and one cake be lost.
TEST(Png, PicturesSavedAsNewAtOnceUnderOneNameEachTakeANameOfTheirOwn) {
    ScratchDir scratch;
    constexpr int kWriters = 8;
    const auto pathFor = [&](int n) { return scratch.file("cake-" + std::to_string(n) + ".png"); };
    std::vector<std::thread> writers;
    // Given its full size before the threads start. Each one writes only its own element, so no
    // lock is needed; growing the vector while they run would move the elements under them.
    std::vector<std::string> taken(kWriters);
    for (int i = 0; i < kWriters; ++i)
        writers.emplace_back([&, i] {
            // The colour is the writer's number plus one, which later tells whose picture a file
            // holds.
            const std::vector<std::uint32_t> px(16 * 16, 0xFF000000u | static_cast<std::uint32_t>(i + 1));
            std::string error;
            EXPECT_TRUE(savePngPixelsAsNew(16, 16, px.data(), pathFor, 99, taken[i], error)) << error;
        });
    // Joining comes before taken is read, because only then are all the names written and visible
    // to this thread.
    for (std::thread& t : writers) t.join();
    std::set<std::string> names(taken.begin(), taken.end());
    EXPECT_EQ(names.size(), std::size_t{kWriters});
    for (int i = 0; i < kWriters; ++i) {
        // Together with the count of 8 distinct names, this shows that cake-1 to cake-8 were used
        // without a gap. Which writer got which name is left open, so the loop does not compare
        // taken[i] with a number.
        EXPECT_TRUE(names.count(pathFor(i + 1))) << "the names are the first free ones";
        PngPixels back;
        std::string error;
        ASSERT_TRUE(loadPngPixels(taken[i], back, error)) << error;
        EXPECT_EQ(back.pixels[0], 0xFF000000u | static_cast<std::uint32_t>(i + 1)) << "each file is its own writer's";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), kWriters);

    // Every name taken: refused, and nothing left behind.
    std::string path, error;
    const std::vector<std::uint32_t> px(4, 0xFFFFFFFFu);
    // The limit is now 8, and cake-1 to cake-8 all exist, so no name remains to try.
    EXPECT_FALSE(savePngPixelsAsNew(2, 2, px.data(), pathFor, kWriters, path, error));
    EXPECT_EQ(error, "every one of its 8 names is taken");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), kWriters);
}

// A FIFO named like a picture holds whoever opens it for reading until a writer comes: every
// reader passes it over at once.
TEST(Png, AFifoNamedLikeAPictureIsRefusedWithoutWaitingByEveryReader) {
    ScratchDir scratch;
    const std::string fifo = scratch.file("cake.png");
    fifotest::makeFifo(fifo);
    const std::string expected = "not a regular file (a FIFO)";
    // Each reader is reduced to a function that returns its error text, so one loop can hold all
    // four to the same answer. The Ptr takes charge of a texture if one is returned after all.
    const std::vector<std::pair<const char*, std::function<std::string()>>> readers = {
        {"checkPngFile", [&] { int w = 0, h = 0; std::string e; checkPngFile(fifo, w, h, e); return e; }},
        {"loadPngTexture", [&] { std::string e; Ptr<Texture2D> t(loadPngTexture(fifo, e)); return e; }},
        {"loadPngPixels", [&] { PngPixels p; std::string e; loadPngPixels(fifo, p, e); return e; }},
        {"openPngTexture", [&] { std::string e; Ptr<Texture2D> t(openPngTexture(fifo, "cake.png", e)); return e; }},
    };
    for (const auto& [name, read] : readers) EXPECT_EQ(fifotest::withoutWaitingOn(fifo, read), expected) << name;
}

// What a folder listing can afford for every file: the first and last bytes, no decoding.
TEST(Png, AQuickLookTellsAWholePictureFromTruncatedForeignAndOversizedFilesByItsEnds) {
    ScratchDir scratch;
    const std::string whole = readAll(dataDir() + "/rgba_4x2.png");
    std::string ironed = whole;
    // The signature and header chunk take the first 33 bytes, and the closing IEND chunk the last
    // 12. The loop starts beyond the former and its condition stops short of the latter, so both
    // ends stay intact while the middle is spoilt.
    for (std::size_t i = 40; i < 60 && i + 12 < ironed.size(); ++i) ironed[i] = 'Z';
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // empty: passes
    };
    // Dropping 5 bytes cuts into the closing chunk, so the end is wrong although the header is
    // good. The first 20 bytes reach only to the end of the width, so there is no complete header
    // to read.
    const Case cases[] = {
        {"whole.png", whole, ""},
        // Damage inside the picture data passes: only decoding tells (and does).
        {"damaged_inside.png", ironed, ""},
        {"cut_short.png", whole.substr(0, whole.size() - 5), "truncated"},
        {"cut_in_the_header.png", whole.substr(0, 20), "not a PNG"},
        {"empty.png", "", "not a PNG"},
        {"not_a_png.png", readAll(dataDir() + "/not_a_png.png"), "not a PNG"},
        {"too_wide_9000x4.png", readAll(dataDir() + "/too_wide_9000x4.png"), "over the limits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.write(c.name, c.bytes);
        int w = 0, h = 0;
        std::string error;
        const bool passes = checkPngFile(scratch.file(c.name), w, h, error);
        EXPECT_EQ(passes, std::string(c.reason).empty()) << error;
        // Both files that pass come from the same 4 x 2 picture, and the size is known without
        // decoding: the damaged one reports it too.
        if (passes) {
            EXPECT_EQ(w, 4);
            EXPECT_EQ(h, 2);
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(checkPngFile(scratch.file("no_such_file.png"), w, h, error));
    EXPECT_EQ(error, "not found");
    // And the damaged one fails where it is decoded.
    PngPixels pixels;
    EXPECT_FALSE(loadPngPixels(scratch.file("damaged_inside.png"), pixels, error));
    EXPECT_TRUE(loadPngPixels(scratch.file("whole.png"), pixels, error)) << error;
    EXPECT_EQ(pixels.width * pixels.height, 8);
}
