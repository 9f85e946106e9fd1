// cairo's drawing calls that the desktop painters use, carried out on OffscreenCanvas 2D
// contexts in the browser (see cairo.h).
//
// How it holds together:
// - Paths, the transformation and the graphics state live here, as cairo keeps them; a path is
//   stored in device space (arcs already turned into Bezier curves, as cairo does), so it can be
//   replayed onto the context's canvas or onto a scratch layer.
// - Every context draws on a canvas of its own, loaded from the surface's memory when it starts
//   or when someone else has written that memory since. What it drew reaches the memory on
//   cairo_surface_flush, cairo_destroy, or when another context (or a pattern) needs the
//   surface's pixels. Only the rectangle drawn is read back, and within it only the pixels
//   whose canvas value changed are written, so untouched pixels keep their exact words even
//   where un-premultiplying would round.
// - The canvas clip is the cairo clip: cairo_save/cairo_restore pair with the canvas's own.
// - Canvas has no bounded SOURCE operator ("copy" clears the whole clip), so SOURCE draws the
//   shape on two scratch layers, its colour and its coverage, and composites them as cairo's
//   dst * (1 - coverage) + colour.

#include <cairo.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/services/Log.hpp"

// ---- The browser side ----------------------------------------------------------------------
// No apostrophes or backslashes in this JavaScript: it passes through the C preprocessor as
// macro text, and the toolchain mangles escapes on the way.

