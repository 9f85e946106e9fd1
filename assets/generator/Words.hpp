// The languages the pack is made in (assets/strings/<code>.txt, English first), the words a
// picture or a voice is made with, and a log of every text drawn, for the test that every
// translation fits its place.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "Draw.hpp"
#include "app/StringTable.hpp"

namespace assetgen {

struct Languages {
  std::vector<StringTable> tables;  // English ("en") first, then the others by code
  std::vector<std::string> errors;  // one line each; empty when every file read cleanly

  const StringTable& english() const { return tables.front(); }
  const StringTable* find(const std::string& code) const;
};

// Reads every <code>.txt of `dir`. Without an English file there is nothing to make the pack
// from: the result then holds an empty English table and says why.
Languages loadLanguages(const std::string& dir);
// The languages of the source tree (read once).
const Languages& languages();

// The language this thread draws and speaks in while it lives (English until one is set).
class InLanguage {
 public:
  explicit InLanguage(const StringTable& table);
  ~InLanguage();
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  const StringTable* previous_;
};

// The current language's text for `key`; throws std::runtime_error naming the key when the
// language has none. Each key asked for is noted (takeWordsAsked).
const std::string& word(const std::string& key);
// The keys word() was asked for on this thread since the last call, in order.
std::vector<std::string> takeWordsAsked();

// ---------------------------------------------------------------- fitting and the text log
// The place a text may take: centred on (cx, cy), w x h, in the picture's cairo space.
struct TextBox {
  double cx = 0, cy = 0, w = 0, h = 0;
};

// Draws text as label() does, centred in `box`, at `size` unless its ink would be wider or
// taller than the box: then as large as fits.
void fitLabel(cairo_t* cr, const std::string& text, TextBox box, double size, Color fill, Color outline,
              double outlineWidth);

// Every text a drawing laid out, in device pixels.
struct Extent {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool inside(const Extent& o, double slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  bool overlaps(const Extent& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
struct DrawnText {
  std::string text;
  double size = 0;        // the font size it was drawn at
  double designSize = 0;  // the size it was meant to have (boxed texts)
  bool boxed = false;
  Extent box;             // boxed texts: the place it was given
  Extent ink;             // the letters
  Extent inked;           // the letters with their outline
};
// Collects what this thread draws while it lives.
class TextLog {
 public:
  TextLog();
  ~TextLog();
  TextLog(const TextLog&) = delete;
  TextLog& operator=(const TextLog&) = delete;
  const std::vector<DrawnText>& texts() const { return texts_; }

 private:
  friend void noteText(cairo_t*, const std::string&, double, double);
  friend void noteBox(cairo_t*, TextBox, double);
  std::vector<DrawnText> texts_;
  TextLog* previous_;
};
// Notes the current path as `text` just laid out at `size`, to be outlined `outlineWidth` wide
// (nothing when no log is collecting).
void noteText(cairo_t* cr, const std::string& text, double size, double outlineWidth);
// Gives the text noted last the box it was fitted to and its intended size.
void noteBox(cairo_t* cr, TextBox box, double designSize);

}  // namespace assetgen
