// Where a kitchen is put together: the frame and the stage its cake has reached. The one place
// that knows which class plays which stage number; the frame itself knows stages only by
// their interface.

#include <iterator>

#include "app/Cake.hpp"
#include "engine/core/Ref.hpp"
#include "kitchen/BatterStage.hpp"
#include "kitchen/CreamStage.hpp"
#include "kitchen/DecorationStage.hpp"
#include "kitchen/FruitStage.hpp"
#include "kitchen/KitchenStage.hpp"
#include "kitchen/MillStage.hpp"
#include "kitchen/MouldStage.hpp"
#include "kitchen/OvenStage.hpp"
#include "kitchen/TastingStage.hpp"
#include "kitchen/Tortivo.hpp"

namespace {

// Any other number: nothing to build, and steps that are only numbers.
class FrameOnly final : public KitchenStage {
public:
    StepGate& gate() override { return steps_; }
    void build(StageServices&) override {}

private:
    StepGate steps_;
};

template <class S>
std::unique_ptr<KitchenStage> make() {
    return std::make_unique<S>();
}

// By stage number: Stage::Milling … Stage::Tasting.
constexpr std::unique_ptr<KitchenStage> (*kStages[])() = {
    make<MillStage>,  make<FruitStage>, make<BatterStage>,     make<MouldStage>,
    make<OvenStage>,  make<CreamStage>, make<DecorationStage>, make<TastingStage>,
};
static_assert(std::size(kStages) == Stage::Tasting + 1);

}  // namespace

std::unique_ptr<KitchenStage> makeKitchenStage(int stage) {
    if (stage < 0 || stage >= static_cast<int>(std::size(kStages))) return std::make_unique<FrameOnly>();
    return kStages[stage]();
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
