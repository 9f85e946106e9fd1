// assetgen: draws, synthesizes and writes the game's whole resource pack from the manifest.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppIcon.hpp"
#include "ContactSheet.hpp"
#include "Manifest.hpp"
#include "Pack.hpp"
#include "Preview.hpp"
#include "WordSheets.hpp"
#include "Words.hpp"

#ifndef ASSETGEN_MANIFEST
// Used unless the build defines another path; --manifest overrides either one at run time.
#define ASSETGEN_MANIFEST "manifest.txt"
#endif

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: assetgen [--manifest FILE] [--out DIR] [--contact-sheet FILE.png] [--jobs N]\n"
               "       assetgen --icons DIR --icon-name NAME --icon-sizes N,N,... [--window-icon FILE]\n"
               "  --out DIR              write every resource of the manifest into DIR\n"
               "  --contact-sheet FILE   draw every picture with its name and size for review\n"
               "  --word-sheets DIR      draw every picture with words in every language, DIR/words-<code>.png\n"
               "  --jobs N               worker threads (default: one per core)\n"
               "  --preview FILE.png     compose pack pictures as the game places them (needs --out)\n"
               "  --section NAME         only the resources of one manifest section (for review)\n"
               "  --icons DIR            the game's icon at every icon-theme size: DIR/hicolor/NxN/apps/NAME.png\n"
               "  --window-icon FILE     the window's icon as C++ pixel data\n");
}

}  // namespace

