// The renderer on WebGL2: each drawing call is one textured quad (or one coloured quad) with the
// picture's transform, fade, tint and blend, clipped by the scissor to the clip in force and to the
// restricted region. Targets are framebuffers whose row 0 is the picture's top row, so that a
// read-back gives memory order and an upload needs no flip.

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Renderer.hpp"
#include "engine/render/webgl/GlScreen.hpp"
#include "engine/services/Log.hpp"

namespace engine {
// Without cairo the blends still map as the CPU target maps them, by cairo's operator numbers
// (OVER 2, DEST_OUT 8, ADD 12).
int cairoOperatorFor(BlendFunc blend) {
    const bool srcOne = blend.src == BlendFunc::kOne || blend.src == BlendFunc::kSrcAlpha;
    if (blend.src == BlendFunc::kZero && blend.dst == BlendFunc::kOneMinusSrcAlpha) return 8;
    if (srcOne && blend.dst == BlendFunc::kOne) return 12;
    return 2;
}

namespace {

struct GlTexture {
    GLuint tex = 0;
    GLuint fbo = 0;
    int w = 0, h = 0;
    std::uint64_t version = ~std::uint64_t{0};
};

struct GlState {
    bool ready = false;
    GLuint program = 0, quad = 0, vao = 0;
    GLint uM = -1, uTarget = -1, uScreen = -1, uKind = -1, uMul = -1, uColor = -1, uSwizzle = -1, uTex = -1;
};
GlState& gl() {
    static GlState state;
    return state;
}

constexpr const char* kVertex = R"(#version 300 es
in vec2 a_pos;
uniform mat3 u_m;
uniform vec2 u_target;
uniform bool u_screen;
out vec2 v_uv;
void main() {
    vec3 p = u_m * vec3(a_pos, 1.0);
    v_uv = a_pos;
    vec2 ndc = vec2(p.x / u_target.x * 2.0 - 1.0, p.y / u_target.y * 2.0 - 1.0);
    // A target's row 0 is its top row; the canvas shows its top row at the top.
    if (u_screen) ndc.y = -ndc.y;
    gl_Position = vec4(ndc, 0.0, 1.0);
})";

// Pictures are premultiplied native ARGB32, which as RGBA bytes reads B, G, R, A: sampled, every
// picture is swizzled, and targets are written swizzled back, so that their bytes stay in the
// pictures' layout. Only the canvas takes true RGBA.
constexpr const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_tex;
uniform int u_kind;
uniform vec4 u_mul;
uniform vec4 u_color;
uniform bool u_swizzle;
in vec2 v_uv;
out vec4 o;
void main() {
    vec4 c = u_kind == 0 ? texture(u_tex, v_uv).bgra * u_mul : u_color;
    o = u_swizzle ? c.bgra : c;
})";

GLuint compile(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = "";
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        logError("render", std::string("WebGL shader did not compile: ") + log);
    }
    return s;
}

void destroyGlTexture(void* p) {
    auto* g = static_cast<GlTexture*>(p);
    if (g->fbo) glDeleteFramebuffers(1, &g->fbo);
    if (g->tex) glDeleteTextures(1, &g->tex);
    delete g;
}

