#pragma once
// The part of cairo's API that the desktop painters (the simulated ads' overlay and the window
// frame) use, drawn in the browser through an OffscreenCanvas 2D context instead. The web build
// puts this folder on its include path, so those files compile unchanged with <cairo.h>.
//
// Only what is implemented is declared: a name the painters start to use that is missing here
// fails to compile rather than drawing something else. Enum values keep cairo's numbers.
//
// Image surfaces are caller memory (or memory of our own) as premultiplied native-endian
// 0xAARRGGBB words, as in cairo; a context draws on a canvas loaded from that memory, and its
// pixels reach the memory on cairo_surface_flush and when the context is destroyed, as the
// painters rely on. Pixels the drawing did not change keep their exact old words.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

typedef enum _cairo_status {
    CAIRO_STATUS_SUCCESS = 0,
    CAIRO_STATUS_NO_MEMORY = 1,
    CAIRO_STATUS_INVALID_RESTORE = 2,
    CAIRO_STATUS_INVALID_MATRIX = 5,
    CAIRO_STATUS_NULL_POINTER = 7,
    CAIRO_STATUS_INVALID_STRING = 8,
    CAIRO_STATUS_INVALID_FORMAT = 16,
    CAIRO_STATUS_INVALID_STRIDE = 24,
    CAIRO_STATUS_INVALID_SIZE = 32
} cairo_status_t;

typedef enum _cairo_format { CAIRO_FORMAT_INVALID = -1, CAIRO_FORMAT_ARGB32 = 0 } cairo_format_t;

typedef enum _cairo_operator { CAIRO_OPERATOR_SOURCE = 1, CAIRO_OPERATOR_OVER = 2 } cairo_operator_t;

typedef enum _cairo_fill_rule { CAIRO_FILL_RULE_WINDING = 0, CAIRO_FILL_RULE_EVEN_ODD = 1 } cairo_fill_rule_t;

typedef enum _cairo_line_cap {
    CAIRO_LINE_CAP_BUTT = 0,
    CAIRO_LINE_CAP_ROUND = 1,
    CAIRO_LINE_CAP_SQUARE = 2
} cairo_line_cap_t;

typedef enum _cairo_extend {
    CAIRO_EXTEND_NONE = 0,
    CAIRO_EXTEND_REPEAT = 1,
    CAIRO_EXTEND_PAD = 3
} cairo_extend_t;

typedef enum _cairo_filter {
    CAIRO_FILTER_FAST = 0,
    CAIRO_FILTER_GOOD = 1,
    CAIRO_FILTER_BEST = 2,
    CAIRO_FILTER_NEAREST = 3,
    CAIRO_FILTER_BILINEAR = 4
} cairo_filter_t;

typedef enum _cairo_font_slant {
    CAIRO_FONT_SLANT_NORMAL = 0,
    CAIRO_FONT_SLANT_ITALIC = 1,
    CAIRO_FONT_SLANT_OBLIQUE = 2
} cairo_font_slant_t;

typedef enum _cairo_font_weight { CAIRO_FONT_WEIGHT_NORMAL = 0, CAIRO_FONT_WEIGHT_BOLD = 1 } cairo_font_weight_t;

typedef struct {
    double x_bearing;
    double y_bearing;
    double width;
    double height;
    double x_advance;
    double y_advance;
} cairo_text_extents_t;

// ---- Surfaces ------------------------------------------------------------------------------
cairo_surface_t* cairo_image_surface_create(cairo_format_t format, int width, int height);
cairo_surface_t* cairo_image_surface_create_for_data(unsigned char* data, cairo_format_t format, int width,
                                                     int height, int stride);
unsigned char* cairo_image_surface_get_data(cairo_surface_t* surface);
int cairo_image_surface_get_width(cairo_surface_t* surface);
int cairo_image_surface_get_height(cairo_surface_t* surface);
int cairo_image_surface_get_stride(cairo_surface_t* surface);
cairo_status_t cairo_surface_status(cairo_surface_t* surface);
void cairo_surface_flush(cairo_surface_t* surface);
void cairo_surface_mark_dirty(cairo_surface_t* surface);
void cairo_surface_destroy(cairo_surface_t* surface);

// ---- Contexts ------------------------------------------------------------------------------
cairo_t* cairo_create(cairo_surface_t* target);
void cairo_destroy(cairo_t* cr);
cairo_status_t cairo_status(cairo_t* cr);
void cairo_save(cairo_t* cr);
void cairo_restore(cairo_t* cr);

void cairo_translate(cairo_t* cr, double tx, double ty);
void cairo_scale(cairo_t* cr, double sx, double sy);

void cairo_set_operator(cairo_t* cr, cairo_operator_t op);
void cairo_set_source_rgb(cairo_t* cr, double red, double green, double blue);
void cairo_set_source_rgba(cairo_t* cr, double red, double green, double blue, double alpha);
void cairo_set_source(cairo_t* cr, cairo_pattern_t* source);
void cairo_set_source_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y);
cairo_pattern_t* cairo_get_source(cairo_t* cr);
void cairo_set_line_width(cairo_t* cr, double width);
void cairo_set_line_cap(cairo_t* cr, cairo_line_cap_t cap);
void cairo_set_fill_rule(cairo_t* cr, cairo_fill_rule_t rule);

// ---- Paths ---------------------------------------------------------------------------------
void cairo_new_path(cairo_t* cr);
void cairo_new_sub_path(cairo_t* cr);
void cairo_move_to(cairo_t* cr, double x, double y);
void cairo_line_to(cairo_t* cr, double x, double y);
void cairo_arc(cairo_t* cr, double xc, double yc, double radius, double angle1, double angle2);
void cairo_rectangle(cairo_t* cr, double x, double y, double width, double height);
void cairo_close_path(cairo_t* cr);

// ---- Drawing -------------------------------------------------------------------------------
void cairo_paint(cairo_t* cr);
void cairo_paint_with_alpha(cairo_t* cr, double alpha);
void cairo_fill(cairo_t* cr);
void cairo_fill_preserve(cairo_t* cr);
void cairo_stroke(cairo_t* cr);
void cairo_stroke_preserve(cairo_t* cr);
void cairo_clip(cairo_t* cr);
void cairo_clip_preserve(cairo_t* cr);

// ---- Text ----------------------------------------------------------------------------------
void cairo_select_font_face(cairo_t* cr, const char* family, cairo_font_slant_t slant, cairo_font_weight_t weight);
void cairo_set_font_size(cairo_t* cr, double size);
void cairo_text_extents(cairo_t* cr, const char* utf8, cairo_text_extents_t* extents);
void cairo_show_text(cairo_t* cr, const char* utf8);

// ---- Patterns ------------------------------------------------------------------------------
cairo_pattern_t* cairo_pattern_create_linear(double x0, double y0, double x1, double y1);
void cairo_pattern_add_color_stop_rgba(cairo_pattern_t* pattern, double offset, double red, double green, double blue,
                                       double alpha);
void cairo_pattern_set_extend(cairo_pattern_t* pattern, cairo_extend_t extend);
void cairo_pattern_set_filter(cairo_pattern_t* pattern, cairo_filter_t filter);
void cairo_pattern_destroy(cairo_pattern_t* pattern);

// ---- Ours, not cairo's ---------------------------------------------------------------------
// The CSS font families tried after the one a context selects, for a browser without it (the
// page may load DejaVu Sans as a FontFace later). "sans-serif" until set; an empty or null
// list restores it. JavaScript can set Module.canvasCairoFontFallback to the same effect.
void cairo_web_set_font_fallback(const char* cssFamilies);

#ifdef __cplusplus
}
#endif
