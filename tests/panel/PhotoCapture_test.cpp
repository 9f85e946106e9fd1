// The camera button's photo, taken in the oven stage: what the picture shows, what it leaves as
// it was, the messages and the host's gallery copy, and a photo that cannot be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Platform.hpp"
#include "tests/kitchen/KitchenRun.hpp"

using kitchentest::kMargin;
using platform::JsonValue;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPhoto = "cake_eatingview_Photo.png";

class Photo : public kitchentest::KitchenRun {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = 2;
        theCake().shape = 3;
        enter(Stage::Oven);
        until(1.5 + kMargin);  // the panel's first lock
        panel()->ShowCameraButton();
        writable = engine::FileUtils::instance().getWritablePath();
    }

    // Presses the camera button; the game time of the press.
    double press() {
        const double at = run_->now();
        EXPECT_TRUE(run_->tap("cameraButton"));
        return at;
    }
    void runTo(double t) {
        while (run_->now() + 1e-9 < t) run_->step();
    }

    // The picture the photo must be, read back from a file as the photo is.
    engine::Ptr<engine::Texture2D> expectedPhoto() {
        EXPECT_TRUE(drawKitchenAsPhoto()->saveToFile("expected.png"));
        return load(writable + "expected.png");
    }
    // Kept past the frames that follow (a loaded texture is autoreleased).
    static engine::Ptr<engine::Texture2D> load(const std::string& path) {
        std::string error;
        engine::Ptr<engine::Texture2D> t = engine::loadPngTexture(path, error);
        EXPECT_NE(t, nullptr) << path << ": " << error;
        return t;
    }
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> galleryCopies() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(run_->dataDir() + "/Pictures/Tortivo", ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    int galleryRequests() const {
        return run_->count("host", "method", JsonValue("SaveImageToGallery"));
    }

    std::string writable;
};

TEST_F(Photo, ShowsTheKitchenUnsqueezedWithoutThePanelButtonsOrTheHandThenSaysSavedAndAsksForTheGalleryCopy) {
    // Shown beside the rate button.
    EXPECT_TRUE(kitchentest::near(panel()->cameraButton->getPosition(), {590, 965}));
    EXPECT_EQ(panel()->cameraButton->getScale(), 1.0f);

    // The oven's first hint is showing: the photo is of the cake, not of the help.
    ASSERT_GT(kitchen()->handHint->getOpacity(), 0);
    const engine::Ptr<engine::Texture2D> expected = expectedPhoto();
    ASSERT_NE(expected, nullptr);
    const double pressed = press();
    EXPECT_TRUE(kitchen()->handHint->isVisible());

    const engine::Ptr<engine::Texture2D> photo = load(writable + kPhoto);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->getPixelsWide(), 768);
    EXPECT_EQ(photo->getPixelsHigh(), 1363);
    // The kitchen fills it from edge to edge, opaque.
    for (int y : {0, 680, 1362}) EXPECT_EQ(photo->pixelAt(384, y) >> 24, 255u) << "row " << y;
    EXPECT_TRUE(photo->pixels() == expected->pixels());

    // The confirmation waits 0.2 s, then the host is asked for the copy.
    runTo(pressed + 0.2 - kMargin);
    EXPECT_EQ(run_->count("message"), 0);
    EXPECT_EQ(galleryRequests(), 0);
    runTo(pressed + 0.2 + kMargin);
    ASSERT_EQ(run_->count("message"), 1);
    EXPECT_EQ((*run_->last("message"))["title"].asString(), "Image Saved");
    EXPECT_EQ((*run_->last("message"))["text"].asString(), "Successfully!");
    ASSERT_EQ(galleryRequests(), 1);
    EXPECT_EQ((*run_->last("host"))["args"][std::size_t{0}].asString(), "/cake_eatingview_Photo.png");
    EXPECT_EQ(galleryCopies().size(), 1u);
}

// A box that waits for OK, as the desktop's own did: what is in the pictures folder while it is
// up is what a child who has not pressed OK yet would find there.
class BoxThatWaitsForOk final : public engine::PlatformBackend {
public:
    explicit BoxThatWaitsForOk(std::function<std::size_t()> copies) : copies_(std::move(copies)) {}
    void messageBox(const std::string&, const std::string& text) override {
        copiesWhileUp.push_back(text + " " + std::to_string(copies_()));
    }
    bool openUrl(const std::string&) override { return true; }
    std::vector<std::string> copiesWhileUp;

private:
    std::function<std::size_t()> copies_;
};