GlTexture* glTextureOf(Texture2D& t) {
    auto* g = static_cast<GlTexture*>(t.backendData());
    if (g) return g;
    g = new GlTexture;
    glGenTextures(1, &g->tex);
    glBindTexture(GL_TEXTURE_2D, g->tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.setBackendData(g, destroyGlTexture);
    return g;
}

// Brings the GL texture up to the pixels in memory (only the part that changed, when known).
GlTexture* uploaded(Texture2D& t) {
    GlTexture* g = glTextureOf(t);
    // Drawn on the GPU: the texture there is the newest (reading it here would bring it back).
    if (t.pixelsHeldByBackend()) {
        g->version = t.version();
        return g;
    }
    t.isPlaceholder();  // decodes a waiting picture, which may turn out to be the placeholder
    if (g->version == t.version()) return g;
    const int w = t.getPixelsWide(), h = t.getPixelsHigh();
    const std::vector<std::uint32_t>& px = t.pixels();
    glBindTexture(GL_TEXTURE_2D, g->tex);
    PixelRect changed;
    if (g->w == w && g->h == h && g->version != ~std::uint64_t{0} && t.changesSince(g->version, changed)) {
        if (!changed.empty()) {
            glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, changed.x);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, changed.y);
            glTexSubImage2D(GL_TEXTURE_2D, 0, changed.x, changed.y, changed.w, changed.h, GL_RGBA, GL_UNSIGNED_BYTE,
                            px.data());
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        }
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        g->w = w;
        g->h = h;
    }
    g->version = t.version();
    return g;
}

// The GL texture of a render target with its framebuffer; null when it has none (no context,
// or WebGL refused it).
GlTexture* framebufferOf(const Texture2D* t) {
    auto* g = t ? static_cast<GlTexture*>(t->backendData()) : nullptr;
    return g && g->fbo ? g : nullptr;
}

