#pragma once
// Looking at the running scene from outside, as the script's targets and the dump do.

#include <string>

#include "engine/math/Geometry.hpp"
#include "platform/headless/Json.hpp"

namespace engine {
class Node;
}

namespace platform {

// The first node called `name` under root (root included), searched in drawing order from the
// top: the node drawn last is found first. Null when there is none.
engine::Node* findNodeByName(engine::Node* root, const std::string& name);
// The node's bounding box in world space (its parent's box of it, taken to the world).
engine::Rect worldBoundingBox(const engine::Node& node);
// The centre of that box.
engine::Vec2 worldCentre(const engine::Node& node);

// The node and its subtree as JSON: name, type, x, y, scaleX, scaleY, rotation, opacity,
// visible, z, tag, actions (how many run), box (world bounding box: x, y, w, h), file (sprites'
// picture: its resource name, or the path of the file its texture was read from), children (in
// drawing order).
JsonValue dumpNode(engine::Node& node);

}  // namespace platform
