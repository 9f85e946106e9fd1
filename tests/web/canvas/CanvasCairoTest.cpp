// Paints through the canvas-backed cairo into small ARGB buffers in a real browser and checks
// the words that land in memory. The page's title becomes "done" and #out holds one line per
// failing check (nothing when all pass); run.sh reads both.

#include <cairo.h>
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs groups of drawing checks on 64 by 64 pixel buffers and reports the outcome in the page. A
// typical check fills a Buffer with a known background, paints on it through draw, then compares
// single pixels with colours worked out by premul and over, and finally makes sure that pixels
// outside the drawing kept their words. The checks add to the shared failures list and the checks
// counter instead of stopping, so one bad pixel doesn't hide later ones. main runs the groups in
// turn and writes the collected lines at the end.
constexpr int W = 64, H = 64;
std::vector<std::string> failures;
int checks = 0;

void fail(const std::string& what) { failures.push_back(what); }

std::string hex(std::uint32_t v) {
    // Eight digits and the terminator need 9 bytes, so 12 are enough for a 32-bit word.
    char b[12];
    std::snprintf(b, sizeof b, "%08X", static_cast<unsigned>(v));
    return b;
}

std::uint32_t argb(int a, int r, int g, int b) {
    // The casts come before the shifts because 255 << 24 doesn't fit a signed int.
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}
// Returns a signed int so that callers can subtract two channels and take the absolute value. The
// shift binds tighter than the mask: shift 16 on 80402000 gives 40 hex, the red.
int ch(std::uint32_t v, int shift) { return static_cast<int>(v >> shift & 0xFF); }

// Old pixels worth keeping exactly: opaque ones, and translucent premultiplied ones whose
// un-premultiplied value would round on the way back (alpha 3, 17, 200).
std::uint32_t background(int x, int y) {
    // Blocks of 4 by 4 pixels cycle through the four kinds along both axes: (8,8) gives (2+2)%4 =
    // 0, opaque, and (12,8) gives 1, alpha 3. Within the buffer no channel exceeds its alpha, as
    // premultiplied words require; the last case has red at most 199 and blue at most 73 under
    // alpha 200.
    switch ((x / 4 + y / 4) % 4) {
    case 0: return argb(255, 20 + x, 40 + y, 90);
    case 1: return argb(3, 1, 2, 3);
    case 2: return argb(17, 5 + (x & 7), 16, 9);
    default: return argb(200, 199 - y, 77, 10 + x);
    }
}

// Owns the pixels of one test picture, stored row by row without padding, so pixel (x,y) is word y
// * W + x.
struct Buffer {
    std::vector<std::uint32_t> px;
    explicit Buffer(std::function<std::uint32_t(int, int)> fill = background) : px(W * H) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) px[y * W + x] = fill(x, y);
    }
    std::uint32_t at(int x, int y) const { return px[y * W + x]; }
    // The surface borrows px rather than copying it, so the Buffer must outlive the surface and px
    // must not be resized meanwhile. The caller destroys the surface.
    cairo_surface_t* surface() {
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_ARGB32,
                                                   W, H, W * 4);
    }
};

struct Rect {
    int x0, y0, x1, y1;  // exclusive ends
    // With exclusive ends, {8, 8, 16, 16} holds pixel 15 but not 16, which lets a rectangle's x +
    // width be used directly as x1.
    bool has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// Compares the four channels one by one, from blue up to alpha, so that a rounding step in one
// channel isn't mistaken for a large difference of the whole word. A tolerance of 0 demands the
// exact word.
void expectNear(const std::string& name, const Buffer& b, int x, int y, std::uint32_t want, int tol = 1) {
    ++checks;
    const std::uint32_t got = b.at(x, y);
    for (int s = 0; s < 32; s += 8)
        if (std::abs(ch(got, s) - ch(want, s)) > tol) {
            fail(name + ": pixel (" + std::to_string(x) + "," + std::to_string(y) + ") is " + hex(got) + ", want " +
                 hex(want) + " within " + std::to_string(tol));
            // One report per pixel is enough, even when several channels are off.
            return;
        }
}

// Holds only for buffers made with the default fill, because the wanted word is computed again
// from background rather than remembered.
void expectOld(const std::string& name, const Buffer& b, int x, int y) { expectNear(name, b, x, y, background(x, y), 0); }

// Every pixel outside `may` keeps its old word exactly.
void expectUntouchedOutside(const std::string& name, const Buffer& b, Rect may,
                            std::function<std::uint32_t(int, int)> old = background) {
    // The whole sweep counts as one check and yields at most one failure line, with the number of
    // changed pixels and the first of them. A caller can pass its own old function to describe
    // further areas that were drawn on purpose.
    ++checks;
    int bad = 0;
    std::string first;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (!may.has(x, y) && b.at(x, y) != old(x, y)) {
                if (!bad++)
                    first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " + hex(old(x, y)) + " -> " +
                            hex(b.at(x, y));
            }
    if (bad) fail(name + ": " + std::to_string(bad) + " pixels outside the drawing changed, first " + first);
}

// Premultiplied OVER, as cairo composites.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    // The source is already premultiplied, so only the old pixel is scaled. Half white 80808080
    // over an opaque pixel with red 32 gives k = 1 - 128/255 = 0.498 and red 128 + 32 * 0.498,
    // rounded to 144.
    const double k = 1 - ch(src, 24) / 255.0;
    int c[4];
    for (int i = 0; i < 4; ++i) c[i] = static_cast<int>(std::lround(ch(src, i * 8) + ch(dst, i * 8) * k));
    return argb(c[3], c[2], c[1], c[0]);
}

