// Where a kitchen is put together: the frame and the stage its cake has reached. The one place
// that knows which class plays which stage number; the frame itself knows stages only by
// their interface.

#include "app/Cake.hpp"
#include "engine/base/Ref.hpp"
#include "kitchen/KitchenStage.hpp"
#include "kitchen/Tortivo.hpp"
#include "kitchen/BatterStage.hpp"
#include "kitchen/CreamStage.hpp"
#include "kitchen/DecorationStage.hpp"
#include "kitchen/FruitStage.hpp"
#include "kitchen/MillStage.hpp"
#include "kitchen/MouldStage.hpp"
#include "kitchen/OvenStage.hpp"
#include "kitchen/TastingStage.hpp"

namespace {

// Any other number: nothing to build, and steps that are only numbers.
class FrameOnly final : public KitchenStage {
public:
    StepGate& gate() override { return steps_; }
    void build(Tortivo&) override {}

private:
    StepGate steps_;
};

}  // namespace

std::unique_ptr<KitchenStage> makeKitchenStage(int stage) {
    switch (stage) {
        case Stage::Milling: return std::make_unique<MillStage>();
        case Stage::Fruit: return std::make_unique<FruitStage>();
        case Stage::Batter: return std::make_unique<BatterStage>();
        case Stage::Mould: return std::make_unique<MouldStage>();
        case Stage::Oven: return std::make_unique<OvenStage>();
        case Stage::Cream: return std::make_unique<CreamStage>();
        case Stage::Decoration: return std::make_unique<DecorationStage>();
        case Stage::Tasting: return std::make_unique<TastingStage>();
        default: return std::make_unique<FrameOnly>();
    }
}

engine::Scene* Tortivo::createScene(Cake& cake) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (Tortivo* kitchen = Tortivo::create(cake)) scene->addChild(kitchen);
    return scene;
}

Tortivo* Tortivo::create(Cake& cake) {
    std::unique_ptr<KitchenStage> stage = makeKitchenStage(cake.stage);
    return engine::createAutoreleased<Tortivo>(cake, stage);
}
