// The cover texture that rubbing erases, and the cake snapshots handed from stage to stage.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <utility>
#include <system_error>
#include <vector>

#include "app/GameState.hpp"
#include "app/NativeBridge.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/nodes/RenderTexture.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/SceneTree.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "kitchen/DecorationStage.hpp"
#include "kitchen/StageKit.hpp"
#include "kitchen/Tortivo.hpp"
#include "panel/SettingPanel.hpp"

using namespace stagekit;

namespace {

constexpr const char* kTag = "kitchen";
constexpr const char* kRubSound = "cream rub.mp3";
// While the stand runs a delay this long, the rub sound counts as still playing.
constexpr float kRubSoundSeconds = 3.96f;
constexpr const char* kEraserDotArt = "whitedot.png";
constexpr const char* kCakeSnapshotFile = "cakemaitain.png";
constexpr const char* kFinalSnapshotFile = "cakemaitain_final.png";

constexpr int kPaintTextureZ = 2;
// The final snapshot's canvas around the colour cake: room for the topping and the pieces.
constexpr double kFinalCanvasWide = 1.4;
constexpr double kFinalCanvasHigh = 1.9;

// Pictures rewritten on disk since they were loaded (the snapshots) are read afresh after this;
// pictures in use live on with their sprites.
void purgeTextureCache() {
    engine::TextureCache::instance().removeAllTextures();
    engine::TextureCache::instance().removeUnusedTextures();
}

// The kitchen point that lands on a snapshot's pixel (0, 0), by shape; any other shape value
// captures from the kitchen's own corner.
engine::Vec2 cakeCaptureOrigin(int shape) {
    if (shape == 1) return {208, 342};
    if (shape == 2) return {208, 332};
    if (shape >= 3 && shape <= kShapeCount) return {207, 332};
    return {};
}

engine::Vec2 finalCaptureOrigin(int shape) {
    if (shape == 1) return {140, 272};
    if (shape >= 2 && shape <= kShapeCount) return {140, 260};
    return {};
}

// Hides the nodes that exist for as long as it lives, then gives each its visibility back.
class LeftOut {
public:
    explicit LeftOut(std::initializer_list<engine::Node*> nodes) {
        for (engine::Node* node : nodes) {
            if (!node) continue;
            saved_.emplace_back(node, node->isVisible());
            node->setVisible(false);
        }
    }
    ~LeftOut() {
        for (const auto& [node, visible] : saved_) node->setVisible(visible);
    }
    LeftOut(const LeftOut&) = delete;
    LeftOut& operator=(const LeftOut&) = delete;

private:
    std::vector<std::pair<engine::Node*, bool>> saved_;
};

std::string writablePath(const char* fileName) { return engine::FileUtils::instance().getWritablePath() + fileName; }

// Keeps the shot as this game's copy and writes it. A file that cannot be written (one error
// line from the save) is never read back in this game: `unwritten` sends the readers to the copy,
// since an older cake may still stand under the name (a read-only folder keeps it). It is
// removed where it can be, so that a later game opened at the tasting stage does not show it
// either.
std::string keepSnapshot(engine::RenderTexture* shot, const char* fileName, engine::Ptr<engine::Texture2D>& copy,
                         bool& unwritten) {
    copy = shot->getTexture();
    const std::string path = writablePath(fileName);
    unwritten = !shot->saveToFile(fileName);
    if (unwritten) {
        std::error_code error;
        std::filesystem::remove(path, error);  // the save's line has said why already
    }
    return path;
}

// The creamed table cake of the chosen fruit and shape as the decoration stage first shows it
// (at D(384, 410), shape 1's cream a shade larger), drawn where a capture from `origin` would
// catch it, on a canvas of the cake's size times `wide` × `high`.
engine::Texture2D* creamedTableCake(const Cake& chosen, engine::Vec2 origin, double wide, double high) {
    const int shape = chosen.shape;
    engine::Sprite* cake = engine::Sprite::create(numbered("cake_p5_tblcake_%d_%d.png", chosen.fruit, shape));
    engine::Sprite* cream = engine::Sprite::create(numbered("cake_p5_tblcake_cream_%d.png", shape));
    cream->setPosition(centreOf(cake));
    cream->setScale(shape == 1 ? 1.01f : 1.0f);
    cake->addChild(cream);
    cake->setScale(layoutScale());
    const engine::Size size = cake->getBoundingBox().size;
    engine::RenderTexture* canvas = engine::RenderTexture::create(static_cast<int>(size.width * wide),
                                                                  static_cast<int>(size.height * high));
    cake->setPosition(D(384, 410) - origin);
    canvas->begin();
    canvas->drawNode(cake);
    canvas->end();
    return canvas->getTexture();
}

// The file as written, else this game's copy, else the fallback; one warning line names a file
// that could not be read. A snapshot this game could not write is its copy, unread.
engine::Texture2D* snapshotPicture(const char* fileName, const engine::Ptr<engine::Texture2D>& copy, bool unwritten,
                                   const std::function<engine::Texture2D*()>& fallback) {
    if (unwritten && copy) return copy.get();
    const std::string path = writablePath(fileName);
    std::string error;
    if (engine::Texture2D* picture = engine::loadPngTexture(path, error)) return picture;
    engine::logWarning(kTag, "cannot read \"" + path + "\" (" + error + "); showing " +
                                 (copy ? "the copy this game kept" : "the creamed cake of the chosen fruit and shape"));
    return copy ? copy.get() : fallback();
}

// The decoration stage whose cake the snapshots take; outside it, one with nothing built, so
// that a snapshot asked for elsewhere finds no cake.
const DecorationStage& decorationOf(const Tortivo& kitchen) {
    static const DecorationStage nothingBuilt;
    const DecorationStage* d = kitchen.stageAs<DecorationStage>();
    return d ? *d : nothingBuilt;
}

}  // namespace

