#include "engine/base/FrameRenderer.hpp"

#include <algorithm>

#include "engine/render/PngIO.hpp"
#include "engine/scene/Node.hpp"
#include "engine/services/Log.hpp"

namespace engine {
namespace {

// Rectangles this close are drawn as one: each rectangle of a redraw costs every drawing call
// that reaches it its set-up again.
constexpr int kJoinDistance = 16;
// Beyond this many rectangles the closest are joined.
constexpr std::size_t kMaxRectangles = 12;

// Adds the rectangle to a set of disjoint ones, joining it with those it touches or nears.
void addDamage(std::vector<PixelRect>& set, PixelRect r) {
    if (r.empty()) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < set.size(); ++i) {
            if (!set[i].grown(kJoinDistance).intersects(r)) continue;
            r = r.unite(set[i]);
            set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
            break;
        }
    }
    set.push_back(r);
}

// Joins the pair that wastes the fewest pixels until few enough remain.
void limitRectangles(std::vector<PixelRect>& set) {
    while (set.size() > kMaxRectangles) {
        std::size_t bestI = 0, bestJ = 1;
        std::int64_t bestWaste = -1;
        for (std::size_t i = 0; i < set.size(); ++i)
            for (std::size_t j = i + 1; j < set.size(); ++j) {
                const std::int64_t waste = set[i].unite(set[j]).area() - set[i].area() - set[j].area();
                if (bestWaste < 0 || waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        const PixelRect both = set[bestI].unite(set[bestJ]);
        set.erase(set.begin() + static_cast<std::ptrdiff_t>(bestJ));
        set.erase(set.begin() + static_cast<std::ptrdiff_t>(bestI));
        addDamage(set, both);
    }
}

// The effective place in the drawing order: a node moves in it with any of its ancestors.
std::uint64_t arrivalOf(const Node* node) {
    std::uint64_t a = 0;
    for (const Node* n = node; n; n = n->getParent()) a = std::max(a, n->getOrderOfArrival());
    return a;
}

}  // namespace

// The drawing calls of one frame, by node, and the very first call (what lies under all else).
class FrameRenderer::Recording final : public DrawRecorder {
public:
    void record(const DrawOp& op) override {
        if (!hasFirst) {
            first = op;
            hasFirst = true;
        }
        if (op.node != lastNode_ || !lastDrawing_) {
            auto [it, added] = nodes.try_emplace(op.node);
            if (added) it->second.arrival = arrivalOf(op.node);
            lastNode_ = op.node;
            lastDrawing_ = &it->second;
        }
        lastDrawing_->ops.push_back(op);
        all.push_back(op);
    }
    std::unordered_map<const Node*, NodeDrawing> nodes;
    std::vector<DrawOp> all;  // in drawing order
    DrawOp first;
    bool hasFirst = false;

private:
    const Node* lastNode_ = nullptr;
    NodeDrawing* lastDrawing_ = nullptr;
};

FrameRenderer::FrameRenderer(int width, int height, Size designSize, Mode mode)
    : renderer_(std::make_unique<Renderer>(width, height)), design_(designSize), mode_(mode) {
    renderer_->setPrescaledCopies(mode_ == Mode::Incremental);
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::resize(int width, int height) {
    if (width == renderer_->width() && height == renderer_->height()) return;
    renderer_ = std::make_unique<Renderer>(width, height);
    renderer_->setPrescaledCopies(mode_ == Mode::Incremental);
    wholeNext_ = true;
}

void FrameRenderer::setDesignSize(Size designSize) {
    if (designSize == design_) return;
    design_ = designSize;
    wholeNext_ = true;
}

void FrameRenderer::invalidate(const PixelRect& rect) {
    const PixelRect r = rect.intersection({0, 0, renderer_->width(), renderer_->height()});
    if (!r.empty()) pending_.push_back(r);
}

bool FrameRenderer::damageTouches(const PixelRect& area) const {
    return std::any_of(damage_.begin(), damage_.end(), [&](const PixelRect& r) { return r.intersects(area); });
}

void FrameRenderer::collectDamage(const Recording& now, std::vector<PixelRect>& out) const {
    const auto damageAll = [&out](const NodeDrawing& d) {
        for (const DrawOp& op : d.ops) addDamage(out, op.bounds);
    };
    for (const auto& [node, drawing] : now.nodes) {
        auto it = last_->nodes.find(node);
        if (it == last_->nodes.end()) {
            damageAll(drawing);
            continue;
        }
        const NodeDrawing& before = it->second;
        if (before.arrival != drawing.arrival || before.ops.size() != drawing.ops.size()) {
            damageAll(before);
            damageAll(drawing);
            continue;
        }
        for (std::size_t i = 0; i < drawing.ops.size(); ++i) {
            const DrawOp& was = before.ops[i];
            const DrawOp& is = drawing.ops[i];
            if (!is.drawsLike(was)) {
                addDamage(out, was.bounds);
                addDamage(out, is.bounds);
                continue;
            }
            if (is.textureVersion == was.textureVersion) continue;
            // The same picture in the same place, drawn into since: only where it was drawn into.
            PixelRect changed;
            if (!is.texture->changesSince(was.textureVersion, changed)) {
                addDamage(out, is.bounds);
                continue;
            }
            if (changed.empty()) continue;
            const Rect texels(static_cast<float>(changed.x) - 1.0f, static_cast<float>(changed.y) - 1.0f,
                              static_cast<float>(changed.w) + 2.0f, static_cast<float>(changed.h) + 2.0f);
            addDamage(out, PixelRect::covering(is.m.applyToRect(texels)).grown(1).intersection(is.bounds));
        }
    }
    // Whatever drew before and draws no more (removed, hidden, faded out, gone off screen).
    for (const auto& [node, drawing] : last_->nodes)
        if (!now.nodes.count(node)) damageAll(drawing);
}

void FrameRenderer::prepareCopies(const Recording& now, const Recording& before) {
    // Big resampled pictures drawn once in this frame and once in the one before, the same way:
    // those that stay where they are (a background) get a copy made once and composited after.
    std::unordered_map<std::uint64_t, std::pair<const DrawOp*, int>> seen, was;
    for (const DrawOp& op : now.all)
        if (renderer_->worthACopy(op)) {
            auto& s = seen[op.textureId];
            s.first = &op;
            ++s.second;
        }
    for (const DrawOp& op : before.all)
        if (seen.count(op.textureId)) {
            auto& w = was[op.textureId];
            w.first = &op;
            ++w.second;
        }
    std::vector<const DrawOp*> stay;
    for (const auto& [id, s] : seen) {
        auto it = was.find(id);
        if (it == was.end()) continue;
        // Drawn alike, that is, but for a clip: a clip only limits where the copy is composited.
        const DrawOp& before = *it->second.first;
        if (s.second == 1 && it->second.second == 1 && before.m == s.first->m && before.width == s.first->width &&
            before.height == s.first->height && before.opacity == s.first->opacity &&
            before.textureVersion == s.first->textureVersion)
            stay.push_back(s.first);
    }
    renderer_->prepareCopies(stay);
}

Texture2D* FrameRenderer::render(Node* scene, Color4F background) {
    Renderer& r = *renderer_;
    const PixelRect whole{0, 0, r.width(), r.height()};
    const AffineTransform base = r.designToTarget(design_);
    damage_.clear();

    if (mode_ == Mode::Full) {
        r.clear(background);
        if (scene) scene->visit(r, base);
        // Unbalanced clips from a node must not leak into the next frame.
        while (r.clipDepth() > 0) r.popClip();
        r.flush();
        damage_.push_back(whole);
        return r.target();
    }

    auto now = std::make_unique<Recording>();
    {
        Renderer recorder(r.width(), r.height(), *now);
        if (scene) scene->visit(recorder, base);
    }
    const bool everything = wholeNext_ || !last_ || scene != lastScene_ || !(base == lastBase_) ||
                            !(background == lastBackground_);
    if (everything) {
        damage_.push_back(whole);
    } else {
        collectDamage(*now, damage_);
        for (const PixelRect& p : pending_) addDamage(damage_, p);
        for (PixelRect& d : damage_) d = d.intersection(whole);
        damage_.erase(std::remove_if(damage_.begin(), damage_.end(), [](const PixelRect& d) { return d.empty(); }),
                      damage_.end());
        if (!overlay_.empty() && damageTouches(overlay_)) addDamage(damage_, overlay_.intersection(whole));
    }
    pending_.clear();
    wholeNext_ = false;
    std::unique_ptr<Recording> previous = std::move(last_);
    if (!previous) previous = std::make_unique<Recording>();
    last_ = std::move(now);
    lastScene_ = scene;
    lastBase_ = base;
    lastBackground_ = background;
    if (damage_.empty()) return r.target();

    prepareCopies(*last_, *previous);
    if (!everything) {
        // A resampled picture is drawn whole or not at all (see Renderer::drawsAlikeWhenClipped).
        for (bool grew = true; grew;) {
            grew = false;
            for (const DrawOp& op : last_->all) {
                if (!damageTouches(op.bounds) || r.drawsAlikeWhenClipped(op)) continue;
                const auto holds = [&](const PixelRect& d) { return d.contains(op.bounds); };
                if (std::any_of(damage_.begin(), damage_.end(), holds)) continue;
                addDamage(damage_, op.bounds);
                grew = true;
            }
            if (!grew && damage_.size() > kMaxRectangles) {
                limitRectangles(damage_);
                grew = true;
            }
        }
    }

    r.restrictTo(damage_);
    // Under an opaque picture that covers all of it (a background), clearing first changes nothing.
    const bool covered = last_->hasFirst && std::all_of(damage_.begin(), damage_.end(), [&](const PixelRect& d) {
                             return Renderer::coversOpaquely(last_->first, d);
                         });
    if (!covered)
        for (const PixelRect& d : damage_) r.clearRect(d, background);
    if (scene) scene->visit(r, base);
    r.unrestrict();
    r.flush();
    return r.target();
}

bool FrameRenderer::saveScreenshot(const std::string& path) {
    if (!renderer_->target()) return false;
    renderer_->flush();
    if (!shots_) shots_ = std::make_unique<PngSeries>();
    std::string error;
    if (shots_->save(*renderer_->target(), path, error)) return true;
    logError("render", "cannot save screenshot \"" + path + "\": " + error);
    return false;
}

bool renderSceneToPng(Node* scene, int width, int height, Size designSize, const std::string& path) {
    FrameRenderer frames(width, height, designSize, FrameRenderer::Mode::Full);
    frames.render(scene);
    return frames.saveScreenshot(path);
}

}  // namespace engine
