// The stage interface's own parts: the step and its lock, and the factory's stage numbers.

#include "kitchen/KitchenStage.hpp"

#include <gtest/gtest.h>

#include <typeinfo>

#include "app/Cake.hpp"
#include "kitchen/BatterStage.hpp"
#include "kitchen/CreamStage.hpp"
#include "kitchen/DecorationStage.hpp"
#include "kitchen/FruitStage.hpp"
#include "kitchen/MillStage.hpp"
#include "kitchen/MouldStage.hpp"
#include "kitchen/OvenStage.hpp"
#include "kitchen/TastingStage.hpp"

namespace {

// The values leave a gap on purpose: a step's number is its enum value, so Second reads as 3 and
// not as its position 1.
enum class Step { First = 0, Second = 3 };

TEST(StageSteps, TheLockShowsAs200AndKeepsTheStepUntilTheStageMovesOn) {
    StageSteps<Step> step{Step::First};
    step = Step::Second;
    EXPECT_TRUE(step == Step::Second);
    EXPECT_EQ(step.number(), 3);

    step.lock();
    EXPECT_TRUE(step.locked());
    EXPECT_EQ(step.number(), StepGate::kLockedNumber);
    EXPECT_FALSE(step == Step::Second);  // no step answers while locked
    // The lock hides the step but does not overwrite it, so now() still returns Second while
    // number() gives the locked value.
    EXPECT_EQ(step.now(), Step::Second);

    // Assigning a step is enough to release the lock; no separate unlock call is needed.
    step = Step::First;
    EXPECT_FALSE(step.locked());
    EXPECT_TRUE(step == Step::First);
}

TEST(StageSteps, ProbesSetStepsByTheirNumbers) {
    StageSteps<Step> step{Step::First};
    step.setNumber(3);
    EXPECT_TRUE(step == Step::Second);
    // The locked number sets the lock instead of being stored as a step, so Second stays
    // underneath.
    step.setNumber(StepGate::kLockedNumber);
    EXPECT_TRUE(step.locked());
    EXPECT_EQ(step.now(), Step::Second);
    step.setNumber(0);
    EXPECT_TRUE(step == Step::First);
}

TEST(KitchenStageFactory, EachStageNumberHasItsClassAndEveryOtherNumberNone) {
    // Indexed by stage number, so the order must follow the Stage constants, from Milling at 0 to
    // Tasting at 7.
    const std::type_info* expected[] = {&typeid(MillStage),  &typeid(FruitStage), &typeid(BatterStage),
                                        &typeid(MouldStage), &typeid(OvenStage),  &typeid(CreamStage),
                                        &typeid(DecorationStage), &typeid(TastingStage)};
    for (int stage = Stage::Milling; stage <= Stage::Tasting; ++stage) {
        SCOPED_TRACE(stage);
        const auto made = makeKitchenStage(stage);
        // Stops here on null, since typeid(*made) below needs an object to read the dynamic type
        // from.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(*made), *expected[stage]);
        EXPECT_EQ(made->gate().number(), 0);
    }
    // Just below the range, just above it, and the number that means locked for a step.
    for (int stage : {-1, 8, 200}) {
        SCOPED_TRACE(stage);
        const auto made = makeKitchenStage(stage);
        ASSERT_NE(made, nullptr);
        for (const std::type_info* t : expected) EXPECT_NE(typeid(*made), *t);
    }
}

}  // namespace
