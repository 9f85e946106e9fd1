/*
 * Maps between window pixels and the design space the game is laid out in. The viewport and scales
 * are not stored but worked out from frame size, design size and policy on each request, so a
 * change to one of these takes effect at once. Both size setters refuse sizes that are not
 * positive, which keeps zero out of the scale divisions.
 */
#include "engine/base/GLView.hpp"

#include <algorithm>

#include "engine/services/Log.hpp"

namespace engine {
namespace {

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace

Rect fitViewport(Size frame, Size design, ResolutionPolicy policy) {
    const Rect whole(0.0f, 0.0f, frame.width, frame.height);
    // The negated comparisons also catch NaN, and they keep zero sizes out of the divisions below.
    if (policy == ResolutionPolicy::ExactFit || !(design.width > 0.0f) || !(design.height > 0.0f) ||
        !(frame.width > 0.0f) || !(frame.height > 0.0f))
        return whole;
    // The tighter axis decides. A 1600 x 1024 frame with a 768 x 1024 design gives min(2.08, 1) =
    // 1, so the design sits at x = 416 with equal bars left and right.
    const float scale = std::min(frame.width / design.width, frame.height / design.height);
    const float w = design.width * scale, h = design.height * scale;
    return {(frame.width - w) * 0.5f, (frame.height - h) * 0.5f, w, h};
}

GLView* GLView::create(const std::string& viewName) { return createAutoreleased<GLView>(viewName, kDefaultFrameSize); }

GLView* GLView::createWithFrameSize(const std::string& viewName, float width, float height) {
    return createAutoreleased<GLView>(viewName, Size(width, height));
}

bool GLView::init(const std::string& viewName, Size frameSize) {
    viewName_ = viewName;
    // A bad size is refused there, so the view keeps kDefaultFrameSize and init still succeeds.
    setFrameSize(frameSize.width, frameSize.height);
    return true;
}

void GLView::setGLContextAttrs(GLContextAttrs attrs) { contextAttrs() = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return contextAttrs(); }

void GLView::setFrameSize(float width, float height) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        logError("view", formatString("frame size %g x %g is not usable; keeping %g x %g", static_cast<double>(width),
                                      static_cast<double>(height), static_cast<double>(frameSize_.width),
                                      static_cast<double>(frameSize_.height)));
        return;
    }
    frameSize_ = {width, height};
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        logError("view", formatString("design resolution %g x %g is not usable; ignored", static_cast<double>(width),
                                      static_cast<double>(height)));
        return;
    }
    designSize_ = {width, height};
    hasDesign_ = true;
    policy_ = policy;
}

Rect GLView::getViewportRect() const {
    if (!hasDesign_) return {0.0f, 0.0f, frameSize_.width, frameSize_.height};
    return fitViewport(frameSize_, designSize_, policy_);
}

bool GLView::isInViewport(Vec2 p) const {
    return getViewportRect().containsPoint(p);
}

float GLView::getScaleX() const { return hasDesign_ ? getViewportRect().size.width / designSize_.width : 1.0f; }
float GLView::getScaleY() const { return hasDesign_ ? getViewportRect().size.height / designSize_.height : 1.0f; }

Vec2 GLView::convertViewToGL(Vec2 p) const {
    const Rect v = getViewportRect();
    // The flip measures up from the viewport's bottom edge. With a 768 x 1024 viewport at x = 416
    // and scale 1, view point (416, 0) becomes (0, 1024), the design's top-left corner, while a
    // point at x = 0 on the left bar gets x = -416.
    return {(p.x - v.origin.x) / getScaleX(), (v.maxY() - p.y) / getScaleY()};
}

Vec2 GLView::convertGLToView(Vec2 p) const {
    const Rect v = getViewportRect();
    return {v.origin.x + p.x * getScaleX(), v.maxY() - p.y * getScaleY()};
}

}  // namespace engine