EM_JS(void, cc_install, (), {
    if (Module.__cc) return;
    var R = {objs : {}, next : 1};
    Module.__cc = R;
    if (typeof Module["canvasCairoFontFallback"] !== "string") Module["canvasCairoFontFallback"] = "sans-serif";
    // Every canvas here asks to be read often, which keeps it in main memory: drawing then stays
    // on the CPU, and reading back or drawing one canvas onto another needs no trip to the GPU
    // (with those trips placing a scaled picture on a 768x1024 frame took 60 ms, without 17).
    // A page canvas where a browser has no OffscreenCanvas; never attached to the document.
    R.canvas = function(w, h) {
        if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(w, h);
        var c = document.createElement("canvas");
        c.width = w; c.height = h;
        return c;
    };
    R.make = function(w, h) {
        // A surface may be 0 pixels wide or high, so the canvas gets at least 1x1 while w and h
        // keep the real size, and load and store return early on them.
        var c = R.canvas(Math.max(w, 1), Math.max(h, 1));
        var g = c.getContext("2d", {willReadFrequently : true});
        // Ids start at 1, which leaves 0 free to mean no canvas on the C++ side.
        var id = R.next++;
        // gen counts loads, so the padded copy made in cc_style_surface can tell when it is stale.
        // style, smooth and quality hold what the last cc_style call chose until R.draw applies
        // it.
        R.objs[id] = {c : c, g : g, w : w, h : h, gen : 0, style : "#000", smooth : true, quality : "medium"};
        return id;
    };
    // Premultiplied native-endian 0xAARRGGBB words (bytes B, G, R, A) into the canvas.
    R.load = function(o, ptr, stride, keepBase) {
        var w = o.w, h = o.h;
        if (w <= 0 || h <= 0) return;
        // createImageData starts as transparent black, which is why the loop can skip pixels with
        // alpha 0.
        var img = o.g.createImageData(w, h), d = img.data, H = HEAPU8;
        for (var y = 0; y < h; y++) {
            var p = ptr + y * stride, i = y * w * 4;
            for (var x = 0; x < w; x++, p += 4, i += 4) {
                var a = H[p + 3];
                if (a === 0) continue;
                if (a === 255) {
                    d[i] = H[p + 2]; d[i + 1] = H[p + 1]; d[i + 2] = H[p]; d[i + 3] = 255;
                } else {
                    // Canvas image data is not premultiplied, so the colour is divided by alpha: a
                    // stored 64 at alpha 128 becomes 64 * 255 / 128 = 127.5, rounded to 128. The
                    // cap at 255 catches words whose colour exceeds their alpha.
                    var k = 255 / a;
                    d[i] = Math.min(255, Math.round(H[p + 2] * k));
                    d[i + 1] = Math.min(255, Math.round(H[p + 1] * k));
                    d[i + 2] = Math.min(255, Math.round(H[p] * k));
                    d[i + 3] = a;
                }
            }
        }
        // putImageData ignores the transformation, the clip and the operator, so a reload replaces
        // the whole canvas even while a clip is in force.
        o.g.putImageData(img, 0, 0);
        o.gen++;
        // What untouched pixels read back as, to tell them from drawn ones later.
        if (keepBase) o.base = o.g.getImageData(0, 0, w, h).data;
    };
    R.store = function(o, ptr, stride, x0, y0, x1, y1) {
        var w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) return;
        // d covers only the rectangle asked for, while the base covers the whole canvas. That is
        // why i steps through rows of w pixels and j through rows of o.w pixels.
        var d = o.g.getImageData(x0, y0, w, h).data, b = o.base, H = HEAPU8;
        for (var y = 0; y < h; y++) {
            var i = y * w * 4, j = ((y0 + y) * o.w + x0) * 4, p = ptr + (y0 + y) * stride + x0 * 4;
            for (var x = 0; x < w; x++, i += 4, j += 4, p += 4) {
                if (d[i] === b[j] && d[i + 1] === b[j + 1] && d[i + 2] === b[j + 2] && d[i + 3] === b[j + 3]) continue;
                // The base follows what is written, so the next store compares with the memory as
                // it now stands and writes just the later changes.
                b[j] = d[i]; b[j + 1] = d[i + 1]; b[j + 2] = d[i + 2]; b[j + 3] = d[i + 3];
                var a = d[i + 3];
                if (a === 255) {
                    H[p] = d[i + 2]; H[p + 1] = d[i + 1]; H[p + 2] = d[i];
                } else {
                    // Back to premultiplied: 128 at alpha 128 gives 64.25, rounded to 64, the word
                    // the example in load started from.
                    var k = a / 255;
                    H[p] = Math.round(d[i + 2] * k); H[p + 1] = Math.round(d[i + 1] * k); H[p + 2] = Math.round(d[i] * k);
                }
                H[p + 3] = a;
            }
        }
    };
    R.replay = function(g, ptr, n, m) {
        // ptr is a byte address and HEAPF64 is indexed in doubles, hence the shift by 3. n counts
        // doubles, not path steps.
        var F = HEAPF64, q = ptr >> 3, end = q + n;
        // m is applied to the points before they reach the canvas. cc_clip passes the identity.
        // R.draw passes the inverse of the transformation it has set on the canvas, so the two
        // cancel: at scale 2 a stored device x of 10 is replayed as 5 and lands on 10 again.
        // Meanwhile the pen and the pattern stay in user space.
        var a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
        while (q < end) {
            var op = F[q];
            if (op === 3) { g.closePath(); q += 1; continue; }
            // A curve carries three points and a move or line one, so a step takes 7 or 3 doubles,
            // and a close takes 1.
            var cnt = op === 2 ? 3 : 1, pts = [];
            for (var k = 0; k < cnt; k++) {
                var x = F[q + 1 + 2 * k], y = F[q + 2 + 2 * k];
                pts.push(a * x + c * y + e, b * x + d * y + f);
            }
            if (op === 0) g.moveTo(pts[0], pts[1]);
            else if (op === 1) g.lineTo(pts[0], pts[1]);
            else g.bezierCurveTo(pts[0], pts[1], pts[2], pts[3], pts[4], pts[5]);
            q += 1 + 2 * cnt;
        }
    };
    R.invert = function(m) {
        // Divides by the determinant without a test; the C++ draw refuses a matrix that cannot be
        // inverted before it gets here.
        var det = m[0] * m[3] - m[1] * m[2];
        var a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
        return [a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5])];
    };
    // Text as cairo's own text calls lay it: glyph after glyph, each advance rounded to whole
    // pixels (hinted metrics), no kerning.
    R.toyText = function(g, text, x, y) {
        // for-of walks code points, so a character stored as a surrogate pair is drawn whole.
        for (var ch of text) {
            g.fillText(ch, x, y);
            x += Math.round(g.measureText(ch).width);
        }
    };
    R.toyAdvance = function(g, text) {
        // Must add up the same rounded advances as toyText, because cairo_show_text moves the
        // current point by this sum.
        var w = 0;
        for (var ch of text) w += Math.round(g.measureText(ch).width);
        return w;
    };
    R.font = function(family, slant, weight, size) {
        // The numbers are the values of cairo_font_slant_t and cairo_font_weight_t as passed from
        // C++. The size is in user units, since the canvas transformation scales the glyphs.
        var css = (slant === 1 ? "italic " : slant === 2 ? "oblique " : "") + (weight === 1 ? "bold " : "") + size + "px ";
        var fb = Module["canvasCairoFontFallback"] || "sans-serif";
        // Quotes and backslashes dropped; written as char codes, which the toolchain keeps intact.
        var q = String.fromCharCode(34), bs = String.fromCharCode(92);
        if (family.length) css += q + family.split(q).join("").split(bs).join("") + q + ", ";
        return css + fb;
    };
    R.layer = function(o, key, w, h) {
        var l = o[key];
        // A layer is kept on the object and only grows: asking for 50x200 after 100x100 gives
        // 100x200. Callers must therefore copy out just the w x h corner they drew.
        if (!l || l.width < w || l.height < h) {
            l = R.canvas(Math.max(w, l ? l.width : 1), Math.max(h, l ? l.height : 1));
            o[key] = l;
            o[key + "g"] = l.getContext("2d", {willReadFrequently : true});
        }
        var g = o[key + "g"];
        // The transformation left by the last shape is reset first, as clearRect would otherwise
        // clear a transformed area and leave old pixels behind.
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalCompositeOperation = "source-over";
        g.globalAlpha = 1;
        g.clearRect(0, 0, l.width, l.height);
        return g;
    };
    // One drawing operation. kind: 0 paint, 1 fill, 2 stroke, 3 text.
    R.draw = function(o, P, path, n, text, family) {
        // P points at the 21 doubles that the C++ draw fills in; the indexes used here must match
        // the order there.
        var F = HEAPF64, q = P >> 3;
        var kind = F[q], op = F[q + 1], alpha = F[q + 2];
        var m = [F[q + 8], F[q + 9], F[q + 10], F[q + 11], F[q + 12], F[q + 13]];
        var bx0 = F[q + 14], by0 = F[q + 15], bx1 = F[q + 16], by1 = F[q + 17];
        var inv = R.invert(m);
        // Draws the shape on g under transformation T, either with the current source or in plain
        // white. White with the same alpha records the coverage, which the SOURCE operator needs
        // apart from the colour.
        var shape = function(g, T, useStyle) {
            g.setTransform(T[0], T[1], T[2], T[3], T[4], T[5]);
            g.globalAlpha = alpha;
            g.globalCompositeOperation = "source-over";
            if (useStyle) {
                g.fillStyle = o.style; g.strokeStyle = o.style;
                g.imageSmoothingEnabled = o.smooth;
                if (o.smooth) g.imageSmoothingQuality = o.quality;
            } else {
                g.fillStyle = "#fff"; g.strokeStyle = "#fff";
            }
            g.beginPath();
            if (kind === 0) {
                // A paint fills the device box. Its corners go through the inverse so that they
                // land on the box again under the transformation, while the source is still laid
                // out in user space.
                var cs = [ bx0, by0, bx1, by0, bx1, by1, bx0, by1 ];
                for (var k = 0; k < 8; k += 2) {
                    var ux = inv[0] * cs[k] + inv[2] * cs[k + 1] + inv[4], uy = inv[1] * cs[k] + inv[3] * cs[k + 1] + inv[5];
                    if (k === 0) g.moveTo(ux, uy); else g.lineTo(ux, uy);
                }
                g.closePath();
                g.fill();
            } else if (kind === 1) {
                // The path is replayed in user space, so a pattern or gradient used as fill style
                // gets the transformation as well.
                R.replay(g, path, n, inv);
                g.fill(F[q + 3] ? "evenodd" : "nonzero");
            } else if (kind === 2) {
                R.replay(g, path, n, inv);
                // The width is in user units; under an uneven scale the canvas transformation
                // stretches the pen, as cairo does.
                g.lineWidth = F[q + 4];
                g.lineCap = [ "butt", "round", "square" ][F[q + 5]];
                g.lineJoin = "miter";
                g.miterLimit = 10;
                g.stroke();
            } else {
                g.font = R.font(family, F[q + 18], F[q + 19], F[q + 20]);
                g.textAlign = "left"; g.textBaseline = "alphabetic"; g.direction = "ltr";
                R.toyText(g, text, F[q + 6], F[q + 7]);
            }
        };
        // 1 is CAIRO_OPERATOR_SOURCE. Everything else is drawn straight onto the canvas as OVER,
        // where the canvas clip applies directly.
        if (op !== 1) { shape(o.g, m, true); return; }
        var w = bx1 - bx0, h = by1 - by0;
        // Shifts the box corner to the origin of the layer, so a layer need only be as large as
        // the box. The box has whole-pixel edges, so the copy back falls exactly on the pixel
        // grid.
        var T = [ m[0], m[1], m[2], m[3], m[4] - bx0, m[5] - by0 ];
        shape(R.layer(o, "lc", w, h), T, true);
        shape(R.layer(o, "lm", w, h), T, false);
        var g = o.g;
        g.save();
        // The canvas may still hold the transformation and alpha of an earlier shape; the layers
        // already contain both, so they are copied with neither. The save and restore around this
        // leave the clip in force.
        g.setTransform(1, 0, 0, 1, 0, 0);
        g.globalAlpha = 1;
        g.imageSmoothingEnabled = false;
        // First takes away the covered share of what was there, then adds the colour. With
        // coverage 0.5, opaque blue drops to alpha 0.5 and red at 0.5 is added, giving alpha 1
        // again. A clear source adds nothing, so it erases.
        g.globalCompositeOperation = "destination-out";
        g.drawImage(o.lm, 0, 0, w, h, bx0, by0, w, h);
        g.globalCompositeOperation = "lighter";
        g.drawImage(o.lc, 0, 0, w, h, bx0, by0, w, h);
        g.restore();
    };
});

// Needs cc_install to have run, as do the calls below that reach into Module.__cc directly.
EM_JS(int, cc_make, (int w, int h), { return Module.__cc.make(w, h); });
EM_JS(void, cc_free, (int id), { delete Module.__cc.objs[id]; });
EM_JS(void, cc_load, (int id, const unsigned char* data, int stride, int keepBase),
      { Module.__cc.load(Module.__cc.objs[id], data, stride, keepBase); });
EM_JS(void, cc_store, (int id, unsigned char* data, int stride, int x0, int y0, int x1, int y1),
      { Module.__cc.store(Module.__cc.objs[id], data, stride, x0, y0, x1, y1); });
