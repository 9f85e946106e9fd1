#pragma once
// The task queue lives in engine/core/TaskQueue.hpp now; this address stays for files that still name it.
#include "engine/core/TaskQueue.hpp"
