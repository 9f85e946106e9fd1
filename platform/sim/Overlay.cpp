/*
 * Draws the simulated ads and host messages over a finished frame with cairo, and works out when
 * that drawing has to be done again. overlayLook describes the overlay as an area and a string
 * without painting; OverlaidFrames::render compares that string with the last one, has the
 * renderer redraw what the old and new overlays cover, and calls paintOverlay on the result. Much
 * of the paint is translucent, so it must land on freshly drawn pixels. The painters and
 * overlayLook share the same inputs and measures and have to change together.
 */
#include "platform/sim/Overlay.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/FrameRenderer.hpp"
#include "platform/sim/SimAds.hpp"
#include "platform/sim/SimHost.hpp"

namespace platform::sim {

namespace {

constexpr const char* kFont = "DejaVu Sans";

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: for a box of 100 by 20 a radius of 30 becomes 10, which
    // rounds the short ends completely.
    r = std::min({r, w / 2, h / 2});
    // Starts without a current point, so cairo draws no line from earlier text or shapes to the
    // first arc. The arcs run clockwise on screen from the top right, and cairo joins them with
    // the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Draws text centred on (cx, baseline y), shrunk to fit maxWidth.
void centredText(cairo_t* cr, const std::string& text, double cx, double y, double size, double maxWidth, bool bold) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Scales the size by the overshoot: size 40 with an advance of 500 and a maxWidth of 400 gives
    // 32. The text is then measured again, because the centring below needs the new width.
    if (ext.x_advance > maxWidth && ext.x_advance > 0) {
        cairo_set_font_size(cr, size * maxWidth / ext.x_advance);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    cairo_move_to(cr, cx - ext.x_advance / 2, y);
    cairo_show_text(cr, text.c_str());
}

std::string networkTitle(const AdCard& c) {
    // The escaped bytes are a middle dot in UTF-8, the encoding cairo's text calls take. A network
    // not named here shows its plain name without the placement.
    if (c.network == "admob") return "AdMob \xc2\xb7 " + c.placement;
    if (c.network == "unity") return "Unity Ads \xc2\xb7 " + c.placement;
    if (c.network == "applovin") return std::string("AppLovin \xc2\xb7 ") + (c.rewarded ? "rewarded video" : "full-screen ad");
    return c.network;
}

void paintCard(cairo_t* cr, const AdCard& c, double w, double h) {
    const AdCardLayout l = adCardLayout(w, h);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.72);
    cairo_paint(cr);

    roundedRect(cr, l.bodyX, l.bodyY, l.bodyW, l.bodyH, l.bodyW * 0.04);
    cairo_set_source_rgb(cr, 0.99, 0.96, 0.89);
    // Keeps the path so that the border follows the same outline. The stroke is centred on it, so
    // half its width lies outside the body.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, std::max(2.0, l.bodyW * 0.008));
    cairo_set_source_rgb(cr, 0.93, 0.47, 0.18);
    cairo_stroke(cr);

    const double cx = l.bodyX + l.bodyW / 2, inner = l.bodyW * 0.8;
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.12);
    centredText(cr, "Advertisement (simulated)", cx, l.bodyY + l.bodyH * 0.16, l.bodyW * 0.065, inner, true);
    cairo_set_source_rgb(cr, 0.35, 0.3, 0.28);
    centredText(cr, networkTitle(c), cx, l.bodyY + l.bodyH * 0.23, l.bodyW * 0.045, inner, false);

    // The "creative": a striped panel, clearly not part of the game.
    const double px = l.bodyX + l.bodyW * 0.12, py = l.bodyY + l.bodyH * 0.3;
    const double pw = l.bodyW * 0.76, ph = l.bodyH * 0.4;
    cairo_save(cr);
    roundedRect(cr, px, py, pw, ph, pw * 0.03);
    // Holds the slanted stripes inside the panel. The restore below lifts the clip; without it the
    // status line and the close button would be cut away.
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.98, 0.8, 0.55);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.96, 0.7, 0.42);
    const double stripe = pw / 10;
    // Each stripe leans right by ph on its way up, so the first starts that far left of the panel:
    // with px 100 and ph 200 its bottom is at -100 and its top at 100, which leaves no bare
    // corner. A step of two widths makes the gaps as wide as the stripes.
    for (double x = px - ph; x < px + pw; x += stripe * 2) {
        cairo_move_to(cr, x, py + ph);
        cairo_line_to(cr, x + ph, py);
        cairo_line_to(cr, x + ph + stripe, py);
        cairo_line_to(cr, x + stripe, py + ph);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    cairo_restore(cr);

    std::string status;
    if (c.rewarded && !c.rewardEarned) {
        // Rounds up so that the count reaches 0 only with the reward: 4.2 shows 5. The small
        // subtraction absorbs floating-point residue, so 3.0000000001 shows 3 and not 4.
        // overlayLook rounds the same way and must keep doing so.
        status = "Reward in " + std::to_string(static_cast<int>(std::ceil(c.countdown - 1e-9))) + " s";
    } else if (c.rewarded) {
        status = "Reward earned \xe2\x80\x94 close to go on";
    } else {
        status = "Close to go back to the game";
    }
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.12);
    centredText(cr, status, cx, l.bodyY + l.bodyH * 0.82, l.bodyW * 0.055, inner, true);

    // Close button: a dark disc with a white cross.
    const double r = l.closeSize / 2, bx = l.closeX + r, by = l.closeY + r;
    cairo_arc(cr, bx, by, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.25, 0.25, 0.25);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, std::max(2.0, r * 0.22));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The arms end at 0.45 r on both axes, about 0.64 r from the centre, so the round caps stay
    // within the disc.
    const double k = r * 0.45;
    cairo_move_to(cr, bx - k, by - k);
    cairo_line_to(cr, bx + k, by + k);
    cairo_move_to(cr, bx + k, by - k);
    cairo_line_to(cr, bx - k, by + k);
    cairo_stroke(cr);
}