EM_JS(void, cc_save, (int id), { Module.__cc.objs[id].g.save(); });
EM_JS(void, cc_restore, (int id), { Module.__cc.objs[id].g.restore(); });
// The path is in device space already, so the canvas transformation is reset and the points are
// replayed unchanged. A canvas clip narrows the one in force, as in cairo, and an empty path shuts
// out everything. The path is dropped afterwards so nothing is left on the canvas.
EM_JS(void, cc_clip, (int id, const double* path, int n, int evenOdd), {
    var o = Module.__cc.objs[id];
    o.g.setTransform(1, 0, 0, 1, 0, 0);
    o.g.beginPath();
    Module.__cc.replay(o.g, path, n, [ 1, 0, 0, 1, 0, 0 ]);
    o.g.clip(evenOdd ? "evenodd" : "nonzero");
    o.g.beginPath();
});
// The colours are not premultiplied; CSS wants 0 to 255 for them but 0 to 1 for alpha, hence the
// division of a alone.
EM_JS(void, cc_style_solid, (int id, int r, int g, int b, int a),
      { Module.__cc.objs[id].style = "rgba(" + r + "," + g + "," + b + "," + (a / 255) + ")"; });
// stops holds five doubles for each stop: offset, red, green, blue, alpha. It is read during the
// call, so the caller may free it straight after. The end points are in user space, as the canvas
// transformation applies to the fill style.
EM_JS(void, cc_style_linear, (int id, double x0, double y0, double x1, double y1, const double* stops, int n), {
    var o = Module.__cc.objs[id];
    var gr = o.g.createLinearGradient(x0, y0, x1, y1), F = HEAPF64, q = stops >> 3;
    for (var k = 0; k < n; k++, q += 5)
        gr.addColorStop(F[q], "rgba(" + F[q + 1] + "," + F[q + 2] + "," + F[q + 3] + "," + (F[q + 4] / 255) + ")");
    o.style = gr;
});
// The source canvas padded by `pad` pixels of its own edges, for CAIRO_EXTEND_PAD.
EM_JS(void, cc_style_surface, (int id, int sid, int extend, int filter, double ox, double oy, int pad), {
    var o = Module.__cc.objs[id], s = Module.__cc.objs[sid];
    var img = s.c;
    if (extend === 3) {
        // The padded copy is reused while the source pixels and the pad stay the same; a load
        // raises gen and so makes a new copy necessary.
        if (!s.padded || s.padGen !== s.gen || s.padBy !== pad) {
            var w = s.w, h = s.h, P = pad;
            var c = Module.__cc.canvas(w + 2 * P, h + 2 * P), g = c.getContext("2d", {willReadFrequently : true});
            // Stretching a one-pixel strip with smoothing on could blend in its neighbours;
            // without it the edge colours stay exact.
            g.imageSmoothingEnabled = false;
            g.drawImage(s.c, P, P);
            // The four edges are stretched outwards first, then the four corner pixels fill the
            // squares between them.
            g.drawImage(s.c, 0, 0, 1, h, 0, P, P, h);
            g.drawImage(s.c, w - 1, 0, 1, h, P + w, P, P, h);
            g.drawImage(s.c, 0, 0, w, 1, P, 0, w, P);
            g.drawImage(s.c, 0, h - 1, w, 1, P, P + h, w, P);
            g.drawImage(s.c, 0, 0, 1, 1, 0, 0, P, P);
            g.drawImage(s.c, w - 1, 0, 1, 1, P + w, 0, P, P);
            g.drawImage(s.c, 0, h - 1, 1, 1, 0, P + h, P, P);
            g.drawImage(s.c, w - 1, h - 1, 1, 1, P + w, P + h, P, P);
            s.padded = c; s.padGen = s.gen; s.padBy = pad;
        }
        img = s.padded;
        // The copy begins pad pixels before the surface does, so its origin moves back by as much
        // and surface pixel (0, 0) still falls on (ox, oy).
        ox -= pad; oy -= pad;
    } else {
        // Lets go of a padded copy that this use does not need.
        s.padded = null;
    }
    var pat = o.g.createPattern(img, extend === 1 ? "repeat" : "no-repeat");
    pat.setTransform(new DOMMatrix([ 1, 0, 0, 1, ox, oy ]));
    o.style = pat;
    o.smooth = !(filter === 0 || filter === 3);
    o.quality = filter === 4 ? "low" : filter === 2 ? "high" : "medium";
});
// The pointers are read before the call returns. text is null for everything but text, and becomes
// an empty string.
EM_JS(void, cc_draw, (int id, const double* params, const double* path, int n, const char* text, const char* family), {
    var R = Module.__cc;
    R.draw(R.objs[id], params, path, n, text ? UTF8ToString(text) : "", family ? UTF8ToString(family) : "");
});
// Fills six doubles in the order of cairo_text_extents_t. The canvas counts its left and ascent
// distances away from the origin, whereas cairo gives the box corner with y downwards, hence the
// minus signs: an ascent of 8 becomes a y bearing of -8. The transformation plays no part, so the
// result is in user units.
EM_JS(void, cc_measure, (int id, const char* text, const char* family, int slant, int weight, double size, double* out), {
    var R = Module.__cc, o = R.objs[id];
    o.g.font = R.font(UTF8ToString(family), slant, weight, size);
    var t = o.g.measureText(UTF8ToString(text)), q = out >> 3;
    HEAPF64[q] = -t.actualBoundingBoxLeft;
    HEAPF64[q + 1] = -t.actualBoundingBoxAscent;
    HEAPF64[q + 2] = t.actualBoundingBoxLeft + t.actualBoundingBoxRight;
    HEAPF64[q + 3] = t.actualBoundingBoxAscent + t.actualBoundingBoxDescent;
    HEAPF64[q + 4] = R.toyAdvance(o.g, UTF8ToString(text));
    HEAPF64[q + 5] = 0;
});
// Null or empty goes back to sans-serif. R.font reads the setting each time, so the next text
// measured or drawn uses the new families.
EM_JS(void, cc_set_fallback, (const char* css), {
    if (!Module.__cc) return;
    var s = css ? UTF8ToString(css) : "";
    Module["canvasCairoFontFallback"] = s.length ? s : "sans-serif";
});

// ---- The cairo side ------------------------------------------------------------------------

