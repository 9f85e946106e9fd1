#pragma once
// The touch lives in engine/core/Touch.hpp now; this address stays for files that still name it.
#include "engine/core/Touch.hpp"
