// Every picture, sound and particle definition the game really asks for is in the pack, and,
// once every stage of the kitchen is built, every file of the pack is asked for.
//
// The names are not listed here: they are collected from the game itself, at the one place every
// resource name passes (the file lookup), while the game is played the way a player plays it —
// launch, splash, home, the autoplay of a whole cake for every fruit and shape (and of a second
// cake after the first, whose home screen asks for a rating), the quit popup behind the back key
// and its Stay, the parental gate before rate us (a wrong number, then closed) until it has
// shown every word it has, every item of every decoration category for every shape — and while
// each kitchen stage is entered directly, as the step panel's Next enters it, for every fruit,
// shape, table and candle, and left running for a while. So the list grows by itself as stages
// land.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/GameState.hpp"
#include "app/Language.hpp"
#include "engine/base/Director.hpp"
#include "engine/nodes/ParticleDefinition.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"
#include "engine/services/FileUtils.hpp"
#include "kitchen/Tortivo.hpp"
#include "platform/autoplay/Autoplay.hpp"
#include "platform/game/StageMoves.hpp"
#include "platform/game/TortivoHooks.hpp"
#include "platform/headless/TestFixture.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = TORTIVO_ASSET_PACK_DIR;
constexpr std::int64_t kEpochStart = 1'700'000'000;
// Splash (6 s) to the home screen, then its 3 s lock.
constexpr double kLaunchToHome = 6.1;
constexpr double kHomeLock = 3.1;
constexpr double kLookingAtHome = 10.0;
// Long enough for a stage's entrance, its loading overlay and its first hint.
constexpr double kStageLooked = 6.0;
// What a stage builds from the choices it is asked for at once; with the other choices a stage
// is only glanced at.
constexpr double kStageGlanced = 0.5;
// A screen without moves (a stage not built yet) ends the autoplay this long after it came up.
constexpr double kStuckSeconds = 15.0;
// A stage index naming no stage: the kitchen builds its frame alone.
constexpr int kNoStage = 8;
constexpr int kStages = 8;
// Every fruit and every shape at least once, in as few runs as that takes.
constexpr std::pair<int, int> kFruitAndShape[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {1, 6}, {2, 7}};
constexpr int kFruits = 5, kShapes = 7, kTablesAndCandles = 10;
// The gate draws its words at random: it is opened until this many openings in a row have
// shown nothing new.
constexpr int kGateOpeningsWithNothingNew = 10;
constexpr int kMostGateOpenings = 200;

// What the game asked for, by name, with where it was first asked (for the failure messages).
struct Requests {
    std::map<std::string, std::string> firstAskedIn;
    std::set<int> skeletonStages;  // stages whose build adds nothing to the kitchen's frame
    std::vector<std::string> autoplays;  // what each autoplay run played, and how it ended
};

