// The pack the build generated: every file decodes as what the manifest says it is, and a
// fresh run of the generator writes exactly the same bytes.
#include <cairo.h>
#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "Manifest.hpp"
#include "Pack.hpp"

using namespace assetgen;
namespace fs = std::filesystem;

namespace {

const fs::path kPack = TORTIVO_ASSET_PACK_DIR;

// Loaded on first use and kept until the program ends, so references into it stay valid throughout
// a test.
const Manifest& packManifest() {
  static const Manifest m = loadManifest(TORTIVO_ASSET_MANIFEST);
  return m;
}

// A file that cannot be opened reads as empty, so it differs from any file that has content.
std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The result of a scan. When ok is false, problem says where the stream broke; it stays empty for
// a stream that holds no frame at all.
struct Mp3Scan {
  bool ok = false;
  std::string problem;
  int frames = 0;
  // The rate of the last frame read; seconds() applies it to the whole stream.
  int sampleRate = 0;
  // An MPEG-1 Layer III frame holds 1152 samples, so 100 frames at 44100 Hz last 100 * 1152 /
  // 44100 = 2.61 s. Without a frame the rate is 0, and the test for it avoids dividing by zero.
  double seconds() const { return sampleRate ? frames * 1152.0 / sampleRate : 0; }
};

// Walks MPEG-1 Layer III frames from the start (after an optional ID3v2 tag) to the end.
Mp3Scan scanMp3(const std::vector<unsigned char>& b) {
  // Indexed by the header's four bitrate bits. The first and last entries are 0, which the header
  // check below refuses; the same goes for the last of the rates.
  static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int rates[] = {44100, 48000, 32000, 0};
  Mp3Scan s;
  size_t pos = 0;
  // The tag's length is four bytes of seven bits each and leaves out the tag's own ten-byte
  // header. Length bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the first frame is at byte 267.
  if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
    pos = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  // Goes on only while a whole four-byte header is left, so the reads below stay inside the file.
  while (pos + 4 <= b.size()) {
    const bool sync = b[pos] == 0xff && (b[pos + 1] & 0xe0) == 0xe0;
    // In these two fields, version 3 means MPEG-1 and layer 1 means Layer III.
    const int version = (b[pos + 1] >> 3) & 3, layer = (b[pos + 1] >> 1) & 3;
    const int bitrate = kbps[b[pos + 2] >> 4], rate = rates[(b[pos + 2] >> 2) & 3], pad = (b[pos + 2] >> 1) & 1;
    // Must come before the frame length is worked out, which divides by the rate. A zero bitrate
    // would also give a length that does not lead to the next frame.
    if (!sync || version != 3 || layer != 1 || bitrate == 0 || rate == 0) {
      s.problem = "no MPEG-1 Layer III frame header at byte " + std::to_string(pos);
      return s;
    }
    s.sampleRate = rate;
    // The frame's length in bytes, header included, rounded down: 128 kbit/s at 44100 Hz gives 144
    // * 128000 / 44100 = 417, or 418 with the padding byte. One wrong length puts the next header
    // check off its mark, so a damaged stream is soon noticed.
    pos += static_cast<size_t>(144 * bitrate * 1000 / rate + pad);
    ++s.frames;
  }
  // The frames have to end exactly at the end of the file. A frame cut short steps beyond it, and
  // one to three stray bytes stop the walk before it.
  if (pos != b.size()) {
    s.problem = "the last frame runs past the end of the file";
    return s;
  }
  // An empty file reaches this point without a problem, but it has no frames and so is not ok.
  s.ok = s.frames > 0;
  return s;
}

}  // namespace

// Compares both ways, so a file that was not made and one that nobody listed are each named.
// Folders are left to the next test.
TEST(AssetPack, HoldsExactlyTheManifestsFiles) {
  std::set<std::string> listed, present;
  for (const auto& r : packManifest().resources) listed.insert(r.name);
  for (const auto& e : fs::directory_iterator(kPack))
    if (!e.is_directory()) present.insert(e.path().filename().string());
  for (const auto& n : listed) EXPECT_TRUE(present.count(n)) << "missing from the pack: " << n;
  for (const auto& n : present) EXPECT_TRUE(listed.count(n)) << "not in the manifest: " << n;
}