void paintBanner(cairo_t* cr, double w, double h, double bh) {
    cairo_rectangle(cr, 0, h - bh, w, bh);
    cairo_set_source_rgb(cr, 0.16, 0.18, 0.22);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.93, 0.47, 0.18);
    cairo_rectangle(cr, 0, h - bh, w, std::max(1.0, bh * 0.04));
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "Banner ad (simulated)", w / 2, h - bh * 0.35, bh * 0.38, w * 0.9, false);
}

double noticeTextSize(double w, double h) { return std::min(w, h) * 0.045; }
// Top edge of the notice, used by both paintNotice and overlayLook so that the painted pill and
// the reported area agree. With w 800, h 600 and a banner of 50 the text size is 27, so the top is
// 600 - 50 - 54 - 24 = 472; the pill ends at 526, 24 above the banner.
double noticeTop(double w, double h, double bannerHeight) {
    return h - bannerHeight - noticeTextSize(w, h) * 2.0 - h * 0.04;
}

void paintNotice(cairo_t* cr, const std::string& text, double w, double h, double bannerHeight) {
    const double size = noticeTextSize(w, h);
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The width leaves 0.8 of the text size free on each side, matching the offset at which the
    // text starts below.
    const double pw = ext.x_advance + size * 1.6, ph = size * 2.0;
    const double x = (w - pw) / 2, y = noticeTop(w, h, bannerHeight);
    roundedRect(cr, x, y, pw, ph, ph / 2);
    cairo_set_source_rgba(cr, 0.1, 0.1, 0.1, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, x + size * 0.8, y + ph / 2 + size * 0.35);
    cairo_show_text(cr, text.c_str());
}

// The host's message box: the game dimmed around it, as a dialog over an activity.
void paintMessage(cairo_t* cr, const HostMessage& m, double w, double h) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    // Dims every pixel of the frame, not just those around the box, which is why overlayLook
    // reports the whole frame for a message.
    cairo_paint(cr);
    const MessageBoxLayout l = messageBoxLayout(w, h);
    roundedRect(cr, l.bodyX, l.bodyY, l.bodyW, l.bodyH, l.bodyW * 0.04);
    cairo_set_source_rgb(cr, 0.98, 0.98, 0.98);
    cairo_fill(cr);

    const double cx = l.bodyX + l.bodyW / 2, inner = l.bodyW * 0.86;
    const double size = l.bodyH * 0.14;
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.13);
    if (!m.title.empty()) centredText(cr, m.title, cx, l.bodyY + l.bodyH * 0.28, size, inner, true);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    // Without a title the text moves up from 0.5 to 0.4 of the box height to take up part of the
    // empty space.
    centredText(cr, m.text, cx, l.bodyY + l.bodyH * (m.title.empty() ? 0.4 : 0.5), size * 0.85, inner, false);

    roundedRect(cr, l.okX, l.okY, l.okW, l.okH, l.okH * 0.2);
    cairo_set_source_rgb(cr, 0.16, 0.5, 0.85);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    centredText(cr, "OK", l.okX + l.okW / 2, l.okY + l.okH * 0.68, l.okH * 0.5, l.okW * 0.8, true);
}

}  // namespace

// Blends onto whatever the frame holds, so a second call on the same pixels would darken them
// further. The caller must pass a frame whose overlay area was just redrawn.
bool paintOverlay(engine::Texture2D& frame, const SimAds* ads, const SimHost* host, double windowWidth,
                  double windowHeight) {
    const AdCard* card = ads ? ads->card() : nullptr;
    const int banner = ads ? ads->bannerHeight() : 0;
    const std::string notice = host ? host->notice() : std::string();
    const HostMessage* message = host ? host->message() : nullptr;
    // Nothing to show: leaves before mutablePixels and pixelsChanged, so the frame does not count
    // as changed.
    if (!card && banner <= 0 && notice.empty() && !message) return false;

    const int w = frame.getPixelsWide(), h = frame.getPixelsHigh();
    if (w <= 0 || h <= 0 || windowWidth <= 0 || windowHeight <= 0) return false;
    auto& px = frame.mutablePixels();
    // Cairo draws straight into the frame's own memory, with rows of w * 4 bytes and no padding.
    // The pixel storage must not move or be resized until the surface is destroyed.
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_ARGB32, w, h, w * 4);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return false;
    }
    cairo_t* cr = cairo_create(s);
    // Window pixels to frame pixels: a banner of 100 in a window 1200 high becomes 50 on a frame
    // 600 high. overlayLook does the same sum.
    const double bannerPx = banner * (h / windowHeight);
    // Painted from the bottom layer up, so the card covers the message box, which covers the
    // notice and the banner. HostedTouches asks in the reverse order, so what is seen on top is
    // also what takes the touch.
    if (bannerPx > 0) paintBanner(cr, w, h, bannerPx);
    if (!notice.empty()) paintNotice(cr, notice, w, h, bannerPx);
    if (message) paintMessage(cr, *message, w, h);
    if (card) paintCard(cr, *card, w, h);
    cairo_destroy(cr);
    // Finishes any pending drawing into the pixels before the frame is told that they changed.
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    frame.pixelsChanged();
    return true;
}

