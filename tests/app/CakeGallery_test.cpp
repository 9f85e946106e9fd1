// Keeping cakes: what a photo and the kitchen's own keeping leave in the data folder's cakes/,
// the names that never overwrite, the thumbnail, the newest 200 kept, and a folder that cannot
// be written.

#include "app/CakeGallery.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "tests/app/CakeFiles.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kMargin;
using platform::JsonValue;
using namespace caketest;

namespace {

constexpr const char* kPhoto = "cake_eatingview_Photo.png";

class Keeping : public kitchentest::KitchenRun {
protected:
    void SetUp() override { openOven(); }

    // A fresh game in the oven stage, past the panel's first lock, with the camera shown.
    void openOven(const std::function<void()>& beforeKitchen = {}) {
        run_.reset();
        start({.online = false});
        if (HasFatalFailure()) return;
        if (beforeKitchen) beforeKitchen();
        theCake().fruit = 2;
        theCake().shape = 3;
        enter(Stage::Oven);
        until(1.5 + kMargin);
        panel()->ShowCameraButton();
    }

    // A photo, and the frame in which its cake is handed back.
    void photo() {
        ASSERT_TRUE(run_->tap("cameraButton"));
        run_->step();
    }

    // The lines of one level from the gallery.
    std::vector<std::string> galleryLines(const std::string& level) const {
        std::vector<std::string> lines;
        for (const platform::Event& e : run_->events("log"))
            if (e["tag"].asString() == "gallery" && e["level"].asString() == level) lines.push_back(e["text"].asString());
        return lines;
    }

    engine::Ptr<engine::Texture2D> kitchenUnsqueezed() {
        return engine::Ptr<engine::Texture2D>(drawKitchenAsPhoto()->getTexture());
    }
};

// The mean of a k × k block of premultiplied pixels, channel by channel, rounded.
std::uint32_t blockMean(const engine::Texture2D& t, int x0, int y0, int k) {
    std::uint32_t sum[4] = {}, n = 0;
    for (int y = y0; y < std::min(t.getPixelsHigh(), y0 + k); ++y)
        for (int x = x0; x < std::min(t.getPixelsWide(), x0 + k); ++x, ++n)
            for (int c = 0; c < 4; ++c) sum[c] += (t.pixelAt(x, y) >> (8 * c)) & 0xFF;
    std::uint32_t v = 0;
    for (int c = 0; c < 4; ++c) v |= ((sum[c] + n / 2) / n) << (8 * c);
    return v;
}

TEST_F(Keeping, APhotoIsKeptAsACakeWithItsThumbnailAndASecondOneInTheSameSecondGetsANameOfItsOwn) {
    // Just past a whole second, so that two photos 0.7 s apart fall within the same one.
    const double second = std::ceil(engine::Director::getInstance()->gameTime() + 0.5);
    while (engine::Director::getInstance()->gameTime() < second + 0.05) run_->step();
    const std::int64_t taken = engine::Director::getInstance()->time();
    photo();

    const std::string first = cakeName(taken);
    ASSERT_EQ(filesIn(cakesFolder()), std::vector<std::string>{first});
    EXPECT_EQ(galleryLines("info"), std::vector<std::string>{"kept the cake " + first});
    EXPECT_TRUE(galleryLines("error").empty());

    // The cake is the photo itself, pixel for pixel.
    const engine::Ptr<engine::Texture2D> cake = load(cakesFolder() + first);
    const engine::Ptr<engine::Texture2D> picture = load(engine::FileUtils::instance().getWritablePath() + kPhoto);
    ASSERT_TRUE(cake && picture);
    EXPECT_EQ(cake->getPixelsWide(), kCakeWidth);
    EXPECT_EQ(cake->getPixelsHigh(), kCakeHeight);
    EXPECT_TRUE(cake->pixels() == picture->pixels());

    // The thumbnail is the cake a quarter the size: each pixel the mean of four by four,
    // the last row of only the three rows left.
    ASSERT_EQ(filesIn(thumbsFolder()), std::vector<std::string>{first});
    const engine::Ptr<engine::Texture2D> thumb = load(thumbsFolder() + first);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->getPixelsWide(), kThumbWidth);
    EXPECT_EQ(thumb->getPixelsHigh(), kThumbHeight);
    for (const auto& [x, y] : {std::pair{0, 0}, {96, 170}, {150, 300}, {191, 340}})
        EXPECT_EQ(thumb->pixelAt(x, y), blockMean(*cake, x * 4, y * 4, 4)) << "thumbnail pixel " << x << ", " << y;

    const std::string firstBytes = bytesOf(cakesFolder() + first);
    run_->run(0.7);
    ASSERT_EQ(engine::Director::getInstance()->time(), taken);
    photo();
    // (Sorted as file names: "-2" before ".png".)
    const std::vector<std::string> both = {cakeName(taken, 2), first};
    EXPECT_EQ(filesIn(cakesFolder()), both);
    EXPECT_EQ(filesIn(thumbsFolder()), both);
    EXPECT_EQ(bytesOf(cakesFolder() + first), firstBytes);
}

