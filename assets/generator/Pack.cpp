/*
 * Turns a manifest into a folder of PNG, MP3 and plist files, plus one subfolder per further
 * language. generatePack groups resources into jobs, parallelFor spreads these over threads, and
 * renderResource makes the bytes of one file by looking its recipe up in the shared book. Failures
 * travel as error strings, where empty means success, and are gathered in the report, so one bad
 * resource does not stop the rest. English is rendered first within each job, because its bytes
 * and the words it asked for decide what is made again for other languages. Stale files are swept
 * only after all workers have joined.
 */
#include "Pack.hpp"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "Audio.hpp"
#include "Png.hpp"
#include "Recipes.hpp"
#include "Words.hpp"

namespace assetgen {

const RecipeBook& recipes() {
  // A function-local static is built once even when several workers arrive together, and is const
  // afterwards, so lookups need no lock.
  static const RecipeBook book = [] {
    RecipeBook b;
    addCommonPictures(b);
    addMillPictures(b);
    addFruitPictures(b);
    addMixingPictures(b);
    addMouldPictures(b);
    addOvenPictures(b);
    addCakePictures(b);
    addDecorationPictures(b);
    addHomePictures(b);
    addParticleTextures(b);
    addSoundEffects(b);
    addMusic(b);
    addVoices(b);
    addParticles(b);
    return b;
  }();
  return book;
}

namespace {

std::string formatReal(double v) {
  // Fixed, locale-free formatting: the same text on every machine.
  char buf[64];
  // Whole numbers print without a decimal point: 3.0 gives 3. Others get six decimals and lose
  // their trailing zeros, so 0.25 goes from 0.250000 to 0.25.
  if (v == static_cast<long>(v) && v > -1e9 && v < 1e9) {
    std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the zero stripping, so zeros of the whole part survive: 0.0000001 prints as
    // 0.000000, shrinks to 0 and a bare point, and ends as 0.
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  return buf;
}

// Works on element text, where quotes may stand as they are. Reading from the source and appending
// to a separate string keeps the ampersands it adds from being escaped again.
std::string escapeXml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string plistText(const ParticleDef& def) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, v] : def) {
    x += "\t<key>" + escapeXml(key) + "</key>\n";
    switch (v.type) {
      case PlistValue::Type::Real: x += "\t<real>" + formatReal(v.real) + "</real>\n"; break;
      case PlistValue::Type::Integer: x += "\t<integer>" + std::to_string(v.integer) + "</integer>\n"; break;
      case PlistValue::Type::String: x += "\t<string>" + escapeXml(v.text) + "</string>\n"; break;
    }
  }
  x += "</dict>\n</plist>\n";
  return x;
}

// Rough weights that only order the jobs; they never change the output. A picture counts its
// pixels, so 440 x 330 weighs 145200, far below any sound.
double costOf(const Resource& r) {
  switch (r.kind) {
    case Kind::Picture: return static_cast<double>(r.width) * r.height;
    case Kind::Sound: return r.recipe == "music" ? 5e7 : r.recipe == "voice" ? 4e6 : 2e6;
    case Kind::Particle: return 1;
  }
  return 1;
}

}  // namespace

// The caller owns the returned surface and must destroy it; null means failure, with the reason in
// error. Pass error in empty: text already there makes a good drawing count as failed.
cairo_surface_t* renderPicture(const Resource& res, std::string& error) {
  const auto& book = recipes().pictures;
  auto it = book.find(res.recipe);
  if (it == book.end()) {
    error = res.name + ": unknown picture recipe '" + res.recipe + "'";
    return nullptr;
  }
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, res.width, res.height);
  cairo_t* cr = cairo_create(surf);
  // Exceptions from a recipe are caught here rather than further out, so that the context and
  // surface are still released below.
  try {
    Pic pic{cr, static_cast<double>(res.width), static_cast<double>(res.height), res};
    it->second(pic);
  } catch (const std::exception& e) {
    error = e.what();
  }
  // Cairo keeps the first error of a context, so one check after drawing covers every call of the
  // recipe. It has to be read before the context is destroyed.
  const cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surf);
  if (error.empty() && st != CAIRO_STATUS_SUCCESS)
    error = res.name + ": drawing failed: " + cairo_status_to_string(st);
  if (!error.empty()) {
    cairo_surface_destroy(surf);
    return nullptr;
  }
  return surf;
}

std::vector<unsigned char> renderResource(const Resource& res, std::string& error, const StringTable& language,
                                          std::vector<std::string>* wordsAsked) {
  const InLanguage in(language);
  // The result is dropped on purpose: it clears words left by an earlier rendering, so the list
  // taken below belongs to this resource alone.
  takeWordsAsked();
  const std::vector<unsigned char> bytes = renderResource(res, error);
  if (wordsAsked) *wordsAsked = takeWordsAsked();
  return bytes;
}