// Exit codes: 0 when all went well or help was asked for, 2 when the command line cannot be
// carried out, 1 when reading the inputs or writing the outputs failed. The icon options form a
// mode of their own that returns early; otherwise pack, contact sheet, word sheets and preview run
// in that order, each only if its option was given.
int main(int argc, char** argv) {
  // An empty string stands for an option that was not given, so passing an empty value has the
  // same effect as leaving the option out.
  std::string manifestPath = ASSETGEN_MANIFEST, outDir, sheet, section, preview, iconsDir, iconName, iconSizes, windowIcon, wordSheets;
  unsigned jobs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop's own step then lands
    // on the next option. With "--out pack --jobs 4", i goes from 1 to 2 here and to 3 in the
    // loop. The capture by reference is what makes this work.
    auto value = [&](std::string& target) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      target = argv[++i];
    };
    if (a == "--manifest") {
      value(manifestPath);
    } else if (a == "--out") {
      value(outDir);
    } else if (a == "--contact-sheet") {
      value(sheet);
    } else if (a == "--word-sheets") {
      value(wordSheets);
    } else if (a == "--preview") {
      value(preview);
    } else if (a == "--icons") {
      value(iconsDir);
    } else if (a == "--icon-name") {
      value(iconName);
    } else if (a == "--icon-sizes") {
      value(iconSizes);
    } else if (a == "--window-icon") {
      value(windowIcon);
    } else if (a == "--section") {
      value(section);
    } else if (a == "--jobs") {
      std::string j;
      value(j);
      // Text that is not a number gives 0, the same as leaving the option out.
      jobs = static_cast<unsigned>(std::strtoul(j.c_str(), nullptr, 10));
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
      usage();
      return 2;
    }
  }
  // Either icon option selects this mode, and any pack, sheet or preview option on the same
  // command line is then ignored.
  if (!iconsDir.empty() || !windowIcon.empty()) {
    // The icons are drawn, not listed: the manifest is not read.
    std::vector<int> sizes;
    for (std::size_t at = 0; at < iconSizes.size();) {
      // The last piece has no comma after it, so the end of the string is used instead; an
      // unclipped npos plus 1 would wrap to 0 and start the list over. For "16,32" the pieces
      // begin at 0 and 3, and at = 6 ends the loop.
      const std::size_t comma = std::min(iconSizes.find(',', at), iconSizes.size());
      const int size = std::atoi(iconSizes.substr(at, comma - at).c_str());
      // atoi gives 0 for an empty piece or for letters, so "16,,32" is refused here too.
      if (size < 16 || size > 1024) {
        std::fprintf(stderr, "assetgen: --icon-sizes wants sizes from 16 to 1024, not '%s'\n", iconSizes.c_str());
        return 2;
      }
      sizes.push_back(size);
      at = comma + 1;
    }
    // The window icon alone needs neither a name nor sizes.
    if (!iconsDir.empty() && (iconName.empty() || sizes.empty())) {
      std::fprintf(stderr, "assetgen: --icons needs --icon-name and --icon-sizes\n");
      return 2;
    }
    std::string error;
    // Stops at the first failure: when the themed icons fail, the window icon is not tried, and so
    // one error string is enough.
    if ((!iconsDir.empty() && !assetgen::writeAppIcons(iconsDir, iconName, sizes, error)) ||
        (!windowIcon.empty() && !assetgen::writeWindowIcon(windowIcon, error))) {
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  // A preview does not count as work of its own, because it is composed from the pack that --out
  // names.
  if (outDir.empty() && sheet.empty() && wordSheets.empty()) {
    usage();
    return 2;
  }

  auto manifest = assetgen::loadManifest(manifestPath);
  // The full list of errors is printed before giving up, so a manifest can be mended in one go.
  for (const auto& e : manifest.errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
  if (!manifest.errors.empty()) return 1;
  // Every language's words must read cleanly: a broken line would quietly leave a picture in
  // English.
  for (const auto& e : assetgen::languages().errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
  if (!assetgen::languages().errors.empty()) return 1;
  if (!section.empty()) {
    // Narrows the manifest itself, so the pack, the contact sheet and the word sheets below all
    // see only this section.
    std::erase_if(manifest.resources, [&](const assetgen::Resource& r) { return r.section != section; });
    if (manifest.resources.empty()) {
      std::fprintf(stderr, "assetgen: no section named '%s'\n", section.c_str());
      return 2;
    }
  }

  // A failed output sets this to 1 and the later ones are still attempted; nothing sets it back to
  // 0.
  int status = 0;
  if (!outDir.empty()) {
    const auto t0 = std::chrono::steady_clock::now();
    assetgen::PackOptions opts;
    opts.outDir = outDir;
    opts.jobs = jobs;
    // With one section chosen the manifest lists only part of the pack, so a file it does not name
    // may still belong to another section and must not count as stale.
    opts.removeStale = section.empty();
    opts.log = [](const std::string& s) { std::printf("assetgen: %s\n", s.c_str()); };
    const auto report = assetgen::generatePack(manifest, opts);
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const auto& e : report.errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    // Printed even after errors, with the counts the report holds. English is always in the
    // tables, so the number of other languages cannot drop below 0.
    std::printf("assetgen: %d pictures, %d sounds, %d particle definitions and %d of them again in %zu other "
                "languages in %s (%.1f s)\n",
                report.pictures, report.sounds, report.particles, report.translated,
                assetgen::languages().tables.size() - 1, outDir.c_str(), secs);
    if (!report.errors.empty()) status = 1;
  }
  if (!sheet.empty()) {
    std::vector<std::string> errors;
    const auto files = assetgen::writeContactSheets(manifest, sheet, jobs, errors);
    for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    for (const auto& f : files) std::printf("assetgen: contact sheet %s\n", f.c_str());
    if (!errors.empty()) status = 1;
  }
  // Rendered afresh from the manifest, so this works without --out.
  if (!wordSheets.empty()) {
    std::vector<std::string> errors;
    const auto files = assetgen::writeWordSheets(manifest, wordSheets, jobs, errors);
    for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    for (const auto& f : files) std::printf("assetgen: word sheet %s\n", f.c_str());
    if (!errors.empty()) status = 1;
  }
  // Comes last because it reads the files in outDir, which the pack step above has to write first.
  if (!preview.empty()) {
    if (outDir.empty()) {
      std::fprintf(stderr, "assetgen: --preview reads the pack, so it needs --out\n");
      return 2;
    }
    std::vector<std::string> errors;
    const auto files = assetgen::writePreviews(outDir, preview, errors);
    for (const auto& e : errors) std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    for (const auto& f : files) std::printf("assetgen: preview %s\n", f.c_str());
    if (!errors.empty()) status = 1;
  }
  return status;
}
