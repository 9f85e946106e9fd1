#pragma once
// Helpers shared by the drawing tests: captured log lines, a scratch folder, pixel maths.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace rendertest {

// Tests run no frames, so nothing drains the autorelease pool: the end of each test stands in for
// the end of a frame, releasing what the test created and nobody kept.
class DrainPoolAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { engine::AutoreleasePool::instance().drain(); }
};
inline const bool kPoolDrainInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return true;
}();

// Collects log lines for the lifetime of the object (the default sink is restored after).
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string tag, text;
    };
    LogCapture() {
        engine::setLogSink([this](engine::LogLevel l, const std::string& tag, const std::string& text) {
            lines.push_back({l, tag, text});
        });
    }
    ~LogCapture() { engine::setLogSink({}); }
    std::size_t errorsMentioning(const std::string& what) const {
        std::size_t n = 0;
        for (const Line& l : lines)
            if (l.level == engine::LogLevel::Error && l.text.find(what) != std::string::npos) ++n;
        return n;
    }
    std::size_t errors() const { return errorsMentioning(""); }
    std::vector<Line> lines;
};

// A fresh folder under the system's temporary directory, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tortivo-render-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }

private:
    std::string path_;
};

// Search paths and writable folder of the file utilities, put back afterwards.
class FileSetup {
public:
    FileSetup(std::vector<std::string> searchPaths, const std::string& writable)
        : oldPaths_(engine::FileUtils::instance().getSearchPaths()) {
        engine::FileUtils::instance().setSearchPaths(std::move(searchPaths));
        engine::FileUtils::instance().setWritablePath(writable);
    }
    ~FileSetup() { engine::FileUtils::instance().setSearchPaths(oldPaths_); }

private:
    std::vector<std::string> oldPaths_;
};

inline std::string dataDir() { return TORTIVO_TEST_DATA_DIR; }

constexpr std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr int channel(std::uint32_t v, int shift) { return static_cast<int>((v >> shift) & 0xFF); }

// Largest per-channel difference of two premultiplied pixels.
inline int channelDistance(std::uint32_t x, std::uint32_t y) {
    int d = 0;
    for (int s : {24, 16, 8, 0}) d = std::max(d, std::abs(channel(x, s) - channel(y, s)));
    return d;
}

inline std::string hex(std::uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

// A texture of one colour (premultiplied ARGB).
inline engine::Texture2D* solidTexture(int w, int h, std::uint32_t pixel) {
    return engine::Texture2D::createWithPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), pixel));
}

}  // namespace rendertest
