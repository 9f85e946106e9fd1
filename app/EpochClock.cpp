/*
 * Passes on the time of the engine director's clock.
 */
#include "app/EpochClock.hpp"

#include "engine/base/Director.hpp"

std::int64_t epochSecondsNow() { return engine::Director::getInstance()->time(); }