// Each other language's folder holds its copies of the pictures and voices with words, and
// nothing else: every voice, every picture whose words read differently, none that reads the same.
TEST(AssetPack, EachLanguageFolderHoldsItsCopyOfEveryResourceWithWordsThatDiffers) {
  const Languages& langs = languages();
  ASSERT_TRUE(langs.errors.empty()) << langs.errors.front();
  ASSERT_GE(langs.tables.size(), 6u);
  std::set<std::string> folders;
  for (const auto& e : fs::directory_iterator(kPack))
    if (e.is_directory()) folders.insert(e.path().filename().string());
  std::set<std::string> codes;
  // Starts at 1 because the first table is English, whose files lie at the top of the pack and not
  // in a folder of their own.
  for (size_t k = 1; k < langs.tables.size(); ++k) codes.insert(langs.tables[k].code);
  EXPECT_EQ(folders, codes);

  // The pictures with words, drawn in English. Speech is costly to make again: every voice has
  // words, and each language's is checked as an MP3 of its own below.
  const auto& resources = packManifest().resources;
  std::vector<size_t> all(resources.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  std::vector<std::vector<unsigned char>> english(resources.size());
  std::vector<std::string> errors(resources.size());
  // Chars and not bools: std::vector<bool> packs its values into shared bytes, so threads writing
  // neighbouring entries would disturb each other. With chars each worker writes only its own
  // slot, and the vectors have their full size before the work starts.
  std::vector<char> worded(resources.size(), 0);
  parallelFor(all, 0, [&](size_t i) {
    if (resources[i].kind != Kind::Picture) return;
    std::vector<std::string> asked;
    // The drawing notes in asked the words it looks up, so a picture has words exactly when that
    // list is not empty.
    english[i] = renderResource(resources[i], errors[i], langs.english(), &asked);
    worded[i] = !asked.empty();
  });
  // Checked after the parallel work, because an ASSERT inside the lambda would leave only the
  // lambda and not the test.
  for (const std::string& e : errors) ASSERT_TRUE(e.empty()) << e;

  for (size_t k = 1; k < langs.tables.size(); ++k) {
    const StringTable& lang = langs.tables[k];
    std::set<std::string> expected, present;
    for (size_t i = 0; i < resources.size(); ++i) {
      const Resource& r = resources[i];
      // A voice is expected in each language without being made again.
      if (r.kind == Kind::Sound && r.recipe == "voice") expected.insert(r.name);
      // Sounds were never marked as worded, so only pictures with words go on from here.
      if (!worded[i]) continue;
      std::string error;
      const auto translated = renderResource(r, error, lang);
      ASSERT_TRUE(error.empty()) << lang.code << ": " << error;
      // Words that read the same give the same bytes, and then no copy belongs in the folder. The
      // Spanish "No" button is one such picture.
      if (translated == english[i]) continue;
      expected.insert(r.name);
      // The comparison is made inside EXPECT_TRUE so that a mismatch prints the name and not two
      // whole files.
      EXPECT_TRUE(readBytes(kPack / lang.code / r.name) == translated) << lang.code << "/" << r.name;
    }
    for (const auto& e : fs::directory_iterator(kPack / lang.code)) present.insert(e.path().filename().string());
    // One comparison of sets covers both a missing copy and a needless one.
    EXPECT_EQ(present, expected) << lang.code;
    for (const auto& r : packManifest().resources) {
      // Of the sounds, only the voices were put in expected, so effects and music are passed over.
      if (r.kind != Kind::Sound || !expected.count(r.name)) continue;
      const auto bytes = readBytes(kPack / lang.code / r.name);
      const auto scan = scanMp3(bytes);
      EXPECT_TRUE(scan.ok) << lang.code << "/" << r.name << ": " << scan.problem;
      EXPECT_GT(scan.seconds(), 0.3) << lang.code << "/" << r.name;
      // An English file copied into the folder would pass the checks above, so the bytes must
      // differ too.
      EXPECT_FALSE(bytes == readBytes(kPack / r.name)) << lang.code << "/" << r.name << " is the English voice";
    }
  }
}

TEST(AssetPack, EveryPictureIsAnRgbaPngOfItsManifestSize) {
  for (const auto& r : packManifest().resources) {
    if (r.kind != Kind::Picture) continue;
    const auto path = kPack / r.name;
    // 8-bit RGBA, straight from the header.
    const auto bytes = readBytes(path);
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. The depth
    // and colour type are bytes 24 and 25, after the signature, the chunk's length and type, and
    // the 4-byte width and height. A shorter file must stop here, before they are read.
    ASSERT_GE(bytes.size(), 33u) << r.name;
    EXPECT_EQ(bytes[24], 8) << r.name << ": bit depth";
    EXPECT_EQ(bytes[25], 6) << r.name << ": colour type (RGBA)";
    // Cairo turns what it loads into its own pixel format, so it can show that the file decodes
    // but not how it was stored; that is why the header is read separately above.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << r.name;
    EXPECT_EQ(cairo_image_surface_get_width(s), r.width) << r.name;
    EXPECT_EQ(cairo_image_surface_get_height(s), r.height) << r.name;
    // Not a blank canvas: some pixel is drawn.
    cairo_surface_flush(s);
    const unsigned char* px = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Looks at the alpha byte, the fourth of each pixel on a little-endian machine, and stops at
    // the first that is not zero.
    bool drawn = false;
    for (int y = 0; y < r.height && !drawn; ++y)
      for (int x = 0; x < r.width && !drawn; ++x) drawn = px[y * stride + x * 4 + 3] != 0;
    EXPECT_TRUE(drawn) << r.name << " is fully transparent";
    cairo_surface_destroy(s);
  }
}

TEST(AssetPack, EveryParticleDefinitionHasEveryKeyAndATextureOfItsOwn) {
  // A key and the plist element its value must be written as.
  struct Key {
    const char* name;
    const char* type;
  };
  static const Key keys[] = {
      {"maxParticles", "integer"}, {"duration", "real"}, {"particleLifespan", "real"},
      {"particleLifespanVariance", "real"}, {"angle", "real"}, {"angleVariance", "real"}, {"speed", "real"},
      {"speedVariance", "real"}, {"sourcePositionVariancex", "real"}, {"sourcePositionVariancey", "real"},
      {"gravityx", "real"}, {"gravityy", "real"}, {"radialAcceleration", "real"}, {"radialAccelVariance", "real"},
      {"tangentialAcceleration", "real"}, {"tangentialAccelVariance", "real"}, {"startParticleSize", "real"},
      {"startParticleSizeVariance", "real"}, {"finishParticleSize", "real"}, {"finishParticleSizeVariance", "real"},
      {"rotationStart", "real"}, {"rotationStartVariance", "real"}, {"rotationEnd", "real"},
      {"rotationEndVariance", "real"}, {"startColorRed", "real"}, {"startColorGreen", "real"},
      {"startColorBlue", "real"}, {"startColorAlpha", "real"}, {"startColorVarianceRed", "real"},
      {"startColorVarianceGreen", "real"}, {"startColorVarianceBlue", "real"}, {"startColorVarianceAlpha", "real"},
      {"finishColorRed", "real"}, {"finishColorGreen", "real"}, {"finishColorBlue", "real"},
      {"finishColorAlpha", "real"}, {"finishColorVarianceRed", "real"}, {"finishColorVarianceGreen", "real"},
      {"finishColorVarianceBlue", "real"}, {"finishColorVarianceAlpha", "real"}, {"emitterType", "integer"},
      {"maxRadius", "real"}, {"maxRadiusVariance", "real"}, {"minRadius", "real"}, {"rotatePerSecond", "real"},
      {"rotatePerSecondVariance", "real"}, {"blendFuncSource", "integer"}, {"blendFuncDestination", "integer"},
      {"textureFileName", "string"}};
  std::set<std::string> pictures;
  for (const auto& r : packManifest().resources)
    if (r.kind == Kind::Picture) pictures.insert(r.name);
  // Maps each texture to the first definition that used it, so a second user can be told whose it
  // is.
  std::map<std::string, std::string> textureOwner;
  for (const auto& r : packManifest().resources) {
    if (r.kind != Kind::Particle) continue;
    // The generator's own output, so rapidxml reads it directly: it needs the text mutable and
    // ending in NUL.
    std::ifstream in(kPack / r.name, std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty()) << r.name;
    // The parser works inside this buffer, and the nodes point into it. The buffer therefore has
    // to stay unchanged and outlive the document.
    text.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
      // By default rapidxml does not compare a closing tag with its opening one; this flag makes a
      // mismatch an error.
      doc.parse<rapidxml::parse_validate_closing_tags>(text.data());
    } catch (const rapidxml::parse_error& e) {
      // The error points into the buffer, so subtracting its start gives the byte offset.
      FAIL() << r.name << ": " << e.what() << " at byte " << (e.where<char>() - text.data());
    }
    const rapidxml::xml_node<>* plist = doc.first_node("plist");
    const rapidxml::xml_node<>* dict = plist ? plist->first_node("dict") : nullptr;
    ASSERT_TRUE(dict) << r.name << ": no <plist><dict>";
    // In a plist dict a key and its value are neighbours, not parent and child. This steps over
    // nodes that are not elements and gives null when the key is the last one.
    const auto nextElement = [](const rapidxml::xml_node<>* n) {
      do n = n->next_sibling();
      while (n && n->type() != rapidxml::node_element);
      return n;
    };
    const auto textOf = [](const rapidxml::xml_node<>* n) { return std::string(n ? n->value() : ""); };
    std::map<std::string, const rapidxml::xml_node<>*> values;
    for (const rapidxml::xml_node<>* k = dict->first_node("key"); k; k = k->next_sibling("key"))
      values[textOf(k)] = nextElement(k);
    for (const Key& key : keys) {
      auto it = values.find(key.name);
      // The ASSERTs in this loop also guard what follows: after it, each listed key is known to be
      // there with a value, so the lookups below find real nodes.
      ASSERT_NE(it, values.end()) << r.name << " lacks " << key.name;
      ASSERT_TRUE(it->second) << r.name << ": " << key.name << " has no value";
      EXPECT_STREQ(it->second->name(), key.type) << r.name << ": " << key.name;
    }
    const double duration = std::atof(textOf(values["duration"]).c_str());
    // Zero is refused: the duration is either -1 or a positive time.
    EXPECT_TRUE(duration == -1 || duration > 0) << r.name << ": duration " << duration;
    // Text that is not a number reads as 0 and fails here, as it does for the lifespan.
    EXPECT_GT(std::atoi(textOf(values["maxParticles"]).c_str()), 0) << r.name;
    EXPECT_GT(std::atof(textOf(values["particleLifespan"]).c_str()), 0) << r.name;
    for (const char* blend : {"blendFuncSource", "blendFuncDestination"}) {
      const int v = std::atoi(textOf(values[blend]).c_str());
      EXPECT_TRUE(v == 0 || v == 1 || (v >= 768 && v <= 776)) << r.name << ": " << blend << " " << v;
    }
    const std::string texture = textOf(values["textureFileName"]);
    EXPECT_TRUE(pictures.count(texture)) << r.name << ": texture " << texture << " is not a pack picture";
    // emplace() leaves an existing entry alone. For a texture already taken, fresh is false and
    // owner is the definition that came first.
    const auto [owner, fresh] = textureOwner.emplace(texture, r.name);
    EXPECT_TRUE(fresh) << r.name << " shares its texture with " << owner->second;
  }
}

