#include "engine/base/GLView.hpp"

#include "engine/services/Log.hpp"

namespace engine {
namespace {

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

}  // namespace

GLView* GLView::create(const std::string& viewName) { return createAutoreleased<GLView>(viewName, kDefaultFrameSize); }

GLView* GLView::createWithFrameSize(const std::string& viewName, float width, float height) {
    return createAutoreleased<GLView>(viewName, Size(width, height));
}

bool GLView::init(const std::string& viewName, Size frameSize) {
    viewName_ = viewName;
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

float GLView::getScaleX() const { return hasDesign_ ? frameSize_.width / designSize_.width : 1.0f; }
float GLView::getScaleY() const { return hasDesign_ ? frameSize_.height / designSize_.height : 1.0f; }

Vec2 GLView::convertViewToGL(Vec2 p) const {
    return {p.x / getScaleX(), (frameSize_.height - p.y) / getScaleY()};
}

Vec2 GLView::convertGLToView(Vec2 p) const {
    return {p.x * getScaleX(), frameSize_.height - p.y * getScaleY()};
}

}  // namespace engine
