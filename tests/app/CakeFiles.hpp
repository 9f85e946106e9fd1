#pragma once
// Kept cakes made by hand, the way a child's earlier games would have left them in the data
// folder: pictures of one colour named as the game names them, with or without a thumbnail,
// and damaged files. And reading back what the game wrote.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CakeGallery.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/services/FileUtils.hpp"

namespace caketest {

namespace fs = std::filesystem;

// The size of a photo and of its thumbnail.
inline constexpr int kCakeWidth = 768, kCakeHeight = 1363;
inline constexpr int kThumbWidth = 192, kThumbHeight = 341;

inline std::string cakesFolder() { return CakeGallery::folder(); }
inline std::string thumbsFolder() { return cakesFolder() + CakeGallery::kThumbFolder + "/"; }

// The name the game gives a cake kept at these epoch seconds (and number, from 2, for a second
// one within the same second).
inline std::string cakeName(std::int64_t epochSeconds, int number = 1) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32] = "";
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
    return std::string("cake-") + stamp + (number > 1 ? "-" + std::to_string(number) : "") + ".png";
}

inline constexpr std::uint32_t opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

// A w × h picture of one colour (premultiplied ARGB); its path.
inline std::string writePicture(const std::string& path, std::uint32_t argb, int w = kCakeWidth, int h = kCakeHeight) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), argb);
    std::string error;
    EXPECT_TRUE(engine::savePngPixels(w, h, pixels.data(), path, error)) << path << ": " << error;
    return path;
}

// A kept cake of one colour; with its thumbnail (written after it, so fresh) when asked.
inline void writeCake(const std::string& name, std::uint32_t argb, bool withThumbnail, int w = kCakeWidth,
                      int h = kCakeHeight) {
    writePicture(cakesFolder() + name, argb, w, h);
    if (withThumbnail) writePicture(thumbsFolder() + name, argb, (w + 3) / 4, (h + 3) / 4);
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file names in a folder, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A picture read back (kept past the frames that follow: a loaded texture is autoreleased).
inline engine::Ptr<engine::Texture2D> load(const std::string& path) {
    std::string error;
    engine::Ptr<engine::Texture2D> t = engine::loadPngTexture(path, error);
    EXPECT_NE(t, nullptr) << path << ": " << error;
    return t;
}

}  // namespace caketest