TEST(AssetPack, EverySoundIsACompleteMp3StreamOfAudibleLength) {
  for (const auto& r : packManifest().resources) {
    if (r.kind != Kind::Sound) continue;
    // An unreadable file gives no bytes, hence no frames, and the scan is not ok.
    const auto scan = scanMp3(readBytes(kPack / r.name));
    ASSERT_TRUE(scan.ok) << r.name << ": " << scan.problem;
    EXPECT_EQ(scan.sampleRate, 44100) << r.name;
    EXPECT_GT(scan.seconds(), 0.05) << r.name;
  }
}

TEST(AssetPack, SoundsFitTheTimesTheGamePlaysThemAt) {
  // Repeated or timed sounds must end before they are played again; the tune runs ~20 s.
  struct Case {
    const char* name;
    // Limits for the length after the allowance below is taken off. A frame at 44100 Hz lasts
    // 0.026 s, so "pour_dough.mp3" may have 86 frames (2.25 - 0.06 = 2.19 s) but not 87 (2.27 -
    // 0.06 = 2.213 s, over 2.21).
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"Cucumber put.mp3", 0.05, 0.29},   // seven times, 0.29 s apart
      {"flour pour.mp3", 0.2, 0.7},       // three times, 0.7 s apart
      {"pour_dough.mp3", 1.0, 2.21},      // replayed every 2.21 s while mixing
      {"cream rub.mp3", 2.0, 3.96},       // counts as playing for 3.96 s
      {"main screen.mp3", 19.0, 21.5},
  };
  for (const Case& c : cases) {
    const auto scan = scanMp3(readBytes(kPack / c.name));
    ASSERT_TRUE(scan.ok) << c.name << ": " << scan.problem;
    // Frames include the Info frame and the encoder's padding: about 0.05 s.
    const double secs = scan.seconds() - 0.06;
    EXPECT_GE(secs, c.minSeconds) << c.name;
    EXPECT_LE(secs, c.maxSeconds) << c.name;
  }
}

