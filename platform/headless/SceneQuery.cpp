/*
 * Finds nodes in a scene tree by name, works out their boxes in world space and writes a subtree
 * as JSON. worldBoundingBox is the shared step: worldCentre takes the middle of its rectangle and
 * dumpNode records it for each node.
 */
#include "platform/headless/SceneQuery.hpp"

#include "engine/scene/Node.hpp"
#include "engine/scene/Sprite.hpp"

namespace platform {

engine::Node* findNodeByName(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    // Drawing order is: children below zero, the node, the other children. Walking it backwards
    // finds the topmost match first.
    const auto& kids = root->getChildren();
    // i counts the children not yet searched and carries over from the first loop to the second,
    // which relies on the children being sorted by z. With z values -1, 0, 5 the order is third
    // child, second, the node itself, first.
    std::size_t i = kids.size();
    while (i > 0 && kids[i - 1]->getLocalZOrder() >= 0)
        if (engine::Node* n = findNodeByName(kids[--i], name)) return n;
    if (root->getName() == name) return root;
    while (i > 0)
        if (engine::Node* n = findNodeByName(kids[--i], name)) return n;
    return nullptr;
}

engine::Rect worldBoundingBox(const engine::Node& node) {
    const engine::Rect box = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    // The box is in the parent's space, hence the parent's transform and not the node's own; a
    // node without a parent keeps its box.
    return parent ? parent->getNodeToWorldTransform().applyToRect(box) : box;
}

engine::Vec2 worldCentre(const engine::Node& node) {
    const engine::Rect r = worldBoundingBox(node);
    return {r.midX(), r.midY()};
}

// The order of the set calls is the order of the fields in the output.
JsonValue dumpNode(engine::Node& node) {
    JsonValue v;
    const engine::Rect box = worldBoundingBox(node);
    v.set("name", node.getName());
    v.set("type", node.typeName());
    v.set("x", node.getPositionX());
    v.set("y", node.getPositionY());
    v.set("scaleX", node.getScaleX());
    v.set("scaleY", node.getScaleY());
    v.set("rotation", node.getRotation());
    v.set("opacity", static_cast<int>(node.getOpacity()));
    v.set("visible", node.isVisible());
    v.set("z", node.getLocalZOrder());
    v.set("tag", node.getTag());
    v.set("actions", node.getNumberOfRunningActions());
    v.set("box", JsonObject{{"x", box.origin.x}, {"y", box.origin.y}, {"w", box.size.width}, {"h", box.size.height}});
    if (const auto* s = dynamic_cast<const engine::Sprite*>(&node)) {
        // A sprite made from a texture read by path (a kept cake) names that file instead.
        const engine::Texture2D* t = s->getTexture();
        // The sprite's own file name wins; the texture's path is used only if that name is empty
        // and there is a texture.
        v.set("file", !s->getFileName().empty() || !t ? s->getFileName() : t->getPath());
    }
    JsonArray kids;
    for (engine::Node* c : node.getChildren()) kids.push_back(dumpNode(*c));
    v.set("children", std::move(kids));
    return v;
}

}  // namespace platform
