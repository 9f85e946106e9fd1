#pragma once
// A particle effect node built from a definition file (see ParticleDefinition). The emitter sits
// at the node's position; particles live in the node's own space (see ParticleEmitter), so the
// node's position, scale, rotation and visibility apply to all of them. Each particle draws the
// definition's picture centred on itself, sized, spun and tinted by its colour, with the
// definition's blend function.
//
// A missing or bad definition never fails: the system is inert (no particles, inactive, reset
// does nothing) and one error line names the file.

#include <cstdint>
#include <string>

#include "engine/nodes/ParticleEmitter.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scene/Node.hpp"

namespace engine {

class ParticleSystem : public Node {
public:
    // Reads the definition (a resource name, resolved through FileUtils) and starts emitting
    // as soon as the node runs. Never null unless allocation fails.
    static ParticleSystem* create(const std::string& plistFile);
    // A system from a definition already in memory (tests, generated effects).
    static ParticleSystem* createWithDefinition(const ParticleDefinition& def);

    bool init() override;
    bool init(const std::string& plistFile);
    bool init(const ParticleDefinition& def);

    // Starts over from the beginning: living particles vanish, births resume, the duration
    // counts from now. Nothing for an inert system.
    void resetSystem();
    // Stops births; the living particles finish their lives.
    void stopSystem();
    bool isActive() const { return emitter_.isActive(); }
    // Inert: built from a missing or bad definition.
    bool isInert() const { return inert_; }
    std::size_t getParticleCount() const { return emitter_.count(); }
    const std::vector<Particle>& getParticles() const { return emitter_.particles(); }
    const ParticleDefinition& getDefinition() const { return emitter_.definition(); }
    Texture2D* getTexture() const { return texture_.get(); }

    // Advances the simulation; the node's own every-frame timer calls it while it runs.
    void update(float dt);

    // Replays the same particles: a fixed seed for this system.
    void setSeed(std::uint64_t seed) { emitter_.setSeed(seed); }
    // Seeds every system created afterwards: the n-th new system gets a seed derived from
    // (seed, n), so a run repeats exactly when it builds its systems in the same order.
    static void setGlobalSeed(std::uint64_t seed);

    const char* typeName() const override { return "ParticleSystem"; }
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToTarget) override;

protected:
    ParticleSystem() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    void adopt(const ParticleDefinition& def);

    ParticleEmitter emitter_;
    Ptr<Texture2D> texture_;
    bool inert_ = true;
};

}  // namespace engine
