/*
 * Simulates the particles of one definition. update() ages and moves the living first and then
 * calls emit() for the births that have come due, so a newborn shows its starting state for one
 * step. emit() draws the random values once and stores rates of change per second, which update()
 * then applies. The particle list, the birth counter and the elapsed time are shared by these
 * methods; reset() and stop() switch births on and off through active_.
 */
#include "engine/nodes/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Adding an odd constant takes the state through all 64-bit values before it repeats, and the
// shifts and multiplications scatter neighbouring states. Unsigned overflow wraps by definition,
// so the sequence is the same everywhere.
std::uint64_t ParticleRandom::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The definition is moved in first, so everything after it must read def_ and not def. Room for
// maxParticles is reserved up front, which spares emit() from reallocating; the count must not be
// negative.
ParticleEmitter::ParticleEmitter(ParticleDefinition def, std::uint64_t seed)
    : def_(std::move(def)), random_(seed), active_(def_.maxParticles > 0) {
    particles_.reserve(static_cast<std::size_t>(def_.maxParticles));
}

// The random state is left alone, so a restart goes on with new values. To replay the same
// particles, set the seed again as well.
void ParticleEmitter::reset() {
    particles_.clear();
    emitCounter_ = 0;
    elapsed_ = 0;
    active_ = def_.maxParticles > 0;
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

// The order and number of draws are part of what a seed replays: adding, removing or moving one
// changes the values that follow. Braced lists evaluate left to right, which keeps the order fixed
// inside a line too.
void ParticleEmitter::emit() {
    ParticleRandom& r = random_;
    Particle p;
    // A variance larger than the lifespan can give a negative life, which becomes 0; the next
    // update removes such a particle.
    p.timeToLive = std::max(0.0f, def_.lifespan + def_.lifespanVariance * r.minusOneToOne());
    p.pos = {def_.sourcePositionVariance.x * r.minusOneToOne(), def_.sourcePositionVariance.y * r.minusOneToOne()};

    const auto vary = [&r](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * r.minusOneToOne()), clamp01(base.g + var.g * r.minusOneToOne()),
                       clamp01(base.b + var.b * r.minusOneToOne()), clamp01(base.a + var.a * r.minusOneToOne())};
    };
    const Color4F start = vary(def_.startColor, def_.startColorVariance);
    const Color4F end = vary(def_.finishColor, def_.finishColorVariance);
    p.color = start;

    const float startSize = std::max(0.0f, def_.startSize + def_.startSizeVariance * r.minusOneToOne());
    p.size = startSize;
    float endSize = startSize;
    // Exact comparison works because the parser's clamp yields precisely this value. The size then
    // stays constant, and no random number is drawn for it.
    if (def_.finishSize != ParticleDefinition::kSameSizeAsStart)
        endSize = std::max(0.0f, def_.finishSize + def_.finishSizeVariance * r.minusOneToOne());

    const float startRotation = def_.rotationStart + def_.rotationStartVariance * r.minusOneToOne();
    const float endRotation = def_.rotationEnd + def_.rotationEndVariance * r.minusOneToOne();
    p.rotation = startRotation;

    // Changes spread over the whole life; a particle born dead gets none.
    const float invLife = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;
    // Red going from 1 to 0 over a life of 2 seconds gives -0.5 per second.
    p.deltaColor = {(end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                    (end.a - start.a) * invLife};
    p.deltaSize = (endSize - startSize) * invLife;
    p.deltaRotation = (endRotation - startRotation) * invLife;

    const float angle = (def_.angle + def_.angleVariance * r.minusOneToOne()) * kDegToRad;
    if (def_.emitterType == ParticleDefinition::EmitterType::Gravity) {
        const float speed = def_.speed + def_.speedVariance * r.minusOneToOne();
        p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = def_.radialAccel + def_.radialAccelVariance * r.minusOneToOne();
        p.tangentialAccel = def_.tangentialAccel + def_.tangentialAccelVariance * r.minusOneToOne();
    } else {
        const float startRadius = def_.maxRadius + def_.maxRadiusVariance * r.minusOneToOne();
        const float endRadius = def_.minRadius + def_.minRadiusVariance * r.minusOneToOne();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        // Despite its name, the field holds radians per second from here on, since update() adds
        // it to an angle in radians.
        p.degreesPerSecond = (def_.rotatePerSecond + def_.rotatePerSecondVariance * r.minusOneToOne()) * kDegToRad;
        // Replaces the position drawn above, so the source variance has no effect in radius mode.
        // The minus signs put the particle opposite its angle: angle 0 and radius 10 give (-10,
        // 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt) {
    // The negated test also turns away NaN, which would otherwise spread into positions and timers
    // for good.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;

    // Age and move the living; the dead are swapped out (order does not matter for drawing
    // particles of one system, and keeps removal O(1)).
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // The index stays where it is, because the particle moved into this slot has not been
            // aged yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (def_.emitterType == ParticleDefinition::EmitterType::Gravity) {
            Vec2 radial;
            const float len = std::hypot(p.pos.x, p.pos.y);
            // A particle exactly on the emitter has no outward direction; the zero vector avoids
            // dividing by zero and leaves gravity alone to act.
            if (len > 0.0f) radial = {p.pos.x / len, p.pos.y / len};
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1). It
            // has to be computed before the next line scales radial.
            const Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            radial = radial * p.radialAccel;
            const Vec2 accel = radial + tangential + def_.gravity;
            // Velocity changes before position, so this step's acceleration already counts in this
            // step's movement.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
                   clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    if (active_) {
        const float rate = def_.emissionRate();
        const std::size_t max = static_cast<std::size_t>(def_.maxParticles);
        if (rate > 0.0f) {
            emitCounter_ += dt;
            // With 100 particles living 2 seconds the rate is 50 and the interval 0.02: a step of
            // 0.05 gives two births and carries about 0.01 over to the next.
            const float interval = 1.0f / rate;
            while (particles_.size() < max && emitCounter_ >= interval) {
                emit();
                emitCounter_ -= interval;
            }
            // A full system does not bank births for later.
            if (particles_.size() >= max) emitCounter_ = std::min(emitCounter_, interval);
        }
        // Counts while births are on and stands still after stop(). The limit is tested after the
        // births, so even a duration of 0 gets those of one step.
        elapsed_ += dt;
        if (def_.duration >= 0.0f && elapsed_ > def_.duration) stop();
    }
}

}  // namespace engine
