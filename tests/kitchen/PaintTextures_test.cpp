// The cake snapshots handed from the decoration stage to the next colour and to the tasting
// stage: what each keeps and leaves out, how the kitchen stands afterwards, and what is shown
// when a snapshot file cannot be written or read.
//
// The decoration stage's objects are stood in for by plain one-colour pictures placed as its
// build places them (on a kitchen built for stage 6), so every pixel of a snapshot tells which
// object it came from.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scene/Layer.hpp"
#include "kitchen/CreamStage.hpp"
#include "kitchen/DecorationStage.hpp"
#include "kitchen/TastingStage.hpp"
#include "tests/kitchen/KitchenRun.hpp"
#include "tests/support/FailingDisk.hpp"

namespace {

using engine::Vec2;

// Opaque colours, premultiplied ARGB.
constexpr std::uint32_t kCake = 0xFF40C057, kCover = 0xFFFF922B, kTopping = 0xFFFFE066, kCandle = 0xFFFA5252,
                        kSprinkle = 0xFF845EF7, kChocolate = 0xFF6B3E26, kFruit = 0xFFF783AC, kTable = 0xFF339AF0,
                        kPanel = 0xFF868E96, kCorner = 0xFFFF00FF;

constexpr const char* kCakeFile = "cakemaitain.png";
constexpr const char* kFinalFile = "cakemaitain_final.png";

engine::Texture2D* solid(int w, int h, std::uint32_t colour) {
    return engine::Texture2D::createWithPixels(w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour));
}

class PaintTexturesTest : public kitchentest::KitchenRun {
protected:
    void SetUp() override {
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().shape = 1;
        k = enter(Stage::Decoration);
        ASSERT_NE(k, nullptr);
        decorate();
    }

    engine::Sprite* standIn(engine::Node* parent, Vec2 at, int w, int h, std::uint32_t colour, int z, int tag = -1) {
        engine::Sprite* s = engine::Sprite::createWithTexture(solid(w, h, colour));
        s->setPosition(at);
        parent->addChild(s, z, tag);
        return s;
    }

    // The shape-1 cake with a colour painted into the cover, a topping, the candle, one piece of
    // each kind, both panels reaching over the cake, the hand over it and a burst on it.
    void decorate() {
        DecorationStage& d = *k->stageAs<DecorationStage>();
        k->addPaintTexture();
        engine::Sprite* paint = engine::Sprite::createWithTexture(solid(100, 50, kCover));
        paint->setPosition(384, 414);
        k->paintTexture->begin();
        k->paintTexture->drawNode(paint);
        k->paintTexture->end();

        d.tableCover = standIn(k, {384, 295}, 768, 300, kTable, 0);
        d.colourCake = standIn(k, {384, 414}, 352, 148, kCake, 1);
        d.cakeTopping = standIn(k, {384, 470}, 120, 30, kTopping, 3);
        d.candle = standIn(k, {450, 430}, 20, 50, kCandle, 5);
        standIn(k, {300, 420}, 30, 30, kSprinkle, 3, DecorationStage::kSprinkleTagBase + 1);
        standIn(k, {520, 400}, 30, 30, kChocolate, 3, DecorationStage::kChocolateTagBase + 1);
        standIn(k, {380, 370}, 30, 30, kFruit, 3, DecorationStage::kFruitTagBase + 1);
        d.sprinkleCount = d.chocolateCount = d.fruitCount = 1;
        for (int c : {3, 4, 5, 6, 7}) d.selectedItem[c] = 1;
        d.itemPanelLayer = engine::Layer::create();
        k->addChild(d.itemPanelLayer, 15);
        standIn(d.itemPanelLayer, {250, 470}, 60, 60, kPanel, 0);
        d.sidePanelLayer = engine::Layer::create();
        k->addChild(d.sidePanelLayer, 10);
        standIn(d.sidePanelLayer, {540, 460}, 40, 40, kPanel, 0);

        k->handHint->setPosition(330, 400);
        k->handHint->setOpacity(255);
        k->ToolComplete_Par({470, 440});
        run_->step(10);
    }

