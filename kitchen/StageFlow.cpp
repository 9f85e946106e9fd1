/*
 * Advances the cake's stage and replaces the running scene with a new kitchen. The swap is
 * immediate except on the way into tasting, where it ends a sequence run by the old kitchen.
 */
#include "kitchen/StageFlow.hpp"

#include "app/Cake.hpp"
#include "app/SceneRoutes.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/scene/SceneTree.hpp"

namespace {

void openKitchenForTheCake(engine::SceneTree& tree) {
    if (engine::Scene* scene = createKitchenScene()) tree.replaceScene(scene);
}

}  // namespace

void StageFlow::moveOn(engine::Node& kitchen, const std::function<void()>& saveFinalSnapshot) {
    engine::Audio::instance().stopAllEffects();
    engine::TextureCache& cache = engine::TextureCache::instance();
    cache.removeAllTextures();
    cache.removeUnusedTextures();
    kitchen.unscheduleAllCallbacks();
    // Must come before the leaving sequence below: stopped afterwards, that sequence would never
    // reach its scene change.
    kitchen.stopAllActions();

    // Advancing first closes the old kitchen's cakeStillHere gate, so its stage gets no touches
    // during the 0.3 s wait.
    cake_.stage = cake_.stage + 1;
    if (cake_.stage != Stage::Tasting) {
        openKitchenForTheCake(kitchen.getSceneTree());
        return;
    }
    // Leaving the decoration: the decorated cake is saved first, for the tasting stage to show.
    kitchen.runAction(engine::Sequence::create({
        engine::CallFunc::create(saveFinalSnapshot),
        engine::DelayTime::create(kSnapshotBeforeLeaving),
        engine::CallFunc::create([&kitchen] { openKitchenForTheCake(kitchen.getSceneTree()); }),
    }));
}
