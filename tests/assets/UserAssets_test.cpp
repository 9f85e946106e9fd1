// Real art dropped into the user's own folder replaces the pack's by name, in the real game: the
// picture is the one on the screen and the sound the one the game plays, while everything the
// folder does not hold still comes from the pack. A folder that is not there changes nothing
// but one warning line.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/services/FileUtils.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = TORTIVO_ASSET_PACK_DIR;
constexpr std::uint32_t kMagenta = 0xFFFF00FFu;  // premultiplied ARGB, opaque
// The first splash and the home screen's music.
const std::string kPicture = "SplashScreen.png";
const std::string kSound = "main screen.mp3";
// Splash (6 s) to the home screen, whose music starts 1 s later.
constexpr double kLaunchToMusic = 7.5;

fs::path scratch() {
    const fs::path p = fs::path(testing::TempDir()) /
                       ("userassets_" + std::to_string(::getpid()) + "_" +
                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Where each name asked for while it lives was found (the last lookup wins).
class Lookups {
public:
    Lookups() {
        engine::FileUtils::instance().setRequestObserver(
            [this](const std::string& name, const std::string& path) { found_[name] = path; });
    }
    ~Lookups() { engine::FileUtils::instance().setRequestObserver({}); }
    Lookups(const Lookups&) = delete;
    Lookups& operator=(const Lookups&) = delete;
    std::string operator[](const std::string& name) const {
        const auto it = found_.find(name);
        return it == found_.end() ? "(never asked for)" : it->second;
    }

private:
    std::map<std::string, std::string> found_;
};

struct Played {
    std::string pictureFrom, secondPictureFrom, soundFrom;
    std::uint32_t cornerPixel = 0;
    int warnings = 0;
    int musicPlays = 0;
    int missingSoundErrors = 0;
};

// Launches the game with the user's folder in front of the pack and plays to the home music.
Played play(const fs::path& userFolder, const fs::path& dir) {
    Played out;
    resetGameState();
    Lookups lookups;
    platform::HeadlessConfig config;
    config.userAssetsDir = userFolder.string();
    config.assetsDir = kPack.string();
    config.epoch = 1'700'000'000;
    config.network = true;
    platform::GameRun run(platform::tortivoHooks(), config);
    EXPECT_TRUE(run.started()) << run.error();
    run.run(1.0);
    const std::string shot = (dir / "splash.png").string();
    EXPECT_TRUE(run.driver().shot(shot));
    std::string error;
    engine::Ptr<engine::Texture2D> screen = engine::loadPngTexture(shot, error);
    EXPECT_TRUE(screen) << error;
    if (screen) out.cornerPixel = screen->pixelAt(2, 2);
    run.run(kLaunchToMusic - 1.0);

    out.pictureFrom = lookups[kPicture];
    out.secondPictureFrom = lookups["SplashScreen2.png"];
    out.soundFrom = lookups[kSound];
    out.warnings = run.count("log", "level", platform::JsonValue("warning"));
    out.musicPlays = run.count("sound", "name", platform::JsonValue(kSound));
    for (const platform::Event& e : run.events("log"))
        out.missingSoundErrors += e["text"].asString().find("cannot play sound") != std::string::npos;
    return out;
}

}  // namespace

TEST(UserAssets, APictureAndASoundInTheUsersFolderReplaceThePacksAndThePackGivesTheRest) {
    const fs::path dir = scratch();
    const fs::path mine = dir / "mine";
    fs::create_directories(mine);
    engine::Ptr<engine::Texture2D> magenta =
        engine::Texture2D::createWithPixels(768, 1024, std::vector<std::uint32_t>(768 * 1024, kMagenta));
    ASSERT_TRUE(magenta);
    std::string error;
    ASSERT_TRUE(engine::savePng(*magenta, (mine / kPicture).string(), error)) << error;
    // A real sound of another kind under the music's name.
    fs::copy_file(kPack / "GOOD_JOB.mp3", mine / kSound);

    const Played withMine = play(mine, dir);
    EXPECT_EQ(withMine.pictureFrom, (mine / kPicture).string());
    EXPECT_EQ(withMine.cornerPixel, kMagenta) << std::hex << withMine.cornerPixel;
    EXPECT_EQ(withMine.soundFrom, (mine / kSound).string());
    EXPECT_GE(withMine.musicPlays, 1);
    EXPECT_EQ(withMine.missingSoundErrors, 0);
    EXPECT_EQ(withMine.secondPictureFrom, (kPack / "SplashScreen2.png").string());
    EXPECT_EQ(withMine.warnings, 0);

    // The same launch without the folder shows and plays the pack's own.
    const Played withoutMine = play("", dir);
    EXPECT_EQ(withoutMine.pictureFrom, (kPack / kPicture).string());
    EXPECT_NE(withoutMine.cornerPixel, kMagenta);
    EXPECT_EQ(withoutMine.soundFrom, (kPack / kSound).string());
    fs::remove_all(dir);
}

TEST(UserAssets, AUsersFolderThatIsNotThereIsOneWarningAndThePackIsUsed) {
    const fs::path dir = scratch();
    const Played played = play(dir / "not-there", dir);
    EXPECT_EQ(played.warnings, 1);
    EXPECT_EQ(played.pictureFrom, (kPack / kPicture).string());
    EXPECT_EQ(played.soundFrom, (kPack / kSound).string());
    EXPECT_EQ(played.missingSoundErrors, 0);
    fs::remove_all(dir);
}