// Records every name the file lookup is asked for while it lives, except the game's own files
// (the cake snapshots it reads back by full path from its data folder).
class Recorder {
public:
    explicit Recorder(Requests& into) : into_(into) {
        engine::FileUtils::instance().setRequestObserver([this](const std::string& name, const std::string&) {
            std::lock_guard lock(mutex_);
            if (!dataDir_.empty() && name.rfind(dataDir_, 0) == 0) return;
            into_.firstAskedIn.emplace(name, context_);
        });
    }
    ~Recorder() { engine::FileUtils::instance().setRequestObserver({}); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void at(std::string context, std::string dataDir) {
        std::lock_guard lock(mutex_);
        context_ = std::move(context);
        dataDir_ = std::move(dataDir);
    }

private:
    Requests& into_;
    std::mutex mutex_;
    std::string context_, dataDir_;
};

platform::HeadlessConfig packConfig() {
    platform::HeadlessConfig config;
    config.assetsDir = kPack.string();
    config.epoch = kEpochStart;
    config.network = true;
    return config;
}

std::string choice(int fruit, int shape) {
    return "fruit " + std::to_string(fruit) + ", shape " + std::to_string(shape);
}

void playWholeCakes(Recorder& recorder, Requests& requests) {
    for (const auto& [fruit, shape] : kFruitAndShape) {
        resetGameState();
        const std::string context = "the autoplay of " + choice(fruit, shape);
        recorder.at(context, {});  // the launch already asks for the splash
        platform::GameRun run(platform::tortivoHooks(), packConfig());
        ASSERT_TRUE(run.started()) << run.error();
        recorder.at(context, run.dataDir());
        platform::AutoplayRegistry moves;
        platform::tortivoHooks().registerAutoplay(moves);
        platform::AutoplayOptions options;
        options.choices.fruit = fruit;
        options.choices.shape = shape;
        options.stuckSeconds = kStuckSeconds;
        if (fruit == kFruitAndShape[0].first && shape == kFruitAndShape[0].second) {
            // A second cake: the home screen after a decorated cake asks for a rating.
            options.loop = true;
            options.cakes = 2;
        }
        platform::Autoplay autoplay(run.driver(), moves, options);
        const int code = autoplay.run();
        std::string played;
        for (const std::string& screen : autoplay.played()) played += " " + screen;
        requests.autoplays.push_back(choice(fruit, shape) + ":" + played + " -> " +
                                     (code == 0 ? "cake done" : autoplay.error()));
    }
}

void openTheQuitPopup(Recorder& recorder) {
    resetGameState();
    recorder.at("the quit popup", {});
    platform::GameRun run(platform::tortivoHooks(), packConfig());
    ASSERT_TRUE(run.started()) << run.error();
    recorder.at("the quit popup", run.dataDir());
    // A while on the home screen first: its more-apps picture runs through all of its frames.
    run.run(kLaunchToHome + kHomeLock + kLookingAtHome);
    run.back();
    run.run(2.0);
    ASSERT_TRUE(run.tap("quitButtons[2]"));  // stay
    run.run(2.0);
}

void openTheParentalGate(Recorder& recorder, const Requests& requests) {
    resetGameState();
    recorder.at("the parental gate", {});
    platform::GameRun run(platform::tortivoHooks(), packConfig());
    ASSERT_TRUE(run.started()) << run.error();
    recorder.at("the parental gate", run.dataDir());
    run.run(kLaunchToHome + kHomeLock);
    for (int quiet = 0, opened = 0; quiet < kGateOpeningsWithNothingNew && opened < kMostGateOpenings; ++opened) {
        const std::size_t known = requests.firstAskedIn.size();
        ASSERT_TRUE(run.tap("rateUsButton"));
        run.run(1.0);
        // A wrong number first: the gate says no and asks again before it is closed.
        const auto* word = run.nodeAs<engine::Sprite>("parentalGateWords[1]");
        ASSERT_NE(word, nullptr);
        const bool firstIsOne = word->getFileName() == "ParentalGateWord_1.png";
        ASSERT_TRUE(run.tap(firstIsOne ? "parentalGateKeys[2]" : "parentalGateKeys[1]"));
        run.run(0.6);
        ASSERT_TRUE(run.tap("parentalGateClose"));
        run.run(1.0);
        quiet = requests.firstAskedIn.size() == known ? quiet + 1 : 0;
    }
}

// The gallery with one cake in it: the grid, the cake full size, the question before deleting it
// (the gate turned off, as it stands before the question), and the empty gallery after.
void openTheGallery(Recorder& recorder) {
    resetGameState();
    recorder.at("the gallery", {});
    platform::GameHooks hooks = platform::tortivoHooks();
    hooks.turnParentalGateOff();
    platform::GameRun run(std::move(hooks), packConfig());
    ASSERT_TRUE(run.started()) << run.error();
    recorder.at("the gallery", run.dataDir());
    const std::vector<std::uint32_t> pixels(8 * 14, 0xFFFF8FABu);
    std::string error;
    fs::create_directories(run.dataDir() + "/cakes");
    ASSERT_TRUE(engine::savePngPixels(8, 14, pixels.data(), run.dataDir() + "/cakes/cake-2024-01-01-120000.png", error))
        << error;
    run.run(kLaunchToHome + kHomeLock);
    ASSERT_TRUE(run.tap("galleryButton"));
    run.run(1.0);
    ASSERT_TRUE(run.tap("galleryFrames[1]"));
    run.run(0.5);
    ASSERT_TRUE(run.tap("cakeViewerDelete"));
    run.run(0.5);
    ASSERT_TRUE(run.tap("deleteButtons[1]"));
    run.run(1.0);
}

// Nodes of the kitchen's subtree, leaving out the loading overlay (only some stages have one).
int frameAndStageNodes(const engine::Node& node) {
    int n = 1;
    for (engine::Node* child : node.getChildren())
        if (child->getName() != "loadingOverlay") n += frameAndStageNodes(*child);
    return n;
}

// Builds a fresh kitchen at the stage, as Next does, runs it for a while and returns how many
// nodes it had when built.
int enterStage(platform::GameRun& run, int stage, double looked = kStageLooked) {
    theCake().stage = stage;
    IsHomeScreen = false;
    engine::Scene* scene = Tortivo::createScene(theCake());
    int nodes = 0;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<Tortivo*>(child)) nodes = frameAndStageNodes(*child);
    engine::Director::getInstance()->replaceScene(scene);
    run.run(looked);
    return nodes;
}

