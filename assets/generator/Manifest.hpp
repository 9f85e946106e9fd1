// The manifest is the single list of every resource in the pack: one line per file or per
// numbered family of files. See assets/manifest.txt for the format.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

enum class Kind { Picture, Sound, Particle };

struct Resource {
  std::string name;      // the file name exactly as the game asks for it
  Kind kind = Kind::Picture;
  int width = 0;         // pictures only
  int height = 0;
  std::string recipe;    // how it is made
  std::map<std::string, int> vars;            // the family numbers that produced this name
  std::map<std::string, std::string> params;  // recipe settings, with {var} already substituted
  std::string section;   // manifest section, groups the contact sheet
  int line = 0;          // manifest line, for error messages

  // A family number; throws std::runtime_error naming the resource when absent.
  int var(const std::string& key) const;
  int var(const std::string& key, int fallback) const;
  std::string param(const std::string& key, const std::string& fallback = "") const;
  double number(const std::string& key, double fallback) const;
  bool has(const std::string& key) const { return params.count(key) != 0; }
};

struct Manifest {
  std::vector<Resource> resources;
  std::vector<std::string> errors;  // "manifest.txt:12: ..." lines; empty when valid
};

// Parses manifest text; `origin` names it in error messages.
Manifest parseManifest(const std::string& text, const std::string& origin);
// Reads and parses a file; a missing file is one error line.
Manifest loadManifest(const std::string& path);

const char* kindName(Kind k);

}  // namespace assetgen