namespace {

void complain(const char* key, const std::string& text) { engine::logErrorOnce("canvas", key, text); }

// Called wherever a surface or context is made and before the font fallback is set, so the browser
// side exists before anything refers to it.
void install() {
    static bool done = false;
    if (!done) cc_install();
    done = true;
}

// x becomes xx * x + xy * y + x0 and y becomes yx * x + yy * y + y0. The fields stand in the order
// that canvas setTransform takes its arguments, and are handed over in that order.
struct Matrix {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
    void apply(double& x, double& y) const {
        // The new x is held back until y has been worked out from the old one.
        const double nx = xx * x + xy * y + x0;
        y = yx * x + yy * y + y0;
        x = nx;
    }
    // Returns false and leaves out as it was when the determinant is zero, infinite or not a
    // number. out must be another matrix than this one, since its fields are written while this
    // one is still being read.
    bool invert(Matrix& out) const {
        const double det = xx * yy - yx * xy;
        if (!(std::isfinite(det) && det != 0)) return false;
        out.xx = yy / det;
        out.yx = -yx / det;
        out.xy = -xy / det;
        out.yy = xx / det;
        // Uses the inverse entries just computed: scale 2 with offset 10 gives scale 0.5 and
        // offset -(0.5 * 10) = -5.
        out.x0 = -(out.xx * x0 + out.xy * y0);
        out.y0 = -(out.yx * x0 + out.yy * y0);
        return true;
    }
};

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // empty unless x1 > x0 and y1 > y0
    bool seeded = false;                    // holds a point, for add()
    // Written as a negation so that edges that are not numbers count as empty too. A horizontal or
    // vertical line also has an empty box until grown() widens it, which is why callers grow a
    // path's box before drawing.
    bool empty() const { return !(x1 > x0 && y1 > y0); }
    void add(double x, double y) {
        // The first point sets all four edges; merging it with the initial zeros would stretch the
        // box to the origin.
        if (!seeded) {
            x0 = x1 = x;
            y0 = y1 = y;
            seeded = true;
            return;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
};

// Boxes that do not meet give edges in reverse order, which empty() reports. Intersecting such a
// result further keeps it empty.
Box intersect(const Box& a, const Box& b) {
    Box r;
    r.x0 = std::max(a.x0, b.x0);
    r.y0 = std::max(a.y0, b.y0);
    r.x1 = std::min(a.x1, b.x1);
    r.y1 = std::min(a.y1, b.y1);
    r.seeded = true;
    return r;
}

Box grown(Box b, double by) {
    b.x0 -= by;
    b.y0 -= by;
    b.x1 += by;
    b.y1 += by;
    return b;
}

// cairo keeps colours as 16-bit channels and pixman drops the low byte: floor(d * 256).
int channel(double d) {
    // The negated comparison sends a value that is not a number to 0 along with zero and
    // negatives.
    if (!(d > 0)) return 0;
    // 0.5 gives 128; 1.0 gives 256, which the cap brings to 255.
    return std::min(255, static_cast<int>(std::floor(d * 256.0)));
}

// Anything not finite becomes 0, so positive infinity gives 0 and not 1.
double unit(double d) { return std::isfinite(d) ? std::clamp(d, 0.0, 1.0) : 0.0; }

struct Stop {
    double offset, r, g, b, a;
};

}  // namespace

// The memory is the meeting point of all canvases of a surface, and gen is its version. A context
// whose loadedGen, or a source canvas whose sourceGen, equals gen holds the same pixels apart from
// its own pending drawing; any other value means it must reload before use. A negative ref marks a
// shared failure object that is not counted.
struct _cairo_surface {
    int ref = 1;
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    unsigned char* data = nullptr;
    // True when cairo_image_surface_create allocated the memory; otherwise it belongs to the
    // caller and is not freed here.
    bool ownsData = false;
    int width = 0, height = 0, stride = 0;
    int gen = 0;         // bumped whenever the memory changes under the canvases
    int sourceId = 0;    // the canvas it is drawn from as a pattern
    int sourceGen = -1;  // the generation that canvas holds
    // The contexts open on this surface, not owned. Each of them holds a reference to the surface,
    // so the list is empty by the time the surface is deleted.
    std::vector<cairo_t*> drawing;
};

// One type for the three kinds of source; which fields count depends on kind. It is shared by
// reference count between the caller, contexts and saved states, so a change made through one of
// them is seen by the others.
struct _cairo_pattern {
    enum Kind { Solid, Surface, Linear } kind = Solid;
    int ref = 1;
    // Marks the shared pattern from nilPattern(), which the setters ignore and the reference
    // counting leaves alone.
    bool nil = false;
    double r = 0, g = 0, b = 0, a = 1;
    // Holds a reference, given back in patternUnref.
    cairo_surface_t* surface = nullptr;
    double ox = 0, oy = 0;  // where the surface's origin lies in user space
    // The two ends of a gradient's line, in user space.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<Stop> stops;
    cairo_extend_t extend = CAIRO_EXTEND_NONE;
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
};

namespace {

// Handed out where no real pattern can be returned, so a caller can pass it on to the pattern
// functions without a null check.
cairo_pattern_t* nilPattern() {
    static cairo_pattern_t p = [] {
        cairo_pattern_t n;
        n.nil = true;
        n.ref = -1;
        return n;
    }();
    return &p;
}

void patternRef(cairo_pattern_t* p) {
    if (p && !p->nil) ++p->ref;
}

void patternUnref(cairo_pattern_t* p);

// The new pattern carries one reference, which setSource takes over.
cairo_pattern_t* solid(double r, double g, double b, double a) {
    auto* p = new cairo_pattern_t;
    p->r = unit(r);
    p->g = unit(g);
    p->b = unit(b);
    p->a = unit(a);
    return p;
}

// What cairo_save copies as a whole. source is a counted pointer, so each copy needs a reference
// of its own. The path is kept outside, so it survives save and restore, as in cairo.
struct GState {
    Matrix ctm;
    cairo_pattern_t* source = nullptr;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    double lineWidth = 2.0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
    std::string family;
    cairo_font_slant_t slant = CAIRO_FONT_SLANT_NORMAL;
    cairo_font_weight_t weight = CAIRO_FONT_WEIGHT_NORMAL;
    double fontSize = 10.0;
    // Only the bounds of the clip, used to limit the work; the exact shape is held by the canvas.
    Box clip;  // in device space
};

}  // namespace

// id is the context's canvas, 0 in the shared failure contexts. While the context lives, it holds
// a reference to target.
struct _cairo {
    int ref = 1;
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    cairo_surface_t* target = nullptr;
    int id = 0;
    int loadedGen = -1;
    Box dirty;  // device pixels drawn since the last write back
    GState g;
    std::vector<GState> saved;
    std::vector<double> path;  // device space: 0 move x y, 1 line x y, 2 curve x1 y1 x2 y2 x3 y3, 3 close
    bool hasPoint = false;
    double cx = 0, cy = 0, sx = 0, sy = 0;  // current point and where the sub-path began, device space
};

namespace {

// One static object for each status, so a failure needs no allocation, even when memory has run
// out. ref -1 makes cairo_surface_destroy pass over it.
cairo_surface_t* nilSurface(cairo_status_t status) {
    static cairo_surface_t nils[40];
    cairo_surface_t* s = &nils[static_cast<int>(status) % 40];
    s->status = status;
    s->ref = -1;
    return s;
}

cairo_t* nilContext(cairo_status_t status) {
    static cairo_t nils[40];
    cairo_t* c = &nils[static_cast<int>(status) % 40];
    c->status = status;
    c->ref = -1;
    return c;
}

// The guard at the start of the context calls: null and failed contexts turn them into no-ops.
bool usable(cairo_t* cr) { return cr && cr->status == CAIRO_STATUS_SUCCESS && cr->id; }

Box surfaceBox(const cairo_surface_t* s) {
    Box b;
    b.x1 = s->width;
    b.y1 = s->height;
    b.seeded = true;
    return b;
}

void patternUnref(cairo_pattern_t* p) {
    // A nil pattern is tested before the count is touched. Dropping the last reference also gives
    // back the one held on the surface.
    if (!p || p->nil || --p->ref > 0) return;
    if (p->surface) cairo_surface_destroy(p->surface);
    delete p;
}

// The drawn pixels of `cr` into the surface's memory.
void writeBack(cairo_t* cr) {
    cairo_surface_t* s = cr->target;
    if (cr->dirty.empty()) return;
    // Rounds outwards so partly covered pixels are included, then keeps within the surface so no
    // memory beyond it is written.
    const int x0 = std::max(0, static_cast<int>(std::floor(cr->dirty.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cr->dirty.y0)));
    const int x1 = std::min(s->width, static_cast<int>(std::ceil(cr->dirty.x1)));
    const int y1 = std::min(s->height, static_cast<int>(std::ceil(cr->dirty.y1)));
    cr->dirty = Box();
    if (x1 <= x0 || y1 <= y0) return;
    cc_store(cr->id, s->data, s->stride, x0, y0, x1, y1);
    // The memory has changed, so other canvases must reload, but this one already holds the
    // result. With two contexts both at 4, a write back by the first moves the surface and itself
    // to 5; the second, still at 4, reloads before it next draws.
    ++s->gen;
    cr->loadedGen = s->gen;
}

// Pass null as except to bring in the drawing of every open context.
void flushDrawing(cairo_surface_t* s, cairo_t* except) {
    for (cairo_t* other : s->drawing)
        if (other != except) writeBack(other);
}

// Before `cr` draws: what others drew is in memory, and its canvas holds that memory.
void beforeDrawing(cairo_t* cr) {
    cairo_surface_t* s = cr->target;
    // Must come before the comparison, because writing back another context's pixels raises gen.
    flushDrawing(s, cr);
    // The usual case in a run of drawing calls: the canvas is current and nothing is copied.
    if (cr->loadedGen == s->gen) return;
    writeBack(cr);  // only pending if the memory was marked dirty under it
    // Runs after the write back, so the canvas receives both its own drawing and what was changed
    // in memory. It also keeps a new base for the next store to compare with.
    cc_load(cr->id, s->data, s->stride, 1);
    cr->loadedGen = s->gen;
}

// The canvas that holds `s`'s current pixels, for drawing from.
int sourceCanvas(cairo_surface_t* s) {
    // Includes the context that is about to draw, so a surface can be drawn onto itself: its
    // pixels go through memory to this separate canvas.
    flushDrawing(s, nullptr);
    if (!s->sourceId) s->sourceId = cc_make(s->width, s->height);
    if (s->sourceGen != s->gen) {
        // No base is kept, as this canvas is drawn from and not read back.
        cc_load(s->sourceId, s->data, s->stride, 0);
        s->sourceGen = s->gen;
    }
    return s->sourceId;
}

// Adds a move (0) or a line (1). The point is transformed at once, so a later translate or scale
// does not shift what is already in the path.
void pathPoint(cairo_t* cr, int op, double x, double y) {
    cr->g.ctm.apply(x, y);
    cr->path.push_back(op);
    cr->path.push_back(x);
    cr->path.push_back(y);
    cr->cx = x;
    cr->cy = y;
    if (op == 0) {
        cr->sx = x;
        cr->sy = y;
    }
    cr->hasPoint = true;
}

Box pathBox(const cairo_t* cr) {
    Box b;
    const auto& p = cr->path;
    for (size_t i = 0; i < p.size();) {
        const int op = static_cast<int>(p[i]);
        const int n = op == 3 ? 0 : op == 2 ? 3 : 1;
        // Control points are counted like end points. A Bezier curve stays within the hull of its
        // points, so the box may be too large but not too small.
        for (int k = 0; k < n; ++k) b.add(p[i + 1 + 2 * k], p[i + 2 + 2 * k]);
        i += 1 + 2 * n;
    }
    return b;
}

// How far one user-space unit may reach in device space.
double reach(const Matrix& m) {
    // The longer of the two transformed unit axes: scales of 2 and 3 give 3. The transformation is
    // changed here by translating and scaling alone, so the axes stay at right angles and no
    // direction is stretched further.
    return std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
}

void clearPath(cairo_t* cr) {
    cr->path.clear();
    cr->hasPoint = false;
}

// R.draw in the browser part compares with these numbers, so both must change together.
enum Kind { Paint = 0, Fill = 1, Stroke = 2, Text = 3 };

// Draws one operation over `box` (device space, before the clip), the part it may change.
void draw(cairo_t* cr, Kind kind, Box box, double alpha, double tx = 0, double ty = 0, const char* text = nullptr) {
    // box must cover every pixel the operation can touch, since pixels outside it are not marked
    // as drawn and would not reach the memory. The box is trimmed first, then the canvas brought
    // up to date, the source set as style, and the shape drawn.
    Matrix inverse;
    if (!cr->g.ctm.invert(inverse)) {
        complain("matrix", "the transformation cannot be inverted; nothing is drawn with it");
        return;
    }
    if (kind != Paint && kind != Text && cr->path.empty()) return;
    // Leaving here when nothing is visible also spares the loading of the canvas.
    box = intersect(intersect(box, cr->g.clip), surfaceBox(cr->target));
    if (box.empty()) return;
    // Whole pixels: the layers and the read-back are laid on the pixel grid.
    box.x0 = std::floor(box.x0);
    box.y0 = std::floor(box.y0);
    box.x1 = std::ceil(box.x1);
    box.y1 = std::ceil(box.y1);
    // Comes before the style is chosen and anything is drawn, as a reload would wipe out pixels
    // put on the canvas earlier.
    beforeDrawing(cr);

    cairo_pattern_t* src = cr->g.source;
    switch (src->kind) {
    case cairo_pattern_t::Solid:
        cc_style_solid(cr->id, channel(src->r), channel(src->g), channel(src->b), channel(src->a));
        break;
    case cairo_pattern_t::Linear: {
        std::vector<double> stops;
        for (const Stop& s : src->stops) {
            stops.insert(stops.end(), {s.offset, static_cast<double>(channel(s.r)), static_cast<double>(channel(s.g)),
                                       static_cast<double>(channel(s.b)), static_cast<double>(channel(s.a))});
        }
        if (src->extend != CAIRO_EXTEND_PAD)
            complain("gradient-extend", "gradients only extend by their end colours; drawn so");
        cc_style_linear(cr->id, src->x0, src->y0, src->x1, src->y1, stops.data(), static_cast<int>(src->stops.size()));
        break;
    }
    case cairo_pattern_t::Surface: {
        cairo_surface_t* s = src->surface;
        // A surface without pixels has nothing to make a pattern from, so it is drawn as clear.
        if (s->width <= 0 || s->height <= 0) {
            cc_style_solid(cr->id, 0, 0, 0, 0);
            break;
        }
        int pad = 0;
        if (src->extend == CAIRO_EXTEND_PAD) {
            // Enough of its edges to cover the box in the surface's own pixels.
            double lo = 0, hi = 0;
            // The corners of the box are taken to user space and then relative to the surface's
            // origin. lo is how far they reach before pixel 0 and hi how far past the width or
            // height. For a 100x100 surface and x from -5 to 130, lo is -5 and hi 30, so the pad
            // becomes 30 + 2 = 32.
            const double cs[8] = {box.x0, box.y0, box.x1, box.y0, box.x1, box.y1, box.x0, box.y1};
            for (int k = 0; k < 8; k += 2) {
                double x = cs[k], y = cs[k + 1];
                inverse.apply(x, y);
                x -= src->ox;
                y -= src->oy;
                lo = std::min({lo, x, y});
                hi = std::max({hi, x - s->width, y - s->height});
            }
            const double want = std::ceil(std::max(-lo, hi)) + 2;
            // Bounds the size of the padded canvas, which grows by twice the pad each way.
            pad = static_cast<int>(std::min(want, 4096.0));
            if (want > 4096.0) complain("pad", "a padded pattern reaches past 4096 pixels; beyond is clear");
        }
        // The casts from enum to int matter here: the browser side compares extend and filter with
        // cairo's numeric values.
        cc_style_surface(cr->id, sourceCanvas(s), src->extend, src->filter, src->ox, src->oy, pad);
        break;
    }
    }

    const Matrix& m = cr->g.ctm;
    // The order is fixed by the indexes in R.draw: 0 to 3 kind, operator, alpha and fill rule, 4
    // and 5 the pen, 6 and 7 the text origin, 8 to 13 the transformation, 14 to 17 the box, 18 to
    // 20 the font.
    const double params[21] = {static_cast<double>(kind),
                               static_cast<double>(cr->g.op),
                               unit(alpha),
                               cr->g.rule == CAIRO_FILL_RULE_EVEN_ODD ? 1.0 : 0.0,
                               cr->g.lineWidth,
                               static_cast<double>(cr->g.cap),
                               tx,
                               ty,
                               m.xx,
                               m.yx,
                               m.xy,
                               m.yy,
                               m.x0,
                               m.y0,
                               box.x0,
                               box.y0,
                               box.x1,
                               box.y1,
                               static_cast<double>(cr->g.slant),
                               static_cast<double>(cr->g.weight),
                               cr->g.fontSize};
    cc_draw(cr->id, params, cr->path.data(), static_cast<int>(cr->path.size()), text, cr->g.family.c_str());
    Box& d = cr->dirty;
    // An empty box is replaced, not merged, or its zero edges would pull the area back to the
    // origin.
    if (d.empty()) d = box;
    else d = Box{std::min(d.x0, box.x0), std::min(d.y0, box.y0), std::max(d.x1, box.x1), std::max(d.y1, box.y1), true};
}

// The first byte of a character tells how many continuation bytes follow: 0xC3 shifted right by 5
// is 6, so one must follow. The closing zero of the string fails the continuation test, so a
// character cut short ends the loop without reading past the end.
bool validUtf8(const char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        int n = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
        if (n < 0) return false;
        ++p;
        for (int k = 0; k < n; ++k, ++p)
            if ((*p & 0xC0) != 0x80) return false;
    }
    return true;
}

// Null is refused without a message. An empty string passes, and the callers test for it
// themselves.
bool textUsable(const char* utf8) {
    if (!utf8) return false;
    if (validUtf8(utf8)) return true;
    complain("utf8", "text that is not UTF-8 is neither measured nor drawn");
    return false;
}

// Takes over the caller's reference to p and drops the one on the old source.
void setSource(cairo_t* cr, cairo_pattern_t* p) {
    patternUnref(cr->g.source);
    cr->g.source = p;
}

}  // namespace

