/*
 * Finds the pictures that contain words by rendering each one in English and noting whether it
 * asked for a text, then builds one PNG per language showing those pictures in a captioned grid.
 * The first pass fixes the list and its order, so a picture sits in the same cell on each sheet.
 * Rendering is spread over jobs that write only to slots of their own, while composing and saving
 * a sheet happens in plain sequence. Failures are gathered as messages and do not stop the
 * remaining languages.
 */
#include "WordSheets.hpp"

#include <algorithm>
#include <filesystem>

#include "ContactSheet.hpp"
#include "Draw.hpp"
#include "Pack.hpp"
#include "Words.hpp"

namespace assetgen {

namespace {

constexpr int kCols = 4;
constexpr int kCell = 400;      // a picture is shown at most this wide and tall, never enlarged
constexpr int kCaption = 26;
constexpr int kHeading = 56;

}  // namespace

std::vector<std::string> writeWordSheets(const Manifest& manifest, const std::string& dir, unsigned jobs,
                                         std::vector<std::string>& errors) {
  const Languages& langs = languages();
  // The pictures with words: those whose English drawing asks the table for some.
  std::vector<const Resource*> pictures;
  for (const auto& r : manifest.resources)
    if (r.kind == Kind::Picture) pictures.push_back(&r);
  std::vector<size_t> all(pictures.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  // char rather than bool: tasks may write neighbouring elements at the same time, and
  // vector<bool> packs them into shared storage, where such writes would race.
  std::vector<char> worded(pictures.size(), 0);
  std::vector<std::string> errs(pictures.size());
  parallelFor(all, jobs, [&](size_t i) {
    std::vector<std::string> asked;
    renderResource(*pictures[i], errs[i], langs.english(), &asked);
    worded[i] = !asked.empty();
  });
  std::vector<const Resource*> items;
  for (size_t i = 0; i < pictures.size(); ++i) {
    if (!errs[i].empty()) errors.push_back(errs[i]);
    if (worded[i]) items.push_back(pictures[i]);
  }

  std::error_code ec;
  // A directory that cannot be made is not reported here; it shows up below as a failed write for
  // each sheet.
  std::filesystem::create_directories(dir, ec);
  std::vector<std::string> written;
  // Rounds up to whole rows: 9 pictures give (9 + 3) / 4 = 3 rows and a sheet 56 + 3 * 426 = 1334
  // pixels high. With no pictures only the heading remains.
  const int rows = static_cast<int>((items.size() + kCols - 1) / kCols);
  const int W = kCols * kCell, H = kHeading + rows * (kCell + kCaption);
  for (const StringTable& lang : langs.tables) {
    std::vector<cairo_surface_t*> surfaces(items.size(), nullptr);
    std::vector<std::string> drawErrors(items.size());
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    parallelFor(order, jobs, [&](size_t i) {
      // The current language is kept per thread, so it is set inside the task; set outside the
      // loop, it would not reach other threads.
      const InLanguage in(lang);
      surfaces[i] = renderPicture(*items[i], drawErrors[i]);
    });
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.55, 0.57, 0.62);  // mid grey: white and dark words both show
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.25, 0.2, 0.45);
    cairo_rectangle(cr, 0, 0, W, kHeading - 8);
    cairo_fill(cr);
    const std::string* name = lang.find("language.name");
    cairo_set_source_rgb(cr, 1, 1, 1);
    fittedText(cr, lang.code + "  " + (name ? *name : std::string()), 16, 34, W - 32, 26);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!drawErrors[i].empty()) errors.push_back(lang.code + ": " + drawErrors[i]);
      const int col = static_cast<int>(i % kCols), row = static_cast<int>(i / kCols);
      const double x = col * kCell, y = kHeading + row * (kCell + kCaption);
      if (cairo_surface_t* s = surfaces[i]) {
        const double sw = items[i]->width, sh = items[i]->height;
        // The tighter side decides and 8 pixels stay free around it: 800 x 600 gives min(0.48,
        // 0.64) = 0.48, drawn 384 x 288, while 100 x 100 stays at 1.
        const double k = std::min(1.0, std::min((kCell - 16) / sw, (kCell - 16) / sh));
        cairo_save(cr);
        cairo_translate(cr, x + (kCell - sw * k) / 2, y + (kCell - sh * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        // The sheet has its own copy of the pixels by now, so the rendered picture can go. A
        // picture that failed to render leaves its cell empty above the caption.
        cairo_surface_destroy(s);
      }
      cairo_set_source_rgb(cr, 0.05, 0.05, 0.1);
      fittedText(cr, items[i]->name, x + 8, y + kCell + 18, kCell - 16, 15);
    }
    cairo_destroy(cr);
    const std::string path = (std::filesystem::path(dir) / ("words-" + lang.code + ".png")).string();
    if (cairo_surface_write_to_png(sheet, path.c_str()) != CAIRO_STATUS_SUCCESS)
      errors.push_back(path + ": cannot write the sheet");
    else
      written.push_back(path);
    cairo_surface_destroy(sheet);
  }
  return written;
}

}  // namespace assetgen