TEST(AssetPack, AFreshGeneratorRunWritesTheSameBytesAndDropsStaleFiles) {
  // The process id keeps two test runs at the same time out of each other's folder; what an
  // earlier process with the same id left behind is removed first.
  const fs::path out = fs::temp_directory_path() / ("tortivo_pack_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  { std::ofstream(out / "renamed_long_ago.png") << "old"; }
  // A Spanish copy of a picture that lost its words, and a language whose translations went.
  fs::create_directories(out / "es");
  fs::create_directories(out / "xx");
  { std::ofstream(out / "es" / "cake_view_bg.png") << "old"; }
  { std::ofstream(out / "xx" / "QuitPopup.png") << "old"; }
  // A different thread count from the build's own run: the bytes must not depend on it. In a
  // sanitizer build the generator runs as the build runs it, without the leak check that
  // fontconfig's process-long allocations would trip.
  const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 \"") + ASSETGEN_EXECUTABLE + "\" --manifest \"" + TORTIVO_ASSET_MANIFEST +
                          "\" --out \"" + out.string() + "\" --jobs 3 > /dev/null";
  // Without a finished run the comparisons below would mean nothing, so a failure stops the test
  // and shows the command.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  EXPECT_FALSE(fs::exists(out / "renamed_long_ago.png"));
  EXPECT_FALSE(fs::exists(out / "es" / "cake_view_bg.png"));
  // For a language that is gone the whole folder goes, while in "es" only the stale picture does.
  EXPECT_FALSE(fs::exists(out / "xx"));
  for (const auto& r : packManifest().resources)
    EXPECT_TRUE(readBytes(out / r.name) == readBytes(kPack / r.name)) << r.name << " differs between runs";
  // The manifest lists only the names at the top of the pack, so the language copies are found by
  // walking the folders. Files directly in the pack were compared above and are skipped.
  for (const auto& e : fs::recursive_directory_iterator(kPack)) {
    if (!e.is_regular_file() || e.path().parent_path() == kPack) continue;
    // The path inside the pack, such as es/QuitPopup.png, which is the same in both folders.
    const fs::path name = fs::relative(e.path(), kPack);
    EXPECT_TRUE(readBytes(out / name) == readBytes(e.path())) << name << " differs between runs";
  }
  fs::remove_all(out);
}