// Every fruit with every shape, the tables and candles going round with them; the pairs the
// autoplay plays are looked at for a while.
void enterEveryStage(Recorder& recorder, Requests& requests) {
    resetGameState();
    recorder.at("launch", {});
    platform::GameRun run(platform::tortivoHooks(), packConfig());
    ASSERT_TRUE(run.started()) << run.error();
    recorder.at("launch", run.dataDir());
    run.run(kLaunchToHome);
    recorder.at("the frame alone", run.dataDir());
    const int frameOnly = enterStage(run, kNoStage);
    int round = 0;
    for (int fruit = 1; fruit <= kFruits; ++fruit)
        for (int shape = 1; shape <= kShapes; ++shape, ++round) {
            const std::string chosen = choice(fruit, shape) + ", table and candle " +
                                       std::to_string(round % kTablesAndCandles + 1);
            const bool looked = std::find(std::begin(kFruitAndShape), std::end(kFruitAndShape),
                                          std::pair{fruit, shape}) != std::end(kFruitAndShape);
            for (int stage = 0; stage < kStages; ++stage) {
                // As the stages before would have left them.
                theCake().fruit = fruit;
                theCake().shape = shape;
                theCake().table = theCake().candle = round % kTablesAndCandles + 1;
                recorder.at("stage " + std::to_string(stage) + " entered with " + chosen, run.dataDir());
                if (enterStage(run, stage, looked ? kStageLooked : kStageGlanced) == frameOnly)
                    requests.skeletonStages.insert(stage);
            }
        }
}

// Whatever the decoration's items put on the cake, for every shape.
void tapEveryDecorationItem(Recorder& recorder) {
    resetGameState();
    recorder.at("launch", {});
    platform::GameRun run(platform::tortivoHooks(), packConfig());
    ASSERT_TRUE(run.started()) << run.error();
    run.run(kLaunchToHome);
    for (int shape = 1; shape <= kShapes; ++shape) {
        recorder.at("every decoration item on shape " + std::to_string(shape), run.dataDir());
        theCake().shape = shape;
        theCake().stage = Stage::Decoration;
        engine::Director::getInstance()->replaceScene(Tortivo::createScene(theCake()));
        platform::AutoplayPlayer player(run.driver(), {}, 1);
        platform::tapEveryDecorationItem(player);
        ASSERT_FALSE(player.failed()) << "shape " << shape << ": " << player.error();
    }
}

