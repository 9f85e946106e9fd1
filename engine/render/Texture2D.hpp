#pragma once
// A picture: premultiplied ARGB32 pixels in native byte order (cairo's CAIRO_FORMAT_ARGB32
// layout), top row first, stride = width * 4. Its size in points is its pixel size.
//
// A picture read from a file knows its size from the file's header at once, and decodes its
// pixels only when something first draws or reads them (pixels, mutablePixels, pixelAt,
// isPlaceholder, load): a scene that is built but never drawn costs no decoding. A picture that
// turns out not to decode then becomes the placeholder (reported in one error line).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/math/Geometry.hpp"
#include "engine/math/PixelRect.hpp"

namespace engine {

class Texture2D : public Ref {
public:
    // Takes the pixels as given (w * h values, premultiplied). Null on a bad size.
    static Texture2D* createWithPixels(int width, int height, std::vector<std::uint32_t> pixels);
    // A fully transparent texture of the given size (what a render texture starts as).
    static Texture2D* createTransparent(int width, int height);
    // The visible stand-in for a picture that could not be loaded (a magenta/white checker).
    static Texture2D* createPlaceholder();
    // A picture of width × height pixels whose PNG bytes (already checked to have a sound header
    // of that size) are decoded when first needed; `name` is what an error line calls it.
    static Texture2D* createFromPng(int width, int height, std::vector<unsigned char> png, std::string name);
    ~Texture2D() override;

    // Unique over the run: tells a texture from a later one made at the same address.
    std::uint64_t id() const { return id_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::vector<std::uint32_t>& pixels() const {
        load();
        return pixels_;
    }
    // Premultiplied ARGB of pixel (x, y) counted from the top-left corner; 0 outside.
    std::uint32_t pixelAt(int x, int y) const;
    // Writing pixels requires calling pixelsChanged() afterwards so that cached copies (tinted
    // versions, the drawing backend's view) are refreshed. Never resize the vector.
    std::vector<std::uint32_t>& mutablePixels() {
        load();
        return pixels_;
    }
    // Decodes the pixels now if they are still waiting (no effect otherwise), or brings back
    // the pixels a GPU target drew since they were last read.
    void load() const {
        if (!pendingPng_.empty() || readBack_) decodePending();
    }
    bool isDecoded() const { return pendingPng_.empty(); }

    // ---------------------------------------------------------------- changes
    // Every change of the pixels (including drawing into it as a target) counts one version.
    // pixelsChanged() says all of it may have changed; with a rectangle (top-left origin) only
    // that part did, which lets whoever shows the picture redraw just that part.
    void pixelsChanged() { pixelsChanged(PixelRect{0, 0, width_, height_}); }
    void pixelsChanged(const PixelRect& where);
    std::uint64_t version() const { return version_; }
    // The part of the picture changed after `version` (empty when nothing was), or false when
    // that goes back further than the picture remembers (then take all of it as changed).
    bool changesSince(std::uint64_t version, PixelRect& changed) const;

    // Whether it stands in for a picture that could not be loaded (decodes a waiting picture
    // to find out).
    bool isPlaceholder() const {
        load();
        return placeholder_;
    }
    // The file it came from, empty for made-up textures.
    const std::string& getPath() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

    // Backend cache slot (the renderer keeps its cairo surface here); freed with the texture.
    void* backendData() const { return backend_; }
    void setBackendData(void* data, void (*destroy)(void*));
    // The backend drew these pixels where they live (a GPU target): `readBack` copies them here
    // the next time anything reads them. Null: the pixels here are the newest.
    void setPixelsHeldByBackend(void (*readBack)(const Texture2D&)) const { readBack_ = readBack; }
    bool pixelsHeldByBackend() const { return readBack_ != nullptr; }
    // The pixels as they are here, without bringing back newer ones (for the backend's read-back).
    std::vector<std::uint32_t>& pixelsHere() const { return pixels_; }
    // Frees the backend's cached views and copies (rebuilt on the next draw).
    void releaseBackendData() { setBackendData(nullptr, nullptr); }
    // Bytes of decoded pixels held (0 while still waiting to be decoded).
    std::size_t decodedBytes() const { return pixels_.size() * sizeof(std::uint32_t); }

private:
    Texture2D();
    void decodePending() const;

    // A run of changes: versions after `from` up to and including `to` touched `rect`.
    struct Change {
        std::uint64_t from, to;
        PixelRect rect;
    };

    std::uint64_t id_;
    mutable int width_ = 0, height_ = 0;
    mutable std::vector<std::uint32_t> pixels_;
    mutable std::vector<unsigned char> pendingPng_;  // PNG bytes not decoded yet
    mutable bool placeholder_ = false;
    std::string name_;
    std::uint64_t version_ = 0;
    std::deque<Change> changes_;
    std::string path_;
    void* backend_ = nullptr;
    void (*backendDestroy_)(void*) = nullptr;
    mutable void (*readBack_)(const Texture2D&) = nullptr;
};

}  // namespace engine