// ================================================================== the cover

void Tortivo::addPaintTexture() {
    paintTexture = engine::RenderTexture::create(static_cast<int>(kScreenWidth * X()), static_cast<int>(kScreenHeight * Y()));
    paintTexture->setName("paintTexture");
    paintTexture->setPosition(D(384, 512));
    paintTexture->setScale(layoutScale());
    addChild(paintTexture, kPaintTextureZ);
}

// The stage's stand: the rub-sound timer, and what a snapshot leaves out of the table.
engine::Node* Tortivo::standSlot() const { return cakeStillHere() ? stage_->standSlot() : nullptr; }

engine::Sprite* Tortivo::ensureEraserDot() {
    if (!eraserDot) {
        eraserDot = engine::Sprite::create(kEraserDotArt);
        eraserDot->setName("eraserDot");
        eraserDot->setBlendFunc(engine::kBlendEraser);
    }
    return eraserDot.get();
}

void Tortivo::draw_color_RT(engine::Vec2 start, engine::Vec2 end, int offsetX, int offsetY) {
    if (engine::Node* timer = standSlot(); timer && timer->getNumberOfRunningActions() == 0) {
        play(kRubSound);
        timer->runAction(engine::DelayTime::create(kRubSoundSeconds));
    }
    if (!paintTexture) return;

    paintTexture->begin();
    const float d = start.distance(end);
    if (d > 1) {
        const int n = static_cast<int>(d);
        const float shiftX = static_cast<float>(offsetX) * X();
        const float shiftY = static_cast<float>(offsetY) * Y();
        std::vector<engine::Vec2> dots;
        dots.reserve(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) / d;
            dots.push_back({start.x + t * (end.x - start.x) - shiftX, start.y + t * (end.y - start.y) - shiftY});
        }
        engine::Sprite* dot = ensureEraserDot();
        dot->setScale(1);
        paintTexture->drawNodeAt(dot, dots);
    }
    paintTexture->end();
}

void Tortivo::eraseAt(engine::Vec2 point, float scale) {
    if (!paintTexture) return;
    engine::Sprite* dot = ensureEraserDot();
    dot->setScale(scale);
    paintTexture->begin();
    paintTexture->drawNodeAt(dot, {point});
    paintTexture->end();
}

void Tortivo::updateRT(float) {
    purgeTextureCache();
    if (!paintTexture) return;
    paintTexture->clear(0, 0, 0, 0);
    const float squeeze = getScaleY();
    if (isIphone5) setScaleY(1);

    paintTexture->begin();
    if (cakeStillHere()) stage_->paintCover(*this);
    paintTexture->end();

    const float viewScale = NativeBridge::GetUserDefaultFloat(StoredKey::AdScale);
    if (engine::Scene* scene = getSceneTree().runningScene(); scene && viewScale < 1.0f)
        scene->setScaleY(viewScale);
    setScaleY(squeeze);
}

// ================================================================== snapshots