    std::string file(const char* name) const { return run_->dataDir() + "/" + name; }
    // The picture in the file, or a failed test.
    engine::Ptr<engine::Texture2D> read(const char* name) {
        std::string error;
        engine::Ptr<engine::Texture2D> t = engine::loadPngTexture(file(name), error);
        EXPECT_TRUE(t) << name << ": " << error;
        return t;
    }
    // The pixel showing kitchen point p in a picture captured from kitchen point `origin`.
    static std::uint32_t seen(const engine::Texture2D& picture, Vec2 origin, Vec2 p) {
        return picture.pixelAt(static_cast<int>(p.x - origin.x), picture.getPixelsHigh() - 1 - static_cast<int>(p.y - origin.y));
    }
    static std::set<std::uint32_t> colours(const engine::Texture2D& picture) {
        return {picture.pixels().begin(), picture.pixels().end()};
    }
    int warningsNaming(const std::string& what) {
        int n = 0;
        for (const auto& e : run_->events("log"))
            if (e["level"].asString() == "warning" && e["text"].asString().find(what) != std::string::npos) ++n;
        return n;
    }
    int errors() { return run_->count("log", "level", platform::JsonValue("error")); }

    // Every object the snapshots hide or leave out, and whether it is shown now.
    std::vector<bool> shown() const {
        const DecorationStage& d = *k->stageAs<DecorationStage>();
        std::vector<bool> v;
        for (const engine::Node* n : std::initializer_list<const engine::Node*>{
                 d.itemPanelLayer, d.tableCover, k->backgroundSprite, d.sidePanelLayer, d.cakeTopping, d.candle,
                 k->getChildByTag(30001), k->getChildByTag(40001), k->getChildByTag(50001), k->stepPanel, k->handHint,
                 k->completionParticles})
            v.push_back(n->isVisible());
        return v;
    }

    Tortivo* k = nullptr;
};

// ================================================================== what each snapshot holds

TEST_F(PaintTexturesTest, CakeSnapshotHoldsOnlyTheColourCakeAndItsCover) {
    const std::vector<bool> before = shown();
    EXPECT_EQ(k->Maintaincake(), file(kCakeFile));

    engine::Ptr<engine::Texture2D> shot = read(kCakeFile);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixelsWide(), 352);
    EXPECT_EQ(shot->getPixelsHigh(), 148);
    // Topping, candle, pieces, panels, table, background, hand and burst all left out.
    EXPECT_EQ(colours(*shot), (std::set<std::uint32_t>{0, kCake, kCover}));
    const Vec2 origin{208, 342};
    EXPECT_EQ(seen(*shot, origin, {384, 414}), kCover);
    EXPECT_EQ(seen(*shot, origin, {300, 420}), kCake);

    // Everything as it was, the kitchen squeezed and placed exactly as before.
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(k->getScaleY(), 0.8f);
    EXPECT_EQ(k->getScaleX(), 1.0f);
    EXPECT_EQ(k->getPosition(), Vec2(0, 0));
}

TEST_F(PaintTexturesTest, FinalSnapshotKeepsToppingAndPiecesButNotTheCandle) {
    const std::vector<bool> before = shown();
    EXPECT_EQ(k->TakeScreenShot(), file(kFinalFile));

    engine::Ptr<engine::Texture2D> shot = read(kFinalFile);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixelsWide(), 492);  // 352 × 1.4
    EXPECT_EQ(shot->getPixelsHigh(), 281);  // 148 × 1.9
    EXPECT_EQ(colours(*shot),
              (std::set<std::uint32_t>{0, kCake, kCover, kTopping, kSprinkle, kChocolate, kFruit}));
    const Vec2 origin{140, 272};
    EXPECT_EQ(seen(*shot, origin, {384, 470}), kTopping);
    EXPECT_EQ(seen(*shot, origin, {300, 420}), kSprinkle);
    EXPECT_EQ(seen(*shot, origin, {520, 400}), kChocolate);
    EXPECT_EQ(seen(*shot, origin, {380, 370}), kFruit);
    EXPECT_EQ(seen(*shot, origin, {450, 430}), kCake) << "no candle";

    EXPECT_EQ(shown(), before);
    EXPECT_EQ(k->getScaleY(), 0.8f);
    EXPECT_EQ(k->getPosition(), Vec2(0, 0));
}

