// Frames that cost what changes: after any change to the scene, the frame drawn where it changed
// is the frame a full redraw gives, and a local change redraws only a part of it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RenderTestSupport.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/ProgressTimer.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/nodes/ScrollView.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/Sprite.hpp"

using namespace engine;
using namespace rendertest;

namespace {

// Half the design's size: every picture is resampled, the hard case for drawing in parts.
constexpr int kW = 384, kH = 512;
// 768 / 384 and 1024 / 512 both give 2, so the design has the frame's proportions and one design
// unit is half a pixel.
const Size kDesign{768, 1024};

// An opaque picture taller than the screen, with detail everywhere (a kitchen background).
Texture2D* backgroundPicture() {
    // Red and blue wrap around at 256 and green climbs with the row, so neighbouring pixels differ
    // and a part drawn a pixel off would show in the comparison.
    std::vector<std::uint32_t> px(768 * 1280);
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 768; ++x)
            px[static_cast<std::size_t>(y) * 768 + x] =
                argb(255, (x * 3 + y) & 255, (y * 200 / 1280 + (x / 16) * 9) & 255, (x ^ y) & 255);
    return Texture2D::createWithPixels(768, 1280, std::move(px));
}

// A round picture with a soft edge in one colour, like most game art.
Texture2D* blob(int w, int h, std::uint32_t rgb) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres into -1..1 in both directions, so unequal sides give an ellipse.
            // With w = 40, x = 0 gives -0.975 and x = 39 gives 0.975.
            const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Solid up to 0.7 of the radius, then a straight fade to nothing at the edge: d = 0.85
            // gives 0.15 / 0.3 * 255, cut to 127.
            const unsigned a = d >= 1 ? 0 : d > 0.7f ? static_cast<unsigned>((1 - d) / 0.3f * 255) : 255;
            // Brightens from left to right, for w = 40 from 160 to 252, so that a mirrored picture
            // differs from the plain one.
            const unsigned shade = 160 + (x * 95) / w;
            // Colours are stored multiplied by alpha, so no channel exceeds a. A channel of 224 at
            // shade 160 and alpha 127 becomes 140, then 69.
            px[static_cast<std::size_t>(y) * w + x] =
                argb(a, ((rgb >> 16) & 255) * shade / 255 * a / 255, ((rgb >> 8) & 255) * shade / 255 * a / 255,
                     (rgb & 255) * shade / 255 * a / 255);
        }
    return Texture2D::createWithPixels(w, h, std::move(px));
}

// The returned pointer owns nothing; use it only while the sprite stays in the tree.
Sprite* addSprite(Node* parent, Texture2D* texture, float x, float y, int z = 0) {
    Sprite* s = Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    parent->addChild(s, z);
    return s;
}

// A kitchen-like scene: a background, overlapping pictures (turned, translucent), a group, a
// render texture, particles, a progress bar, a scroll strip and a shade, squeezed vertically by
// the scene's own scale as a banner does.
struct Kitchen {
    // Holds the whole tree; the plain pointers below lead into it and are good only as long as
    // those nodes live.
    Ptr<Scene> scene;
    Sprite *background = nullptr, *table = nullptr, *bowl = nullptr, *spoon = nullptr, *lid = nullptr, *jar = nullptr,
           *painted = nullptr;
    Node* shelf = nullptr;
    RenderTexture* cover = nullptr;
    ParticleSystem* sparks = nullptr;
    ProgressTimer* bar = nullptr;
    ScrollView* strip = nullptr;
    ColorLayer* shade = nullptr;
    Ptr<Texture2D> canvas;  // pixels the test paints on, shown by `painted`
};

