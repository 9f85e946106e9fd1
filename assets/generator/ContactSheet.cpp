/*
 * Renders the manifest's pictures and tiles them as captioned thumbnails on one or more PNG
 * sheets. Rendering comes first and runs in parallel; a layout pass then gives each picture a page
 * and a position, and only afterwards are the pages drawn one by one, because a sheet's surface
 * needs its final height when it is created. The rendered surfaces stay alive until the last page
 * is written. A picture that fails to render still gets a cell, and its error goes back through
 * the caller's list.
 */
#include "ContactSheet.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Draw.hpp"
#include "Pack.hpp"

namespace assetgen {

namespace {

constexpr int kCols = 8;
constexpr int kCellW = 210;
constexpr int kThumb = 180;
// Measured from the cell's top, the thumbnail runs from 6 to 186 and the caption baselines sit at
// 204 and 220, which leaves 16 below the second one.
constexpr int kCellH = 236;
constexpr int kHeading = 40;
constexpr int kMaxPageH = 2600;

// `res` points into the caller's manifest. A null `surf` means the render failed; the others are
// destroyed at the end of writeContactSheets.
struct Item {
  const Resource* res;
  cairo_surface_t* surf;
};

void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  const double s = 10;
  for (int j = 0; j * s < h; ++j) {
    for (int i = 0; i * s < w; ++i) {
      const bool dark = (i + j) % 2;
      cairo_set_source_rgb(cr, dark ? 0.80 : 0.92, dark ? 0.80 : 0.92, dark ? 0.84 : 0.95);
      cairo_rectangle(cr, x + i * s, y + j * s, s, s);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace

void fittedText(cairo_t* cr, const std::string& text, double x, double y, double maxW, double size) {
  cairo_save(cr);
  useFont(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  // One correction is enough because useFont turns metric hinting off, so width follows size: text
  // 300 wide at size 20 with maxW 200 is set at 13.3.
  if (ext.x_advance > maxW) cairo_set_font_size(cr, size * maxW / ext.x_advance);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

std::vector<std::string> writeContactSheets(const Manifest& manifest, const std::string& file,
                                            unsigned jobs, std::vector<std::string>& errors) {
  std::vector<Item> items;
  for (const auto& r : manifest.resources)
    if (r.kind == Kind::Picture) items.push_back({&r, nullptr});

  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<std::string> errs(items.size());
  // Each job writes only to its own slots of `items` and `errs`, so they need no lock and the
  // errors are reported in manifest order.
  parallelFor(order, jobs, [&](size_t i) { items[i].surf = renderPicture(*items[i].res, errs[i]); });
  for (const auto& e : errs)
    if (!e.empty()) errors.push_back(e);

  // Lay out: sections start on a new row under a heading; pages break between rows.
  struct Placed {
    size_t item;
    int page, x, y;
  };
  struct Heading {
    std::string text;
    int page, y;
  };
  std::vector<Placed> placed;
  std::vector<Heading> headings;
  std::vector<int> pageHeights;
  int page = 0, y = 0, col = kCols;
  std::string section;
  // Closes the page when `needed` more pixels would not fit. After one heading and ten rows y is
  // 2400; another row of 236 would reach 2636, over 2600, so the page ends at 2400. The y > 0 test
  // prevents an empty page.
  auto newRow = [&](int needed) {
    if (y + needed > kMaxPageH && y > 0) {
      pageHeights.push_back(y);
      ++page;
      y = 0;
    }
  };
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == 0 || items[i].res->section != section) {
      section = items[i].res->section;
      if (col != kCols) y += kCellH;
      // Asking for the heading and its first row together keeps a heading from standing alone at
      // the foot of a page.
      newRow(kHeading + kCellH);
      headings.push_back({section, page, y});
      y += kHeading;
      col = 0;
    } else if (col == kCols) {
      y += kCellH;
      newRow(kCellH);
      col = 0;
    }
    placed.push_back({i, page, col * kCellW, y});
    ++col;
  }
  y += kCellH;
  pageHeights.push_back(y);

  std::vector<std::string> written;
  const int pages = static_cast<int>(pageHeights.size());
  for (int p = 0; p < pages; ++p) {
    const int W = kCols * kCellW, H = pageHeights[static_cast<size_t>(p)];
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const auto& h : headings) {
      if (h.page != p) continue;
      cairo_set_source_rgb(cr, 0.25, 0.2, 0.45);
      cairo_rectangle(cr, 0, h.y + 4, W, kHeading - 8);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      fittedText(cr, h.text, 12, h.y + 28, W - 24, 20);
    }
    for (const auto& pl : placed) {
      if (pl.page != p) continue;
      const Item& it = items[pl.item];
      const double bx = pl.x + (kCellW - kThumb) / 2.0, by = pl.y + 6;
      checker(cr, bx, by, kThumb, kThumb);
      if (it.surf) {
        const double sw = it.res->width, sh = it.res->height;
        // Shrinks but never enlarges: a 720 x 360 picture gets min(0.25, 0.5) = 0.25 and becomes
        // 180 x 90.
        const double s = std::min(1.0, std::min(kThumb / sw, kThumb / sh));
        cairo_save(cr);
        cairo_translate(cr, bx + (kThumb - sw * s) / 2, by + (kThumb - sh * s) / 2);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, it.surf, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        // The picture's bounds, so transparent margins can be judged.
        cairo_set_source_rgba(cr, 0.9, 0.2, 0.5, 0.5);
        cairo_set_line_width(cr, 1);
        // Moved in by half the line width, so the frame stays within the picture's own bounds.
        cairo_rectangle(cr, bx + (kThumb - sw * s) / 2 + 0.5, by + (kThumb - sh * s) / 2 + 0.5, sw * s - 1, sh * s - 1);
        cairo_stroke(cr);
      } else {
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        fittedText(cr, "FAILED", bx + 50, by + 90, 100, 18);
      }
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
      fittedText(cr, it.res->name, pl.x + 6, pl.y + kThumb + 24, kCellW - 12, 12);
      cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
      fittedText(cr, std::to_string(it.res->width) + " x " + std::to_string(it.res->height) + "  " + it.res->recipe,
                pl.x + 6, pl.y + kThumb + 40, kCellW - 12, 11);
    }
    cairo_destroy(cr);
    std::string path = file;
    if (pages > 1) {
      const std::filesystem::path fp(file);
      path = (fp.parent_path() / (fp.stem().string() + "-" + std::to_string(p + 1) + fp.extension().string())).string();
    }
    if (cairo_surface_write_to_png(sheet, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      errors.push_back(path + ": cannot write the contact sheet");
    } else {
      written.push_back(path);
    }
    cairo_surface_destroy(sheet);
  }
  for (auto& it : items)
    if (it.surf) cairo_surface_destroy(it.surf);
  return written;
}

}  // namespace assetgen
