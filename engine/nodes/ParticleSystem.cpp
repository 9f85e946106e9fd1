/*
 * Puts a particle emitter into the scene as a node. Creation reads and parses a file, or takes a
 * ready definition, and adopt() installs it with a seed and a picture. While the node is in the
 * scene, a timer set in onEnter() and removed in onExit() drives the emitter. draw() then reads
 * the emitter's particles and issues one textured draw for each visible one.
 */
#include "engine/nodes/ParticleSystem.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <system_error>

#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

constexpr const char* kUpdateKey = "ParticleSystem.update";

std::uint64_t g_globalSeed = 0x7A17C0DEull;
// Counts the seeds handed out, not the systems: see adopt(). Setting the global seed puts it back
// to 0, which is what makes a run repeatable.
std::uint64_t g_created = 0;

std::uint64_t nextSystemSeed() {
    ParticleRandom mix(g_globalSeed ^ (0xD1B54A32D192ED03ull * ++g_created));
    return mix.next();
}

// Reads the definition file; false with a reason when it is missing, too large or unreadable.
bool readDefinitionFile(const std::string& name, std::string& text, std::string& error) {
    const std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) {
        error = "not found";
        return false;
    }
    std::error_code ec;
    // The error_code form reports a failure as a value, so an unreadable file ends in a logged
    // reason and not in an exception.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read (" + ec.message() + ")";
        return false;
    }
    // Checked on the size alone, so an oversized file is never loaded into memory. The parser has
    // the same limit for text that comes from elsewhere.
    if (size > ParticleDefinition::kMaxFileBytes) {
        error = "larger than 1 MiB";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    const std::size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    // Keeps what was really read, as the file may have become shorter since its size was asked. An
    // empty text passes here and is refused by the parser.
    text.resize(got);
    return true;
}

}  // namespace

void ParticleSystem::setGlobalSeed(std::uint64_t seed) {
    g_globalSeed = seed;
    g_created = 0;
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithDefinition(const ParticleDefinition& def) {
    return createAutoreleased<ParticleSystem>(def);
}

bool ParticleSystem::init() {
    if (!Node::init()) return false;
    // The empty definition allows 0 particles, which makes this emitter inactive. It stays in
    // place when no usable definition follows.
    emitter_ = ParticleEmitter({}, nextSystemSeed());
    return true;
}

bool ParticleSystem::init(const std::string& plistFile) {
    if (!init()) return false;
    std::string text, error;
    ParticleDefinition def;
    // The parser runs only after a successful read; whichever step fails leaves its reason in
    // error for the log line.
    if (!readDefinitionFile(plistFile, text, error) || !parseParticleDefinition(text, def, error)) {
        logError("particles", "cannot use particle definition \"" + plistFile + "\": " + error +
                                  "; the effect stays empty");
        return true;  // inert, but a real node the caller can place and restart
    }
    adopt(def);
    return true;
}

bool ParticleSystem::init(const ParticleDefinition& def) {
    if (!init()) return false;
    adopt(def);
    return true;
}

void ParticleSystem::adopt(const ParticleDefinition& def) {
    // Takes a second seed, init() having taken the first. A file that cannot be used takes just
    // one, so whether it loads affects the seeds of the systems created after it.
    emitter_ = ParticleEmitter(def, nextSystemSeed());
    inert_ = false;
    // The texture cache reports a missing picture itself and gives the placeholder.
    if (!def.textureFileName.empty()) texture_ = TextureCache::instance().addImage(def.textureFileName);
}

void ParticleSystem::resetSystem() {
    if (!inert_) emitter_.reset();
}

void ParticleSystem::stopSystem() { emitter_.stop(); }

void ParticleSystem::update(float dt) { emitter_.update(dt); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The key identifies the timer, and the test keeps a second one from being added, which would
    // run the effect at double speed.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, kUpdateKey);
}

void ParticleSystem::onExit() {
    // The timer's callback holds a bare this, so it is removed when the node leaves the scene.
    unschedule(kUpdateKey);
    Node::onExit();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToTarget) {
    if (!texture_ || emitter_.count() == 0) return;
    const Size texSize = texture_->getContentSize();
    // Scaling by the longer side keeps the proportions: a 64 by 32 picture on a particle of size
    // 32 is scaled by 0.5 and drawn 32 by 16.
    const float texSide = std::max(texSize.width, texSize.height);
    const BlendFunc blend = emitter_.definition().blend;
    for (const Particle& p : emitter_.particles()) {
        if (p.size <= 0.0f || p.color.a <= 0.0f) continue;
        // The picture's longer side spans the particle's size, centred on the particle.
        const float s = p.size / texSide;
        const float rad = p.rotation * std::numbers::pi_v<float> / 180.0f;
        const float cs = std::cos(rad) * s, sn = std::sin(rad) * s;
        // Clockwise rotation in y-up space, scale, then the picture's centre onto the particle.
        const float hx = texSize.width * 0.5f, hy = texSize.height * 0.5f;
        // The last two values are the particle's position minus the place where rotation and scale
        // send the picture's centre. For that 64 by 32 picture, unrotated at (10, 10), they are 10
        // - 16 = -6 and 10 - 8 = 2.
        const AffineTransform local{cs, -sn, sn, cs, p.pos.x - (cs * hx + sn * hy), p.pos.y - (-sn * hx + cs * hy)};
        // Rounds to the nearest step, so 0.5 becomes 128; the clamp keeps the result within a
        // byte.
        const auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        renderer.drawTexture(texture_.get(), nodeToTarget * local, texSize, channel(p.color.a),
                             Color3B{channel(p.color.r), channel(p.color.g), channel(p.color.b)}, blend);
    }
}

}  // namespace engine