extern "C" {

// ---- Surfaces ------------------------------------------------------------------------------

cairo_surface_t* cairo_image_surface_create_for_data(unsigned char* data, cairo_format_t format, int width,
                                                     int height, int stride) {
    if (format != CAIRO_FORMAT_ARGB32) {
        complain("format", "only ARGB32 image surfaces can be drawn on");
        return nilSurface(CAIRO_STATUS_INVALID_FORMAT);
    }
    if (width < 0 || height < 0 || width > 32767 || height > 32767) {
        complain("size", "an image surface must be 0 to 32767 pixels each way");
        return nilSurface(CAIRO_STATUS_INVALID_SIZE);
    }
    // The stride is in bytes. A multiple of 4 keeps pixels on word boundaries, and padding after
    // the row is allowed.
    if (stride % 4 != 0 || stride < width * 4) {
        complain("stride", "an image surface's stride must hold its row in whole words");
        return nilSurface(CAIRO_STATUS_INVALID_STRIDE);
    }
    // Null is accepted for a surface with no area, since there is nothing to read or write.
    if (!data && width > 0 && height > 0) {
        complain("data", "an image surface needs its pixels");
        return nilSurface(CAIRO_STATUS_NULL_POINTER);
    }
    install();
    auto* s = new cairo_surface_t;
    // The memory stays the caller's. It must outlive the surface and its contexts, because
    // cairo_destroy still writes pending pixels into it.
    s->data = data;
    s->width = width;
    s->height = height;
    s->stride = stride;
    return s;
}

cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height) {
    // Bad arguments are passed on with null data, so the checks there report them and nothing has
    // been allocated yet.
    if (format != CAIRO_FORMAT_ARGB32 || width < 0 || height < 0 || width > 32767 || height > 32767)
        return cairo_image_surface_create_for_data(nullptr, format, width, height, 0);
    // Zeroed words are transparent pixels. The extra word keeps the request above zero for an
    // empty surface.
    auto* data = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(width) * height + 1, 4));
    if (!data) return nilSurface(CAIRO_STATUS_NO_MEMORY);
    cairo_surface_t* s = cairo_image_surface_create_for_data(data, format, width, height, width * 4);
    if (s->status == CAIRO_STATUS_SUCCESS) s->ownsData = true;
    else std::free(data);
    return s;
}

