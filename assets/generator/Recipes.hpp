// Every recipe the manifest may name, grouped by what it makes.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Manifest.hpp"

namespace assetgen {

// A picture being drawn: the canvas is res.width x res.height, transparent.
struct Pic {
  cairo_t* cr;
  double w, h;
  const Resource& res;
  // Node-space y (origin bottom-left, as the game places children) to cairo y.
  double Y(double yUp) const { return h - yUp; }
};
using PictureRecipe = void (*)(Pic&);

// Mono samples at kSampleRate, in [-1, 1].
constexpr int kSampleRate = 44100;
using SoundRecipe = std::vector<float> (*)(const Resource&);

// One particle definition as ordered (key, typed value) pairs of the property list.
struct PlistValue {
  enum class Type { Real, Integer, String } type;
  double real = 0;
  long integer = 0;
  std::string text;
};
using ParticleDef = std::vector<std::pair<std::string, PlistValue>>;
using ParticleRecipe = ParticleDef (*)(const Resource&);

struct RecipeBook {
  std::map<std::string, PictureRecipe> pictures;
  std::map<std::string, SoundRecipe> sounds;
  std::map<std::string, ParticleRecipe> particles;
};

// Built once, read-only afterwards (safe to share between worker threads).
const RecipeBook& recipes();

// Registration, one per source file of recipes.
void addCommonPictures(RecipeBook&);
void addMillPictures(RecipeBook&);
void addFruitPictures(RecipeBook&);
void addMixingPictures(RecipeBook&);
void addMouldPictures(RecipeBook&);
void addOvenPictures(RecipeBook&);
void addCakePictures(RecipeBook&);
void addDecorationPictures(RecipeBook&);
void addHomePictures(RecipeBook&);
void addParticleTextures(RecipeBook&);
void addSoundEffects(RecipeBook&);
void addMusic(RecipeBook&);
void addVoices(RecipeBook&);
void addParticles(RecipeBook&);

}  // namespace assetgen