// Returns empty bytes whenever it sets error. A recipe or encoder that yields nothing is treated
// as a failure too, so no empty file gets written as if it were good.
std::vector<unsigned char> renderResource(const Resource& res, std::string& error) {
  std::vector<unsigned char> bytes;
  try {
    switch (res.kind) {
      case Kind::Picture: {
        cairo_surface_t* surf = renderPicture(res, error);
        if (!surf) return {};
        std::string pngError;
        bytes = encodePng(surf, pngError);
        cairo_surface_destroy(surf);
        if (bytes.empty()) {
          error = res.name + ": " + pngError;
          return {};
        }
        break;
      }
      case Kind::Sound: {
        const auto& book = recipes().sounds;
        auto it = book.find(res.recipe);
        if (it == book.end()) {
          error = res.name + ": unknown sound recipe '" + res.recipe + "'";
          return {};
        }
        const std::vector<float> samples = it->second(res);
        if (samples.empty()) {
          error = res.name + ": the recipe made no sound";
          return {};
        }
        bytes = encodeMp3(samples, kSampleRate);
        if (bytes.empty()) {
          error = res.name + ": MP3 encoding failed";
          return {};
        }
        break;
      }
      case Kind::Particle: {
        const auto& book = recipes().particles;
        auto it = book.find(res.recipe);
        if (it == book.end()) {
          error = res.name + ": unknown particle recipe '" + res.recipe + "'";
          return {};
        }
        const std::string text = plistText(it->second(res));
        bytes.assign(text.begin(), text.end());
        break;
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    return {};
  }
  return bytes;
}

void parallelFor(const std::vector<size_t>& order, unsigned jobs, const std::function<void(size_t)>& fn) {
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  // No more workers than items: 8 jobs for 3 items become 3. An empty order still leaves one
  // worker, which finds nothing to do.
  jobs = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<size_t>(1, order.size())));
  std::atomic<size_t> next{0};
  auto worker = [&] {
    // The atomic increment hands each position to exactly one worker. Items start in the given
    // order but may finish in any, and fn must cope with running on several threads at once.
    for (size_t k = next++; k < order.size(); k = next++) fn(order[k]);
  };
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread is itself a worker; 3 jobs start 2 threads.
  for (unsigned t = 1; t < jobs; ++t) pool.emplace_back(worker);
  worker();
  for (auto& t : pool) t.join();
}

namespace {

std::string writeFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that failed to open stays failed through the write, so this test reports that case as
  // well.
  return f ? std::string() : path.string() + ": cannot write the file";
}

// Removes the pack files of `dir` (pictures, sounds, particle definitions) that `keep` does not
// name, each logged as `folder` followed by its name; returns how many went.
int removeUnlisted(const std::filesystem::path& dir, const std::set<std::string>& keep, const std::string& folder,
                   const std::function<void(const std::string&)>& log) {
  int removed = 0;
  std::error_code ec;
  // With an error code passed, a folder that cannot be opened gives an empty loop and a count of 0
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".png" && ext != ".mp3" && ext != ".plist")) continue;
    if (keep.count(entry.path().filename().string())) continue;
    std::error_code rm;
    std::filesystem::remove(entry.path(), rm);
    if (!rm) {
      ++removed;
      log("removed stale " + folder + entry.path().filename().string());
    }
  }
  return removed;
}

}  // namespace

