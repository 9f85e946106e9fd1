#pragma once
// The simulation behind a particle system, apart from any node: births at the definition's rate,
// motion (gravity mode or radius mode), colour, size and spin over each particle's life.
//
// Positions are relative to the emitter, in the emitter node's own space: the particles move,
// scale and turn with their node (the game parks and restarts its bursts rather than dragging
// them, so trails left in the parent's space would add nothing).
//
// Randomness comes from a small generator of our own, so a given seed replays the same particles
// on every machine and standard library.

#include <cstdint>
#include <vector>

#include "engine/math/Geometry.hpp"
#include "engine/nodes/ParticleDefinition.hpp"

namespace engine {

// SplitMix64: tiny, fast, and fully specified here (std distributions differ between libraries).
class ParticleRandom {
public:
    explicit ParticleRandom(std::uint64_t seed = 0) : state_(seed) {}
    void seed(std::uint64_t s) { state_ = s; }
    std::uint64_t next();
    // Uniform in [-1, 1).
    float minusOneToOne() { return static_cast<float>(static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0); }

private:
    std::uint64_t state_;
};

struct Particle {
    Vec2 pos;             // relative to the emitter
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float timeToLive = 0;
    // gravity mode
    Vec2 dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0;  // radians
    float degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(ParticleDefinition def, std::uint64_t seed = 0);

    const ParticleDefinition& definition() const { return def_; }
    void setSeed(std::uint64_t seed) { random_.seed(seed); }

    // Advances by dt seconds: ages and moves the living, then (while active) gives birth at the
    // emission rate; an emitter with a finite duration stops itself when it runs out.
    void update(float dt);
    // Starts over: no particles, active, the duration counted from now.
    void reset();
    // No more births; the living particles finish their lives.
    void stop();
    bool isActive() const { return active_; }
    // Seconds since the last reset.
    float elapsed() const { return elapsed_; }

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t count() const { return particles_.size(); }

private:
    void emit();

    ParticleDefinition def_;
    ParticleRandom random_;
    std::vector<Particle> particles_;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = false;
};

}  // namespace engine
