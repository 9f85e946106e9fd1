// libFuzzer target: particle definition files (XML property lists) from outside, and the
// simulation of whatever a definition that passes can ask for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/nodes/ParticleDefinition.hpp"
#include "engine/nodes/ParticleEmitter.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ParticleDefinition def;
    std::string error;
    if (!engine::parseParticleDefinition(std::string_view(reinterpret_cast<const char*>(data), size), def, error))
        return 0;
    engine::ParticleEmitter emitter(def, size);
    for (int frame = 0; frame < 20; ++frame) emitter.update(1.0f / 15.0f);
    emitter.stop();
    emitter.update(1.0f);
    return 0;
}
