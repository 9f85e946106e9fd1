/*
 * Feeds short manifest texts to parseManifest and checks the resources and errors that come back,
 * then loads the project's real manifest through loadManifest. Errors are collected in the result
 * beside the resources, so one bad line leaves the good ones usable and both lists can be checked
 * after a single call. The last test joins the manifest to the generator by looking up each
 * resource's recipe in the book that recipes() returns.
 */
#include "Manifest.hpp"

#include <gtest/gtest.h>

#include <set>

#include "Recipes.hpp"

using namespace assetgen;

TEST(Manifest, ExpandsFamiliesFirstGroupOutermostWithTheirNumbers) {
  const auto m = parseManifest(
      "[Cakes]\n"
      "png \"cake_{s=1..2}_{k=3,5}.png\" 30x20 cake texture=tex_{k}.png\n",
      "test");
  // The streamed message is evaluated only when the assertion fails, so front() is not called on
  // an empty list.
  ASSERT_TRUE(m.errors.empty()) << m.errors.front();
  ASSERT_EQ(m.resources.size(), 4u);
  // Two values of s times two of k give four names; k changes fastest because its group comes
  // second.
  const char* names[] = {"cake_1_3.png", "cake_1_5.png", "cake_2_3.png", "cake_2_5.png"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m.resources[i].name, names[i]);
  const Resource& last = m.resources[3];
  EXPECT_EQ(last.var("s"), 2);
  EXPECT_EQ(last.var("k"), 5);
  EXPECT_EQ(last.param("texture"), "tex_5.png");
  EXPECT_EQ(last.width, 30);
  EXPECT_EQ(last.height, 20);
  EXPECT_EQ(last.section, "Cakes");
  EXPECT_EQ(last.line, 2);
}

TEST(Manifest, KeepsQuotedNamesAndValuesWithSpacesAndSymbols) {
  const auto m = parseManifest(
      "mp3 \"Tool Entry & Exit 1.mp3\" - whoosh   # a comment\n"
      "mp3 \"GOOD_JOB.mp3\" - voice text=\"Good job!\" rate=140\n",
      "test");
  ASSERT_TRUE(m.errors.empty()) << m.errors.front();
  ASSERT_EQ(m.resources.size(), 2u);
  EXPECT_EQ(m.resources[0].name, "Tool Entry & Exit 1.mp3");
  EXPECT_EQ(m.resources[0].kind, Kind::Sound);
  EXPECT_EQ(m.resources[1].param("text"), "Good job!");
  EXPECT_DOUBLE_EQ(m.resources[1].number("rate", 0), 140);
}

TEST(Manifest, NamesEachBadLineByNumberAndKeepsTheGoodOnes) {
  struct Case {
    const char* line;
    // A fragment of the expected message, so the wording around it can change freely.
    const char* says;
  };
  const Case cases[] = {
      {"gif \"a.gif\" 1x1 solid", "unknown kind"},
      {"png \"a.png\" 10 solid", "WxH"},
      {"png \"a.png\" 0x10 solid", "WxH"},
      {"mp3 \"a.mp3\" 10x10 tap", "only pictures have a size"},
      {"png \"a.mp3\" 10x10 solid", "must end in .png"},
      {"png \"dir/a.png\" 10x10 solid", "plain file name"},
      {"png \"a_{f=3..1}.png\" 10x10 solid", "bad range"},
      {"png \"a_{f=1..2}_{f=1..2}.png\" 10x10 solid", "used twice"},
      {"png \"a.png 10x10 solid", "unterminated quote"},
      {"png \"a.png\" 10x10", "expected"},
      {"plist \"a.plist\" - burst texture=t_{g}.png", "unknown number {g}"},
      {"png \"good.png\" 10x10 solid", "already listed on line 1"},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("png \"good.png\" 10x10 solid\n") + c.line + "\n";
    const auto m = parseManifest(text, "pack.txt");
    // Exactly one error: a bad line must not set off follow-on complaints.
    ASSERT_EQ(m.errors.size(), 1u) << c.line;
    EXPECT_NE(m.errors[0].find("pack.txt:2: "), std::string::npos) << m.errors[0];
    EXPECT_NE(m.errors[0].find(c.says), std::string::npos) << m.errors[0];
    ASSERT_FALSE(m.resources.empty()) << c.line;
    EXPECT_EQ(m.resources[0].name, "good.png");
  }
}

TEST(Manifest, MissingFileIsOneErrorNamingIt) {
  const auto m = loadManifest("/nonexistent/manifest.txt");
  ASSERT_EQ(m.errors.size(), 1u);
  EXPECT_NE(m.errors[0].find("/nonexistent/manifest.txt"), std::string::npos);
  EXPECT_TRUE(m.resources.empty());
}

TEST(PackManifest, ParsesWithUniqueNamesAndOnlyKnownRecipes) {
  const auto m = loadManifest(TORTIVO_ASSET_MANIFEST);
  ASSERT_TRUE(m.errors.empty()) << m.errors.front();
  std::set<std::string> names;
  const RecipeBook& book = recipes();
  for (const auto& r : m.resources) {
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    // A recipe counts only in the table of its own kind, so a sound recipe on a picture line
    // fails.
    switch (r.kind) {
      case Kind::Picture: EXPECT_TRUE(book.pictures.count(r.recipe)) << r.name << ": " << r.recipe; break;
      case Kind::Sound: EXPECT_TRUE(book.sounds.count(r.recipe)) << r.name << ": " << r.recipe; break;
      case Kind::Particle: EXPECT_TRUE(book.particles.count(r.recipe)) << r.name << ": " << r.recipe; break;
    }
  }
}
