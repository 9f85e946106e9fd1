/*
 * Checks particle effects at three levels: parsing a plist into a definition, simulating particles
 * from a definition and a seed, and running the scene node that loads, steps and draws them. The
 * helpers build plist text, one shared definition and fixed 1/60 s steps, so the expected counts
 * follow from arithmetic: rate times time, capped by the maximum. Later tests lean on rules that
 * the earlier ones establish, such as one birth after a single long update. The drawing test
 * empties the shared texture cache before and after itself, and the last test lets a running scene
 * do the stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "RenderTestSupport.hpp"
#include "SceneTestSupport.hpp"
#include "engine/base/FrameRenderer.hpp"
#include "engine/nodes/ParticleDefinition.hpp"
#include "engine/nodes/ParticleEmitter.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/render/PngIO.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/scene/Layer.hpp"

using namespace engine;
using namespace rendertest;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a missing fixture only shows in the caller's own checks.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plist dictionary of the given keys and values (values as <real> unless they look like XML).
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    // Entries keep their order and nothing is escaped, so keys and values must already be valid
    // XML text.
    for (const auto& [k, v] : entries) {
        s += "<key>" + k + "</key>";
        // The test for "<" lets a case pass a whole element such as <string> or <dict>. Anything
        // else, even a word like "fast", is wrapped in <real>, so the parser meets it where a
        // number belongs.
        s += v.starts_with("<") ? v : "<real>" + v + "</real>";
    }
    return s + "</dict></plist>";
}

// A failed parse is recorded with its reason, but the caller still gets def and goes on.
// ASSERT_TRUE cannot be used here because it returns without a value.
ParticleDefinition parsed(const std::string& xml) {
    ParticleDefinition def;
    std::string error;
    EXPECT_TRUE(parseParticleDefinition(xml, def, error)) << error;
    return def;
}

// A steady fountain: 100 particles living 2 s each → 50 births a second.
ParticleDefinition fountain() {
    // The duration is not set, and the steady-state test, which runs for 660 frames, needs the
    // default to keep emitting. Changing the rate or lifespan here changes the counts expected by
    // many tests below.
    ParticleDefinition d;
    d.maxParticles = 100;
    d.lifespan = 2.0f;
    d.angle = 90;
    d.angleVariance = 30;
    d.speed = 100;
    d.speedVariance = 20;
    d.sourcePositionVariance = {10, 4};
    d.gravity = {0, -50};
    d.startSize = 10;
    return d;
}

// The step is the same in every call, so 60 frames stand for one second, and two emitters run for
// equal frames see identical input.
void run(ParticleEmitter& e, int frames) {
    for (int i = 0; i < frames; ++i) e.update(1.0f / 60.0f);
}

}  // namespace

// ---------------------------------------------------------------------- definition

TEST(ParticleDefinition, ReadsEveryConventionalKey) {
    // Neighbouring fields have different values in the fixture, so two keys swapped by the parser
    // would show.
    const ParticleDefinition d = parsed(readAll(dataDir() + "/fountain.plist"));
    EXPECT_EQ(d.maxParticles, 120);
    EXPECT_FLOAT_EQ(d.duration, 2.5f);
    EXPECT_FLOAT_EQ(d.lifespan, 1.5f);
    EXPECT_FLOAT_EQ(d.lifespanVariance, 0.25f);
    EXPECT_FLOAT_EQ(d.angle, 90);
    EXPECT_FLOAT_EQ(d.angleVariance, 10);
    EXPECT_FLOAT_EQ(d.speed, 200);
    EXPECT_FLOAT_EQ(d.speedVariance, 20);
    EXPECT_EQ(d.sourcePositionVariance, Vec2(7, 3));
    EXPECT_EQ(d.gravity, Vec2(5, -300));
    EXPECT_FLOAT_EQ(d.radialAccel, 1);
    EXPECT_FLOAT_EQ(d.radialAccelVariance, 2);
    EXPECT_FLOAT_EQ(d.tangentialAccel, 3);
    EXPECT_FLOAT_EQ(d.tangentialAccelVariance, 4);
    EXPECT_FLOAT_EQ(d.startSize, 32);
    EXPECT_FLOAT_EQ(d.startSizeVariance, 6);
    EXPECT_FLOAT_EQ(d.finishSize, 8);
    EXPECT_FLOAT_EQ(d.finishSizeVariance, 2);
    EXPECT_FLOAT_EQ(d.rotationStartVariance, 45);
    EXPECT_FLOAT_EQ(d.rotationEnd, 180);
    EXPECT_FLOAT_EQ(d.rotationEndVariance, 30);
    // The extra parentheses are needed: the preprocessor would otherwise split the braced colour
    // at its commas into several macro arguments.
    EXPECT_EQ(d.startColor, (Color4F{1, 0.9f, 0.8f, 1}));
    EXPECT_EQ(d.startColorVariance, (Color4F{0.1f, 0.05f, 0, 0}));
    EXPECT_EQ(d.finishColor, (Color4F{0.5f, 0.4f, 0.3f, 0}));
    EXPECT_EQ(d.finishColorVariance, (Color4F{0, 0, 0.2f, 0}));
    EXPECT_EQ(d.emitterType, ParticleDefinition::EmitterType::Gravity);
    EXPECT_FLOAT_EQ(d.maxRadius, 100);
    EXPECT_FLOAT_EQ(d.maxRadiusVariance, 10);
    EXPECT_FLOAT_EQ(d.minRadius, 5);
    EXPECT_FLOAT_EQ(d.rotatePerSecond, 90);
    EXPECT_FLOAT_EQ(d.rotatePerSecondVariance, 15);
    EXPECT_EQ(d.blend, kBlendAdditive);
    EXPECT_EQ(d.textureFileName, "spark.png");
    // The rate is the maximum over the mean lifespan, 120 / 1.5 = 80 births a second. The lifespan
    // variance of 0.25 plays no part in it.
    EXPECT_FLOAT_EQ(d.emissionRate(), 120 / 1.5f);
}

TEST(ParticleDefinition, ClampsNumbersToSaneBounds) {
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one loop check different fields: d.*c.field reads whichever
        // field the case names.
        float ParticleDefinition::*field;
        float expected;
    };
    // Out-of-range numbers are pulled to a bound, not refused. Speed keeps its sign while its size
    // is limited. Two of the results are markers and not nearest bounds: finish sizes of -1 and
    // -50 both become kSameSizeAsStart, and a duration of -7 becomes -1.
    const Case cases[] = {
        {"particleLifespan", "100000", &ParticleDefinition::lifespan, ParticleDefinition::kMaxLifespan},
        {"particleLifespan", "-3", &ParticleDefinition::lifespan, 0},
        {"startParticleSize", "1e30", &ParticleDefinition::startSize, ParticleDefinition::kMaxSize},
        {"finishParticleSize", "-1", &ParticleDefinition::finishSize, ParticleDefinition::kSameSizeAsStart},
        {"finishParticleSize", "-50", &ParticleDefinition::finishSize, ParticleDefinition::kSameSizeAsStart},
        {"speed", "-1e300", &ParticleDefinition::speed, -ParticleDefinition::kMaxMagnitude},
        {"duration", "-7", &ParticleDefinition::duration, -1},
        {"duration", "1e9", &ParticleDefinition::duration, ParticleDefinition::kMaxDuration},
    };
    for (const Case& c : cases) {
        // maxParticles goes along in each case because a definition without it is refused, which
        // would hide the clamp being tested.
        const ParticleDefinition d = parsed(plist({{"maxParticles", "10"}, {c.key, c.value}}));
        EXPECT_FLOAT_EQ(d.*c.field, c.expected) << c.key << " = " << c.value;
    }
    EXPECT_EQ(parsed(plist({{"maxParticles", "1000000"}})).maxParticles, ParticleDefinition::kMaxParticles);
    EXPECT_EQ(parsed(plist({{"maxParticles", "-5"}})).maxParticles, 0);
    EXPECT_FLOAT_EQ(parsed(plist({{"maxParticles", "1"}, {"startColorRed", "7"}})).startColor.r, 1.0f);
    // An emitter type of 9 ends as Radius and does not fail the parse.
    EXPECT_EQ(parsed(plist({{"maxParticles", "1"}, {"emitterType", "9"}})).emitterType,
              ParticleDefinition::EmitterType::Radius);
    // Beyond any integer's range too (the sanitizer build catches a conversion of these).
    for (const char* factor : {"12345", "1e99", "-1e99", "-1", "1e30"})
        EXPECT_EQ(parsed(plist({{"maxParticles", "1"}, {"blendFuncSource", factor}})).blend, kBlendNormal)
            << "an unknown blend factor " << factor << " falls back to normal blending";
    EXPECT_EQ(parsed(plist({{"maxParticles", "<string> 40 </string>"}})).maxParticles, 40)
        << "numbers written as strings are read";
}

TEST(ParticleDefinition, RefusesWhatIsNotADictionaryOfNumbers) {
    // Well formed, and maxParticles is given properly, so the 40 nested arrays under a key of no
    // meaning are the only ground for refusing it.
    std::string deep = "<plist><dict><key>maxParticles</key><integer>5</integer><key>x</key>";
    for (int i = 0; i < 40; ++i) deep += "<array>";
    for (int i = 0; i < 40; ++i) deep += "</array>";
    deep += "</dict></plist>";
    // Deep enough to run out any stack that takes a call per level.
    std::string hostile = "<plist><dict><key>maxParticles</key><integer>5</integer><key>x</key>";
    for (int i = 0; i < 200000; ++i) hostile += "<array>";
    std::string huge = plist({{"maxParticles", "5"}});
    // The closing </plist> is 8 characters long, so size() - 8 puts the spaces just before it. The
    // text stays well formed and is over kMaxFileBytes by its own length.
    huge.insert(huge.size() - 8, std::string(ParticleDefinition::kMaxFileBytes, ' '));

    // Each input is meant to fail for the reason in its label. "nan" and "inf" are here because
    // the standard number conversions accept those words. The NUL case gives its length, 70, which
    // is 65 characters of valid plist, the NUL and "junk": without a length the string would end
    // at the NUL and be a valid file.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not XML", "{ \"maxParticles\": 5 }"},
        {"unclosed element", "<plist><dict><key>maxParticles</key><real>5</real>"},
        {"an array at the top", "<plist><array><real>1</real></array></plist>"},
        {"a key without a value", "<plist><dict><key>maxParticles</key></dict></plist>"},
        {"a value without a key", "<plist><dict><real>1</real><key>maxParticles</key></dict></plist>"},
        {"NaN", plist({{"maxParticles", "5"}, {"speed", "nan"}})},
        {"infinity", plist({{"maxParticles", "5"}, {"speed", "inf"}})},
        {"words for a number", plist({{"maxParticles", "5"}, {"speed", "fast"}})},
        {"a number with trailing junk", plist({{"maxParticles", "5"}, {"angle", "90deg"}})},
        {"a dictionary for a number", plist({{"maxParticles", "<dict></dict>"}})},
        {"no maxParticles", plist({{"speed", "5"}})},
        {"nested too deeply", deep},
        {"nested far too deeply, never closed", hostile},
        {"a closing tag that is not the open one", "<plist><dict><key>maxParticles</key><real>5</integer></dict></plist>"},
        {"a NUL byte", std::string("<plist><dict><key>maxParticles</key><real>5</real></dict></plist>\0junk", 70)},
        {"over 1 MiB", huge},
    };
    for (const auto& [what, xml] : cases) {
        ParticleDefinition def;
        // No input holds 77, so a parser that wrote to the output before it found the fault would
        // be caught.
        def.maxParticles = 77;
        std::string error;
        EXPECT_FALSE(parseParticleDefinition(xml, def, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
        EXPECT_EQ(def.maxParticles, 77) << what << ": the output is left alone on failure";
    }
    // A reason quotes the file's names short, whatever their length.
    const std::string longKey(100000, 'k');
    // The first text has the long name as a key without a value, the second as an element. The
    // name alone has 100000 characters, so a reason that quoted it in full would break the limit
    // of 100.
    for (const std::string& xml : {"<plist><dict><key>" + longKey + "</key></dict></plist>",
                                   "<plist><dict><" + longKey + "/></dict></plist>"}) {
        ParticleDefinition def;
        std::string error;
        EXPECT_FALSE(parseParticleDefinition(xml, def, error));
        EXPECT_LT(error.size(), 100u) << error.substr(0, 200);
    }
}

// ------------------------------------------------------------------------ emitter

TEST(ParticleEmitter, SameSeedGivesTheSameParticlesAfterManyFrames) {
    // a and b share a definition and a seed and must agree exactly; c differs from them by its
    // seed alone. 150 frames are 2.5 s, longer than the 2 s lifespan, so the comparison also
    // covers particles born after the first ones have died.
    ParticleEmitter a(fountain(), 42), b(fountain(), 42), c(fountain(), 43);
    run(a, 150);
    run(b, 150);
    run(c, 150);
    ASSERT_EQ(a.count(), b.count());
    // Without a lower bound the loop below could pass by comparing nothing.
    ASSERT_GT(a.count(), 50u);
    for (std::size_t i = 0; i < a.count(); ++i) {
        EXPECT_EQ(a.particles()[i].pos, b.particles()[i].pos) << i;
        EXPECT_EQ(a.particles()[i].size, b.particles()[i].size) << i;
    }
    bool differs = c.count() != a.count();
    // The loop runs only when the counts are equal, which keeps the index valid for c as well, and
    // it ends at the first difference.
    for (std::size_t i = 0; !differs && i < a.count(); ++i) differs = !(a.particles()[i].pos == c.particles()[i].pos);
    EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST(ParticleEmitter, EmitsMaxParticlesOverLifespanEachSecondAndNeverMore) {
    ParticleEmitter e(fountain(), 1);
    run(e, 60);  // 1 s at 50 a second, none dead yet
    // One particle either way is allowed, since sixty additions of a rounded 1/60 need not come to
    // exactly one second.
    EXPECT_NEAR(static_cast<double>(e.count()), 50.0, 1.0);
    // Ten more seconds are five lifespans. Births and deaths then balance at 50 a second times 2
    // s, which is 100 alive.
    run(e, 600);
    EXPECT_LE(e.count(), 100u);
    EXPECT_GE(e.count(), 98u) << "a steady state fills the system";

    // A stall of several seconds does not burst past the maximum.
    ParticleEmitter stalled(fountain(), 1);
    // Five seconds at 50 a second would be 250 births in one step, so the cap has to hold within a
    // single update.
    stalled.update(5.0f);
    EXPECT_LE(stalled.count(), 100u);
}

TEST(ParticleEmitter, StopLetsTheLivingParticlesFinish) {
    ParticleEmitter e(fountain(), 3);
    // At 1.5 s about 75 particles are alive, and the oldest is still short of its 2 s.
    run(e, 90);
    e.stop();
    EXPECT_FALSE(e.isActive());
    std::size_t last = e.count();
    ASSERT_GT(last, 0u);
    run(e, 1);
    EXPECT_GT(e.count(), 0u) << "stopping does not kill what lives";
    // With the single frame above, this makes 151 frames, a little over 2.5 s. Even a particle
    // born just before the stop has then outlived its 2 s. The count is compared with the frame
    // before, so one late birth would show unless a death hid it.
    for (int frame = 0; frame < 150; ++frame) {
        run(e, 1);
        EXPECT_LE(e.count(), last) << "no births after stop, frame " << frame;
        last = e.count();
    }
    EXPECT_EQ(e.count(), 0u) << "all gone once the longest lifespan has passed";
}

TEST(ParticleEmitter, ResetStartsOverAndAFiniteDurationStopsItself) {
    ParticleDefinition d = fountain();
    d.duration = 0.5f;
    ParticleEmitter e(d, 5);
    // 45 frames are 0.75 s: past the 0.5 s of emission but before the first death. The count is
    // therefore the number of births, 0.5 s at 50 a second, or 25.
    run(e, 45);
    EXPECT_FALSE(e.isActive()) << "stopped after 0.5 s";
    const std::size_t afterBurst = e.count();
    EXPECT_NEAR(static_cast<double>(afterBurst), 25.0, 1.5);
    // Resetting must restart the emission time as well as clear the particles. If the elapsed time
    // were kept, the second run could not reach 25 again.
    e.reset();
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.count(), 0u);
    run(e, 45);
    EXPECT_NEAR(static_cast<double>(e.count()), static_cast<double>(afterBurst), 1.5);
}

TEST(ParticleEmitter, GravityModeMovesAlongTheAngleAndFallsWithGravity) {
    ParticleDefinition d;
    d.maxParticles = 1;
    d.lifespan = 10;
    d.angle = 0;  // along +x
    d.speed = 60;
    d.gravity = {0, -100};
    ParticleEmitter e(d, 9);
    e.update(10.0f);  // one birth every 10 s: the first one now
    run(e, 60);
    ASSERT_EQ(e.count(), 1u);
    const Particle& p = e.particles()[0];
    // One second at 60 units a second gives x = 60. The fall is half of 100 times 1 s squared,
    // about 50 units, so the bound of -40 below leaves room for the error of stepping.
    EXPECT_NEAR(p.pos.x, 60.0f, 2.0f);
    EXPECT_LT(p.pos.y, -40.0f) << "gravity pulls towards -y (down)";
}

TEST(ParticleEmitter, RadiusModeCirclesFromMaxRadiusTowardsMinRadius) {
    ParticleDefinition d;
    d.emitterType = ParticleDefinition::EmitterType::Radius;
    d.maxParticles = 1;
    d.lifespan = 1;
    d.maxRadius = 100;
    d.minRadius = 0;
    d.rotatePerSecond = 180;
    ParticleEmitter e(d, 2);
    // The rate is one a second, so this step gives one birth. The radius checked below is still
    // the full 100, which means that a new particle is not aged by the step that bears it.
    e.update(1.0f);  // the one particle is born
    ASSERT_EQ(e.count(), 1u);
    // A copy, not a reference: the next update moves the particle, and the starting position is
    // needed for the perpendicular check.
    const Particle born = e.particles()[0];
    EXPECT_NEAR(std::hypot(born.pos.x, born.pos.y), 100.0f, 0.01f);
    e.update(0.5f);
    const Particle& half = e.particles()[0];
    EXPECT_NEAR(std::hypot(half.pos.x, half.pos.y), 50.0f, 0.5f) << "halfway through life, halfway in";
    // 90° turned (180° a second for 0.5 s): the position is perpendicular to where it started.
    EXPECT_NEAR(born.pos.x * half.pos.x + born.pos.y * half.pos.y, 0.0f, 1.0f);
}

TEST(ParticleEmitter, ColourAndSizeGoFromStartToFinishOverTheLife) {
    ParticleDefinition d;
    d.maxParticles = 1;
    d.lifespan = 2;
    d.startSize = 40;
    d.finishSize = 0;
    d.startColor = {1, 1, 1, 1};
    d.finishColor = {0, 0.5f, 1, 0};
    ParticleEmitter e(d, 1);
    e.update(2.0f);
    ASSERT_EQ(e.count(), 1u);
    // Half of the 2 s life has passed, so each value is midway: size 40 to 0 gives 20, red 1 to 0
    // gives 0.5, green 1 to 0.5 gives 0.75, and alpha 1 to 0 gives 0.5.
    e.update(1.0f);
    const Particle& p = e.particles()[0];
    EXPECT_NEAR(p.size, 20.0f, 0.01f);
    EXPECT_NEAR(p.color.r, 0.5f, 0.001f);
    EXPECT_NEAR(p.color.g, 0.75f, 0.001f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.001f);
}
// ------------------------------------------------------------------------ node
// (appended to Particle_test.cpp once the scene graph links)

TEST(ParticleSystem, BadDefinitionsGiveAnInertSystemAndOneErrorLineNamingTheFile) {
    ScratchDir scratch;
    scratch.write("broken.plist", "<plist><dict><key>maxParticles</key>");
    scratch.write("words.plist", plist({{"maxParticles", "many"}}));
    // The padding follows the closing tag here and alone fills kMaxFileBytes, so the file is over
    // the limit.
    scratch.write("huge.plist", plist({{"maxParticles", "5"}}) + std::string(ParticleDefinition::kMaxFileBytes, ' '));
    std::string deep = "<plist><dict><key>maxParticles</key><integer>5</integer><key>x</key>";
    for (int i = 0; i < 5000; ++i) deep += "<dict>";
    for (int i = 0; i < 5000; ++i) deep += "</dict>";
    deep += "</dict></plist>";
    scratch.write("deep.plist", deep);
    FileSetup files({scratch.path()}, scratch.path());
    for (const char* name : {"missing.plist", "broken.plist", "words.plist", "huge.plist", "deep.plist"}) {
        // A new capture for each name keeps the count of errors to that file alone.
        LogCapture log;
        Ptr<ParticleSystem> ps = ParticleSystem::create(name);
        // create() must return a node even when loading fails, so a scene can add it without a
        // null check.
        ASSERT_TRUE(ps) << name;
        EXPECT_TRUE(ps->isInert()) << name;
        EXPECT_FALSE(ps->isActive()) << name;
        // Neither a reset nor an update may wake an inert system or log a second line; the counts
        // are read only after both.
        ps->resetSystem();
        ps->update(1.0f);
        EXPECT_EQ(ps->getParticleCount(), 0u) << name;
        EXPECT_EQ(log.errors(), 1u) << name;
        EXPECT_EQ(log.errorsMentioning(name), 1u) << name;
    }
}

TEST(ParticleSystem, GlobalSeedRepeatsARunOfSeveralSystems) {
    FileSetup files({dataDir()}, dataDir());
    // Both systems are made from one definition and in the same order in each run, so the first of
    // one run can be compared with the first of the other.
    const auto runTwo = [] {
        Ptr<ParticleSystem> a = ParticleSystem::createWithDefinition(fountain());
        Ptr<ParticleSystem> b = ParticleSystem::createWithDefinition(fountain());
        for (int i = 0; i < 90; ++i) {
            a->update(1.0f / 60.0f);
            b->update(1.0f / 60.0f);
        }
        return std::pair{a->getParticles(), b->getParticles()};
    };
    ParticleSystem::setGlobalSeed(1234);
    const auto first = runTwo();
    // The seed is set again so that the second pair starts from the same point as the first.
    ParticleSystem::setGlobalSeed(1234);
    const auto again = runTwo();
    ASSERT_EQ(first.first.size(), again.first.size());
    ASSERT_GT(first.first.size(), 0u);
    for (std::size_t i = 0; i < first.first.size(); ++i) EXPECT_EQ(first.first[i].pos, again.first[i].pos);
    ASSERT_EQ(first.second.size(), again.second.size());
    for (std::size_t i = 0; i < first.second.size(); ++i) EXPECT_EQ(first.second[i].pos, again.second[i].pos);
    EXPECT_FALSE(first.first[0].pos == first.second[0].pos) << "two systems of one run differ from each other";
}

TEST(ParticleSystem, DrawsEachParticleCentredOnItSizedAndTintedByItsColour) {
    ScratchDir scratch;
    std::string error;
    ASSERT_TRUE(savePng(*solidTexture(4, 4, argb(255, 255, 255, 255)), scratch.file("dot.png"), error)) << error;
    FileSetup files({scratch.path()}, scratch.path());
    // The cache is shared by the whole test program, so an entry of the same name could otherwise
    // be served in place of this file.
    TextureCache::instance().removeAllTextures();
    ParticleDefinition d;
    d.maxParticles = 1;
    d.lifespan = 100;
    d.startSize = 6;
    d.finishSize = ParticleDefinition::kSameSizeAsStart;
    // Start and finish colours are equal, so the tint does not depend on age. The texture is
    // white, which leaves the tint as the colour drawn.
    d.startColor = d.finishColor = {0, 1, 0, 1};
    d.textureFileName = "dot.png";
    Ptr<Scene> scene = Scene::create();
    ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
    ps->setPosition(10, 10);
    scene->addChild(ps);
    ps->update(100.0f);  // the one particle is born, at rest on the emitter
    ASSERT_EQ(ps->getParticleCount(), 1u);
    FrameRenderer frames(20, 20, {20, 20});
    frames.render(scene.get(), {0, 0, 0, 0});
    Renderer& r = frames.renderer();
    // Size 6 centred on (10, 10) covers 7 to 13 on both axes, so pixels 7 to 12 are filled, while
    // 6 and 13 stay empty.
    EXPECT_EQ(hex(r.pixelAt(7, 7)), hex(argb(255, 0, 255, 0)));
    EXPECT_EQ(hex(r.pixelAt(12, 12)), hex(argb(255, 0, 255, 0)));
    EXPECT_EQ(r.pixelAt(6, 10), 0u);
    EXPECT_EQ(r.pixelAt(13, 10), 0u);
    TextureCache::instance().removeAllTextures();
}

TEST(ParticleSystem, StopAndResetWorkOnTheNode) {
    Ptr<ParticleSystem> ps = ParticleSystem::createWithDefinition(fountain());
    for (int i = 0; i < 60; ++i) ps->update(1.0f / 60.0f);
    const std::size_t living = ps->getParticleCount();
    ASSERT_GT(living, 0u);
    ps->stopSystem();
    ps->update(1.0f / 60.0f);
    EXPECT_FALSE(ps->isActive());
    EXPECT_GT(ps->getParticleCount(), 0u);
    // A bound and not an equality: after the stop nothing may be born, while a death would be
    // allowed.
    EXPECT_LE(ps->getParticleCount(), living);
    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
}

// GoogleTest does not allow TEST and TEST_F to share a suite name, and ParticleSystem is already
// used with TEST, so the fixture needs a name of its own.
class ParticleSystemInScene : public scenetest::SceneTest {};

TEST_F(ParticleSystemInScene, RunsOnItsOwnTimerOnlyWhileInTheRunningScene) {
    // Built into a scene that is not running yet: nothing moves until it runs.
    Ptr<Scene> next = Scene::create();  // nobody else holds it until it runs
    ParticleSystem* ps = ParticleSystem::createWithDefinition(fountain());
    next->addChild(ps);
    runScene();
    // Half a second passes while another scene runs, and no update is called by hand, so any
    // particle would mean that the timer ran too early.
    frames(30);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    director()->replaceScene(next.get());
    frames(61);
    EXPECT_NEAR(static_cast<double>(ps->getParticleCount()), 50.0, 2.0) << "a second of births at 50 a second";

    // Taken out (with clean-up) it stands still; put back, it carries on.
    Ptr<ParticleSystem> keep = ps;
    // keep holds the node from here on, since its parent gives it up.
    ps->removeFromParent();
    const std::size_t parked = ps->getParticleCount();
    frames(30);
    EXPECT_EQ(ps->getParticleCount(), parked);
    next->addChild(ps);
    // Half a second adds about 25 births while the oldest particle is still under 2 s of simulated
    // life, so the count must grow.
    frames(30);
    EXPECT_GT(ps->getParticleCount(), parked);
}
