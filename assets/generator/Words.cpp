/*
 * Loads the string tables of the languages, hands out texts in the current one, and fits and
 * records the texts that are drawn. The current language, the keys asked for and the active log
 * are all per thread, so parallel drawings do not disturb each other, but each must be set up on
 * the thread that draws. InLanguage and TextLog work as scopes: each puts its predecessor back
 * when it ends, so they may nest but must end in reverse order on the thread that began them.
 */
#include "Words.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#ifndef ASSETGEN_STRINGS_DIR
#define ASSETGEN_STRINGS_DIR "strings"
#endif

namespace assetgen {

namespace {

// Null means English, which word() then takes from languages().
thread_local const StringTable* tLanguage = nullptr;
thread_local std::vector<std::string> tAsked;
thread_local TextLog* tLog = nullptr;

// Maps all four corners because the picture may be rotated: a 10 x 10 square turned by 45 degrees
// has two opposite corners at the same device x, so those two alone would give it no width.
Extent deviceExtent(cairo_t* cr, double x0, double y0, double x1, double y1) {
  double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::max_element(ys, ys + 4)};
}

}  // namespace

const StringTable* Languages::find(const std::string& code) const {
  for (const StringTable& t : tables)
    if (t.code == code) return &t;
  return nullptr;
}

Languages loadLanguages(const std::string& dir) {
  namespace fs = std::filesystem;
  Languages out;
  std::vector<fs::path> files;
  std::error_code ec;
  // A directory that cannot be opened yields no files here, and the missing en.txt is then
  // reported below.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the order of languages and messages the same on
  // each run.
  std::sort(files.begin(), files.end());
  // Exists before any file is read, so that tables.front(), which english() relies on, is there
  // even without en.txt.
  StringTable english;
  english.code = "en";
  std::vector<StringTable> others;
  bool haveEnglish = false;
  for (const fs::path& f : files) {
    const std::string code = f.stem().string();
    if (!looksLikeLanguageCode(code)) {
      out.errors.push_back(f.string() + ": \"" + code + "\" is not a language code (en, es, pt-BR); left out");
      continue;
    }
    std::ifstream in(f, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    StringTableParse parsed = parseStringTable(text, code, f.filename().string());
    out.errors.insert(out.errors.end(), parsed.errors.begin(), parsed.errors.end());
    if (code == "en") {
      english = std::move(parsed.table);
      haveEnglish = true;
    } else {
      others.push_back(std::move(parsed.table));
    }
  }
  if (!haveEnglish) out.errors.push_back(dir + ": no en.txt, the English words every language starts from");
  out.tables.push_back(std::move(english));
  for (StringTable& t : others) out.tables.push_back(std::move(t));
  return out;
}

const Languages& languages() {
  // Initialised by the first call, even when several threads arrive together; the references it
  // hands out stay valid until the program ends.
  static const Languages loaded = loadLanguages(ASSETGEN_STRINGS_DIR);
  return loaded;
}

// Only the address is kept, so the table must outlive this object.
InLanguage::InLanguage(const StringTable& table) : previous_(tLanguage) { tLanguage = &table; }
InLanguage::~InLanguage() { tLanguage = previous_; }

const std::string& word(const std::string& key) {
  const StringTable& table = tLanguage ? *tLanguage : languages().english();
  // Noted before the lookup, so a key without a text still counts as asked for.
  tAsked.push_back(key);
  const std::string* text = table.find(key);
  if (!text) throw std::runtime_error("no text for \"" + key + "\" in " + table.code + ".txt");
  return *text;
}

std::vector<std::string> takeWordsAsked() { return std::exchange(tAsked, {}); }

void fitLabel(cairo_t* cr, const std::string& text, TextBox box, double size, Color fill, Color outline,
              double outlineWidth) {
  // The width is label's to fit; the height only binds for letters taller than the place.
  cairo_save(cr);
  useFont(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_restore(cr);
  double drawn = size, pen = outlineWidth;
  if (ext.height > box.h && ext.height > 0) {
    // The outline shrinks in step with the letters: size 40 with ink 50 high in a box of 30 is
    // drawn at 24, and an outline of 5 becomes 3.
    drawn = size * box.h / ext.height;
    pen = outlineWidth * box.h / ext.height;
  }
  label(cr, text, box.cx, box.cy, drawn, fill, outline, pen, box.w);
  // Must follow label, since the box goes to the text noted last. It gets the intended size, not
  // the reduced one, so a log can show how far the text shrank.
  noteBox(cr, box, size);
}

TextLog::TextLog() : previous_(tLog) { tLog = this; }
TextLog::~TextLog() { tLog = previous_; }

void noteText(cairo_t* cr, const std::string& text, double size, double outlineWidth) {
  if (!tLog) return;
  DrawnText t;
  t.text = text;
  t.size = size;
  double x0, y0, x1, y1;
  // Measures the current path, so the caller must not have filled or cleared it yet.
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  t.ink = deviceExtent(cr, x0, y0, x1, y1);
  t.inked = t.ink;
  if (outlineWidth > 0) {
    cairo_save(cr);
    // A stroke is centred on the path, so only half of it lies outside the letters: an outline of
    // 3 needs a pen of 6.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    t.inked = deviceExtent(cr, x0, y0, x1, y1);
  }
  tLog->texts_.push_back(std::move(t));
}

void noteBox(cairo_t* cr, TextBox box, double designSize) {
  if (!tLog || tLog->texts_.empty()) return;
  DrawnText& t = tLog->texts_.back();
  t.boxed = true;
  t.designSize = designSize;
  t.box = deviceExtent(cr, box.cx - box.w / 2, box.cy - box.h / 2, box.cx + box.w / 2, box.cy + box.h / 2);
}

}  // namespace assetgen
