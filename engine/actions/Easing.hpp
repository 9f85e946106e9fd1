#pragma once
// Easing curves as pure functions of the progress t (0 = start, 1 = end). Each returns 0 at
// t = 0 and 1 at t = 1; in between it may leave 0..1 (that is the overshoot of "back" and the
// wobble of "elastic"). The ease actions (EaseActions.hpp) apply them to an action's progress.

namespace engine {

// How far the "back" curves swing past their ends (the customary 1.70158, a 10 % overshoot).
inline constexpr float kBackOvershoot = 1.70158f;
// The elastic period the game uses.
inline constexpr float kDefaultElasticPeriod = 0.3f;

// Backs off first (down to about −0.1), then accelerates to the end: t²·((s + 1)·t − s).
float easeBackIn(float t, float overshoot = kBackOvershoot);
// Shoots past the end (up to about 1.1) and settles back: the mirror of easeBackIn,
// 1 − easeBackIn(1 − t).
float easeBackOut(float t, float overshoot = kBackOvershoot);
// A spring that winds up during the first half and wobbles out during the second; passes 0.5
// at t = 0.5. `period` is the wobble length in units of half the curve (smaller = more
// wobbles); 0 or less takes 0.45.
float easeElasticInOut(float t, float period = kDefaultElasticPeriod);

}  // namespace engine
