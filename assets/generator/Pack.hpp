// Generating the pack: every manifest resource rendered to bytes and written to one folder.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Manifest.hpp"
#include "Words.hpp"

namespace assetgen {

// Renders one picture into a new ARGB32 surface (caller destroys it); null and an error on failure.
cairo_surface_t* renderPicture(const Resource& res, std::string& error);
// Renders one resource to the exact bytes of its file; empty and an error on failure.
std::vector<unsigned char> renderResource(const Resource& res, std::string& error);
// The same in `language`, telling which keys of the strings table it asked for (none: the
// resource has no words, and is the same in every language).
std::vector<unsigned char> renderResource(const Resource& res, std::string& error, const StringTable& language,
                                          std::vector<std::string>* wordsAsked = nullptr);

struct PackOptions {
  std::filesystem::path outDir;
  unsigned jobs = 0;  // 0: one per hardware thread
  bool removeStale = true;  // delete pack files the manifest does not list
  const Languages* languages = nullptr;  // null: the source tree's (languages())
  std::function<void(const std::string&)> log;  // progress and error lines
};

struct PackReport {
  int pictures = 0, sounds = 0, particles = 0;
  int removed = 0;  // stale files from an earlier manifest
  int translated = 0;  // pictures and voices written into a language's folder
  std::vector<std::string> errors;
};

// Writes every resource into outDir (created if needed), each one with words again in every
// other language into outDir/<code>/ when it differs from the English one, and removes pack
// files that the manifest no longer lists. Output bytes never depend on `jobs`.
PackReport generatePack(const Manifest& manifest, const PackOptions& options);

// Runs fn(i) for i in [0, count) on `jobs` threads, biggest-first order given by `order`.
void parallelFor(const std::vector<size_t>& order, unsigned jobs, const std::function<void(size_t)>& fn);

}  // namespace assetgen
