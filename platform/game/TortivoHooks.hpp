#pragma once
// The real game as the front ends run it: GameApp, the natives it exports, its host class, its
// shared state for dumps and the names of its screens.

#include "platform/GameHooks.hpp"

namespace platform {

GameHooks tortivoHooks();

}  // namespace platform