TEST_F(Photo, ThePicturesFolderHasTheCopyBeforeTheBoxIsClosed) {
    auto box = std::make_unique<BoxThatWaitsForOk>([this] { return galleryCopies().size(); });
    BoxThatWaitsForOk* shown = box.get();
    engine::Platform::instance().setBackend(std::move(box));
    press();
    run_->run(0.8);
    press();
    run_->run(0.8);
    EXPECT_EQ(shown->copiesWhileUp, (std::vector<std::string>{"Successfully! 1", "Successfully! 2"}));
}

TEST_F(Photo, LeavesTheKitchenAndTheButtonsExactlyAsTheyWere) {
    SettingPanel* p = panel();
    p->soundButton->setVisible(false);  // a button hidden before the photo stays hidden
    const engine::Vec2 place = kitchen()->getPosition();
    std::vector<engine::Sprite*> buttons = {p->menuButton, p->homeButton, p->soundButton,
                                            p->nextButton, p->rateButton, p->cameraButton};
    std::vector<bool> shown;
    std::vector<float> scales;
    for (engine::Sprite* b : buttons) {
        shown.push_back(b->isVisible());
        scales.push_back(b->getScale());
    }

    for (int photo = 1; photo <= 3; ++photo) {
        SCOPED_TRACE("photo " + std::to_string(photo));
        press();
        run_->run(0.8);
        EXPECT_EQ(kitchen()->getScaleX(), 1.0f);
        EXPECT_EQ(kitchen()->getScaleY(), 0.8f);
        EXPECT_TRUE(kitchentest::near(kitchen()->getPosition(), place, 0.0f));
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->isVisible(), shown[i]) << buttons[i]->getName();
            EXPECT_EQ(buttons[i]->getScale(), scales[i]) << buttons[i]->getName();
        }
    }
    EXPECT_EQ(galleryRequests(), 3);
}

TEST_F(Photo, TwoPhotosOverwriteOneFileAndTheGalleryKeepsBoth) {
    press();
    run_->run(0.8);
    const std::string first = bytesOf(writable + kPhoto);
    // Something changes in the kitchen between the two: the oven door opens.
    run_->tapAt(kitchen()->convertToWorldSpace({255, 325}));
    ASSERT_EQ(kitchen()->toolStep(), 1);
    run_->run(1.0);
    press();
    run_->run(0.8);

    EXPECT_NE(bytesOf(writable + kPhoto), first);
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(writable))
        if (e.path().filename().string().rfind("cake_eatingview", 0) == 0) written.push_back(e.path().filename());
    EXPECT_EQ(written, std::vector<std::string>{kPhoto});
    EXPECT_EQ(run_->count("message", "title", JsonValue("Image Saved")), 2);
    EXPECT_EQ(galleryRequests(), 2);
    EXPECT_EQ(galleryCopies().size(), 2u);
}

TEST_F(Photo, APhotoThatCannotBeWrittenSaysSoAsksForNoCopyAndTheGameGoesOn) {
    // The photo's name is taken by a folder.
    fs::create_directory(writable + kPhoto);
    const double pressed = press();
    runTo(pressed + 0.2 + kMargin);

    ASSERT_EQ(run_->count("message"), 1);
    EXPECT_EQ((*run_->last("message"))["title"].asString(), "Image Not Saved");
    EXPECT_EQ((*run_->last("message"))["text"].asString(), "The photo could not be saved.");
    EXPECT_EQ(run_->count("message", "text", JsonValue("Successfully!")), 0);
    EXPECT_EQ(galleryRequests(), 0);
    EXPECT_TRUE(galleryCopies().empty());
    const auto errors = run_->events("log");
    int lines = 0;
    for (const platform::Event& e : errors) {
        if (e["level"].asString() != "error") continue;
        ++lines;
        EXPECT_NE(e["text"].asString().find(kPhoto), std::string::npos) << e["text"].asString();
        EXPECT_NE(e["text"].asString().find("Is a directory"), std::string::npos) << e["text"].asString();
    }
    EXPECT_EQ(lines, 1);

    // The kitchen is as it was and answers; once the name is free the next photo is saved.
    EXPECT_EQ(kitchen()->getScaleY(), 0.8f);
    EXPECT_TRUE(panel()->menuButton->isVisible());
    run_->tapAt(kitchen()->convertToWorldSpace({255, 325}));
    EXPECT_EQ(kitchen()->toolStep(), 1);
    run_->run(0.6);
    fs::remove(writable + kPhoto);
    press();
    run_->run(0.3);
    EXPECT_EQ(run_->count("message", "title", JsonValue("Image Saved")), 1);
    EXPECT_EQ(galleryRequests(), 1);
}

}  // namespace