unsigned char* cairo_image_surface_get_data(cairo_surface_t* s) {
    if (!s || s->status != CAIRO_STATUS_SUCCESS) return nullptr;
    // Brings the memory up to date before handing it out. Drawing done later needs another flush
    // before it can be read through the same pointer.
    flushDrawing(s, nullptr);
    return s->data;
}
// CAIRO_STATUS_SUCCESS is 0, so a failed or null surface answers 0.
int cairo_image_surface_get_width(cairo_surface_t* s) { return s && !s->status ? s->width : 0; }
int cairo_image_surface_get_height(cairo_surface_t* s) { return s && !s->status ? s->height : 0; }
int cairo_image_surface_get_stride(cairo_surface_t* s) { return s && !s->status ? s->stride : 0; }

cairo_status_t cairo_surface_status(cairo_surface_t* s) { return s ? s->status : CAIRO_STATUS_NULL_POINTER; }

void cairo_surface_flush(cairo_surface_t* s) {
    if (s && s->status == CAIRO_STATUS_SUCCESS) flushDrawing(s, nullptr);
}

// To be called after writing the pixels directly. It copies nothing: the canvases find their
// generation out of date and reload when next used.
void cairo_surface_mark_dirty(cairo_surface_t* s) {
    if (s && s->status == CAIRO_STATUS_SUCCESS) ++s->gen;
}

void cairo_surface_destroy(cairo_surface_t* s) {
    // The test for a negative count comes first, so shared failure objects are not counted down.
    if (!s || s->ref < 0 || --s->ref > 0) return;
    if (s->sourceId) cc_free(s->sourceId);
    if (s->ownsData) std::free(s->data);
    delete s;
}

// ---- Contexts ------------------------------------------------------------------------------

cairo_t* cairo_create(cairo_surface_t* target) {
    if (!target) {
        complain("create-null", "a drawing context needs a surface");
        return nilContext(CAIRO_STATUS_NULL_POINTER);
    }
    // The surface's failure is passed on, so a caller may check the context alone.
    if (target->status != CAIRO_STATUS_SUCCESS) return nilContext(target->status);
    install();
    auto* cr = new cairo_t;
    cr->target = target;
    ++target->ref;
    target->drawing.push_back(cr);
    // Other contexts may still hold drawing for this surface; it must be in memory before the new
    // canvas is loaded from it.
    flushDrawing(target, cr);
    cr->id = cc_make(target->width, target->height);
    cc_load(cr->id, target->data, target->stride, 1);
    cr->loadedGen = target->gen;
    cr->g.source = solid(0, 0, 0, 1);
    cr->g.clip = surfaceBox(target);
    return cr;
}

void cairo_destroy(cairo_t* cr) {
    if (!cr || cr->ref < 0 || --cr->ref > 0) return;
    // Must run while the canvas and the surface still exist.
    writeBack(cr);
    cairo_surface_t* s = cr->target;
    // Leaves the list before being deleted, so a later flush of the surface does not reach a dead
    // context.
    s->drawing.erase(std::remove(s->drawing.begin(), s->drawing.end(), cr), s->drawing.end());
    cc_free(cr->id);
    // States left by saves without a restore still hold references to their sources.
    for (GState& g : cr->saved) patternUnref(g.source);
    patternUnref(cr->g.source);
    // May delete the surface, so it comes after the last use of s.
    cairo_surface_destroy(s);
    delete cr;
}

cairo_status_t cairo_status(cairo_t* cr) { return cr ? cr->status : CAIRO_STATUS_NULL_POINTER; }

void cairo_save(cairo_t* cr) {
    if (!usable(cr)) return;
    // The copy pushed next shares the source pointer and needs its own reference.
    patternRef(cr->g.source);
    cr->saved.push_back(cr->g);
    cc_save(cr->id);
}

void cairo_restore(cairo_t* cr) {
    if (!usable(cr)) return;
    // Checked before either stack is touched, so the saved states and the canvas's own stay in
    // step.
    if (cr->saved.empty()) {
        complain("restore", "cairo_restore without a cairo_save; ignored");
        return;
    }
    patternUnref(cr->g.source);
    // The reference held by the saved copy moves over with it, so it is not counted again. The
    // canvas restore below brings back the clip that belongs to this state.
    cr->g = cr->saved.back();
    cr->saved.pop_back();
    cc_restore(cr->id);
}