// What cairo stores for a colour of 0..1 channels: floor(d * 256), then premultiplied.
std::uint32_t premul(double r, double g, double b, double a) {
    // The cap matters for 1.0, which would otherwise become 256 and spill into the next channel.
    // Example: 0.2 gives 51.2, so 51, and 0.5 gives 128.
    auto q = [](double d) { return std::min(255, static_cast<int>(std::floor(d * 256))); };
    const int A = q(a);
    // Multiplies by the alpha already rounded to a byte, not by the fraction. For premul(1, 0.5,
    // 0, 0.5) alpha is 128, red 255 * 128 / 255 = 128 and green 128 * 128 / 255 = 64, so the word
    // is 80804000.
    auto p = [&](double d) { return static_cast<int>(std::lround(q(d) * A / 255.0)); };
    return argb(A, p(r), p(g), p(b));
}

// Runs one paint function on a context of its own. The flush comes after the context is gone and
// before the surface goes, so that the finished drawing is in b's words when the caller reads
// them.
void draw(Buffer& b, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* s = b.surface();
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a fresh sub-path, the first arc would be joined by a line to whatever point the path
    // had before.
    cairo_new_sub_path(cr);
    // The arcs run clockwise from the top right corner, since y grows downwards. cairo_arc draws a
    // line from the end of the previous arc to its own start, which makes the straight sides;
    // closing adds the left part of the top side.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fills() {
    {
        Buffer b;
        draw(b, [](cairo_t* cr) {
            cairo_rectangle(cr, 8, 8, 8, 8);
            cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
            cairo_fill(cr);
            cairo_rectangle(cr, 24, 8, 8, 8);
            cairo_set_source_rgba(cr, 1, 0.5, 0, 0.5);
            // SOURCE stores the translucent colour as it is. The probe at (27,11) stands on an
            // opaque background block, so blending would leave alpha 255 there instead of 128.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_fill(cr);
        });
        for (int y : {8, 15})
            for (int x : {8, 12, 15}) expectNear("opaque fill", b, x, y, premul(0.2, 0.4, 0.6, 1), 0);
        expectNear("translucent SOURCE fill replaces", b, 27, 11, premul(1, 0.5, 0, 0.5));
        // The permitted box spans both squares and the gap between them, so the loop below checks
        // a row of the gap separately.
        expectUntouchedOutside("fills", b, {8, 8, 32, 16});
        for (int x = 16; x < 24; ++x) expectOld("between the fills", b, x, 12);
    }
    {
        // Over pixels a first context drew, and over the old translucent ones.
        Buffer b;
        // Each draw opens and closes its own context, so the second must read what the first left
        // in memory. The bands cover x 0 to 31 and x 16 to 47: x 20 lies in both, x 40 only in the
        // second, x 10 only in the first.
        draw(b, [](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 32, 64);
            cairo_set_source_rgb(cr, 0.125, 0.25, 0.5);
            cairo_fill(cr);
        });
        draw(b, [](cairo_t* cr) {
            cairo_rectangle(cr, 16, 0, 32, 64);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
            cairo_fill(cr);
        });
        const std::uint32_t white = premul(1, 1, 1, 0.5);
        expectNear("translucent over a fill", b, 20, 20, over(white, premul(0.125, 0.25, 0.5, 1)), 2);
        // Steps of 5 rows reach all four background kinds in column 40: rows 0, 5, 10 and 15 give
        // cases 2, 3, 0 and 1.
        for (int y = 0; y < H; y += 5)
            expectNear("translucent over old pixels", b, 40, y, over(white, background(40, y)), 2);
        expectNear("first fill kept", b, 10, 10, premul(0.125, 0.25, 0.5, 1), 0);
        expectUntouchedOutside("two contexts", b, {0, 0, 48, 64});
    }
    {
        // The fill rule is the context's: a square inside a square is a hole by the even-odd
        // rule, and filled by the winding one when both turn the same way.
        for (cairo_fill_rule_t rule : {CAIRO_FILL_RULE_EVEN_ODD, CAIRO_FILL_RULE_WINDING}) {
            Buffer b;
            draw(b, [&](cairo_t* cr) {
                cairo_set_fill_rule(cr, rule);
                cairo_rectangle(cr, 8, 8, 32, 32);
                cairo_rectangle(cr, 16, 16, 16, 16);
                cairo_set_source_rgb(cr, 1, 0, 1);
                cairo_fill(cr);
            });
            const bool hole = rule == CAIRO_FILL_RULE_EVEN_ODD;
            const std::string n = hole ? "even-odd fill" : "winding fill";
            expectNear(n, b, 10, 10, premul(1, 0, 1, 1), 0);
            // At (24,24) a ray crosses both squares: the crossing count is even, which leaves a
            // hole, while the winding number is 2, which is not zero and therefore fills.
            if (hole) expectOld(n + " hole", b, 24, 24);
            else expectNear(n + " centre", b, 24, 24, premul(1, 0, 1, 1), 0);
        }
    }
    {
        Buffer b;
        draw(b, [](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 8, 8);
            cairo_set_source_rgb(cr, 0, 1, 0);
            // Painting ignores the current path, so the small rectangle set above must not limit
            // it. The probes below are spread over the whole buffer for that reason.
            cairo_paint_with_alpha(cr, 0.25);
        });
        for (int y = 0; y < H; y += 7)
            for (int x = 0; x < W; x += 9)
                expectNear("paint with alpha", b, x, y, over(premul(0, 1, 0, 0.25), background(x, y)), 2);
    }
}