void readBack(const Texture2D& t) {
    auto* g = static_cast<GlTexture*>(t.backendData());
    if (!g || !g->fbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    glReadPixels(0, 0, g->w, g->h, GL_RGBA, GL_UNSIGNED_BYTE, t.pixelsHere().data());
}

// The blend a function asks for, on premultiplied colours, as the cairo target maps them:
// source-over, additive light, or the eraser; anything else draws as source-over.
void setBlend(BlendFunc blend) {
    glEnable(GL_BLEND);
    const int op = cairoOperatorFor(blend);
    if (op == 8) glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    else if (op == 12) glBlendFunc(GL_ONE, GL_ONE);
    else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// One quad: the unit square under m (which maps it onto target pixels).
void drawQuad(const AffineTransform& m, float w, float h, int targetW, int targetH, bool screen) {
    const GlState& s = gl();
    const GLfloat mat[9] = {m.a * w, m.b * w, 0, m.c * h, m.d * h, 0, m.tx, m.ty, 1};
    glUniformMatrix3fv(s.uM, 1, GL_FALSE, mat);
    glUniform2f(s.uTarget, static_cast<float>(targetW), static_cast<float>(targetH));
    glUniform1i(s.uScreen, screen ? 1 : 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace

namespace webgl {

bool setUp() {
    GlState& s = gl();
    if (s.ready) return true;
    s.program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(s.program, vs);
    glAttachShader(s.program, fs);
    glBindAttribLocation(s.program, 0, "a_pos");
    glLinkProgram(s.program);
    GLint ok = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        logError("render", "WebGL program did not link");
        return false;
    }
    glUseProgram(s.program);
    s.uM = glGetUniformLocation(s.program, "u_m");
    s.uTarget = glGetUniformLocation(s.program, "u_target");
    s.uScreen = glGetUniformLocation(s.program, "u_screen");
    s.uKind = glGetUniformLocation(s.program, "u_kind");
    s.uMul = glGetUniformLocation(s.program, "u_mul");
    s.uColor = glGetUniformLocation(s.program, "u_color");
    s.uSwizzle = glGetUniformLocation(s.program, "u_swizzle");
    s.uTex = glGetUniformLocation(s.program, "u_tex");
    glUniform1i(s.uTex, 0);
    static const GLfloat kQuad[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &s.vao);
    glBindVertexArray(s.vao);
    glGenBuffers(1, &s.quad);
    glBindBuffer(GL_ARRAY_BUFFER, s.quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    s.ready = true;
    return true;
}

void beginScreen(int w, int h, Color4F clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void drawToScreen(Texture2D& picture, const PixelRect& where) {
    if (!gl().ready || where.empty()) return;
    GlTexture* g = uploaded(picture);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g->tex);
    glUniform1i(gl().uKind, 0);
    glUniform4f(gl().uMul, 1, 1, 1, 1);
    glUniform1i(gl().uSwizzle, 0);
    const AffineTransform m{static_cast<float>(where.w) / static_cast<float>(picture.getPixelsWide()), 0, 0,
                            static_cast<float>(where.h) / static_cast<float>(picture.getPixelsHigh()),
                            static_cast<float>(where.x), static_cast<float>(where.y)};
    drawQuad(m, static_cast<float>(picture.getPixelsWide()), static_cast<float>(picture.getPixelsHigh()), viewport[2],
             viewport[3], true);
}

}  // namespace webgl


// ----------------------------------------------------------------------- Renderer

void Renderer::attachTarget() {
    if (!gl().ready) {
        logError("render", "no WebGL context to draw into");
        return;
    }
    GlTexture* g = uploaded(*target_);
    if (!g->fbo) {
        glGenFramebuffers(1, &g->fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g->tex, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            logError("render", "WebGL refused a render target of " + std::to_string(width_) + " x " +
                                   std::to_string(height_));
            glDeleteFramebuffers(1, &g->fbo);
            g->fbo = 0;
            return;
        }
    }
}

Renderer::~Renderer() = default;

bool Renderer::ensureUsable() {
    GlTexture* g = framebufferOf(target_.get());
    if (!g) return false;
    // Pixels written in memory since (an overlay painted on the frame) go up first.
    uploaded(*target_);
    glBindFramebuffer(GL_FRAMEBUFFER, g->fbo);
    glViewport(0, 0, width_, height_);
    return true;
}

void Renderer::markDrawn(const PixelRect& where) {
    ++drawCalls_;
    target_->pixelsChanged(where);
    framebufferOf(target_.get())->version = target_->version();
    target_->setPixelsHeldByBackend(readBack);
}

namespace {
// Runs `draw` once under the scissor of each part of the target the drawing may touch: the clip
// in force, within each rectangle of the restricted region that meets the drawing.
template <class Draw>
void scissored(const PixelRect& clip, const PixelRect& bounds, bool restricted, const std::vector<PixelRect>& region,
               Draw&& draw) {
    glEnable(GL_SCISSOR_TEST);
    const auto once = [&](const PixelRect& r) {
        const PixelRect s = r.intersection(clip).intersection(bounds);
        if (s.empty()) return;
        glScissor(s.x, s.y, s.w, s.h);
        draw();
    };
    if (!restricted) once(clip);
    else
        for (const PixelRect& r : region) once(r);
}
}  // namespace

void Renderer::clear(Color4F color) {
    if (!ensureUsable()) return;
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(std::clamp(color.b, 0.0f, 1.0f) * a, std::clamp(color.g, 0.0f, 1.0f) * a,
                 std::clamp(color.r, 0.0f, 1.0f) * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    markDrawn(PixelRect{0, 0, width_, height_});
}

void Renderer::clearRect(const PixelRect& rect, Color4F color) {
    const PixelRect r = rect.intersection(PixelRect{0, 0, width_, height_});
    if (r.empty() || !ensureUsable()) return;
    const float a = std::clamp(color.a, 0.0f, 1.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.w, r.h);
    glClearColor(std::clamp(color.b, 0.0f, 1.0f) * a, std::clamp(color.g, 0.0f, 1.0f) * a,
                 std::clamp(color.r, 0.0f, 1.0f) * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    markDrawn(r);
}

void Renderer::restrictTo(const std::vector<PixelRect>& region) {
    region_ = region;
    restricted_ = true;
}

void Renderer::unrestrict() {
    restricted_ = false;
    region_.clear();
}

bool Renderer::coversOpaquely(const DrawOp& op, const PixelRect& rect) {
    if (op.kind != DrawOp::Kind::Picture || !op.texture || op.opacity != 255 || !(op.color == Color3B{}) ||
        cairoOperatorFor(op.blend) != 2 || !op.clip.contains(rect))
        return false;
    constexpr float kEps = 1e-4f;
    if (std::fabs(op.m.b) >= kEps || std::fabs(op.m.c) >= kEps) return false;
    const Rect box = op.m.applyToRect(Rect(0, 0, op.width, op.height));
    if (box.minX() > static_cast<float>(rect.x) || box.minY() > static_cast<float>(rect.y) ||
        box.maxX() < static_cast<float>(rect.right()) || box.maxY() < static_cast<float>(rect.bottom()))
        return false;
    // A picture drawn on the GPU would have to come back to be looked at: not worth a frame's time.
    auto* texture = const_cast<Texture2D*>(op.texture);
    if (texture->pixelsHeldByBackend() || texture->version() != op.textureVersion) return false;
    const std::vector<std::uint32_t>& px = texture->pixels();
    return std::all_of(px.begin(), px.end(), [](std::uint32_t v) { return (v >> 24) == 0xFF; });
}

void Renderer::drawTexture(Texture2D* texture, const AffineTransform& nodeToTarget, Size contentSize,
                           std::uint8_t opacity, Color3B tint, BlendFunc blend, bool flipX, bool flipY) {
    if (!texture || opacity == 0 || (target_ && texture == target_.get())) return;
    DrawOp op;
    Placement placement;
    if (!placePicture(texture, nodeToTarget, contentSize, opacity, tint, blend, flipX, flipY, op, placement)) return;
    const AffineTransform& m = op.m;
    const float tw = op.width, th = op.height;
    if (!ensureUsable()) return;
    GlTexture* g = uploaded(*texture);
    glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(target_.get())->fbo);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g->tex);
    const float o = opacity / 255.0f;
    glUniform1i(gl().uKind, 0);
    glUniform4f(gl().uMul, tint.r / 255.0f * o, tint.g / 255.0f * o, tint.b / 255.0f * o, o);
    glUniform1i(gl().uSwizzle, 1);
    setBlend(blend);
    scissored(currentClip(), op.bounds, restricted_, region_, [&] { drawQuad(m, tw, th, width_, height_, false); });
    markDrawn(op.bounds);
}

bool Renderer::worthACopy(const DrawOp&) const { return false; }

void Renderer::prepareCopies(const std::vector<const DrawOp*>&) {}

// The GPU samples a picture the same whatever part of it is drawn.
bool Renderer::drawsAlikeWhenClipped(const DrawOp&) const { return true; }

bool Renderer::drawFromCopy(Texture2D&, const AffineTransform&, std::uint8_t, BlendFunc) { return false; }

void Renderer::eraseAtOwnSize(const Texture2D&, const AffineTransform&) {}

void Renderer::fillRect(const AffineTransform& nodeToTarget, const Rect& rect, Color3B color, std::uint8_t opacity,
                        BlendFunc blend) {
    DrawOp op;
    if (!placeFill(nodeToTarget, rect, color, opacity, blend, op)) return;
    const AffineTransform& m = op.m;
    if (!ensureUsable()) return;
    const float o = opacity / 255.0f;
    glUniform1i(gl().uKind, 1);
    glUniform4f(gl().uColor, color.r / 255.0f * o, color.g / 255.0f * o, color.b / 255.0f * o, o);
    glUniform1i(gl().uSwizzle, 1);
    setBlend(blend);
    scissored(currentClip(), op.bounds, restricted_, region_,
              [&] { drawQuad(m, rect.size.width, rect.size.height, width_, height_, false); });
    markDrawn(op.bounds);
}

// The scissor is the clip's box: exact for the unturned clips the game uses.
void Renderer::pushClip(const AffineTransform& nodeToTarget, const Rect& rect) { pushClipBox(nodeToTarget, rect); }

void Renderer::popClip() { popClipBox(); }

void Renderer::flush() {}

std::uint32_t Renderer::pixelAt(int x, int y) {
    if (!target_) return 0;
    return target_->pixelAt(x, height_ - 1 - y);
}

}  // namespace engine