// Uses the same tests as paintOverlay for when nothing shows, and then returns an empty area and
// an empty string. Anything new that a painter draws or depends on must go into both the area and
// the string, or a change to it would not be repainted.
OverlayLook overlayLook(int frameWidth, int frameHeight, const SimAds* ads, const SimHost* host, double windowWidth,
                        double windowHeight) {
    OverlayLook out;
    const AdCard* card = ads ? ads->card() : nullptr;
    const int banner = ads ? ads->bannerHeight() : 0;
    const std::string notice = host ? host->notice() : std::string();
    const HostMessage* message = host ? host->message() : nullptr;
    if ((!card && banner <= 0 && notice.empty() && !message) || frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 ||
        windowHeight <= 0)
        return out;
    const double w = frameWidth, h = frameHeight;
    const double bannerPx = banner * (h / windowHeight);
    const engine::PixelRect frame{0, 0, frameWidth, frameHeight};
    // A pixel more all round than the shapes reach: their edges are smoothed.
    const auto rows = [&](double top, double bottom) {
        // Full-width rows are enough, as the notice's width depends on measured text that is not
        // known here. The intersection keeps the margin from reaching outside the frame.
        return engine::PixelRect::covering(engine::Rect(0.0f, static_cast<float>(top), static_cast<float>(w),
                                                        static_cast<float>(bottom - top)))
            .grown(2)
            .intersection(frame);
    };
    if (bannerPx > 0) out.area = out.area.unite(rows(h - bannerPx, h));
    if (!notice.empty()) {
        const double top = noticeTop(w, h, bannerPx);
        out.area = out.area.unite(rows(top, top + noticeTextSize(w, h) * 2.0));
    }
    if (card || message) out.area = frame;  // both dim the whole game
    // The frame size is part of the string, so a resize counts as a change even when the overlay's
    // content stays the same.
    out.look = std::to_string(frameWidth) + "x" + std::to_string(frameHeight) + " banner " +
               std::to_string(bannerPx) + " notice " + notice;
    if (message) out.look += " message " + message->title + "\n" + message->text;
    // Whole seconds keep the string steady between ticks: countdowns of 4.7 and 4.2 both give 5,
    // so the card is not repainted for each frame of the countdown.
    if (card) {
        // What the card paints: its network and placement, and the status line (whole seconds).
        out.look += " card " + card->network + "/" + card->placement + (card->rewarded ? " rewarded " : " full ") +
                    (card->rewardEarned ? "earned" : std::to_string(static_cast<int>(std::ceil(card->countdown - 1e-9))));
    }
    return out;
}

// The order matters: the old and new looks are compared and the renderer told what to redraw
// before it renders, and the overlay goes on only afterwards.
engine::Texture2D* OverlaidFrames::render(engine::FrameRenderer& frames, engine::Node* scene, const SimAds* ads,
                                          const SimHost* host, double windowWidth, double windowHeight) {
    // Read for its size only. While there is no frame yet, the sizes are 0 and the look comes out
    // empty.
    engine::Texture2D* frame = frames.frame();
    const int w = frame ? frame->getPixelsWide() : 0, h = frame ? frame->getPixelsHigh() : 0;
    const OverlayLook look = overlayLook(w, h, ads, host, windowWidth, windowHeight);
    // Another frame renderer knows nothing of what was painted: start from the look of nothing.
    if (frames_ != &frames) last_ = {};
    frames_ = &frames;
    // The old area is redrawn to wipe away what was painted there, the new one to give the overlay
    // clean pixels. When a notice disappears the new area is empty, and the old one alone brings
    // the scene back.
    if (look.look != last_.look) frames.invalidate(last_.area.unite(look.area));
    frames.setOverlayArea(look.area);
    frame = frames.render(scene);
    // An unchanged overlay is still painted again when the scene was redrawn beneath it; if
    // nothing in its area was, the earlier paint is still on the frame.
    if (!look.area.empty() && frames.damageTouches(look.area)) paintOverlay(*frame, ads, host, windowWidth, windowHeight);
    last_ = look;
    return frame;
}

}  // namespace platform::sim