void clips() {
    {
        Buffer b;
        draw(b, [](cairo_t* cr) {
            cairo_save(cr);
            cairo_rectangle(cr, 4, 4, 12, 20);
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            // The source and the clip come back with the restore.
            cairo_rectangle(cr, 40, 40, 4, 4);
            cairo_fill(cr);
        });
        // This pixel and the next are opposite corners of the clip, which covers x 4 to 15 and y 4
        // to 23.
        expectNear("clipped paint", b, 4, 4, premul(1, 0, 0, 1), 0);
        expectNear("clipped paint", b, 15, 23, premul(1, 0, 0, 1), 0);
        expectNear("restored source is black", b, 41, 41, premul(0, 0, 0, 1), 0);
        // The second square lies outside the permitted box, so the old function gives black for
        // it. This checks its edges exactly as well as the rest of the buffer.
        expectUntouchedOutside("clip", b, {4, 4, 16, 24}, [&](int x, int y) {
            return (x >= 40 && x < 44 && y >= 40 && y < 44) ? premul(0, 0, 0, 1) : background(x, y);
        });
    }
    {
        // The window frame's clip: all but a hole, by the even-odd rule.
        Buffer b;
        draw(b, [](cairo_t* cr) {
            // cairo_clip uses the fill rule in force when it is called, so the rule has to be set
            // before it. Both rectangles turn the same way; the winding rule would leave no hole.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_rectangle(cr, 0, 0, W, H);
            cairo_rectangle(cr, 16, 8, 32, 40);
            cairo_clip(cr);
            cairo_set_source_rgb(cr, 0.93, 0.85, 0.74);
            cairo_paint(cr);
        });
        const std::uint32_t wall = premul(0.93, 0.85, 0.74, 1);
        // The hole covers x 16 to 47 and y 8 to 47, so the four middle probes sit one pixel beyond
        // its left, right, top and bottom edges. Only the first entry names the pair type; the
        // others take it from there.
        for (auto [x, y] : {std::pair{0, 0}, {15, 30}, {48, 30}, {30, 7}, {30, 48}, {63, 63}})
            expectNear("even-odd clip paints around", b, x, y, wall, 0);
        for (int y = 8; y < 48; ++y)
            for (int x = 16; x < 48; x += 3) expectOld("even-odd clip keeps the hole", b, x, y);
    }
    {
        Buffer b;
        draw(b, [](cairo_t* cr) {
            roundedRect(cr, 10, 10, 40, 30, 10);
            cairo_set_source_rgb(cr, 0, 0, 1);
            cairo_fill(cr);
        });
        // The top left arc has its centre at (20,20) and radius 10. Even the nearest point of
        // pixel (11,11), at (12,12), is 11.3 away, so no part of that pixel is covered.
        for (auto [x, y] : {std::pair{10, 10}, {11, 11}, {49, 10}, {48, 11}, {10, 39}, {49, 39}, {12, 12}})
            expectOld("rounded corner untouched", b, x, y);
        // The farthest point of pixel (14,14) from the arc's centre is 8.5 away, inside the radius
        // of 10, so the pixel is fully covered and can be compared exactly. The edge probes lie on
        // the straight sides.
        for (auto [x, y] : {std::pair{30, 25}, {20, 10}, {10, 25}, {49, 25}, {30, 39}, {14, 14}})
            expectNear("rounded rect filled", b, x, y, premul(0, 0, 1, 1), 0);
        expectUntouchedOutside("rounded rect", b, {10, 10, 50, 40});
    }
}

