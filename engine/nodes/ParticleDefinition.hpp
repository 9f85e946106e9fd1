#pragma once
// A particle effect as designed in a property-list file: an XML plist whose top level is a
// dictionary of the conventional emitter keys (maxParticles, particleLifespan, angle, speed,
// gravityx, startColorRed, emitterType, blendFuncSource, textureFileName, ...).
//
// Reading is strict about shape and lenient about values: a file that is not such a dictionary
// is refused with a reason; numbers outside sane bounds are clamped to them, so no definition can
// ask for a million particles or an hour-long lifespan.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Geometry.hpp"
#include "engine/render/BlendFunc.hpp"

namespace engine {

struct ParticleDefinition {
    enum class EmitterType { Gravity = 0, Radius = 1 };

    // Bounds that clamp what a file asks for.
    static constexpr int kMaxParticles = 2000;
    static constexpr float kMaxLifespan = 60.0f;      // seconds
    static constexpr float kMaxDuration = 3600.0f;    // seconds; -1 = forever
    static constexpr float kMaxSize = 4096.0f;        // points
    static constexpr float kMaxMagnitude = 100000.0f; // speeds, accelerations, radii, angles
    // A finish size of -1 means "keep the start size".
    static constexpr float kSameSizeAsStart = -1.0f;
    // Files larger than this are refused unread.
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    // Element nesting deeper than this is refused.
    static constexpr int kMaxDepth = 16;

    int maxParticles = 0;
    float duration = -1.0f;
    float lifespan = 1.0f, lifespanVariance = 0.0f;
    float angle = 0.0f, angleVariance = 0.0f;  // degrees, counter-clockwise from +x (y up)
    float speed = 0.0f, speedVariance = 0.0f;
    Vec2 sourcePositionVariance;
    Vec2 gravity;
    float radialAccel = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAccel = 0.0f, tangentialAccelVariance = 0.0f;
    float startSize = 0.0f, startSizeVariance = 0.0f;
    float finishSize = 0.0f, finishSizeVariance = 0.0f;
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;  // degrees, clockwise
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;
    Color4F startColor{1, 1, 1, 1}, startColorVariance;
    Color4F finishColor{1, 1, 1, 1}, finishColorVariance;
    EmitterType emitterType = EmitterType::Gravity;
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f;
    float minRadius = 0.0f, minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;  // degrees per second
    BlendFunc blend = kBlendNormal;
    std::string textureFileName;

    // Particles born per second: maxParticles ÷ lifespan (0 when particles do not live).
    float emissionRate() const { return lifespan > 0.0f ? static_cast<float>(maxParticles) / lifespan : 0.0f; }
};

// Parses a definition. On failure returns false, leaves `out` untouched and sets `error` to a
// short reason.
bool parseParticleDefinition(std::string_view xml, ParticleDefinition& out, std::string& error);

}  // namespace engine
