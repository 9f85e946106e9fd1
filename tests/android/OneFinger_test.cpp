/*
 * Scripts sequences of touch actions through a OneFinger tracker and checks what each call
 * reports: an event, or nothing when the action must go unnoticed. A table runs from top to bottom
 * on one tracker, so a row's expected result depends on the followed pointer and last position
 * left by the rows above it. The direct calls at the end cover cancel() and isDown(), which a
 * table of feed() calls cannot reach.
 */
#include "platform/android/OneFinger.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using engine::TouchPhase;
using platform::android::FingerEvent;
using platform::android::OneFinger;
namespace Action = platform::android::MotionAction;

namespace {

struct Step {
    const char* what;
    int action, pointer;
    float x, y;
    std::optional<FingerEvent> seen;
};

// Each gesture gets a new tracker, so gestures cannot affect one another; a failed row does not
// stop the rows after it.
void play(const char* gesture, std::initializer_list<Step> steps) {
    OneFinger finger;
    for (const Step& s : steps) EXPECT_EQ(finger.feed(s.action, s.pointer, s.x, s.y), s.seen) << gesture << ": " << s.what;
}

}  // namespace

// The game is built for one finger: the first one down is followed to its end, a second finger
// (a child's other hand on the screen) changes nothing, and a new first finger may begin only
// once the followed one is up.
TEST(OneFinger, FollowsTheFirstFingerAndIgnoresTheOthers) {
    // Pointer 1 stays ignored even when it is the only one left: its Move and final Up report
    // nothing, and only the next Down begins again.
    play("two fingers", {
        {"first down", Action::Down, 0, 10, 20, FingerEvent{TouchPhase::Began, 10, 20}},
        {"second down", Action::PointerDown, 1, 50, 50, std::nullopt},
        {"second moves", Action::Move, 1, 55, 55, std::nullopt},
        {"first moves", Action::Move, 0, 12, 22, FingerEvent{TouchPhase::Moved, 12, 22}},
        {"first up", Action::PointerUp, 0, 13, 23, FingerEvent{TouchPhase::Ended, 13, 23}},
        {"second still moving", Action::Move, 1, 60, 60, std::nullopt},
        {"second up last", Action::Up, 1, 60, 60, std::nullopt},
        {"a new finger", Action::Down, 2, 1, 2, FingerEvent{TouchPhase::Began, 1, 2}},
    });
    play("second finger first up", {
        {"first down", Action::Down, 0, 10, 20, FingerEvent{TouchPhase::Began, 10, 20}},
        {"second down", Action::PointerDown, 1, 50, 50, std::nullopt},
        {"second up", Action::PointerUp, 1, 50, 50, std::nullopt},
        {"first up last", Action::Up, 0, 11, 21, FingerEvent{TouchPhase::Ended, 11, 21}},
    });
    // Cancel is not matched by pointer: it arrives as pointer 0 at 0, 0 while pointer 3 is
    // followed, and still reports 10, 20.
    play("cancelled", {
        {"down", Action::Down, 3, 10, 20, FingerEvent{TouchPhase::Began, 10, 20}},
        {"cancel ends it where it was", Action::Cancel, 0, 0, 0, FingerEvent{TouchPhase::Cancelled, 10, 20}},
        {"a move after it", Action::Move, 3, 5, 5, std::nullopt},
        {"cancel with nothing down", Action::Cancel, 0, 0, 0, std::nullopt},
    });
}

TEST(OneFinger, PositionsThatAreNoNumbersAndOtherActionsAreHarmless) {
    const float nan = std::nanf("");
    // One bad coordinate discards the pair: infinity, 3 reports the last good 10, 20, not 10, 3.
    play("unplaced", {
        {"a down nowhere does not begin", Action::Down, 0, nan, 5, std::nullopt},
        {"hover", 7, 0, 1, 1, std::nullopt},
        {"down", Action::Down, 0, 10, 20, FingerEvent{TouchPhase::Began, 10, 20}},
        {"a move nowhere stays put", Action::Move, 0, INFINITY, 3, FingerEvent{TouchPhase::Moved, 10, 20}},
        {"an up nowhere still ends it", Action::Up, 0, nan, nan, FingerEvent{TouchPhase::Ended, 10, 20}},
    });
    OneFinger finger;
    finger.feed(Action::Down, 0, 4, 4);
    EXPECT_TRUE(finger.isDown());
    EXPECT_EQ(finger.cancel(), (FingerEvent{TouchPhase::Cancelled, 4, 4}));
    EXPECT_FALSE(finger.isDown());
    EXPECT_EQ(finger.cancel(), std::nullopt);
}