void gradients() {
    // A plain white ground makes the blended shadow easy to predict and shows a stray change at
    // once.
    Buffer b([](int, int) { return argb(255, 255, 255, 255); });
    draw(b, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(16, 0, 48, 0);
        // The stops are added in reverse on purpose: their offsets, not the order of the calls,
        // decide where the colours go.
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 1, 1);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0, 0, 1);
        cairo_rectangle(cr, 0, 0, W, 16);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);  // the context keeps its own reference
        cairo_fill(cr);
        // The frame's shadow: one colour fading out, over white.
        g = cairo_pattern_create_linear(0, 40, 0, 56);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.45, 0.32, 0.18, 0.28);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.32, 0.18, 0.0);
        cairo_rectangle(cr, 0, 40, W, 16);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    // Columns 2 and 62 lie beyond the ends of the gradient line, where the end colours continue
    // unchanged; hence the tight tolerance.
    expectNear("gradient start pads", b, 2, 8, premul(1, 0, 0, 1), 1);
    // Colours are taken at pixel centres: column 16 is at (16.5 - 16) / 32 = 0.016 of the way,
    // about 4 levels from pure red. The tolerance of 8 allows for that.
    expectNear("gradient start", b, 16, 8, premul(1, 0, 0, 1), 8);
    expectNear("gradient end", b, 47, 8, premul(0, 0, 1, 1), 8);
    expectNear("gradient end pads", b, 62, 8, premul(0, 0, 1, 1), 1);
    // The centre of column 32 is at 16.5 / 32 = 0.516, which gives red near 124 and blue near 131,
    // within 6 of the ideal 128.
    expectNear("gradient middle", b, 32, 8, argb(255, 128, 0, 128), 6);
    const std::uint32_t white = argb(255, 255, 255, 255);
    expectNear("shadow at its edge", b, 30, 40, over(premul(0.45, 0.32, 0.18, 0.28), white), 3);
    // The last row's centre is at 15.5 / 16, so one thirty-second of the shadow's strength is
    // still there, about 2 levels.
    expectNear("shadow faded out", b, 30, 55, white, 2);
    // For rows 40 to 55 the old function returns the buffer's present word, which exempts the
    // shadow band from the comparison.
    expectUntouchedOutside("gradients", b, {0, 0, W, 16}, [&](int x, int y) { return y >= 40 && y < 56 ? b.at(x, y) : white; });
}

