// The gallery of the child's cakes, opened from the home screen: the grid newest first (read
// from a dump of the scene), an empty folder, files that are not whole cakes, thumbnails made
// again, only the thumbnails in view decoded, a cake full size, and deleting behind the
// parental gate and a confirmation.

#include "home/GalleryScreen.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ParentalGate.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "platform/headless/SceneQuery.hpp"
#include "tests/app/CakeFiles.hpp"
#include "tests/home/HomeRun.hpp"
#include "tests/support/Fifo.hpp"

using hometest::kHomeLock;
using hometest::kMargin;
using platform::JsonValue;
using namespace caketest;

namespace {

using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

// Cakes of an earlier game, a minute apart.
constexpr std::int64_t kEarlier = 1'690'000'000;
std::string cakeAt(int minute, int number = 1) { return cakeName(kEarlier + minute * 60, number); }

class Gallery : public hometest::HomeRun {
protected:
    // Launches with the cakes `seed` writes (while the splash is up), then opens the gallery
    // with its button and waits out its first lock.
    void openWith(const std::function<void()>& seed = {}) {
        launch({}, seed);
        until(kHomeLock + kMargin);
        homeLeft_ = home();
        run_->clearEvents();
        ASSERT_TRUE(run_->tap("galleryButton"));
        EXPECT_EQ(sounds("general_button3.mp3"), 1);
        for (int f = 0; f < 60 && screen() != "GalleryScreen"; ++f) run_->step();
        ASSERT_EQ(screen(), "GalleryScreen");
        EXPECT_FALSE(ParentalGate::isShown()) << "the gallery stays in the game: no gate before it";
        run_->run(0.5 + kMargin);
    }
    GalleryScreen* gallery() { return run_->nodeAs<GalleryScreen>("GalleryScreen"); }
    MainScreen* homeLeft_ = nullptr;  // the home screen the gallery was opened from

    // What each frame of the grid shows, in the grid's order, by the file of its thumbnail
    // ("" for a frame without one), read from a dump of the scene.
    Strings grid() {
        const JsonValue dump = run_->dump();
        const JsonValue* scroll = findIn(dump["scene"], "galleryScroll");
        Strings shown;
        if (!scroll) return shown;
        for (const JsonValue& frame : (*scroll)["children"][std::size_t{0}]["children"].asArray()) {
            std::string file;
            for (const JsonValue& child : frame["children"].asArray())
                if (child["name"].asString().rfind("galleryThumbs[", 0) == 0) file = child["file"].asString();
            shown.push_back(file);
        }
        return shown;
    }
    static const JsonValue* findIn(const JsonValue& node, const std::string& name) {
        if (node["name"].asString() == name) return &node;
        for (const JsonValue& child : node["children"].asArray())
            if (const JsonValue* found = findIn(child, name)) return found;
        return nullptr;
    }
    static Strings thumbsOf(const Strings& names) {
        Strings paths;
        for (const std::string& name : names) paths.push_back(thumbsFolder() + name);
        return paths;
    }

    std::vector<std::string> galleryLines(const std::string& level) const {
        std::vector<std::string> lines;
        for (const platform::Event& e : run_->events("log"))
            if (e["tag"].asString() == "gallery" && e["level"].asString() == level) lines.push_back(e["text"].asString());
        return lines;
    }

