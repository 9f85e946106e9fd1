// The factory of the stages: the one place that knows which class plays which stage number.

#include "kitchen/KitchenStage.hpp"

#include "app/GameState.hpp"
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