TEST(AssetGen, ReportsABadResourceByNameAndStillWritesTheOthers) {
  const auto m = parseManifest(
      "png \"fine.png\" 16x16 whitedot\n"
      "png \"broken.png\" 16x16 no_such_recipe\n"
      "mp3 \"silent.mp3\" - voice\n",
      "test");
  // An unknown recipe and a voice without words both pass the parser; they only fail when the
  // resource is made.
  ASSERT_TRUE(m.errors.empty());
  const fs::path out = fs::temp_directory_path() / ("tortivo_bad_" + std::to_string(::getpid()));
  fs::remove_all(out);
  PackOptions opts;
  opts.outDir = out;
  const auto report = generatePack(m, opts);
  // Two of the three fail and the run still goes on to the end. The errors keep the manifest's
  // order, so the picture's comes before the sound's.
  ASSERT_EQ(report.errors.size(), 2u);
  EXPECT_NE(report.errors[0].find("broken.png"), std::string::npos) << report.errors[0];
  EXPECT_NE(report.errors[1].find("silent.mp3"), std::string::npos) << report.errors[1];
  // Counts the pictures that were written, not those that were listed.
  EXPECT_EQ(report.pictures, 1);
  EXPECT_TRUE(fs::exists(out / "fine.png"));
  // A failed picture leaves no file under its name.
  EXPECT_FALSE(fs::exists(out / "broken.png"));
  fs::remove_all(out);
}
