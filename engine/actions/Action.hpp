#pragma once
// The action base classes lives in engine/scheduler/Action.hpp now; this address stays for files that still name it.
#include "engine/scheduler/Action.hpp"