// What the tasting stage calls when its entrance ends, tried in a stage that is built.
TEST_F(Keeping, KeepCakeKeepsTheKitchenUnsqueezedWithoutThePanelOrTheHandAsAPhotoWouldShowIt) {
    const engine::Ptr<engine::Texture2D> expected = kitchenUnsqueezed();
    panel()->KeepCake();
    // The kitchen and the panel are as they were.
    EXPECT_EQ(kitchen()->getScaleY(), 0.8f);
    EXPECT_TRUE(panel()->menuButton->isVisible());
    run_->step();

    const std::vector<std::string> kept = filesIn(cakesFolder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(CakeGallery::isCakeName(kept[0])) << kept[0];
    const engine::Ptr<engine::Texture2D> cake = load(cakesFolder() + kept[0]);
    ASSERT_TRUE(cake);
    EXPECT_TRUE(cake->pixels() == expected->pixels());
    EXPECT_EQ(filesIn(thumbsFolder()), kept);
    EXPECT_EQ(run_->count("message"), 0) << "keeping is silent: no photo, no message box";
}

TEST_F(Keeping, TheTwoHundredAndFirstCakeRemovesTheOldestWithItsThumbnailAndNothingElse) {
    constexpr std::int64_t kLongAgo = 1'600'000'000;
    for (int i = 0; i < 200; ++i) writeCake(cakeName(kLongAgo + i * 60), opaque(0x00ff00u + i), true, 8, 14);
    writeBytes(cakesFolder() + "notes.txt", "a grown-up's note");
    writeBytes(cakesFolder() + cakeName(kLongAgo + 30) + ".tmp", "a write cut short");
    writeBytes(cakesFolder() + cakeName(kLongAgo + 90) + ".tmp-4242-1", "another, of a newer game");
    run_->clearEvents();
    photo();

    const std::vector<std::string> cakes = filesIn(cakesFolder());
    EXPECT_EQ(cakes.size(), 201u) << "200 cakes and the note";
    EXPECT_EQ(std::count(cakes.begin(), cakes.end(), cakeName(kLongAgo)), 0) << "the oldest is gone";
    EXPECT_EQ(std::count(cakes.begin(), cakes.end(), cakeName(kLongAgo + 60)), 1) << "the next oldest stays";
    EXPECT_EQ(std::count(cakes.begin(), cakes.end(), "notes.txt"), 1) << "a file not of ours stays";
    EXPECT_EQ(std::count(cakes.begin(), cakes.end(), cakeName(kLongAgo + 30) + ".tmp"), 0) << "a write cut short goes";
    EXPECT_EQ(std::count(cakes.begin(), cakes.end(), cakeName(kLongAgo + 90) + ".tmp-4242-1"), 0);
    const std::vector<std::string> thumbs = filesIn(thumbsFolder());
    EXPECT_EQ(thumbs.size(), 200u);
    EXPECT_EQ(std::count(thumbs.begin(), thumbs.end(), cakeName(kLongAgo)), 0);
    const std::vector<std::string> info = galleryLines("info");
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[1], "removed the oldest cake " + cakeName(kLongAgo) + ": the gallery keeps the newest 200");
}

TEST_F(Keeping, AFolderThatCannotBeWrittenCostsOneLineAndTheGameGoesOn) {
    struct Case {
        const char* what;
        const char* blocked;  // made a plain file, so nothing can be written inside it
        bool cakeKept;
        const char* line;
    };
    const Case cases[] = {
        {"cakes/ cannot be made", "cakes", false, "the cake is not kept: cannot make the folder"},
        {"cakes/thumbs/ cannot be made", "cakes/thumbs", true, "no thumbnail for cake-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openOven([&] { writeBytes(engine::FileUtils::instance().getWritablePath() + c.blocked, "in the way"); });
        if (HasFatalFailure()) return;
        run_->clearEvents();
        photo();

        const std::vector<std::string> errors = galleryLines("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
        EXPECT_EQ(galleryLines("info").size(), c.cakeKept ? 1u : 0u);
        std::vector<std::string> cakes;
        for (const std::string& name : filesIn(cakesFolder()))
            if (CakeGallery::isCakeName(name)) cakes.push_back(name);
        EXPECT_EQ(cakes.size(), c.cakeKept ? 1u : 0u);

        // The photo itself is saved, and the kitchen answers as before.
        run_->run(0.3);
        EXPECT_EQ(run_->count("message", "title", JsonValue("Image Saved")), 1);
        run_->tapAt(kitchen()->convertToWorldSpace({255, 325}));
        EXPECT_EQ(kitchen()->toolStep(), 1);
    }
}

}  // namespace