PackReport generatePack(const Manifest& manifest, const PackOptions& options) {
  PackReport report;
  auto log = [&](const std::string& s) {
    if (options.log) options.log(s);
  };
  std::error_code ec;
  std::filesystem::create_directories(options.outDir, ec);
  if (ec) {
    report.errors.push_back(options.outDir.string() + ": cannot create the pack folder: " + ec.message());
    return report;
  }
  const Languages& langs = options.languages ? *options.languages : languages();
  const StringTable& english = langs.english();
  std::vector<const StringTable*> others;
  // Starts at 1: the first table gets no subfolder, as the English files go straight into the pack
  // folder. The pointers refer into langs, which must stay unchanged during the run.
  for (size_t k = 1; k < langs.tables.size(); ++k) {
    others.push_back(&langs.tables[k]);
    std::filesystem::create_directories(options.outDir / langs.tables[k].code, ec);
    if (ec) report.errors.push_back((options.outDir / langs.tables[k].code).string() + ": " + ec.message());
  }
  // What each language folder holds once this run is over.
  std::vector<std::set<std::string>> translated(others.size());

  const auto& res = manifest.resources;
  // Voices carry speech-engine state from one to the next, so they are one job, spoken in
  // manifest order on one worker: the English ones first, as they always were, then each other
  // language's in turn. Everything else is a job of its own. Big jobs go first.
  std::vector<std::vector<size_t>> jobs;
  std::vector<size_t> voices;
  for (size_t i = 0; i < res.size(); ++i) {
    if (res[i].kind == Kind::Sound && res[i].recipe == "voice") {
      voices.push_back(i);
    } else {
      jobs.push_back({i});
    }
  }
  if (!voices.empty()) jobs.push_back(voices);
  auto jobCost = [&](const std::vector<size_t>& job) {
    double c = 0;
    // Voices are spoken once per language, so their weight is multiplied: 3 voices with 2 other
    // languages weigh 3 x 4e6 x 3 = 3.6e7, still behind the music's 5e7.
    for (size_t i : job) c += costOf(res[i]) * (res[i].recipe == "voice" ? 1 + others.size() : 1);
    return c;
  };
  std::vector<size_t> order(jobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Starting the longest jobs first keeps one from being left running alone at the end. Equal
  // costs keep their earlier order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return jobCost(jobs[a]) > jobCost(jobs[b]); });

  // Guards report and translated while workers run; count must be called with it held. Rendering
  // and writing stay outside the lock so they can overlap.
  std::mutex mu;
  auto count = [&](const Resource& r) {
    switch (r.kind) {
      case Kind::Picture: ++report.pictures; break;
      case Kind::Sound: ++report.sounds; break;
      case Kind::Particle: ++report.particles; break;
    }
  };
  parallelFor(order, options.jobs, [&](size_t j) {
    // The English pack first; what asked for words is made again in every other language.
    std::vector<std::pair<size_t, std::vector<unsigned char>>> worded;
    for (size_t i : jobs[j]) {
      std::string error;
      std::vector<std::string> asked;
      auto bytes = renderResource(res[i], error, english, &asked);
      if (error.empty()) error = writeFile(options.outDir / res[i].name, bytes);
      std::lock_guard<std::mutex> lock(mu);
      if (!error.empty()) {
        report.errors.push_back(error);
        // A resource that failed in English never reaches worded, so no other language tries it.
        continue;
      }
      count(res[i]);
      if (!asked.empty()) worded.emplace_back(i, std::move(bytes));
    }
    // Languages form the outer loop so that the voice job finishes one language before starting
    // the next.
    for (size_t k = 0; k < others.size(); ++k) {
      for (const auto& [i, englishBytes] : worded) {
        std::string error;
        const auto bytes = renderResource(res[i], error, *others[k]);
        // A picture whose words read the same (a "No" is a "No") is the English one; a voice
        // always speaks in its own.
        const bool same = error.empty() && res[i].kind == Kind::Picture && bytes == englishBytes;
        if (error.empty() && !same) error = writeFile(options.outDir / others[k]->code / res[i].name, bytes);
        std::lock_guard<std::mutex> lock(mu);
        if (!error.empty()) {
          report.errors.push_back(others[k]->code + "/" + error);
        } else if (!same) {
          // Only copies written in this run are recorded. A picture that matched the English one
          // is not, so the sweep below deletes its older copy.
          translated[k].insert(res[i].name);
          ++report.translated;
        }
      }
    }
  });
  // Workers finish in varying order; sorting makes the list of errors repeatable.
  std::sort(report.errors.begin(), report.errors.end());
  if (!options.removeStale) return report;

  // A renamed or dropped resource must not linger in the pack, nor a language's copy that now
  // reads as the English one, nor the folder of a language whose translations went.
  std::set<std::string> listed;
  // Every manifest name is listed, even one that failed this time, so its file from an earlier run
  // stays.
  for (const auto& r : res) listed.insert(r.name);
  report.removed += removeUnlisted(options.outDir, listed, "", log);
  for (size_t k = 0; k < others.size(); ++k)
    report.removed += removeUnlisted(options.outDir / others[k]->code, translated[k], others[k]->code + "/", log);
  for (const auto& entry : std::filesystem::directory_iterator(options.outDir, ec)) {
    const std::string name = entry.path().filename().string();
    // Only folders named like a language code and absent from the current tables are emptied;
    // other folders are left alone.
    if (!entry.is_directory() || !looksLikeLanguageCode(name) || langs.find(name)) continue;
    report.removed += removeUnlisted(entry.path(), {}, name + "/", log);
    std::error_code rm;
    std::filesystem::remove(entry.path(), rm);  // only when nothing else is in it
  }
  return report;
}

}  // namespace assetgen