    // Opens a frame's cake full size (its opening lock included).
    void view(int frame) {
        ASSERT_TRUE(run_->tap("galleryFrames[" + std::to_string(frame) + "]"));
        run_->run(0.3 + kMargin);
        ASSERT_NE(gallery()->cakeViewer, nullptr);
    }
    // Delete on the cake shown, its press, and the gate (when it is on) opening.
    void askToDelete() {
        ASSERT_TRUE(run_->tap("cakeViewerDelete"));
        run_->run(0.2 + 0.6);
    }
    // The numbers the gate writes as words, tapped in order.
    void answerTheGate() {
        ASSERT_TRUE(ParentalGate::isShown());
        for (int i = 1; i <= ParentalGate::kAnswerLength; ++i) {
            const auto* word = run_->nodeAs<engine::Sprite>("parentalGateWords[" + std::to_string(i) + "]");
            ASSERT_NE(word, nullptr);
            const std::string number = word->getFileName().substr(std::string("ParentalGateWord_").size(), 1);
            ASSERT_TRUE(run_->tap("parentalGateKeys[" + number + "]"));
            run_->run(0.2);
        }
        run_->run(0.3 + 0.3 + kMargin);  // the gate closes, the confirmation opens
    }
};

// ================================================================== the grid

TEST_F(Gallery, ListsTheCakesNewestFirstInTheDumpOfTheScene) {
    // Written out of order: the grid goes by the time in the names, the second of two cakes
    // within one second after the first.
    const Strings newestFirst = {cakeAt(30, 2), cakeAt(30), cakeAt(12), cakeAt(3), cakeAt(2)};
    openWith([&] {
        for (const std::string& name : {newestFirst[3], newestFirst[0], newestFirst[4], newestFirst[2], newestFirst[1]})
            writeCake(name, opaque(0xff8fab), true);
    });
    EXPECT_EQ(grid(), thumbsOf(newestFirst));
    EXPECT_FALSE(gallery()->galleryEmpty->isVisible());
    EXPECT_TRUE(galleryLines("warning").empty());
}

TEST_F(Gallery, AMissingFolderIsAnEmptyTableAndBackOrTheBackKeyReturnsToTheHomeScreenAsItWasLeft) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "the back key" : "the back button");
        openWith();
        ASSERT_FALSE(fs::exists(cakesFolder()));
        EXPECT_TRUE(gallery()->galleryEmpty->isVisible());
        EXPECT_TRUE(grid().empty());
        EXPECT_TRUE(galleryLines("warning").empty()) << "no folder is no fault";

        run_->clearEvents();
        if (byKey)
            run_->back();
        else
            ASSERT_TRUE(run_->tap("galleryBackButton"));
        run_->run(0.3);
        EXPECT_EQ(screen(), "MainScreen");
        EXPECT_EQ(sounds("general_button3.mp3"), 1);
        // The same home screen, not a new one: its lock and entrance do not start again.
        EXPECT_EQ(home(), homeLeft_);
        EXPECT_EQ(home()->homeBackground->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(run_->count("sound", "name", JsonValue("tortivo_cooking_games.mp3")), 0);
    }
}

TEST_F(Gallery, AFileThatIsNotAWholeCakeIsLeftOutWithOneLineNamingItAndTheOthersAreShown) {
    const Strings good = {cakeAt(50), cakeAt(40), cakeAt(10)};
    const std::string truncated = cakeAt(45), garbage = cakeAt(44), damaged = cakeAt(43), fifo = cakeAt(42);
    // A FIFO named like a cake would hold the game in open() for good.
    std::optional<fifotest::Watchdog> watchdog;
    openWith([&] {
        for (const std::string& name : good) writeCake(name, opaque(0x74c0fc), true);
        const std::string whole = bytesOf(writePicture(cakesFolder() + truncated, opaque(0xffd43b)));
        writeBytes(cakesFolder() + truncated, whole.substr(0, whole.size() / 2));
        writeBytes(cakesFolder() + garbage, "not a picture at all");
        // Whole at both ends, broken inside: only decoding it (for its missing thumbnail) tells.
        std::string broken = bytesOf(writePicture(cakesFolder() + damaged, opaque(0x69db7c)));
        for (std::size_t i = 100; i < 160; ++i) broken[i] = '\x5a';
        writeBytes(cakesFolder() + damaged, broken);
        writeBytes(cakesFolder() + "holiday.jpg", "someone else's picture");
        writeBytes(cakesFolder() + cakeAt(41) + ".tmp-4242-3", "a cake being written");  // passed over quietly
        fifotest::makeFifo(cakesFolder() + fifo);
        watchdog.emplace(cakesFolder() + fifo);
    });
    run_->step();  // the damaged cake's thumbnail comes back from the worker

    EXPECT_EQ(grid(), thumbsOf(good));
    const Strings warnings = galleryLines("warning");
    ASSERT_EQ(warnings.size(), 5u);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "skipping " + cakesFolder() + fifo + ": not a regular file (a FIFO)"), 1);
    for (const std::string& bad : {truncated, garbage, damaged, fifo, std::string("holiday.jpg")}) {
        const auto naming = std::count_if(warnings.begin(), warnings.end(), [&](const std::string& line) {
            return line.find(cakesFolder() + bad) != std::string::npos;
        });
        EXPECT_EQ(naming, 1) << bad;
    }
    // Nothing was deleted: a grown-up may want the files.
    EXPECT_TRUE(fs::exists(cakesFolder() + damaged));
    EXPECT_TRUE(fs::exists(cakesFolder() + "holiday.jpg"));
}

