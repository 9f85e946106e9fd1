/*
 * Turns the text of an XML property list into a ParticleDefinition. The text passes through gates
 * in order: file size, XML syntax and nesting depth, a dictionary at the top, then a strict
 * alternation of keys and values. Three lookup tables pair key names with members of the
 * definition, so the loop stores most numbers through member pointers, clamped on the way.
 * Everything is collected in a local definition that replaces the caller's just once, at the end,
 * which is why a refusal at any gate leaves the caller's object as it was.
 */
#include "engine/nodes/ParticleDefinition.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/services/XmlDocument.hpp"

namespace engine {
namespace {

using Def = ParticleDefinition;
constexpr float kMag = Def::kMaxMagnitude;

// Every key a definition may carry, with where it goes and the bounds it is clamped to.
struct NumberKey {
    // A pointer to the member, so one assignment in the parse loop serves the whole table; a
    // further plain number needs just a new row.
    float Def::*field;
    // lo must not exceed hi, because std::clamp is undefined for reversed bounds.
    float lo, hi;
};

// Built on the first call and then shared. The keys are views of string literals, which live as
// long as the program, so the views stay valid.
const std::unordered_map<std::string_view, NumberKey>& numberKeys() {
    // Two rows have a lower bound of -1 because that value carries a meaning: duration -1 runs
    // forever and finish size -1 keeps the start size. A bound of 0 there would turn both into a
    // plain zero.
    static const std::unordered_map<std::string_view, NumberKey> keys = {
        {"duration", {&Def::duration, -1.0f, Def::kMaxDuration}},
        {"particleLifespan", {&Def::lifespan, 0.0f, Def::kMaxLifespan}},
        {"particleLifespanVariance", {&Def::lifespanVariance, 0.0f, Def::kMaxLifespan}},
        {"angle", {&Def::angle, -kMag, kMag}},
        {"angleVariance", {&Def::angleVariance, -kMag, kMag}},
        {"speed", {&Def::speed, -kMag, kMag}},
        {"speedVariance", {&Def::speedVariance, -kMag, kMag}},
        {"radialAcceleration", {&Def::radialAccel, -kMag, kMag}},
        {"radialAccelVariance", {&Def::radialAccelVariance, -kMag, kMag}},
        {"tangentialAcceleration", {&Def::tangentialAccel, -kMag, kMag}},
        {"tangentialAccelVariance", {&Def::tangentialAccelVariance, -kMag, kMag}},
        {"startParticleSize", {&Def::startSize, 0.0f, Def::kMaxSize}},
        {"startParticleSizeVariance", {&Def::startSizeVariance, 0.0f, Def::kMaxSize}},
        {"finishParticleSize", {&Def::finishSize, Def::kSameSizeAsStart, Def::kMaxSize}},
        {"finishParticleSizeVariance", {&Def::finishSizeVariance, 0.0f, Def::kMaxSize}},
        {"rotationStart", {&Def::rotationStart, -kMag, kMag}},
        {"rotationStartVariance", {&Def::rotationStartVariance, -kMag, kMag}},
        {"rotationEnd", {&Def::rotationEnd, -kMag, kMag}},
        {"rotationEndVariance", {&Def::rotationEndVariance, -kMag, kMag}},
        {"maxRadius", {&Def::maxRadius, 0.0f, kMag}},
        {"maxRadiusVariance", {&Def::maxRadiusVariance, 0.0f, kMag}},
        {"minRadius", {&Def::minRadius, 0.0f, kMag}},
        {"minRadiusVariance", {&Def::minRadiusVariance, 0.0f, kMag}},
        {"rotatePerSecond", {&Def::rotatePerSecond, -kMag, kMag}},
        {"rotatePerSecondVariance", {&Def::rotatePerSecondVariance, -kMag, kMag}},
    };
    return keys;
}

// Two pointers are applied in turn, first the vector and then its axis: "gravityx" ends up in
// def.gravity.x. Either axis may be missing from the file and then keeps its default.
struct VecKey {
    Vec2 Def::*field;
    float Vec2::*axis;
};
const std::unordered_map<std::string_view, VecKey>& vecKeys() {
    static const std::unordered_map<std::string_view, VecKey> keys = {
        {"sourcePositionVariancex", {&Def::sourcePositionVariance, &Vec2::x}},
        {"sourcePositionVariancey", {&Def::sourcePositionVariance, &Vec2::y}},
        {"gravityx", {&Def::gravity, &Vec2::x}},
        {"gravityy", {&Def::gravity, &Vec2::y}},
    };
    return keys;
}

// Works like VecKey with a colour and its channel. Colours and their variances share the range 0
// to 1, applied where the parse loop stores them.
struct ColorKey {
    Color4F Def::*field;
    float Color4F::*channel;
};
const std::unordered_map<std::string_view, ColorKey>& colorKeys() {
    static const std::unordered_map<std::string_view, ColorKey> keys = {
        {"startColorRed", {&Def::startColor, &Color4F::r}},
        {"startColorGreen", {&Def::startColor, &Color4F::g}},
        {"startColorBlue", {&Def::startColor, &Color4F::b}},
        {"startColorAlpha", {&Def::startColor, &Color4F::a}},
        {"startColorVarianceRed", {&Def::startColorVariance, &Color4F::r}},
        {"startColorVarianceGreen", {&Def::startColorVariance, &Color4F::g}},
        {"startColorVarianceBlue", {&Def::startColorVariance, &Color4F::b}},
        {"startColorVarianceAlpha", {&Def::startColorVariance, &Color4F::a}},
        {"finishColorRed", {&Def::finishColor, &Color4F::r}},
        {"finishColorGreen", {&Def::finishColor, &Color4F::g}},
        {"finishColorBlue", {&Def::finishColor, &Color4F::b}},
        {"finishColorAlpha", {&Def::finishColor, &Color4F::a}},
        {"finishColorVarianceRed", {&Def::finishColorVariance, &Color4F::r}},
        {"finishColorVarianceGreen", {&Def::finishColorVariance, &Color4F::g}},
        {"finishColorVarianceBlue", {&Def::finishColorVariance, &Color4F::b}},
        {"finishColorVarianceAlpha", {&Def::finishColorVariance, &Color4F::a}},
    };
    return keys;
}

// "key" is not in the list, so two keys in a row are reported as a key without a value. Containers
// such as dict and array are in it, which lets an unused key carry a nested value that is skipped
// whole.
bool isValueElement(const XmlNode& n) {
    static constexpr std::string_view kValues[] = {"real", "integer", "string", "true", "false", "dict", "array", "data", "date"};
    return std::find(std::begin(kValues), std::end(kValues), xmlName(n)) != std::end(kValues);
}

// A number from <real>, <integer> or a <string> that holds one. Refuses text that is not
// entirely a finite number.
bool readNumber(const XmlNode& value, double& out) {
    const std::string_view name = xmlName(value);
    // Booleans are told by the element's name and carry no text, so they are settled before the
    // text is looked at.
    if (name == "true" || name == "false") {
        out = name == "true" ? 1.0 : 0.0;
        return true;
    }
    if (name != "real" && name != "integer" && name != "string") return false;
    std::string_view text = xmlText(value);
    while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec == std::errc::result_out_of_range) {
        // Absurdly large: clamped like any other out-of-range value.
        out = text.front() == '-' ? -1e30 : 1e30;
        return end == text.data() + text.size();
    }
    // The end check refuses trailing text: "12px" stops at the p. The finite check is needed
    // because from_chars also accepts "inf" and "nan".
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Clamps while still a double, since a value such as 1e30 or 1e300 must be brought into range
// before it is narrowed to float. With the size bounds, 1e30 gives 4096.
float clampTo(double v, float lo, float hi) { return static_cast<float>(std::clamp(v, double(lo), double(hi))); }

// Only a value within the range of the factors is converted: converting a double beyond any
// integer's range (a file's 1e99) is undefined behaviour.
unsigned blendFactor(double v) {
    // All ones marks an unknown factor. The test is written as a negation so that NaN, which fails
    // every comparison, lands here too.
    if (!(v >= 0.0 && v < 1024.0)) return ~0u;
    switch (static_cast<int>(v)) {
        case 0: return BlendFunc::kZero;
        case 1: return BlendFunc::kOne;
        case 768: case 769: case 770: case 771: case 772: case 773: case 774: case 775:
            return static_cast<unsigned>(v);
        default: return ~0u;  // unknown: falls back to normal blending below
    }
}

// A name from the file as a message shows it: a key of a megabyte makes a line of one screen.
std::string shortened(std::string_view text) {
    // Counted in bytes: a name of 40 is shown whole, one of 41 as its first 40 followed by three
    // dots.
    constexpr std::size_t kShown = 40;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

}  // namespace

bool parseParticleDefinition(std::string_view xml, ParticleDefinition& out, std::string& error) {
    // Comes before the parser runs, so an oversized file costs no parsing.
    if (xml.size() > Def::kMaxFileBytes) {
        error = "larger than 1 MiB";
        return false;
    }
    // Owns the nodes that dict and items point to, so it has to outlive the loop below.
    XmlDocument doc;
    const XmlError parsed = doc.parse(xml, Def::kMaxDepth);
    // Tested ahead of the general failure so that this case gets a message naming the limit.
    if (parsed.kind == XmlError::Kind::TooDeep) {
        error = "nested more than " + std::to_string(Def::kMaxDepth) + " levels deep";
        return false;
    }
    if (parsed) {
        error = "not valid XML (" + parsed.what + " at byte " + std::to_string(parsed.offset) + ")";
        return false;
    }
    const XmlNode* dict = doc.rootElement();
    // A dictionary may also be the root itself. Inside a plist the first child that is an element
    // counts; if there is none, dict becomes null and the next check refuses the file.
    if (xmlName(*dict) == "plist") {
        const XmlNode* first = dict->first_node();
        while (first && !isXmlElement(*first)) first = first->next_sibling();
        dict = first;
    }
    if (!dict || xmlName(*dict) != "dict") {
        error = "not a property list of a dictionary";
        return false;
    }

    // Starts from the defaults, which is what a key absent from the file keeps.
    Def def;
    // Records that the key was present, not its value: a maxParticles of 0 is accepted.
    bool sawMax = false;
    // Elements only, so that comments and white space between them cannot upset the pairing of
    // keys and values.
    std::vector<const XmlNode*> items;
    for (const XmlNode* c = dict->first_node(); c; c = c->next_sibling())
        if (isXmlElement(*c)) items.push_back(c);
    // Item i is the key and i + 1 its value. A key that occurs twice is stored twice, and the
    // later value wins.
    for (std::size_t i = 0; i < items.size(); i += 2) {
        if (xmlName(*items[i]) != "key") {
            error = "expected <key> but found <" + shortened(xmlName(*items[i])) + ">";
            return false;
        }
        const std::string_view key = xmlText(*items[i]);
        // The bound is tested first: with an odd number of items the last key has nothing after it
        // to look at.
        if (i + 1 >= items.size() || !isValueElement(*items[i + 1])) {
            error = "key \"" + shortened(key) + "\" has no value";
            return false;
        }
        const XmlNode& value = *items[i + 1];
        if (key == "textureFileName") {
            if (xmlName(value) != "string") {
                error = "textureFileName is not a string";
                return false;
            }
            def.textureFileName = xmlText(value);
            if (def.textureFileName.size() > 255) {
                error = "textureFileName is too long";
                return false;
            }
            continue;
        }
        // Decided before the value is read, so an unused key may hold anything, while a known key
        // with an unreadable number refuses the whole file.
        const bool known = key == "maxParticles" || key == "emitterType" || key == "blendFuncSource" ||
                           key == "blendFuncDestination" || numberKeys().count(key) || vecKeys().count(key) ||
                           colorKeys().count(key);
        if (!known) continue;  // designers' tools write many keys we have no use for
        double v = 0;
        if (!readNumber(value, v)) {
            error = "key \"" + std::string(key) + "\" is not a finite number";
            return false;
        }
        if (key == "maxParticles") {
            // Clamped before rounding, so the result fits an int: 5000 gives 2000, -3 gives 0 and
            // 12.5 gives 13.
            def.maxParticles = static_cast<int>(std::lround(std::clamp(v, 0.0, double(Def::kMaxParticles))));
            sawMax = true;
        } else if (key == "emitterType") {
            // Clamped and then rounded, so 0.4 means Gravity, while 0.5 and 7 both mean Radius.
            def.emitterType = std::lround(std::clamp(v, 0.0, 1.0)) == 1 ? Def::EmitterType::Radius : Def::EmitterType::Gravity;
        } else if (key == "blendFuncSource") {
            // An unknown factor stays as its marker until the loop ends, because the two blend
            // keys may come in either order.
            def.blend.src = blendFactor(v);
        } else if (key == "blendFuncDestination") {
            def.blend.dst = blendFactor(v);
        } else if (auto n = numberKeys().find(key); n != numberKeys().end()) {
            def.*(n->second.field) = clampTo(v, n->second.lo, n->second.hi);
        } else if (auto vk = vecKeys().find(key); vk != vecKeys().end()) {
            (def.*(vk->second.field)).*(vk->second.axis) = clampTo(v, -kMag, kMag);
        } else if (auto ck = colorKeys().find(key); ck != colorKeys().end()) {
            (def.*(ck->second.field)).*(ck->second.channel) = clampTo(v, 0.0f, 1.0f);
        }
    }
    if (!sawMax) {
        error = "no maxParticles";
        return false;
    }
    // Both factors are replaced together; one good factor beside an unknown one would make a blend
    // nobody asked for.
    if (def.blend.src == ~0u || def.blend.dst == ~0u) def.blend = kBlendNormal;
    // Any negative duration means forever; so does -1 exactly.
    if (def.duration < 0.0f) def.duration = -1.0f;
    // Reached only when the whole file was accepted. The old contents are replaced entirely, so
    // nothing from an earlier definition lingers.
    out = std::move(def);
    return true;
}

}  // namespace engine