class RequestedResources : public ::testing::Test {
protected:
    // The game is played once for the whole suite: every test reads the same requests.
    static void SetUpTestSuite() {
        requests_ = std::make_unique<Requests>();
        Recorder recorder(*requests_);
        playWholeCakes(recorder, *requests_);
        openTheQuitPopup(recorder);
        openTheParentalGate(recorder, *requests_);
        openTheGallery(recorder);
        enterEveryStage(recorder, *requests_);
        tapEveryDecorationItem(recorder);
    }
    static void TearDownTestSuite() { requests_.reset(); }
    static const Requests& requests() { return *requests_; }

private:
    static inline std::unique_ptr<Requests> requests_;
};

std::string autoplaySummary(const Requests& r) {
    std::string s;
    for (const std::string& line : r.autoplays) s += "\n  " + line;
    return s;
}

}  // namespace

TEST_F(RequestedResources, EveryResourceTheGameAsksForIsInThePack) {
    const Requests& r = requests();
    // A run that never left the splash would pass any pack: the home screen and the first stage
    // must have been reached and asked for their pictures.
    ASSERT_TRUE(r.firstAskedIn.count("mainscreen_Bg.png")) << autoplaySummary(r);
    ASSERT_TRUE(r.firstAskedIn.count("cake_view_bg.png")) << autoplaySummary(r);

    std::ostringstream missing;
    int missingCount = 0;
    for (const auto& [name, askedIn] : r.firstAskedIn) {
        std::error_code ec;
        const bool inPack = !fs::path(name).is_absolute() && fs::is_regular_file(kPack / name, ec);
        if (inPack) continue;
        ++missingCount;
        missing << "\n  \"" << name << "\" (first asked for in " << askedIn << ")";
    }
    EXPECT_EQ(missingCount, 0) << missingCount << " of the " << r.firstAskedIn.size()
                               << " resources the game asked for are not in the pack " << kPack << ":"
                               << missing.str() << "\nautoplay runs:" << autoplaySummary(r);
}

TEST_F(RequestedResources, EveryFileOfThePackIsAskedForOnceEveryStageIsBuilt) {
    const Requests& r = requests();
    // The textures a particle definition names are asked for only when that effect is made.
    std::set<std::string> particleTextures;
    for (const fs::directory_entry& e : fs::directory_iterator(kPack)) {
        if (e.path().extension() != ".plist") continue;
        const engine::FileReadResult file = engine::FileUtils::instance().readFile(e.path().string());
        engine::ParticleDefinition def;
        std::string error;
        ASSERT_TRUE(file.ok && engine::parseParticleDefinition(file.data, def, error)) << e.path() << ": " << error;
        if (!def.textureFileName.empty()) particleTextures.insert(def.textureFileName);
    }
    std::vector<std::string> neverAsked;
    int files = 0;
    const std::vector<std::string> languages = languageCodes();
    const std::set<std::string> codes(languages.begin(), languages.end());
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kPack)) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(e.path(), kPack);
        // A language's copy (es/QuitPopup.png) is asked for by the English one's name.
        const bool translated = std::distance(relative.begin(), relative.end()) == 2 &&
                                codes.count(relative.begin()->string()) != 0;
        const std::string asked = translated ? relative.filename().string() : relative.string();
        if (!r.firstAskedIn.count(asked) && !particleTextures.count(asked)) neverAsked.push_back(relative.string());
    }
    std::ostringstream list;
    for (const std::string& name : neverAsked) list << "\n  \"" << name << "\"";

    if (!r.skeletonStages.empty()) {
        std::string stages;
        for (int s : r.skeletonStages) stages += (stages.empty() ? "" : ", ") + std::to_string(s);
        GTEST_SKIP() << "kitchen stages " << stages << " build nothing yet, so their resources cannot be "
                     << "asked for; " << neverAsked.size() << " of the pack's " << files
                     << " files are not asked for so far";
    }
    EXPECT_TRUE(neverAsked.empty()) << neverAsked.size() << " of the pack's " << files
                                    << " files are never asked for by the game:" << list.str()
                                    << "\nautoplay runs:" << autoplaySummary(r);
}
