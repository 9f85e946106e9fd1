#pragma once
// Every action in one include.

#include "engine/actions/Animate.hpp"
#include "engine/actions/EaseActions.hpp"
#include "engine/actions/Easing.hpp"
#include "engine/actions/InstantActions.hpp"
#include "engine/actions/IntervalActions.hpp"
#include "engine/actions/Repeat.hpp"
#include "engine/actions/Sequence.hpp"
#include "engine/actions/Spawn.hpp"
#include "engine/scheduler/Action.hpp"
#include "engine/scheduler/ActionManager.hpp"