void patterns() {
    // A 4x4 picture of four 2x2 blocks, one of them translucent.
    const std::uint32_t block[4] = {argb(255, 255, 0, 0), argb(255, 0, 255, 0), argb(255, 0, 0, 255), argb(128, 64, 32, 0)};
    std::vector<std::uint32_t> pic(16);
    // Halving both coordinates picks the block: pixel (3,0) gives block 1, green, and (3,3) gives
    // block 3, the translucent one.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pic[y * 4 + x] = block[(y / 2) * 2 + x / 2];
    // Takes offsets from the picture's corner in the buffer, from 0 to 15. For example, (12,3)
    // gives 0 * 2 + 1, the green block.
    auto blockAt = [&](int dx, int dy) { return block[(dy / 8) * 2 + dx / 8]; };  // 4x scale: 8 pixels a block

    struct Case {
        const char* name;
        cairo_filter_t filter;
        cairo_extend_t extend;
        cairo_operator_t op;
    };
    for (const Case& c : {Case{"nearest SOURCE", CAIRO_FILTER_NEAREST, CAIRO_EXTEND_NONE, CAIRO_OPERATOR_SOURCE},
                          Case{"good PAD SOURCE", CAIRO_FILTER_GOOD, CAIRO_EXTEND_PAD, CAIRO_OPERATOR_SOURCE},
                          Case{"nearest OVER", CAIRO_FILTER_NEAREST, CAIRO_EXTEND_NONE, CAIRO_OPERATOR_OVER}}) {
        Buffer b;
        cairo_surface_t* src = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic.data()),
                                                                   CAIRO_FORMAT_ARGB32, 4, 4, 16);
        const std::string n = std::string("pattern ") + c.name;
        draw(b, [&](cairo_t* cr) {
            // As the window frame places the game: clipped to where it goes, scaled to fit.
            cairo_rectangle(cr, 8, 12, 16, 16);
            cairo_clip(cr);
            cairo_translate(cr, 8, 12);
            cairo_scale(cr, 4, 4);
            // The source is fixed in the user space of this moment, so the move and the scale must
            // come first. The call also makes a new pattern, and so the filter and extend below
            // are set on the context's source after it.
            cairo_set_source_surface(cr, src, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), c.filter);
            cairo_pattern_set_extend(cairo_get_source(cr), c.extend);
            cairo_set_operator(cr, c.op);
            cairo_paint(cr);
        });
        cairo_surface_destroy(src);
        // With OVER, only the translucent block depends on the old pixels; the other three are
        // opaque and hide them.
        auto want = [&](int dx, int dy) {
            return c.op == CAIRO_OPERATOR_SOURCE ? blockAt(dx, dy) : over(blockAt(dx, dy), background(8 + dx, 12 + dy));
        };
        // Block centres and, for the padded one, the very corners and edges: no seam there.
        std::vector<std::pair<int, int>> probes = {{3, 3}, {12, 3}, {3, 12}, {12, 12}};
        // Nearest sampling has hard block edges, so pixels 7 and 8 on either side of a boundary
        // must already show their own blocks.
        if (c.filter == CAIRO_FILTER_NEAREST)
            probes.insert(probes.end(), {{0, 0}, {7, 7}, {8, 0}, {15, 15}, {0, 15}});
        if (c.extend == CAIRO_EXTEND_PAD) probes.insert(probes.end(), {{0, 0}, {0, 3}, {3, 0}, {15, 0}, {0, 15}});
        for (auto [dx, dy] : probes) expectNear(n, b, 8 + dx, 12 + dy, want(dx, dy), c.filter == CAIRO_FILTER_GOOD ? 3 : 1);
        if (c.filter == CAIRO_FILTER_GOOD) {
            // Smoothing: where red meets green the pixels lie between the two.
            const std::uint32_t mid = b.at(8 + 8, 12 + 1);
            ++checks;
            if (!(ch(mid, 16) > 20 && ch(mid, 16) < 235 && ch(mid, 8) > 20 && ch(mid, 8) < 235))
                fail(n + ": the red-green seam is " + hex(mid) + ", not a blend of the two");
        }
        expectUntouchedOutside(n, b, {8, 12, 24, 28});
    }
}