TEST_F(PaintTexturesTest, ShapesOutsideTheRangeAreCapturedFromTheKitchensCornerWithoutMovingIt) {
    standIn(k, {10, 10}, 4, 4, kCorner, 20);
    theCake().shape = 0;
    const struct {
        const char* snapshot;
        std::function<std::string(Tortivo&)> take;
        const char* file;
    } cases[] = {{"cake", [](Tortivo& t) { return t.Maintaincake(); }, kCakeFile},
                 {"final", [](Tortivo& t) { return t.TakeScreenShot(); }, kFinalFile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snapshot);
        c.take(*k);
        engine::Ptr<engine::Texture2D> shot = read(c.file);
        ASSERT_TRUE(shot);
        EXPECT_EQ(seen(*shot, {0, 0}, {10, 10}), kCorner);
        EXPECT_EQ(k->getPosition(), Vec2(0, 0));
    }
}

// ================================================================== files that fail

TEST_F(PaintTexturesTest, ASnapshotThatCannotBeWrittenIsNeverReadBackAndTheGameGoesOnFromItsCopy) {
    const struct {
        const char* snapshot;
        std::function<std::string(Tortivo&)> take;
        std::function<engine::Texture2D*(Tortivo&)> picture;
        const char* file;
        int wide, high;
    } cases[] = {
        {"cake", [](Tortivo& t) { return t.Maintaincake(); }, [](Tortivo& t) { return t.cakeSnapshotPicture(); },
         kCakeFile, 352, 148},
        {"final", [](Tortivo& t) { return t.TakeScreenShot(); }, [](Tortivo& t) { return t.finalSnapshotPicture(); },
         kFinalFile, 492, 281},
    };
    // A read-only folder keeps the old file, which can then be neither replaced nor removed; a
    // full disk lets it be removed.
    for (const bool readOnly : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.snapshot) + (readOnly ? " in a read-only folder" : " on a full disk"));
            // A cake of an earlier game stands under the name, and the new one cannot replace it.
            std::string error;
            ASSERT_TRUE(engine::savePng(*solid(10, 10, kCandle), file(c.file), error)) << error;
            const int errorsBefore = errors(), warningsBefore = warningsNaming(file(c.file));

            engine::Texture2D* shown = nullptr;
            {
                std::optional<failingdisk::ReadOnlyFolder> folder;
                std::optional<failingdisk::FullDisk> disk;
                if (readOnly)
                    folder.emplace(run_->dataDir());
                else
                    disk.emplace();
                c.take(*k);
                shown = c.picture(*k);
            }
            EXPECT_EQ(errors(), errorsBefore + 1);
            if (readOnly)
                EXPECT_EQ(read(c.file)->pixelAt(5, 5), kCandle) << "the old cake is still there";
            else
                EXPECT_FALSE(std::filesystem::exists(file(c.file))) << "the old cake is gone";

            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getPixelsWide(), c.wide);
            EXPECT_EQ(shown->getPixelsHigh(), c.high);
            EXPECT_EQ(colours(*shown).count(kCake), 1u);
            EXPECT_EQ(colours(*shown).count(kCandle), 0u);
            EXPECT_EQ(warningsNaming(file(c.file)), warningsBefore) << "the file is not read";
        }
    }

    // The next colour's cover is drawn from the copy.
    DecorationStage& d = *k->stageAs<DecorationStage>();
    d.snapshotSprite = engine::Sprite::create();
    d.snapshotSprite->setPosition(384, 416);
    k->addChild(d.snapshotSprite, 0);
    d.selectedItem[DecorationStage::kColourCategory] = 3;
    k->updateRT(0);
    EXPECT_EQ(k->paintTexture->readPixel(300, 420), kCake);
    EXPECT_EQ(k->paintTexture->readPixel(384, 414), kCover);
    EXPECT_EQ(d.colourCake->getFileName(), "cake_p6_colorcake_1_3.png");
    EXPECT_TRUE(d.colourCake->isVisible());
    EXPECT_FALSE(d.snapshotSprite->isVisible());
}

