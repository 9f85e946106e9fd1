// Generating the pack: every manifest resource rendered to bytes and written to one folder.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Manifest.hpp"

namespace assetgen {

// Renders one picture into a new ARGB32 surface (caller destroys it); null and an error on failure.
cairo_surface_t* renderPicture(const Resource& res, std::string& error);
// Renders one resource to the exact bytes of its file; empty and an error on failure.
std::vector<unsigned char> renderResource(const Resource& res, std::string& error);

struct PackOptions {
  std::filesystem::path outDir;
  unsigned jobs = 0;  // 0: one per hardware thread
  bool removeStale = true;  // delete pack files the manifest does not list
  std::function<void(const std::string&)> log;  // progress and error lines
};

struct PackReport {
  int pictures = 0, sounds = 0, particles = 0;
  int removed = 0;  // stale files from an earlier manifest
  std::vector<std::string> errors;
};

// Writes every resource into outDir (created if needed) and removes pack files that the
// manifest no longer lists. Output bytes never depend on `jobs`.
PackReport generatePack(const Manifest& manifest, const PackOptions& options);

// Runs fn(i) for i in [0, count) on `jobs` threads, biggest-first order given by `order`.
void parallelFor(const std::vector<size_t>& order, unsigned jobs, const std::function<void(size_t)>& fn);

}  // namespace assetgen