void strokes() {
    struct Case {
        cairo_line_cap_t cap;
        bool reachesPastEnd;
    };
    // The line runs from x 20 to 40 at y 30 and is 6 wide, so it covers y 27 to 33. A round cap
    // adds a half circle of radius 3 and reaches x 43; a butt cap stops at 40. The pixel at
    // (41,30) therefore tells them apart, and (30,34) must stay old in both cases.
    for (const Case& c : {Case{CAIRO_LINE_CAP_BUTT, false}, Case{CAIRO_LINE_CAP_ROUND, true}}) {
        Buffer b;
        draw(b, [&](cairo_t* cr) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 6);
            cairo_set_line_cap(cr, c.cap);
            cairo_move_to(cr, 20, 30);
            cairo_line_to(cr, 40, 30);
            cairo_stroke(cr);
        });
        const std::string n = c.cap == CAIRO_LINE_CAP_ROUND ? "round-capped stroke" : "butt-capped stroke";
        expectNear(n, b, 30, 28, argb(255, 255, 255, 255), 0);
        expectOld(n + " width", b, 30, 34);
        if (c.reachesPastEnd) expectNear(n + " cap", b, 41, 30, argb(255, 255, 255, 255), 0);
        else expectOld(n + " end", b, 41, 30);
        expectUntouchedOutside(n, b, {16, 26, 44, 34});
    }
}

void text() {
    Buffer b;
    // Filled in while drawing and judged afterwards, because the measuring needs a live context.
    cairo_text_extents_t e{}, bold{}, plain{}, accented{}, mangled{};
    Rect box{};
    draw(b, [&](cairo_t* cr) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 20);
        cairo_text_extents(cr, "Hg", &e);
        cairo_text_extents(cr, "e", &plain);
        cairo_text_extents(cr, "\xC3\xA9", &accented);           // one e with an acute accent, as wide as an e
        cairo_text_extents(cr, "\xC3\x83\xC2\xA9", &mangled);  // the two letters it reads as if taken for Latin-1
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_text_extents(cr, "Hg", &bold);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_move_to(cr, 10, 40);
        cairo_show_text(cr, "Hg");
        // The bearings run from the text origin (10,40) to the ink, with y negative above the
        // baseline. Rounding outwards and adding 2 pixels leaves room for smoothed edges. The bold
        // extents are used because bold is the face selected when the text is shown.
        box = {static_cast<int>(std::floor(10 + bold.x_bearing)) - 2, static_cast<int>(std::floor(40 + bold.y_bearing)) - 2,
               static_cast<int>(std::ceil(10 + bold.x_bearing + bold.width)) + 2,
               static_cast<int>(std::ceil(40 + bold.y_bearing + bold.height)) + 2};
    });
    ++checks;
    // The limits are loose because exact metrics vary with the font renderer. The ink must rise
    // more than 10 above the baseline for the H and go more than 2 below it for the tail of the g.
    if (!(e.x_advance > 10 && e.width > 8 && e.height > 12 && e.y_bearing < -10 && e.y_bearing + e.height > 2 &&
          e.x_bearing > -3 && e.x_bearing < 4))
        fail("text extents of \"Hg\" at 20: advance " + std::to_string(e.x_advance) + ", bearing (" +
             std::to_string(e.x_bearing) + "," + std::to_string(e.y_bearing) + "), size " + std::to_string(e.width) +
             "x" + std::to_string(e.height));
    ++checks;
    if (!(bold.x_advance > e.x_advance))
        fail("bold \"Hg\" advances " + std::to_string(bold.x_advance) + ", normal " + std::to_string(e.x_advance));
    ++checks;
    // Two conditions together: the accented letter is as wide as a plain e, and clearly narrower
    // than the two letters that a byte by byte reading would show.
    if (!(std::abs(accented.x_advance - plain.x_advance) < 0.5 && accented.x_advance < mangled.x_advance * 0.75))
        fail("UTF-8 \"\xC3\xA9\" advances " + std::to_string(accented.x_advance) + ", \"e\" " +
             std::to_string(plain.x_advance) + ", its Latin-1 misreading " + std::to_string(mangled.x_advance));
    // A family the browser lacks falls back to the list the page sets.
    double widths[2] = {};
    const char* fallbacks[2] = {"monospace", nullptr};  // null restores "sans-serif"
    // The order matters beyond this test: the second round passes null, so the default fallback is
    // back in place afterwards.
    for (int i = 0; i < 2; ++i) {
        cairo_web_set_font_fallback(fallbacks[i]);
        Buffer scratch;
        draw(scratch, [&](cairo_t* cr) {
            cairo_select_font_face(cr, "No Such Family", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 20);
            cairo_text_extents_t t;
            cairo_text_extents(cr, "iiii", &t);
            widths[i] = t.x_advance;
        });
    }
    ++checks;
    // The letter i is narrow in a proportional face and takes a full cell in a monospace one, so
    // the widths show which fallback was used. The test for above zero is needed because a zero
    // second width would satisfy the first comparison.
    if (!(widths[0] > widths[1] * 1.3 && widths[1] > 0))
        fail("\"iiii\" in the monospace fallback advances " + std::to_string(widths[0]) + ", in sans-serif " +
             std::to_string(widths[1]));
    int changed = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (x >= 0 && y >= 0 && x < W && y < H && b.at(x, y) != background(x, y)) ++changed;
    ++checks;
    if (changed < 20) fail("text drew only " + std::to_string(changed) + " pixels in its box");
    expectUntouchedOutside("text", b, box);
}

