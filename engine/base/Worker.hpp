#pragma once
// The worker thread lives in engine/core/Worker.hpp now; this address stays for files that still name it.
#include "engine/core/Worker.hpp"