void cairo_translate(cairo_t* cr, double tx, double ty) {
    if (!usable(cr)) return;
    if (!std::isfinite(tx) || !std::isfinite(ty)) {
        complain("translate", "a translation by a number that is not finite; ignored");
        return;
    }
    Matrix& m = cr->g.ctm;
    // The shift is in user units: after a scale of 2, translating by 10 adds 20 to x0.
    m.x0 += m.xx * tx + m.xy * ty;
    m.y0 += m.yx * tx + m.yy * ty;
}

void cairo_scale(cairo_t* cr, double sx, double sy) {
    if (!usable(cr)) return;
    // Refusing zero keeps the matrix invertible, which drawing depends on.
    if (!(std::isfinite(sx) && std::isfinite(sy) && sx != 0 && sy != 0)) {
        complain("scale", "a scale by zero or by a number that is not finite; ignored");
        return;
    }
    Matrix& m = cr->g.ctm;
    // Only the axes are scaled; x0 and y0 stay, so the user-space origin keeps its place.
    m.xx *= sx;
    m.yx *= sx;
    m.xy *= sy;
    m.yy *= sy;
}

void cairo_set_operator(cairo_t* cr, cairo_operator_t op) {
    if (!usable(cr)) return;
    if (op != CAIRO_OPERATOR_OVER && op != CAIRO_OPERATOR_SOURCE) {
        complain("operator", "only the OVER and SOURCE operators are drawn; OVER is used");
        // The previous operator is not kept: after an unsupported one, drawing goes on as OVER.
        op = CAIRO_OPERATOR_OVER;
    }
    cr->g.op = op;
}

void cairo_set_source_rgb(cairo_t* cr, double r, double g, double b) { cairo_set_source_rgba(cr, r, g, b, 1.0); }

void cairo_set_source_rgba(cairo_t* cr, double r, double g, double b, double a) {
    if (usable(cr)) setSource(cr, solid(r, g, b, a));
}

void cairo_set_source(cairo_t* cr, cairo_pattern_t* source) {
    if (!usable(cr)) return;
    if (!source || source->nil) {
        complain("source", "a source that is not a pattern; the source stays as it was");
        return;
    }
    // Referenced before the old source is released. Setting the current source again then goes
    // from one reference to two and back, and the pattern is not deleted in between.
    patternRef(source);
    setSource(cr, source);
}

void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
    if (!usable(cr)) return;
    if (!surface || surface->status != CAIRO_STATUS_SUCCESS) {
        complain("source-surface", "a source surface that failed; drawn as clear");
        // With OVER a clear source changes nothing; with SOURCE it erases the covered part.
        setSource(cr, solid(0, 0, 0, 0));
        return;
    }
    auto* p = new cairo_pattern_t;
    p->kind = cairo_pattern_t::Surface;
    p->surface = surface;
    // Keeps the surface alive for as long as the pattern, even if the caller destroys its own
    // reference first.
    ++surface->ref;
    p->ox = x;
    p->oy = y;
    setSource(cr, p);
}

// The result is borrowed: the caller must not destroy it without taking a reference. Setting its
// filter or extend changes the current source in place, along with any saved state that shares it.
cairo_pattern_t* cairo_get_source(cairo_t* cr) { return usable(cr) ? cr->g.source : nilPattern(); }

void cairo_set_line_width(cairo_t* cr, double width) {
    if (!usable(cr)) return;
    // Zero is accepted here; stroking then draws nothing.
    if (!(std::isfinite(width) && width >= 0)) {
        complain("line-width", "a line width below zero or not finite; ignored");
        return;
    }
    cr->g.lineWidth = width;
}

void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t cap) {
    if (!usable(cr)) return;
    // The value is used as an index into the list of canvas cap names, so it has to stay within
    // it.
    if (cap < CAIRO_LINE_CAP_BUTT || cap > CAIRO_LINE_CAP_SQUARE) {
        complain("line-cap", "an unknown line cap; ignored");
        return;
    }
    cr->g.cap = cap;
}

void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t rule) {
    if (!usable(cr)) return;
    cr->g.rule = rule == CAIRO_FILL_RULE_EVEN_ODD ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

// ---- Paths ---------------------------------------------------------------------------------

void cairo_new_path(cairo_t* cr) {
    if (usable(cr)) clearPath(cr);
}

void cairo_new_sub_path(cairo_t* cr) {
    // Keeps the path but forgets the current point, so a following arc starts on its own instead
    // of being joined by a line.
    if (usable(cr)) cr->hasPoint = false;
}

void cairo_move_to(cairo_t* cr, double x, double y) {
    if (usable(cr)) pathPoint(cr, 0, x, y);
}

void cairo_line_to(cairo_t* cr, double x, double y) {
    // Without a current point a line becomes a move, as in cairo.
    if (usable(cr)) pathPoint(cr, cr->hasPoint ? 1 : 0, x, y);
}

void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2) {
    if (!usable(cr)) return;
    if (!(std::isfinite(xc) && std::isfinite(yc) && std::isfinite(radius) && std::isfinite(angle1) &&
          std::isfinite(angle2))) {
        complain("arc", "an arc with a number that is not finite; ignored");
        return;
    }
    if (radius <= 0) {  // as cairo: a degenerate arc is its centre
        cairo_line_to(cr, xc, yc);
        return;
    }
    // cairo always turns the positive way, up to a few full turns.
    while (angle2 < angle1) angle2 += 2 * M_PI;
    // At most four turns are kept. With angle1 at 0 and angle2 at -pi/2, the loop above gives 3
    // pi/2, so three quarters of the circle are drawn.
    angle2 = std::min(angle2, angle1 + 8 * M_PI);
    // Joins the arc to the current point with a line, or starts a sub-path at its first point if
    // there is none.
    cairo_line_to(cr, xc + radius * std::cos(angle1), yc + radius * std::sin(angle1));
    // One curve for each quarter turn or part of it. A full circle gives 4, and the small
    // subtraction stops a rounding error from adding a fifth.
    const int segments = std::max(1, static_cast<int>(std::ceil((angle2 - angle1) / (M_PI / 2) - 1e-9)));
    const double step = (angle2 - angle1) / segments;
    // How far the control points lie along the tangents, as a share of the radius; for a quarter
    // turn it is 4/3 * tan(pi/8), about 0.5523.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < segments; ++i) {
        const double a = angle1 + i * step, b = a + step;
        double p[6] = {xc + radius * (std::cos(a) - k * std::sin(a)), yc + radius * (std::sin(a) + k * std::cos(a)),
                       xc + radius * (std::cos(b) + k * std::sin(b)), yc + radius * (std::sin(b) - k * std::cos(b)),
                       xc + radius * std::cos(b),                      yc + radius * std::sin(b)};
        cr->path.push_back(2);
        for (int j = 0; j < 6; j += 2) {
            // Transforms the point in place, so p[4] and p[5] are in device space when they become
            // the current point.
            cr->g.ctm.apply(p[j], p[j + 1]);
            cr->path.push_back(p[j]);
            cr->path.push_back(p[j + 1]);
        }
        cr->cx = p[4];
        cr->cy = p[5];
    }
}

void cairo_rectangle(cairo_t* cr, double x, double y, double w, double h) {
    if (!usable(cr)) return;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w, y);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
}

void cairo_close_path(cairo_t* cr) {
    // Closing without a current point does nothing. Otherwise the point stays valid at the start
    // of the sub-path, and a line added next continues from there.
    if (!usable(cr) || !cr->hasPoint) return;
    cr->path.push_back(3);
    cr->cx = cr->sx;
    cr->cy = cr->sy;
}

// ---- Drawing -------------------------------------------------------------------------------

void cairo_paint_with_alpha(cairo_t* cr, double alpha) {
    // Starts from the whole surface; draw() cuts this down to the clip.
    if (usable(cr)) draw(cr, Paint, surfaceBox(cr->target), alpha);
}

void cairo_paint(cairo_t* cr) { cairo_paint_with_alpha(cr, 1.0); }