// Every valid premultiplied word (alpha a, channels up to a) passes through a context that
// draws around it unchanged, though un-premultiplying most of them rounds.
void everyWordKept() {
    const int w = 256, h = 256;
    auto word = [](int x, int y) {
        // The row is the alpha, and the three channels stay at or below it. For x 100 and y 200
        // the word has alpha 200, red 100, green 20000 / 255 = 78 and blue 100.
        const int a = y, r = std::min(x, a);
        return argb(a, r, x * a / 255, a - r);
    };
    std::vector<std::uint32_t> px(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[y * w + x] = word(x, y);
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(s);
    // A one-pixel ring at the border, so the whole picture is read back.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, w, h);
    // Under the even-odd rule the inner rectangle cuts out all but the outermost pixels, so the
    // words to be compared are never painted over.
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    ++checks;
    int bad = 0;
    std::string first;
    // The ring is left out here, and with it row 0 and row 255, so the compared alphas run from 1
    // to 254.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x)
            if (px[y * w + x] != word(x, y) && !bad++) first = hex(word(x, y)) + " -> " + hex(px[y * w + x]);
    if (bad) fail("premultiplied words next to a drawing: " + std::to_string(bad) + " changed, first " + first);
    ++checks;
    // Makes sure that something was drawn at all; otherwise unchanged words would prove nothing.
    if (px[0] != argb(255, 0, 0, 0) || px[w * h - 1] != argb(255, 0, 0, 0)) fail("the border ring was not drawn");
}

void surfaces() {
    // Bad surfaces fail with a status and draw nothing; their context is inert.
    ++checks;
    unsigned char junk[64] = {};
    // Four ARGB32 pixels need 16 bytes a row, so 6 is too small, and it isn't a multiple of 4
    // either. The call still returns a surface object, which carries the error and has to be
    // destroyed like another.
    cairo_surface_t* s = cairo_image_surface_create_for_data(junk, CAIRO_FORMAT_ARGB32, 4, 4, 6);
    if (cairo_surface_status(s) != CAIRO_STATUS_INVALID_STRIDE) fail("a stride of 6 is not refused");
    cairo_t* cr = cairo_create(s);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // A paint with the default black source would have set alpha bytes to 255, so one nonzero byte
    // is enough to show that the memory was touched.
    for (unsigned char c : junk)
        if (c) {
            fail("a refused surface was drawn on");
            break;
        }
    // Memory of our own, and drawing visible at a flush while the context lives on.
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cr = cairo_create(s);
    cairo_rectangle(cr, 0, 0, 4, 8);
    cairo_set_source_rgb(cr, 1, 1, 0);
    cairo_fill(cr);
    cairo_surface_flush(s);
    // The pointer belongs to the surface and is good only until the surface is destroyed at the
    // end.
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    ++checks;
    // Eight pixels of 4 bytes make a stride of 32. Pixel 0 is in the yellow half; pixel 5 is
    // outside it and must still be the zero a new surface starts with.
    if (cairo_image_surface_get_stride(s) != 32 || px[0] != argb(255, 255, 255, 0) || px[5] != 0)
        fail("own surface after a flush: " + hex(px[0]) + " " + hex(px[5]));
    // Pixels changed by hand are taken up once marked dirty.
    const_cast<std::uint32_t*>(px)[7] = argb(255, 0, 0, 255);
    cairo_surface_mark_dirty(s);
    cairo_rectangle(cr, 6, 0, 2, 1);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_fill(cr);
    cairo_destroy(cr);
    ++checks;
    // Half red over the blue written by hand gives red 128 and blue 255 * (1 - 128/255) = 127. If
    // the hand-made change had been missed, the blue would be absent. Pixel 0 shows that the
    // earlier yellow survived as well.
    if (std::abs(ch(px[7], 16) - 128) > 1 || std::abs(ch(px[7], 0) - 127) > 1 || px[0] != argb(255, 255, 255, 0))
        fail("drawing over pixels changed by hand: " + hex(px[7]) + ", kept " + hex(px[0]));
    cairo_surface_destroy(s);
}

// Two contexts alive on one surface at once, and a surface drawn from while it changes: each
// sees what the other drew before it.
void sharing() {
    {
        Buffer b;
        cairo_surface_t* s = b.surface();
        cairo_t* first = cairo_create(s);
        cairo_rectangle(first, 0, 0, 16, 16);
        cairo_set_source_rgb(first, 1, 0, 0);
        cairo_fill(first);
        // Created while the first context is still open and has drawn, so the two have to take
        // turns on the same pixels.
        cairo_t* second = cairo_create(s);
        cairo_rectangle(second, 8, 0, 16, 16);
        cairo_set_source_rgba(second, 0, 0, 1, 0.5);
        cairo_fill(second);
        cairo_rectangle(first, 20, 0, 8, 16);  // over the second's blue
        cairo_set_source_rgba(first, 0, 1, 0, 0.5);
        cairo_fill(first);
        cairo_destroy(second);
        cairo_destroy(first);
        cairo_surface_destroy(s);
        const std::uint32_t red = premul(1, 0, 0, 1), blue = premul(0, 0, 1, 0.5), green = premul(0, 1, 0, 0.5);
        // The drawings cover x 0 to 15 in red, 8 to 23 in blue and 20 to 27 in green, so each
        // probe meets a different stack. Pixel 22 has green over blue over the old word and gets a
        // wider tolerance, because it is rounded twice.
        expectNear("first context alone", b, 4, 4, red, 0);
        expectNear("second over the first", b, 12, 4, over(blue, red), 2);
        expectNear("first over the second", b, 22, 4, over(green, over(blue, background(22, 4))), 3);
        expectNear("first over the old pixels", b, 26, 4, over(green, background(26, 4)), 2);
        expectUntouchedOutside("two live contexts", b, {0, 0, 28, 16});
    }
    {
        std::vector<std::uint32_t> pic(4, argb(255, 255, 0, 0));
        cairo_surface_t* src =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic.data()), CAIRO_FORMAT_ARGB32, 2, 2, 8);
        Buffer b;
        cairo_surface_t* s = b.surface();
        cairo_t* cr = cairo_create(s);
        // Paints the 2 by 2 picture with its corner at (x,0). Nothing is drawn beyond the
        // picture's edges, so the copies at 0, 4 and 8 don't touch each other.
        auto place = [&](double x) {
            cairo_set_source_surface(cr, src, x, 0);
            cairo_paint(cr);
        };
        place(0);
        cairo_t* onSrc = cairo_create(src);  // drawn on, then drawn from while still alive
        cairo_set_source_rgb(onSrc, 0, 1, 0);
        cairo_paint(onSrc);
        place(4);
        for (auto& p : pic) p = argb(255, 0, 0, 255);
        cairo_surface_flush(src);
        cairo_surface_mark_dirty(src);  // as cairo asks after pixels change by hand
        place(8);
        cairo_destroy(onSrc);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        cairo_surface_destroy(src);
        // All three copies are checked at the end: the earlier ones must keep the colours the
        // picture had when they were painted, and must not follow its later changes.
        expectNear("pattern as it was", b, 1, 1, argb(255, 255, 0, 0), 0);
        expectNear("pattern after a context drew on it", b, 5, 1, argb(255, 0, 255, 0), 0);
        expectNear("pattern after it was changed by hand", b, 9, 1, argb(255, 0, 0, 255), 0);
    }
}

}  // namespace

int main() {
    fills();
    clips();
    gradients();
    patterns();
    strokes();
    text();
    everyWordKept();
    surfaces();
    sharing();
    std::string out;
    // Failure lines come first and the summary last, so the text is never empty, even when all
    // checks pass.
    for (const std::string& f : failures) out += f + "\n";
    out += std::to_string(checks) + " checks, " + std::to_string(failures.size()) + " failed\n";
    // The script runs before EM_ASM returns, so the pointer into out is still good while it is
    // read. The title is set after the text, so whoever waits for the title finds the report
    // complete.
    EM_ASM(
        {
            var pre = document.getElementById("out");
            pre.textContent = UTF8ToString($0);
            document.title = $1 ? "failed" : "passed";
        },
        out.c_str(), static_cast<int>(failures.size()));
    return 0;
}