TEST_F(PaintTexturesTest, AnUnreadableFinalSnapshotShowsThisGamesCopy) {
    k->TakeScreenShot();
    std::ofstream(file(kFinalFile), std::ios::binary | std::ios::trunc) << "not a picture";
    engine::Texture2D* shown = k->finalSnapshotPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPixelsWide(), 492);
    EXPECT_EQ(colours(*shown).count(kTopping), 1u);
    EXPECT_EQ(warningsNaming(file(kFinalFile)), 1);
}

// A cake opened straight at the tasting stage, or after a disk lost its files: nothing kept in
// memory, and the file missing, unreadable or fine.
class SnapshotFallback : public kitchentest::KitchenRun {};

TEST_F(SnapshotFallback, WithoutAReadableFileOrACopyTheCreamedCakeOfTheChoicesIsShown) {
    const struct {
        const char* file;
        const char* content;  // null: no file
        bool final;
        Vec2 origin;
        int wide, high;
    } cases[] = {
        {kFinalFile, nullptr, true, {140, 260}, 495, 319},
        {kFinalFile, "\x89PNG\r\n\x1a\n broken", true, {140, 260}, 495, 319},
        {kCakeFile, nullptr, false, {207, 332}, 354, 168},
        {kCakeFile, "", false, {207, 332}, 354, 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.content ? " unreadable" : " missing"));
        run_.reset();
        start({.online = false});
        if (HasFatalFailure()) return;
        theCake().fruit = 4;
        theCake().shape = 3;
        Tortivo* k = enter(c.final ? Stage::Tasting : Stage::Decoration);
        ASSERT_NE(k, nullptr);
        const std::string path = run_->dataDir() + "/" + c.file;
        if (c.content) std::ofstream(path, std::ios::binary) << c.content;

        engine::Texture2D* shown = c.final ? k->finalSnapshotPicture() : k->cakeSnapshotPicture();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getPixelsWide(), c.wide);
        EXPECT_EQ(shown->getPixelsHigh(), c.high);
        EXPECT_EQ(run_->count("log", "level", platform::JsonValue("warning")), 1);
        // Around the middle of the cake's top, where the cream is solid, the cream itself.
        engine::Ptr<engine::Sprite> cream = engine::Sprite::create("cake_p5_tblcake_cream_3.png");
        const engine::Texture2D* coat = cream->getTexture();
        const Vec2 centre = Vec2{384, 410} - c.origin;  // the cake stands at (384, 410)
        const int left = static_cast<int>(centre.x) - 177, top = c.high - static_cast<int>(centre.y) - 84;
        int differ = 0;
        for (int y = 60; y < 80; ++y)
            for (int x = 160; x < 200; ++x) {
                ASSERT_EQ(coat->pixelAt(x, y) >> 24, 255u);
                differ += shown->pixelAt(left + x, top + y) != coat->pixelAt(x, y);
            }
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(SnapshotFallback, AReadableFileIsShownAsItIs) {
    start({.online = false});
    Tortivo* k = enter(Stage::Tasting);
    std::string error;
    ASSERT_TRUE(engine::savePng(*solid(7, 5, kTable), run_->dataDir() + "/" + kFinalFile, error)) << error;
    engine::Texture2D* shown = k->finalSnapshotPicture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPixelsWide(), 7);
    EXPECT_EQ(shown->pixelAt(3, 2), kTable);
    EXPECT_EQ(run_->count("log", "level", platform::JsonValue("warning")), 0);
}

}  // namespace
