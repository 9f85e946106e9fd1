#pragma once
// The view the game is shown in: a window, a device surface or a headless frame. Its frame
// size is in window pixels; the design resolution is the space the game lays itself out in.
// Once a design resolution is set the visible size reads as the design size, and the viewport
// is the part of the frame the design covers: the whole frame, stretched, with ExactFit; the
// largest centred rectangle of the design's shape with ShowAll, which leaves bars at the sides
// (a wider frame) or at the top and bottom (a taller one) for the front end to fill.
//
// GL context attributes configure nothing on the CPU renderer; they are kept so that the
// game's choice reaches the Android build.

#include <string>

#include "engine/core/Ref.hpp"
#include "engine/math/Geometry.hpp"

namespace engine {

enum class ResolutionPolicy {
    // Stretch to fill: the design area covers the frame exactly; the aspect ratio is not kept.
    ExactFit,
    // Show all: the whole design, scaled alike in x and y to fit the frame, centred in it.
    ShowAll,
};

// The viewport of a design of `design` units in a frame of `frame` pixels under the policy:
// x, y of its top-left corner and its size, in window pixels (y down). Sizes of 0 or less
// give the whole frame.
Rect fitViewport(Size frame, Size design, ResolutionPolicy policy);

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
    constexpr bool operator==(const GLContextAttrs&) const = default;
};

class GLView : public Ref {
public:
    // The frame size a view gets when nobody says otherwise.
    static constexpr Size kDefaultFrameSize{768.0f, 1024.0f};

    // A view named `viewName` (the window title) with the default frame size.
    static GLView* create(const std::string& viewName);
    // A view with a frame of width × height window pixels.
    static GLView* createWithFrameSize(const std::string& viewName, float width, float height);
    bool init(const std::string& viewName, Size frameSize);

    // ---- context attributes (process-wide, set before the surface is made)
    static void setGLContextAttrs(GLContextAttrs attrs);
    static GLContextAttrs getGLContextAttrs();

    const std::string& getViewName() const { return viewName_; }

    // ---- sizes
    // Window pixels. Changing it keeps the design resolution and fits it again.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    // Lays the game out in width × height units shown in the frame by the policy. Sizes of 0
    // or less are reported and ignored.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size, or the frame size while none is set.
    Size getDesignResolutionSize() const { return hasDesign_ ? designSize_ : frameSize_; }
    bool hasDesignResolution() const { return hasDesign_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // What the game sees as the window: the design size once set, the frame size before.
    Size getVisibleSize() const { return getDesignResolutionSize(); }
    Vec2 getVisibleOrigin() const { return {0.0f, 0.0f}; }
    // Window pixels per design unit, per axis (1 without a design resolution; the same on
    // both axes with ShowAll).
    float getScaleX() const;
    float getScaleY() const;
    // Where the design is shown: x, y of the top-left corner and the size, in window pixels
    // (y down). The whole frame without a design resolution or with ExactFit.
    Rect getViewportRect() const;
    // Whether a view point lies on the design (edges included), not on a bar.
    bool isInViewport(Vec2 viewPoint) const;

    // ---- conversions
    // View point (window pixels, origin top-left, y down) → design point (origin bottom-left,
    // y up), through the viewport: a point on a bar lies outside 0 .. design size.
    Vec2 convertViewToGL(Vec2 viewPoint) const;
    // The inverse.
    Vec2 convertGLToView(Vec2 glPoint) const;

protected:
    GLView() = default;
    template <class T, class... Args>
    friend T* createAutoreleased(Args&&... args);

private:
    std::string viewName_;
    Size frameSize_ = kDefaultFrameSize;
    Size designSize_;
    bool hasDesign_ = false;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace engine
