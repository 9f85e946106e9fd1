/*
 * Evaluates the back and elastic curves in closed form, without state and without clamping t.
 */
#include "engine/actions/Easing.hpp"

#include <cmath>
#include <numbers>

namespace engine {

float easeBackIn(float t, float overshoot) { return t * t * ((overshoot + 1.0f) * t - overshoot); }

float easeBackOut(float t, float overshoot) {
    const float u = t - 1.0f;
    return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
}

float easeElasticInOut(float t, float period) {
    // The formula does not quite reach the ends (at t = 0 the factor 2^-10 remains), so both are
    // returned exactly.
    if (t == 0.0f || t == 1.0f) return t;
    // Negated so that a NaN period takes the fallback as well.
    if (!(period > 0.0f)) period = 0.3f * 1.5f;
    // This quarter-period shift makes wave −1 at u = 0, so both halves meet at 0.5.
    const float s = period / 4.0f;
    const float u = t * 2.0f - 1.0f;
    const float wave = std::sin((u - s) * 2.0f * std::numbers::pi_v<float> / period);
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * wave;
    return std::pow(2.0f, -10.0f * u) * wave * 0.5f + 1.0f;
}

}  // namespace engine
