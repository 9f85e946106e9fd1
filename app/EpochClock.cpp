/*
 * Reads the primary scene tree's clock afresh on each call.
 */
#include "app/EpochClock.hpp"

#include "engine/scene/SceneTree.hpp"

std::int64_t epochSecondsNow() { return engine::SceneTree::primary().time(); }