// The whole kitchen drawn into the shot with kitchen point `origin` on its pixel (0, 0),
// unsqueezed; afterwards it stands exactly as before. The hand hint, the completion burst and
// the step panel (its celebration) never belong in a picture of the cake.
void Tortivo::drawKitchenFrom(engine::RenderTexture* shot, engine::Vec2 origin) {
    const LeftOut leftOut{handHint, completionParticles, stepPanel};
    const engine::Vec2 position = getPosition();
    const float scaleX = getScaleX(), scaleY = getScaleY();
    if (isIphone5) setScaleY(1);
    setPosition(position - origin);

    shot->clear(0, 0, 0, 0);
    shot->begin();
    shot->drawNode(this);
    shot->end();

    setPosition(position);
    setScale(scaleX, scaleY);
}

void Tortivo::HideSSItem(bool show) {
    const DecorationStage& d = decorationOf(*this);
    const auto setShown = [show](engine::Node* node) {
        if (node) node->setVisible(show);
    };
    const auto setPieces = [this, &setShown](int base, int count) {
        for (int n = count; n >= 1; --n) setShown(getChildByTag(base + n));
    };
    setShown(d.itemPanelLayer);
    setShown(standSlot());
    setShown(backgroundSprite);
    setShown(d.sidePanelLayer);
    if (d.selectedItem[3] >= 1) setShown(d.cakeTopping);
    if (d.selectedItem[7] >= 1) setShown(d.candle);
    if (d.selectedItem[4] >= 1) setPieces(DecorationStage::kSprinkleTagBase, d.sprinkleCount);
    if (d.selectedItem[5] >= 1) setPieces(DecorationStage::kChocolateTagBase, d.chocolateCount);
    if (d.selectedItem[6] >= 1) setPieces(DecorationStage::kFruitTagBase, d.fruitCount);
}

std::string Tortivo::Maintaincake() {
    purgeTextureCache();
    const DecorationStage& d = decorationOf(*this);
    if (!d.colourCake) {
        engine::logWarning(kTag, std::string("no cake to take a snapshot of; \"") + kCakeSnapshotFile + "\" is left as it is");
        return writablePath(kCakeSnapshotFile);
    }
    const engine::Size box = d.colourCake->getBoundingBox().size;
    engine::RenderTexture* shot =
        engine::RenderTexture::create(static_cast<int>(box.width), static_cast<int>(box.height));
    HideSSItem(false);
    drawKitchenFrom(shot, cakeCaptureOrigin(cake().shape));
    HideSSItem(true);
    return keepSnapshot(shot, kCakeSnapshotFile, lastCakeSnapshot, lastCakeSnapshotUnwritten);
}

std::string Tortivo::TakeScreenShot() {
    purgeTextureCache();
    const DecorationStage& d = decorationOf(*this);
    if (!d.colourCake) {
        engine::logWarning(kTag, std::string("no cake to take a snapshot of; \"") + kFinalSnapshotFile + "\" is left as it is");
        return writablePath(kFinalSnapshotFile);
    }
    const engine::Size box = d.colourCake->getBoundingBox().size;
    engine::RenderTexture* shot =
        engine::RenderTexture::create(static_cast<int>(static_cast<double>(box.width) * kFinalCanvasWide),
                                      static_cast<int>(static_cast<double>(box.height) * kFinalCanvasHigh));
    {
        // The candle comes back in the tasting stage as its own sprite, to go at the first bite.
        const LeftOut leftOut{d.itemPanelLayer, d.tableCover, backgroundSprite, d.sidePanelLayer, d.candle, stepPanel};
        drawKitchenFrom(shot, finalCaptureOrigin(cake().shape));
    }
    return keepSnapshot(shot, kFinalSnapshotFile, lastFinalSnapshot, lastFinalSnapshotUnwritten);
}

engine::Texture2D* Tortivo::cakeSnapshotPicture() {
    return snapshotPicture(kCakeSnapshotFile, lastCakeSnapshot, lastCakeSnapshotUnwritten, [this] {
        return creamedTableCake(cake(), cakeCaptureOrigin(cake().shape), 1.0, 1.0);
    });
}

engine::Texture2D* Tortivo::finalSnapshotPicture() {
    return snapshotPicture(kFinalSnapshotFile, lastFinalSnapshot, lastFinalSnapshotUnwritten, [this] {
        return creamedTableCake(cake(), finalCaptureOrigin(cake().shape), kFinalCanvasWide, kFinalCanvasHigh);
    });
}
