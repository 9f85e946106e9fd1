// Every word fits its place in every language: each picture with words is drawn in each
// language, and every text the strings table gave it must lie inside the box its recipe gave
// it (no letter runs over into the art beside it), keep its outline inside the picture (no
// cut), stay clear of the picture's other texts, and keep most of the size the English text has
// there (a translation squeezed far smaller to fit is one to shorten).
#include <cairo.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Manifest.hpp"
#include "Pack.hpp"
#include "Words.hpp"

using namespace assetgen;

namespace {

// Below this share of the English text's size a translation no longer reads as well.
constexpr double kSmallestShare = 0.55;
// Antialiasing and the glyph outlines' curves.
constexpr double kSlack = 0.5;

std::string show(const Extent& e) {
  std::ostringstream s;
  s << "(" << e.x0 << ", " << e.y0 << ") - (" << e.x1 << ", " << e.y1 << ")";
  return s.str();
}

}  // namespace

TEST(Words, EveryTextOfEveryPictureFitsItsBoxInEveryLanguage) {
  const Manifest manifest = loadManifest(TORTIVO_ASSET_MANIFEST);
  ASSERT_TRUE(manifest.errors.empty());
  const Languages& langs = languages();
  ASSERT_TRUE(langs.errors.empty()) << langs.errors.front();
  // Which pictures have words: the ones whose drawing asks the table for some.
  const auto& resources = manifest.resources;
  std::vector<size_t> all(resources.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  std::vector<char> worded(resources.size(), 0);
  std::vector<std::string> errors(resources.size());
  parallelFor(all, 0, [&](size_t i) {
    if (resources[i].kind != Kind::Picture) return;
    std::vector<std::string> asked;
    renderResource(resources[i], errors[i], langs.english(), &asked);
    worded[i] = !asked.empty();
  });
  for (const std::string& e : errors) ASSERT_TRUE(e.empty()) << e;
  int pictures = 0;
  for (size_t i = 0; i < resources.size(); ++i) {
    if (!worded[i]) continue;
    const Resource& r = resources[i];
    std::string error;
    ++pictures;
    std::vector<double> englishSizes;  // English comes first
    for (const StringTable& lang : langs.tables) {
      const std::string where = lang.code + "/" + r.name;
      const TextLog log;
      const InLanguage in(lang);
      takeWordsAsked();
      cairo_surface_t* surface = renderPicture(r, error);
      ASSERT_NE(surface, nullptr) << where << ": " << error;
      cairo_surface_destroy(surface);
      const std::vector<std::string> words = takeWordsAsked();
      std::vector<const DrawnText*> boxed;
      for (const DrawnText& t : log.texts())
        if (t.boxed) boxed.push_back(&t);
      // Every word the table gave is drawn in a box; a word drawn loose would escape this test.
      EXPECT_EQ(boxed.size(), words.size()) << where;
      const Extent picture{0, 0, static_cast<double>(r.width), static_cast<double>(r.height)};
      for (size_t i = 0; i < boxed.size(); ++i) {
        const DrawnText& t = *boxed[i];
        const std::string what = where + " \"" + t.text + "\"";
        EXPECT_TRUE(t.box.inside(picture, 0)) << what << ": its box " << show(t.box) << " leaves the picture";
        EXPECT_TRUE(t.ink.inside(t.box, kSlack)) << what << ": ink " << show(t.ink) << " outside its box " << show(t.box);
        EXPECT_TRUE(t.inked.inside(picture, kSlack)) << what << ": cut at the picture's edge " << show(t.inked);
        if (lang.code == "en") englishSizes.push_back(t.size);
        if (i < englishSizes.size()) {
          EXPECT_GE(t.size, kSmallestShare * englishSizes[i])
              << what << ": shrunk to " << t.size << " where English has " << englishSizes[i] << "; shorten it";
        }
        for (size_t j = i + 1; j < boxed.size(); ++j)
          EXPECT_FALSE(t.box.overlaps(boxed[j]->box)) << what << " and \"" << boxed[j]->text << "\" overlap";
      }
    }
  }
  // The popups, the buttons with words, the titles and the gate's words.
  EXPECT_GE(pictures, 20);
}

// The checks can fail: a word far too long for the gate's picture is made smaller, not cut, and
// so much smaller that the size check names it.
TEST(Words, ATooLongTranslationIsShrunkAndTold) {
  StringTable lang;
  lang.code = "xx";
  for (int n = 1; n <= 9; ++n) lang.words["gate.number." + std::to_string(n)] = "zweiundzwanzigtausend";
  const Manifest family = parseManifest("png \"w_{n=1..1}.png\" 160x56 parental_gate_word\n", "test");
  ASSERT_TRUE(family.errors.empty()) << family.errors.front();
  const TextLog log;
  const InLanguage in(lang);
  std::string error;
  cairo_surface_t* surface = renderPicture(family.resources.front(), error);
  ASSERT_NE(surface, nullptr) << error;
  cairo_surface_destroy(surface);
  ASSERT_EQ(log.texts().size(), 1u);
  const DrawnText& t = log.texts().front();
  EXPECT_TRUE(t.boxed);
  EXPECT_TRUE(t.ink.inside(t.box, kSlack)) << show(t.ink) << " in " << show(t.box);
  EXPECT_LT(t.size, 0.5 * t.designSize) << "so the fit test names it";
}