TEST_F(Gallery, AThumbnailMissingStaleOrDamagedIsMadeAgainFromItsCake) {
    struct Case {
        const char* what;
        std::function<void(const std::string& name)> spoil;
    };
    const Case cases[] = {
        {"missing", [](const std::string& name) { fs::remove(thumbsFolder() + name); }},
        {"older than its cake (another picture)",
         [](const std::string& name) {
             writePicture(thumbsFolder() + name, opaque(0x000000), kThumbWidth, kThumbHeight);
             fs::last_write_time(cakesFolder() + name, fs::last_write_time(thumbsFolder() + name) + std::chrono::seconds(5));
         }},
        {"damaged", [](const std::string& name) { writeBytes(thumbsFolder() + name, "scribbles"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = cakeAt(7);
        openWith([&] {
            writeCake(name, opaque(0xff6b6b), true);
            c.spoil(name);
        });
        run_->step();
        EXPECT_EQ(grid(), thumbsOf({name}));
        const engine::Ptr<engine::Texture2D> thumb = load(thumbsFolder() + name);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->getPixelsWide(), kThumbWidth);
        EXPECT_EQ(thumb->getPixelsHigh(), kThumbHeight);
        EXPECT_EQ(thumb->pixelAt(50, 50), opaque(0xff6b6b));
        EXPECT_TRUE(galleryLines("warning").empty());
        EXPECT_TRUE(galleryLines("error").empty());
    }
}

TEST_F(Gallery, OfTwoHundredCakesOnlyTheThumbnailsInViewAreDecodedAsTheGridScrolls) {
    openWith([] {
        for (int i = 0; i < 200; ++i) writeCake(cakeAt(i), opaque(0xffa94d), true, 8, 14);
    });
    // A frame has its thumbnail when it shows in the grid's window; none far from it does.
    auto checkOnlyInView = [this] {
        const engine::ScrollView* scroll = gallery()->galleryScroll;
        const engine::Rect view{scroll->getParent()->convertToWorldSpace(scroll->getPosition()),
                                scroll->getViewSize()};
        int shown = 0;
        const Strings thumbs = grid();
        for (std::size_t i = 0; i < thumbs.size(); ++i) {
            const engine::Rect box = platform::worldBoundingBox(*gallery()->galleryFrames[i]);
            const bool inView = box.intersectsRect(view);
            if (inView) {
                EXPECT_NE(thumbs[i], "") << "frame " << i + 1 << " is in view without its thumbnail";
            }
            const bool far = box.minY() > view.maxY() + 2 * 380 || box.maxY() < view.minY() - 2 * 380;
            if (far) {
                EXPECT_EQ(thumbs[i], "") << "frame " << i + 1 << " is far out of view with its thumbnail";
            }
            shown += thumbs[i].empty() ? 0 : 1;
        }
        return shown;
    };
    ASSERT_EQ(grid().size(), 200u);
    EXPECT_EQ(checkOnlyInView(), 9) << "three rows of three";
    EXPECT_EQ(gallery()->thumbnailsDecoded(), 9);

    // Far down the grid, a finger's drag at a time.
    for (int drag = 0; drag < 6; ++drag) {
        run_->dragAt({384, 200}, {384, 800}, 0.4);
        run_->run(1.5);  // the glide runs out
    }
    ASSERT_LT(gallery()->galleryScroll->getContentOffset().y, -3000.0f);
    const int shown = checkOnlyInView();
    EXPECT_GE(shown, 9);
    EXPECT_LE(shown, 9 + 2 * 2 * 3) << "at most two rows kept on either side";
    EXPECT_LT(gallery()->thumbnailsDecoded(), 100);
    EXPECT_EQ(grid()[0], "") << "the first frames were let go";
}

// ================================================================== a cake full size

TEST_F(Gallery, ATapOpensTheCakeFullSizeAndCloseTheBackKeyOrATapBesideItPutItAway) {
    const Strings names = {cakeAt(9), cakeAt(8), cakeAt(7), cakeAt(6)};
    struct Way {
        const char* what;
        std::function<void(platform::GameRun&)> close;
    };
    const Way ways[] = {
        {"close", [](platform::GameRun& run) { ASSERT_TRUE(run.tap("cakeViewerClose")); }},
        {"the back key", [](platform::GameRun& run) { run.back(); }},
        {"a tap beside it", [](platform::GameRun& run) { run.tapAt({40, 500}); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        openWith([&] {
            for (const std::string& name : names) writeCake(name, opaque(0xda77f2), true);
        });
        // A drag across the frames scrolls (there is nothing to scroll to) and opens nothing.
        run_->dragAt(run_->centre("galleryFrames[1]"), run_->centre("galleryFrames[1]") + engine::Vec2{0, 200}, 0.3);
        run_->run(0.5);
        EXPECT_EQ(gallery()->cakeViewer, nullptr);

        run_->clearEvents();
        view(2);
        EXPECT_EQ(sounds("pop up Window open.mp3"), 1);
        ASSERT_NE(gallery()->cakeViewerPicture, nullptr);
        EXPECT_EQ(gallery()->cakeViewerPicture->getTexture()->getPath(), cakesFolder() + names[1]);
        EXPECT_EQ(gallery()->cakeViewerPicture->getTexture()->getPixelsHigh(), kCakeHeight);
        // A tap on the picture, over the frames behind it, does nothing.
        run_->clearEvents();
        ASSERT_TRUE(run_->tap("cakeViewerPicture"));
        run_->run(0.5);
        ASSERT_NE(gallery()->cakeViewerPicture, nullptr);
        EXPECT_EQ(gallery()->cakeViewerPicture->getTexture()->getPath(), cakesFolder() + names[1]);
        EXPECT_EQ(run_->count("sound"), 0);

        run_->clearEvents();
        way.close(*run_);
        run_->run(0.2 + 0.3 + kMargin);  // a button's press first, then the closing
        EXPECT_EQ(gallery()->cakeViewer, nullptr);
        EXPECT_EQ(run_->node("cakeViewer"), nullptr);
        EXPECT_EQ(sounds("pop up Window close.mp3"), 1);
        EXPECT_EQ(screen(), "GalleryScreen") << "back closes the cake first, the gallery only after";
        EXPECT_EQ(grid().size(), names.size());
    }
}

// ================================================================== deleting

class Deleting : public Gallery {
protected:
    Deleting() { parentalGate_ = true; }
    const Strings names = {cakeAt(9), cakeAt(8), cakeAt(7)};
    void openAndAsk() {
        openWith([this] {
            for (const std::string& name : names) writeCake(name, opaque(0x63e6be), true);
        });
        view(2);
        run_->clearEvents();
        askToDelete();
    }
    void nothingDeleted() {
        EXPECT_EQ(filesIn(cakesFolder()), Strings({cakeAt(7), cakeAt(8), cakeAt(9)}));
        EXPECT_EQ(filesIn(thumbsFolder()), Strings({cakeAt(7), cakeAt(8), cakeAt(9)}));
        EXPECT_EQ(grid(), thumbsOf(names));
    }
};

TEST_F(Deleting, NothingIsDeletedWithoutPassingTheGate) {
    struct Way {
        const char* what;
        std::function<void(platform::GameRun&)> refuse;
    };
    const Way ways[] = {
        {"the gate's close button", [](platform::GameRun& run) { ASSERT_TRUE(run.tap("parentalGateClose")); }},
        {"a wrong number, then the close button",
         [](platform::GameRun& run) {
             const std::string first = run.nodeAs<engine::Sprite>("parentalGateWords[1]")->getFileName();
             const char wrong = first[std::string("ParentalGateWord_").size()] == '1' ? '2' : '1';
             ASSERT_TRUE(run.tap(std::string("parentalGateKeys[") + wrong + "]"));
             run.run(0.6);
             ASSERT_TRUE(ParentalGate::isShown()) << "a wrong number asks again";
             ASSERT_TRUE(run.tap("parentalGateClose"));
         }},
        {"the back key", [](platform::GameRun& run) { run.back(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        openAndAsk();
        ASSERT_TRUE(ParentalGate::isShown());
        EXPECT_EQ(gallery()->deletePopupLayer, nullptr) << "no question before the gate";
        way.refuse(*run_);
        run_->run(0.6);
        EXPECT_FALSE(ParentalGate::isShown());
        EXPECT_EQ(gallery()->deletePopupLayer, nullptr);
        nothingDeleted();
        EXPECT_NE(gallery()->cakeViewer, nullptr) << "the cake is still shown; the back key closed the gate only";
    }
}

TEST_F(Deleting, PastTheGateYesDeletesTheCakeAndItsThumbnailAndNoKeepsThem) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        openAndAsk();
        answerTheGate();
        ASSERT_NE(gallery()->deletePopupLayer, nullptr);
        EXPECT_EQ(sounds("pop up Window open.mp3"), 2) << "the gate, then the question";
        nothingDeleted();  // not before the answer

        run_->clearEvents();
        ASSERT_TRUE(run_->tap(yes ? "deleteButtons[1]" : "deleteButtons[2]"));
        EXPECT_EQ(sounds("click_btn.mp3"), 1);
        run_->run(0.2 + 0.3 + kMargin);
        EXPECT_EQ(gallery()->deletePopupLayer, nullptr);
        if (!yes) {
            nothingDeleted();
            EXPECT_NE(gallery()->cakeViewer, nullptr) << "no puts the question away, the cake stays shown";
            continue;
        }
        EXPECT_EQ(gallery()->cakeViewer, nullptr);
        EXPECT_EQ(filesIn(cakesFolder()), Strings({cakeAt(7), cakeAt(9)}));
        EXPECT_EQ(filesIn(thumbsFolder()), Strings({cakeAt(7), cakeAt(9)}));
        EXPECT_EQ(grid(), thumbsOf({cakeAt(9), cakeAt(7)}));
        EXPECT_NE(run_->node("galleryFrames[2]"), nullptr);
        EXPECT_EQ(run_->node("galleryFrames[3]"), nullptr) << "the frames are numbered again";
        EXPECT_EQ(galleryLines("info"), Strings{"deleted the cake " + cakeAt(8)});
    }
}

}  // namespace