void cairo_fill_preserve(cairo_t* cr) {
    // The extra pixel makes room for antialiased edges and gives a flat path's box some area.
    if (usable(cr)) draw(cr, Fill, grown(pathBox(cr), 1), 1.0);
}

void cairo_fill(cairo_t* cr) {
    if (!usable(cr)) return;
    cairo_fill_preserve(cr);
    clearPath(cr);
}

void cairo_stroke_preserve(cairo_t* cr) {
    // The early return for width 0 still lets cairo_stroke clear the path. For other widths the
    // box grows by the reach of a miter: width 4 at scale 2 gives 4 / 2 * 10 * 2 + 1 = 41 pixels.
    if (!usable(cr) || cr->g.lineWidth == 0) return;
    // Half the pen, as far as a miter can reach at canvas's and cairo's limit of 10.
    draw(cr, Stroke, grown(pathBox(cr), cr->g.lineWidth / 2 * 10 * reach(cr->g.ctm) + 1), 1.0);
}

void cairo_stroke(cairo_t* cr) {
    if (!usable(cr)) return;
    cairo_stroke_preserve(cr);
    clearPath(cr);
}

void cairo_clip_preserve(cairo_t* cr) {
    if (!usable(cr)) return;
    // The exact shape goes to the canvas and its bounds into the state below. Both only get
    // narrower here; cairo_restore is what widens them again.
    cc_clip(cr->id, cr->path.data(), static_cast<int>(cr->path.size()), cr->g.rule == CAIRO_FILL_RULE_EVEN_ODD);
    Box b = cr->path.empty() ? Box{0, 0, 0, 0, true} : grown(pathBox(cr), 1);
    cr->g.clip = intersect(cr->g.clip, b);
}

void cairo_clip(cairo_t* cr) {
    if (!usable(cr)) return;
    cairo_clip_preserve(cr);
    clearPath(cr);
}

// ---- Text ----------------------------------------------------------------------------------

void cairo_select_font_face(cairo_t* cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight) {
    if (!usable(cr)) return;
    // A missing or malformed family name is stored as empty, which leaves the fallback families
    // alone in the CSS font.
    cr->g.family = family && validUtf8(family) ? family : "";
    cr->g.slant = slant == CAIRO_FONT_SLANT_ITALIC || slant == CAIRO_FONT_SLANT_OBLIQUE ? slant : CAIRO_FONT_SLANT_NORMAL;
    cr->g.weight = weight == CAIRO_FONT_WEIGHT_BOLD ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL;
}

void cairo_set_font_size(cairo_t* cr, double size) {
    if (!usable(cr)) return;
    if (!(std::isfinite(size) && size >= 0)) {
        complain("font-size", "a font size below zero or not finite; ignored");
        return;
    }
    cr->g.fontSize = size;
}

void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents) {
    if (!extents) return;
    *extents = cairo_text_extents_t{};
    // The extents were zeroed just above, so an unusable context, bad text or an empty string
    // leaves all of them at 0.
    if (!usable(cr) || !textUsable(utf8) || !*utf8) return;
    double out[6];
    cc_measure(cr->id, utf8, cr->g.family.c_str(), cr->g.slant, cr->g.weight, cr->g.fontSize, out);
    *extents = cairo_text_extents_t{out[0], out[1], out[2], out[3], out[4], out[5]};
}

void cairo_show_text(cairo_t* cr, const char* utf8) {
    if (!usable(cr) || !textUsable(utf8) || !*utf8) return;
    Matrix inverse;
    if (!cr->g.ctm.invert(inverse)) return;
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    double ux = 0, uy = 0;
    // The current point is kept in device space and the text origin is needed in user space.
    // Without a current point the text starts at the user-space origin.
    if (cr->hasPoint) {
        ux = cr->cx;
        uy = cr->cy;
        inverse.apply(ux, uy);
    }
    // The glyphs' box with room for antialiasing and whatever measureText leaves out.
    const double m = cr->g.fontSize * 0.25 + 1;
    Box box;
    // x_bearing is the left edge of the ink relative to the origin and x_bearing + width its right
    // edge; m widens both sides.
    const double xs[2] = {ux + e.x_bearing - m, ux + e.x_bearing + e.width + m};
    const double ys[2] = {uy + e.y_bearing - m, uy + e.y_bearing + e.height + m};
    for (double x : xs)
        for (double y : ys) {
            double dx = x, dy = y;
            // The corners are transformed one by one and collected again, so negative scales still
            // give a box with its edges in order.
            cr->g.ctm.apply(dx, dy);
            box.add(dx, dy);
        }
    draw(cr, Text, grown(box, 2), 1.0, ux, uy, utf8);
    // Moves the current point past the text, so a second call carries on where the first ended.
    double nx = ux + e.x_advance, ny = uy + e.y_advance;
    cr->g.ctm.apply(nx, ny);
    if (!cr->hasPoint) {
        cr->sx = nx;
        cr->sy = ny;
    }
    cr->cx = nx;
    cr->cy = ny;
    cr->hasPoint = true;
}

// ---- Patterns ------------------------------------------------------------------------------

cairo_pattern_t* cairo_pattern_create_linear(double x0, double y0, double x1, double y1) {
    auto* p = new cairo_pattern_t;
    p->kind = cairo_pattern_t::Linear;
    // Differs from the type's default of none: beyond its ends a gradient continues with the end
    // colours.
    p->extend = CAIRO_EXTEND_PAD;
    p->x0 = x0;
    p->y0 = y0;
    p->x1 = x1;
    p->y1 = y1;
    return p;
}

void cairo_pattern_add_color_stop_rgba(cairo_pattern_t* p, double offset, double r, double g, double b, double a) {
    if (!p || p->nil) return;
    if (p->kind != cairo_pattern_t::Linear) {
        complain("stop", "colour stops on a pattern that is not a gradient; ignored");
        return;
    }
    // Offsets and colours are brought into 0 to 1 here, and the canvas requires that range of a
    // stop's offset.
    const Stop s{unit(offset), unit(r), unit(g), unit(b), unit(a)};
    // Kept in order of offset, equal offsets in the order given, as cairo keeps them.
    auto at = std::upper_bound(p->stops.begin(), p->stops.end(), s.offset,
                               [](double o, const Stop& t) { return o < t.offset; });
    // A second stop at 0.5 goes after the one already there, which gives a hard change of colour
    // at that place in the order the caller chose.
    p->stops.insert(at, s);
}

void cairo_pattern_set_extend(cairo_pattern_t* p, cairo_extend_t extend) {
    if (!p || p->nil) return;
    // Reflecting is refused as well, and the earlier setting stays. For a gradient, any value but
    // PAD is stored and reported when it is drawn.
    if (extend != CAIRO_EXTEND_NONE && extend != CAIRO_EXTEND_REPEAT && extend != CAIRO_EXTEND_PAD) {
        complain("extend", "an unknown pattern extend; ignored");
        return;
    }
    p->extend = extend;
}

void cairo_pattern_set_filter(cairo_pattern_t* p, cairo_filter_t filter) {
    if (!p || p->nil) return;
    // FAST and NEAREST turn smoothing off; the other accepted values pick the smoothing quality.
    // The setting affects surface patterns only.
    if (filter < CAIRO_FILTER_FAST || filter > CAIRO_FILTER_BILINEAR) {
        complain("filter", "an unknown pattern filter; ignored");
        return;
    }
    p->filter = filter;
}

void cairo_pattern_destroy(cairo_pattern_t* p) { patternUnref(p); }

void cairo_web_set_font_fallback(const char* cssFamilies) {
    // Makes this callable before any surface exists, as cc_set_fallback does nothing until the
    // browser side is installed.
    install();
    cc_set_fallback(cssFamilies);
}

}  // extern "C"