// Builds the same scene every time, with fixed positions, colours and particle seed. The particles
// name spark.png, so this is called only after SetUp has written that file.
Kitchen buildKitchen() {
    Kitchen k;
    k.scene = Scene::create();
    k.scene->setContentSize(kDesign);
    k.scene->setScale(1.0f, 0.9f);
    // Scaled by 0.8 the 1280 rows come to 1024, the design's height, and the order -1 puts the
    // picture under those at 0.
    k.background = addSprite(k.scene.get(), backgroundPicture(), 384, 512, -1);
    k.background->setScaleY(0.8f);
    // A big picture away from the corner, resampled and faded: it gets a copy of its own too.
    k.table = addSprite(k.scene.get(), blob(620, 300, 0xB08050), 410, 330, -1);
    k.table->setScaleX(1.05f);
    k.table->setOpacity(150);
    k.bowl = addSprite(k.scene.get(), blob(180, 120, 0xE0A060), 300, 400);
    // Lies 30 right of and 20 above the bowl, less than either one's size, so the two overlap.
    // Redrawing the area of one needs the other's pixels as well, and lowering this one to -1
    // changes what is seen.
    k.lid = addSprite(k.scene.get(), blob(120, 120, 0x80C0F0), 330, 420, 1);
    k.lid->setOpacity(200);
    k.spoon = addSprite(k.scene.get(), blob(40, 160, 0xC0C0C0), 420, 450, 2);
    k.spoon->setRotation(20);
    k.shelf = Node::create();
    k.shelf->setPosition(100, 700);
    // The jar is placed through this: 100 + 50 * 1.2 = 160 across and 700 + 30 * 1.2 = 736 up.
    // Moving the shelf therefore moves a picture whose own position stays the same.
    k.shelf->setScale(1.2f);
    k.scene->addChild(k.shelf);
    k.jar = addSprite(k.shelf, blob(60, 90, 0xF06080), 50, 30);
    k.cover = RenderTexture::create(200, 150);
    // Filled solid, so that the eraser dot of a later case has something to take away.
    k.cover->clear(0.9f, 0.8f, 0.7f, 1.0f);
    k.cover->setPosition(560, 300);
    k.scene->addChild(k.cover);
    ParticleDefinition d;
    d.maxParticles = 20;
    d.lifespan = 2;
    d.speed = 60;
    d.angleVariance = 180;
    d.startSize = 16;
    d.finishSize = 4;
    d.startColor = {1, 0.9f, 0.4f, 1};
    d.finishColor = {1, 0.5f, 0.2f, 0.2f};
    d.textureFileName = "spark.png";
    k.sparks = ParticleSystem::createWithDefinition(d);
    k.sparks->setPosition(600, 800);
    // Set before the first update, so that the particles take the same random course in each
    // kitchen.
    k.sparks->setSeed(7);
    k.scene->addChild(k.sparks, 3);
    // Nothing steps the scene in these tests, so the particles move only on a direct update call;
    // this one takes them half a second on before the first frame.
    k.sparks->update(0.5f);
    k.bar = ProgressTimer::create(Sprite::createWithTexture(blob(200, 30, 0x60C060)));
    k.bar->setMidpoint({0, 0});
    k.bar->setBarChangeRate({1, 0});
    // 30.2% of 200 is 60.4 units and the later 30.4% is 60.8, a step of 0.4 units or 0.2 pixels in
    // the half-size frame, which must still be redrawn.
    k.bar->setPercentage(30.2f);
    k.bar->setPosition(384, 150);
    k.scene->addChild(k.bar);
    k.strip = ScrollView::create({300, 100});
    k.strip->setPosition(40, 60);
    k.strip->setContentSize({600, 100});
    // The positions run 60, 180, 300, 420, 540 in a container 600 wide, twice the view's 300, so
    // scrolling brings hidden pictures in.
    for (int i = 0; i < 5; ++i) addSprite(k.strip->getContainer(), blob(90, 90, 0x8080E0), 60.0f + 120 * i, 50);
    k.scene->addChild(k.strip);
    k.shade = ColorLayer::create({20, 10, 0, 60}, 768, 80);
    k.shade->setPosition(0, 940);
    k.scene->addChild(k.shade, 4);
    k.canvas = solidTexture(64, 64, argb(255, 40, 90, 200));
    k.painted = addSprite(k.scene.get(), k.canvas.get(), 650, 600);
    return k;
}

// Adds up the rectangles one by one; pixels shared by two of them would count twice, so the sum is
// never below the area really covered.
std::int64_t damagedArea(const FrameRenderer& f) {
    std::int64_t a = 0;
    for (const PixelRect& r : f.damage()) a += r.area();
    return a;
}

// The largest difference of one channel between the frame and a full redraw of the scene.
int differenceFromFullRedraw(FrameRenderer& ours, Node* scene) {
    // A new renderer has no earlier frame to build on. It takes its size and design from ours as
    // they are now, so the comparison also holds after a resize or a change of design, and both
    // pixel arrays have the same length.
    FrameRenderer full(ours.frame()->getPixelsWide(), ours.frame()->getPixelsHigh(), ours.designSize(),
                       FrameRenderer::Mode::Full);
    // The scene must not change between our last render and this one, or the two frames would show
    // different things.
    full.render(scene);
    int worst = 0;
    const auto& a = ours.frame()->pixels();
    const auto& b = full.frame()->pixels();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) worst = std::max(worst, channelDistance(a[i], b[i]));
    return worst;
}

class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Written before any kitchen is built, since the particle system loads its picture by this
        // name.
        ASSERT_TRUE(savePng(*blob(16, 16, 0xFFFFFF), scratch_.file("spark.png"), error)) << error;
        // Drops whatever an earlier test loaded, so that spark.png is read from this test's own
        // folder.
        TextureCache::instance().purge();
    }
    void TearDown() override { TextureCache::instance().purge(); }
    ScratchDir scratch_;
    // Declared after scratch_ because its initialiser uses that folder's path, and members are
    // built in order of declaration.
    FileSetup files_{{scratch_.path()}, scratch_.path()};
};

}  // namespace

