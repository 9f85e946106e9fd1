// Particle definitions: one look per moment, written with every key the engine reads.
// Angles in degrees counter-clockwise from +x (90 is up), gravity in units/s^2 (negative y
// falls), colours 0..1. Textures come from the manifest line (texture=...).
#include <stdexcept>

#include "Recipes.hpp"

namespace assetgen {

namespace {

struct Rgba {
  double r, g, b, a;
};

struct Emitter {
  long maxParticles = 100;
  double duration = -1;
  double life = 1, lifeVar = 0;
  double angle = 90, angleVar = 0;
  double speed = 100, speedVar = 0;
  double srcVarX = 0, srcVarY = 0;
  double gravityX = 0, gravityY = 0;
  double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
  double startSize = 32, startSizeVar = 0, endSize = 32, endSizeVar = 0;
  double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
  Rgba start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
  long emitterType = 0;  // 0 gravity, 1 radial
  double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
  long blendSrc = 770, blendDst = 771;  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
};

PlistValue real(double v) { return {PlistValue::Type::Real, v, 0, {}}; }
PlistValue integer(long v) { return {PlistValue::Type::Integer, 0, v, {}}; }
PlistValue text(const std::string& v) { return {PlistValue::Type::String, 0, 0, v}; }

ParticleDef toDef(const Emitter& e, const Resource& r) {
  const std::string texture = r.param("texture");
  if (texture.empty()) throw std::runtime_error(r.name + ": a particle definition needs texture=");
  return {
      {"maxParticles", integer(e.maxParticles)},
      {"duration", real(e.duration)},
      {"particleLifespan", real(e.life)},
      {"particleLifespanVariance", real(e.lifeVar)},
      {"angle", real(e.angle)},
      {"angleVariance", real(e.angleVar)},
      {"speed", real(e.speed)},
      {"speedVariance", real(e.speedVar)},
      {"sourcePositionVariancex", real(e.srcVarX)},
      {"sourcePositionVariancey", real(e.srcVarY)},
      {"gravityx", real(e.gravityX)},
      {"gravityy", real(e.gravityY)},
      {"radialAcceleration", real(e.radialAccel)},
      {"radialAccelVariance", real(e.radialAccelVar)},
      {"tangentialAcceleration", real(e.tangentialAccel)},
      {"tangentialAccelVariance", real(e.tangentialAccelVar)},
      {"startParticleSize", real(e.startSize)},
      {"startParticleSizeVariance", real(e.startSizeVar)},
      {"finishParticleSize", real(e.endSize)},
      {"finishParticleSizeVariance", real(e.endSizeVar)},
      {"rotationStart", real(e.rotStart)},
      {"rotationStartVariance", real(e.rotStartVar)},
      {"rotationEnd", real(e.rotEnd)},
      {"rotationEndVariance", real(e.rotEndVar)},
      {"startColorRed", real(e.start.r)},
      {"startColorGreen", real(e.start.g)},
      {"startColorBlue", real(e.start.b)},
      {"startColorAlpha", real(e.start.a)},
      {"startColorVarianceRed", real(e.startVar.r)},
      {"startColorVarianceGreen", real(e.startVar.g)},
      {"startColorVarianceBlue", real(e.startVar.b)},
      {"startColorVarianceAlpha", real(e.startVar.a)},
      {"finishColorRed", real(e.finish.r)},
      {"finishColorGreen", real(e.finish.g)},
      {"finishColorBlue", real(e.finish.b)},
      {"finishColorAlpha", real(e.finish.a)},
      {"finishColorVarianceRed", real(e.finishVar.r)},
      {"finishColorVarianceGreen", real(e.finishVar.g)},
      {"finishColorVarianceBlue", real(e.finishVar.b)},
      {"finishColorVarianceAlpha", real(e.finishVar.a)},
      {"emitterType", integer(e.emitterType)},
      {"maxRadius", real(e.maxRadius)},
      {"maxRadiusVariance", real(e.maxRadiusVar)},
      {"minRadius", real(e.minRadius)},
      {"rotatePerSecond", real(e.rotatePerSecond)},
      {"rotatePerSecondVariance", real(e.rotatePerSecondVar)},
      {"blendFuncSource", integer(e.blendSrc)},
      {"blendFuncDestination", integer(e.blendDst)},
      {"textureFileName", text(texture)},
  };
}

// A finished tool: golden stars bursting out and falling.
ParticleDef burstStars(const Resource& r) {
  Emitter e;
  e.maxParticles = 200;
  e.duration = 0.25;
  // A ring of stars around the finished tool: thrown out, held back and gone within about a
  // hundred units, so that it stays on the tool and never sprays across the kitchen.
  e.life = 0.75, e.lifeVar = 0.2;
  e.angle = 90, e.angleVar = 180;
  e.speed = 190, e.speedVar = 50;
  e.radialAccel = -240;
  e.tangentialAccelVar = 40;
  e.gravityY = -60;
  e.startSize = 46, e.startSizeVar = 16, e.endSize = 10, e.endSizeVar = 6;
  e.rotStartVar = 180, e.rotEnd = 360, e.rotEndVar = 180;
  e.start = {1, 0.85, 0.25, 1}, e.startVar = {0, 0.15, 0.3, 0};
  e.finish = {1, 0.45, 0.75, 0}, e.finishVar = {0, 0.2, 0.2, 0};
  e.blendDst = 1;  // additive: the stars glow
  return toDef(e, r);
}

// A finished stage: confetti of every colour thrown up over the whole screen.
ParticleDef celebration(const Resource& r) {
  Emitter e;
  e.maxParticles = 900;
  e.duration = 0.6;
  e.life = 2.6, e.lifeVar = 0.6;
  e.angle = 90, e.angleVar = 70;
  e.speed = 560, e.speedVar = 220;
  e.srcVarX = 300, e.srcVarY = 40;
  e.gravityY = -450;
  e.tangentialAccelVar = 60;
  e.startSize = 26, e.startSizeVar = 8, e.endSize = 22, e.endSizeVar = 8;
  e.rotStartVar = 180, e.rotEnd = 720, e.rotEndVar = 360;
  e.start = {0.6, 0.6, 0.6, 1}, e.startVar = {0.4, 0.4, 0.4, 0};
  e.finish = {0.6, 0.6, 0.6, 0.8}, e.finishVar = {0.4, 0.4, 0.4, 0.2};
  return toDef(e, r);
}

// Play pressed: a ring of rainbow sparks flying out and swirling.
ParticleDef playBurst(const Resource& r) {
  Emitter e;
  e.maxParticles = 150;
  e.duration = 0.2;
  e.life = 0.7, e.lifeVar = 0.2;
  e.angle = 90, e.angleVar = 180;
  e.emitterType = 1;
  e.maxRadius = 10, e.maxRadiusVar = 5, e.minRadius = 240;
  e.rotatePerSecond = 90, e.rotatePerSecondVar = 40;
  e.startSize = 42, e.startSizeVar = 12, e.endSize = 8, e.endSizeVar = 4;
  e.start = {0.7, 0.7, 0.7, 1}, e.startVar = {0.3, 0.3, 0.3, 0};
  e.finish = {1, 1, 1, 0};
  e.blendDst = 1;
  return toDef(e, r);
}

// Wheat grains streaming from the tipped bowl into the hopper, until stopped. The emitter sits
// at the bowl's lip, kitchen (294, 473); the mill's dark mouth is the ellipse centred (235, 400)
// with radii 72 x 16 (mill art (190, 250) with the mill's origin at (45, 150)). Thrown down and
// to the left and living 0.35 s, a grain ends 57..84 units below and 22..43 left of the lip:
// inside the mouth, where it vanishes as if it fell in, never on the rim or over the front.
ParticleDef grainStream(const Resource& r) {
  Emitter e;
  e.maxParticles = 56;  // 160 grains a second
  e.life = 0.35, e.lifeVar = 0.02;
  e.angle = 220, e.angleVar = 4;
  e.speed = 120, e.speedVar = 10;
  e.srcVarX = 5, e.srcVarY = 3;
  e.gravityY = -700;
  e.startSize = 16, e.startSizeVar = 4, e.endSize = 14, e.endSizeVar = 4;
  e.rotStartVar = 180, e.rotEndVar = 360;
  e.finish = {1, 1, 1, 1};
  return toDef(e, r);
}

// The pours of the batter stage start where the stage puts their emitters, by the tipped
// tool's lip, and fall into the mixing bowl (its opening is the ellipse of radii 139 x 31 about
// kitchen (374, 327)): each lives just long enough to reach the opening and ends inside it,
// never in front of the bowl.

// Flour puffs falling from the tipped sack's lip, (329, 495), 101..184 down and fading out on the
// way; the sack pours for 2 s and does not stop them, so they end by themselves.
ParticleDef flourPour(const Resource& r) {
  Emitter e;
  e.maxParticles = 100;
  e.duration = 1.9;
  e.life = 0.7, e.lifeVar = 0.08;
  e.angle = 275, e.angleVar = 10;
  e.speed = 60, e.speedVar = 20;
  e.srcVarX = 12, e.srcVarY = 4;
  e.gravityY = -400;
  e.startSize = 30, e.startSizeVar = 10, e.endSize = 52, e.endSizeVar = 12;
  e.start = {1, 1, 1, 0.9}, e.finish = {1, 1, 1, 0};
  return toDef(e, r);
}

// Baking powder drifting down from the tipped tub's lip, (458, 430): puffs end 72..120 lower.
ParticleDef powderPour(const Resource& r) {
  Emitter e;
  e.maxParticles = 60;
  e.duration = 1.0;
  e.life = 0.6, e.lifeVar = 0.06;
  e.angle = 250, e.angleVar = 12;
  e.speed = 40, e.speedVar = 10;
  e.srcVarX = 10, e.srcVarY = 4;
  e.gravityY = -400;
  e.startSize = 24, e.startSizeVar = 6, e.endSize = 40, e.endSizeVar = 8;
  e.start = {1, 1, 1, 0.95}, e.finish = {1, 1, 1, 0};
  return toDef(e, r);
}

// Sugar crystals trickling from the tipped bowl's lip, (329, 495), 120..181 down; the bowl
// pours for 1.85 s and does not stop them, so they end by themselves.
ParticleDef sugarPour(const Resource& r) {
  Emitter e;
  e.maxParticles = 160;
  e.duration = 1.75;
  e.life = 0.6, e.lifeVar = 0.05;
  e.angle = 280, e.angleVar = 8;
  e.speed = 70, e.speedVar = 15;
  e.srcVarX = 10, e.srcVarY = 3;
  e.gravityY = -600;
  e.startSize = 10, e.startSizeVar = 3, e.endSize = 8, e.endSizeVar = 2;
  e.rotStartVar = 180, e.rotEndVar = 180;
  e.finish = {1, 1, 1, 0.5};
  return toDef(e, r);
}

// A milk stream from the carton's spout, (410, 450), until stopped: drops end 98..142 lower.
ParticleDef milkPour(const Resource& r) {
  Emitter e;
  e.maxParticles = 112;
  e.life = 0.42, e.lifeVar = 0.03;
  e.angle = 235, e.angleVar = 6;
  e.speed = 140, e.speedVar = 15;
  e.srcVarX = 3, e.srcVarY = 3;
  e.gravityY = -800;
  e.startSize = 18, e.startSizeVar = 4, e.endSize = 14, e.endSizeVar = 4;
  e.finish = {1, 1, 1, 0.9};
  return toDef(e, r);
}

// Fruit pieces tumbling from the tipped fruit bowl's lip, (350, 395): they end 39..73 lower.
ParticleDef fruitFall(const Resource& r) {
  Emitter e;
  e.maxParticles = 22;
  e.duration = 2.0;
  e.life = 0.35, e.lifeVar = 0.04;
  e.angle = 290, e.angleVar = 20;
  e.speed = 35, e.speedVar = 15;
  e.srcVarX = 16, e.srcVarY = 4;
  e.gravityY = -700;
  e.startSize = 30, e.startSizeVar = 6, e.endSize = 28, e.endSizeVar = 6;
  e.rotStartVar = 180, e.rotEndVar = 360;
  e.finish = {1, 1, 1, 1};
  return toDef(e, r);
}

// Crumbs flying off a bite.
ParticleDef crumbs(const Resource& r) {
  Emitter e;
  e.maxParticles = 120;
  e.duration = 0.12;
  e.life = 0.8, e.lifeVar = 0.2;
  e.angle = 90, e.angleVar = 80;
  e.speed = 180, e.speedVar = 60;
  e.srcVarX = 10, e.srcVarY = 6;
  e.gravityY = -900;
  e.startSize = 18, e.startSizeVar = 6, e.endSize = 12, e.endSizeVar = 4;
  e.rotStartVar = 180, e.rotEnd = 0, e.rotEndVar = 540;
  e.startVar = {0.05, 0.05, 0.05, 0};
  e.finish = {1, 1, 1, 0.6};
  return toDef(e, r);
}

// A blown-out candle's puff: a short breath of grey rising from the flame, widening and thinning
// as it goes.
ParticleDef candleSmoke(const Resource& r) {
  Emitter e;
  e.maxParticles = 40;
  e.duration = 0.5;
  e.life = 1.1, e.lifeVar = 0.2;
  e.angle = 90, e.angleVar = 12;
  e.speed = 60, e.speedVar = 15;
  e.srcVarX = 4, e.srcVarY = 2;
  e.gravityY = 30;
  e.startSize = 16, e.startSizeVar = 4, e.endSize = 46, e.endSizeVar = 8;
  e.start = {1, 1, 1, 0.85}, e.finish = {1, 1, 1, 0};
  return toDef(e, r);
}

}  // namespace

void addParticles(RecipeBook& b) {
  b.particles["burst_stars"] = burstStars;
  b.particles["celebration"] = celebration;
  b.particles["play_burst"] = playBurst;
  b.particles["grain_stream"] = grainStream;
  b.particles["flour_pour"] = flourPour;
  b.particles["powder_pour"] = powderPour;
  b.particles["sugar_pour"] = sugarPour;
  b.particles["milk_pour"] = milkPour;
  b.particles["fruit_fall"] = fruitFall;
  b.particles["crumbs"] = crumbs;
  b.particles["candle_smoke"] = candleSmoke;
}

}  // namespace assetgen