// Each change is made after two frames, when the renderer already has something to reuse, and the
// third frame must equal a full redraw exactly. A change the renderer missed would leave old
// pixels behind and show as a difference.
TEST_F(FrameRendererTest, EveryKindOfChangeGivesTheFrameOfAFullRedraw) {
    struct Case {
        const char* what;
        std::function<void(Kitchen&, FrameRenderer&)> change;
        bool local;  // redraws only a part of the frame
    };
    // The changes get the kitchen and the renderer by reference, so a case can also replace the
    // whole kitchen or resize the frame.
    const Case cases[] = {
        {"a picture moves", [](Kitchen& k, FrameRenderer&) { k.bowl->setPosition(310.5f, 396.25f); }, true},
        {"a big picture moves", [](Kitchen& k, FrameRenderer&) { k.table->setPosition(402.5f, 331); }, true},
        {"a big picture fades", [](Kitchen& k, FrameRenderer&) { k.table->setOpacity(90); }, true},
        {"the background fades", [](Kitchen& k, FrameRenderer&) { k.background->setOpacity(200); }, false},
        {"a picture grows", [](Kitchen& k, FrameRenderer&) { k.bowl->setScale(1.13f); }, true},
        {"a picture turns", [](Kitchen& k, FrameRenderer&) { k.spoon->setRotation(33); }, true},
        {"a picture fades", [](Kitchen& k, FrameRenderer&) { k.lid->setOpacity(90); }, true},
        {"a picture is tinted", [](Kitchen& k, FrameRenderer&) { k.lid->setColor({255, 120, 120}); }, true},
        {"a picture is swapped", [](Kitchen& k, FrameRenderer&) { k.bowl->setTexture(blob(150, 140, 0x40A0A0)); },
         true},
        {"a picture is mirrored", [](Kitchen& k, FrameRenderer&) { k.spoon->setFlippedX(true); }, true},
        {"a picture is hidden", [](Kitchen& k, FrameRenderer&) { k.lid->setVisible(false); }, true},
        {"a picture fades out entirely", [](Kitchen& k, FrameRenderer&) { k.lid->setOpacity(0); }, true},
        {"a child is added", [](Kitchen& k, FrameRenderer&) { addSprite(k.scene.get(), blob(70, 70, 0x30F030), 200, 300, 1); },
         true},
        {"a child is removed", [](Kitchen& k, FrameRenderer&) { k.bowl->removeFromParent(); }, true},
        {"a picture goes under another", [](Kitchen& k, FrameRenderer&) { k.lid->setLocalZOrder(-1); }, true},
        {"a parent moves its children", [](Kitchen& k, FrameRenderer&) { k.shelf->setPosition(120, 690); }, true},
        {"a group goes over the rest", [](Kitchen& k, FrameRenderer&) { k.shelf->setLocalZOrder(5); }, true},
        {"particles move on", [](Kitchen& k, FrameRenderer&) { k.sparks->update(1.0f / 60.0f); }, true},
        {"a render texture is drawn into",
         [](Kitchen& k, FrameRenderer&) {
             // The dot is never added to the scene; it reaches the frame only through the cover's
             // pixels, while the cover node itself keeps its place and size.
             Sprite* dot = Sprite::createWithTexture(blob(24, 24, 0xFFFFFF));
             dot->setBlendFunc(kBlendEraser);
             dot->setPosition(60, 70);
             k.cover->begin();
             k.cover->drawNode(dot);
             k.cover->end();
         },
         true},
        {"a picture's pixels change in place",
         [](Kitchen& k, FrameRenderer&) {
             for (int y = 10; y < 20; ++y)
                 for (int x = 30; x < 40; ++x) k.canvas->mutablePixels()[y * 64 + x] = argb(255, 250, 250, 0);
             // The rectangle is x, y, width, height in the texture's own pixels and covers just
             // what the loops wrote: columns 30 to 39 and rows 10 to 19.
             k.canvas->pixelsChanged({30, 10, 10, 10});
         },
         true},
        {"a progress bar fills by less than a pixel", [](Kitchen& k, FrameRenderer&) { k.bar->setPercentage(30.4f); },
         true},
        {"a scroll strip scrolls", [](Kitchen& k, FrameRenderer&) { k.strip->setContentOffset({-17.5f, 0}); }, true},
        {"a shade darkens", [](Kitchen& k, FrameRenderer&) { k.shade->setOpacity(140); }, true},
        {"the scene's view scale changes", [](Kitchen& k, FrameRenderer&) { k.scene->setScaleY(1.0f); }, false},
        {"another scene runs", [](Kitchen& k, FrameRenderer&) { k = buildKitchen(); k.bowl->setPosition(500, 500); },
         false},
        {"the window is resized", [](Kitchen&, FrameRenderer& f) { f.resize(300, 420); }, false},
        {"the design is shown at another size", [](Kitchen&, FrameRenderer& f) { f.setDesignSize({700, 1024}); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new kitchen and a new renderer for each case, so that no change carries over into the
        // next.
        Kitchen k = buildKitchen();
        FrameRenderer ours(kW, kH, kDesign);
        ours.render(k.scene.get());
        ours.render(k.scene.get());  // pictures that stay put have their copies from here on
        c.change(k, ours);
        ours.render(k.scene.get());
        EXPECT_EQ(differenceFromFullRedraw(ours, k.scene.get()), 0);
        if (c.local) {
            // Some damage proves that the change was noticed; the upper bound is 384 * 512 / 3 =
            // 65536 pixels. Cases not marked local are held only to the right picture.
            EXPECT_GT(damagedArea(ours), 0);
            EXPECT_LT(damagedArea(ours), kW * kH / 3) << "a local change redraws only around itself";
        }
        // Lets go of temporary objects such as the eraser dot after each case. Otherwise they
        // could pile up over the loop, where one background alone takes 768 * 1280 * 4 bytes,
        // nearly 4 MB.
        AutoreleasePool::instance().drain();
    }
}

TEST_F(FrameRendererTest, AFrameWhereNothingChangedDrawsNothing) {
    Kitchen k = buildKitchen();
    FrameRenderer ours(kW, kH, kDesign);
    ours.render(k.scene.get());
    // A copy and not a reference, because the next render works on the same frame.
    const std::vector<std::uint32_t> before = ours.frame()->pixels();
    // The counter runs on over frames, so an equal value after the second render means that no
    // draw call was made.
    const std::uint64_t draws = ours.renderer().drawCalls();
    ours.render(k.scene.get());
    EXPECT_TRUE(ours.damage().empty());
    EXPECT_EQ(ours.renderer().drawCalls(), draws);
    EXPECT_EQ(ours.frame()->pixels(), before);
}

TEST_F(FrameRendererTest, ChangesUndoneBeforeTheFrameCostNothing) {
    // A snapshot moves a layer, hides what it leaves out, draws it into a texture and puts all
    // back within one call: the screen has nothing to redraw.
    Kitchen k = buildKitchen();
    FrameRenderer ours(kW, kH, kDesign);
    ours.render(k.scene.get());
    Ptr<RenderTexture> snapshot = RenderTexture::create(200, 200);
    k.shelf->setPosition(-40, -60);
    k.lid->setVisible(false);
    snapshot->begin();
    snapshot->drawNode(k.shelf);
    snapshot->end();
    // Back to exactly the place buildKitchen gave it. What counts is the state when the frame is
    // rendered, not how many setters ran since the last one.
    k.shelf->setPosition(100, 700);
    k.lid->setVisible(true);
    ours.render(k.scene.get());
    EXPECT_TRUE(ours.damage().empty());
}

TEST_F(FrameRendererTest, PixelsPaintedOverFromOutsideAreDrawnAgain) {
    Kitchen k = buildKitchen();
    FrameRenderer ours(kW, kH, kDesign);
    ours.render(k.scene.get());
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < kW; ++x) ours.frame()->mutablePixels()[static_cast<std::size_t>(y) * kW + x] = argb(255, 255, 0, 255);
    ours.frame()->pixelsChanged();
    // The nodes have not changed, so without this the renderer would find nothing to do and the
    // painted band would stay. The rectangle covers the same rows, 100 to 139, over the full
    // width.
    ours.invalidate({0, 100, kW, 40});
    ours.render(k.scene.get());
    EXPECT_EQ(differenceFromFullRedraw(ours, k.scene.get()), 0);
}

TEST_F(FrameRendererTest, DamageTouchingTheOverlayAreaGrowsToAllOfIt) {
    Kitchen k = buildKitchen();
    FrameRenderer ours(kW, kH, kDesign);
    const PixelRect banner{0, 0, kW, 40};
    // Set before the first frame, so that only the shade's change can account for the damage
    // checked below.
    ours.setOverlayArea(banner);
    ours.render(k.scene.get());
    k.shade->setOpacity(140);  // the shade reaches into the banner's rows
    ours.render(k.scene.get());
    ASSERT_TRUE(ours.damageTouches(banner));
    // One single rectangle has to hold the whole 384 x 40 area; several that cover it only
    // together would not pass.
    EXPECT_TRUE(std::any_of(ours.damage().begin(), ours.damage().end(),
                            [&](const PixelRect& r) { return r.contains(banner); }));
}
